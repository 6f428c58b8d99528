#include "goods/units_brands_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "goods/goods_classes.h"
#include "goods/goods_table.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"
#include "platform/files/program_dir.h"

namespace goods {
namespace {

using platform::db::Table;

class UnitsBrandsWindowTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override { WarehouseDataTest::SetUp(); }

  QStringList saved() {
    QStringList rows;
    Table t(class_tables().units, class_tables().password);
    for (t.first(); !t.eof(); t.next())
      rows << QString(static_cast<int>(t.number("层次")) - 1, u'.') + t.text("标题") + " " +
                  t.text("项目数值");
    return rows;
  }
};

TEST_F(UnitsBrandsWindowTest, EmptyTableGetsTheTwoGroups) {
  EXPECT_TRUE(Table(class_tables().units, class_tables().password).zap());
  UnitsBrandsWindow w;
  w.show();
  EXPECT_EQ(saved(), (QStringList{"计量单位 2", "品牌 7"}));
  EXPECT_EQ(w.树型框1->count(), 2);
  EXPECT_EQ(w.标签1->text(), "  基本参数设置");
  EXPECT_TRUE(w.help_file().endsWith("软件说明/澜禾软件说明书.hlp"));
  EXPECT_EQ(w.help_topic(), "66");
}

TEST_F(UnitsBrandsWindowTest, AddAndRemoveEntries) {
  auto* w = new UnitsBrandsWindow;
  w->show();
  platform::ui::Tree* tree = w->树型框1;
  ASSERT_EQ(tree->text(0), "计量单位");
  const int units = tree->children(0).size();
  // On a group: a new entry under it, typed in place.
  tree->select(0);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  const int added = tree->selected();
  EXPECT_EQ(tree->parent_index(added), 0);
  EXPECT_EQ(tree->children(0).size(), units + 1);
  auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText("盒");
  // On an entry: beside it.
  tree->select(1);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  EXPECT_EQ(tree->selected(), 2);
  EXPECT_EQ(tree->text(2), "新项目");
  EXPECT_EQ(tree->parent_index(2), 0);
  // A group is never removed; an entry is.
  tree->select(0);
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  EXPECT_EQ(tree->text(0), "计量单位");
  tree->select(2);
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  EXPECT_EQ(tree->children(0).size(), units + 1);
  // With no selection: a third group at the top level.
  tree->select(-1);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  EXPECT_EQ(tree->depth(tree->selected()), 1);
  w->close();
  delete w;
  const QStringList rows = saved();
  EXPECT_EQ(rows.first(), "计量单位 1");
  EXPECT_TRUE(rows.contains(".盒 0"));
  EXPECT_EQ(rows.last(), "新项目 0");
}

// Unit names go into the goods' units text: one holding its separators is not
// taken, the entry keeps its first title. Brands are named freely.
TEST_F(UnitsBrandsWindowTest, NamesBreakingTheUnitsTextAreRefused) {
  auto* w = new UnitsBrandsWindow;
  w->show();
  platform::ui::Tree* tree = w->树型框1;
  auto type_new_entry = [&](int group, const QString& name) {
    tree->select(group);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
  };
  int brands = -1;
  for (int i = 0; i < tree->count(); ++i) {
    if (tree->text(i) == "品牌") brands = i;
  }
  ASSERT_GT(brands, 0);
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  type_new_entry(brands, "H&M");
  type_new_entry(0, "箱|12");
  const int unit = tree->selected();
  tree->select(0);
  EXPECT_EQ(script.shown_texts(), QStringList{kInvalidNameMessage});
  EXPECT_EQ(tree->text(unit), "新项目");
  // Typed and left by closing the window: put back without a message.
  type_new_entry(0, "件/套");
  w->close();
  delete w;
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const QStringList rows = saved();
  EXPECT_FALSE(rows.contains(".箱|12 0"));
  EXPECT_FALSE(rows.contains(".件/套 0"));
  EXPECT_EQ(rows.count(".新项目 0"), 2);
  EXPECT_TRUE(rows.contains(".H&M 0"));
}

// Existing entries are renamed in place, with the checks of a new entry: a refused
// name leaves the entry its old title.
TEST_F(UnitsBrandsWindowTest, ExistingEntriesAreRenamedInPlace) {
  auto* w = new UnitsBrandsWindow;
  w->show();
  platform::ui::Tree* tree = w->树型框1;
  ASSERT_FALSE(tree->children(0).isEmpty());
  const int unit = tree->children(0).first();
  const QString old_title = tree->text(unit);
  auto rename_to = [&](int index, const QString& name) {
    tree->select(index);
    emit tree->double_clicked(index);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr) << name.toStdString();
    editor->setText(name);
    tree->select(0);  // the edit ends
  };
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk).press(platform::ui::MessageAnswer::kOk);
  rename_to(unit, "件/套");
  EXPECT_EQ(tree->text(unit), old_title);
  rename_to(unit, QString("很").repeated(21));
  EXPECT_EQ(tree->text(unit), old_title);
  rename_to(unit, "袋");
  EXPECT_EQ(tree->text(unit), "袋");
  // A group is not renamed.
  emit tree->double_clicked(0);
  EXPECT_EQ(tree->indexWidget(tree->currentIndex()), nullptr);
  EXPECT_EQ(script.shown_texts(),
            QStringList({kInvalidNameMessage, "分类名称太长，最多40个字母或数字（20个汉字）"}));
  w->close();
  delete w;
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const QStringList rows = saved();
  EXPECT_EQ(rows.filter(QRegularExpression("^\\.袋 \\d+$")).size(), 1) << rows.join(",").toStdString();
  EXPECT_TRUE(rows.filter(QRegularExpression("^\\." + QRegularExpression::escape(old_title) + " ")).isEmpty());
}

