#pragma once
// Where this build put the sample data, the program and the tests' helper
// programs. The paths differ from one build folder to the next, so they live in
// one generated source of test_support (tests/CMakeLists.txt) rather than in the
// compile lines: every other object then compiles the same in every clone and
// worktree, and the compiler cache serves it to all of them.
#include <QString>

namespace tessaro_test {

QString ys_dir();      // the generated sample data folder ys
QString app_dir();     // the program folder of the build (tessaro, tessup, ys)
QString source_dir();  // the project's source tree
// A program or library the build made for the tests, by its target name
// ("db_crash_child", "ysgen", "io_recorder"); empty for a name it does not know.
QString built_program(const char* name);

}  // namespace tessaro_test
