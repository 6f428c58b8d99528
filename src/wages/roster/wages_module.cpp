#include "wages/roster/wages_module.h"

#include <QPointer>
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
  // The roster's rows are its window's working state (a grid row per record, the
  // department lists, the option tree it rewrites whole): one window at a time,
  // the open one raised.
  static QPointer<RosterWindow> open;
  if (open && open->isVisible()) {
    open->raise();
    open->activateWindow();
    return open;
  }
  open = new RosterWindow(roster_files(state.staff_folder, state.table_password), state.company_name);
  open->open_non_modal(host.window);
  return open;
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
