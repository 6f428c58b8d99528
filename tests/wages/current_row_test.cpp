// The lists of the wage windows as a keyboard user works them: the row is moved
// with the keys, then a button pressed. What the button writes must be the new
// row's, never what the list showed for the row before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"
#include "wages/payroll/design_window.h"
#include "wages/payroll/wage_window.h"
#include "wages/roster/roster_window.h"
#include "wages_test_support.h"

namespace {

using namespace wages;
using platform::ui::Grid;
using platform::ui::MessageAnswer;

class CurrentRowTest : public wages_test::RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    // A second structure beside the shipped 管理人员 (张敏, 王芳, 李华).
    ASSERT_TRUE(save_structure_members(wage_files_, {u("门店导购"), u("营业费用"), QString()}, {u("王丽"), u("陈志强")}).done);
    ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("底薪")}, {u("社保")}).done);
  }
  // Moves the current row of a list as the user does: the list has the focus and
  // takes the key.
  static void key(QListWidget* list, Qt::Key k) {
    list->setFocus();
    QTest::keyClick(list, k);
  }
  static void type(Grid* grid, int row, int column, const QString& text) {
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column));
    auto* editor = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    grid->finish_edit(true);
  }
  static QString current_text(QListWidget* list) {
    return list->currentItem() ? list->currentItem()->text() : QString();
  }
};

