/*
 * Pairs each hub target with the function that opens its window and calls it with the parent
 * given. No right is checked on this path, so the caller must have done that before.
 */
#include "accounting/setup/finance_windows.h"

#include <utility>

#include "accounting/books/book_windows.h"
#include "accounting/reports/report_windows.h"
#include "accounting/setup/accounting_settings_window.h"

namespace accounting {

namespace {

// Searched by value, so the order is free. Targets 3 and 8 share one opener, which is why a target
// cannot be derived back from it.
const std::pair<FinanceTarget, FinanceWindowOpener> kOpeners[] = {
    {FinanceTarget::kYearEndCarryForward, open_year_end_carry_forward_window},
    {FinanceTarget::kVoucherSummary, open_voucher_summary_window},
    {FinanceTarget::kMultiColumnLedger, open_multi_column_ledger_window},
    {FinanceTarget::kVouchers, open_voucher_window},
    {FinanceTarget::kSubjectSettings, open_accounting_settings_window},
    {FinanceTarget::kFirstLevelLedger, open_first_level_ledger_window},
    {FinanceTarget::kDetailLedger, open_detail_ledger_window},
    {FinanceTarget::kMultiColumnLedgerFromMenu, open_multi_column_ledger_window},
    {FinanceTarget::kReportItems, open_report_items_window},
    {FinanceTarget::kAuxiliaryReports, open_auxiliary_reports_window},
    {FinanceTarget::kStatements, open_statements_window},
};

}  // namespace

FinanceWindowOpener finance_window_opener(FinanceTarget target) {
  for (const auto& [t, opener] : kOpeners) {
    if (t == target) return opener;
  }
  return nullptr;
}

// A target without an opener does nothing, and the caller is not told.
void open_finance_window(FinanceTarget target, QWidget* parent) {
  if (FinanceWindowOpener opener = finance_window_opener(target)) opener(parent);
}

}  // namespace accounting
