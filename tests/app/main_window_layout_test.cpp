#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include "app/module_dispatch.h"
#include "main_window_fixture.h"
#include "platform/ui/roll_up_menu.h"
#include "platform/ui/units.h"

namespace {

using platform::ui::DialogScript;
using tessaro_test::MainWindowTest;

using MainWindowLayoutTest = MainWindowTest;

// The rules that hold once the layout has settled, for a client area of W x H.
void expect_settled_layout(const app::MainWindowUnits& m) {
  const int W = m.客户区->width();
  const int H = m.客户区->height();
  const QRect top = m.顶图框->geometry();
  const QRect title = m.标题标签->geometry();
  const QRect centre = m.分类选择夹->geometry();
  const QRect strip = m.网址图片->geometry();
  const QRect roll_up = m.卷帘式菜单1->geometry();
  const QRect tab = m.链接选择夹->geometry();
  const QRect stretching = m.拉升图片框->geometry();
  const QRect fixed = m.定式图片框->geometry();

  EXPECT_EQ(top, QRect(0, 0, W, 82));
  EXPECT_EQ(title, QRect(204, 86, W - 208, 32));
  EXPECT_EQ(centre, QRect(204, 118, W - 208, H - 118 - 106 - 24));
  // The banner strip ends 20 pixels above the client bottom.
  EXPECT_EQ(strip, QRect(0, centre.bottom() + 1 + 4, W, 106));
  EXPECT_EQ(strip.bottom() + 1, H - 20);
  EXPECT_EQ(m.网址底板框框->x(), W - 593 + 2);
  EXPECT_EQ(roll_up, QRect(0, 86, 200, centre.height() + 32 + 4));
  // The button tab is centred in the centre area.
  EXPECT_EQ(tab.size(), QSize(584, 225));
  EXPECT_EQ(tab.x(), (centre.width() - 584) / 2 + centre.x());
  EXPECT_EQ(tab.y(), (centre.height() - 225) / 2 + centre.y());
  EXPECT_EQ(m.底图框->geometry(), QRect(0, H - 32, W, 32));
  EXPECT_EQ(m.状态条1->geometry(), QRect(0, H - m.状态条1->height(), W, m.状态条1->height()));
  EXPECT_EQ(stretching, QRect(centre.x(), centre.bottom() + 1 - 88, centre.width() - 296, 88));
  EXPECT_EQ(fixed, QRect(stretching.right() + 1, stretching.y(), 296, 88));
  // The 128 x 48 slot centred under the roll-up menu.
  const int slot_left = (200 - 128) / 2;
  EXPECT_EQ(m.锁定按钮->pos(), QPoint(slot_left, strip.y() + 16 + 48));
  EXPECT_EQ(m.锁定按钮1->pos(), QPoint(slot_left + 128 - 64 + 2, m.锁定按钮->y()));
}

TEST_F(MainWindowLayoutTest, TheFirstSizeChangeUsesTheOldTopTheSecondSettles) {
  // Fresh units at their design places, then one size change.
  app::MainWindowUnits fresh;
  platform::ui::FormWindow window(QString(), QSize(800, 600));
  fresh.build_main_window_units(&window);
  app::main_window_resized(fresh);
  const int H = fresh.客户区->height();
  // The centre area's height used its design top 88, not its new top 118.
  EXPECT_EQ(fresh.分类选择夹->y(), 118);
  EXPECT_EQ(fresh.分类选择夹->height(), H - 88 - 106 - 24);
  // The banner strip used its design left 1 for its width.
  EXPECT_EQ(fresh.网址图片->width(), 799);
  app::main_window_resized(fresh);
  expect_settled_layout(fresh);
}

TEST_F(MainWindowLayoutTest, SettledLayoutAtSeveralSizes) {
  for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1366, 700), QSize(640, 480)}) {
    window_->resize(size);
    app::main_window_resized(units_);
    app::main_window_resized(units_);
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    EXPECT_EQ(units_.客户区->width(), size.width());
    EXPECT_EQ(units_.客户区->y() + units_.客户区->height(), size.height());
    expect_settled_layout(units_);
  }
}

