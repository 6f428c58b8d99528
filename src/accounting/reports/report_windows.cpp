#include "accounting/reports/report_windows.h"

#include "accounting/setup/pending_window.h"

namespace accounting {

// Windows still to be built open bare under their captions.
void open_voucher_summary_window(QWidget* parent) { open_pending_window(FinanceTarget::kVoucherSummary, parent); }

void open_report_items_window(QWidget* parent) { open_pending_window(FinanceTarget::kReportItems, parent); }

void open_auxiliary_reports_window(QWidget* parent) { open_pending_window(FinanceTarget::kAuxiliaryReports, parent); }

void open_statements_window(QWidget* parent) { open_pending_window(FinanceTarget::kStatements, parent); }

}  // namespace accounting
