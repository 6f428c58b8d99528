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

// A test whose dialogs are scripted; it fails when an unexpected dialog showed.
class ScriptedDialogsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(no_unexpected_dialog(script_)); }

  platform::ui::DialogScript script_;
};

}  // namespace tessaro_test
