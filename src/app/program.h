#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/files/interrupted_install.h"
#include "platform/process/process.h"

namespace app {

class MainWindow;

inline constexpr const char* kProductTitle = "澜禾服装鞋帽全面管理";
inline constexpr const char* kVersionText = "3.821";
inline constexpr const char* kAlreadyRunning = "程序已经运行！";
inline constexpr const char* kSingleInstanceName = platform::process::kMainProgramLock;

// main() of tessaro: loads the main window and runs the event loop until it is
// destroyed, closes the tables, and only then releases the single-instance lock.
// Returns the exit code.
int program_entry(int argc, char** argv);

// The start before any main window exists: the single-instance claim, the
// recovery of the table folders, the first run and the login. The work on the
// tables runs on a thread of its own while the login window is built; the window
// opens once it is done.
void start_up_to_login();
// The start-up sequence of the main window's created event, after the login:
// caption, operator, layout and the upgrades of the shop's tables.
void main_window_created(MainWindow& window);
// Asks "是否关闭程序，请确认。"; true lets the main window close.
bool main_window_may_close();
// Ends the event loop. The single-instance lock stays: the program still closes its
// tables afterwards.
void main_window_destroyed();
// Releases the single-instance lock claim_single_instance() took (nothing when it
// took none).
void release_single_instance();

// 0 after taking the lock, 1 when another copy runs against this program
// directory, 2 when the lock could not be taken for another reason
// (platform::process::last_error() says which).
int claim_single_instance();
// What a stop in the middle of a change left, as the start puts it right before
// any table opens.
struct StartRecovery {
  // An update's move into place turned back (platform/files/interrupted_install.h).
  // While it is not done, nothing below was run: the installation may be part
  // old, part new.
  platform::files::InstallRollback update;
  // An interrupted replacement of the data folders finished (recover_after_stop);
  // when not, why.
  bool data_set = true;
  QString data_set_error;
  // The update turned back the very program file this process runs.
  bool program_replaced = false;
};
// Over the program directory `home`: an interrupted update turned back, then an
// interrupted replacement of the data folders finished and the table folders
// recovered, then a wage sheet a stopped save left beside its place put in place
// or dropped after its books (tables opened with `table_password`). Asks nothing of
// the operator: the caller tells what it gives back.
StartRecovery recover_at_start(const QString& home, const QString& table_password);
// Reads the matrix axis captions from the general settings file.
void load_matrix_captions();
// The same from the file's lines as the start read them (nothing when the file
// could not be opened).
void load_matrix_captions(const std::optional<QStringList>& settings_lines);

}  // namespace app
