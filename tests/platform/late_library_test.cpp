/*
 * Checks a library that is loaded at run time against the same function bound by the linker. One
 * table drives the test: each case builds a LateLibrary from a list of paths, resolves a symbol
 * into a typed pointer, then compares ok(), the pointer and the error text. Success takes a path
 * that loads and a symbol that library has.
 */
#include "platform/process/late_library.h"

#include <zip.h>

#include <gtest/gtest.h>

namespace {

using platform::process::LateLibrary;

struct LateCase {
  const char* what;
  QStringList paths;
  const char* symbol;
  bool ok;
  QString error;  // empty: any text
};

TEST(LateLibraryTest, LoadsTheFirstPathThatLoadsAndNamesWhatIsMissing) {
  const QString nowhere = QStringLiteral("/nonexistent/libnothing.so");
  const QString minizip = QStringLiteral("libminizip.so.1");
  const LateCase cases[] = {
      {"found at once", {minizip}, "zipOpen64", true, {}},
      {"a later path after one that fails", {nowhere, minizip}, "zipOpen64", true, {}},
      {"a function the library lacks", {minizip}, "no_such_function", false, QStringLiteral("no_such_function")},
      {"no path loads", {nowhere}, "zipOpen64", false, {}},
      {"no path given", {}, "zipOpen64", false, {}},
  };
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.what);
    LateLibrary late(c.paths);
    // Starts null, so a failing case also shows that resolve leaves no address behind.
    decltype(&::zipOpen64) function = nullptr;
    late.resolve(function, c.symbol);
    EXPECT_EQ(late.ok(), c.ok) << late.error().toStdString();
    if (c.ok) {
      // The very function the linker would have bound.
      EXPECT_EQ(function, &::zipOpen64);
    } else {
      EXPECT_EQ(function, nullptr);
      EXPECT_FALSE(late.error().isEmpty());
      if (!c.error.isEmpty()) {
        EXPECT_EQ(late.error(), c.error);
      }
    }
  }
}

}  // namespace
