#pragma once

// The period figures of a statement: for a year Y and month M, the sums per
// subject (and per subject and detail) that a value column reads, taken by SQL
// straight from the books: the voucher lines of pz.edb through its year index, and
// last December's rows of bb.edb and mxbb.edb. Nothing is written: every "生成"
// reads them afresh, so no figure of an earlier one can stand in for it.
//
// First-level figures are summed over the lines with a 总账科目 (and the rows of
// bb); detail figures over the lines with a 明细科目, filed under the subject they
// are accounted under (their 核算科目), and the rows of mxbb; the sets of lines
// also count each multi-column line's allocation (the columns of the subject's
// book rows of the same months) in its details, on the side the line was booked
// on. A subject's 方向 is that of its first record in the order the set names.

#include <QList>
#include <QString>
#include <utility>
#include <optional>

#include "accounting/reports/formula_evaluation.h"

namespace accounting {

struct StatementFiles {
  QString books_folder;  // hsk: pz.edb, bb.edb, mxbb.edb, bbbj.ini, the multi-column books
  QString password;

  QString voucher_table() const { return books_folder + QStringLiteral("/pz.edb"); }
  QString first_level_balances() const { return books_folder + QStringLiteral("/bb.edb"); }
  QString detail_balances() const { return books_folder + QStringLiteral("/mxbb.edb"); }
  QString template_file() const;
};

StatementFiles statement_files(const QString& books_folder, const QString& password);

// Which records a column's figures sum.
enum class FigureSet {
  kLastDecember,  // last December's rows of bb and mxbb
  kMonth,         // the lines of month M of year Y
  kYearToMonth,   // the lines of month M, then those of the earlier months of Y
  kCumulative,    // the lines of Y up to month M, then last December's rows
};

// The figures of each of `sets` for year `year` and month `month`, in that order,
// the tables read opened once for them all. A missing bb.edb or mxbb.edb adds
// nothing; a table that cannot be read gives nullopt, with *error naming it
// ("读取余额失败：mxbb.edb（…）").
using PeriodFigures = QList<std::pair<FigureSet, ColumnFigures>>;
std::optional<PeriodFigures> read_period_figures(const StatementFiles& files, int year, int month,
                                                 const QList<FigureSet>& sets, QString* error);

}  // namespace accounting
