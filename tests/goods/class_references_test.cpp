// The goods catalogue's names and who names them: goods by class path, the size
// detail titles by class title, the goods' 小分类 by size class path. Renames,
// deletes and restores leave nothing naming what is gone; a name that would
// collide with another or hold a separator of the documents' texts is refused
// where it is typed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "goods/colour_class_window.h"
#include "goods/goods_browser_window.h"
#include "goods/goods_class_window.h"
#include "goods/goods_classes.h"
#include "goods/goods_editor.h"
#include "goods/goods_editor_window.h"
#include "goods/goods_table.h"
#include "goods/size_class_window.h"
#include "goods/size_classes.h"
#include "goods/size_details.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace goods {
namespace {

using platform::db::eq;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

// Clicks a tree item as a user does.
void click_item(platform::ui::Tree* tree, const QString& title) {
  for (int i = 0; i < tree->count(); ++i) {
    if (tree->text(i) != title) continue;
    tree->make_visible(i);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(i)).center());
    ASSERT_EQ(tree->selected(), i) << title.toStdString();
    return;
  }
  FAIL() << "no item " << title.toStdString();
}

// Renames a tree item in place as a user does: the editor opened, the text put
// over the old one, another item chosen.
void rename_in_place(platform::ui::Tree* tree, int index, const QString& text) {
  tree->rename(index);
  auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
  ASSERT_NE(editor, nullptr);
  // Typed through an input method: QTest types ASCII keys only.
  editor->selectAll();
  editor->insert(text);
  tree->select(0);  // the edit ends as another item is chosen
}

// (number, 分类) of every goods, and of every commission rate row.
QStringList goods_classes_of(const QString& table_path) {
  QStringList rows;
  Table t(table_path, class_tables().password);
  for (t.first(); !t.eof(); t.next()) rows << t.text("商品编号") + " " + t.text("分类");
  return rows;
}

// Every goods and rate row whose class path no class of spxl has.
QStringList unresolved_goods_classes() {
  const ClassTables tables = class_tables();
  const QStringList paths =
      class_paths(read_class_items(tables.classes, tables.password), kGoodsPathSeparator);
  QStringList unresolved;
  for (const QString& table : {tables.goods, tables.rates}) {
    Table t(table, tables.password);
    for (t.first(); !t.eof(); t.next()) {
      if (!paths.contains(t.text("分类"))) unresolved << t.text("商品编号") + " " + t.text("分类");
    }
  }
  return unresolved;
}

QString goods_field(const QString& number, const QString& field) {
  Table t(class_tables().goods, class_tables().password);
  t.first();
  return t.find(eq("商品编号", number)) ? t.text(field) : QStringLiteral("(no goods)");
}

// The kept sales table (xsk\lszdt.edb), made empty when missing; empty when it
// cannot be made.
QString kept_sales_table() {
  const platform::db::FieldList fields = {{u("日期"), platform::db::FieldType::kDateTime, 0},
                                          {u("单据号"), platform::db::FieldType::kText, 20},
                                          {u("基本"), platform::db::FieldType::kMemo, 0},
                                          {u("内容"), platform::db::FieldType::kMemo, 0},
                                          {u("单位名"), platform::db::FieldType::kText, 30}};
  const QString path = platform::files::resolve_path(u("xsk\\lszdt.edb"));
  return platform::db::make_table_if_missing(path, fields, class_tables().password) ? path : QString();
}

// A kept sale's line of goods 21101 filed under `class_path` (cell 10).
QString kept_line(const QString& class_path) {
  QStringList cells(31);
  cells[0] = u("21101");
  cells[1] = u("男士衬衫");
  cells[5] = u("件");
  cells[10] = class_path;
  return cells.join(u("￥"));
}

// Keeps one sale whose lines are goods 21101 filed under each of `class_paths`.
bool keep_sale_with_lines(const QString& kept_path, const QStringList& class_paths) {
  QStringList lines;
  for (const QString& class_path : class_paths) lines << kept_line(class_path);
  Table kept(kept_path, class_tables().password);
  return kept.append(
      {QDateTime(QDate(2008, 8, 20), QTime()), u("XS080820001"), QString(), lines.join(u("$")), u("王丽")});
}

// The class path of every line of the first kept sale.
QStringList kept_line_classes(const QString& kept_path) {
  Table kept(kept_path, class_tables().password);
  kept.first();
  QStringList classes;
  for (const QString& row : kept.text(u("内容")).split(u("$"))) classes << row.split(u("￥")).value(10);
  return classes;
}

class ClassReferencesTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    prepare_warehouse_module();
    warehouse.class_windows = {};
    warehouse.browser = GoodsBrowserState();
  }
  void TearDown() override {
    editor_browser_.reset();
    goods_window_.reset();
    size_window_.reset();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    warehouse.default_templates = {};
    WarehouseDataTest::TearDown();
  }

  GoodsClassWindow& goods_classes() {
    goods_window_ = std::make_unique<GoodsClassWindow>();
    goods_window_->show();
    return *goods_window_;
  }
  SizeClassWindow& size_classes() {
    size_window_ = std::make_unique<SizeClassWindow>();
    size_window_->show();
    return *size_window_;
  }
  // Renames a goods class through the window's rename box.
  void rename_goods_class(const QString& from, const QString& to) {
    GoodsClassWindow& w = goods_window_ ? *goods_window_ : goods_classes();
    click_item(w.分类设置框, from);
    script_.enter(to);
    w.rename_selected();
  }

  // Types a goods of `name` in one unit 件 into the editor's form and presses 保存,
  // its message answered.
  // 服装\试样类 added beside 男士服装, chosen in a new browser, and a new goods
  // begun for it in the browser's editor: its class code and proposed number.
  struct SampleGoods {
    GoodsEditorWindow* editor = nullptr;
    QString code;
    QString number;
  };
  void new_goods_in_sample_class(SampleGoods* begun) {
    {
      GoodsClassWindow& w = goods_classes();
      click_item(w.分类设置框, u("男士服装"));
      script_.enter(u("试样类"));
      w.add_sibling();
      goods_window_.reset();
    }
    editor_browser_ = std::make_unique<GoodsBrowserWindow>();
    editor_browser_->show();
    click_item(editor_browser_->属性分类框, u("试样类"));
    ASSERT_EQ(editor_browser_->class_path(), u("服装\\试样类"));
    begun->code = editor_browser_->class_code();
    editor_browser_->open_goods_editor_from_browser();
    begun->editor = editor_browser_->editor();
    ASSERT_NE(begun->editor, nullptr);
    begun->editor->工具条1->button(GoodsEditorWindow::kNewButton)->click();
    begun->number = begun->editor->编号框->text();
  }
  void save_typed_goods(GoodsEditorWindow* e, const QString& name) {
    e->名称框->setText(name);
    e->扩展添加->click();
    e->计量明细表->set_text(1, 0, u("件"));
    script_.press(MessageAnswer::kOk);
    e->工具条1->button(GoodsEditorWindow::kSaveButton)->click();
  }

  DialogScript script_;
  std::unique_ptr<GoodsClassWindow> goods_window_;
  std::unique_ptr<SizeClassWindow> size_window_;
  std::unique_ptr<GoodsBrowserWindow> editor_browser_;
};

