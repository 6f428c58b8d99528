#include "wages/roster/wages_module.h"

#include <tuple>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "wages/payroll/wage_window.h"
#include "wages/roster/roster_window.h"
#include "wages/roster/wages_state.h"

namespace wages {

void set_wages_session(const core::Session& session) {
  state.reset();
  static_cast<core::Session&>(state) = session;
}

RosterWindow* open_staff_roster(const core::Session& session, const core::Host& host) {
  set_wages_session(session);
  auto* window = new RosterWindow(roster_files(state.staff_folder, state.table_password), state.company_name);
  window->open_non_modal(host.window);
  return window;
}

WageWindow* open_wage_module(const core::Session& session, const core::Host& host) {
  set_wages_session(session);
  // The wage windows' work tables live in lsk; a folder that cannot be made shows
  // in the table error of the first work table.
  std::ignore = platform::files::make_folder(platform::files::resolve_path(QStringLiteral("lsk")));
  auto* window = new WageWindow(wage_files(state.wages_folder, state.books_folder, state.staff_folder, state.table_password,
                                           state.commission_folder, state.sales_folder),
                                state.company_name, state.operator_name);
  window->open_non_modal(host.window);
  return window;
}

}  // namespace wages
