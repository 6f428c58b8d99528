/*
 * Starts the accounting module: it fills the shared `state` from the caller's session, makes the
 * work folder and opens the hub window. The state is set before the window is created, so the hub
 * finds it filled.
 */
#include "accounting/setup/accounting_module.h"

#include <tuple>

#include "accounting/setup/finance_hub_window.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace accounting {

void set_accounting_session(const core::Session& session, const core::Host& host, const FinanceOpening& opening) {
  // Clears what an earlier opening left; the assignment below replaces only the session part of
  // the state.
  state.reset();
  static_cast<core::Session&>(state) = session;
  state.host_window = host.window;
  state.host_area = host.area;
  state.mode_flag = opening.mode_flag;
  state.voucher_table_path = session.books_folder + QStringLiteral("\\pz.edb");
}

FinanceHubWindow* open_finance_module(const core::Session& session, const core::Host& host,
                                      const FinanceOpening& opening) {
  set_accounting_session(session, host, opening);
  // A missing folder makes the work tables' writes fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::resolve_path(QStringLiteral("lsk")));
  auto* hub = new FinanceHubWindow;
  hub->open_non_modal(host.window);
  return hub;
}

}  // namespace accounting
