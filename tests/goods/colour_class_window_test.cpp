#include "goods/colour_class_window.h"

#include <gtest/gtest.h>

#include <QTest>

#include "goods/goods_class_window.h"
#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"

namespace goods {
namespace {

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class ColourClassWindowTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    warehouse.class_windows = {};
    window_ = std::make_unique<ColourClassWindow>();
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    WarehouseDataTest::TearDown();
  }

  int index_of(const QString& title) {
    for (int i = 0; i < window_->分类树型框->count(); ++i) {
      if (window_->分类树型框->text(i) == title) return i;
    }
    return -1;
  }

  QStringList list_texts() {
    QStringList texts;
    for (int i = 0; i < window_->三级显示框->count(); ++i) texts << window_->三级显示框->item(i)->text();
    return texts;
  }

  // Another colour window gives the class `title` each of `titles` in turn, through 修改.
  static void rename_elsewhere(QString title, const QStringList& titles) {
    ColourClassWindow other;
    other.show();
    for (const QString& typed : titles) {
      DialogScript script;
      script.enter(typed);
      for (int i = 0; i < other.分类树型框->count(); ++i) {
        if (other.分类树型框->text(i) == title) other.分类树型框->select(i);
      }
      QTest::mouseClick(other.修改按钮, Qt::LeftButton);
      EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
      title = typed;
    }
  }

  std::unique_ptr<ColourClassWindow> window_;
};

