#include "goods/goods_class_window.h"
#include "goods/goods_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QProcess>
#include <QTest>

#include "core/shared/busy_window.h"
#include "goods/default_classes.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/print/printing.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/sqlite_rows.h"

namespace goods {
namespace {

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class GoodsClassWindowTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    const ClassTables tables = class_tables();
    warehouse.class_windows = {};
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(tables.goods,
                                           {{"分类", FieldType::kMemo, 0},
                                            {"小分类", FieldType::kText, 30},
                                            {"商品编号", FieldType::kText, 20},
                                            {"商品名称", FieldType::kText, 20}},
                                           tables.password));
    Table goods(tables.goods, tables.password);
    ASSERT_TRUE(goods.append({"服装\\男士服装", "服装/男士服装", "21101", "男士纯棉衬衫"}));
    ASSERT_TRUE(goods.append({"裤子\\女裤", "裤子/女裤", "21201", "女士直筒牛仔裤"}));
    ASSERT_TRUE(goods.append({"鞋子\\男鞋", "鞋子/男鞋", "21301", "男士休闲皮鞋"}));
    ASSERT_TRUE(goods.append({"鞋子", "", "21302", "鞋油"}));
    // A class whose name begins with that of another.
    ASSERT_TRUE(goods.append({"服装特价", "", "90001", "特价T恤"}));
  }
  void TearDown() override {
    window_.reset();
    WarehouseDataTest::TearDown();
  }

  GoodsClassWindow& open_window() {
    window_ = std::make_unique<GoodsClassWindow>();
    window_->show();
    return *window_;
  }

  QStringList goods_classes() {
    QStringList paths;
    Table goods(class_tables().goods, class_tables().password);
    for (goods.first(); !goods.eof(); goods.next()) paths << goods.text("分类");
    paths.removeDuplicates();
    return paths;
  }

  QStringList saved_classes() {
    QStringList rows;
    Table t(class_tables().classes, class_tables().password);
    for (t.first(); !t.eof(); t.next())
      rows << QString("%1%2 %3").arg(QString(static_cast<int>(t.number("层次")) - 1, u'.'), t.text("标题"),
                                     t.text("编号"));
    return rows;
  }

  int index_of(const QString& text) {
    for (int i = 0; i < window_->分类设置框->count(); ++i) {
      if (window_->分类设置框->text(i) == text) return i;
    }
    return -1;
  }

  // tck\tcb.edb, where the rates window keeps one row of commission rates per goods.
  static void create_rates_table(const ClassTables& tables) {
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(tables.rates,
                                           {{"分类", FieldType::kMemo, 0},
                                            {"商品编号", FieldType::kText, 20},
                                            {"商品名称", FieldType::kText, 20},
                                            {"提成比例", FieldType::kMemo, 0}},
                                           tables.password));
  }

  std::unique_ptr<GoodsClassWindow> window_;
};

TEST_F(GoodsClassWindowTest, OpensWithTheTreeAndItsCodes) {
  GoodsClassWindow& w = open_window();
  EXPECT_EQ(w.分类设置框->count(), 17);
  EXPECT_EQ(w.分类设置框->selected(), 0);
  EXPECT_EQ(w.comparison_codes().mid(0, 3), (QStringList{"11", "21", "22"}));
  EXPECT_EQ(w.comparison_codes().last(), "214");
  EXPECT_FALSE(w.modified());
  EXPECT_EQ(w.标签1->text(), "  商品分类");
  w.分类设置框->expand_all_items();
  ASSERT_TRUE(screenshot(&w, "goods_class_tree.png")) << platform::ui::last_screenshot_error().toStdString();
}

TEST_F(GoodsClassWindowTest, RestoreIsOfferedForIndustriesWithADefaultSet) {
  struct Case {
    int industry;
    bool visible;
    bool enabled;
  };
  for (const Case c :
       {Case{1, true, true}, Case{2, true, true}, Case{3, false, true}, Case{4, true, false}}) {
    warehouse.industry = c.industry;
    GoodsClassWindow& w = open_window();
    EXPECT_EQ(w.恢复分类按钮->isVisible(), c.visible) << c.industry;
    EXPECT_EQ(w.恢复分类按钮->isEnabled(), c.enabled) << c.industry;
    window_.reset();
  }
  warehouse.industry = 1;
}

