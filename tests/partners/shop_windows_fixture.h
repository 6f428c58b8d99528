#pragma once

// The shipped shop with the partner windows a test opens: every window is closed
// at the test's end, and a message box its script did not expect fails it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QPointer>

#include "partners_test_support.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "support/dialog_script_check.h"

namespace partners_test {

class ShopWindowsTest : public SampleShopTest {
 protected:
  void TearDown() override {
    for (QPointer<platform::ui::FormWindow>& w : windows_)
      if (w) w->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }
  // Shows `window` beside the others and closes it at the test's end.
  template <class W>
  W* keep(W* window) {
    window->open_non_modal(nullptr);
    windows_ << window;
    return window;
  }
  template <class W>
  W* open() {
    return keep(new W);
  }

  QList<QPointer<platform::ui::FormWindow>> windows_;
  platform::ui::DialogScript script_;
};

}  // namespace partners_test
