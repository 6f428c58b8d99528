#include "wages/roster/wages_module.h"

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

}  // namespace wages
