#include "accounting/reports/report_windows.h"

#include "accounting/reports/report_items_window.h"
#include "accounting/reports/statements_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/pending_window.h"
#include "platform/text/dates.h"

namespace accounting {

// Windows still to be built open bare under their captions.
void open_voucher_summary_window(QWidget* parent) { open_pending_window(FinanceTarget::kVoucherSummary, parent); }

void open_report_items_window(QWidget* parent) {
  auto* window = new ReportItemsWindow(state.books_folder, state.table_password, parent);
  window->open_non_modal(parent);
}

void open_auxiliary_reports_window(QWidget* parent) { open_pending_window(FinanceTarget::kAuxiliaryReports, parent); }

void open_statements_window(QWidget* parent) {
  auto* window = new StatementsWindow(statement_files(state.books_folder, state.table_password), state.company_name,
                                      platform::text::today(), parent);
  window->open_non_modal(parent);
}

}  // namespace accounting