// A deleted class goes with its sub-classes; the goods of all of them move up to
// the class that stays, never under a path no class has, nor into a class of the
// same name beside it.
TEST_F(ClassReferencesTest, DeletingAClassWithSubClassesFilesTheirGoodsUnderItsParent) {
  GoodsClassWindow& w = goods_classes();
  // 衬衫 under 男士服装 takes its goods; a 衬衫 beside 男士服装 holds none.
  click_item(w.分类设置框, u("男士服装"));
  script_.enter(u("衬衫"));
  w.add_child();
  click_item(w.分类设置框, u("女士服装"));
  script_.enter(u("衬衫"));
  w.add_sibling();
  ASSERT_EQ(goods_field("21101", "分类"), u("服装\\男士服装\\衬衫"));
  ASSERT_TRUE(unresolved_goods_classes().isEmpty()) << unresolved_goods_classes().join(", ").toStdString();

  click_item(w.分类设置框, u("男士服装"));
  w.delete_class();
  EXPECT_TRUE(unresolved_goods_classes().isEmpty()) << unresolved_goods_classes().join(", ").toStdString();
  EXPECT_EQ(goods_field("21101", "分类"), u("服装"));
  EXPECT_FALSE(goods_exist_under(class_tables().goods, class_tables().password, u("服装\\衬衫")));
}

// 恢复默认参数 of the size classes replaces the goods classes too: refused while a
// goods stands under a class the default set lacks, nothing written; with every
// goods under a default class it goes through and every goods keeps its class.
TEST_F(ClassReferencesTest, SizeClassRestoreIsRefusedWhileGoodsStandUnderAClassTheDefaultsLack) {
  rename_goods_class(u("服装"), u("服饰"));
  ASSERT_EQ(goods_field("21101", "分类"), u("服饰\\男士服装"));
  goods_window_.reset();
  const QStringList goods_before = goods_classes_of(class_tables().goods);
  const QStringList classes_before =
      class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator);

  SizeClassWindow& w = size_classes();
  script_.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
  QTest::mouseClick(w.恢复按钮, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().last().contains(u("服饰\\")))
      << script_.shown_texts().last().toStdString();
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kError);
  EXPECT_EQ(goods_classes_of(class_tables().goods), goods_before);
  EXPECT_EQ(
      class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator),
      classes_before);

  // Back under the default classes, the restore goes through and keeps the goods.
  size_window_.reset();
  rename_goods_class(u("服饰"), u("服装"));
  goods_window_.reset();
  SizeClassWindow& again = size_classes();
  script_.press(MessageAnswer::kYes).press_on(u("恢复完成"), MessageAnswer::kOk);
  QTest::mouseClick(again.恢复按钮, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), u("恢复完成"));
  EXPECT_EQ(goods_classes_of(class_tables().goods).size(), goods_before.size());
  EXPECT_TRUE(unresolved_goods_classes().isEmpty()) << unresolved_goods_classes().join(", ").toStdString();
}

// The restore replaces the goods classes: a class the default set lacks that no
// goods stands under any more may still file a kept sale's lines, which would be
// posted under a path no class has. Refused naming the document, nothing written;
// a line under a class the default set has does not stop it.
TEST_F(ClassReferencesTest, SizeClassRestoreIsRefusedWhileKeptLinesAreFiledUnderAClassTheDefaultsLack) {
  const QString kept_path = kept_sales_table();
  ASSERT_FALSE(kept_path.isEmpty());
  {
    GoodsClassWindow& w = goods_classes();
    click_item(w.分类设置框, u("男士服装"));
    script_.enter(u("试样类"));
    w.add_sibling();
    goods_window_.reset();
  }
  ASSERT_EQ(goods_field("21101", "分类"), u("服装\\男士服装"));
  ASSERT_TRUE(keep_sale_with_lines(kept_path, {u("服装\\男士服装"), u("服装\\试样类")}));
  const QStringList classes_before =
      class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator);

  SizeClassWindow& w = size_classes();
  script_.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
  QTest::mouseClick(w.恢复按钮, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(),
            u("商品分类“服装\\试样类”仍被保留的销售单据使用，默认设置中没有这个分类，不能恢复默认参数"));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kError);
  EXPECT_EQ(
      class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator),
      classes_before);
  EXPECT_EQ(kept_line_classes(kept_path), QStringList({u("服装\\男士服装"), u("服装\\试样类")}));

  // Filed under a default class only, the lines let it go through.
  size_window_.reset();
  {
    Table kept(kept_path, class_tables().password);
    ASSERT_TRUE(kept.first() && kept.remove());
  }
  ASSERT_TRUE(keep_sale_with_lines(kept_path, {u("服装\\男士服装")}));
  SizeClassWindow& again = size_classes();
  script_.press(MessageAnswer::kYes).press_on(u("恢复完成"), MessageAnswer::kOk);
  QTest::mouseClick(again.恢复按钮, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), u("恢复完成"));
}

// 导入商品分类 replaces the size classes by the goods classes: refused while a size
// or a goods' 小分类 names a size class the goods classes lack; with them alike it
// goes through.
TEST_F(ClassReferencesTest, ImportingTheGoodsClassesIsRefusedWhileSizesNameAClassTheyLack) {
  rename_goods_class(u("鞋子"), u("鞋类"));
  goods_window_.reset();
  const QStringList size_classes_before =
      class_paths(read_class_items(class_tables().size_classes, class_tables().password), kAxisPathSeparator);
  SizeClassWindow& w = size_classes();
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  QTest::mouseClick(w.导入按钮, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().last().contains(u("鞋子/")))
      << script_.shown_texts().last().toStdString();
  EXPECT_EQ(
      class_paths(read_class_items(class_tables().size_classes, class_tables().password), kAxisPathSeparator),
      size_classes_before);

  size_window_.reset();
  rename_goods_class(u("鞋类"), u("鞋子"));
  goods_window_.reset();
  SizeClassWindow& again = size_classes();
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(again.导入按钮, Qt::LeftButton);
  EXPECT_EQ(
      class_paths(read_class_items(class_tables().size_classes, class_tables().password), kAxisPathSeparator),
      class_paths(read_class_items(class_tables().classes, class_tables().password), kAxisPathSeparator));
}

