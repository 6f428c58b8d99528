#include <QAction>
#include <QTest>
#include <QWindow>

#include "app/module_dispatch.h"
#include "main_window_fixture.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"

namespace {

using platform::ui::DialogScript;

// The windows of the main window's menus of which one is open at a time.
struct SingleWindowCase {
  const char* command;
  const char* right;  // nullptr: every operator
  const char* title;
};

const SingleWindowCase kSingleWindows[] = {
    {"财务管理综合", "会计凭证", "澜禾财务主窗口"}, {"仓库设置集合", nullptr, "澜禾仓库主窗口"},
    {"统计查询", nullptr, "澜禾统计主窗口"},         {"单位管理集合", nullptr, "澜禾客户主窗口"},
    {"提成设置", "提成设置", "提成方案设置"},       {"数据备份", "数据备份", "数据备份"},
    {"数据清理", "数据清理", "数据清理"},           {"数据转移", "数据转移", "数据转移"},
    {"数据修复", "数据修复", "数据修复"},           {"工资管理", "工资管理", "澜禾工资管理"},
    {"人事档案", "人事档案", "职工花名册"},
};

class SingleWindowTest : public tessaro_test::MainWindowTest,
                         public ::testing::WithParamInterface<SingleWindowCase> {
 protected:
  int windows_titled(const QString& title) {
    int count = 0;
    for (const platform::ui::WindowEntry& e : platform::ui::top_level_windows()) count += e.title == title;
    return count;
  }
  void choose_menu_item() {
    QAction* item = units_.menu_item(QString::fromUtf8(GetParam().command));
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  DialogScript script_;
};

// The command chosen again while its window is open brings that window to the front
// instead of opening a second one.
TEST_P(SingleWindowTest, ChosenAgainTheOpenWindowComesToTheFront) {
  const SingleWindowCase& c = GetParam();
  if (c.right) grant({c.right});
  const QString title = QString::fromUtf8(c.title);
  choose_menu_item();
  QPointer<QWidget> first = open_window(title);
  ASSERT_TRUE(first) << c.command;
  first->showMinimized();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));

  choose_menu_item();
  choose_menu_item();
  EXPECT_EQ(windows_titled(title), 1) << c.command;
  EXPECT_EQ(open_window(title), first.data()) << c.command;
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->isMinimized()) << c.command;
  EXPECT_TRUE(QTest::qWaitForWindowActive(first)) << c.command;
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

INSTANTIATE_TEST_SUITE_P(Commands, SingleWindowTest, ::testing::ValuesIn(kSingleWindows),
                         [](const ::testing::TestParamInfo<SingleWindowCase>& param) {
                           return "Command" + std::to_string(param.index);
                         });

using MainWindowReachTest = tessaro_test::MainWindowTest;

// A module window, maximised, covers the main window: the window system must still
// let the main window come to the front over it, so its menus stay in reach. A
// window that works on its opener's data still stands over that opener.
TEST_F(MainWindowReachTest, AMaximisedModuleWindowLeavesTheMainWindowReachable) {
  window_->let_children_stand_beside();
  DialogScript script;
  units_.menu_item(QStringLiteral("仓库设置集合"))->trigger();
  auto* hub = qobject_cast<platform::ui::FormWindow*>(open_window(QStringLiteral("澜禾仓库主窗口")));
  ASSERT_NE(hub, nullptr);
  hub->maximise();
  ASSERT_NE(hub->windowHandle(), nullptr);
  EXPECT_EQ(hub->windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(hub->windowType(), Qt::Window);

  auto* child = new platform::ui::FormWindow(QStringLiteral("仓库列表"), QSize(200, 100));
  child->open_window_modal(hub);
  ASSERT_NE(child->windowHandle(), nullptr);
  EXPECT_EQ(child->windowHandle()->transientParent(), hub->windowHandle());

  // The main window takes the input, and its menus work, the hub still maximised.
  window_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  units_.menu_item(QStringLiteral("统计查询"))->trigger();
  EXPECT_NE(open_window(QStringLiteral("澜禾统计主窗口")), nullptr);
  EXPECT_TRUE(hub->isMaximized());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  child->force_close();
}

}  // namespace