TEST_F(GoodsClassWindowTest, RenameCarriesIntoGoodsButNotIntoLongerSiblings) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  script.enter("服饰");
  w.分类设置框->select(0);
  emit w.分类设置框->double_clicked(0);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "被修改的名称是：服装");
  EXPECT_EQ(script.shown()[0].title, "修改商品分类名称");
  const QStringList classes = goods_classes();
  EXPECT_TRUE(classes.contains("服饰\\男士服装"));
  EXPECT_TRUE(classes.contains("服装特价"));
  EXPECT_FALSE(classes.contains("服装\\男士服装"));
  EXPECT_FALSE(classes.contains("\\服饰\\男士服装"));
  EXPECT_TRUE(w.modified());
  // Closing writes the tree.
  w.close();
  EXPECT_EQ(saved_classes().first(), "服饰 11");
}

// A name typed with blanks at its ends is the name it shows: the goods' paths take
// it without them, and so do the size classes 导入商品分类 makes of these classes,
// whose sizes are found by paths read without such blanks. Its own name with blanks
// around it renames nothing.
TEST_F(GoodsClassWindowTest, ANameTypedWithBlanksAroundItIsStoredWithoutThem) {
  GoodsClassWindow& w = open_window();
  struct Case {
    const char* typed;
    const char* stored;
  };
  for (const Case& c : {Case{"服装 ", "服装"}, Case{"　服饰 ", "服饰"}}) {
    SCOPED_TRACE(c.typed);
    DialogScript script;
    script.enter(QString::fromUtf8(c.typed));
    w.分类设置框->select(0);
    w.rename_selected();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(w.分类设置框->text(0), QString::fromUtf8(c.stored));
    EXPECT_TRUE(goods_classes().contains(QString::fromUtf8(c.stored) + "\\男士服装"));
  }
  DialogScript script;
  script.enter(" 衬衫 ");
  w.分类设置框->select(index_of("男士服装"));
  w.add_child();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_GE(index_of("衬衫"), 0);
  EXPECT_TRUE(goods_classes().contains("服饰\\男士服装\\衬衫"));
  w.close();
  EXPECT_EQ(saved_classes().first(), "服饰 11");
  EXPECT_EQ(saved_classes().filter("衬衫").value(0).section(u' ', 0, 0), "..衬衫");
}

