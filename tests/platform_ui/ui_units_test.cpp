/*
 * Drives the platform::ui widgets with simulated keys, mouse clicks and direct calls, then
 * compares what they report and hold with what is expected. Signals are caught by a QSignalSpy or
 * a connected lambda, so whatever was raised before the connection is not counted. Keys that
 * depend on focus and clicks aimed at an item's rectangle need a window already on screen, which
 * is why the tests wait for exposure or activation first. The widgets are built anew in each test,
 * so no test relies on what another left behind.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/roll_up_menu.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"

namespace platform::ui {
namespace {

// Shown and active, so that key presses reach the window's shortcuts.
void show_active(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  window->activateWindow();
  // A fatal assertion leaves only this helper, which must therefore return void; the calling test
  // runs on after a failure here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// An id above 0 means the key was registered and 0 that it was refused. The signal carries the id,
// not the key, so a handler has to keep what register_key() returned.
TEST(UiHotKeys, RegisteredKeysFireWithTheirIdUntilReleased) {
  FormWindow window(QStringLiteral("商品单据"), QSize(300, 200));
  auto* 单号编辑框 = new QLineEdit(&window);  // the focus sits in a unit, not the window
  HotKeys keys(&window);
  // Virtual key codes for the function keys run upwards from 0x70 for F1, so 0x71 is F2.
  const int f2 = keys.register_key(qt_key_from_virtual_key(0x71));
  const int f8 = keys.register_key(Qt::Key_F8);
  ASSERT_GT(f2, 0);
  ASSERT_GT(f8, 0);
  EXPECT_NE(f2, f8);
  EXPECT_EQ(keys.register_key(Qt::Key_F8), 0);  // already taken
  QSignalSpy spy(&keys, &HotKeys::pressed);
  show_active(&window);
  单号编辑框->setFocus();

  // The keys are pressed in the opposite order to their registration, so the ids received must
  // follow the presses and not the order of registering.
  QTest::keyClick(单号编辑框, Qt::Key_F8);
  QTest::keyClick(单号编辑框, Qt::Key_F2);
  QTest::keyClick(单号编辑框, Qt::Key_F3);  // not registered
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toInt(), f8);
  EXPECT_EQ(spy[1][0].toInt(), f2);

  // Only the first release finds the id; the second returns false, and the F8 press that follows
  // leaves the count at 2.
  EXPECT_TRUE(keys.release(f8));
  EXPECT_FALSE(keys.release(f8));
  QTest::keyClick(单号编辑框, Qt::Key_F8);
  EXPECT_EQ(spy.count(), 2);
  // A released key can be registered again.
  const int again = keys.register_key(Qt::Key_F8);
  // The new id need not equal the old one: the test asks only that it is positive and that the
  // next press reports it.
  EXPECT_GT(again, 0);
  QTest::keyClick(单号编辑框, Qt::Key_F8);
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy[2][0].toInt(), again);
  window.force_close();
}

// Letters and digits map from their own codes, 0x41 to A and 0x35 to 5. A numeric pad digit keeps
// the keypad modifier in its combined value, so 0x61 differs from the plain 1, and a code without
// a Qt key gives 0.
TEST(UiHotKeys, VirtualKeyCodes) {
  struct Case {
    int vk;
    int qt;
  };
  const Case cases[] = {{0x70, Qt::Key_F1},
                        {0x77, Qt::Key_F8},
                        {0x7B, Qt::Key_F12},
                        {0x41, Qt::Key_A},
                        {0x35, Qt::Key_5},
                        {0x0D, Qt::Key_Return},
                        {0x1B, Qt::Key_Escape},
                        {0x2E, Qt::Key_Delete},
                        {0x61, QKeyCombination(Qt::KeypadModifier, Qt::Key_1).toCombined()},
                        {0xFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(qt_key_from_virtual_key(c.vk), c.qt) << std::hex << c.vk;
}

TEST(UiUnits, CheckListTicksAndCurrentItem) {
  CheckList 权限列表;
  QSignalSpy changes(&权限列表, &CheckList::checkChanged);
  EXPECT_EQ(权限列表.add_item(QStringLiteral("商品资料")), 0);
  EXPECT_EQ(权限列表.add_item(QStringLiteral("进货单"), true), 1);
  EXPECT_EQ(权限列表.add_item(QStringLiteral("销售单")), 2);
  // Adding an item raises no checkChanged, even for the one added already ticked; only the later
  // set_checked() calls do.
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(权限列表.is_checked(0));
  EXPECT_TRUE(权限列表.is_checked(1));
  权限列表.set_checked(2, true);
  权限列表.set_checked(1, false);
  EXPECT_EQ(权限列表.checked_indexes(), (QList<int>{2}));
  // The two signals come in call order, each with index and new state: (2, true), then (1, false).
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[0][0].toInt(), 2);
  EXPECT_TRUE(changes[0][1].toBool());
  EXPECT_FALSE(权限列表.is_checked(7));  // out of range is harmless
  权限列表.set_checked(7, true);

  权限列表.set_current_index(1);
  EXPECT_EQ(权限列表.current_index(), 1);
  EXPECT_EQ(权限列表.item_text(1), QStringLiteral("进货单"));
  // An index of -1 takes the current item away, and current_index() then reads -1 too.
  权限列表.set_current_index(-1);
  EXPECT_EQ(权限列表.current_index(), -1);
}

// Every move of the current item raises the one event, with the item already
// selected when it is told: a handler may read the selection.
TEST(UiUnits, ListTellsEveryMoveOfItsCurrentItemOnce) {
  List 部门列表;
  for (const char* name : {"总店", "财务部", "南门店", "北门店", "仓库"}) 部门列表.addItem(QString::fromUtf8(name));
  部门列表.resize(200, 200);
  部门列表.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&部门列表));
  // The selection is read inside the handler, because a check made after the move could not tell
  // whether the item was selected before or after the signal.
  QList<std::pair<int, bool>> told;  // (row, selected when told)
  QObject::connect(&部门列表, &List::current_item_changed, [&](int row) {
    told.append({row, row >= 0 && 部门列表.item(row)->isSelected()});
  });

  // The focus alone makes no item current.
  部门列表.clearFocus();
  // A plain QAbstractItemView without a current item makes one current when it receives the focus,
  // so List has to differ from its base class here.
  部门列表.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(部门列表.hasFocus());
  EXPECT_EQ(部门列表.currentRow(), -1);
  EXPECT_TRUE(told.isEmpty());

  // The moves run in sequence, each from where the last one ended: none, 0, 1, 4, 3, 0, 4, 2, 1.
  // PageDown from row 0 reaches 4 because all five items fit in the view. Removing row 1 lets the
  // next item slide up, so the row told is again 1, as counted after the removal. Reordering or
  // inserting an entry changes the rows expected after it.
  const struct {
    const char* move;
    std::function<void()> act;
    int row;
  } moves[] = {
      {"Down from none", [&] { QTest::keyClick(&部门列表, Qt::Key_Down); }, 0},
      {"Down", [&] { QTest::keyClick(&部门列表, Qt::Key_Down); }, 1},
      {"End", [&] { QTest::keyClick(&部门列表, Qt::Key_End); }, 4},
      {"Up", [&] { QTest::keyClick(&部门列表, Qt::Key_Up); }, 3},
      {"Home", [&] { QTest::keyClick(&部门列表, Qt::Key_Home); }, 0},
      {"PageDown", [&] { QTest::keyClick(&部门列表, Qt::Key_PageDown); }, 4},
      {"mouse",
       [&] { QTest::mouseClick(部门列表.viewport(), Qt::LeftButton, {}, 部门列表.visualItemRect(部门列表.item(2)).center()); },
       2},
      {"program", [&] { 部门列表.setCurrentRow(1); }, 1},
      {"removal", [&] { delete 部门列表.takeItem(1); }, 1},
      {"clear", [&] { 部门列表.clear(); }, -1},
  };
  QSignalSpy pressed(&部门列表, &List::current_item_pressed);
  for (const auto& m : moves) {
    // Emptied before each move, so that the size of 1 checked below belongs to this move alone.
    told.clear();
    m.act();
    ASSERT_EQ(told.size(), 1) << m.move;
    EXPECT_EQ(told[0].first, m.row) << m.move;
    EXPECT_EQ(told[0].second, m.row >= 0) << m.move;
  }
  // The mouse move in the table pressed an item that was not yet current, so it counts as a move
  // and not as a press.
  EXPECT_EQ(pressed.count(), 0);

  // A press on the item current already moves nothing: it is told apart.
  部门列表.addItem(QStringLiteral("总店"));
  部门列表.setCurrentRow(0);
  // Making row 0 current was itself a move and has been told; it is dropped so that only the click
  // is judged.
  told.clear();
  QTest::mouseClick(部门列表.viewport(), Qt::LeftButton, {}, 部门列表.visualItemRect(部门列表.item(0)).center());
  EXPECT_TRUE(told.isEmpty());
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 0);
}

TEST(UiUnits, RollUpMenuToolBarComboAndSuperButton) {
  QWidget window;
  // Adding the widgets to this layout makes them children of the window, which deletes them when
  // it goes out of scope.
  auto* layout = new QVBoxLayout(&window);
  auto* 导航菜单 = new RollUpMenu;
  auto* 工具条 = new ToolBar;
  auto* 类别组合框 = new ComboBox;
  auto* 升级按钮 = new SuperButton(QStringLiteral("tessup"));
  layout->addWidget(工具条);
  layout->addWidget(导航菜单);
  layout->addWidget(类别组合框);
  layout->addWidget(升级按钮);

  EXPECT_EQ(导航菜单->add_section(QStringLiteral("日常业务")), 0);
  EXPECT_EQ(导航菜单->add_section(QStringLiteral("系统维护")), 1);
  EXPECT_EQ(导航菜单->add_item(1, QStringLiteral("数据备份")), 0);
  EXPECT_EQ(导航菜单->add_item(1, QStringLiteral("数据修复")), 1);
  // There is no section 5, so nothing is added and -1 comes back instead of an item index.
  EXPECT_EQ(导航菜单->add_item(5, QStringLiteral("无")), -1);
  EXPECT_EQ(导航菜单->item_count(1), 2);
  EXPECT_EQ(导航菜单->item_text(1, 1), QStringLiteral("数据修复"));

  EXPECT_EQ(工具条->add_button(QStringLiteral("新增")), 0);
  // The last argument gives this button a drop-down menu; button 0 is made without it, and its
  // drop_down_menu() is null further down.
  EXPECT_EQ(工具条->add_button(QStringLiteral("打印"), QIcon(), true), 1);
  工具条->set_button_text(0, QStringLiteral("保存"));
  EXPECT_EQ(工具条->button_text(0), QStringLiteral("保存"));
  工具条->set_button_enabled(1, false);
  EXPECT_FALSE(工具条->is_button_enabled(1));
  工具条->set_button_enabled(1, true);
  EXPECT_EQ(工具条->button(2), nullptr);
  升级按钮->set_tip(QStringLiteral("检查并升级版本"));
  EXPECT_EQ(升级按钮->toolTip(), QStringLiteral("检查并升级版本"));

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QSignalSpy sections(导航菜单, &RollUpMenu::sectionChosen);
  QSignalSpy items(导航菜单, &RollUpMenu::itemChosen);
  // A section opened by the program is reported just like one opened by a click.
  导航菜单->setCurrentIndex(1);
  ASSERT_EQ(sections.count(), 1);
  EXPECT_EQ(sections[0][0].toInt(), 1);
  QListWidget* list = 导航菜单->section_list(1);
  // The item is scrolled into view first, as its rectangle could otherwise lie outside the
  // viewport and the click would miss it.
  list->scrollToItem(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  ASSERT_EQ(items.count(), 1);
  // The first argument is the section, the second the item within it.
  EXPECT_EQ(items[0][0].toInt(), 1);
  EXPECT_EQ(items[0][1].toInt(), 1);

  QSignalSpy clicks(工具条, &ToolBar::buttonClicked);
  QSignalSpy drops(工具条, &ToolBar::dropDownRequested);
  QTest::mouseClick(工具条->button(0), Qt::LeftButton);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 0);
  // The drop-down request comes as the menu is about to show; the handler fills it.
  QObject::connect(工具条, &ToolBar::dropDownRequested, 工具条,
                   [&](int index) { 工具条->drop_down_menu(index)->addAction(QStringLiteral("打印预览")); });
  // Emitting the menu's own signal stands for opening it, so no popup has to appear and be closed
  // again. The handler adds one action, hence the size of 1 below.
  emit 工具条->drop_down_menu(1)->aboutToShow();
  ASSERT_EQ(drops.count(), 1);
  EXPECT_EQ(drops[0][0].toInt(), 1);
  EXPECT_EQ(工具条->drop_down_menu(1)->actions().size(), 1);
  EXPECT_EQ(工具条->drop_down_menu(0), nullptr);

  // The drop-down event comes before the list opens, so it can fill the list.
  QObject::connect(类别组合框, &ComboBox::aboutToDropDown, 类别组合框, [&] {
    类别组合框->clear();
    类别组合框->addItems({QStringLiteral("上衣"), QStringLiteral("裤子")});
  });
  // The box is still empty here, and QComboBox opens no list without items, so the signal has to
  // come before the base class looks at the count. The handler's two entries are then the ones
  // counted.
  类别组合框->showPopup();
  EXPECT_EQ(类别组合框->count(), 2);
  类别组合框->hidePopup();
}

TEST(UiUnits, ChoosingTheOpenRollUpSectionAgainIsReported) {
  RollUpMenu 导航菜单;
  导航菜单.add_section(QStringLiteral("营业"));
  导航菜单.add_section(QStringLiteral("仓库管理"));
  导航菜单.resize(200, 300);
  show_active(&导航菜单);
  // Finds a section's header button by its title, so the titles must differ from each other; null
  // when no button carries the text.
  auto header = [&](const QString& title) -> QAbstractButton* {
    for (QAbstractButton* b : 导航菜单.findChildren<QAbstractButton*>()) {
      if (b->text() == title) return b;
    }
    return nullptr;
  };
  QAbstractButton* 仓库管理 = header(QStringLiteral("仓库管理"));
  QAbstractButton* 营业 = header(QStringLiteral("营业"));
  ASSERT_NE(仓库管理, nullptr);
  ASSERT_NE(营业, nullptr);

  // Connected after the sections were added, so signals from the setup cannot enter the count. The
  // three clicks then give 1, 1, 0.
  QSignalSpy sections(&导航菜单, &RollUpMenu::sectionChosen);
  QTest::mouseClick(仓库管理, Qt::LeftButton);  // opens it: reported once
  QTest::mouseClick(仓库管理, Qt::LeftButton);  // already open: reported again
  QTest::mouseClick(营业, Qt::LeftButton);
  ASSERT_EQ(sections.count(), 3);
  EXPECT_EQ(sections[0][0].toInt(), 1);
  EXPECT_EQ(sections[1][0].toInt(), 1);
  EXPECT_EQ(sections[2][0].toInt(), 0);
}

// A tool bar button is the save button of many grids: clicking it must end the
// cell edit in progress, as any other button does, so the handler reads what the
// user typed or chose.
TEST(UiUnits, ToolBarClickEndsTheOpenCellEdit) {
  FormWindow window(QStringLiteral("提成方案设置"), QSize(400, 300));
  auto* 工具条 = new ToolBar(&window);
  QStringList seen;
  auto* 提成人表 = new Grid(&window);
  // The handler reads both cells of row 1 at the moment of the click, so seen holds what a save
  // would have stored.
  工具条->add_button(QStringLiteral("保存"), [&] { seen = {提成人表->text(1, 0), 提成人表->text(1, 1)}; });
  提成人表->setGeometry(0, 40, 400, 200);
  提成人表->set_row_count(3);
  提成人表->set_column_count(2);
  // Row 0 becomes the fixed heading, which leaves row 1 as the first row to edit.
  提成人表->set_fixed_rows(1);
  提成人表->set_column_kind(1, CellKind::kDropDown);
  提成人表->set_column_items(1, {QStringLiteral("执行总额提成标准"), QStringLiteral("执行分区分商品标准")});
  show_active(&window);

  ASSERT_TRUE(提成人表->open_editor(1, 0));
  auto* line = qobject_cast<QLineEdit*>(提成人表->active_editor());
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, QStringLiteral("li jianguo"));
  // QToolButton takes no focus from a click by default, so the open editor would keep its text to
  // itself unless the tool bar ends the edit before calling the handler.
  QTest::mouseClick(工具条->button(0), Qt::LeftButton);
  EXPECT_EQ(seen.value(0), QStringLiteral("li jianguo"));

  ASSERT_TRUE(提成人表->open_editor(1, 1));
  auto* combo = qobject_cast<QComboBox*>(提成人表->active_editor());
  ASSERT_NE(combo, nullptr);
  // Setting the index in code does not emit QComboBox::activated, so the choice must reach the
  // cell without that signal.
  combo->setCurrentIndex(0);
  QTest::mouseClick(工具条->button(0), Qt::LeftButton);
  EXPECT_EQ(seen.value(1), QStringLiteral("执行总额提成标准"));
  EXPECT_EQ(提成人表->active_editor(), nullptr);
}

TEST(UiScreenshot, WritesAPngOfTheWindow) {
  QTemporaryDir dir;
  FormWindow window(QStringLiteral("截图"), QSize(240, 120));
  auto* label = new QLabel(QStringLiteral("澜禾服装鞋帽"), &window);
  label->move(10, 10);
  window.show();
  // The folder "shots" does not exist yet: QTemporaryDir makes only its own folder, and saving has
  // to create the rest.
  const QString path = dir.filePath("shots/window.png");
  ASSERT_TRUE(save_screenshot(&window, path)) << last_screenshot_error().toStdString();
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(240, 120));
  EXPECT_FALSE(save_screenshot(nullptr, path));
  // No folder can be made under /proc, so this path fails whatever rights the user has.
  EXPECT_FALSE(save_screenshot(&window, "/proc/no/such/dir/x.png"));
  window.force_close();
}

}  // namespace
}  // namespace platform::ui

namespace {

// A list drops below its box whichever item is current: a list opened over the
// box with the current item under the pointer puts a different item there for
// each current item, and the click meant for the box picks one.
TEST(UiUnits, AComboListDropsBelowItsBoxWhateverItemIsCurrent) {
  QWidget window;
  window.setGeometry(100, 100, 400, 400);
  auto* combo = new platform::ui::ComboBox(&window);
  combo->setGeometry(20, 150, 150, 22);
  for (const char* item : {"收款单", "付款单", "职工借款", "日常报销", "借款核销", "银行转账"})
    combo->addItem(QString::fromUtf8(item));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // First, middle and last item: a list laid over the box would move up further for each of them.
  for (int current : {0, 3, 5}) {
    combo->setCurrentIndex(current);
    combo->showPopup();
    QApplication::processEvents();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // With the window's client area at (100, 100) and the box at (20, 150), 22 high, the corner is
    // (120, 272): the list's top left must be there for each current item.
    const QPoint box_bottom_left = combo->mapToGlobal(QPoint(0, combo->height()));
    EXPECT_EQ(popup->geometry().top(), box_bottom_left.y()) << current;
    EXPECT_EQ(popup->geometry().left(), box_bottom_left.x()) << current;
    combo->hidePopup();
  }
}

// A box whose choice stores the moment it is taken: no key over the closed box
// takes an item, with Shift or Control held as without; the moving keys open the
// list instead, where only Enter takes the item the arrows went to.
TEST(UiUnits, AChoiceTakenOnlyFromTheListIsTakenByNoKeyOverTheClosedBox) {
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  auto* combo = new platform::ui::ComboBox(&window);
  combo->setGeometry(20, 20, 150, 22);
  for (const char* item : {"Anna", "Bert", "Carl", "Dora"}) combo->addItem(QString::fromUtf8(item));
  combo->take_choices_only_from_list();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // QComboBox emits activated for a choice by the user and not for setCurrentIndex(), so resetting
  // the box in the loop adds nothing to the count.
  QSignalSpy taken(combo, &QComboBox::activated);
  // C and D are the initials of Carl and Dora, which a plain combo box would pick by its keyboard
  // search even while closed.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Down, Qt::NoModifier},        {Qt::Key_Down, Qt::ShiftModifier},
              {Qt::Key_Up, Qt::ShiftModifier},       {Qt::Key_PageDown, Qt::ShiftModifier},
              {Qt::Key_PageDown, Qt::ControlModifier}, {Qt::Key_End, Qt::ShiftModifier},
              {Qt::Key_Home, Qt::ControlModifier},   {Qt::Key_C, Qt::ShiftModifier},
              {Qt::Key_D, Qt::NoModifier},           {Qt::Key_Down, Qt::KeypadModifier}};
  for (const auto& k : keys) {
    // Bert has neighbours on both sides, so a key that wrongly moved up, down, to the start or to
    // the end would show in the index.
    combo->setCurrentIndex(1);
    combo->setFocus();
    QTest::keyClick(combo, k.key, k.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 1) << k.key << " " << k.modifiers;
    EXPECT_EQ(taken.count(), 0) << k.key << " " << k.modifiers;
    if (combo->view()->isVisible()) {
      // The list: Escape leaves it with nothing taken.
      QTest::keyClick(combo->view(), Qt::Key_Down);
      QTest::keyClick(combo->view(), Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(combo->currentIndex(), 1) << k.key << " " << k.modifiers;
      EXPECT_EQ(taken.count(), 0) << k.key << " " << k.modifiers;
    }
  }
  // The list opened by a key, an arrow in it and Enter take the item.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::processEvents();
  ASSERT_TRUE(combo->view()->isVisible());
  QTest::keyClick(combo->view(), Qt::Key_Down);
  QTest::keyClick(combo->view(), Qt::Key_Return);
  QApplication::processEvents();
  // Shift+Down only opened the list at index 1; the arrow inside it went to 2 and Enter took that,
  // the only activation of the whole test.
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(taken.count(), 1);
}

}  // namespace
