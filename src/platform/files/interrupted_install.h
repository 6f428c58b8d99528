#pragma once

#include <QString>
#include <QStringList>

// An update's move of its files into the program directory, as both programs
// see it: the updater makes the move, and whichever of the two starts after a
// stop inside it puts the old installation back before anything runs on it.
//
// While the move runs, updata/backup.list lists every file it moves ("R <path>"
// for a file that replaces one, kept first in updata/backup under the same
// path; "N <path>" for a new one), and the mover holds the lock kUpdateLock of
// the program directory. A list found with that lock free was left by a stop.
namespace platform::files {

inline constexpr const char* kUpdateStagingFolder = "updata/staging";
inline constexpr const char* kUpdateBackupFolder = "updata/backup";
inline constexpr const char* kUpdateMoveList = "updata/backup.list";
// The lock (platform::process::claim_single_instance) held while the files of
// the installation move, either way.
inline constexpr const char* kUpdateLock = "update";

struct InstallRollback {
  // No interrupted move is left: there was none, or it is turned back whole.
  bool done = true;
  // Another process holds kUpdateLock: a move is under way now, so nothing was
  // touched (done is false).
  bool busy = false;
  // The program-relative paths put back to the old installation (a replaced file
  // renamed back, a new file removed).
  QStringList turned_back;
};

// Puts back the old installation when a stop interrupted the move into place
// (updata/backup.list is there): each replaced file from updata/backup, each new
// file no longer staged removed, the last moved first, then the list. A stop in
// the middle of this is finished the same way next time. Holds kUpdateLock
// meanwhile (unless this process holds it already).
InstallRollback finish_interrupted_install();

// The packages an update downloads into the program directory, by name.
inline constexpr const char* kUpdatePackageFiles[] = {"gx.zip", "gg.zip"};

// Removes what an update run left that no run goes on with: its packages (and what
// a stop left of writing them), its staging and backup folders. Only once the
// installation is wholly old again (an interrupted move is finished first; while it
// cannot be, nothing is removed): the backups are then no file's only copy. The
// updater runs it at its start and after every install; the main program after it
// has turned back a move whose run was stopped.
void remove_update_leftovers();

}  // namespace platform::files