// A unit or brand is stored without the blanks typed around it: the goods' units
// texts and the documents' lines name it so. Its own name typed with blanks
// around it is no rename, and one typed around a sibling's name is the sibling's.
TEST_F(UnitsBrandsWindowTest, NamesAreStoredWithoutTheBlanksTypedAroundThem) {
  auto* w = new UnitsBrandsWindow;
  w->show();
  platform::ui::Tree* tree = w->树型框1;
  ASSERT_FALSE(tree->children(0).isEmpty());
  const int unit = tree->children(0).first();
  const QString old_title = tree->text(unit);
  auto type_over = [&](int index, const QString& name) {
    tree->select(index);
    tree->rename(index);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr) << name.toStdString();
    editor->setText(name);
    tree->select(0);  // the edit ends
  };
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  type_over(unit, QStringLiteral(" ") + old_title + QStringLiteral("\t"));
  EXPECT_EQ(tree->text(unit), old_title);
  type_over(unit, QStringLiteral("　袋 "));
  EXPECT_EQ(tree->text(unit), "袋");
  tree->select(0);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  const int added = tree->selected();
  type_over(added, QStringLiteral(" 盒 "));
  EXPECT_EQ(tree->text(added), "盒");
  tree->select(0);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  const int twice = tree->selected();
  type_over(twice, QStringLiteral(" 袋"));
  EXPECT_EQ(tree->text(twice), "新项目");
  EXPECT_EQ(script.shown_texts(), QStringList{duplicate_class_name_message("袋")});
  tree->remove(twice);
  w->close();
  delete w;
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  const QStringList rows = saved();
  EXPECT_EQ(rows.filter(QRegularExpression("^\\.袋 \\d+$")).size(), 1) << rows.join(",").toStdString();
  EXPECT_TRUE(rows.contains(".盒 0")) << rows.join(",").toStdString();
  EXPECT_TRUE(rows.filter(QRegularExpression("^\\.\\s|\\s \\d+$")).isEmpty()) << rows.join(",").toStdString();
}

// A unit or brand an older version stored with a separator the documents split
// at is shown as stored: its name edited in place and left as it was judges
// nothing and renames nothing.
TEST_F(UnitsBrandsWindowTest, AnEntryLeftAsStoredIsNotJudgedAgain) {
  const QString path = platform::files::resolve_path(class_tables().units);
  const QString update = "UPDATE data SET 标题 = '%1' WHERE rowid = "
                         "(SELECT MIN(rowid) FROM data WHERE 层次 = 2)";
  for (const char* stored : {"件$", "件￥", "件/套"}) {
    SCOPED_TRACE(stored);
    ASSERT_EQ(tessaro_test::sqlite_rows(path, update.arg(QString::fromUtf8(stored))), QStringList());
    const QStringList before = saved();
    auto* w = new UnitsBrandsWindow;
    w->show();
    platform::ui::Tree* tree = w->树型框1;
    const int unit = tree->children(0).first();
    ASSERT_EQ(tree->text(unit), QString::fromUtf8(stored));
    platform::ui::DialogScript script;
    tree->select(unit);
    emit tree->double_clicked(unit);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(tree->text(unit), QString::fromUtf8(stored));
    w->close();
    delete w;
    EXPECT_EQ(script.shown_texts(), QStringList());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(saved(), before);
  }
}

// Two windows open side by side: one closed untouched writes nothing, so a unit the
// other added stays; one whose tree was edited over units another window saved
// since writes nothing either and says so.
TEST_F(UnitsBrandsWindowTest, AWindowClosedAfterAnotherSavedKeepsWhatTheOtherSaved) {
  auto add_unit = [](UnitsBrandsWindow* w, const QString& name) {
    platform::ui::Tree* tree = w->树型框1;
    tree->select(0);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
  };
  auto* untouched = new UnitsBrandsWindow;
  untouched->show();
  auto* edited = new UnitsBrandsWindow;
  edited->show();
  auto* adding = new UnitsBrandsWindow;
  adding->show();
  add_unit(adding, "盒");
  add_unit(edited, "捆");
  adding->close();
  delete adding;
  ASSERT_TRUE(saved().join("|").contains(".盒"));
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  untouched->close();
  delete untouched;
  EXPECT_TRUE(saved().join("|").contains(".盒"));
  edited->close();
  delete edited;
  EXPECT_EQ(script.shown_texts(), QStringList{kUnitsBrandsChangedMessage});
  EXPECT_TRUE(saved().join("|").contains(".盒"));
  EXPECT_FALSE(saved().join("|").contains(".捆"));
}

}  // namespace
}  // namespace goods
