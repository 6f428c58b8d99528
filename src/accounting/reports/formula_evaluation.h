#pragma once

// The line formulas of a statement column evaluated against period figures.
//
// compute_subject_formulas writes the total of every "$" formula of a list into
// its row (item k, row k) as a plain number text, when it is more than 1e-7 from
// zero; compute_in_table_sums then evaluates the "%" formulas of the same list
// strictly in list order from the texts of that column (so a "%" row sees the
// final figure of the rows above it and nothing of a "%" row below it), and
// finally rewrites every figure of the column with 2 decimals and thousands
// separators.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "accounting/reports/statement_sheet.h"

namespace accounting {

// A subject's figures in a column's tables: the sums over its records, and the
// 方向 of its first record.
struct SubjectTotals {
  double debit = 0;
  double credit = 0;
  QString direction;
};

struct ColumnFigures {
  QHash<QString, SubjectTotals> first_level;                 // by 总账科目
  QHash<QPair<QString, QString>, SubjectTotals> detail;      // by 总账科目 and 明细科目
};

// Which rows of the multi-column books a column's detail terms add: those of its
// own period, the month or the year up to the month.
enum class BookPeriod { kMonth, kYearToMonth };

// Where a column's figures come from: first-level and detail figures tables
// (each read once, in order, as one selection), and the books folder whose
// multi-column books add to detail terms (empty: none) with the rows of
// `book_period`.
struct FigureSources {
  QStringList first_level_tables;
  QStringList detail_tables;
  QString multi_column_folder;
  BookPeriod book_period = BookPeriod::kMonth;

  bool operator==(const FigureSources&) const = default;
};

// One term of a "$" formula: sign, first-level subject, the detail after the
// first "/" (a detail name may hold "/" itself; a subject name never does) and the
// kind letter.
struct SubjectTerm {
  QChar sign;
  QString subject;
  bool has_detail = false;
  QString detail;
  QChar kind;
};

// The terms of a "$" formula as the evaluation reads them; a term too short to
// name anything is left out. Empty for any other formula.
QList<SubjectTerm> subject_terms(const QString& formula);

// The subjects a chart of accounts holds: zzkm.edb, and the detail subjects of
// slkm.edb and dlkm.edb.
struct SubjectChart {
  QSet<QString> first_level;
  QSet<QPair<QString, QString>> details;
};
SubjectChart read_subject_chart(const QString& books_folder, const QString& password);

// The terms of `formula` naming a subject (or a subject and detail) the chart does
// not hold, as written in the formula ("+生产成本j", "+应收账款/华联y"): each would
// count 0.
QStringList unknown_subject_terms(const QString& formula, const SubjectChart& chart);

// Every row of a formula list with such terms ("第15行：+原材料y"; `side`, when
// given, names the column first: "右栏第54行：…").
QStringList unknown_term_rows(const QStringList& formulas, const SubjectChart& chart, const QString& side = {});
// What the user is told of those rows; empty when there is none.
QString unknown_terms_message(const QStringList& rows);

// The figures of the tables; nullopt (with *error naming the table) when one
// cannot be read.
std::optional<ColumnFigures> read_column_figures(const FigureSources& sources, const QString& password,
                                                 QString* error);

// The total of one "$" formula; nullopt for any other formula. `book_sum` gives
// what a detail term's multi-column book adds (subject, detail).
using BookSum = std::function<double(const QString& subject, const QString& detail)>;
std::optional<double> subject_formula_total(const QString& formula, const ColumnFigures& figures,
                                            const BookSum& book_sum);

// The "$" formulas of `formulas` into `column` of `sheet`. False (with *error)
// when a figures table cannot be read; nothing is written then.
[[nodiscard]] bool compute_subject_formulas(const FigureSources& sources, const QString& password,
                                            StatementSheet* sheet, int year, int month,
                                            const QStringList& formulas, int column, QString* error);

// The same from figures read already: columns fed by the same tables read them
// once.
void compute_subject_formulas(const ColumnFigures& figures, const FigureSources& sources, const QString& password,
                              StatementSheet* sheet, int year, int month, const QStringList& formulas, int column);

// The "%" formulas of `formulas` in `column`, then the column's figures in rows
// 1 to the length of the list formatted.
void compute_in_table_sums(StatementSheet* sheet, const QStringList& formulas, int column);

}  // namespace accounting
