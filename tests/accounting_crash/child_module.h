#pragma once

// The start both accounting kill-test children share: the books of the program
// directory (TESSARO_HOME) in mode 1, the chart open to changes, and a message
// nobody could answer told to the test as the end of the child.

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

// The module opened in mode 1, with the right to change the settings.
inline accounting::SettingsRights start_child_module() {
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  core::Session session;
  session.table_password = platform::settings::table_password();
  session.books_folder = platform::files::program_dir() + "/hsk";
  accounting::set_accounting_session(session, {}, {.mode_flag = 1});
  accounting::SettingsRights rights;
  rights.mode_flag = 1;
  rights.may_change_settings = 1;
  return rights;
}
