#pragma once

#include <gtest/gtest.h>

#include "platform/ui/dialog_script.h"

namespace tessaro_test {

// Passes when the script met no dialog or modal window it had no answer for.
inline ::testing::AssertionResult no_unexpected_dialog(const platform::ui::DialogScript& script) {
  if (!script.failed()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << script.failures().join(QStringLiteral("\n")).toStdString();
}

// Passes when every queued answer and modal driver was used.
inline ::testing::AssertionResult all_answers_used(const platform::ui::DialogScript& script) {
  if (script.unused() == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << script.unused() << " scripted answer(s) never used";
}

// The real dialogs for a step of a test: while it lives, the real message, input and
// file dialogs open over their real parent and run their own event loop, and are
// answered from this script by a timer (DialogMode::kReal). At its end every answer
// must have been used and no dialog have come unexpected.
class RealDialogs : public platform::ui::DialogScript {
 public:
  RealDialogs() : DialogScript(platform::ui::DialogMode::kReal) {}
  ~RealDialogs() {
    EXPECT_TRUE(no_unexpected_dialog(*this));
    EXPECT_TRUE(all_answers_used(*this));
  }
  RealDialogs(const RealDialogs&) = delete;
  RealDialogs& operator=(const RealDialogs&) = delete;
};

// A test whose dialogs are scripted; it fails when an unexpected dialog showed.
class ScriptedDialogsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(no_unexpected_dialog(script_)); }

  platform::ui::DialogScript script_;
};

}  // namespace tessaro_test
