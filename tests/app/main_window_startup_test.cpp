#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "core/login_window.h"
#include "core/main_state.h"
#include "app/main_window.h"
#include "app/module_dispatch.h"
#include "core/operator_table.h"
#include "app/program.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace {

using platform::ui::DialogScript;

// The real main window, started as the program starts it: first run, login, layout.
class MainWindowStartUpTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    core::main_state = core::MainState{};
    DialogScript script;
    script.drive_modal_as<core::LoginWindow>([](core::LoginWindow& w) {
      w.组合框1->setEditText(core::kDefaultOperator);
      w.编辑框2->setText(core::kDefaultPassword);
      w.登陆按钮->click();
    });
    app::start_up_to_login();
    window_ = std::make_unique<app::MainWindow>();
    window_->show();
    platform::ui::process_events();
    ASSERT_TRUE(tessaro_test::no_unexpected_dialog(script));
    ASSERT_TRUE(tessaro_test::all_answers_used(script));
  }
  void TearDown() override {
    window_->force_close();
    window_.reset();
    ProgramDirTest::TearDown();
  }

  // Screenshots go to $TESSARO_SCREENSHOT_DIR when set (to be looked at), else into
  // the test's own folder.
  QString screenshot_path(const QString& name) const {
    return qEnvironmentVariable("TESSARO_SCREENSHOT_DIR", dir_) + "/" + name;
  }

  std::unique_ptr<app::MainWindow> window_;
};

TEST_F(MainWindowStartUpTest, AfterLoginTheHomeScreenIsLaidOut) {
  app::MainWindow& w = *window_;
  EXPECT_EQ(w.windowTitle(), "澜禾服装鞋帽全面管理3.821");
  EXPECT_EQ(w.显示标签->text(), w.windowTitle());
  EXPECT_EQ(w.status_part(1), "yyy");
  EXPECT_EQ(w.链接选择夹->currentIndex(), 0);
  EXPECT_TRUE(w.isMaximized());
  // Laid out for the window's size as the login left it.
  EXPECT_EQ(w.客户区->width(), w.width());
  EXPECT_EQ(w.顶图框->width(), w.width());
  EXPECT_EQ(w.底图框->geometry().bottom() + 1, w.客户区->height());
  const QRect centre = w.分类选择夹->geometry();
  const QRect tab = w.链接选择夹->geometry();
  EXPECT_EQ(tab.x(), (centre.width() - tab.width()) / 2 + centre.x());
  EXPECT_EQ(tab.y(), (centre.height() - tab.height()) / 2 + centre.y());
}

using MainWindowShownOnceTest = tessaro_test::ProgramDirTest;

TEST_F(MainWindowShownOnceTest, AWindowShownInOneStepIsLaidOutInFull) {
  core::main_state = core::MainState{};
  app::MainWindow w;
  DialogScript script;
  // No login: the window is not maximised, so showing it is its only size change.
  script.drive_modal([](QDialog&) {});
  w.show();
  platform::ui::process_events();
  ASSERT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const int H = w.客户区->height();
  EXPECT_EQ(w.网址图片->geometry().bottom() + 1, H - 20);
  // The lock and help buttons stay clear of the bottom strip.
  for (const QPushButton* button : {static_cast<QPushButton*>(w.锁定按钮), static_cast<QPushButton*>(w.锁定按钮1)}) {
    EXPECT_LE(button->geometry().bottom() + 1, w.底图框->y()) << button->objectName().toStdString();
  }
  w.force_close();
}

TEST_F(MainWindowStartUpTest, ResizingTheWindowClosesTheHubsItWouldMisplace) {
  core::main_state.rights.names << "会计凭证";
  core::main_state.rights.flags << 1;
  DialogScript script;
  app::run_main_command(*window_, "单位管理集合");
  app::run_main_command(*window_, "财务管理综合");
  ASSERT_NE(platform::ui::find_window("澜禾客户主窗口"), nullptr);
  window_->showNormal();
  window_->resize(700, 500);
  platform::ui::process_events();
  EXPECT_EQ(platform::ui::find_window("澜禾客户主窗口"), nullptr);
  EXPECT_NE(platform::ui::find_window("澜禾财务主窗口"), nullptr);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(MainWindowStartUpTest, Screenshots) {
  struct Shot {
    const char* name;
    bool maximised;
  };
  for (const Shot& shot : {Shot{"main_window_800x600.png", false}, Shot{"main_window_maximised.png", true}}) {
    if (shot.maximised) {
      window_->maximise();
      // Without a window manager (Xvfb) nobody applies the maximised size.
      const QSize screen = window_->screen()->availableGeometry().size();
      if (window_->width() < screen.width() - 16) window_->resize(screen);
    } else {
      window_->showNormal();
      window_->resize(800, 600);
    }
    platform::ui::process_events();
    // Twice: the layout settles on the second size change.
    app::main_window_resized(*window_);
    const QString file = screenshot_path(QString::fromUtf8(shot.name));
    ASSERT_TRUE(platform::ui::save_screenshot(window_.get(), file))
        << platform::ui::last_screenshot_error().toStdString();
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window_->size() * image.devicePixelRatio());
    // The banner's blue at its left end.
    const QPoint banner = window_->顶图框->mapTo(window_.get(), QPoint(4, 4));
    const QColor colour = image.pixelColor(banner);
    EXPECT_LT(colour.red(), 80) << shot.name;
    EXPECT_GT(colour.blue(), 120) << shot.name;
    EXPECT_EQ(window_->网址图片->geometry().bottom() + 1, window_->客户区->height() - 20) << shot.name;
  }
}

}  // namespace
