#include "goods/goods_browser_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "goods/goods_browser.h"
#include "goods/goods_editor.h"
#include "goods/goods_editor_window.h"
#include "goods/goods_table_rebuild.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_table.h"
#include "goods/warehouse_hub_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::eq;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// The class tree of the sample data: 服装 (0) with 男士服装 (1) under it.
constexpr int kClothes = 0;
constexpr int kMensWear = 1;
constexpr int kChildrensShoes = 16;  // 鞋子\童鞋: no goods in the sample

class GoodsBrowserWindowTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    prepare_warehouse_module();
    warehouse.rights.names << u("数量修改");
    warehouse.rights.flags << 1;
    warehouse.browser = GoodsBrowserState();
    browser_ = std::make_unique<GoodsBrowserWindow>();
    browser_->show();
  }
  void TearDown() override {
    browser_.reset();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }

  platform::ui::Grid* grid() { return browser_->导航表; }
  // A further goods 21199 of 男士服装, after the three of the sample data.
  void add_sample_goods(const QString& total_amount) {
    GoodsRecord sample;
    sample.class_path = u("服装\\男士服装");
    sample.number = u("21199");
    sample.name = u("样衣");
    sample.units = u("件");
    sample.total_amount = total_amount;
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(append_goods_record(goods, sample));
  }
  bool goods_exists(const QString& number) { return goods_number_exists(number); }
  // The editor opened from the row of a further goods 21199 (样衣); then, as another
  // window would, that goods renumbered 21198 and 21199 given to a new goods
  // 童鞋样品. `row` is the row the editor was opened from; null when a step failed.
  GoodsEditorWindow* editor_on_goods_renumbered_since(int* row) {
    add_sample_goods(QString());
    browser_->属性分类框->select(kMensWear);
    *row = browser_->row_of_goods(u("21199"));
    if (*row < 2) return nullptr;
    grid()->set_current_cell(*row, 0);
    browser_->open_goods_editor_from_browser();
    GoodsEditorWindow* editor = browser_->editor();
    if (editor == nullptr || editor->名称框->text() != u("样衣")) return nullptr;
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    GoodsRecord other;
    other.class_path = u("鞋子\\童鞋");
    other.number = u("21199");
    other.name = u("童鞋样品");
    other.units = u("双");
    if (!goods.find(platform::db::eq(kFieldGoodsNumber, u("21199"))) || !goods.set(kFieldGoodsNumber, u("21198")) ||
        !append_goods_record(goods, other))
      return nullptr;
    return editor;
  }
  // The editor opened on the first goods of 男士服装, `name` typed over its name.
  GoodsEditorWindow* editor_typed_over_first_goods(const QString& name) {
    browser_->属性分类框->select(kMensWear);
    grid()->set_current_cell(2, 0);
    browser_->open_goods_editor_from_browser();
    GoodsEditorWindow* editor = browser_->editor();
    if (editor == nullptr) return nullptr;
    editor->名称框->selectAll();
    tessaro_test::type_text(editor->名称框, name);
    return editor;
  }

  DialogScript script_;
  std::unique_ptr<GoodsBrowserWindow> browser_;
};

