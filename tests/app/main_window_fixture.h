#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/main_state.h"
#include "app/main_window_units.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace tessaro_test {

// A fresh program directory, a main state set up as the start-up leaves it (no
// operator logged in) and the main window's units in a window of the design size.
class MainWindowTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    // The warehouse hub reads the shipped tables when it opens.
    install_sample_data();
    core::main_state = core::MainState{};
    core::main_state.industry = 1;
    core::main_state.settings_base_name = "vmd";
    core::main_state.password_material = platform::settings::password_material();
    core::main_state.set_data_paths();
    window_ = std::make_unique<platform::ui::FormWindow>(QStringLiteral("澜禾服装鞋帽全面管理3.821"),
                                                         QSize(800, 600));
    units_.build_main_window_units(window_.get());
    window_->show();
    app::main_window_resized(units_);
  }
  void TearDown() override {
    window_.reset();  // the module windows go with their parent
    ProgramDirTest::TearDown();
  }

  void grant(std::initializer_list<const char*> rights, int flag = 1) {
    for (const char* r : rights) {
      core::main_state.rights.names << QString::fromUtf8(r);
      core::main_state.rights.flags << flag;
    }
  }

  // The open window titled so or, for a window whose caption follows its content (the
  // goods document window), whose unit name is so.
  static QWidget* open_window(const QString& title) {
    if (QWidget* w = platform::ui::find_window(title)) return w;
    for (const platform::ui::WindowEntry& e : platform::ui::top_level_windows())
      if (e.window->objectName() == title) return e.window;
    return nullptr;
  }
  static bool is_open(const QString& title) { return open_window(title) != nullptr; }

  std::unique_ptr<platform::ui::FormWindow> window_;
  app::MainWindowUnits units_;
};

}  // namespace tessaro_test
