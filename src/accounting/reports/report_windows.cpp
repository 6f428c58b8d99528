/*
 * Opens the report windows for the finance hub. Each opener takes the books folder and table
 * password from the shared accounting state when it is called, so that state must be set
 * beforehand. The window is then built over the parent with today's date and shown without
 * blocking the caller.
 */
#include "accounting/reports/report_windows.h"

#include "accounting/books/voucher_table.h"
#include "accounting/reports/auxiliary_reports_window.h"
#include "accounting/reports/statements_window.h"
#include "accounting/reports/voucher_summary_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/pending_window.h"
#include "platform/text/dates.h"

namespace accounting {

void open_voucher_summary_window(QWidget* parent) {
  // Created with new and not deleted here; the parent is handed both to the constructor and to
  // open_non_modal.
  auto* window = new VoucherSummaryWindow(voucher_files(state.books_folder, state.table_password),
                                          state.company_name, platform::text::today(), parent);
  window->open_non_modal(parent);
}

// Windows still to be built open bare under their captions.
void open_report_items_window(QWidget* parent) { open_pending_window(FinanceTarget::kReportItems, parent); }

void open_auxiliary_reports_window(QWidget* parent) {
  auto* window = new AuxiliaryReportsWindow(voucher_files(state.books_folder, state.table_password),
                                            platform::text::today(), parent);
  window->open_non_modal(parent);
}

void open_statements_window(QWidget* parent) {
  // Takes its files from statement_files, where the other two windows use voucher_files.
  auto* window = new StatementsWindow(statement_files(state.books_folder, state.table_password), state.company_name,
                                      platform::text::today(), parent);
  window->open_non_modal(parent);
}

}  // namespace accounting
