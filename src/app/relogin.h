#pragma once

#include <QString>

#include "core/shared/rights.h"

namespace platform::ui {
class FormWindow;
}

namespace app {

class MainWindowUnits;

// Another operator takes over the running program ("重新登陆", the button "锁定"):
// the main window is hidden, every table closed, the rights emptied, and whoever logs
// in next brings their own name and rights. The status bar shows the new operator.
void relogin_command(MainWindowUnits& main);

// Closes the module hubs, hands `operator_name` to the login module, empties `rights`
// and, unless `skip_window`, shows the login window modally; then copies the login's
// operator name and rights back. On a successful login the login window shows the
// main window again and fades it in.
void open_login_again(platform::ui::FormWindow* main_window, QString& operator_name, core::Rights& rights,
                      bool skip_window);

}  // namespace app
