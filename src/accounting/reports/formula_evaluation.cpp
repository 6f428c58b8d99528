#include "accounting/reports/formula_evaluation.h"

#include <cmath>

#include "accounting/books/subject_files.h"
#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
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

bool add_table(const QString& path, const QString& password, bool detail, ColumnFigures* figures, QString* error) {
  Table t(path, password);
  const bool read = t.is_open() && t.for_each({}, [&](const Record& r) {
    const QString subject = r.text(subject_field::kSubject);
    SubjectTotals* totals = nullptr;
    if (detail) {
      const QPair<QString, QString> key(subject, r.text(subject_field::kDetail));
      auto it = figures->detail.find(key);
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
  if (!totals) return 0;
  if (kind == QLatin1Char('j')) return totals->debit;
  if (kind == QLatin1Char('d')) return totals->credit;
  if (kind == QLatin1Char('y')) {
    if (totals->direction == kAssetDirection) return totals->debit - totals->credit;
    if (totals->direction == kLiabilityDirection) return totals->credit - totals->debit;
  }
  return 0;
}

double signed_value(QChar sign, double value) {
  if (sign == QLatin1Char('+')) return value;
  if (sign == QLatin1Char('-')) return -value;
  return 0;
}

// The sum of a detail's column in the subject's multi-column book over one
// month; 0 without a book, or when the book has no such column.
double multi_column_month_sum(const QString& folder, const QString& password, const QString& subject,
                              const QString& detail, int year, int month) {
  if (folder.isEmpty()) return 0;
  const std::optional<QString> book = subject_file_path(folder, subject, kBookSuffix);
  if (!book || !platform::db::table_file_exists(*book)) return 0;
  Table t(*book, password);
  if (!t.is_open() || detail.isEmpty() || !t.has_field(detail)) return 0;
  return t.sum(detail, platform::db::eq(kFieldYear, year) && platform::db::eq(kFieldMonth, month));
}

}  // namespace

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

std::optional<double> subject_formula_total(const QString& formula, const ColumnFigures& figures,
                                            const BookSum& book_sum) {
  if (!formula.startsWith(kSubjectFormula)) return std::nullopt;
  const QString terms = formula.mid(1);
  double total = 0;
  if (terms.isEmpty()) return total;
  for (const QString& term : platform::text::split_text(terms, kCaptionSeparator)) {
    const QStringList parts = term.split(QLatin1Char('/'));
    if (term.isEmpty()) continue;
    const QChar sign = term.front();
    if (parts.size() == 1) {
      if (term.size() < 2) continue;
      const QChar kind = term.back();
      const QString subject = platform::text::trim_blanks(term.mid(1, term.size() - 2));
      const auto it = figures.first_level.constFind(subject);
      total += signed_value(sign, value_by_kind(it == figures.first_level.constEnd() ? nullptr : &*it, kind));
    } else if (parts.size() == 2) {
      const QString subject = parts[0].mid(1);
      const QString& second = parts[1];
      if (second.isEmpty()) continue;
      const QChar kind = second.back();
      const QString detail = second.chopped(1);
      const auto it = figures.detail.constFind({subject, detail});
      const double value = value_by_kind(it == figures.detail.constEnd() ? nullptr : &*it, kind);
      total += signed_value(sign, value + (book_sum ? book_sum(subject, detail) : 0));
    }
  }
  return total;
}

bool compute_subject_formulas(const FigureSources& sources, const QString& password, StatementSheet* sheet,
                              int year, int month, const QStringList& formulas, int column, QString* error) {
  const std::optional<ColumnFigures> figures = read_column_figures(sources, password, error);
  if (!figures) return false;
  compute_subject_formulas(*figures, sources.multi_column_folder, password, sheet, year, month, formulas, column);
  return true;
}

void compute_subject_formulas(const ColumnFigures& figures, const QString& multi_column_folder,
                              const QString& password, StatementSheet* sheet, int year, int month,
                              const QStringList& formulas, int column) {
  QHash<QPair<QString, QString>, double> book_sums;
  const BookSum book_sum = [&](const QString& subject, const QString& detail) {
    const QPair<QString, QString> key(subject, detail);
    auto it = book_sums.find(key);
    if (it == book_sums.end()) {
      it = book_sums.insert(key, multi_column_month_sum(multi_column_folder, password, subject, detail, year, month));
    }
    return *it;
  };
  for (int k = 1; k <= formulas.size(); ++k) {
    const std::optional<double> total = subject_formula_total(formulas[k - 1], figures, book_sum);
    if (total && !is_zero(*total)) sheet->set_text(k, column, platform::text::to_text(*total));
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
      total += signed_value(term.front(), platform::text::to_number(sheet->text(row, column)));
    }
    if (!is_zero(total)) sheet->set_text(k, column, platform::text::to_text(total));
  }
  for (int r = 1; r <= formulas.size(); ++r) {
    const QString text = sheet->text(r, column);
    if (!text.isEmpty())
      sheet->set_text(r, column, platform::text::number_to_formatted_text(platform::text::to_number(text), 2, true));
  }
}

}  // namespace accounting
