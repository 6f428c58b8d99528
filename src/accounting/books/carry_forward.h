#pragma once

// The year-end carry-forward: for a year Y and month M, the running debit and
// credit totals and the balance of every first-level subject (hsk\bb.edb) and of
// every detail subject (hsk\mxbb.edb) at the end of that month. A subject's totals
// are its (Y − 1, 12) row plus its voucher lines of year Y up to month M; the new
// rows replace the (Y, M) rows of both tables and leave every other row alone.
// The December rows open the next year for the ledgers and the reports.
//
// One row per subject (detail: per subject and detail, the line's 核算科目 as its
// subject), keys compared byte for byte, in order of first appearance: the debit
// and credit sums, 余额 on the side of the 方向 of the key's first record (真:
// debit − credit, 假: credit − debit); a key whose first record has any other 方向
// is dropped. 日 stays empty. A multi-column line's detail amounts are its
// allocation's columns in the subject's book (<S>fzpz.edb): the book's rows of
// year Y up to month M add each column to the detail row (S, column), on the side
// the line was booked on, so every subject's details add up to its first level.
//
// The sums are taken by SQL straight from the books: the lines of pz through its
// year index, each followed by last December's rows (so a subject's 方向 is that of
// its first line of the period, or last December's when it has none), and bb and
// mxbb found by their period through an index of 年 and 月, so that a run costs
// what the year's lines cost, however many years the books keep. Nothing is
// written but the two balance tables.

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

struct CarryForwardOutcome {
  bool done = false;
  // kCarryForwardDone, or that the carry-forward failed, the step and the reason.
  QString message;
};

// The carry-forward of `period`. The sums are read first; a failed read stops
// the run. Then the (Y, M) rows of bb.edb and mxbb.edb are replaced in one atomic
// change: done only after its commit, and on any failure both tables are as they
// were.
[[nodiscard]] CarryForwardOutcome carry_forward_balances(const VoucherFiles& files,
                                                         const CarryForwardPeriod& period);

}  // namespace accounting
