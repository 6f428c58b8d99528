#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include "core/main_window_units.h"
#include "main_window_fixture.h"
#include "platform/ui/screenshot.h"

namespace {

using MainWindowScreenshotTest = tessaro_test::MainWindowTest;

// Screenshots go to $TESSARO_SCREENSHOT_DIR when set (to be looked at), else into
// the test's own folder.
QString screenshot_path(const QString& fallback_dir, const QString& name) {
  const QString dir = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR", fallback_dir);
  return dir + "/" + name;
}

TEST_F(MainWindowScreenshotTest, DesignSizeAndMaximised) {
  units_.显示标签->setText(window_->windowTitle());
  units_.set_status_part(1, "yyy");
  struct Shot {
    const char* name;
    bool maximised;
  };
  for (const Shot& shot : {Shot{"main_window_800x600.png", false}, Shot{"main_window_maximised.png", true}}) {
    if (shot.maximised) {
      window_->maximise();
      platform::ui::process_events();
      EXPECT_TRUE(window_->isMaximized());
      // Without a window manager (Xvfb) nobody applies the maximised size.
      const QSize screen = window_->screen()->availableGeometry().size();
      if (window_->width() < screen.width() - 16) window_->resize(screen);
    } else {
      window_->resize(800, 600);
    }
    // A start-up gives two size changes; the layout settles on the second.
    core::main_window_resized(units_);
    core::main_window_resized(units_);
    platform::ui::process_events();
    const QString file = screenshot_path(dir_, QString::fromUtf8(shot.name));
    ASSERT_TRUE(platform::ui::save_screenshot(window_.get(), file))
        << platform::ui::last_screenshot_error().toStdString();
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    // The banner's dark blue at its left, the status bar at the bottom.
    const QRect banner = units_.顶图框->geometry().translated(units_.客户区->pos());
    const QColor banner_colour = image.pixelColor(banner.left() + 4, banner.top() + 4);
    EXPECT_LT(banner_colour.red(), 80) << shot.name;
    EXPECT_GT(banner_colour.blue(), 120) << shot.name;
    EXPECT_EQ(units_.状态条1->geometry().bottom() + 1, units_.客户区->height()) << shot.name;
  }
}

}  // namespace