TEST_F(GoodsBrowserWindowTest, LeafClassFillsTheGridParentOnlyExpands) {
  ASSERT_GT(browser_->属性分类框->count(), 3);
  EXPECT_EQ(browser_->属性分类框->text(kMensWear), u("男士服装"));

  browser_->属性分类框->select(kClothes);
  EXPECT_EQ(grid()->row_count(), 2);
  EXPECT_TRUE(browser_->属性分类框->is_expanded(kClothes));
  EXPECT_TRUE(warehouse.browser.browser_print_title.isEmpty());

  browser_->属性分类框->select(kMensWear);
  EXPECT_EQ(warehouse.browser.goods_class_path, u("服装\\男士服装"));
  // A new opening forgets the class of the last one.
  {
    GoodsBrowserWindow again;
    again.show();
    EXPECT_TRUE(warehouse.browser.browser_print_title.isEmpty());
    EXPECT_TRUE(warehouse.browser.goods_class_path.isEmpty());
  }
  browser_->属性分类框->select(kClothes);
  browser_->属性分类框->select(kMensWear);
  EXPECT_EQ(browser_->分类编号标签->text(), u("21"));
  EXPECT_EQ(warehouse.browser.browser_print_title, u("仓库商品设置表-男士服装"));
  ASSERT_EQ(grid()->row_count(), 5);
  EXPECT_EQ(grid()->text(0, 4), u("表格化情况"));
  EXPECT_EQ(grid()->text(1, 9), u("全部"));
  EXPECT_EQ(grid()->column_width(3), 0);
  // 21102: 1|1|1|0|1, on sale, unit 套.
  EXPECT_EQ(grid()->text(3, 0), u("21102"));
  EXPECT_EQ(grid()->text(3, 1), u("男士商务西装"));
  EXPECT_EQ(grid()->text(3, 2), u("SWXZ"));
  for (int c : {4, 5, 6, 7}) EXPECT_TRUE(grid()->is_checked(3, c)) << c;
  EXPECT_FALSE(grid()->is_checked(3, 10));
  EXPECT_EQ(grid()->text(3, 8), u("套"));
  EXPECT_EQ(grid()->text(3, 9), u("套"));
  EXPECT_FALSE(grid()->is_checked(4, 6));  // 21103 has one price
  EXPECT_EQ(warehouse.browser.browser_units.size(), 3);
  EXPECT_EQ(warehouse.browser.browser_expansion_flags.value(1), u("1|1|1|0|1"));

  // Selecting the parent again leaves the list as it is.
  browser_->属性分类框->select(kClothes);
  EXPECT_EQ(grid()->row_count(), 5);

  browser_->resize(1000, 640);
  EXPECT_TRUE(screenshot(browser_.get(), "warehouse.browser.png"));
}

// The goods editor gives the focus back to the goods list when it closes, so the
// keys move in the list at once.
TEST_F(GoodsBrowserWindowTest, TheClosingEditorGivesTheFocusBackToTheGoodsList) {
  browser_->属性分类框->select(kMensWear);
  QApplication::setActiveWindow(browser_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(browser_.get()));
  grid()->set_current_cell(2, 0);
  grid()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(grid()->hasFocus());
  browser_->open_goods_editor_from_browser();
  QPointer<GoodsEditorWindow> editor = browser_->editor();
  ASSERT_NE(editor, nullptr);
  QApplication::setActiveWindow(editor);
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  editor->名称框->setFocus();
  QApplication::processEvents();
  editor->close();
  QApplication::processEvents();
  EXPECT_TRUE(grid()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(grid()->current_row(), 3);
}

TEST_F(GoodsBrowserWindowTest, OpeningTheEditorNeedsALeafClass) {
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  browser_->open_goods_editor_from_browser();
  browser_->属性分类框->select(kClothes);
  browser_->open_goods_editor_from_browser();
  EXPECT_EQ(script_.shown_texts(),
            QStringList({u("必须选择一个最小层级分类"), u("要选择商品分类的最小层级")}));
  EXPECT_EQ(browser_->editor(), nullptr);

  // Goods listed, none current: the first one opens.
  browser_->属性分类框->select(kMensWear);
  browser_->open_goods_editor_from_browser();
  ASSERT_NE(browser_->editor(), nullptr);
  EXPECT_EQ(browser_->editor()->browser_row(), 2);
  EXPECT_EQ(browser_->editor()->编号框->text(), u("21101"));
  EXPECT_TRUE(browser_->editor()->编号框->isReadOnly());

  // A class without goods opens the editor for a new goods.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.remove(platform::db::starts_with(kFieldClassPath, u("鞋子\\童鞋"))));
  }
  browser_->属性分类框->select(kChildrensShoes);
  ASSERT_EQ(browser_->属性分类框->text(kChildrensShoes), u("童鞋"));
  ASSERT_EQ(grid()->row_count(), 2);
  browser_->open_goods_editor_from_browser();
  ASSERT_NE(browser_->editor(), nullptr);
  EXPECT_EQ(browser_->editor()->browser_row(), 0);
  EXPECT_TRUE(browser_->editor()->编号框->text().isEmpty());
  EXPECT_EQ(browser_->editor()->分类框->text(), warehouse.browser.goods_class_path);
}