// Two class windows side by side (the hub opens one per click): each writes its
// whole tree, so a window whose tree another window changed since it read it
// writes nothing, says so and shows the tree as stored; one closed untouched
// writes nothing. The goods stay filed under the class the table names.
TEST_F(GoodsClassWindowTest, AWindowWritesNoTreeOverClassesRenamedElsewhere) {
  GoodsClassWindow& stale = open_window();
  auto untouched = std::make_unique<GoodsClassWindow>();
  untouched->show();
  GoodsClassWindow renaming;
  renaming.show();
  DialogScript script;
  script.enter("男装");
  for (int i = 0; i < renaming.分类设置框->count(); ++i) {
    if (renaming.分类设置框->text(i) == "男士服装") renaming.分类设置框->select(i);
  }
  renaming.rename_selected();
  ASSERT_TRUE(goods_classes().contains("服装\\男装"));
  ASSERT_TRUE(saved_classes().join("|").contains(".男装 "));

  script.enter("女装").press(MessageAnswer::kOk);
  stale.分类设置框->select(index_of("女士服装"));
  stale.rename_selected();
  EXPECT_EQ(script.shown_texts().last(), kGoodsClassesChangedMessage);
  EXPECT_GE(index_of("男装"), 0);
  EXPECT_GE(index_of("女士服装"), 0);
  untouched->close();
  untouched.reset();
  const QString saved = saved_classes().join("|");
  EXPECT_TRUE(saved.contains(".男装 ")) << saved.toStdString();
  EXPECT_FALSE(saved.contains(".男士服装 ")) << saved.toStdString();
  EXPECT_FALSE(saved.contains(".女装 ")) << saved.toStdString();
  EXPECT_TRUE(goods_classes().contains("服装\\男装"));

  // Shown as stored, the window renames again.
  script.enter("女装");
  stale.分类设置框->select(index_of("女士服装"));
  stale.rename_selected();
  EXPECT_TRUE(saved_classes().join("|").contains(".女装 "));
  EXPECT_TRUE(saved_classes().join("|").contains(".男装 "));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A class name becomes part of the goods' class paths: names that are empty,
// hold a path or matrix separator, or are longer than the class table's title
// (the table and the goods would hold different paths) are refused before
// anything changes.
TEST_F(GoodsClassWindowTest, NamesBreakingTheClassPathsAreRefused) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  const int classes = w.分类设置框->count();
  w.分类设置框->select(index_of("裤子"));
  const QString too_long = "分类名称太长，最多40个字母或数字（20个汉字）";
  const struct {
    const char* name;
    QString refusal;
  } cases[] = {{"", kInvalidNameMessage},
               {"男裤\\休闲", kInvalidNameMessage},
               {"A/B", kInvalidNameMessage},
               {"红&蓝", kInvalidNameMessage},
               {"夏季新款男士纯棉透气休闲运动短裤系列一二三", too_long},  // 21 characters
               {"abcdefghijklmnopqrstuvwxyz0123456789ABCDE", too_long}};
  for (const auto& c : cases) {
    script.enter(c.name).press(MessageAnswer::kOk);
    w.add_child();
    script.enter(c.name).press(MessageAnswer::kOk);
    w.add_sibling();
    script.enter(c.name).press(MessageAnswer::kOk);
    w.rename_selected();
    const QStringList shown = script.shown_texts();
    EXPECT_EQ(shown.mid(shown.size() - 6), QStringList({"被修改的名称是：", c.refusal, "被修改的名称是：", c.refusal,
                                                        "被修改的名称是：裤子", c.refusal}))
        << c.name;
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(w.分类设置框->count(), classes);
  EXPECT_EQ(w.分类设置框->text(index_of("裤子")), "裤子");
  EXPECT_TRUE(goods_classes().contains("裤子\\女裤"));
  EXPECT_FALSE(w.modified());
}

// Goods are filed by class path: two siblings of one name would share their goods.
TEST_F(GoodsClassWindowTest, ASiblingsNameIsRefusedOnAddRenameAndMove) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  const int classes = w.分类设置框->count();
  struct Case {
    const char* select;
    const char* name;
    void (GoodsClassWindow::*act)();
  };
  for (const Case& c : {Case{"裤子", "女裤", &GoodsClassWindow::add_child},
                        Case{"女裤", "男裤", &GoodsClassWindow::add_sibling},
                        Case{"女裤", "男裤", &GoodsClassWindow::rename_selected},
                        Case{"裤子", "服装", &GoodsClassWindow::add_sibling},
                        Case{"裤子", "鞋子", &GoodsClassWindow::rename_selected}}) {
    SCOPED_TRACE(c.name);
    w.分类设置框->select(index_of(c.select));
    script.enter(c.name).press(MessageAnswer::kOk);
    (w.*c.act)();
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().text, duplicate_class_name_message(c.name));
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(w.分类设置框->count(), classes);
  EXPECT_GE(index_of("女裤"), 0);
  EXPECT_TRUE(goods_classes().contains("裤子\\女裤"));
  EXPECT_FALSE(w.modified());
  // Its own name again, and a name used under another parent, are fine.
  w.分类设置框->select(index_of("女裤"));
  script.enter("女裤");
  w.rename_selected();
  w.分类设置框->select(index_of("服装"));
  script.enter("裤子");
  w.add_child();
  EXPECT_EQ(w.分类设置框->count(), classes + 1);
  // That 服装\裤子 moved left would stand beside the top-level 裤子.
  const int inner = w.分类设置框->selected();
  ASSERT_EQ(w.分类设置框->text(inner), "裤子");
  ASSERT_EQ(w.分类设置框->depth(inner), 2);
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.左钮, Qt::LeftButton);
  ASSERT_FALSE(script.shown().empty());
  EXPECT_EQ(script.shown().back().text, duplicate_class_name_message("裤子"));
  EXPECT_EQ(w.分类设置框->depth(w.分类设置框->selected()), 2);
  EXPECT_TRUE(goods_classes().contains("裤子\\女裤"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The tree is written whole or not at all, and a failure is said instead of "完成".
TEST_F(GoodsClassWindowTest, ATreeThatCannotBeWrittenIsSaidAndStaysModified) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  script.enter("服饰");
  w.分类设置框->select(0);
  w.rename_selected();
  ASSERT_TRUE(w.modified());
  ASSERT_TRUE(platform::db::table_file_delete(class_tables().classes));
  ASSERT_TRUE(QDir().mkpath(class_tables().classes));  // a folder where the table was
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_TRUE(script.shown()[1].text.startsWith("保存失败：")) << script.shown()[1].text.toStdString();
  EXPECT_TRUE(w.modified());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // Closing tries again and says so too.
  script.press(MessageAnswer::kOk);
  w.close();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_TRUE(script.shown()[2].text.startsWith("保存失败："));
}

TEST_F(GoodsClassWindowTest, NewClassesTakeFreeCodesAndOldOnesKeepTheirs) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  script.enter("男士外套").enter("男士夹克").press(MessageAnswer::kOk);
  w.分类设置框->select(index_of("男士服装"));
  QTest::mouseClick(w.同级按钮, Qt::LeftButton);
  // A first sub-class takes the goods filed directly in its parent.
  w.分类设置框->select(index_of("鞋子"));
  QTest::mouseClick(w.下级按钮, Qt::LeftButton);
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(script.shown().back().text, "完成");
  EXPECT_FALSE(w.modified());
  const QStringList saved = saved_classes();
  EXPECT_EQ(saved.size(), 19);
  EXPECT_EQ(saved[10], ".男士外套 215");
  EXPECT_EQ(saved[11], "裤子 12");
  EXPECT_EQ(saved.last(), ".男士夹克 216");
  EXPECT_EQ(saved[17], ".童鞋 214");
  EXPECT_TRUE(goods_classes().contains("鞋子\\男士夹克"));
  EXPECT_FALSE(goods_classes().contains("鞋子"));
  // Saving again without a change shows nothing.
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  EXPECT_EQ(script.shown().size(), 3u);
}