// Every class 导入商品分类 brings in is a size class whose detail titles the
// settings file can keep under its title: a goods class titled as no size class
// may be (a key the titles' section keeps for itself, "=", a leading "[")
// refuses the import, naming it, and the size classes stay as they were.
TEST_F(ClassReferencesTest, ImportingAGoodsClassNoSizeClassCouldBeTitledIsRefused) {
  const QStringList size_classes_before =
      class_paths(read_class_items(class_tables().size_classes, class_tables().password), kAxisPathSeparator);
  for (const QString& title : {u("S=M"), u("明细"), u("[新款")}) {
    SCOPED_TRACE(title.toStdString());
    GoodsClassWindow& goods = goods_classes();
    click_item(goods.分类设置框, u("鞋子"));
    script_.enter(title);
    goods.add_sibling();
    goods_window_.reset();
    ASSERT_TRUE(
        class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator)
            .contains(title));
    SizeClassWindow& w = size_classes();
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    QTest::mouseClick(w.导入按钮, Qt::LeftButton);
    EXPECT_TRUE(script_.shown_texts().last().contains(u("“") + title + u("”")))
        << script_.shown_texts().last().toStdString();
    EXPECT_EQ(class_paths(read_class_items(class_tables().size_classes, class_tables().password),
                          kAxisPathSeparator),
              size_classes_before);
    size_window_.reset();
    GoodsClassWindow& again = goods_classes();
    click_item(again.分类设置框, title);
    again.delete_class();
    goods_window_.reset();
  }
  // Without them the import goes through.
  SizeClassWindow& w = size_classes();
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w.导入按钮, Qt::LeftButton);
  EXPECT_EQ(
      class_paths(read_class_items(class_tables().size_classes, class_tables().password), kAxisPathSeparator),
      class_paths(read_class_items(class_tables().classes, class_tables().password), kAxisPathSeparator));
}

// A size class renamed takes its detail titles along (they are kept per class
// title in cspz.ini) and the goods naming it in 小分类; a size class that a goods
// names cannot be deleted.
TEST_F(ClassReferencesTest, ASizeClassRenamedTakesItsDetailTitlesAndItsGoods) {
  const QStringList titles{u("鞋码"), u("脚长"), u("脚宽"), u(""), u("")};
  ASSERT_TRUE(save_detail_titles(u("鞋子"), titles));
  SizeClassWindow& w = size_classes();
  click_item(w.分类树型框, u("鞋子"));
  script_.enter(u("鞋类"));
  w.rename_class();
  EXPECT_EQ(read_detail_titles(u("鞋类"), 1), titles);
  click_item(w.分类树型框, u("男鞋"));
  EXPECT_EQ(w.尺码明细->text(0, 0), u("鞋码"));
  EXPECT_EQ(goods_field("212101", "小分类"), u("鞋类/男鞋"));

  // 21101 names 服装/男士服装: its sizes gone, the class still cannot go.
  click_item(w.分类树型框, u("男士服装"));
  for (int row = w.三级显示框->count() - 1; row >= 0; --row) {
    w.三级显示框->setCurrentRow(row);
    QTest::mouseClick(w.删除表头按钮, Qt::LeftButton);
  }
  ASSERT_EQ(w.三级显示框->count(), 0);
  script_.press(MessageAnswer::kOk);
  w.delete_class();
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_TRUE(script_.shown().back().text.contains(u("仍被商品")))
      << script_.shown().back().text.toStdString();
  EXPECT_GE(w.分类树型框->count(), 17);
  bool still_there = false;
  for (int i = 0; i < w.分类树型框->count(); ++i)
    still_there = still_there || w.分类树型框->text(i) == u("男士服装");
  EXPECT_TRUE(still_there);
}

// A size class gone takes its detail titles (kept per class title in cspz.ini)
// along, whether its delete or 恢复默认参数 removed it: a class of that title made
// later starts from the default titles, not from the old class's. A class of the
// same title left in the tree keeps them; a class the default set has keeps its own.
TEST_F(ClassReferencesTest, ASizeClassGoneTakesItsDetailTitlesAlong) {
  const QStringList own{u("帽围"), u("帽深"), u(""), u(""), u("")};
  const QStringList defaults = read_detail_titles(u("帽子"), 1);
  ASSERT_NE(defaults, own);
  SizeClassWindow& w = size_classes();
  platform::ui::Tree* tree = w.分类树型框;
  // The last item titled `title` in display order, clicked.
  auto click_last = [&](const QString& title) {
    int at = -1;
    for (int i = 0; i < tree->count(); ++i) at = tree->text(i) == title ? i : at;
    ASSERT_GE(at, 0) << title.toStdString();
    tree->make_visible(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(at)).center());
    ASSERT_EQ(tree->selected(), at);
  };
  auto add_class = [&](const QString& at, bool child, const QString& title) {
    ASSERT_NO_FATAL_FAILURE(click_last(at));
    ASSERT_TRUE(child ? w.add_child_class() : w.add_sibling_class());
    end_tree_edit(tree);
    script_.enter(title);
    w.rename_class();
    ASSERT_EQ(tree->text(tree->selected()), title);
  };
  auto titles_of = [](const char* title) { return stored_detail_titles(u(title)); };

  // 帽子 beside 鞋子 with titles of its own, and another 帽子 under 服装.
  ASSERT_NO_FATAL_FAILURE(add_class(u("鞋子"), false, u("帽子")));
  ASSERT_TRUE(save_detail_titles(u("帽子"), own));
  ASSERT_NO_FATAL_FAILURE(add_class(u("服装"), true, u("帽子")));
  ASSERT_NO_FATAL_FAILURE(click_last(u("帽子")));
  ASSERT_EQ(tree->parent_index(tree->selected()), -1);
  w.delete_class();
  EXPECT_EQ(read_detail_titles(u("帽子"), 1), own) << "服装/帽子 still has the title";
  ASSERT_NO_FATAL_FAILURE(click_last(u("帽子")));
  w.delete_class();
  EXPECT_EQ(titles_of("帽子"), std::nullopt);
  ASSERT_NO_FATAL_FAILURE(add_class(u("鞋子"), false, u("帽子")));
  EXPECT_EQ(read_detail_titles(u("帽子"), 1), defaults);

  // Restored to the default classes: 帽子 goes with its titles, 鞋子 keeps its own.
  const QStringList shoes{u("鞋码"), u("脚长"), u(""), u(""), u("")};
  ASSERT_TRUE(save_detail_titles(u("帽子"), own));
  ASSERT_TRUE(save_detail_titles(u("鞋子"), shoes));
  script_.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
  QTest::mouseClick(w.恢复按钮, Qt::LeftButton);
  ASSERT_EQ(script_.shown().back().text, u("恢复完成"));
  EXPECT_EQ(titles_of("帽子"), std::nullopt);
  EXPECT_EQ(read_detail_titles(u("鞋子"), 1), shoes);
}