TEST_F(MainWindowLayoutTest, ASizeChangeClosesThreeHubsButNotTheFinanceHub) {
  grant({"会计凭证"});
  DialogScript script;
  // The warehouse hub opened twice from the menu: both windows must go.
  for (const char* command : {"仓库设置集合", "仓库设置集合", "统计查询", "单位管理集合", "财务管理综合"}) {
    app::run_main_command(units_, QString::fromUtf8(command));
  }
  for (const char* title : {"澜禾仓库主窗口", "澜禾统计主窗口", "澜禾客户主窗口", "澜禾财务主窗口"}) {
    ASSERT_TRUE(is_open(QString::fromUtf8(title))) << title;
  }
  const QRect finance_place = platform::ui::find_window("澜禾财务主窗口")->geometry();
  window_->resize(1024, 700);
  app::main_window_resized(units_);
  EXPECT_FALSE(is_open("澜禾仓库主窗口"));
  EXPECT_FALSE(is_open("澜禾统计主窗口"));
  EXPECT_FALSE(is_open("澜禾客户主窗口"));
  ASSERT_TRUE(is_open("澜禾财务主窗口"));
  EXPECT_EQ(platform::ui::find_window("澜禾财务主窗口")->geometry(), finance_place);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(MainWindowLayoutTest, ARollUpChoiceClosesTheFourHubsThenActs) {
  struct Case {
    int section;
    int page_before;
    int page_after;
    const char* opens;  // the hub the section opens, or nullptr
  };
  const Case cases[] = {
      {0, 3, 0, nullptr},          {1, 3, 0, "澜禾仓库主窗口"}, {2, 3, 0, "澜禾财务主窗口"},
      {3, 1, 1, "澜禾客户主窗口"}, {3, 4, 4, "澜禾客户主窗口"}, {4, 0, 2, nullptr},
      {5, 0, 3, nullptr},          {6, 0, 4, nullptr},          {7, 2, 2, nullptr},
  };
  grant({"会计凭证"});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "section " << c.section);
    DialogScript script;
    for (const char* command : {"仓库设置集合", "统计查询", "单位管理集合", "财务管理综合"}) {
      app::run_main_command(units_, QString::fromUtf8(command));
    }
    // The supplier hub is not among the four.
    auto* supplier = new platform::ui::FormWindow(QStringLiteral("澜禾供应主窗口"));
    supplier->open_non_modal(window_.get());
    units_.链接选择夹->setCurrentIndex(c.page_before);

    app::roll_up_section_chosen(units_, c.section);

    EXPECT_EQ(units_.链接选择夹->currentIndex(), c.page_after);
    for (const char* title : {"澜禾仓库主窗口", "澜禾统计主窗口", "澜禾客户主窗口", "澜禾财务主窗口"}) {
      const bool reopened = c.opens && QString::fromUtf8(title) == QString::fromUtf8(c.opens);
      EXPECT_EQ(is_open(QString::fromUtf8(title)), reopened) << title;
    }
    EXPECT_TRUE(is_open("澜禾供应主窗口"));
    supplier->force_close();
    platform::ui::process_events();
    EXPECT_TRUE(script.shown().empty());
  }
}

TEST_F(MainWindowLayoutTest, OpeningARollUpSectionRunsIt) {
  DialogScript script;
  units_.卷帘式菜单1->setCurrentIndex(3);
  EXPECT_TRUE(is_open("澜禾客户主窗口"));
  units_.卷帘式菜单1->setCurrentIndex(5);
  EXPECT_FALSE(is_open("澜禾客户主窗口"));
  EXPECT_EQ(units_.链接选择夹->currentIndex(), 3);
}

TEST_F(MainWindowLayoutTest, UnitsOfTheDesign) {
  EXPECT_EQ(units_.卷帘式菜单1->section_count(), 7);
  QStringList pages;
  for (int i = 0; i < units_.链接选择夹->count(); ++i) pages << units_.链接选择夹->tabText(i);
  EXPECT_EQ(pages, (QStringList{"商", "往", "数", "人", "他"}));
  EXPECT_EQ(units_.锁定按钮->text(), "锁定");
  EXPECT_EQ(units_.锁定按钮1->text(), "帮助");
  // Each unit can be found by its name, as module windows and tests find them.
  for (const char* name : {"顶图框", "显示标签", "标题标签", "分类选择夹", "链接选择夹", "卷帘式菜单1",
                           "网址图片", "网址底板框框", "拉升图片框", "定式图片框", "透明标签6", "透明标签7",
                           "透明标签8", "底图框", "状态条1", "超级按钮2", "超级按钮6", "超级按钮713"}) {
    EXPECT_NE(window_->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
  }
}

}  // namespace
