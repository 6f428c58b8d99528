/*
 * Turns statement formulas into figures in one column of a sheet, and reports formula terms that
 * name no subject of the chart. Records are first summed into ColumnFigures. Each "$" formula is
 * then split into terms, looked up there and totalled into its row. In-table sums follow, working
 * from the texts already in that column, so the sheet itself carries results from one stage to the
 * next. The unknown-term checks use the same term parser as the evaluation, so both read a formula
 * alike.
 */
#include "accounting/reports/formula_evaluation.h"

#include <cmath>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/subject_files.h"
#include "accounting/books/subject_lists.h"
#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
#include "core/shared/money_total.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

using platform::db::Record;
using platform::db::Table;
using platform::text::is_zero;

// Adds one table's records to the sums already in `figures`, so several tables accumulate under
// the same key. A failed read can leave part of a table added, so the caller has to drop `figures`
// on false.
bool add_table(const QString& path, const QString& password, bool detail, ColumnFigures* figures, QString* error) {
  Table t(path, password);
  const bool read = t.is_open() && t.for_each({}, [&](const Record& r) {
    const QString subject = r.text(subject_field::kSubject);
    SubjectTotals* totals = nullptr;
    if (detail) {
      const QPair<QString, QString> key(subject, r.text(subject_field::kDetail));
      auto it = figures->detail.find(key);
      // The direction is taken only when the key is inserted. Later records, including those of
      // later tables, change the sums but not the side the balance is taken on, which makes table
      // order significant.
      if (it == figures->detail.end()) it = figures->detail.insert(key, {0, 0, r.text(subject_field::kDirection)});
      totals = &*it;
    } else {
      auto it = figures->first_level.find(subject);
      if (it == figures->first_level.end())
        it = figures->first_level.insert(subject, {0, 0, r.text(subject_field::kDirection)});
      totals = &*it;
    }
    totals->debit += r.number(subject_field::kDebit);
    totals->credit += r.number(subject_field::kCredit);
    return true;
  });
  if (read) return true;
  if (error) *error = unreadable_table_message(QStringLiteral("报表数据"), path, t.error());
  return false;
}

// A subject's value by kind letter: j debit total, d credit total, y the balance
// on the side of its 方向; 0 for any other letter or direction, and for a
// subject without figures.
double value_by_kind(const SubjectTotals* totals, QChar kind) {
  // A null pointer is how callers pass a failed lookup, so a subject without figures counts 0
  // instead of stopping the formula.
  if (!totals) return 0;
  if (kind == QLatin1Char('j')) return totals->debit;
  if (kind == QLatin1Char('d')) return totals->credit;
  if (kind == QLatin1Char('y')) {
    // With debit 500 and credit 200 the balance is 300 under kAssetDirection and -300 under
    // kLiabilityDirection.
    if (totals->direction == kAssetDirection) return totals->debit - totals->credit;
    if (totals->direction == kLiabilityDirection) return totals->credit - totals->debit;
  }
  return 0;
}

// Any sign other than + or - yields 0, so a malformed term drops out of its total without
// affecting the other terms.
double signed_value(QChar sign, double value) {
  if (sign == QLatin1Char('+')) return value;
  if (sign == QLatin1Char('-')) return -value;
  return 0;
}

// The sum of a detail's column in the subject's multi-column book over the month,
// or over the year up to the month; 0 without a book, or when the book has no such
// column.
double multi_column_sum(const QString& folder, const QString& password, const QString& subject,
                        const QString& detail, int year, int month, BookPeriod period) {
  if (folder.isEmpty()) return 0;
  const std::optional<QString> book = subject_file_path(folder, subject, kBookSuffix);
  if (!book || !platform::db::table_file_exists(*book)) return 0;
  Table t(*book, password);
  // The detail name is itself the column name in the book, so it must be checked as a field before
  // it can be summed.
  if (!t.is_open() || detail.isEmpty() || !t.has_field(detail)) return 0;
  // For month 3, kMonth selects month 3 alone and kYearToMonth selects months 1 to 3. The year
  // condition below applies to both.
  const platform::db::Condition months = period == BookPeriod::kMonth
                                             ? platform::db::eq(kFieldMonth, month)
                                             : platform::db::ge(kFieldMonth, 1) && platform::db::le(kFieldMonth, month);
  return t.sum(detail, platform::db::eq(kFieldYear, year) && months);
}

}  // namespace

