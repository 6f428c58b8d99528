#pragma once

// The finance hub's navigation: which right opens which accounting window. The
// right's name is also the text of the unit that leads there.

#include <QString>

#include "core/shared/rights.h"

namespace accounting {

// The navigation targets, numbered as the hub's units pass them.
enum class FinanceTarget {
  kYearEndCarryForward = 1,
  kVoucherSummary = 2,
  kMultiColumnLedger = 3,
  kVouchers = 4,
  kSubjectSettings = 5,
  kFirstLevelLedger = 6,
  kDetailLedger = 7,
  kMultiColumnLedgerFromMenu = 8,  // the same window as 3
  kReportItems = 9,
  kAuxiliaryReports = 10,
  kStatements = 11,
};
inline constexpr int kFirstFinanceTarget = 1;
inline constexpr int kLastFinanceTarget = 11;

struct FinanceTargetInfo {
  FinanceTarget target;
  const char* right;  // the right checked, and the text of the unit
  const char* title;  // the caption of the window opened
};

// The entry of a target number 1 to 11; nullptr for any other number.
const FinanceTargetInfo* finance_target(int number);

// The right check of a target: the flag of its right (1 opens the window). A number
// outside the table gives 0.
int finance_target_right(int number, const core::Rights& rights);

}  // namespace accounting