// The detail titles go with the class change that was written, and only with it:
// a title renamed away is no class's any more, so a class given it later starts
// from the default titles; a change refused because another window changed the
// tree meanwhile puts back nothing an earlier change of this window removed.
TEST_F(ClassReferencesTest, DetailTitlesFollowOnlyTheClassChangeWritten) {
  const QStringList own{u("帽围"), u("帽深"), u(""), u(""), u("")};
  const QStringList shoes{u("鞋码"), u("脚长"), u(""), u(""), u("")};
  const QStringList defaults = read_detail_titles(u("帽子"), 1);
  ASSERT_NE(defaults, own);
  SizeClassWindow& w = size_classes();
  platform::ui::Tree* tree = w.分类树型框;
  auto add_beside = [&](const QString& at, const QString& title) {
    ASSERT_NO_FATAL_FAILURE(click_item(tree, at));
    ASSERT_TRUE(w.add_sibling_class());
    end_tree_edit(tree);
    script_.enter(title);
    w.rename_class();
    ASSERT_EQ(tree->text(tree->selected()), title);
  };

  // Renamed: the titles move to the new title and leave the old one.
  ASSERT_TRUE(save_detail_titles(u("鞋子"), shoes));
  ASSERT_NO_FATAL_FAILURE(click_item(tree, u("鞋子")));
  script_.enter(u("鞋类"));
  w.rename_class();
  ASSERT_EQ(read_detail_titles(u("鞋类"), 1), shoes);
  EXPECT_EQ(stored_detail_titles(u("鞋子")), std::nullopt);
  ASSERT_NO_FATAL_FAILURE(add_beside(u("鞋类"), u("鞋子")));
  EXPECT_EQ(read_detail_titles(u("鞋子"), 1), defaults);

  // 帽子 deleted with its titles; then another window adds a class, and this
  // window's next delete is refused: 帽子's titles stay gone.
  ASSERT_NO_FATAL_FAILURE(add_beside(u("鞋类"), u("帽子")));
  ASSERT_TRUE(save_detail_titles(u("帽子"), own));
  ASSERT_NO_FATAL_FAILURE(click_item(tree, u("帽子")));
  w.delete_class();
  ASSERT_EQ(stored_detail_titles(u("帽子")), std::nullopt);
  {
    SizeClassWindow other;
    other.show();
    ASSERT_NO_FATAL_FAILURE(click_item(other.分类树型框, u("鞋类")));
    ASSERT_TRUE(other.add_sibling_class());
    end_tree_edit(other.分类树型框);
  }
  ASSERT_NO_FATAL_FAILURE(click_item(tree, u("鞋子")));
  script_.press(MessageAnswer::kOk);
  w.delete_class();
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(stored_detail_titles(u("帽子")), std::nullopt) << script_.shown().back().text.toStdString();
}

// Names typed into the catalogue's trees and lists: refused when they hold a
// separator of the documents' texts (naming the box) or when a sibling or another
// row of the list has them already, blanks at the ends aside.
struct TypedName {
  const char* what;
  // What the rename box is answered with; nullptr when the case types elsewhere.
  const char* rename_to;
  std::function<void()> type;
  const char* message_part;
};

class TypedNameTest : public ClassReferencesTest, public ::testing::WithParamInterface<int> {};

const std::vector<TypedName>& typed_names() {
  static const std::vector<TypedName> cases{
      {"goods class titled with $", "男装$",
       [] {
         auto w = std::make_unique<GoodsClassWindow>();
         w->show();
         click_item(w->分类设置框, u("男士服装"));
         w->rename_selected();
         EXPECT_EQ(goods_field("21101", "分类"), u("服装\\男士服装"));
       },
       "分类名称中不能含有"},
      {"goods class titled as a sibling with blanks", "女士服装 ",
       [] {
         auto w = std::make_unique<GoodsClassWindow>();
         w->show();
         click_item(w->分类设置框, u("男士服装"));
         w->rename_selected();
         EXPECT_EQ(goods_field("21101", "分类"), u("服装\\男士服装"));
       },
       "同级中已有"},
      {"size class titled with ￥", "男鞋￥",
       [] {
         SizeClassWindow w;
         w.show();
         click_item(w.分类树型框, u("男鞋"));
         w.rename_class();
         EXPECT_EQ(goods_field("212101", "小分类"), u("鞋子/男鞋"));
       },
       "分类名称中不能含有"},
      {"size name with $", nullptr,
       [] {
         SizeClassWindow w;
         w.show();
         click_item(w.分类树型框, u("男士服装"));
         w.部门编辑框->setText(u("特大$"));
         QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
         EXPECT_FALSE(list_class_entries(class_tables().sizes, class_tables().password, u("服装/男士服装"))
                          .contains(u("特大$")));
       },
       "表头名称中不能含有"},
      {"colour renamed with ￥", nullptr,
       [] {
         ColourClassWindow w;
         w.show();
         click_item(w.分类树型框, u("基本色"));
         w.三级显示框->setCurrentRow(0);
         w.部门编辑框->setText(u("酒红￥"));
         QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
         EXPECT_FALSE(
             list_class_entries(class_tables().colours, class_tables().password, u("常用颜色/基本色"))
                 .contains(u("酒红￥")));
       },
       "表头名称中不能含有"},
      {"size added as another with blanks", nullptr,
       [] {
         SizeClassWindow w;
         w.show();
         click_item(w.分类树型框, u("男士服装"));
         w.部门编辑框->setText(u(" 小码"));
         QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
         EXPECT_EQ(list_class_entries(class_tables().sizes, class_tables().password, u("服装/男士服装")),
                   (QStringList{u("小码"), u("中码"), u("大码"), u("加大码")}));
       },
       "已有"},
      {"unit named with $", nullptr,
       [] {
         UnitsBrandsWindow w;
         w.show();
         click_item(w.树型框1, u("件"));
         const int index = w.树型框1->selected();
         rename_in_place(w.树型框1, index, u("件$"));
         EXPECT_EQ(w.树型框1->text(index), u("件"));
       },
       "计量单位名称中不能含有"},
      {"brand named with ￥", nullptr,
       [] {
         UnitsBrandsWindow w;
         w.show();
         const int brands = [&] {
           for (int i = 0; i < w.树型框1->count(); ++i) {
             if (w.树型框1->text(i) == kBrandsGroupTitle) return i;
           }
           return -1;
         }();
         ASSERT_GE(brands, 0);
         w.树型框1->select(brands);
         QTest::mouseClick(w.按钮1, Qt::LeftButton);
         const int index = w.树型框1->selected();
         end_tree_edit(w.树型框1);
         rename_in_place(w.树型框1, index, u("H￥M"));
         EXPECT_NE(w.树型框1->text(index), u("H￥M"));
       },
       "品牌名称中不能含有"},
      {"unit named as another with blanks", nullptr,
       [] {
         UnitsBrandsWindow w;
         w.show();
         click_item(w.树型框1, u("件"));
         const int index = w.树型框1->selected();
         QTest::mouseClick(w.按钮1, Qt::LeftButton);
         const int added = w.树型框1->selected();
         ASSERT_NE(added, index);
         end_tree_edit(w.树型框1);
         rename_in_place(w.树型框1, added, u("件 "));
         EXPECT_NE(w.树型框1->text(added), u("件 "));
       },
       "同级中已有"},
  };
  return cases;
}