// The sums are built in a local object, so a table that fails discards everything read before it
// and no partial figures reach the caller.
std::optional<ColumnFigures> read_column_figures(const FigureSources& sources, const QString& password,
                                                 QString* error) {
  ColumnFigures figures;
  for (const QString& table : sources.first_level_tables) {
    if (!add_table(table, password, false, &figures, error)) return std::nullopt;
  }
  for (const QString& table : sources.detail_tables) {
    if (!add_table(table, password, true, &figures, error)) return std::nullopt;
  }
  return figures;
}

// Each term is cut by position: first character the sign, last character the kind letter, the name
// between them. "+生产成本j" gives sign +, subject 生产成本, kind j.
QList<SubjectTerm> subject_terms(const QString& formula) {
  QList<SubjectTerm> terms;
  if (!formula.startsWith(kSubjectFormula)) return terms;
  const QString text = formula.mid(1);
  if (text.isEmpty()) return terms;
  for (const QString& term : platform::text::split_text(text, kCaptionSeparator)) {
    if (term.isEmpty()) continue;
    const qsizetype slash = term.indexOf(QLatin1Char('/'));
    SubjectTerm t;
    t.sign = term.front();
    if (slash < 0) {
      // One character cannot hold both a sign and a kind letter. The check also keeps the length
      // passed to mid below from going negative.
      if (term.size() < 2) continue;
      t.kind = term.back();
      t.subject = platform::text::trim_blanks(term.mid(1, term.size() - 2));
    } else {
      // Only the first slash divides the term: "+A/B/Cy" gives subject A, detail "B/C" and kind y.
      // Nothing after the slash means no kind letter, so such a term is skipped.
      const QString second = term.mid(slash + 1);
      if (second.isEmpty()) continue;
      t.subject = term.mid(1, slash - 1);
      t.has_detail = true;
      t.kind = second.back();
      t.detail = second.chopped(1);
    }
    terms.append(t);
  }
  return terms;
}

// Details are stored as subject and detail pairs, so the same detail name under two subjects stays
// two entries, while a pair found in both tables is held once.
SubjectChart read_subject_chart(const QString& books_folder, const QString& password) {
  SubjectChart chart;
  for (const LedgerSubject& s : read_first_level_subjects(books_folder, password)) chart.first_level.insert(s.name);
  for (const char* table : {"/slkm.edb", "/dlkm.edb"}) {
    for (const SubjectRecord& r : read_subject_records(books_folder + QString::fromUtf8(table), password))
      chart.details.insert({r.subject, r.detail});
  }
  return chart;
}

// The term text is put together again from its parsed parts, so blanks trimmed by the parser do
// not appear in it.
QStringList unknown_subject_terms(const QString& formula, const SubjectChart& chart) {
  QStringList unknown;
  for (const SubjectTerm& t : subject_terms(formula)) {
    const bool known = t.has_detail ? chart.details.contains({t.subject, t.detail}) : chart.first_level.contains(t.subject);
    if (!known)
      unknown << QString(t.sign) + t.subject + (t.has_detail ? QStringLiteral("/") + t.detail : QString()) + t.kind;
  }
  return unknown;
}

QStringList unknown_term_rows(const QStringList& formulas, const SubjectChart& chart, const QString& side) {
  QStringList rows;
  // Counting starts at 1 because item k - 1 of the list belongs to sheet row k, and the message
  // must show the row number.
  for (int k = 1; k <= formulas.size(); ++k) {
    const QStringList unknown = unknown_subject_terms(formulas[k - 1], chart);
    if (!unknown.isEmpty()) rows << side + QStringLiteral("第%1行：").arg(k) + unknown.join(kCaptionSeparator);
  }
  return rows;
}

QString unknown_terms_message(const QStringList& rows) {
  if (rows.isEmpty()) return QString();
  return QStringLiteral("以下公式项目的科目不在科目表中，按0计算：\n") + rows.join(QLatin1Char('\n'));
}