TEST_F(GoodsClassWindowTest, MovesExchangeSubtreesAndCarryGoods) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  // 裤子 up past 服装: the two whole trees change places; the paths stay.
  w.分类设置框->select(index_of("裤子"));
  QTest::mouseClick(w.上钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->selected(), 0);
  EXPECT_EQ(w.分类设置框->text(1), "女裤");
  EXPECT_EQ(w.分类设置框->text(3), "服装");
  EXPECT_TRUE(goods_classes().contains("裤子\\女裤"));
  // 男士服装 left: a top-level class of its own, with its goods.
  w.分类设置框->select(index_of("男士服装"));
  QTest::mouseClick(w.左钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->text(w.分类设置框->selected()), "男士服装");
  EXPECT_EQ(w.分类设置框->depth(w.分类设置框->selected()), 1);
  EXPECT_TRUE(goods_classes().contains("男士服装"));
  EXPECT_FALSE(goods_classes().contains("服装\\男士服装"));
  // And once more left: refused with the message.
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.左钮, Qt::LeftButton);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "已到本级最左边，无法移动...");
  EXPECT_EQ(script.shown()[0].title, "提示");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // Saved, every class keeps its own code wherever it now stands.
  w.save_class_tree();
  const QStringList saved = saved_classes();
  EXPECT_EQ(saved[0], "裤子 12");
  EXPECT_EQ(saved[1], ".女裤 210");
  EXPECT_EQ(saved[3], "服装 11");
  EXPECT_EQ(saved.last(), "男士服装 21");
}

