#include "accounting/books/book_windows.h"

#include <QPointer>

#include "accounting/books/carry_forward_window.h"
#include "accounting/books/detail_ledger_window.h"
#include "accounting/books/first_level_ledger_window.h"
#include "accounting/books/multi_column_ledger_window.h"
#include "accounting/books/voucher_window.h"
#include "accounting/setup/accounting_state.h"
#include "platform/text/dates.h"

namespace accounting {

void open_year_end_carry_forward_window(QWidget* parent) {
  auto* window = new CarryForwardWindow(voucher_files(state.books_folder, state.table_password), platform::text::today(),
                                        parent);
  window->open_non_modal(parent);
}

void open_voucher_window(QWidget* parent) {
  // The voucher being entered lives in work tables of lsk and ftk that every voucher
  // window would share (a second window's load empties the first one's allocations):
  // one window at a time, the open one raised.
  static QPointer<VoucherWindow> open;
  if (open && open->isVisible()) {
    open->raise();
    open->activateWindow();
    return;
  }
  // The window keeps the module's books folder, password and operator as it opens.
  open = new VoucherWindow(voucher_files(state.books_folder, state.table_password), state.operator_name);
  open->open_non_modal(parent);
}

void open_first_level_ledger_window(QWidget* parent) {
  auto* window = new FirstLevelLedgerWindow(ledger_files(state.books_folder, state.table_password, "一级科目账"),
                                            state.company_name);
  window->open_non_modal(parent);
}

void open_detail_ledger_window(QWidget* parent) {
  auto* window = new DetailLedgerWindow(ledger_files(state.books_folder, state.table_password, "二级科目账"),
                                        state.company_name);
  window->open_non_modal(parent);
}

void open_multi_column_ledger_window(QWidget* parent) {
  auto* window = new MultiColumnLedgerWindow(ledger_files(state.books_folder, state.table_password, "多栏科目账"),
                                             state.company_name);
  window->open_non_modal(parent);
}

}  // namespace accounting
