#include "accounting/reports/statements.h"

#include <algorithm>

#include "accounting/reports/formula_evaluation.h"
#include "accounting/reports/period_boxes.h"
#include "platform/files/files.h"

namespace accounting {

namespace {

struct ColumnFeed {
  int column;
  bool right;
  FigureSources sources;
};

// Each value column reads the figures of its own period, at both levels, and the
// multi-column books' rows of that same period.
QList<ColumnFeed> column_feeds(StatementKind kind, const StatementFiles& files) {
  const PeriodFigureTables t = files.tables();
  const QString books = files.books_folder;
  switch (kind) {
    case StatementKind::kBalanceSheet: {
      const FigureSources opening = {{t.last_year_first_level}, {t.last_year_detail}, QString()};
      const FigureSources closing = {
          {t.cumulative_first_level}, {t.cumulative_detail}, books, BookPeriod::kYearToMonth};
      return {{2, false, opening}, {7, true, opening}, {3, false, closing}, {8, true, closing}};
    }
    case StatementKind::kIncome:
    case StatementKind::kDistribution:
      // The year to date is the lines of the year: last December's balances
      // hold the totals since the books began.
      return {{2, false, {{t.month_first_level}, {t.month_detail}, books, BookPeriod::kMonth}},
              {3, false,
               {{t.month_first_level, t.earlier_first_level},
                {t.month_detail, t.earlier_detail},
                books,
                BookPeriod::kYearToMonth}}};
    case StatementKind::kCashFlow: {
      // The month's tables hold the year up to the month here (kYearToMonth), on
      // both sides and at both levels: the movement of the year, never a balance.
      const FigureSources year = {{t.month_first_level}, {t.month_detail}, books, BookPeriod::kYearToMonth};
      return {{2, false, year}, {6, true, year}};
    }
  }
  return {};
}

void finish_sheet(StatementKind kind, StatementSheet* sheet) {
  const int last = sheet->row_count() - 1;
  switch (kind) {
    case StatementKind::kBalanceSheet:
      sheet->set_text(last, 0, kAssetsTotalCaption);
      sheet->set_text(last, 5, kLiabilitiesTotalCaption);
      sheet->set_alignment(1, 0, last, 1, kAlignLeft);
      sheet->set_alignment(1, 5, last, 6, kAlignLeft);
      sheet->set_alignment(1, 2, last, 3, kAlignRight);
      sheet->set_alignment(1, 7, last, 8, kAlignRight);
      break;
    case StatementKind::kIncome:
    case StatementKind::kDistribution:
      sheet->set_alignment(1, 0, last, 1, kAlignLeft);
      sheet->set_alignment(1, 2, last, 3, kAlignRight);
      break;
    case StatementKind::kCashFlow:
      for (int c : {0, 4}) sheet->set_alignment(1, c, last, c, kAlignLeft);
      for (int c : {1, 5}) sheet->set_alignment(1, c, last, c, kAlignCentre);
      for (int c : {2, 6}) sheet->set_alignment(1, c, last, c, kAlignRight);
      break;
  }
}

}  // namespace

bool start_statements(StatementsState* statements, const StatementFiles& files, QString* error) {
  statements->files = files;
  statements->current = StatementKind::kBalanceSheet;
  for (StatementKind kind : kStatementKinds) statements->page(kind) = {StatementTemplate(), empty_statement_sheet(kind)};
  if (platform::files::exists(files.template_file())) return true;
  return write_default_report_template(files.template_file(), error);
}

void lay_out_current_statement(StatementsState* statements) {
  StatementPage& page = statements->page(statements->current);
  page.tmpl = read_statement_template(statements->files.template_file(), statements->current);
  page.sheet = lay_out_statement(statements->current, page.tmpl);
}

ComputeOutcome compute_current_statement(StatementsState* statements, const QString& year_text,
                                         const QString& month_text) {
  if (year_text.isEmpty() || month_text.isEmpty()) return {false, kFillInPeriodMessage, false};
  const ReportPeriodCheck check = read_report_period(year_text, month_text);
  if (!check.period) return {false, check.refusal, false};
  const LedgerPeriod period = *check.period;
  const StatementKind kind = statements->current;
  QString error;
  // The cash flow reads the month's tables as the year up to the month.
  const MonthFigures months = kind == StatementKind::kCashFlow ? MonthFigures::kYearToMonth : MonthFigures::kMonth;
  if (!build_period_figures(statements->files, period.year, period.month, &error, months))
    return {false, error, true};
  StatementPage& page = statements->page(kind);
  if (page.sheet.row_count() < 2) return {false, kOpenTemplateMessage, false};

  // A second "生成" keeps nothing of the first.
  StatementSheet sheet = page.sheet;
  const QList<ColumnFeed> feeds = column_feeds(kind, statements->files);
  for (const ColumnFeed& feed : feeds) {
    for (int r = 1; r < sheet.row_count(); ++r) sheet.set_text(r, feed.column, QString());
  }
  // Columns fed by the same tables (the balance sheet's two sides) read them once.
  QList<std::pair<FigureSources, ColumnFigures>> read;
  for (const ColumnFeed& feed : feeds) {
    auto figures = std::find_if(read.cbegin(), read.cend(), [&](const auto& r) { return r.first == feed.sources; });
    if (figures == read.cend()) {
      std::optional<ColumnFigures> fresh = read_column_figures(feed.sources, statements->files.password, &error);
      if (!fresh) return {false, error, true};
      read.append({feed.sources, std::move(*fresh)});
      figures = read.cend() - 1;
    }
    const QStringList& formulas = feed.right ? page.tmpl.right.formulas : page.tmpl.left.formulas;
    compute_subject_formulas(figures->second, feed.sources, statements->files.password, &sheet, period.year,
                             period.month, formulas, feed.column);
  }
  finish_sheet(kind, &sheet);
  for (const ColumnFeed& feed : feeds) {
    compute_in_table_sums(&sheet, feed.right ? page.tmpl.right.formulas : page.tmpl.left.formulas, feed.column);
  }
  page.sheet = sheet;
  // A term naming a subject the chart lacks counted 0: the figures stand, and the
  // user is told which terms they left out.
  const SubjectChart chart = read_subject_chart(statements->files.books_folder, statements->files.password);
  const bool two_sided = statement_section(kind).two_sided;
  QStringList unknown =
      unknown_term_rows(page.tmpl.left.formulas, chart, two_sided ? QStringLiteral("左栏") : QString());
  if (two_sided) unknown << unknown_term_rows(page.tmpl.right.formulas, chart, QStringLiteral("右栏"));
  return {true, unknown_terms_message(unknown), false};
}

}  // namespace accounting