// Moved right under a class that holds goods itself, a class would leave those
// goods in a class with sub-classes, where no goods list shows them: the move is
// refused and nothing changes. Under a class without goods it goes through.
TEST_F(GoodsClassWindowTest, AClassIsNotMovedUnderAClassHoldingGoods) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  const QStringList goods_before = goods_classes();
  const int classes = w.分类设置框->count();
  struct Case {
    const char* moved;
    const char* holder;  // the class above it, with goods of its own
  };
  for (const Case& c : {Case{"女鞋", "鞋子\\男鞋"}, Case{"女士服装", "服装\\男士服装"}}) {
    SCOPED_TRACE(c.moved);
    const int at = index_of(c.moved);
    ASSERT_GE(at, 0);
    w.分类设置框->select(at);
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(w.右钮, Qt::LeftButton);
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().text,
              QString("分类“%1”中有商品，不能把“%2”移到它的下级").arg(c.holder, c.moved));
    EXPECT_EQ(script.shown().back().title, "提示");
    EXPECT_EQ(w.分类设置框->depth(index_of(c.moved)), 2);
    EXPECT_EQ(w.分类设置框->selected(), at);
  }
  EXPECT_EQ(w.分类设置框->count(), classes);
  EXPECT_EQ(goods_classes(), goods_before);
  EXPECT_FALSE(w.modified());
  // 童鞋 under 女鞋, which holds no goods: moved, and its place saved.
  w.分类设置框->select(index_of("童鞋"));
  QTest::mouseClick(w.右钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->depth(index_of("童鞋")), 3);
  EXPECT_TRUE(saved_classes().contains("..童鞋 214"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Codes are the heads of goods numbers: a class must keep its code through moves,
// and deleting a moved class must take its own code away, not another's.
TEST_F(GoodsClassWindowTest, CodesStayWithTheirClassesThroughMovesAndDeletes) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  script.enter("童裤").press(MessageAnswer::kOk);
  w.分类设置框->select(index_of("男裤"));
  w.add_sibling();
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  EXPECT_EQ(saved_classes()[13], ".童裤 215");

  // Left makes it the last top-level class, right the last sub-class of 鞋子.
  w.分类设置框->select(index_of("童裤"));
  QTest::mouseClick(w.左钮, Qt::LeftButton);
  QTest::mouseClick(w.右钮, Qt::LeftButton);
  w.分类设置框->select(index_of("童裤"));
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  w.save_class_tree();
  EXPECT_EQ(saved_classes().mid(13),
            (QStringList{"鞋子 13", ".男鞋 212", ".女鞋 213", ".童鞋 214"}));

  // A class moved to another depth keeps its code, and a new class of the code's
  // depth does not get it a second time.
  script.enter("童裤").enter("凉鞋");
  w.分类设置框->select(index_of("男裤"));
  w.add_sibling();
  w.save_class_tree();
  w.分类设置框->select(index_of("童裤"));
  QTest::mouseClick(w.左钮, Qt::LeftButton);
  w.分类设置框->select(index_of("童鞋"));
  w.add_sibling();
  w.close();
  const QStringList saved = saved_classes();
  EXPECT_TRUE(saved.contains("童裤 215"));
  EXPECT_TRUE(saved.contains(".凉鞋 216"));
  EXPECT_TRUE(saved.contains(".童鞋 214"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The rates window selects a class's goods by the class path stored with the
// rates, so that path follows the class like the goods' own.
TEST_F(GoodsClassWindowTest, CommissionRatesFollowRenamesMovesAndDeletes) {
  // Where the program keeps them, which the map of references names.
  warehouse.commission_rates_path = path("tck/tcb.edb");
  ASSERT_TRUE(platform::db::table_file_delete(warehouse.commission_rates_path));
  const ClassTables tables = class_tables();
  ASSERT_NO_FATAL_FAILURE(create_rates_table(tables));
  {
    Table rates(tables.rates, tables.password);
    ASSERT_TRUE(rates.append({"鞋子\\男鞋", "21301", "男士休闲皮鞋", "0.02"}));
    ASSERT_TRUE(rates.append({"鞋子", "21302", "鞋油", "0.01"}));
    ASSERT_TRUE(rates.append({"鞋子特价", "90002", "特价拖鞋", "0.03"}));
    ASSERT_TRUE(rates.append({"裤子\\女裤", "21201", "女士直筒牛仔裤", "0.02"}));
  }
  auto rate_classes = [&] {
    QStringList paths;
    Table rates(tables.rates, tables.password);
    for (rates.first(); !rates.eof(); rates.next()) paths << rates.text("分类");
    return paths;
  };
  GoodsClassWindow& w = open_window();
  DialogScript script;
  script.enter("鞋靴");
  w.分类设置框->select(index_of("鞋子"));
  w.rename_selected();
  EXPECT_EQ(rate_classes(), (QStringList{"鞋靴\\男鞋", "鞋靴", "鞋子特价", "裤子\\女裤"}));
  // 男鞋 left: a top-level class.
  w.分类设置框->select(index_of("男鞋"));
  QTest::mouseClick(w.左钮, Qt::LeftButton);
  EXPECT_EQ(rate_classes()[0], "男鞋");
  EXPECT_EQ(goods_classes()[2], "男鞋");
  // Deleting a sub-class files its goods and their rates in the parent.
  w.分类设置框->select(index_of("女裤"));
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_EQ(rate_classes()[3], "裤子");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(GoodsClassWindowTest, DeleteMovesGoodsUpOrAsksForTopLevel) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  w.分类设置框->select(index_of("男鞋"));
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_TRUE(script.shown().empty());
  EXPECT_TRUE(goods_classes().contains("鞋子"));
  EXPECT_FALSE(goods_classes().contains("鞋子\\男鞋"));
  EXPECT_EQ(w.分类设置框->count(), 16);
  EXPECT_EQ(w.comparison_codes().size(), 16);
  EXPECT_FALSE(w.comparison_codes().contains("212"));

  script.press(MessageAnswer::kNo).press(MessageAnswer::kYes);
  w.分类设置框->select(index_of("裤子"));
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown()[0].text, "分类中有商品，删除分类将删除分类中的商品，继续删除吗？");
  EXPECT_EQ(w.分类设置框->count(), 16);
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->count(), 13);
  EXPECT_FALSE(goods_classes().contains("裤子\\女裤"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(GoodsClassWindowTest, RestoreDefaultsEmptiesTheGoods) {
  EXPECT_TRUE(Table(class_tables().classes, class_tables().password).zap());
  GoodsClassWindow& w = open_window();
  EXPECT_EQ(w.分类设置框->count(), 0);
  DialogScript script;
  script.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
  load_default_templates(1);
  QTest::mouseClick(w.恢复分类按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts().last(), "恢复完成");
  EXPECT_EQ(w.分类设置框->count(), 17);
  EXPECT_EQ(w.comparison_codes().last(), "214");
  EXPECT_EQ(Table(class_tables().goods, class_tables().password).count(), 0);
  EXPECT_FALSE(w.modified());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  warehouse.default_templates = {};
}

// A restore that cannot write one of its tables changes none: the shop keeps its
// own classes, sizes and goods together, never default classes over old goods.
TEST_F(GoodsClassWindowTest, AFailedRestoreLeavesClassesSizesAndGoods) {
  const ClassTables tables = class_tables();
  auto records = [&](const QString& file) { return tessaro_test::table_records(file, tables.password); };
  // The shop's own class and size beside those it started from.
  ASSERT_TRUE(Table(tables.classes, tables.password).append({"围巾", 0, 0, 18, 0, 1, 14}));
  ASSERT_TRUE(Table(tables.sizes, tables.password).append({"围巾", "均码", "", ""}));
  const QStringList classes = records(tables.classes), sizes = records(tables.sizes), goods = records(tables.goods);
  ASSERT_FALSE(classes.isEmpty());
  ASSERT_FALSE(sizes.isEmpty());
  // The size class table cannot be written: a folder stands where it should be.
  const QString size_classes = platform::files::resolve_path(tables.size_classes);
  platform::db::release_table_file(size_classes);
  ASSERT_TRUE(QFile::remove(size_classes));
  ASSERT_TRUE(QDir().mkpath(size_classes));
  GoodsClassWindow& w = open_window();
  const int shown = w.分类设置框->count();
  DialogScript script;
  script.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
  load_default_templates(1);
  QTest::mouseClick(w.恢复分类按钮, Qt::LeftButton);
  warehouse.default_templates = {};
  EXPECT_EQ(script.shown_texts().last(), "恢复失败");
  EXPECT_EQ(records(tables.classes), classes);
  EXPECT_EQ(records(tables.sizes), sizes);
  EXPECT_EQ(records(tables.goods), goods);
  EXPECT_EQ(w.分类设置框->count(), shown);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(GoodsClassWindowTest, ClearAndStartAgain) {
  GoodsClassWindow& w = open_window();
  DialogScript script;
  script.press(MessageAnswer::kCancel).press(MessageAnswer::kOk).enter("2024新款").enter("男装");
  QTest::mouseClick(w.清空按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->count(), 17);
  QTest::mouseClick(w.清空按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown()[0].text, "将要清空：\r\n1、商品分类\r\n2、仓库所有商品\r\n确认要清空吗？");
  EXPECT_EQ(script.shown()[0].title, "危险操作，请慎重");
  EXPECT_EQ(w.分类设置框->count(), 0);
  EXPECT_EQ(Table(class_tables().goods, class_tables().password).count(), 0);
  EXPECT_EQ(Table(class_tables().classes, class_tables().password).count(), 0);
  // The first class of an empty tree; a name that begins with digits is no code.
  QTest::mouseClick(w.同级按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->count(), 1);
  w.分类设置框->select(0);
  QTest::mouseClick(w.下级按钮, Qt::LeftButton);
  w.close();
  EXPECT_EQ(saved_classes(), (QStringList{"2024新款 11", ".男装 21"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The actions that remove goods also remove the commission rates of exactly those
// goods: a rate left behind would be read for the next goods given the same number.
enum class RemovingAction { kDeleteTopLevelClass, kClearTree, kRestoreDefaults };

class GoodsClassRatesTest : public GoodsClassWindowTest,
                            public testing::WithParamInterface<std::tuple<RemovingAction, bool>> {};

TEST_P(GoodsClassRatesTest, RemovedGoodsTakeTheirRatesAlong) {
  const auto [action, rates_exist] = GetParam();
  warehouse.commission_rates_path = path("tcb.edb");
  const ClassTables tables = class_tables();
  // A class whose name begins with that of the deleted one keeps its goods.
  ASSERT_TRUE(Table(tables.goods, tables.password).append({"鞋子特价", "", "90002", "特价拖鞋"}));
  auto rate_numbers = [&] {
    QStringList numbers;
    Table rates(tables.rates, tables.password);
    for (rates.first(); !rates.eof(); rates.next()) numbers << rates.text("商品编号");
    return numbers;
  };
  if (rates_exist) {
    ASSERT_NO_FATAL_FAILURE(create_rates_table(tables));
    Table rates(tables.rates, tables.password);
    // The rates' own class paths may lag behind the goods': the goods' numbers decide.
    ASSERT_TRUE(rates.append({"服装\\男士服装", "21101", "男士纯棉衬衫", "0.02"}));
    ASSERT_TRUE(rates.append({"裤子\\女裤", "21201", "女士直筒牛仔裤", "0.02"}));
    ASSERT_TRUE(rates.append({"服装", "21301", "男士休闲皮鞋", "0.02"}));
    ASSERT_TRUE(rates.append({"鞋子", "21302", "鞋油", "0.01"}));
    ASSERT_TRUE(rates.append({"服装特价", "90001", "特价T恤", "0.03"}));
    ASSERT_TRUE(rates.append({"鞋子特价", "90002", "特价拖鞋", "0.03"}));
  }
  GoodsClassWindow& w = open_window();
  DialogScript script;
  QStringList kept_goods;
  switch (action) {
    case RemovingAction::kDeleteTopLevelClass:
      script.press(MessageAnswer::kYes);
      w.分类设置框->select(index_of("鞋子"));
      QTest::mouseClick(w.删除按钮, Qt::LeftButton);
      kept_goods = {"21101", "21201", "90001", "90002"};
      break;
    case RemovingAction::kClearTree:
      script.press(MessageAnswer::kOk);
      QTest::mouseClick(w.清空按钮, Qt::LeftButton);
      break;
    case RemovingAction::kRestoreDefaults:
      script.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
      load_default_templates(1);
      QTest::mouseClick(w.恢复分类按钮, Qt::LeftButton);
      warehouse.default_templates = {};
      break;
  }
  QStringList goods_numbers;
  Table goods(tables.goods, tables.password);
  for (goods.first(); !goods.eof(); goods.next()) goods_numbers << goods.text("商品编号");
  EXPECT_EQ(goods_numbers, kept_goods);
  if (rates_exist) EXPECT_EQ(rate_numbers(), kept_goods);
  else EXPECT_FALSE(QFile::exists(tables.rates));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

INSTANTIATE_TEST_SUITE_P(Actions, GoodsClassRatesTest,
                         testing::Combine(testing::Values(RemovingAction::kDeleteTopLevelClass,
                                                          RemovingAction::kClearTree,
                                                          RemovingAction::kRestoreDefaults),
                                          testing::Bool()));

TEST_F(GoodsClassWindowTest, CodeListShowsCodesOfLeafClasses) {
  GoodsClassWindow& w = open_window();
  w.fill_class_code_grid();
  platform::ui::Grid* grid = w.高级表格1;
  ASSERT_EQ(grid->row_count(), 18);
  EXPECT_EQ(grid->text(0, 0), "分类名称");
  EXPECT_EQ(grid->text(1, 0), "服装");
  EXPECT_EQ(grid->text(1, 1), "");
  EXPECT_EQ(grid->text(2, 1), "21");
  EXPECT_EQ(grid->text(17, 1), "214");

  QTest::mouseClick(w.按钮1, Qt::LeftButton);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty()) << platform::print::last_error().toStdString();
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(120000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains("商品分类编号表")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("分类编号"));
  EXPECT_TRUE(printed.contains("童鞋")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("214"));
}

}  // namespace
}  // namespace goods

namespace goods {
namespace {

// The moves run behind the busy window; their messages show in the real message box
// over the class window: a refusal after the busy step, a failed save while the busy
// window is still up.
TEST_F(GoodsClassWindowTest, MoveMessagesStandOverTheClassWindowInRealDialogs) {
  GoodsClassWindow& w = open_window();
  w.分类设置框->select(0);
  {
    tessaro_test::RealDialogs real;
    real.press(MessageAnswer::kOk);
    QTest::mouseClick(w.上钮, Qt::LeftButton);
    ASSERT_EQ(real.shown().size(), 1u);
    EXPECT_EQ(real.shown()[0].text, move_refusal_message(MoveDirection::kUp));
    EXPECT_EQ(real.shown()[0].owner, w.windowTitle());
  }
  ASSERT_TRUE(platform::db::table_file_delete(class_tables().classes));
  ASSERT_TRUE(QDir().mkpath(class_tables().classes));  // a folder where the table was
  w.分类设置框->select(0);
  {
    tessaro_test::RealDialogs real;
    real.press(MessageAnswer::kOk);
    QTest::mouseClick(w.下钮, Qt::LeftButton);
    ASSERT_EQ(real.shown().size(), 1u);
    EXPECT_TRUE(real.shown()[0].text.startsWith("保存失败")) << real.shown()[0].text.toStdString();
    EXPECT_EQ(real.shown()[0].owner, w.windowTitle());
  }
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(core::timer_period(w.时钟1), 0);
}

// A title an older version stored with a separator the documents split at, or
// with blanks around it, is shown as stored: the rename box answered with the
// title unchanged judges nothing, renames nothing and writes nothing.
TEST_F(GoodsClassWindowTest, ARenameAnsweredWithTheTitleAsStoredJudgesNothing) {
  const QString path = platform::files::resolve_path(class_tables().classes);
  for (const char* stored : {"男士$服装", "男士￥服装", " 男士服装 "}) {
    SCOPED_TRACE(stored);
    ASSERT_EQ(tessaro_test::sqlite_rows(path, QStringLiteral("UPDATE data SET 标题 = '%1' WHERE rowid = "
                                                                 "(SELECT MIN(rowid) FROM data WHERE 层次 = 2)")
                                                  .arg(QString::fromUtf8(stored))),
              QStringList());
    GoodsClassWindow& w = open_window();
    const QStringList before = saved_classes();
    ASSERT_GE(index_of(QString::fromUtf8(stored)), 0);
    DialogScript script;
    script.enter(QString::fromUtf8(stored));
    w.分类设置框->select(index_of(QString::fromUtf8(stored)));
    w.rename_selected();
    QStringList shown = script.shown_texts();
    shown.removeIf([](const QString& text) { return text.startsWith(kRenameClassPrompt); });
    EXPECT_EQ(shown, QStringList());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(saved_classes(), before);
    window_.reset();
  }
}

}  // namespace
}  // namespace goods