// nullopt and 0 differ: the first means the row has no "$" formula, the second that its terms
// cancel or have no figures.
std::optional<double> subject_formula_total(const QString& formula, const ColumnFigures& figures,
                                            const BookSum& book_sum) {
  if (!formula.startsWith(kSubjectFormula)) return std::nullopt;
  double total = 0;
  for (const SubjectTerm& t : subject_terms(formula)) {
    if (!t.has_detail) {
      const auto it = figures.first_level.constFind(t.subject);
      total += signed_value(t.sign, value_by_kind(it == figures.first_level.constEnd() ? nullptr : &*it, t.kind));
    } else {
      const auto it = figures.detail.constFind({t.subject, t.detail});
      const double value = value_by_kind(it == figures.detail.constEnd() ? nullptr : &*it, t.kind);
      // The book amount is added whatever the kind letter, even when the detail has no figures,
      // and the sign covers both parts: figures of 80 and a book sum of 20 under - contribute
      // -100.
      total += signed_value(t.sign, value + (book_sum ? book_sum(t.subject, t.detail) : 0));
    }
  }
  return total;
}

bool compute_subject_formulas(const FigureSources& sources, const QString& password, StatementSheet* sheet,
                              int year, int month, const QStringList& formulas, int column, QString* error) {
  // All tables are read before the sheet is touched, so a failure leaves the column as it was.
  const std::optional<ColumnFigures> figures = read_column_figures(sources, password, error);
  if (!figures) return false;
  compute_subject_formulas(*figures, sources, password, sheet, year, month, formulas, column);
  return true;
}

void compute_subject_formulas(const ColumnFigures& figures, const FigureSources& sources, const QString& password,
                              StatementSheet* sheet, int year, int month, const QStringList& formulas, int column) {
  // Remembers each book sum, zeros included, so a detail named in several formulas is looked up in
  // its book once. Subject and detail suffice as key because folder, year, month and period are
  // fixed for the call.
  QHash<QPair<QString, QString>, double> book_sums;
  const BookSum book_sum = [&](const QString& subject, const QString& detail) {
    const QPair<QString, QString> key(subject, detail);
    auto it = book_sums.find(key);
    if (it == book_sums.end()) {
      it = book_sums.insert(key, multi_column_sum(sources.multi_column_folder, password, subject, detail, year, month,
                                                  sources.book_period));
    }
    return *it;
  };
  for (int k = 1; k <= formulas.size(); ++k) {
    const std::optional<double> total = subject_formula_total(formulas[k - 1], figures, book_sum);
    // A row without a "$" formula, or with a zero total, keeps the text it had; it is not cleared.
    if (total && !is_zero(*total)) sheet->set_text(k, column, platform::text::sum_text(*total));
  }
}

void compute_in_table_sums(StatementSheet* sheet, const QStringList& formulas, int column) {
  for (int k = 1; k <= formulas.size(); ++k) {
    const QString& formula = formulas[k - 1];
    if (!formula.startsWith(kInTableFormula)) continue;
    double total = 0;
    for (const QString& term : platform::text::split_text(formula.mid(1), kCaptionSeparator)) {
      if (term.isEmpty()) continue;
      // Two characters name rows -9 .. 99.
      const int row = platform::text::clamped_whole(platform::text::to_number(term.mid(1, 2)), -9, 99);
      // If row 3 holds 300 and row 5 holds 120, the terms "+03" and "-05" bring the total to 180.
      total += signed_value(term.front(), platform::text::to_number(sheet->text(row, column)));
    }
    if (!is_zero(total)) sheet->set_text(k, column, platform::text::sum_text(total));
  }
  // Formatting waits until every sum is done, so the sums read the plain texts and not figures
  // already cut to 2 decimals. It covers all rows of the list, whatever their formula: 1234.5
  // becomes 1,234.50, and an empty cell stays empty.
  for (int r = 1; r <= formulas.size(); ++r) {
    const QString text = sheet->text(r, column);
    if (!text.isEmpty())
      sheet->set_text(r, column,
                      platform::text::number_to_formatted_text(
                          core::money_total(platform::text::to_number(text)), 2, true));
  }
}

}  // namespace accounting
