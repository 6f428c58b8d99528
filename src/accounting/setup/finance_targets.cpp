/*
 * Maps a target number to its right and window caption, and turns that right into a flag by way of
 * core::check_right(). Both functions share one bounds check, so an unknown number ends as nullptr
 * or 0.
 */
#include "accounting/setup/finance_targets.h"

#include <array>

namespace accounting {

namespace {

// Found by position, not by the `target` member: entry n must sit at index n - 1. Number 5 reads
// index 4, 科目设置; a row out of order would check another window's right.
constexpr std::array<FinanceTargetInfo, 11> kTargets = {{
    {FinanceTarget::kYearEndCarryForward, "余额结转", "年末余额结转"},
    {FinanceTarget::kVoucherSummary, "凭证汇总", "凭证汇总"},
    {FinanceTarget::kMultiColumnLedger, "多栏科目明细账", "多栏科目明细账"},
    {FinanceTarget::kVouchers, "会计凭证", "会计凭证"},
    {FinanceTarget::kSubjectSettings, "科目设置", "会计设置"},
    {FinanceTarget::kFirstLevelLedger, "一级科目明细账", "一级科目明细账"},
    {FinanceTarget::kDetailLedger, "二级科目明细账", "二级科目明细账"},
    {FinanceTarget::kMultiColumnLedgerFromMenu, "多栏科目明细账", "多栏科目明细账"},
    {FinanceTarget::kReportItems, "报表设计", "会计报表项目设置"},
    {FinanceTarget::kAuxiliaryReports, "辅助报表", "辅助报表"},
    {FinanceTarget::kStatements, "会计报表", "各类会计报表"},
}};

}  // namespace

const FinanceTargetInfo* finance_target(int number) {
  if (number < kFirstFinanceTarget || number > kLastFinanceTarget) return nullptr;
  return &kTargets[static_cast<size_t>(number - kFirstFinanceTarget)];
}

int finance_target_right(int number, const core::Rights& rights) {
  const FinanceTargetInfo* info = finance_target(number);
  if (!info) return 0;
  return core::check_right(rights, QString::fromUtf8(info->right));
}

}  // namespace accounting
