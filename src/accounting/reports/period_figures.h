#pragma once

// The period figures of a statement: for a year Y and month M, eight work
// tables gathered from the books, in the statements window's own work folder
// under lsk (so two statements windows, or the carry-forward, never read each
// other's tables):
//   lssnzz / lssnmx  last December's first-level / detail balances (bb, mxbb)
//   lsbyzz / lsbymx  the voucher lines of month M of year Y
//   lssyzz / lssymx  the voucher lines of year Y before month M
//   lszzlj / lsmxlj  the voucher lines of year Y up to month M, then last
//                    December's balances
// First-level tables hold 总账科目, 借方金额, 贷方金额, 方向 of the lines with a
// 总账科目; detail tables 总账科目 (the line's 核算科目), 明细科目, 借方金额,
// 贷方金额, 方向 of the lines with a 明细科目. A subject has many records; the
// readers sum them.

#include <QString>
#include <QStringList>

namespace accounting {

struct PeriodFigureTables {
  QString last_year_first_level;   // lssnzz.edb
  QString last_year_detail;        // lssnmx.edb
  QString month_first_level;       // lsbyzz.edb
  QString month_detail;            // lsbymx.edb
  QString earlier_first_level;     // lssyzz.edb
  QString earlier_detail;          // lssymx.edb
  QString cumulative_first_level;  // lszzlj.edb
  QString cumulative_detail;       // lsmxlj.edb

  QStringList all() const;
};

struct StatementFiles {
  QString books_folder;  // hsk: pz.edb, bb.edb, mxbb.edb, bbbj.ini, the multi-column books
  QString work_folder;   // the window's own folder under lsk
  QString password;

  QString voucher_table() const { return books_folder + QStringLiteral("/pz.edb"); }
  QString first_level_balances() const { return books_folder + QStringLiteral("/bb.edb"); }
  QString detail_balances() const { return books_folder + QStringLiteral("/mxbb.edb"); }
  QString template_file() const;
  PeriodFigureTables tables() const;
};

// A statements window's files: its work folder is lsk/会计报表-<n>, n counting
// the windows this process opened.
StatementFiles statement_files(const QString& books_folder, const QString& password);

// What the month's tables (lsbyzz / lsbymx) hold: the lines of month M, or (the
// cash flow's) the lines of month M followed by those of the earlier months.
enum class MonthFigures { kMonth, kYearToMonth };

// Builds the eight tables for year `year` and month `month`. A failed build
// removes them all, so no figure of an earlier build survives it. A missing
// bb.edb or mxbb.edb selects nothing; a source that cannot be read, or a step
// that fails, stops the build: false, with *error naming the table
// ("读取余额失败：mxbb.edb（…）").
[[nodiscard]] bool build_period_figures(const StatementFiles& files, int year, int month, QString* error,
                                        MonthFigures months = MonthFigures::kMonth);

}  // namespace accounting