// A warehouse added while the browser is open rebuilds the goods tables and
// empties the work copy the list was filled from: the editor still opens on the
// goods of the row picked, and 修改 acts on it.
TEST_F(GoodsBrowserWindowTest, TheEditorOpensOnThePickedGoodsAfterTheGoodsTablesWereRebuilt) {
  browser_->属性分类框->select(kMensWear);
  ASSERT_EQ(grid()->text(3, 0), u("21102"));
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(append_warehouse(cksz, u("403"), u("东门仓库"), QString()));
  }
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));
  grid()->set_current_cell(3, 0);
  browser_->open_goods_editor_from_browser();
  GoodsEditorWindow* editor = browser_->editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->编号框->text(), u("21102"));
  EXPECT_EQ(editor->state().loaded_number, u("21102"));
  EXPECT_FALSE(editor->名称框->text().isEmpty());
}

// Opening the editor again does not drop what was typed into the open one
// without asking; cancelling keeps that editor and its typing.
TEST_F(GoodsBrowserWindowTest, OpeningTheEditorAgainAsksBeforeDroppingTyping) {
  browser_->属性分类框->select(kMensWear);
  grid()->set_current_cell(2, 0);
  browser_->open_goods_editor_from_browser();
  QPointer<GoodsEditorWindow> first = browser_->editor();
  ASSERT_NE(first, nullptr);
  // Nothing typed: the next row opens without a question.
  grid()->set_current_cell(3, 0);
  browser_->open_goods_editor_from_browser();
  QCoreApplication::processEvents();
  GoodsEditorWindow* second = browser_->editor();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->编号框->text(), u("21102"));
  EXPECT_TRUE(script_.shown_texts().isEmpty());

  second->名称框->selectAll();
  tessaro_test::type_text(second->名称框, u("改过的名称"));
  grid()->set_current_cell(4, 0);
  script_.press_on(kEditorTypingQuestion, MessageAnswer::kCancel);
  browser_->open_goods_editor_from_browser();
  EXPECT_EQ(browser_->editor(), second);
  EXPECT_EQ(second->名称框->text(), u("改过的名称"));
  EXPECT_EQ(second->state().loaded_number, u("21102"));

  script_.press_on(kEditorTypingQuestion, MessageAnswer::kDiscard);
  browser_->open_goods_editor_from_browser();
  ASSERT_NE(browser_->editor(), nullptr);
  EXPECT_EQ(browser_->editor()->编号框->text(), u("21103"));
  EXPECT_EQ(script_.shown_texts(), QStringList({kEditorTypingQuestion, kEditorTypingQuestion}));
  EXPECT_EQ(script_.shown().back().buttons, platform::ui::MessageButtons::kSaveDiscardCancel);
}

