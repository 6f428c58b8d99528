#pragma once

#include <QString>

#include "platform/process/process.h"

class QLabel;

namespace app {

class MainWindow;

inline constexpr const char* kProductTitle = "澜禾服装鞋帽全面管理";
inline constexpr const char* kVersionText = "3.821";
inline constexpr const char* kAlreadyRunning = "程序已经运行！";
inline constexpr const char* kSingleInstanceName = platform::process::kMainProgramLock;

// main() of tessaro: loads the main window and runs the event loop until it is
// destroyed. Returns the exit code.
int program_entry(int argc, char** argv);

// The start-up sequence of the main window's created event.
void main_window_created(MainWindow& window);
// Asks "是否关闭程序，请确认。"; true lets the main window close.
bool main_window_may_close();
// Releases the single-instance lock and ends the event loop.
void main_window_destroyed();

// 0 after taking the lock, 1 when another copy runs against this program
// directory, 2 when the lock could not be taken for another reason
// (platform::process::last_error() says which).
int claim_single_instance();
// Single-instance test (a second copy says so and ends with code 0; a lock that
// cannot be taken is shown with its cause and ends with code 1), the caption
// (title followed by the version) also shown in `caption_label`, and the folder bfk.
void prepare_main_window(MainWindow& window, const QString& caption, const QString& version,
                         QLabel* caption_label);
// Reads the matrix axis captions from the general settings file.
void load_matrix_captions();

}  // namespace app