TEST_P(TypedNameTest, IsRefusedWhereItIsTyped) {
  const TypedName& c = typed_names().at(GetParam());
  SCOPED_TRACE(c.what);
  if (c.rename_to != nullptr) script_.enter(QString::fromUtf8(c.rename_to));
  script_.press(MessageAnswer::kOk);
  c.type();
  bool said = false;
  for (const QString& text : script_.shown_texts())
    said = said || text.contains(QString::fromUtf8(c.message_part));
  EXPECT_TRUE(said) << script_.shown_texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest, ::testing::Range(0, static_cast<int>(typed_names().size())));

// The goods editor of a browser opened before its class was renamed files a new
// goods, and its rates row, under the class's path of now; a class gone since is
// refused with a message and nothing is written.
TEST_F(ClassReferencesTest, AGoodsEditorOpenedBeforeARenameFilesUnderThePathOfNow) {
  editor_browser_ = std::make_unique<GoodsBrowserWindow>();
  editor_browser_->show();
  editor_browser_->属性分类框->select(1);  // 服装\男士服装
  editor_browser_->open_goods_editor_from_browser();
  GoodsEditorWindow* e = editor_browser_->editor();
  ASSERT_NE(e, nullptr);
  e->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  ASSERT_EQ(e->分类框->text(), u("服装\\男士服装"));
  const QString number = e->编号框->text();

  rename_goods_class(u("男士服装"), u("男装"));
  goods_window_.reset();
  save_typed_goods(e, u("男士亚麻衬衫"));
  EXPECT_EQ(script_.shown_texts().last(), kSaveDoneMessage);
  EXPECT_EQ(goods_field(number, "分类"), u("服装\\男装"));
  EXPECT_TRUE(unresolved_goods_classes().isEmpty()) << unresolved_goods_classes().join(", ").toStdString();

  // The class deleted: a further new goods is refused, nothing written.
  GoodsClassWindow& w = goods_classes();
  click_item(w.分类设置框, u("男装"));
  w.delete_class();
  goods_window_.reset();
  const QStringList goods_before = goods_classes_of(class_tables().goods);
  e->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  save_typed_goods(e, u("男士丝光衬衫"));
  EXPECT_TRUE(script_.shown_texts().last().contains(u("已不存在")))
      << script_.shown_texts().last().toStdString();
  EXPECT_EQ(goods_classes_of(class_tables().goods), goods_before);
}

// A browser opened before the class window added, moved or renamed classes
// lists the class the user clicks in its tree, and a new goods is filed and
// numbered under that class, never under the one now at its place in the table.
TEST_F(ClassReferencesTest, ABrowserOpenedBeforeTheClassesChangedFilesUnderTheClassClicked) {
  editor_browser_ = std::make_unique<GoodsBrowserWindow>();
  editor_browser_->show();
  const int childrens_shoes = 16;
  ASSERT_EQ(editor_browser_->属性分类框->text(childrens_shoes), u("童鞋"));
  const QString shoes_code = warehouse.class_codes.value(childrens_shoes);

  // A class added above it in the table, and 童鞋 renamed.
  GoodsClassWindow& w = goods_classes();
  click_item(w.分类设置框, u("男士服装"));
  script_.enter(u("衬衫"));
  w.add_child();
  rename_goods_class(u("童鞋"), u("儿童鞋"));
  goods_window_.reset();
  ASSERT_NE(warehouse.class_codes.value(childrens_shoes), shoes_code);

  click_item(editor_browser_->属性分类框, u("童鞋"));
  EXPECT_EQ(editor_browser_->class_code(), shoes_code);
  EXPECT_EQ(editor_browser_->class_path(), u("鞋子\\儿童鞋"));
  editor_browser_->open_goods_editor_from_browser();
  GoodsEditorWindow* e = editor_browser_->editor();
  ASSERT_NE(e, nullptr);
  e->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  const QString number = e->编号框->text();
  EXPECT_TRUE(number.startsWith(shoes_code)) << number.toStdString();
  save_typed_goods(e, u("童鞋样品"));
  EXPECT_EQ(script_.shown_texts().last(), kSaveDoneMessage);
  EXPECT_EQ(goods_field(number, "分类"), u("鞋子\\儿童鞋"));

  // Deleted since: the click says so and the tree is read again.
  editor_browser_->editor()->force_close();
  GoodsClassWindow& again = goods_classes();
  click_item(again.分类设置框, u("儿童鞋"));
  again.delete_class();
  goods_window_.reset();
  click_item(editor_browser_->属性分类框, u("鞋子"));
  script_.press(MessageAnswer::kOk);
  click_item(editor_browser_->属性分类框, u("童鞋"));
  EXPECT_EQ(script_.shown_texts().last(), kBrowserClassGoneMessage.arg(u("鞋子\\童鞋")));
  QCoreApplication::processEvents();
  const QStringList paths = class_paths(tree_class_items(editor_browser_->属性分类框), kGoodsPathSeparator);
  EXPECT_FALSE(paths.contains(u("鞋子\\童鞋")));
  EXPECT_TRUE(paths.contains(u("服装\\男士服装\\衬衫")));
  // The tree read again is the one its clicks go by: every class of it, before
  // and after the one gone, is listed under its own path.
  const qsizetype shown = script_.shown_texts().size();
  const QList<ClassItem> items = tree_class_items(editor_browser_->属性分类框);
  for (int i = 0; i < items.size(); ++i) {
    if (has_children(items, i)) continue;
    SCOPED_TRACE(paths[i].toStdString());
    editor_browser_->属性分类框->make_visible(i);
    QTest::mouseClick(editor_browser_->属性分类框->viewport(), Qt::LeftButton, {},
                      editor_browser_->属性分类框->visualItemRect(editor_browser_->属性分类框->item_of(i)).center());
    EXPECT_EQ(editor_browser_->class_path(), paths[i]);
  }
  EXPECT_EQ(script_.shown_texts().size(), shown);
}

// Prices or quantities per colour and size switched off: the goods keeps its one
// label price and its barcode.
class PriceSwitchOffTest : public ClassReferencesTest, public ::testing::WithParamInterface<int> {};

TEST_P(PriceSwitchOffTest, KeepsThePriceAndTheBarcode) {
  editor_browser_ = std::make_unique<GoodsBrowserWindow>();
  editor_browser_->show();
  editor_browser_->属性分类框->select(1);
  editor_browser_->open_goods_editor_from_browser();
  GoodsEditorWindow* e = editor_browser_->editor();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->编号框->text(), u("21101"));
  const QString barcode = goods_field("21101", "总条码");
  ASSERT_FALSE(barcode.isEmpty());
  e->表格化选择->set_checked(GetParam(), false);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  e->工具条1->button(GoodsEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), kModifyDoneMessage)
      << script_.shown_texts().join(" | ").toStdString();
  EXPECT_EQ(goods_field("21101", "价格"), u("128"));
  EXPECT_EQ(goods_field("21101", "总条码"), barcode);
}

