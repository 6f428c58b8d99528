#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;

namespace tessaro_test {

// Gives each test a fresh, empty program directory in a temporary folder; the
// generated `ys` of the build stays reachable through platform::files::ys_dir().
class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Absolute path of a program-relative path ("spk/spkc.edb").
  QString path(const QString& relative) const;
  // Copies the generated ys into the program directory's data folders, as the
  // first run does (without any of its other steps).
  void install_sample_data();
  // Saves a picture of the widget as `name` in the test's folder and, when
  // TESSARO_SCREENSHOT_DIR is set, there too, to be looked at. False when it could
  // not be written (platform::ui::last_screenshot_error() says why).
  bool screenshot(QWidget* widget, const QString& name) const;

  QString dir_;

 private:
  std::unique_ptr<QTemporaryDir> tmp_;
};

}  // namespace tessaro_test
