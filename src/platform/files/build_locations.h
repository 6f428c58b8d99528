#pragma once
// Where the build that made this program put its files. Only a program run from
// its build tree (the tests) falls back on them. The paths differ from one build
// folder to the next, so they live in one generated source (src/CMakeLists.txt)
// and not in the compile lines: every other object then compiles the same in
// every clone and worktree, and the compiler cache serves it to all of them.
#include <QString>

namespace platform::files {

QString build_folder();           // the build folder itself
QString build_ys_dir();           // the generated sample data folder ys
QString build_program_folder();   // where the build put tessaro and its libraries

}  // namespace platform::files
