#include "app/relogin.h"

#include <QPointer>
#include <vector>

#include "app/main_window_units.h"
#include "app/module_dispatch.h"
#include "core/login.h"
#include "core/login_window.h"
#include "core/main_state.h"
#include "platform/db/table.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;

namespace {

// The previous operator's windows close as their own closings do, each asking about
// typing not saved yet (the module main windows first, then every other one, the
// newest first): a window its user keeps (取消) keeps the operator logged in, so
// no typing is dropped for a login the user did not go on with.
bool close_operator_windows(platform::ui::FormWindow* main_window) {
  close_windows_by_title(kHubsClosedOnRelogin);
  for (const char* title : kHubsClosedOnRelogin)
    if (platform::ui::find_window(QString::fromUtf8(title))) return false;
  for (const QPointer<platform::ui::FormWindow>& window : platform::ui::FormWindow::open_windows_newest_first()) {
    if (!window || window == main_window || !window->isVisible()) continue;
    if (!window->close() && window && window->isVisible()) return false;
  }
  return true;
}

}  // namespace

void relogin_command(MainWindowUnits& main) {
  platform::ui::FormWindow* window = main.main_window();
  if (!close_operator_windows(window)) return;
  window->hide();
  platform::db::close_all_tables();
  // Transparent, so that it stays unseen until the login fades it in.
  window->set_opacity(0);
  main_state.rights.clear();
  open_login_again(window, main_state.operator_name, main_state.rights, false);
  main.set_status_part(1, main_state.operator_name);
  // A login window closed without a login leaves no rights; the main window still
  // comes back, so the program is never left running unseen.
  if (!window->isVisible()) window->show();
  window->set_opacity(255);
}

void open_login_again(platform::ui::FormWindow* main_window, QString& operator_name, Rights& rights,
                      bool skip_window) {
  close_windows_by_title(kHubsClosedOnRelogin);
  // Every other window of the previous operator closes too (statistics, documents,
  // lists), each as at program end, so that nothing opened under one operator's
  // rights is left for the next one to use.
  std::vector<QPointer<platform::ui::FormWindow>> left;
  for (const platform::ui::WindowEntry& entry : platform::ui::top_level_windows()) {
    auto* window = qobject_cast<platform::ui::FormWindow*>(entry.window);
    if (window && window != main_window) left.emplace_back(window);
  }
  for (auto it = left.rbegin(); it != left.rend(); ++it) {
    if (*it && (*it)->isVisible()) (*it)->force_close();
  }
  store_login_context(main_state);
  login.main_window = main_window;
  // Only a login names an operator again: a window closed without one leaves
  // none, as at start-up, so no name is shown for rights that are gone.
  login.operator_name = skip_window ? operator_name : QString();
  // The previous operator's rights must not come back without a login.
  login.rights.clear();
  login.login_fade_in = true;
  main_state.login_fade_in = true;
  rights.clear();
  if (!skip_window) {
    LoginWindow window;
    window.open_modal();
  }
  operator_name = login.operator_name;
  rights = login.rights;
}

}  // namespace app