// 上一条/下一条 of the editor and its closing ask before typing gives way: 取消
// stays on the goods with the typing, 不保存 shows the next goods, 保存 modifies the
// goods typed over (its confirmation too) before the move.
TEST_F(GoodsBrowserWindowTest, TheEditorsNextAndCloseAskBeforeTypingGivesWay) {
  QPointer<GoodsEditorWindow> editor = editor_typed_over_first_goods(u("新名称"));
  ASSERT_NE(editor, nullptr);
  const QString first = editor->state().loaded_number;
  script_.press_on(kEditorTypingQuestion, MessageAnswer::kCancel);
  editor->按钮2->click();
  EXPECT_EQ(editor->state().loaded_number, first);
  EXPECT_EQ(editor->名称框->text(), u("新名称"));
  script_.press_on(kEditorTypingQuestion, MessageAnswer::kCancel);
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(editor->名称框->text(), u("新名称"));
  script_.press_on(kEditorTypingQuestion, MessageAnswer::kSave)
      .press_on(u("即将修改商品，原商品将被替换，请确认操作！"), MessageAnswer::kOk)
      .press_on(u("修改成功"), MessageAnswer::kOk);
  editor->按钮2->click();
  EXPECT_NE(editor->state().loaded_number, first);
  EXPECT_EQ(grid()->text(2, 1), u("新名称"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// 新建 leaves the goods shown as 下一条 does: typing not stored is asked about
// first. 取消 keeps the goods and the typing; 不保存 opens the empty form; a new
// goods typed and not saved is asked about too.
TEST_F(GoodsBrowserWindowTest, TheEditorsNewAsksBeforeTypingGivesWay) {
  QPointer<GoodsEditorWindow> editor = editor_typed_over_first_goods(u("新名称"));
  ASSERT_NE(editor, nullptr);
  const QString first = editor->state().loaded_number;
  script_.press_on(kEditorTypingQuestion, MessageAnswer::kCancel);
  editor->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  EXPECT_EQ(editor->state().loaded_number, first);
  EXPECT_EQ(editor->名称框->text(), u("新名称"));

  script_.press_on(kEditorTypingQuestion, MessageAnswer::kDiscard);
  editor->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  EXPECT_TRUE(editor->state().loaded_number.isEmpty());
  EXPECT_TRUE(editor->名称框->text().isEmpty());
  EXPECT_FALSE(editor->编号框->text().isEmpty());
  EXPECT_EQ(script_.shown_texts(), QStringList({kEditorTypingQuestion, kEditorTypingQuestion}));

  // Nothing typed since: no question.
  editor->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  EXPECT_EQ(script_.shown_texts().size(), 2);
  tessaro_test::type_text(editor->名称框, u("样衣"));
  script_.press_on(kEditorTypingQuestion, MessageAnswer::kCancel);
  editor->工具条1->button(GoodsEditorWindow::kNewButton)->click();
  EXPECT_EQ(editor->名称框->text(), u("样衣"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// The browser deletes the goods its row shows, by its number: a goods deleted
// elsewhere since is not looked for by its place in the work copy, which a
// second browser has filled with another class's goods meanwhile. The row goes,
// with a word, and no other goods is deleted.
TEST_F(GoodsBrowserWindowTest, DeleteOfAGoodsGoneSinceDeletesNoOtherGoods) {
  browser_->属性分类框->select(kMensWear);
  ASSERT_EQ(grid()->text(2, 0), u("21101"));
  const QString name = grid()->text(2, 1);
  {
    GoodsRecord shoes;
    shoes.class_path = u("鞋子\\童鞋");
    shoes.number = u("31101");
    shoes.name = u("童鞋样品");
    shoes.units = u("双");
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.remove(platform::db::starts_with(kFieldClassPath, u("鞋子\\童鞋"))));
    ASSERT_TRUE(append_goods_record(goods, shoes));
  }
  // Deleted by another window, and the work copy filled by a second browser.
  ASSERT_TRUE(delete_goods_records(u("21101")));
  auto other = std::make_unique<GoodsBrowserWindow>();
  other->show();
  other->属性分类框->select(kChildrensShoes);
  ASSERT_EQ(other->导航表->text(2, 0), u("31101"));

  grid()->set_current_cell(2, 0);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  EXPECT_TRUE(goods_exists(u("31101")));
  EXPECT_EQ(script_.shown_texts().last(), kListedGoodsGoneMessage.arg(name, u("21101")));
  EXPECT_EQ(browser_->row_of_goods(u("21101")), -1);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A goods deleted elsewhere while the browser lists it, and another goods added
// under the same number and name: 删除商品 on the stale row acts on the goods the
// row listed, which is gone; the goods added since stays, with its stock, and the
// row goes with a word.
TEST_F(GoodsBrowserWindowTest, DeleteOnARowListedBeforeTheGoodsWasDeletedAndAddedAgainDeletesNothing) {
  browser_->属性分类框->select(kMensWear);
  const int row = browser_->row_of_goods(u("21101"));
  ASSERT_GE(row, GoodsBrowserWindow::kFirstGoodsRow);
  const QString name = grid()->text(row, 1);
  GoodsRecord again;
  ASSERT_TRUE(read_stored_goods(u("21101"), &again));
  ASSERT_TRUE(delete_goods_records(u("21101")));
  // Added again without stock, so that nothing but the row's goods stops a delete.
  again.total_quantity.clear();
  again.total_amount.clear();
  for (WarehouseStock& s : again.stock) s.quantity = s.amount = QString();
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(append_goods_record(goods, again));
  }
  ASSERT_TRUE(goods_exists(u("21101")));

  grid()->set_current_cell(row, 0);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  browser_->删除商品->trigger();
  EXPECT_TRUE(goods_exists(u("21101")));
  EXPECT_EQ(script_.shown_texts().last(), kListedGoodsGoneMessage.arg(name, u("21101")));
  EXPECT_EQ(browser_->row_of_goods(u("21101")), -1);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A goods renumbered elsewhere since the list was filled and the editor loaded it,
// and its number given to another goods: 删除 on its row, and the editor's 删除,
// delete neither goods, and say the goods shown changed.
TEST_F(GoodsBrowserWindowTest, DeleteOfAGoodsWhoseNumberPassedToAnotherGoodsDeletesNoGoods) {
  int row = 0;
  GoodsEditorWindow* editor = editor_on_goods_renumbered_since(&row);
  ASSERT_NE(editor, nullptr);
  const std::function<void()> deletes[] = {
      [this] { browser_->delete_goods_from_browser(); },
      [editor] { editor->工具条1->button(GoodsEditorWindow::kDeleteButton)->click(); },
  };
  for (const auto& act : deletes) {
    grid()->set_current_cell(row, 0);
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    act();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(script_.shown_texts().last(), kBrowserGoodsChangedMessage.arg(u("21199")));
    EXPECT_TRUE(goods_exists(u("21199")));
    EXPECT_TRUE(goods_exists(u("21198")));
  }
}

// The same renumbering while the editor shows the goods: 修改 stores what the user
// typed into the goods shown, under its number of now, never into the goods that
// took its old number. Once the goods is gone (its record deleted), 修改 is refused
// with the typing kept in the window and neither goods written.
TEST_F(GoodsBrowserWindowTest, ModifyOfAGoodsWhoseNumberPassedToAnotherGoodsStoresIntoTheGoodsShown) {
  int row = 0;
  GoodsEditorWindow* editor = editor_on_goods_renumbered_since(&row);
  ASSERT_NE(editor, nullptr);
  const QString other_name = u("童鞋样品");
  const auto type_quick_code = [editor](const QString& text) {
    editor->快捷框->setFocus();
    editor->快捷框->selectAll();
    tessaro_test::type_text(editor->快捷框, text);
  };
  const auto press_modify = [this, editor] {
    editor->工具条1->button(GoodsEditorWindow::kModifyButton)->click();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  };
  const auto stored = [](const QString& number) {
    GoodsRecord r;
    EXPECT_TRUE(read_stored_goods(number, &r)) << number.toStdString();
    return r;
  };

  type_quick_code(u("YY"));
  script_.press(MessageAnswer::kOk).press_on(kModifyDoneMessage, MessageAnswer::kOk);
  press_modify();
  EXPECT_EQ(stored(u("21198")).quick_code, u("YY"));
  EXPECT_EQ(stored(u("21198")).name, u("样衣"));
  EXPECT_EQ(stored(u("21199")).name, other_name);
  EXPECT_EQ(stored(u("21199")).quick_code, QString());
  EXPECT_EQ(editor->编号框->text(), u("21198"));
  EXPECT_EQ(grid()->text(row, 0), u("21198"));

  // Renumbered again, 21197, and a goods of the same class given 21198: the list
  // filled again shows that goods under the old number, and a 修改 of the goods
  // shown leaves its row to it.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21198"))));
    ASSERT_TRUE(goods.set(kFieldGoodsNumber, u("21197")));
    GoodsRecord third;
    third.class_path = u("服装\\男士服装");
    third.number = u("21198");
    third.name = u("另一样衣");
    third.units = u("件");
    ASSERT_TRUE(append_goods_record(goods, third));
  }
  browser_->属性分类框->select(kChildrensShoes);
  browser_->属性分类框->select(kMensWear);
  const int third_row = browser_->row_of_goods(u("21198"));
  ASSERT_GE(third_row, 2);
  ASSERT_EQ(grid()->text(third_row, 1), u("另一样衣"));
  ASSERT_EQ(editor->编号框->text(), u("21198"));
  type_quick_code(u("XX"));
  script_.press(MessageAnswer::kOk).press_on(kModifyDoneMessage, MessageAnswer::kOk);
  press_modify();
  EXPECT_EQ(stored(u("21197")).quick_code, u("XX"));
  EXPECT_EQ(stored(u("21198")).quick_code, QString());
  EXPECT_EQ(grid()->text(third_row, 0), u("21198"));
  EXPECT_EQ(grid()->text(third_row, 1), u("另一样衣"));

  ASSERT_TRUE(Table(warehouse.goods_table_path, warehouse.table_password).remove(eq(kFieldGoodsNumber, u("21197"))));
  type_quick_code(u("ZZ"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  press_modify();
  EXPECT_EQ(script_.shown_texts().last(), kListedGoodsGoneMessage.arg(u("样衣"), u("21197")));
  EXPECT_EQ(editor->快捷框->text(), u("ZZ"));
  EXPECT_FALSE(goods_exists(u("21197")));
  EXPECT_EQ(stored(u("21198")).quick_code, QString());
  EXPECT_EQ(stored(u("21199")).name, other_name);
  EXPECT_EQ(stored(u("21199")).quick_code, QString());
}

// The goods the editor shows, the table's last, deleted elsewhere and another
// added under the same number and name: the editor's 删除 acts on the goods it
// loaded, by its record, so it deletes nothing and says that goods is gone; the
// goods added keeps its record. Renumbered and renamed elsewhere instead, the
// goods shown is not what the user confirmed: refused too.
TEST_F(GoodsBrowserWindowTest, TheEditorsDeleteActsOnTheGoodsItLoadedNeverOnOneAddedSinceInItsLikeness) {
  struct Case {
    const char* name;
    std::function<void(Table&)> act;
    QString said;
    QString kept;  // the number of the goods that must still be there, as it is
    QString kept_name;
    QString kept_quick_code;
  };
  const Case cases[] = {
      {"deleted and added again under its number and name",
       [](Table& goods) {
         ASSERT_TRUE(goods.remove(eq(kFieldGoodsNumber, u("21199"))));
         GoodsRecord again;
         again.class_path = u("服装\\男士服装");
         again.number = u("21199");
         again.name = u("样衣");
         again.units = u("件");
         again.quick_code = u("XY");
         ASSERT_TRUE(append_goods_record(goods, again));
       },
       kListedGoodsGoneMessage.arg(u("样衣"), u("21199")), u("21199"), u("样衣"), u("XY")},
      {"renumbered and renamed",
       [](Table& goods) {
         ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21199"))));
         ASSERT_TRUE(goods.set_values({{kFieldGoodsNumber, u("21198")}, {kFieldGoodsName, u("样衣二")}}));
       },
       kBrowserGoodsChangedMessage.arg(u("21199")), u("21198"), u("样衣二"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      ASSERT_TRUE(goods.remove(platform::db::one_of(kFieldGoodsNumber, {u("21198"), u("21199")})));
    }
    add_sample_goods(QString());
    browser_->属性分类框->select(kChildrensShoes);
    browser_->属性分类框->select(kMensWear);
    const int row = browser_->row_of_goods(u("21199"));
    ASSERT_GE(row, 2);
    grid()->set_current_cell(row, 0);
    browser_->open_goods_editor_from_browser();
    GoodsEditorWindow* editor = browser_->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->名称框->text(), u("样衣"));
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      c.act(goods);
    }
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    editor->工具条1->button(GoodsEditorWindow::kDeleteButton)->click();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(script_.shown_texts().last(), c.said);
    GoodsRecord kept;
    ASSERT_TRUE(read_stored_goods(c.kept, &kept));
    EXPECT_EQ(kept.name, c.kept_name);
    EXPECT_EQ(kept.quick_code, c.kept_quick_code);
  }
}

TEST_F(GoodsBrowserWindowTest, DeleteChecksRightRowAndStockThenLeavesTheCatalogue) {
  browser_->属性分类框->select(kMensWear);
  add_sample_goods(u(" 金额 !S!累计&红!0!0&合计!0! "));
  browser_->属性分类框->select(kClothes);
  browser_->属性分类框->select(kMensWear);
  ASSERT_EQ(grid()->row_count(), 6);

  script_.press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  grid()->set_current_cell(2, 0);  // 21101 holds stock worth 2380
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  grid()->set_current_cell(5, 0);
  script_.press(MessageAnswer::kCancel);
  browser_->delete_goods_from_browser();
  EXPECT_EQ(script_.shown_texts(),
            QStringList({u("请在表格中选择删除的行"), u("即将删除编号为21101的商品，继续按确认"),
                         u("发现有库存金额数据，库存金额为0才能删除"),
                         u("即将删除编号为21199的商品，继续按确认")}));
  EXPECT_EQ(script_.shown()[1].icon, MessageIcon::kWarning);
  EXPECT_EQ(script_.shown()[2].title, u("提示"));
  EXPECT_EQ(grid()->row_count(), 6);

  script_.press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  EXPECT_EQ(grid()->row_count(), 5);
  EXPECT_EQ(warehouse.browser.browser_units.size(), 3);
  EXPECT_FALSE(goods_exists(u("21199")));
  EXPECT_TRUE(goods_exists(u("21101")));

  warehouse.rights.flags.last() = 0;
  script_.press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  EXPECT_EQ(script_.shown_texts().last(), u("你没有操作权限"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(GoodsBrowserWindowTest, DeleteReadsTheStockAsItIsNowAndTheEditorMovesOn) {
  add_sample_goods(QString());
  browser_->属性分类框->select(kMensWear);
  ASSERT_EQ(grid()->text(5, 0), u("21199"));
  grid()->set_current_cell(5, 0);
  browser_->open_goods_editor_from_browser();
  ASSERT_NE(browser_->editor(), nullptr);
  ASSERT_EQ(browser_->editor()->编号框->text(), u("21199"));

  // Stock taken in after the list was filled counts.
  auto set_amount = [](const QString& amount) {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21199"))));
    ASSERT_TRUE(goods.set(kFieldTotalAmount, amount));
  };
  set_amount(u("150"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  EXPECT_EQ(script_.shown_texts().last(), u("发现有库存金额数据，库存金额为0才能删除"));
  EXPECT_TRUE(goods_exists(u("21199")));

  set_amount(u("0"));
  script_.press(MessageAnswer::kOk);
  browser_->delete_goods_from_browser();
  EXPECT_FALSE(goods_exists(u("21199")));
  ASSERT_EQ(grid()->row_count(), 5);
  // The editor no longer shows the goods that is gone.
  EXPECT_EQ(browser_->editor()->编号框->text(), u("21103"));
  EXPECT_EQ(browser_->editor()->state().loaded_number, u("21103"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(GoodsBrowserWindowTest, PrintsTheListUnderItsTitle) {
  platform::print::set_fallback_pdf_folder(dir_);
  browser_->属性分类框->select(kMensWear);
  browser_->print_goods_list();
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(120000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(u("仓库商品设置表-男士服装"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u("男士羊毛夹克")));
  platform::print::set_fallback_pdf_folder(QString());
}

TEST_F(GoodsBrowserWindowTest, OpeningFillsEmptyBarcodeMatrices) {
  // 21101 has no barcode matrix; switch it on with an empty 总条码 and reopen.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21101"))));
    EXPECT_TRUE(goods.set_values({{kFieldExtensionFlags, u("1|1|1|0|1")}, {kFieldBarcode, QString()}}));
  }
  browser_ = std::make_unique<GoodsBrowserWindow>();
  browser_->show();
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21101"))));
  EXPECT_EQ(goods.text(kFieldBarcode),
            u(" 价格 !小码!中码!大码!加大码!累计&白色!!!!! &浅蓝!!!!! &合计!!!!! "));
}

TEST_F(GoodsBrowserWindowTest, HubGoodsButtonOpensTheBrowser) {
  QWidget host;
  const core::Session context = goods_test::warehouse_session(dir_);
  const core::Host host_of_hub{&host, QRect(10, 60, 800, 480)};
  host.setGeometry(100, 100, 820, 560);
  host.show();
  WarehouseHubWindow* hub = start_warehouse_module(context, host_of_hub);
  hub->超级按钮115->click();
  const auto browsers = hub->findChildren<GoodsBrowserWindow*>();
  ASSERT_EQ(browsers.size(), 1);
  EXPECT_EQ(browsers[0]->windowTitle(), u("商品预览"));
  EXPECT_TRUE(browsers[0]->isVisible());
  EXPECT_GT(browsers[0]->属性分类框->count(), 0);
  delete hub;
}

}  // namespace
