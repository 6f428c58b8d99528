// Shared main of every test executable: a QApplication on the offscreen platform
// with a private runtime folder, so tests run in parallel without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>

#include "platform/files/program_dir.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "support/build_paths.h"
#include "support/session_bus.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime_dir;
  runtime_dir.setAutoRemove(true);
  QFile::setPermissions(runtime_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime_dir.path().toLocal8Bit());
  tessaro_test::no_session_bus(runtime_dir.path());
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  app.setFont(QFont("WenQuanYi Micro Hei", 9));
  platform::files::set_fallback_ys_dir(tessaro_test::ys_dir());
  // A dialog that no test script answers would wait for ever: it fails the test instead.
  platform::ui::set_unscripted_dialog_handler(
      [](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  // Every window a test shows has its toolbar buttons and menu entries walked: one
  // that does nothing when chosen fails the test.
  platform::ui::set_unhandled_action_handler(
      [](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  return RUN_ALL_TESTS();
}
