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
  FigureSet figures;
};

// Each value column reads the figures of its own period, at both levels (the
// multi-column lines' allocations among the details: the period figures hold
// them, so no term adds the books again).
QList<ColumnFeed> column_feeds(StatementKind kind) {
  switch (kind) {
    case StatementKind::kBalanceSheet: {
      const ColumnFeed opening = {0, false, FigureSet::kLastDecember};
      const ColumnFeed closing = {0, false, FigureSet::kCumulative};
      auto at = [](ColumnFeed feed, int column, bool right) {
        feed.column = column;
        feed.right = right;
        return feed;
      };
      return {at(opening, 2, false), at(opening, 7, true), at(closing, 3, false), at(closing, 8, true)};
    }
    case StatementKind::kIncome:
    case StatementKind::kDistribution:
      // The year to date is the lines of the year: last December's balances
      // hold the totals since the books began.
      return {{2, false, FigureSet::kMonth}, {3, false, FigureSet::kYearToMonth}};
    case StatementKind::kCashFlow:
      // The year up to the month, on both sides and at both levels: the movement
      // of the year, never a balance.
      return {{2, false, FigureSet::kYearToMonth}, {6, true, FigureSet::kYearToMonth}};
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

// The cells "生成" writes besides the value columns' own.
bool caption_written_by_figures(StatementKind kind, const StatementSheet& sheet, int row, int column) {
  return kind == StatementKind::kBalanceSheet && row == sheet.row_count() - 1 && (column == 0 || column == 5);
}

bool written_by_figures(StatementKind kind, const StatementSheet& sheet, const std::pair<int, int>& cell) {
  const QList<ColumnFeed> feeds = column_feeds(kind);
  return std::any_of(feeds.cbegin(), feeds.cend(), [&](const ColumnFeed& f) { return f.column == cell.second; }) ||
         caption_written_by_figures(kind, sheet, cell.first, cell.second);
}

}  // namespace

bool figures_replace_typing(const StatementsState& statements) {
  const StatementPage& page = statements.page(statements.current);
  const QList<std::pair<int, int>> cells = page.typed_cells.keys();
  return std::any_of(cells.cbegin(), cells.cend(), [&](const std::pair<int, int>& cell) {
    return written_by_figures(statements.current, page.sheet, cell);
  });
}

void take_typed_text(StatementPage* page, int row, int column, const QString& text) {
  const std::pair<int, int> cell{row, column};
  const auto before = page->typed_cells.constFind(cell);
  const QString first = before == page->typed_cells.cend() ? page->sheet.text(row, column) : *before;
  page->sheet.set_text(row, column, text);
  if (text == first) {
    page->typed_cells.remove(cell);
  } else {
    page->typed_cells.insert(cell, first);
  }
  page->typed = !page->typed_cells.isEmpty();
}

bool start_statements(StatementsState* statements, const StatementFiles& files, QString* error) {
  statements->files = files;
  statements->current = StatementKind::kBalanceSheet;
  for (StatementKind kind : kStatementKinds) {
    statements->page(kind) = {StatementTemplate(), empty_statement_sheet(kind), 0, 0, false, {}};
  }
  if (platform::files::exists(files.template_file())) return true;
  return write_default_report_template(files.template_file(), error);
}

void lay_out_current_statement(StatementsState* statements) {
  StatementPage& page = statements->page(statements->current);
  page.tmpl = read_statement_template(statements->files.template_file(), statements->current);
  page.sheet = lay_out_statement(statements->current, page.tmpl);
  page.figures_year = 0;
  page.figures_month = 0;
  page.typed = false;
  page.typed_cells.clear();
}

void carry_statement_formulas(StatementsState* statements, core::RecordKind kind, const core::RecordKey& before,
                              const core::RecordKey& after) {
  for (StatementPage& page : statements->pages) {
    for (TemplateSide* side : {&page.tmpl.left, &page.tmpl.right}) {
      for (QString& formula : side->formulas) formula = core::carry_formula_text(kind, before, after, formula);
    }
  }
}

ComputeOutcome compute_current_statement(StatementsState* statements, const QString& year_text,
                                         const QString& month_text) {
  if (year_text.isEmpty() || month_text.isEmpty()) return {false, kFillInPeriodMessage, false};
  const ReportPeriodCheck check = read_report_period(year_text, month_text);
  if (!check.period) return {false, check.refusal, false};
  const LedgerPeriod period = *check.period;
  const StatementKind kind = statements->current;
  StatementPage& page = statements->page(kind);
  if (page.sheet.row_count() < 2) return {false, kOpenTemplateMessage, false};
  const QList<ColumnFeed> feeds = column_feeds(kind);
  // Only the figures this statement's columns read, each set read once (the
  // balance sheet's two sides share theirs).
  QList<FigureSet> sets;
  for (const ColumnFeed& feed : feeds) {
    if (!sets.contains(feed.figures)) sets.append(feed.figures);
  }
  QString error;
  const std::optional<PeriodFigures> read =
      read_period_figures(statements->files, period.year, period.month, sets, &error);
  if (!read) return {false, error, true};

  // A second "生成" keeps nothing of the first.
  StatementSheet sheet = page.sheet;
  for (const ColumnFeed& feed : feeds) {
    for (int r = 1; r < sheet.row_count(); ++r) sheet.set_text(r, feed.column, QString());
  }
  for (const ColumnFeed& feed : feeds) {
    const auto figures =
        std::find_if(read->cbegin(), read->cend(), [&](const auto& r) { return r.first == feed.figures; });
    const FigureSources no_books;
    const QStringList& formulas = feed.right ? page.tmpl.right.formulas : page.tmpl.left.formulas;
    compute_subject_formulas(figures->second, no_books, statements->files.password, &sheet, period.year, period.month,
                             formulas, feed.column);
  }
  finish_sheet(kind, &sheet);
  for (const ColumnFeed& feed : feeds) {
    compute_in_table_sums(&sheet, feed.right ? page.tmpl.right.formulas : page.tmpl.left.formulas, feed.column);
  }
  // What was typed where the figures went is gone (the user agreed to it).
  page.typed_cells.removeIf(
      [&](const std::pair<const std::pair<int, int>&, QString&>& cell) { return written_by_figures(kind, sheet, cell.first); });
  page.typed = !page.typed_cells.isEmpty();
  page.sheet = sheet;
  page.figures_year = period.year;
  page.figures_month = period.month;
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