// 管理人员's new month typed, Down to 门店导购, 保存: the month saved under 门店导购
// holds 门店导购's people, not 管理人员's.
TEST_F(CurrentRowTest, WageWindowSavesTheSheetOfTheStructureTheKeysMovedTo) {
  WageWindow w(wage_files_, u("澜禾服饰"), u("李会计"));
  w.resize(1000, 700);
  w.show();
  QApplication::processEvents();
  w.编辑框1->setText(u("2026"));
  w.编辑框2->setText(u("5"));
  ASSERT_EQ(w.结构列表框->count(), 2);
  key(w.结构列表框, Qt::Key_Home);
  ASSERT_EQ(current_text(w.结构列表框), u("管理人员"));
  EXPECT_EQ(w.工资表->text(2, 0), u("张敏"));
  type(w.工资表, 2, 1, u("5000"));

  // The amount typed for 管理人员 is let go when asked.
  script_.press_on(u("工资表有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
  key(w.结构列表框, Qt::Key_Down);
  ASSERT_EQ(current_text(w.结构列表框), u("门店导购"));
  EXPECT_EQ(w.current_sheet()->text(2, 0), u("王丽"));
  type(w.工资表, 2, 1, u("3000"));
  script_.press_on(u("将要保存2026年5月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                   MessageAnswer::kOk)
      .press_on(u("保持成功"), MessageAnswer::kOk);
  platform::ui::ToolBar* bar = w.工具条1;
  for (int i = 0; i < bar->button_count(); ++i) {
    if (bar->button_text(i) == u("保存")) QTest::mouseClick(bar->button(i), Qt::LeftButton);
  }
  ASSERT_EQ(script_.shown().size(), 3u);
  QStringList saved;
  for (const QString& row : rows(wage_files_.records, {u("结构名"), u("姓名"), u("工资金额")}))
    if (row.startsWith(u("门店导购|"))) saved << row;
  EXPECT_EQ(saved, (QStringList{u("门店导购|王丽|3000"), u("门店导购|陈志强|0"), u("门店导购|本月合计|3000")}));

  // Up again: the structure left has its own new month, not what was typed for it.
  key(w.结构列表框, Qt::Key_Up);
  EXPECT_EQ(w.current_sheet()->text(2, 0), u("张敏"));
  EXPECT_EQ(w.current_sheet()->text(2, 1), QString());
}

// Both structure lists of the design window: 保存编辑 after a key move keeps each
// structure's own members, subjects and items.
TEST_F(CurrentRowTest, DesignWindowSavesTheStructureTheKeysMovedTo) {
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  ASSERT_EQ(design.结构列表->count(), 2);
  const QStringList managers = structure_members(wage_files_, u("管理人员"));
  ASSERT_EQ(managers.size(), 3);
  // The first key from no current row goes to the first row.
  for (const Qt::Key k : {Qt::Key_End, Qt::Key_End, Qt::Key_Up, Qt::Key_Down}) {
    key(design.结构列表, k);
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
  }
  EXPECT_EQ(structure_members(wage_files_, u("管理人员")), managers);
  EXPECT_EQ(structure_members(wage_files_, u("门店导购")), (QStringList{u("王丽"), u("陈志强")}));
  const QList<WageStructure> structures = list_wage_structures(wage_files_);
  ASSERT_EQ(structures.size(), 2);
  EXPECT_EQ(structures[0].first_subject, u("管理费用"));
  EXPECT_EQ(structures[1].first_subject, u("营业费用"));

  design.认识选择夹->setCurrentIndex(1);
  ASSERT_EQ(design.结构列表框->count(), 2);
  const QList<WageItem> manager_items = structure_items(wage_files_, u("管理人员"));
  for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Home}) {
    key(design.结构列表框, k);
    script_.press_on(u("添加完成"), MessageAnswer::kOk);
    QTest::mouseClick(design.按钮3, Qt::LeftButton);
  }
  EXPECT_EQ(structure_items(wage_files_, u("管理人员")), manager_items);
  EXPECT_EQ(structure_items(wage_files_, u("门店导购")), (QList<WageItem>{{u("底薪"), true}, {u("社保"), false}}));
}

// Deleting a structure shows the structure that becomes current (structures are
// listed 仓管, 管理人员, 门店导购): 保存编辑 then keeps that structure's members.
TEST_F(CurrentRowTest, DesignWindowShowsTheStructureThatFollowsADeletedOne) {
  ASSERT_TRUE(save_structure_members(wage_files_, {u("仓管"), u("管理费用"), u("工资")}, {u("赵敏")}).done);
  const QStringList managers = structure_members(wage_files_, u("管理人员"));
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  key(design.结构列表, Qt::Key_Home);
  ASSERT_EQ(current_text(design.结构列表), u("仓管"));
  ASSERT_EQ(design.管辖员工列表->count(), 1);
  QTest::mouseClick(design.按钮6, Qt::LeftButton);
  ASSERT_EQ(design.结构列表->count(), 2);
  ASSERT_EQ(current_text(design.结构列表), u("管理人员"));
  QStringList shown;
  for (int i = 0; i < design.管辖员工列表->count(); ++i) shown << design.管辖员工列表->item(i)->text();
  EXPECT_EQ(shown, managers);
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::mouseClick(design.按钮5, Qt::LeftButton);
  EXPECT_EQ(structure_members(wage_files_, u("管理人员")), managers);
  EXPECT_EQ(list_wage_structures(wage_files_).size(), 2);
}

// A member added with the mouse and let go at the move (不保存) goes back to the
// staff to pick from, and each list shows what is stored: the structure moved to
// its own members, the pickable list the roster's staff.
TEST_F(CurrentRowTest, DesignWindowPutsAMemberLetGoBackAmongTheStaffToPick) {
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  design.认识选择夹->setCurrentIndex(0);
  key(design.结构列表, Qt::Key_Home);
  ASSERT_EQ(current_text(design.结构列表), u("管理人员"));
  const auto names = [](const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  };
  const QStringList staff = names(design.所有员工列表);
  ASSERT_TRUE(staff.contains(u("王丽")));
  QListWidget* pick = design.所有员工列表;
  QListWidgetItem* item = pick->findItems(u("王丽"), Qt::MatchExactly).value(0);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(pick->viewport(), Qt::LeftButton, {}, pick->visualItemRect(item).center());
  QTest::mouseClick(design.超级按钮9, Qt::LeftButton);
  ASSERT_TRUE(names(design.管辖员工列表).contains(u("王丽")));
  ASSERT_FALSE(names(pick).contains(u("王丽")));

  script_.press_on(u("工资分类有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
  key(design.结构列表, Qt::Key_Down);
  ASSERT_EQ(current_text(design.结构列表), u("门店导购"));
  EXPECT_EQ(names(design.管辖员工列表), (QStringList{u("王丽"), u("陈志强")}));
  EXPECT_EQ(names(pick), staff);
  key(design.结构列表, Qt::Key_Up);
  EXPECT_EQ(names(design.管辖员工列表), structure_members(wage_files_, u("管理人员")));
  EXPECT_EQ(names(pick), staff);
  // Chosen again and saved, it is 管理人员's member.
  item = pick->findItems(u("王丽"), Qt::MatchExactly).value(0);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(pick->viewport(), Qt::LeftButton, {}, pick->visualItemRect(item).center());
  QTest::mouseClick(design.超级按钮9, Qt::LeftButton);
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::mouseClick(design.按钮5, Qt::LeftButton);
  EXPECT_TRUE(structure_members(wage_files_, u("管理人员")).contains(u("王丽")));
}

// Departments: 门店 / 南门店 chosen, Down in the first level to 财务部, 保存: the new
// department goes under 财务部, not under a 财务部|南门店 nobody made.
TEST_F(CurrentRowTest, DepartmentsAddUnderTheFirstLevelTheKeysMovedTo) {
  RosterWindow w(files_, u("澜禾服饰"));
  w.show();
  QApplication::processEvents();
  w.认识选择夹->setCurrentIndex(3);
  key(w.一级显示框, Qt::Key_Home);
  ASSERT_EQ(current_text(w.一级显示框), u("门店"));
  ASSERT_EQ(w.二级显示框->count(), 2);
  key(w.二级显示框, Qt::Key_Home);
  ASSERT_EQ(current_text(w.二级显示框), u("南门店"));
  EXPECT_EQ(w.三级显示框->count(), 2);

  key(w.一级显示框, Qt::Key_Down);
  ASSERT_EQ(current_text(w.一级显示框), u("财务部"));
  EXPECT_EQ(w.二级显示框->count(), 0);
  EXPECT_EQ(w.三级显示框->count(), 0);
  w.部门编辑框->setText(u("新组"));
  QTest::mouseClick(w.按钮16, Qt::LeftButton);
  const QStringList departments = rows(files_.departments, kDepartmentLevelFields);
  EXPECT_TRUE(departments.contains(u("财务部|新组|"))) << departments.join(u(" / ")).toStdString();
  EXPECT_FALSE(departments.contains(u("财务部|南门店|新组")));

  // End in the first level, then the second level's keys: the third level follows.
  key(w.一级显示框, Qt::Key_Home);
  key(w.二级显示框, Qt::Key_Home);
  key(w.二级显示框, Qt::Key_End);
  ASSERT_EQ(current_text(w.二级显示框), u("主店"));
  ASSERT_EQ(w.三级显示框->count(), 2);
  EXPECT_EQ(w.三级显示框->item(1)->text(), u("鞋帽组"));
}

}  // namespace
