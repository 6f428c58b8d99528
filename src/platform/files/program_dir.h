#pragma once

#include <QString>

namespace platform::files {

// The program directory: $TESSARO_HOME when set, else the directory of the executable.
QString program_dir();
// Points the program directory elsewhere (tests, or a caller that knows better).
void set_program_dir(const QString& dir);

// Keeps what the program makes from here on private to the shop: folders and
// files are made for their owner alone, or also for the group of the program
// directory when that directory is writable by its group (a shop whose accounts
// share one group). Sets the file creation mask of the process, which every
// folder and file made afterwards follows; returns the mask set.
unsigned keep_shop_files_private();
// The mode a new file gets under that mask (0666 without the mask's bits), for
// files made by code that does not follow the mask itself (SQLite makes its files
// 0644 whatever the mask).
unsigned new_file_mode();
// Gives the copy of a file the mode of a new file (new_file_mode), whatever the
// source's mode; a program stays runnable by those who may read it.
void set_copied_file_mode(const QString& source, const QString& copy);

// The pristine data folder `ys`: the one inside the program directory when present,
// else the one beside the executable (or the build's generated one for tests).
QString ys_dir();
void set_fallback_ys_dir(const QString& dir);

// Turns a path as the system writes it ("spk\\spkc.edb", relative to the program
// directory, or absolute) into a real path. Inside the program directory, names are
// matched without regard to ASCII case; names that do not exist yet get lower-case
// ASCII letters. Absolute paths outside the program directory are used as given
// (only "\\" becomes "/").
QString resolve_path(const QString& path);

// Names a window's own scratch tables or folder in lsk: `tag` followed by a serial
// no other call of this process got ("_xs" gives "_xs7"). Only one process runs on
// a program directory (the program's single-instance lock), so the serial need
// not tell processes apart; each run starts it again and reuses what a stopped
// run left.
QString new_window_suffix(const QString& tag);

}  // namespace platform::files
