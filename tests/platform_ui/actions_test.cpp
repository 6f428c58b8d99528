#include "platform/ui/actions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/form_window.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/windows.h"

namespace {

using namespace platform::ui;

// Each kind of entry, handled, left without action, or forgotten: the walk names
// exactly the forgotten ones.
TEST(WindowActions, TheWalkNamesEveryEntryThatDoesNothing) {
  FormWindow window(QStringLiteral("窗口"), QSize(400, 300));
  auto* bar = new ToolBar(&window);
  bar->setObjectName(QStringLiteral("工具条1"));
  int clicks = 0;
  bar->add_button(QStringLiteral("新建(&N)"), [&] { ++clicks; });
  bar->add_button(QStringLiteral("退出(&C)"));
  const int find = bar->add_button(QStringLiteral("查找"));
  bar->set_without_action(find);
  const int blank = bar->add_button(QString());
  const int drop = bar->add_button(QStringLiteral("打印"), QIcon(), true);
  bar->set_handler(drop, [] {});
  bar->drop_down_menu(drop)->addAction(QStringLiteral("小票打印"));

  auto* menus = new QMenuBar(&window);
  QMenu* operations = menus->addMenu(QStringLiteral("操作"));
  int saves = 0;
  add_action(operations, QStringLiteral("保存"), &window, [&] { ++saves; });
  // Connected behind the walk's back: it cannot tell, so it names it.
  QObject::connect(operations->addAction(QStringLiteral("删除")), &QAction::triggered, &window, [] {});
  leave_without_action(operations->addAction(QStringLiteral("现定价格")));
  QMenu* sub = operations->addMenu(QStringLiteral("更多"));
  sub->addAction(QStringLiteral("帮助"));
  QMenu* paging = menus->addMenu(QStringLiteral("翻动"));
  on_triggered(paging->addAction(QStringLiteral("上")), &window, [] {});

  auto* plain = new QToolBar(&window);
  plain->addAction(QStringLiteral("打印表格"));
  auto* popup = new QMenu(&window);
  add_action(popup, QStringLiteral("修改分类"), &window, [] {});

  EXPECT_EQ(actions_without_handler(&window),
            (QStringList{QStringLiteral("退出(C)"), QStringLiteral("工具条1 %1").arg(blank),
                         QStringLiteral("小票打印"), QStringLiteral("删除"), QStringLiteral("帮助"),
                         QStringLiteral("打印表格")}));
  EXPECT_FALSE(bar->is_button_enabled(find));
  bar->button(0)->click();
  EXPECT_EQ(clicks, 1);
  operations->actions().first()->trigger();
  EXPECT_EQ(saves, 1);
}

// The test main runs the walk when a window is first shown.
TEST(WindowActions, AWindowIsWalkedWhenFirstShownAndNeedsACaption) {
  QStringList said;
  const UnhandledActionHandler before =
      set_unhandled_action_handler([&](const QString& what) { said << what; });
  {
    FormWindow window(QString(), QSize(200, 100));
    (new ToolBar(&window))->add_button(QStringLiteral("保存"));
    window.show();
    window.hide();
    window.show();
  }
  {
    FormWindow window(QStringLiteral("结账"), QSize(200, 100));
    (new ToolBar(&window))->add_button(QStringLiteral("保存"), [] {});
    window.show();
  }
  set_unhandled_action_handler(before);
  EXPECT_EQ(said, (QStringList{QStringLiteral("a window (platform::ui::FormWindow) has no caption"),
                               QStringLiteral("window \"\": \"保存\" does nothing when chosen")}));
}

// A plain tool bar shows "保存(&S)" as "保存(S)" and would not answer Alt+S on its
// own: the window gives each such entry its mnemonic when first shown.
TEST(WindowActions, APlainToolBarsEntriesAnswerTheirMnemonics) {
  FormWindow window(QStringLiteral("库存修改"), QSize(400, 300));
  auto* bar = new QToolBar(&window);
  int saves = 0;
  int finds = 0;
  int own = 0;
  QAction* save = bar->addAction(QStringLiteral("保存(&S)"));
  on_triggered(save, &window, [&] { ++saves; });
  on_triggered(bar->addAction(QStringLiteral("查找(&F)")), &window, [&] { ++finds; });
  QAction* print = bar->addAction(QStringLiteral("打印(&P)"));
  print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  on_triggered(print, &window, [&] { ++own; });
  window.show();
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(finds, 1);
  // An entry's own shortcut stays.
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(own, 1);
  // A later caption brings its own mnemonic.
  save->setText(QStringLiteral("存盘(&W)"));
  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  QTest::keyClick(&window, Qt::Key_W, Qt::AltModifier);
  EXPECT_EQ(saves, 2);
}

// A box without a title bears the caption of the window it stands over, never the
// program's file name.
TEST(WindowActions, ABoxWithoutATitleBearsItsWindowsCaption) {
  EXPECT_EQ(dialog_caption(QStringLiteral("提示")), QStringLiteral("提示"));
  FormWindow window(QStringLiteral("  增减仓库设置"), QSize(200, 100));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(dialog_caption(QString()), QStringLiteral("增减仓库设置"));
  window.setWindowTitle(QString());
  EXPECT_EQ(dialog_caption(QString()), QStringLiteral(" "));
}

}  // namespace