TEST_F(ColourClassWindowTest, ColoursOfAClassAndTheirRefusals) {
  ColourClassWindow& w = *window_;
  EXPECT_EQ(w.windowTitle(), "纵向表头分类设置");
  EXPECT_EQ(warehouse.class_windows.colour_class_path, "常用颜色");
  w.分类树型框->select(index_of("基本色"));
  EXPECT_EQ(warehouse.class_windows.colour_class_path, "常用颜色/基本色");
  EXPECT_EQ(list_texts().mid(0, 3), (QStringList{"黑色", "白色", "灰色"}));
  w.三级显示框->setCurrentRow(1);
  EXPECT_EQ(w.部门编辑框->text(), "白色");

  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w.部门编辑框->setText("银色");
  QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  EXPECT_EQ(list_texts()[1], "银色");
  w.分类树型框->select(0);  // the top-level class
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  // A new top-level class has no sub-classes, but is still no place for colours.
  w.add_sibling_class();
  end_tree_edit(w.分类树型框);
  EXPECT_EQ(w.分类树型框->depth(w.分类树型框->selected()), 1);
  w.部门编辑框->setText("金色");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), (QStringList{"请选择最小分类", "请添加或选择二级分类才能操作"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// An in-place edit left by a click on another class: the title is still checked
// and the colours follow the edited class, not the one now selected.
TEST_F(ColourClassWindowTest, AnInPlaceEditEndedByAClickElsewhereIsCheckedAndCarried) {
  ColourClassWindow& w = *window_;
  const int basic = index_of("基本色");
  Table colours(class_tables().colours, class_tables().password);
  const int count = colours.count(platform::db::eq("一", "常用颜色/基本色"));
  ASSERT_GT(count, 0);
  auto edit_then_click_away = [&](const QString& typed) {
    w.分类树型框->select(basic);
    w.分类树型框->rename(basic);
    w.分类树型框->select(0);
    w.分类树型框->set_text(basic, typed);
    emit w.分类树型框->renamed(basic, typed);
  };
  DialogScript script;
  script.press(MessageAnswer::kOk);
  edit_then_click_away("红/蓝");
  EXPECT_EQ(w.分类树型框->text(basic), "基本色");
  EXPECT_EQ(script.shown_texts(), QStringList{kInvalidNameMessage});
  EXPECT_EQ(colours.count(platform::db::eq("一", "常用颜色/基本色")), count);

  edit_then_click_away("基础色");
  EXPECT_EQ(w.分类树型框->text(basic), "基础色");
  EXPECT_EQ(colours.count(platform::db::eq("一", "常用颜色/基础色")), count);
  EXPECT_EQ(colours.count(platform::db::eq("一", "常用颜色/基本色")), 0);
  EXPECT_EQ(warehouse.class_windows.colour_class_path, "常用颜色");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(ColourClassWindowTest, AddedClassKeepsItsTitleAndARenameCarriesColours) {
  ColourClassWindow& w = *window_;
  DialogScript script;
  w.分类树型框->select(index_of("基本色"));
  QTest::mouseClick(w.加下级按钮, Qt::LeftButton);  // no name is asked
  end_tree_edit(w.分类树型框);
  EXPECT_EQ(w.分类树型框->text(w.分类树型框->selected()), "新子项目");
  EXPECT_TRUE(w.tree_changed());

  script.enter("黑白灰");
  w.分类树型框->select(index_of("基本色"));
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  Table colours(class_tables().colours, class_tables().password);
  EXPECT_EQ(colours.count(platform::db::eq("一", "常用颜色/黑白灰")), 6);
  EXPECT_EQ(colours.count(platform::db::eq("一", "常用颜色/基本色")), 0);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  w.close();
  QStringList titles;
  Table classes(class_tables().colour_classes, class_tables().password);
  for (classes.first(); !classes.eof(); classes.next()) titles << classes.text("标题");
  EXPECT_EQ(titles.mid(0, 3), (QStringList{"常用颜色", "黑白灰", "新子项目"}));
}

// Colour and class names end up in the matrix texts and the class paths: a name
// holding one of their separators, or none at all, is refused and nothing moves.
// Two entries of one name cannot be told apart: deleting one would delete both.
TEST_F(ColourClassWindowTest, ANameTheClassAlreadyHoldsIsRefused) {
  ColourClassWindow& w = *window_;
  w.分类树型框->select(index_of("基本色"));
  const QStringList colours = list_texts();
  ASSERT_GE(colours.size(), 2);
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w.部门编辑框->setText(colours[0]);
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  w.三级显示框->setCurrentRow(1);
  w.部门编辑框->setText(colours[0]);
  QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(),
            (QStringList{duplicate_entry_message(colours[0]), duplicate_entry_message(colours[0])}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(list_texts(), colours);
  Table table(class_tables().colours, class_tables().password);
  EXPECT_EQ(table.count(platform::db::eq("一", "常用颜色/基本色")), colours.size());
  // The entry's own name again is no duplicate.
  w.三级显示框->setCurrentRow(1);
  w.部门编辑框->setText(colours[1]);
  QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  EXPECT_EQ(list_texts(), colours);
}

TEST_F(ColourClassWindowTest, NamesBreakingTheMatrixTextsAreRefused) {
  ColourClassWindow& w = *window_;
  const int basic = index_of("基本色");
  w.分类树型框->select(basic);
  const QStringList colours = list_texts();
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  script.enter("基本/色").press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w.部门编辑框->setText("黑|白");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  w.三级显示框->setCurrentRow(0);
  w.部门编辑框->setText("黑&白");
  QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  // A title typed into the tree itself.
  w.分类树型框->rename(basic);
  w.分类树型框->set_text(basic, "");
  emit w.分类树型框->renamed(basic, "");
  EXPECT_EQ(script.shown_texts(), (QStringList{kInvalidNameMessage, kInvalidNameMessage, "被修改的名称是：基本色",
                                               kInvalidNameMessage, kInvalidNameMessage}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(w.分类树型框->text(basic), "基本色");
  EXPECT_EQ(warehouse.class_windows.colour_class_path, "常用颜色/基本色");
  EXPECT_EQ(list_texts(), colours);
  EXPECT_FALSE(w.tree_changed());
  Table table(class_tables().colours, class_tables().password);
  EXPECT_EQ(table.count(platform::db::eq("一", "常用颜色/基本色")), colours.size());
  EXPECT_EQ(table.count(platform::db::eq("二", "黑|白")), 0);
}

// Another window renames a class and then back: the tree stored is again the tree
// this window loaded, though written whole (new record keys, what no window shows
// numbered afresh), so this window's rename goes through. A rename that stayed is
// a change: this window's rename is refused, nothing written, the stored tree shown.
TEST_F(ColourClassWindowTest, ARenameElsewhereRefusesOnlyWhileItStands) {
  struct Case {
    const char* what;
    QStringList elsewhere;  // the titles 基本色 takes in the other window, in turn
    bool refused;
  };
  const Case cases[] = {
      {"改名又改回", {"基础色", "基本色"}, false},
      {"改名未改回", {"基础色"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = std::make_unique<ColourClassWindow>();
    window_->show();
    ColourClassWindow& w = *window_;
    rename_elsewhere("基本色", c.elsewhere);
    const QString stored_first = c.elsewhere.last();
    DialogScript script;
    script.enter("蓝调");
    if (c.refused) script.press(MessageAnswer::kOk);
    w.分类树型框->select(index_of("蓝色系"));
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
    QStringList expected{"被修改的名称是：蓝色系"};
    if (c.refused) expected << kColourClassesChangedMessage;
    EXPECT_EQ(script.shown_texts(), expected);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    const QString second = c.refused ? "蓝色系" : "蓝调";
    EXPECT_NE(index_of(stored_first), -1);
    EXPECT_NE(index_of(second), -1);
    QStringList titles;
    Table classes(class_tables().colour_classes, class_tables().password);
    for (classes.first(); !classes.eof(); classes.next()) titles << classes.text("标题");
    EXPECT_EQ(titles.mid(0, 3), (QStringList{"常用颜色", stored_first, second}));
    Table colours(class_tables().colours, class_tables().password);
    EXPECT_GT(colours.count(platform::db::eq("一", "常用颜色/" + second)), 0);
    EXPECT_EQ(colours.count(platform::db::eq("一", "常用颜色/" + QString(c.refused ? "蓝调" : "蓝色系"))), 0);
    // Back as the sample data has it for the next case.
    window_ = std::make_unique<ColourClassWindow>();
    window_->show();
    DialogScript back;
    for (const auto& [from, to] : {std::pair<QString, QString>{stored_first, "基本色"}, {second, "蓝色系"}}) {
      if (from == to) continue;
      back.enter(to);
      window_->分类树型框->select(index_of(from));
      QTest::mouseClick(window_->修改按钮, Qt::LeftButton);
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(back));
  }
}

// A tree damaged outside the program (a class stored deeper than the class before
// it allows) shows the class where it fits. Another window's saves write the tree
// as it shows it: renamed there and back, nothing this window shows has changed,
// and its own edit goes through.
TEST_F(ColourClassWindowTest, ADepthPutRightByAnotherWindowsSaveIsNoChange) {
  const QString path = platform::files::resolve_path(class_tables().colour_classes);
  ASSERT_EQ(tessaro_test::sqlite_rows(path, "UPDATE data SET 层次 = 5 WHERE 标题 = '基本色'"), QStringList());
  window_ = std::make_unique<ColourClassWindow>();
  window_->show();
  ColourClassWindow& w = *window_;
  ASSERT_EQ(w.分类树型框->depth(index_of("基本色")), 2);
  rename_elsewhere("基本色", {"基础色", "基本色"});
  ASSERT_EQ(tessaro_test::sqlite_rows(path, "SELECT 层次 FROM data WHERE 标题 = '基本色'"), QStringList{"2"});
  DialogScript script;
  script.enter("蓝调");
  w.分类树型框->select(index_of("蓝色系"));
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), QStringList{"被修改的名称是：蓝色系"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  Table classes(class_tables().colour_classes, class_tables().password);
  QStringList titles;
  for (classes.first(); !classes.eof(); classes.next()) titles << classes.text("标题");
  EXPECT_TRUE(titles.contains("蓝调")) << titles.join(u' ').toStdString();
  EXPECT_FALSE(titles.contains("蓝色系"));
}

// A class title an older version stored with a separator the documents split at
// is shown as stored: the rename box answered with it unchanged judges nothing and
// writes nothing.
TEST_F(ColourClassWindowTest, ARenameAnsweredWithTheTitleAsStoredJudgesNothing) {
  const QString path = platform::files::resolve_path(class_tables().colour_classes);
  for (const char* stored : {"基本$色", "基本￥色", "基本=色"}) {
    SCOPED_TRACE(stored);
    ASSERT_EQ(tessaro_test::sqlite_rows(path, QStringLiteral("UPDATE data SET 标题 = '%1' WHERE rowid = "
                                                             "(SELECT MIN(rowid) FROM data WHERE 层次 = 2)")
                                                  .arg(QString::fromUtf8(stored))),
              QStringList());
    window_ = std::make_unique<ColourClassWindow>();
    window_->show();
    ColourClassWindow& w = *window_;
    const QStringList before = tessaro_test::sqlite_rows(path, "SELECT 标题, 层次 FROM data ORDER BY rowid");
    ASSERT_GE(index_of(QString::fromUtf8(stored)), 0);
    DialogScript script;
    script.enter(QString::fromUtf8(stored));
    w.分类树型框->select(index_of(QString::fromUtf8(stored)));
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts(), QStringList{"被修改的名称是：" + QString::fromUtf8(stored)});
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(tessaro_test::sqlite_rows(path, "SELECT 标题, 层次 FROM data ORDER BY rowid"), before);
  }
}

}  // namespace
}  // namespace goods
