#pragma once

#include <QStringList>
#include <QWidget>

#include "core/shared/session.h"
#include "platform/ui/dialog_script.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace accounting_test {

inline core::Rights granted(const QStringList& names) { return {names, QList<int>(names.size(), 1)}; }

// A program directory with the shipped data set, a host window like the main
// window, and the module's state from a fresh session. Every window still open is
// closed after the test; a dialog the test did not script fails it.
class AccountingTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The session the main window would hand the module (books folder hsk).
  core::Session session(const QStringList& rights) const;
  // The module's state as the open routine leaves it, without opening the hub.
  void start_module(const QStringList& rights, int mode_flag = 0);
  // The top-level window titled exactly so that is visible; nullptr when none.
  static QWidget* visible_window(const QString& title);

  QWidget host_;
  platform::ui::DialogScript script_;
};

}  // namespace accounting_test