INSTANTIATE_TEST_SUITE_P(Flags, PriceSwitchOffTest, ::testing::Values(kPriceItem, kQuantityItem));

// Cells of different prices or barcodes cannot become one value: the switch is
// refused and the goods stays as stored (21102 has a barcode per cell).
TEST_F(ClassReferencesTest, PricesOrBarcodesThatDifferAreNotSwitchedOffIntoOne) {
  {
    Table goods(class_tables().goods, class_tables().password);
    goods.first();
    ASSERT_TRUE(goods.find(eq("商品编号", "21101")));
    QString prices = goods.text("价格");
    prices.replace(u("白色!128"), u("白色!138"));
    ASSERT_TRUE(goods.set_values({{"价格", prices}}));
  }
  const struct {
    int row;
    const char* number;
    int item;
    QString message;
  } cases[] = {{2, "21101", kPriceItem, kLabelPricesDifferMessage},
               {3, "21102", kBarcodeItem, kBarcodesDifferMessage}};
  editor_browser_ = std::make_unique<GoodsBrowserWindow>();
  editor_browser_->show();
  editor_browser_->属性分类框->select(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const QString prices = goods_field(c.number, "价格");
    const QString barcodes = goods_field(c.number, "总条码");
    const QString flags = goods_field(c.number, "扩展方式");
    editor_browser_->导航表->set_current_cell(c.row, 0);
    if (!editor_browser_->editor()) editor_browser_->open_goods_editor_from_browser();
    GoodsEditorWindow* e = editor_browser_->editor();
    ASSERT_NE(e, nullptr);
    e->load_goods();
    ASSERT_EQ(e->编号框->text(), QString::fromUtf8(c.number));
    e->表格化选择->set_checked(c.item, false);
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    e->工具条1->button(GoodsEditorWindow::kModifyButton)->click();
    EXPECT_EQ(script_.shown_texts().last(), c.message);
    EXPECT_EQ(goods_field(c.number, "价格"), prices);
    EXPECT_EQ(goods_field(c.number, "总条码"), barcodes);
    EXPECT_EQ(goods_field(c.number, "扩展方式"), flags);
  }
}

// 小分类 names the size class whose sizes were added, whatever colour class was
// clicked since.
TEST_F(ClassReferencesTest, TheSizeClassOfTheGoodsIsTheOneItsSizesCameFrom) {
  editor_browser_ = std::make_unique<GoodsBrowserWindow>();
  editor_browser_->show();
  editor_browser_->属性分类框->select(1);
  editor_browser_->open_goods_editor_from_browser();
  GoodsEditorWindow* e = editor_browser_->editor();
  ASSERT_NE(e, nullptr);
  e->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  e->表格化选择->set_checked(kQuantityItem, true);
  e->色码选择夹->setCurrentIndex(1);
  click_item(e->型号选择表, u("男鞋"));
  e->色码选择夹->setCurrentIndex(0);
  click_item(e->颜色选择表, u("基本色"));
  e->色码选择夹->setCurrentIndex(1);
  e->型号列表->setCurrentRow(0);
  QTest::mouseClick(e->添加尺码按钮, Qt::LeftButton);
  EXPECT_EQ(e->小分类框->text(), u("鞋子/男鞋"));
}

