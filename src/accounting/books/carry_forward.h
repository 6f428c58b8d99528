#pragma once

// The year-end carry-forward: for a year Y and month M, the running debit and
// credit totals and the balance of every first-level subject (hsk\bb.edb) and of
// every detail subject (hsk\mxbb.edb) at the end of that month. A subject's totals
// are its (Y − 1, 12) row plus its voucher lines of year Y up to month M; the new
// rows replace the (Y, M) rows of both tables and leave every other row alone.
// The December rows open the next year for the ledgers and the reports.
//
// Work tables in lsk, made anew by every run and left in place:
//   lssnzz.edb / lssnmx.edb  last December's first-level / detail rows
//   lsbyzz.edb               the period's first-level lines (those with a 总账科目),
//                            then the rows of lssnzz; finally the new first-level rows
//   lsbymx.edb               the period's detail lines (those with a 明细科目, keyed
//                            by their 核算科目 as 总账科目), then the rows of lssnmx;
//                            finally the new detail rows
// The run takes no input from the user while it works, so two windows never
// share these tables half-way.

#include <QString>
#include <optional>

#include "accounting/books/voucher_table.h"

namespace accounting {

inline const QString kCarryForwardDone = QStringLiteral("结转完成");
// The years a carry-forward is run for: the voucher window's range.
inline constexpr int kFirstCarryForwardYear = 2000;
inline constexpr int kLastCarryForwardYear = 3000;

struct CarryForwardPeriod {
  int year = 0;
  int month = 0;
};

// The period the year and month boxes hold, or the message that names the box
// whose text is no whole number in its range.
struct CarryForwardPeriodCheck {
  std::optional<CarryForwardPeriod> period;
  QString refusal;
};
CarryForwardPeriodCheck read_carry_forward_period(const QString& year_text, const QString& month_text);

struct CarryForwardWorkTables {
  QString last_first_level;    // lssnzz.edb
  QString last_detail;         // lssnmx.edb
  QString period_first_level;  // lsbyzz.edb
  QString period_detail;       // lsbymx.edb
};
CarryForwardWorkTables carry_forward_work_tables(const VoucherFiles& files);

struct CarryForwardOutcome {
  bool done = false;
  // kCarryForwardDone, or that the carry-forward failed, the step and the reason.
  QString message;
};

// The carry-forward of `period`. Every work step runs first; a failed one stops
// the run. Then the (Y, M) rows of bb.edb and mxbb.edb are replaced in one atomic
// change: done only after its commit, and on any failure both tables are as they
// were.
[[nodiscard]] CarryForwardOutcome carry_forward_balances(const VoucherFiles& files,
                                                         const CarryForwardPeriod& period);

}  // namespace accounting
