#pragma once

#include <QString>

namespace platform::files {

// The program directory: $TESSARO_HOME when set, else the directory of the executable.
QString program_dir();
// Points the program directory elsewhere (tests, or a caller that knows better).
void set_program_dir(const QString& dir);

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

}  // namespace platform::files