// The hub closing the class windows while their 恢复 box shows: the slots
// touch nothing of the window once it is gone.
TEST_F(ClassReferencesTest, ARestoreWhoseWindowIsClosedUnderItsBoxTouchesNothingOfIt) {
  for (const bool sizes : {false, true}) {
    SCOPED_TRACE(sizes ? "size classes" : "goods classes");
    DialogScript real(platform::ui::DialogMode::kReal);
    real.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
    QPointer<QWidget> window;
    QPushButton* button = nullptr;
    if (sizes) {
      auto* w = new SizeClassWindow();
      button = w->恢复按钮;
      window = w;
    } else {
      auto* w = new GoodsClassWindow();
      button = w->恢复分类按钮;
      window = w;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // While "恢复完成" shows, the window is closed and freed.
    QTimer::singleShot(real.answer_delay() + real.answer_delay() / 2, window, [window] { window->close(); });
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(real.shown_texts().last(), u("恢复完成"));
  }
}

// A class deleted, and its code given to a class added since (codes are reused by
// design), here or by another program (or a data set put back, which leaves the
// table as a rename of the class would): the browser that chose the deleted class,
// and its editor, take nothing for the newcomer. The new goods typed for the class
// gone is refused, nothing written; a click on the class gone in the browser's
// tree says so.
TEST_F(ClassReferencesTest, AClassCodeGivenAgainTakesNothingChosenForTheClassDeleted) {
  // Where the class of `title` stands in the table, read with its codes.
  const auto read_at = [](const QString& title, QList<ClassItem>* items, QStringList* codes) {
    *items = read_class_items(class_tables().classes, class_tables().password, codes);
    return std::find_if(items->begin(), items->end(), [&title](const ClassItem& i) { return i.text == title; }) -
           items->begin();
  };
  const struct {
    const char* name;
    // What happens to 服装\试样类 after the browser chose it.
    std::function<void()> elsewhere;
  } cases[] = {
      {"the class window here deletes it and adds a class that takes its code",
       [this] {
         GoodsClassWindow& w = goods_classes();
         click_item(w.分类设置框, u("试样类"));
         w.delete_class();
         click_item(w.分类设置框, u("男士服装"));
         script_.enter(u("新增类"));
         w.add_sibling();
         goods_window_.reset();
       }},
      {"another program deletes it and adds a class that takes its code",
       [&read_at] {
         QList<ClassItem> items;
         QStringList codes;
         const qsizetype at = read_at(u("试样类"), &items, &codes);
         ASSERT_LT(at, items.size());
         // The newcomer stands where the class gone stood, under the code freed.
         items[at].text = u("新增类");
         ASSERT_TRUE(write_tree_table(class_tables().classes, class_tables().password, items, &codes));
       }},
      {"another program deletes it and the class window here adds a class that takes its code",
       [this, &read_at] {
         QList<ClassItem> items;
         QStringList codes;
         const qsizetype at = read_at(u("试样类"), &items, &codes);
         ASSERT_LT(at, items.size());
         items.removeAt(at);
         codes.removeAt(at);
         ASSERT_TRUE(write_tree_table(class_tables().classes, class_tables().password, items, &codes));
         GoodsClassWindow& w = goods_classes();
         click_item(w.分类设置框, u("男士服装"));
         script_.enter(u("新增类"));
         w.add_sibling();
         goods_window_.reset();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleGoods begun;
    ASSERT_NO_FATAL_FAILURE(new_goods_in_sample_class(&begun));
    auto [e, code, number] = begun;
    ASSERT_TRUE(number.startsWith(code)) << number.toStdString();

    c.elsewhere();
    ASSERT_EQ(class_path_of_code(class_tables().classes, class_tables().password, code), u("服装\\新增类"));
    const QStringList goods_before = goods_classes_of(class_tables().goods);
    save_typed_goods(e, u("试样商品"));
    EXPECT_EQ(script_.shown_texts().last(), kGoodsClassGoneMessage.arg(u("服装\\试样类")));
    EXPECT_FALSE(goods_number_exists(number));
    EXPECT_EQ(goods_classes_of(class_tables().goods), goods_before);

    e->force_close();
    click_item(editor_browser_->属性分类框, u("服装"));
    script_.press(MessageAnswer::kOk);
    click_item(editor_browser_->属性分类框, u("试样类"));
    EXPECT_EQ(script_.shown_texts().last(), kBrowserClassGoneMessage.arg(u("服装\\试样类")));
    EXPECT_NE(editor_browser_->class_path(), u("服装\\新增类"));
    editor_browser_.reset();

    // The newcomer goes, for the next case.
    GoodsClassWindow& w = goods_classes();
    click_item(w.分类设置框, u("新增类"));
    w.delete_class();
    goods_window_.reset();
  }
}

// A class chosen in the goods browser and renamed since, in the class window here
// or by another program (whose class window keeps each class in its record as
// this one does), is followed by its record: the browser lists it and the new goods
// typed for it is filed under its path of now, numbered by its code. Deleted by
// another program, the save is refused naming it, the typing kept.
TEST_F(ClassReferencesTest, AClassChosenInTheBrowserIsFollowedThroughAnotherProgramsRename) {
  // Another program's class window: the tree as it read it (each class numbered by
  // its place, as a load numbers them) changed and written over its records.
  const auto save_elsewhere = [](const std::function<void(QList<ClassItem>*, QStringList*)>& change) {
    platform::db::close_all_tables();
    QStringList codes;
    QList<ClassItem> items = read_class_items(class_tables().classes, class_tables().password, &codes);
    for (int i = 0; i < items.size(); ++i) items[i].value = i + 1;
    change(&items, &codes);
    ASSERT_TRUE(write_tree_table(class_tables().classes, class_tables().password, items, &codes, nullptr,
                                 TreeRecords::kKept));
    platform::db::close_all_tables();
  };
  const auto title_at = [](const QList<ClassItem>& items, const QString& title) {
    return std::find_if(items.begin(), items.end(), [&title](const ClassItem& i) { return i.text == title; }) -
           items.begin();
  };
  const struct {
    const char* name;
    std::function<void()> elsewhere;
    const char* path_now;  // nullptr: gone
  } cases[] = {
      {"renamed here", [this] { rename_goods_class(u("试样类"), u("样品类")); goods_window_.reset(); },
       "服装\\样品类"},
      {"renamed by another program",
       [&] {
         save_elsewhere([&](QList<ClassItem>* items, QStringList*) {
           (*items)[title_at(*items, u("试样类"))].text = u("样品类");
         });
       },
       "服装\\样品类"},
      {"renamed by another program after a class added before it there",
       [&] {
         save_elsewhere([&](QList<ClassItem>* items, QStringList* codes) {
           const qsizetype at = title_at(*items, u("试样类"));
           (*items)[at].text = u("样品类");
           // A class added at the end keeps every record before it.
           items->append(ClassItem{u("配饰"), 0, 0, 0, 1});
           codes->append(u("199"));
         });
       },
       "服装\\样品类"},
      {"deleted by another program",
       [&] {
         save_elsewhere([&](QList<ClassItem>* items, QStringList* codes) {
           const qsizetype at = title_at(*items, u("试样类"));
           items->removeAt(at);
           codes->removeAt(at);
         });
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleGoods begun;
    ASSERT_NO_FATAL_FAILURE(new_goods_in_sample_class(&begun));
    auto [e, code, number] = begun;

    c.elsewhere();
    save_typed_goods(e, u("试样商品"));
    if (c.path_now) {
      EXPECT_EQ(script_.shown_texts().last(), kSaveDoneMessage);
      EXPECT_EQ(goods_field(number, "分类"), QString::fromUtf8(c.path_now));
      EXPECT_TRUE(number.startsWith(code)) << number.toStdString();
    } else {
      EXPECT_EQ(script_.shown_texts().last(), kGoodsClassGoneMessage.arg(u("服装\\试样类")));
      EXPECT_FALSE(goods_number_exists(number));
      EXPECT_EQ(e->名称框->text(), u("试样商品"));
    }
    e->force_close();
    // The browser's tree, read before: a click on the class lists it under its
    // path of now.
    click_item(editor_browser_->属性分类框, u("服装"));
    if (!c.path_now) script_.press(MessageAnswer::kOk);
    click_item(editor_browser_->属性分类框, u("试样类"));
    if (c.path_now) {
      EXPECT_EQ(editor_browser_->class_path(), QString::fromUtf8(c.path_now));
    } else {
      EXPECT_EQ(script_.shown_texts().last(), kBrowserClassGoneMessage.arg(u("服装\\试样类")));
    }
    editor_browser_.reset();

    // Back as it was, for the next case.
    platform::db::close_all_tables();
    Table goods(class_tables().goods, class_tables().password);
    ASSERT_TRUE(goods.remove(platform::db::eq(kFieldGoodsNumber, number)));
    goods.close();
    save_elsewhere([&](QList<ClassItem>* items, QStringList* codes) {
      for (const QString& title : {u("样品类"), u("试样类"), u("配饰")}) {
        const qsizetype at = title_at(*items, title);
        if (at >= items->size()) continue;
        items->removeAt(at);
        codes->removeAt(at);
      }
    });
  }
}

// A kept sale's lines hold their goods' class path (大类名称), which the posting
// files them under for the class statistics: a class renamed in the window carries
// them with the goods, the paths under it too, and no other class's.
TEST_F(ClassReferencesTest, AClassRenamedCarriesTheClassOfTheKeptLines) {
  const QString kept_path = kept_sales_table();
  ASSERT_FALSE(kept_path.isEmpty());
  const QString class_path = goods_field("21101", "分类");
  ASSERT_TRUE(class_path.startsWith(u("服装\\男士服装"))) << class_path.toStdString();
  ASSERT_TRUE(
      keep_sale_with_lines(kept_path, {class_path, u("服装\\男士服装鞋"), u("服装\\男士服装\\衬衫")}));
  goods_classes();
  rename_goods_class(u("男士服装"), u("男装"));
  const QString renamed = goods_field("21101", "分类");
  ASSERT_TRUE(renamed.startsWith(u("服装\\男装"))) << renamed.toStdString();
  EXPECT_EQ(kept_line_classes(kept_path),
            QStringList({renamed, u("服装\\男士服装鞋"), u("服装\\男装\\衬衫")}));
}

// Goods a class edit moves to another class (into a sub-class added under their
// leaf class, up to the parent of a sub-class deleted) take the kept lines'
// class paths along, as a rename does: no kept line stays filed under a class
// its goods left, nor under one that is gone.
TEST_F(ClassReferencesTest, GoodsMovedByAClassEditTakeTheClassOfTheKeptLines) {
  const QString kept_path = kept_sales_table();
  ASSERT_FALSE(kept_path.isEmpty());
  ASSERT_EQ(goods_field("21101", "分类"), u("服装\\男士服装"));
  ASSERT_TRUE(keep_sale_with_lines(kept_path, {u("服装\\男士服装"), u("服装\\女士服装")}));
  GoodsClassWindow& w = goods_classes();
  click_item(w.分类设置框, u("男士服装"));
  script_.enter(u("衬衫"));
  w.add_child();
  ASSERT_EQ(goods_field("21101", "分类"), u("服装\\男士服装\\衬衫"));
  EXPECT_EQ(kept_line_classes(kept_path), QStringList({u("服装\\男士服装\\衬衫"), u("服装\\女士服装")}));

  click_item(w.分类设置框, u("衬衫"));
  w.delete_class();
  ASSERT_EQ(goods_field("21101", "分类"), u("服装\\男士服装"));
  EXPECT_EQ(kept_line_classes(kept_path), QStringList({u("服装\\男士服装"), u("服装\\女士服装")}));
}

// A class moved right under a leaf class that holds no goods but files kept lines
// (posted later under that path) is refused as a class with goods is: the lines
// would stand under a class with sub-classes. Nothing moves; with the lines gone,
// the move goes on.
TEST_F(ClassReferencesTest, AClassIsNotMovedUnderAClassTheKeptLinesAreFiledUnder) {
  const QString kept_path = kept_sales_table();
  ASSERT_FALSE(kept_path.isEmpty());
  ASSERT_TRUE(keep_sale_with_lines(kept_path, {u("鞋子\\女鞋")}));
  // The goods of 女鞋 moved to 男鞋 in the goods editor since the sale was kept.
  for (const QString& table : {class_tables().goods, class_tables().rates}) {
    Table t(table, class_tables().password);
    ASSERT_TRUE(t.replace(eq("分类", u("鞋子\\女鞋")), u("分类"), QVariant(u("鞋子\\男鞋"))));
  }
  GoodsClassWindow& w = goods_classes();
  click_item(w.分类设置框, u("童鞋"));
  const int at = w.分类设置框->selected();
  script_.press_on(u("分类“鞋子\\女鞋”仍被保留的销售单据使用，不能把“童鞋”移到它的下级"), MessageAnswer::kOk);
  QTest::mouseClick(w.右钮, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(w.分类设置框->depth(at), 2);
  EXPECT_FALSE(w.modified());
  EXPECT_EQ(kept_line_classes(kept_path), QStringList{u("鞋子\\女鞋")});

  {
    Table kept(kept_path, class_tables().password);
    ASSERT_TRUE(kept.first() && kept.remove());
  }
  click_item(w.分类设置框, u("童鞋"));
  QTest::mouseClick(w.右钮, Qt::LeftButton);
  EXPECT_EQ(w.分类设置框->depth(w.分类设置框->selected()), 3);
}

// A class deleted with its sub-classes under a class that stays: its goods move up
// to that class, and the kept lines filed under it or under its sub-classes move
// with them in the same change, never left under a path no class has; a class
// whose name only begins with its name keeps its lines.
TEST_F(ClassReferencesTest, AClassDeletedUnderItsParentMovesTheKeptLinesUpWithItsGoods) {
  const QString kept_path = kept_sales_table();
  ASSERT_FALSE(kept_path.isEmpty());
  const QString class_path = goods_field("21101", "分类");
  ASSERT_TRUE(class_path.startsWith(u("服装\\男士服装"))) << class_path.toStdString();
  ASSERT_TRUE(
      keep_sale_with_lines(kept_path, {class_path, u("服装\\男士服装鞋"), u("服装\\男士服装\\衬衫")}));
  GoodsClassWindow& w = goods_classes();
  click_item(w.分类设置框, u("男士服装"));
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  EXPECT_EQ(goods_field("21101", "分类"), u("服装"));
  EXPECT_EQ(kept_line_classes(kept_path), QStringList({u("服装"), u("服装\\男士服装鞋"), u("服装")}));
}

// The goods a class window would delete with their classes (a top-level class's
// goods, every goods for 清空重填 and 恢复默认) are not deleted while a kept
// document still names one of them: the document would resume naming goods the
// shop no longer has. Refused with what holds it, nothing written.
TEST_F(ClassReferencesTest, GoodsAKeptDocumentNamesAreNotDeletedWithTheirClasses) {
  const QString kept_path = kept_sales_table();
  ASSERT_FALSE(kept_path.isEmpty());
  {
    Table kept(kept_path, class_tables().password);
    ASSERT_TRUE(kept.append({QDateTime(QDate(2008, 8, 20), QTime()), u("XS080820001"), QString(),
                             u("21101￥男士衬衫￥黑色￥M￥1￥件"), u("王丽")}));
  }
  // Each with the user agreeing to the window's question, should it come.
  const struct {
    const char* name;
    QString question;
    MessageAnswer agree;
    std::function<void(GoodsClassWindow&)> act;
  } cases[] = {
      {"delete a top-level class", u("分类中有商品，删除分类将删除分类中的商品，继续删除吗？"),
       MessageAnswer::kYes,
       [](GoodsClassWindow& w) {
         click_item(w.分类设置框, u("服装"));
         QTest::mouseClick(w.删除按钮, Qt::LeftButton);
       }},
      {"清空重填", u("将要清空：\r\n1、商品分类\r\n2、仓库所有商品\r\n确认要清空吗？"), MessageAnswer::kOk,
       [](GoodsClassWindow& w) { QTest::mouseClick(w.清空按钮, Qt::LeftButton); }},
      {"恢复默认", u("将要清空\r\n1、商品分类\r\n2、型号设置\r\n3、仓库所有商品\r\n且不可恢复，请确认！"),
       MessageAnswer::kYes, [](GoodsClassWindow& w) { QTest::mouseClick(w.恢复分类按钮, Qt::LeftButton); }},
  };
  const QStringList goods_before = goods_classes_of(class_tables().goods);
  const QStringList classes_before =
      class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScript answers;
    answers.press_on(c.question, c.agree).press(MessageAnswer::kOk);
    GoodsClassWindow& w = goods_classes();
    c.act(w);
    ASSERT_FALSE(answers.shown_texts().isEmpty());
    EXPECT_TRUE(answers.shown_texts().last().contains(u("仍被保留的销售单据使用")))
        << answers.shown_texts().join(u(" / ")).toStdString();
    EXPECT_EQ(goods_classes_of(class_tables().goods).join(u(", ")).toStdString(),
              goods_before.join(u(", ")).toStdString());
    EXPECT_EQ(
        class_paths(read_class_items(class_tables().classes, class_tables().password), kGoodsPathSeparator)
            .join(u(", "))
            .toStdString(),
        classes_before.join(u(", ")).toStdString());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(answers));
    goods_window_.reset();
  }
}

}  // namespace
}  // namespace goods
