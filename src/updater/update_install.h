#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

#include "platform/process/process.h"
#include "updater/update_settings.h"

// The updater's work on files: the version table from the server, and the two
// packages put in place. Everything downloaded and unpacked is checked, and a
// failure leaves the program directory as it was.
//
// The packages are unpacked into updata/staging; only when both unpacked
// completely are their files moved into the program directory, each by a rename
// (a running program, this updater included, keeps its old file until it ends).
// Before the first file moves, the list of the move (updata/backup.list) is made
// durable; a file that is replaced is first linked into updata/backup. A move
// that fails halfway is turned back from them, and so is one that a stop
// interrupted: the next run of this program or of the main program first puts
// the old installation back whole (platform::files::finish_interrupted_install),
// and only then clears what the stop left in updata. So the installation is
// wholly old or wholly new.
namespace updater {

// Shared by the worker and the window that may end the update.
struct UpdateControl {
  // Set by the window when the user quits: downloads and unpacking stop, and no
  // further step begins.
  std::atomic<bool> stop{false};
  // Held through every step that writes files, the move into place included: the
  // window that ends the updater takes it first, so it ends between steps.
  QMutex files;
  // The step being worked on (called on the worker's thread).
  std::function<void(const QString& status)> on_status;
  std::function<void(int bar2)> on_bar2;
};

struct VersionCheck {
  enum class Outcome { kFailed, kUpToDate, kNewer };
  Outcome outcome = Outcome::kFailed;
  double newest = 0;
  QString error;  // why the table could not be read (kFailed)
};

// Downloads the version table into updata\update.edb (the folder must exist) and
// compares the newest version of the software named in the settings with the
// installed one. A name the table does not hold means no newer version.
VersionCheck check_version(const UpdateSettings& settings, UpdateControl& control);

// The newest version of `software` in the version table at `table_path`: the text
// of its 软件版本, trimmed (empty when the table does not name it). False, with
// the reason in `error`, when the file is no version table.
[[nodiscard]] bool read_newest_version(const QString& table_path, const QString& software, QString* newest,
                                       QString* error);

// Ends the running main program (found through its single-instance lock) and
// waits until its lock is free. False, with the reason in `error`, when it is
// still running after a few seconds.
bool end_main_program(QString* error);

enum class InstallOutcome { kInstalled, kFailed, kStopped };

// Downloads both packages, unpacks them into the staging folder and moves their
// files into the program directory, then removes the packages and the staging
// folder. On failure (the step named in `error`) or a stop, the program directory
// is unchanged and the downloads are removed.
InstallOutcome install_packages(const UpdateSettings& settings, UpdateControl& control, QString* error);

// The last step of install_packages: moves every file of updata/staging to the
// same place in the program directory. Before anything moves, every target is
// checked to be a file or missing under real folders and the list of the move is
// made durable; a failure then turns back what moved (the error says so when
// something could not be put back).
[[nodiscard]] bool move_staging_into_place(QString* error);

// Finishes an interrupted move (platform::files::finish_interrupted_install, which
// the main program's start runs too), then removes what an update leaves while
// it runs (the packages, the staging and backup folders); what a stopped run
// left is cleared the same way. When the interrupted move could not be turned
// back, or another program is turning it back now, nothing is removed: the
// backups are the only copy of the old files. The version table stays.
void remove_update_leftovers();
// The updater's own lock (platform::process::claim_single_instance): one update
// at a time in a program directory. A second updater's start would clear the
// packages and the staging folder the first is unpacking into, and that one would
// then move a part of the new version into place.
inline constexpr const char* kUpdaterLock = platform::process::kUpdaterLock;

// Removes updata\update.edb.
[[nodiscard]] bool remove_version_table();

}  // namespace updater
