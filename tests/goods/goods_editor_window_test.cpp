#include "goods/goods_editor_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "core/shared/document_separators.h"
#include "core/shared/matrix_text.h"
#include "goods/goods_browser.h"
#include "goods/goods_browser_window.h"
#include "goods/goods_class_window.h"
#include "goods/goods_classes.h"
#include "goods/goods_editor.h"
#include "goods/size_class_window.h"
#include "goods/size_classes.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"
#include "support/kept_document_fields.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::eq;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

constexpr int kMensWearClass = 1;      // goods class 服装\男士服装 (code 21)
constexpr int kWomensWear = 2;    // 服装\女士服装
constexpr int kBasicColours = 1;  // colour class 常用颜色/基本色
constexpr int kMensSizes = 1;     // size class 服装/男士服装: 小码 中码 大码 加大码

class GoodsEditorWindowTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    prepare_warehouse_module();
    warehouse.browser = GoodsBrowserState();
    browser_ = std::make_unique<GoodsBrowserWindow>();
    browser_->show();
    browser_->属性分类框->select(kMensWearClass);
  }
  void TearDown() override {
    browser_.reset();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }

  GoodsEditorWindow* open_editor() {
    browser_->open_goods_editor_from_browser();
    GoodsEditorWindow* editor = browser_->editor();
    EXPECT_NE(editor, nullptr);
    return editor;
  }
  void tick(GoodsEditorWindow* e, int item, bool on) { e->表格化选择->set_checked(item, on); }
  QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void press_toolbar(GoodsEditorWindow* e, int button) { e->工具条1->button(button)->click(); }
  // Fields of a stored goods written as an older version (or another program) left
  // them; true when written.
  bool store_goods_fields(const QString& number, const QList<std::pair<QString, QVariant>>& values) {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    return goods.find(eq(kFieldGoodsNumber, number)) && goods.set_values(values);
  }
  // The goods of `number` shown in the editor, opened from its browser row.
  GoodsEditorWindow* open_editor_on(const QString& number) {
    browser_->导航表->set_current_cell(browser_->row_of_goods(number), 0);
    return open_editor();
  }
  // A new goods typed up to its save: the number, a name and one unit.
  void type_new_goods(GoodsEditorWindow* e, const QString& number) {
    press_toolbar(e, GoodsEditorWindow::kNewButton);
    e->编号框->setText(number);
    e->名称框->setText(u("男士亚麻短裤"));
    e->扩展添加->click();
    e->计量明细表->set_text(1, 0, u("条"));
  }

  // A new goods 21180 of the base unit 条 (value 1) and a second unit 箱 whose
  // value is not typed yet.
  void type_goods_of_two_units(GoodsEditorWindow* e) {
    type_new_goods(e, u("21180"));
    tick(e, kUnitsItem, true);
    e->计量明细表->set_text(1, 1, u("1"));
    e->扩展添加->click();
    e->计量明细表->set_text(2, 0, u("箱"));
  }

  // 修改 pressed and confirmed, said done: the goods as stored now.
  GoodsRecord modified(GoodsEditorWindow* e, const QString& number) {
    script_.press_on(u("即将修改商品，原商品将被替换，请确认操作！"), MessageAnswer::kOk)
        .press_on(kModifyDoneMessage, MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kModifyButton);
    EXPECT_EQ(script_.shown_texts().last(), kModifyDoneMessage);
    GoodsRecord stored;
    EXPECT_TRUE(read_stored_goods(number, &stored));
    return stored;
  }

  DialogScript script_;
  std::unique_ptr<GoodsBrowserWindow> browser_;
};

TEST_F(GoodsEditorWindowTest, ShowsTheGoodsOfTheBrowserRowAndPages) {
  GoodsEditorWindow* e = open_editor();
  EXPECT_EQ(e->windowTitle(), u("商品基本属性"));
  EXPECT_EQ(e->名称框->text(), u("男士纯棉衬衫"));
  EXPECT_EQ(e->上限框->text(), u("200"));
  EXPECT_EQ(e->小分类框->text(), u("服装/男士服装"));
  EXPECT_EQ(e->条码框->text(), u("6920000000012"));
  EXPECT_FALSE(e->条码框->isReadOnly());
  EXPECT_TRUE(e->表格化选择->is_checked(kPriceItem));
  EXPECT_FALSE(e->表格化选择->is_checked(kBarcodeItem));
  EXPECT_EQ(e->表格化选择->item_text(kUnitsItem), u("只有一个计量单位"));
  EXPECT_EQ(items(e->已选颜色列表), QStringList({u("白色"), u("浅蓝")}));
  EXPECT_EQ(items(e->尺码位置框), QStringList({u("2"), u("3"), u("4"), u("5")}));
  EXPECT_TRUE(e->添加颜色按钮->isEnabled());
  EXPECT_EQ(e->计量明细表->text(1, 0), u("件"));
  EXPECT_TRUE(e->计量明细表->drop_down_items(1, 0).contains(u("箱")));

  script_.press(MessageAnswer::kOk);
  e->按钮1->click();
  EXPECT_EQ(script_.shown_texts(), QStringList({u("到顶了")}));
  e->按钮2->click();
  EXPECT_EQ(e->编号框->text(), u("21102"));
  EXPECT_TRUE(e->条码框->isReadOnly());  // barcodes per colour and size
  EXPECT_TRUE(e->条码框->text().isEmpty());
  e->按钮2->click();
  script_.press(MessageAnswer::kOk);
  e->按钮2->click();
  EXPECT_EQ(e->编号框->text(), u("21103"));
  EXPECT_EQ(script_.shown_texts().last(), u("到底了"));
  EXPECT_EQ(browser_->导航表->current_row(), 4);
}

// Two goods browsers open (the hub's button pressed twice), each on its own
// class: a new goods entered from one belongs to that browser's class and
// carries its class code, whatever class the other shows.
TEST_F(GoodsEditorWindowTest, ANewGoodsTakesTheClassOfItsOwnBrowser) {
  GoodsBrowserWindow other;
  other.show();
  other.属性分类框->select(kWomensWear);
  ASSERT_NE(other.分类编号标签->text(), browser_->分类编号标签->text());
  GoodsEditorWindow* e = open_editor();
  press_toolbar(e, GoodsEditorWindow::kNewButton);
  EXPECT_EQ(e->分类框->text(), u("服装\\男士服装"));
  EXPECT_EQ(e->编号框->text(), u("21104"));
}

TEST_F(GoodsEditorWindowTest, NewGoodsWithThreeColoursAndFourSizes) {
  GoodsEditorWindow* e = open_editor();
  press_toolbar(e, GoodsEditorWindow::kNewButton);
  EXPECT_EQ(e->编号框->text(), u("21104"));  // class 21, three goods listed
  EXPECT_TRUE(e->编号框->isReadOnly());
  EXPECT_EQ(e->分类框->text(), u("服装\\男士服装"));
  e->名称框->setText(u("男士亚麻衬衫"));
  e->快捷框->setText(u("YMCS"));
  e->扩展添加->click();
  e->计量明细表->set_text(1, 0, u("件"));
  tick(e, kQuantityItem, true);
  tick(e, kAmountItem, true);
  tick(e, kPriceItem, true);
  EXPECT_TRUE(e->添加颜色按钮->isEnabled());

  e->颜色选择表->select(kBasicColours);
  ASSERT_EQ(e->颜色列表->count(), 6);
  for (int i = 0; i < 3; ++i) e->添加颜色按钮->click();
  e->型号选择表->select(kMensSizes);
  ASSERT_EQ(e->型号列表->count(), 4);
  script_.press_on(u("到底了"), MessageAnswer::kOk);
  for (int i = 0; i < 4; ++i) e->添加尺码按钮->click();
  EXPECT_EQ(items(e->已选颜色列表), QStringList({u("黑色"), u("白色"), u("灰色")}));
  EXPECT_EQ(items(e->已选型号列表), QStringList({u("小码"), u("中码"), u("大码"), u("加大码")}));
  EXPECT_EQ(e->小分类框->text(), u("服装/男士服装"));

  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({u("到底了"), u("保存完成")}));
  // Both tell, neither asks: the information icon.
  for (const platform::ui::DialogRecord& shown : script_.shown())
    EXPECT_EQ(shown.icon, platform::ui::MessageIcon::kInformation) << shown.text.toStdString();
  ASSERT_EQ(browser_->导航表->row_count(), 6);
  EXPECT_EQ(browser_->导航表->current_row(), 5);
  EXPECT_EQ(browser_->导航表->text(5, 1), u("男士亚麻衬衫"));
  EXPECT_TRUE(e->编号框->isReadOnly());

  Table goods(warehouse.goods_table_path, warehouse.table_password);
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21104"))));
  const GoodsRecord r = read_goods_record(goods);
  EXPECT_EQ(r.row_col, u("5&6"));
  EXPECT_EQ(r.extension_flags, u("1|1|1|0|0"));
  EXPECT_EQ(r.size_class_path, u("服装/男士服装"));
  EXPECT_EQ(r.total_quantity,
            u(" 数量 !小码!中码!大码!加大码!累计&黑色!!!!! &白色!!!!! &灰色!!!!! &合计!!!!! "));

  e->resize(706, 530);
  EXPECT_TRUE(screenshot(e, "goods_editor.png"));
}

TEST_F(GoodsEditorWindowTest, NewGoodsJoinsTheClassTheBrowserShowsNow) {
  GoodsEditorWindow* e = open_editor();  // 21101 of 服装\男士服装
  browser_->属性分类框->select(kWomensWear);
  ASSERT_EQ(warehouse.browser.goods_class_path, u("服装\\女士服装"));
  press_toolbar(e, GoodsEditorWindow::kNewButton);
  EXPECT_EQ(e->分类框->text(), u("服装\\女士服装"));
  EXPECT_TRUE(e->编号框->text().startsWith(warehouse.browser.class_code));
  EXPECT_NE(warehouse.browser.class_code, u("21"));
}

// The toolbar takes no focus, so the unit cell's editor is still open when 保存 or
// 修改 is pressed: what the user chose or typed there must still be saved.
TEST_F(GoodsEditorWindowTest, UnitStillBeingEditedIsSaved) {
  GoodsEditorWindow* e = open_editor();
  press_toolbar(e, GoodsEditorWindow::kNewButton);
  e->名称框->setText(u("男士亚麻短裤"));
  e->扩展添加->click();
  ASSERT_TRUE(e->计量明细表->open_editor(1, 0));
  auto* combo = qobject_cast<QComboBox*>(e->计量明细表->active_editor());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(combo->findText(u("条")));
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({u("保存完成")}));
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21104"))));
  EXPECT_EQ(read_goods_record(goods).units, u("条"));

  tick(e, kUnitsItem, true);
  e->计量明细表->set_text(1, 1, u("1"));
  e->扩展添加->click();
  e->计量明细表->set_text(2, 0, u("箱"));
  ASSERT_TRUE(e->计量明细表->open_editor(2, 1));
  auto* line = qobject_cast<QLineEdit*>(e->计量明细表->active_editor());
  ASSERT_NE(line, nullptr);
  line->setText(u("20"));
  script_.press_on(u("即将修改商品，原商品将被替换，请确认操作！"), MessageAnswer::kOk);
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21104"))));
  EXPECT_EQ(read_goods_record(goods).units, u("条|1/箱|20"));
}

// A conversion value is a number every converter reads as one: typed as people
// type it, it is stored in its one plain form.
TEST_F(GoodsEditorWindowTest, AConversionValueTypedIsStoredInItsPlainForm) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"+12", "12"}, {"12.", "12"}, {"012", "12"}, {"12.50", "12.5"}, {"1.0", "1"}};
  GoodsEditorWindow* e = open_editor();
  type_goods_of_two_units(e);
  e->计量明细表->set_text(2, 1, u("6"));
  script_.press_on(kSaveDoneMessage, MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  ASSERT_EQ(script_.shown_texts().last(), kSaveDoneMessage);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(e->计量明细表->open_editor(2, 1));
    auto* line = qobject_cast<QLineEdit*>(e->计量明细表->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, QString::fromUtf8(c.typed));
    QTest::keyClick(line, Qt::Key_Return);
    const GoodsRecord stored = modified(e, u("21180"));
    EXPECT_EQ(stored.units, u("条|1/箱|") + QString::fromUtf8(c.stored));
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A unit chosen in the unit grid without its conversion value is not dropped from
// the goods unasked: the save is refused naming the unit, nothing stored.
TEST_F(GoodsEditorWindowTest, AUnitChosenWithoutItsConversionValueIsRefusedNotDropped) {
  GoodsEditorWindow* e = open_editor();
  type_goods_of_two_units(e);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({unit_factor_refusal(u("箱")), u("必须填写单位！")}));
  EXPECT_FALSE(goods_number_exists(u("21180")));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// The unit choices are read when the editor opens. A unit renamed in the units
// list since (条 → 条装) and chosen from those choices would leave the goods naming
// a unit the list no longer holds: refused, and offered again by its name of now.
TEST_F(GoodsEditorWindowTest, AUnitRenamedInTheListSinceIsNotSavedUnderItsOldName) {
  GoodsEditorWindow* e = open_editor();
  ASSERT_TRUE(e->计量明细表->drop_down_items(1, 0).contains(u("条")));
  auto* units = new UnitsBrandsWindow;
  units->show();
  platform::ui::Tree* tree = units->树型框1;
  int strip = -1;
  for (int i = 0; i < tree->count(); ++i) {
    if (tree->text(i) == u("条") && tree->parent_index(i) == 0) strip = i;
  }
  ASSERT_GE(strip, 0);
  tree->select(strip);
  tree->rename(strip);
  auto* title = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
  ASSERT_NE(title, nullptr);
  title->setText(u("条装"));
  QTest::keyClick(title, Qt::Key_Return);
  units->close();
  delete units;

  press_toolbar(e, GoodsEditorWindow::kNewButton);
  e->名称框->setText(u("男士亚麻短裤"));
  e->扩展添加->click();
  e->计量明细表->set_text(1, 0, u("条"));
  const QString gone = kUnitGoneMessage.arg(u("条"));
  script_.press_on(gone, MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts(), QStringList{gone});
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  goods.first();
  EXPECT_FALSE(goods.find(eq(kFieldGoodsNumber, u("21104"))));
  EXPECT_TRUE(e->计量明细表->drop_down_items(1, 0).contains(u("条装")));
  EXPECT_FALSE(e->计量明细表->drop_down_items(1, 0).contains(u("条")));

  e->计量明细表->set_text(1, 0, u("条装"));
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21104"))));
  EXPECT_EQ(read_goods_record(goods).units, u("条装"));
}

TEST_F(GoodsEditorWindowTest, CheckListSwitchesMatricesAndUnits) {
  GoodsEditorWindow* e = open_editor();  // 21101
  tick(e, kQuantityItem, false);
  EXPECT_FALSE(e->表格化选择->is_checked(kAmountItem));
  EXPECT_FALSE(e->表格化选择->is_checked(kPriceItem));
  EXPECT_EQ(e->已选颜色列表->count(), 0);
  EXPECT_FALSE(e->添加尺码按钮->isEnabled());
  tick(e, kAmountItem, true);
  EXPECT_FALSE(e->表格化选择->is_checked(kAmountItem));
  tick(e, kQuantityItem, true);
  EXPECT_EQ(items(e->已选颜色列表), QStringList({u("白色"), u("浅蓝")}));
  EXPECT_TRUE(e->state().working_total_amount.isEmpty());

  // Units: one unit refuses a second row; several units back to one keep the base.
  script_.press(MessageAnswer::kOk);
  e->扩展添加->click();
  EXPECT_EQ(script_.shown_texts().last(),
            u("如果需要增加计量单位，请在下面高级设置的表格化设置中勾选只有一个计量单位"));
  tick(e, kUnitsItem, true);
  EXPECT_EQ(e->表格化选择->item_text(kUnitsItem), u("有多个计量单位"));
  e->计量明细表->set_text(1, 1, u("2"));
  e->扩展添加->click();
  e->计量明细表->set_text(2, 0, u("箱"));
  e->计量明细表->set_text(2, 1, u("12"));
  tick(e, kUnitsItem, false);
  EXPECT_EQ(e->表格化选择->item_text(kUnitsItem), u("只有一个计量单位"));
  ASSERT_EQ(e->计量明细表->row_count(), 2);
  EXPECT_TRUE(e->计量明细表->text(1, 0).isEmpty());
  EXPECT_TRUE(e->计量明细表->text(1, 1).isEmpty());

  tick(e, kBarcodeItem, true);
  EXPECT_TRUE(e->条码框->isReadOnly());
  EXPECT_TRUE(e->条码框->text().isEmpty());
}

TEST_F(GoodsEditorWindowTest, UntickingTheQuantityMatrixThenModifyKeepsEveryWarehousesStock) {
  GoodsEditorWindow* e = open_editor();  // 21101, stock in 401 and 402
  GoodsRecord before;
  ASSERT_TRUE(read_stored_goods(u("21101"), &before));
  ASSERT_EQ(before.stock.size(), 2);
  tick(e, kQuantityItem, false);
  script_.press(MessageAnswer::kOk).press_on(u("修改成功"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));

  GoodsRecord after;
  ASSERT_TRUE(read_stored_goods(u("21101"), &after));
  EXPECT_EQ(after.extension_flags, u(" 0|0|0|0|0"));
  EXPECT_EQ(after.total_quantity, u("35"));
  EXPECT_EQ(after.total_amount, u("2380"));
  ASSERT_EQ(after.stock.size(), 2);
  double quantity = 0, amount = 0;
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(after.stock[i].quantity.toDouble(), matrix_grand_total(before.stock[i].quantity)) << i;
    EXPECT_DOUBLE_EQ(after.stock[i].amount.toDouble(), matrix_grand_total(before.stock[i].amount)) << i;
    EXPECT_GT(after.stock[i].quantity.toDouble(), 0) << i;
    quantity += after.stock[i].quantity.toDouble();
    amount += after.stock[i].amount.toDouble();
  }
  EXPECT_DOUBLE_EQ(quantity, 35);
  EXPECT_DOUBLE_EQ(amount, 2380);
  Table work(warehouse.goods_work_table_path, warehouse.table_password);
  work.first();
  ASSERT_TRUE(work.find(eq(kFieldGoodsNumber, u("21101"))));
  EXPECT_EQ(read_goods_record(work), after);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(GoodsEditorWindowTest, RemovingChosenColours) {
  GoodsEditorWindow* e = open_editor();  // 21101: 白色 and 浅蓝 hold stock
  e->已选颜色列表->setCurrentRow(0);
  EXPECT_EQ(e->颜色位置框->currentRow(), 0);
  script_.press(MessageAnswer::kOk);
  e->删除颜色按钮->click();
  EXPECT_EQ(script_.shown_texts().last(), u("发现指定参数有数量或金额，不能删除"));
  EXPECT_EQ(items(e->已选颜色列表), QStringList({u("白色"), u("浅蓝")}));
  EXPECT_EQ(e->已选颜色列表->currentRow(), 0);

  e->颜色选择表->select(kBasicColours);
  e->颜色列表->setCurrentRow(0);
  e->添加颜色按钮->click();  // 黑色
  script_.press(MessageAnswer::kOk);
  e->添加颜色按钮->click();  // 白色 is chosen already
  EXPECT_EQ(script_.shown_texts().last(), u("参数重复"));
  EXPECT_EQ(e->已选颜色列表->currentRow(), 0);
  EXPECT_EQ(items(e->颜色位置框), QStringList({u("2"), u("3"), u("0")}));
  EXPECT_TRUE(e->state().working_total_quantity.contains(u("&黑色!!!!! &合计")));

  e->已选颜色列表->setCurrentRow(2);
  e->删除颜色按钮->click();
  EXPECT_EQ(items(e->已选颜色列表), QStringList({u("白色"), u("浅蓝")}));
  EXPECT_EQ(items(e->颜色位置框), QStringList({u("2"), u("3")}));
  EXPECT_EQ(e->已选颜色列表->currentRow(), -1);
  EXPECT_FALSE(e->state().working_total_quantity.contains(u("黑色")));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// 删除纵向 counts the stock of the goods the editor shows, by its record. Renumbered
// elsewhere since and its old number given to another goods: stock posted since
// into the goods shown keeps the colour; stock of the goods that took its old
// number does not.
TEST_F(GoodsEditorWindowTest, RemovingAColourCountsTheStockOfTheGoodsShownNotOfItsOldNumber) {
  // 红 and 蓝 in one size, 蓝 holding `blue`.
  const auto matrix = [](int blue) {
    const QString b = QString::number(blue), total = QString::number(1 + blue);
    return core::MatrixText({{u("数量"), u("S"), u("合计")},
                             {u("红"), u("1"), u("1")},
                             {u("蓝"), b, b},
                             {u("合计"), total, total}})
        .text();
  };
  const auto goods_of = [&matrix](const QString& number, const QString& name, int blue) {
    GoodsRecord r;
    r.class_path = u("服装\\男士服装");
    r.number = number;
    r.name = name;
    r.units = u("件");
    r.extension_flags = u(" 1|0|0|0|0");
    r.total_quantity = matrix(blue);
    return r;
  };
  struct Case {
    const char* name;
    int shown_blue;  // 蓝 of the goods shown, posted since it was loaded
    int other_blue;  // 蓝 of the goods given its old number
    bool removed;
  };
  // The colour stays in the first case only: the editor is left as loaded for the next.
  const Case cases[] = {
      {"stock posted since into the goods shown", 3, 0, false},
      {"stock of the goods given its old number", 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      ASSERT_TRUE(goods.remove(platform::db::one_of(kFieldGoodsNumber, {u("21198"), u("21199")})));
      ASSERT_TRUE(append_goods_record(goods, goods_of(u("21199"), u("样衣"), 0)));
    }
    browser_->属性分类框->select(kWomensWear);
    browser_->属性分类框->select(kMensWearClass);
    const int row = browser_->row_of_goods(u("21199"));
    ASSERT_GE(row, 2);
    browser_->导航表->set_current_cell(row, 0);
    GoodsEditorWindow* e = open_editor();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(items(e->已选颜色列表), QStringList({u("红"), u("蓝")}));
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21199"))));
      ASSERT_TRUE(rewrite_goods_record(goods, goods_of(u("21198"), u("样衣"), c.shown_blue)));
      ASSERT_TRUE(append_goods_record(goods, goods_of(u("21199"), u("另一样衣"), c.other_blue)));
    }
    e->已选颜色列表->setCurrentRow(1);
    if (!c.removed) script_.press_on(kParameterHoldsStockMessage, MessageAnswer::kOk);
    e->删除颜色按钮->click();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(items(e->已选颜色列表), c.removed ? QStringList({u("红")}) : QStringList({u("红"), u("蓝")}));
  }
}

// With 手动 ticked a loaded goods takes a new number on 修改, checked as a new
// goods' number is; its browser copy and its commission rates follow.
TEST_F(GoodsEditorWindowTest, ALoadedGoodsIsRenumberedByHand) {
  GoodsEditorWindow* e = open_editor();
  e->按钮2->click();  // 21102, rates 0.02&0.02&0.03
  ASSERT_EQ(e->编号框->text(), u("21102"));
  EXPECT_TRUE(e->编号框->isReadOnly());
  e->选择框1->setChecked(true);
  EXPECT_FALSE(e->编号框->isReadOnly());
  // Refused: another goods' number, and one longer than the field.
  struct Case {
    const char* number;
    const char* message;
  };
  for (const Case& c : {Case{"21101", "编号重复。请修改。"},
                        Case{"2110300000000000000001", "商品编号太长，最多20个字母或数字（10个汉字）"}}) {
    e->编号框->setText(u(c.number));
    script_.press(MessageAnswer::kOk).press_on(u(c.message), MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kModifyButton);
    EXPECT_EQ(script_.shown_texts().last(), u(c.message));
    EXPECT_TRUE(goods_number_exists(u("21102")));
  }
  e->编号框->setText(u("21199"));
  script_.press(MessageAnswer::kOk).press_on(u("修改成功"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  EXPECT_FALSE(goods_number_exists(u("21102")));
  EXPECT_TRUE(goods_number_exists(u("21199")));
  for (const QString& table : {warehouse.goods_work_table_path, warehouse.commission_rates_path}) {
    Table t(table, warehouse.table_password);
    EXPECT_EQ(t.count(eq(u("商品编号"), u("21102"))), 0) << table.toStdString();
    EXPECT_EQ(t.count(eq(u("商品编号"), u("21199"))), 1) << table.toStdString();
  }
  Table rates(warehouse.commission_rates_path, warehouse.table_password);
  ASSERT_TRUE(rates.find(eq(u("商品编号"), u("21199"))));
  EXPECT_EQ(rates.text(u("提成比例")), u("0.02&0.02&0.03"));
  EXPECT_EQ(browser_->导航表->text(3, 0), u("21199"));
  // Back to 自动: the box shows the stored number again and cannot be typed in.
  e->编号框->setText(u("99"));
  e->选择框1->setChecked(false);
  EXPECT_EQ(e->编号框->text(), u("21199"));
  EXPECT_TRUE(e->编号框->isReadOnly());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A number typed with blanks around it or in full-width digits (an input method
// left on) is the number it shows: another goods' number so typed is refused, and
// a new one is stored plain, as the documents' goods lookup reads what is typed.
TEST_F(GoodsEditorWindowTest, ANumberTypedWithBlanksOrFullWidthDigitsIsTheNumberItShows) {
  GoodsEditorWindow* e = open_editor();
  e->按钮2->click();  // 21102
  ASSERT_EQ(e->编号框->text(), u("21102"));
  e->选择框1->setChecked(true);
  for (const char* number : {" 21101", "21101　", "２１１０１"}) {
    SCOPED_TRACE(number);
    e->编号框->setText(u(number));
    script_.press(MessageAnswer::kOk).press_on(u("编号重复。请修改。"), MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kModifyButton);
    EXPECT_EQ(script_.shown_texts().last(), u("编号重复。请修改。"));
    EXPECT_TRUE(goods_number_exists(u("21102")));
    EXPECT_FALSE(goods_number_exists(u(number)));
  }
  e->编号框->setText(u(" ２１１９９ "));
  script_.press(MessageAnswer::kOk).press_on(u("修改成功"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  EXPECT_TRUE(goods_number_exists(u("21199")));
  EXPECT_FALSE(goods_number_exists(u("21102")));

  type_new_goods(e, u("２１１０３ "));
  script_.press_on(u("编号重复，请修改"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts().last(), u("编号重复，请修改"));
  e->编号框->setText(u("　２１１８８"));
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_TRUE(goods_number_exists(u("21188")));
  EXPECT_EQ(e->编号框->text(), u("21188"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A goods stored before numbers were read plain keeps its number as typed then
// (full-width digits, blanks at its ends): that number is still its own, so a new
// goods or a renumbering typed as it shows, in either form, is refused as taken and
// is never proposed, else two goods would stand under one number.
TEST_F(GoodsEditorWindowTest, ANumberStoredFullWidthOrWithBlanksIsTakenInEitherForm) {
  for (const char* stored : {"２１１０３", "21103 "}) {
    SCOPED_TRACE(stored);
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21103")) || eq(kFieldGoodsNumber, u("２１１０３"))));
      ASSERT_TRUE(goods.set(kFieldGoodsNumber, u(stored)));
      ASSERT_TRUE(goods.close());
    }
    EXPECT_NE(next_goods_number(u("21"), 2), u("21103"));

    GoodsEditorWindow* e = open_editor();
    ASSERT_EQ(e->编号框->text(), u("21101"));
    e->选择框1->setChecked(true);
    for (const char* typed : {"21103", "２１１０３"}) {
      e->编号框->setText(u(typed));
      script_.press(MessageAnswer::kOk).press_on(u("编号重复。请修改。"), MessageAnswer::kOk);
      press_toolbar(e, GoodsEditorWindow::kModifyButton);
      EXPECT_EQ(script_.shown_texts().last(), u("编号重复。请修改。")) << typed;
      EXPECT_TRUE(goods_number_exists(u("21101")));
    }
    e->选择框1->setChecked(false);

    type_new_goods(e, u("21103"));
    script_.press_on(u("编号重复，请修改"), MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kSaveButton);
    EXPECT_EQ(script_.shown_texts().last(), u("编号重复，请修改"));
    EXPECT_FALSE(goods_number_exists(u("21103")));
    script_.press_on(u("商品编辑窗口中有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
    e->close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A goods number the documents still name, left by a goods deleted or renumbered
// since (a posted sale of 21104), is neither proposed for a new goods nor taken when
// typed: the new goods would take that goods' sales as its own. A goods a kept
// document names by its number keeps it: the document would resume with no goods.
TEST_F(GoodsEditorWindowTest, ANumberTheDocumentsStillNameGoesToNoOtherGoods) {
  const QString posted = path(u("xsk/bjjjspltw.edb"));
  ASSERT_TRUE(platform::db::make_table_if_missing(
      posted, {{u("单据号"), platform::db::FieldType::kText, 20}, {u("编号"), platform::db::FieldType::kText, 20}},
      warehouse.table_password));
  ASSERT_TRUE(Table(posted, warehouse.table_password).append({u("LS080820001"), u("21104")}));
  GoodsEditorWindow* e = open_editor();
  press_toolbar(e, GoodsEditorWindow::kNewButton);
  EXPECT_EQ(e->编号框->text(), u("21105"));
  e->选择框1->setChecked(true);
  e->编号框->setText(u("21104"));
  e->名称框->setText(u("男士亚麻短裤"));
  e->扩展添加->click();
  e->计量明细表->set_text(1, 0, u("条"));
  const QString named = kGoodsNumberNamedMessage.arg(u("21104"), u("销售单据"));
  script_.press_on(named, MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  EXPECT_EQ(script_.shown_texts(), QStringList{named});
  EXPECT_FALSE(goods_number_exists(u("21104")));

  // Renumbered onto it, or away from a number a kept document names: refused too.
  const QString kept = path(u("xsk/lszdt.edb"));
  std::ignore = platform::db::table_file_delete(kept);
  ASSERT_TRUE(platform::db::make_table_if_missing(kept, tessaro_test::kept_document_fields(), warehouse.table_password));
  ASSERT_TRUE(Table(kept, warehouse.table_password)
                  .append({QDateTime(QDate(2008, 8, 20), QTime()), u("XS080820001"),
                           u("0$王丽华$800002$主仓库$张晓燕$yyy$ $1$401$城东片区$ "),
                           u("21101￥男式衬衫￥黑色￥中码￥2￥件"), u("王丽华")}));
  script_.press_on(u("商品编辑窗口中有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
  e->close();
  QApplication::processEvents();
  e = open_editor();
  ASSERT_EQ(e->编号框->text(), u("21101"));
  e->选择框1->setChecked(true);
  for (const char* number : {"21104", "21199"}) {
    SCOPED_TRACE(number);
    e->编号框->setText(u(number));
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kModifyButton);
    ASSERT_FALSE(script_.shown_texts().isEmpty());
    EXPECT_TRUE(script_.shown_texts().last().contains(u("仍被"))) << script_.shown_texts().last().toStdString();
    EXPECT_TRUE(goods_number_exists(u("21101")));
    EXPECT_FALSE(goods_number_exists(u(number)));
  }
}

// A name or number stored with a separator of the documents' texts (by an older
// version) passes as stored: a modify of another box is not refused for it; the
// same name typed over another goods is.
TEST_F(GoodsEditorWindowTest, ANameStoredWithASeparatorPassesAsStored) {
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21101"))));
    ASSERT_TRUE(goods.set_values({{kFieldGoodsName, u("衬衫$特价")}}));
  }
  GoodsEditorWindow* e = open_editor();
  ASSERT_EQ(e->名称框->text(), u("衬衫$特价"));
  e->快捷框->setText(u("CSTJ"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts().last(), kModifyDoneMessage);
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21101"))));
    EXPECT_EQ(goods.text(kFieldQuickCode), u("CSTJ"));
  }
  e->按钮2->click();
  e->名称框->setText(u("西装$特价"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts().last(), core::document_separator_refusal(u("西装$特价"), kFieldGoodsName));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(GoodsEditorWindowTest, ModifyActsOnTheLoadedGoodsAndDeleteMovesOn) {
  GoodsEditorWindow* e = open_editor();
  e->按钮2->click();  // 21102, rates 0.02&0.02&0.03
  e->名称框->setText(u("男士西装套装"));
  script_.press(MessageAnswer::kOk).press_on(u("修改成功"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_EQ(script_.shown_texts(),
            QStringList({u("即将修改商品，原商品将被替换，请确认操作！"), u("修改成功")}));
  EXPECT_EQ(browser_->导航表->text(3, 1), u("男士西装套装"));
  Table rates(warehouse.commission_rates_path, warehouse.table_password);
  rates.first();
  ASSERT_TRUE(rates.find(eq(u("商品编号"), u("21102"))));
  EXPECT_EQ(rates.text(u("商品名称")), u("男士西装套装"));
  EXPECT_EQ(rates.text(u("提成比例")), u("0.02&0.02&0.03"));

  // 21102 holds 53 pieces: deleting asks twice.
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kDeleteButton);
  EXPECT_EQ(script_.shown_texts().mid(2),
            QStringList({u("即将删除男士西装套装，请确认操作。"),
                         u("发现该条商品有数量，如果一定要删除，请按确认，否则按取消"), u("删除成功")}));
  EXPECT_FALSE(goods_number_exists(u("21102")));
  ASSERT_EQ(browser_->导航表->row_count(), 4);
  EXPECT_EQ(browser_->导航表->current_row(), 3);
  EXPECT_EQ(e->编号框->text(), u("21103"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(GoodsEditorWindowTest, SizeClassesOpenAsAChildOfTheEditor) {
  GoodsEditorWindow* e = open_editor();
  warehouse.class_windows = ClassWindowsState();
  e->设置尺码按钮->click();
  const auto windows = e->findChildren<SizeClassWindow*>();
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(windows[0]->windowTitle(), u("横向表头分类设置"));
  EXPECT_TRUE(warehouse.class_windows.size_window_from_goods_editor);
  windows[0]->force_close();
}

// A size window open already is the one the editor's button brings forward: a
// second window over the same tree would write its own tree back at its close,
// over a class renamed in the first, whose sizes had moved to the new name.
TEST_F(GoodsEditorWindowTest, TheSizeClassesOpenInOneWindow) {
  GoodsEditorWindow* e = open_editor();
  warehouse.class_windows = ClassWindowsState();
  e->设置尺码按钮->click();
  e->设置尺码按钮->click();
  const auto windows = e->findChildren<SizeClassWindow*>();
  ASSERT_FALSE(windows.isEmpty());
  SizeClassWindow* first = windows.first();
  SizeClassWindow* last = windows.last();
  EXPECT_EQ(windows.size(), 1);

  // 男士服装 renamed in one, a class added in the other, both closed.
  first->分类树型框->select(kMensSizes);
  script_.enter(u("男装"));
  first->修改按钮->click();
  last->分类树型框->select(0);
  ASSERT_TRUE(last->add_child_class());
  end_tree_edit(last->分类树型框);
  first->force_close();
  if (last != first) last->force_close();
  QApplication::processEvents();

  Table classes(warehouse.size_class_table_path, warehouse.table_password);
  QStringList titles;
  for (classes.first(); !classes.eof(); classes.next()) titles << classes.text(u("标题"));
  EXPECT_TRUE(titles.contains(u("男装")));
  EXPECT_TRUE(titles.contains(u("新子项目")));
  EXPECT_EQ(list_class_entries(warehouse.size_table_path, warehouse.table_password, u("服装/男装")).size(), 4);
  // The editor's size tree shows the classes as stored.
  QStringList shown;
  for (int i = 0; i < e->型号选择表->count(); ++i) shown << e->型号选择表->text(i);
  EXPECT_EQ(shown, titles);
}

TEST_F(GoodsEditorWindowTest, PictureAndStopMarkAreStoredWithTheGoods) {
  GoodsEditorWindow* e = open_editor();
  const QString picture = dir_ + "/衬衫.png";
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(picture));

  script_.enter(picture).cancel();
  e->打开图片按钮->click();
  EXPECT_EQ(e->图片路径->text(), picture);
  EXPECT_FALSE(e->图片框1->pixmap().isNull());
  e->打开图片按钮->click();  // cancelled: the picture stays
  EXPECT_EQ(e->图片路径->text(), picture);

  e->停售框->setChecked(true);
  EXPECT_EQ(e->停售框->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  script_.press(MessageAnswer::kOk).press_on(u("修改成功"), MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kModifyButton);
  EXPECT_TRUE(browser_->导航表->is_checked(2, 10));

  Table goods(warehouse.goods_table_path, warehouse.table_password);
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21101"))));
  const GoodsRecord r = read_goods_record(goods);
  EXPECT_EQ(QString::fromUtf8(r.picture), picture);
  EXPECT_EQ(r.stopped, kSaleStopped);
  // The stock of the goods is as it was.
  EXPECT_TRUE(r.total_quantity.endsWith(u("&合计!8!15!7!5!35")));

  // The goods comes back with both.
  e->按钮2->click();
  e->按钮1->click();
  EXPECT_TRUE(e->停售框->isChecked());
  EXPECT_FALSE(e->图片框1->pixmap().isNull());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// 退出 closes the editor; no two buttons share a key (a shared one only moves the
// focus), so Alt+N is 新建's and Alt+C 退出's alone.
TEST_F(GoodsEditorWindowTest, ExitClosesTheEditorAndEveryButtonHasAKeyOfItsOwn) {
  GoodsEditorWindow* e = open_editor();
  QStringList keys;
  for (const QAbstractButton* button : e->findChildren<QAbstractButton*>()) {
    const QRegularExpressionMatch key = QRegularExpression(QStringLiteral("&(\\w)")).match(button->text());
    if (!key.hasMatch()) continue;
    EXPECT_FALSE(keys.contains(key.captured(1).toUpper())) << button->text().toStdString();
    keys << key.captured(1).toUpper();
  }
  EXPECT_EQ(e->工具条1->button_text(GoodsEditorWindow::kSaveButton), u("保存(&S)"));

  EXPECT_EQ(e->工具条1->button(GoodsEditorWindow::kNewButton)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
  // Alt+C is 退出's alone: the key clicks it, and the click closes the editor.
  EXPECT_EQ(e->工具条1->button(GoodsEditorWindow::kExitButton)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
  QPointer<GoodsEditorWindow> by_button(e);
  ASSERT_TRUE(by_button->isVisible());
  press_toolbar(e, GoodsEditorWindow::kExitButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(by_button.isNull() || !by_button->isVisible());
}


// The colour and size lists are read when a class is picked. A colour or size
// chosen from them and renamed or deleted there since (no goods named it, so the
// class window let it go) would leave the new goods naming one the lists no
// longer hold: refused naming it, nothing stored. Those a goods was loaded with
// stay as stored, listed or not.
TEST_F(GoodsEditorWindowTest, AColourOrSizeGoneFromItsListSinceItWasChosenIsNotSaved) {
  const struct {
    bool colour;
    const char* renamed_to;  // nullptr: deleted
  } cases[] = {{true, "乌黑"}, {true, nullptr}, {false, "特小码"}, {false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.colour ? "colour " : "size ") + (c.renamed_to ? "renamed" : "deleted"));
    GoodsEditorWindow* e = open_editor();
    type_new_goods(e, u("21180"));
    tick(e, kQuantityItem, true);
    // A name of its own in each list (the sample's are shared among classes), chosen.
    platform::ui::Tree* trees[] = {e->颜色选择表, e->型号选择表};
    QListWidget* offers[] = {e->颜色列表, e->型号列表};
    QPushButton* adds[] = {e->添加颜色按钮, e->添加尺码按钮};
    const int classes[] = {kBasicColours, kMensSizes};
    const QString tables[] = {warehouse.colour_table_path, warehouse.size_table_path};
    const QString names[] = {u("试样色"), u("试样码")};
    QString owners[2];
    for (int axis = 0; axis < 2; ++axis) {
      trees[axis]->select(classes[axis]);
      owners[axis] = core::tree_item_path_slash(trees[axis]);
      ASSERT_TRUE(append_entry(tables[axis], warehouse.table_password, owners[axis], names[axis]));
      trees[axis]->select(-1);
      trees[axis]->select(classes[axis]);
      ASSERT_EQ(offers[axis]->item(offers[axis]->count() - 1)->text(), names[axis]);
      offers[axis]->setCurrentRow(offers[axis]->count() - 1);
      script_.press_on(u("到底了"), MessageAnswer::kOk);
      adds[axis]->click();
    }
    ASSERT_EQ(items(e->已选颜色列表), QStringList{names[0]});
    ASSERT_EQ(items(e->已选型号列表), QStringList{names[1]});

    const int axis = c.colour ? 0 : 1;
    const QString& gone = names[axis];
    auto take_away = [&] {
      return c.renamed_to ? rename_entry(tables[axis], warehouse.table_password, owners[axis], gone,
                                         QString::fromUtf8(c.renamed_to))
                          : delete_entries(tables[axis], warehouse.table_password, owners[axis], gone);
    };
    auto put_back = [&] {
      return c.renamed_to ? rename_entry(tables[axis], warehouse.table_password, owners[axis],
                                         QString::fromUtf8(c.renamed_to), gone)
                          : append_entry(tables[axis], warehouse.table_password, owners[axis], gone);
    };
    ASSERT_TRUE(take_away());
    const QString refusal = kMatrixEntryGoneMessage.arg(c.colour ? u("颜色") : u("尺码"), gone);
    script_.press_on(refusal, MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kSaveButton);
    EXPECT_EQ(script_.shown_texts().last(), refusal);
    EXPECT_FALSE(goods_number_exists(u("21180")));

    // Put back, the goods is stored with it.
    ASSERT_TRUE(put_back());
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kSaveButton);
    EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
    ASSERT_TRUE(goods_number_exists(u("21180")));

    // Gone again: the goods keeps it, as stored, through a modify of its name.
    ASSERT_TRUE(take_away());
    e->名称框->setText(u("男士亚麻长裤"));
    const GoodsRecord stored = modified(e, u("21180"));
    EXPECT_EQ(stored.name, u("男士亚麻长裤"));
    EXPECT_TRUE(stored.total_quantity.contains(gone));

    // The next case starts from the sample data.
    ASSERT_TRUE(put_back());
    script_.press_on(u("即将删除男士亚麻长裤，请确认操作。"), MessageAnswer::kOk)
        .press_on(kDeleteDoneMessage, MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kDeleteButton);
    ASSERT_FALSE(goods_number_exists(u("21180")));
    for (int k = 0; k < 2; ++k)
      ASSERT_TRUE(delete_entries(tables[k], warehouse.table_password, owners[k], names[k]));
    e->force_close();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  }
}

// Units an older version stored apart from the rules a unit typed now is held to
// (a goods marked for several units holding one unit without its value, a second
// unit without its value, a single unit with its value) pass as stored: a modify
// of another box is not refused for them and leaves them as they were.
TEST_F(GoodsEditorWindowTest, UnitsStoredApartFromTheRulesPassAsStored) {
  const struct {
    const char* units;
    bool several;
  } cases[] = {{"件", true}, {"件|1/箱|", true}, {"件|1", false}};
  int typed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    const QString quick_code = u("KZ") + QString::number(++typed);
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      goods.first();
      ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21103"))));
      const ExtensionFlags flags = parse_extension_flags(goods.text(kFieldExtensionFlags));
      ExtensionFlags stored = flags;
      stored.several_units = c.several;
      ASSERT_TRUE(goods.set_values({{kFieldUnits, QString::fromUtf8(c.units)},
                                    {kFieldExtensionFlags, build_extension_flags_text(stored)}}));
    }
    browser_->导航表->set_current_cell(browser_->row_of_goods(u("21103")), 0);
    GoodsEditorWindow* e = open_editor();
    ASSERT_EQ(e->编号框->text(), u("21103"));
    EXPECT_FALSE(e->has_unsaved_typing());
    e->快捷框->setText(quick_code);
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    press_toolbar(e, GoodsEditorWindow::kModifyButton);
    EXPECT_EQ(script_.shown_texts().last(), kModifyDoneMessage);
    GoodsRecord stored;
    ASSERT_TRUE(read_stored_goods(u("21103"), &stored));
    EXPECT_EQ(stored.quick_code, quick_code);
    EXPECT_EQ(stored.units, QString::fromUtf8(c.units));
    e->force_close();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  }
}

// A barcode is found by a scan as a whole key: typed into the box with blanks
// around it (pasted from a list) or in full-width digits (an input method left
// on), it is stored as the key it says, on a new goods and on a modify, and the
// goods is found by it; one left as shown stays as stored.
TEST_F(GoodsEditorWindowTest, ABarcodeTypedIsStoredAsTheKeyItSays) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{" 6920000000999 ", "6920000000999"},
               {"６９２００００００１００８", "6920000001008"},
               {"6920000001015　", "6920000001015"}};
  GoodsEditorWindow* e = open_editor();
  type_new_goods(e, u("21180"));
  // Typed through an input method: QTest types ASCII keys only.
  e->条码框->insert(QString::fromUtf8(cases[0].typed));
  script_.press_on(kSaveDoneMessage, MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  ASSERT_EQ(script_.shown_texts().last(), kSaveDoneMessage);
  GoodsRecord stored;
  ASSERT_TRUE(read_stored_goods(u("21180"), &stored));
  EXPECT_EQ(stored.barcode, QString::fromUtf8(cases[0].stored));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    e->条码框->clear();
    e->条码框->insert(QString::fromUtf8(c.typed));
    EXPECT_EQ(modified(e, u("21180")).barcode, QString::fromUtf8(c.stored));
  }

  // Stored with a blank by an older version and left as shown: as stored.
  ASSERT_TRUE(store_goods_fields(u("21180"), {{kFieldBarcode, u("6920000001022 ")}}));
  e->force_close();
  GoodsEditorWindow* again = open_editor_on(u("21180"));
  ASSERT_EQ(again->条码框->text(), u("6920000001022 "));
  again->快捷框->setText(u("DK"));
  EXPECT_EQ(modified(again, u("21180")).barcode, u("6920000001022 "));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A barcode typed on a new goods is the user's: a tick of 条码表格化 the check list
// refuses (quantities not per colour and size) leaves it, and one switched on and
// off again gives it back; the goods is saved with it.
TEST_F(GoodsEditorWindowTest, ABarcodeTypedSurvivesTheBarcodeTickGoingOnAndOff) {
  GoodsEditorWindow* e = open_editor();
  type_new_goods(e, u("21180"));
  e->条码框->setFocus();
  QTest::keyClicks(e->条码框, QStringLiteral("6920000000999"));
  auto press_space_on = [e](int item) {
    e->表格化选择->setFocus();
    e->表格化选择->set_current_index(item);
    QTest::keyClick(e->表格化选择, Qt::Key_Space);
  };
  ASSERT_FALSE(e->表格化选择->is_checked(kQuantityItem));
  press_space_on(kBarcodeItem);  // refused: quantities are not per colour and size
  EXPECT_FALSE(e->表格化选择->is_checked(kBarcodeItem));
  EXPECT_EQ(e->条码框->text(), u("6920000000999"));
  EXPECT_FALSE(e->条码框->isReadOnly());

  press_space_on(kQuantityItem);
  ASSERT_TRUE(e->表格化选择->is_checked(kQuantityItem));
  press_space_on(kBarcodeItem);
  ASSERT_TRUE(e->表格化选择->is_checked(kBarcodeItem));
  EXPECT_TRUE(e->条码框->isReadOnly());
  EXPECT_TRUE(e->条码框->text().isEmpty());
  press_space_on(kBarcodeItem);
  EXPECT_FALSE(e->条码框->isReadOnly());
  EXPECT_EQ(e->条码框->text(), u("6920000000999"));
  // Switched off with the quantities: back as well.
  press_space_on(kBarcodeItem);
  ASSERT_TRUE(e->条码框->text().isEmpty());
  press_space_on(kQuantityItem);
  EXPECT_EQ(e->条码框->text(), u("6920000000999"));

  script_.press_on(kSaveDoneMessage, MessageAnswer::kOk);
  press_toolbar(e, GoodsEditorWindow::kSaveButton);
  ASSERT_EQ(script_.shown_texts().last(), kSaveDoneMessage);
  GoodsRecord stored;
  ASSERT_TRUE(read_stored_goods(u("21180"), &stored));
  EXPECT_EQ(stored.barcode, u("6920000000999"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A conversion value an older version stored in a form people write numbers in
// (full-width digits, a group separator, blanks) is the number it says: when
// another unit of the goods is typed, the modify is not refused for it, and it is
// stored in its plain form with the rest.
TEST_F(GoodsEditorWindowTest, AConversionValueStoredInAnOddFormIsTheNumberItSays) {
  const struct {
    const char* stored;
    const char* now;
  } cases[] = {{"条|1/箱|１２/件|2", "条|1/箱|12/件|3"},
               {"条|1/箱|1,000/件|2", "条|1/箱|1000/件|3"},
               {"条|１/箱|12/件|2", "条|1/箱|12/件|3"},
               {"条| 1 /箱|12/件|2", "条|1/箱|12/件|3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GoodsRecord goods;
    ASSERT_TRUE(read_stored_goods(u("21103"), &goods));
    ExtensionFlags flags = parse_extension_flags(goods.extension_flags);
    flags.several_units = true;
    ASSERT_TRUE(store_goods_fields(u("21103"), {{kFieldUnits, QString::fromUtf8(c.stored)},
                                                {kFieldExtensionFlags, build_extension_flags_text(flags)}}));
    GoodsEditorWindow* e = open_editor_on(u("21103"));
    ASSERT_EQ(e->编号框->text(), u("21103"));
    ASSERT_TRUE(e->计量明细表->open_editor(3, 1));
    auto* line = qobject_cast<QLineEdit*>(e->计量明细表->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, u("3"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(modified(e, u("21103")).units, QString::fromUtf8(c.now))
        << script_.shown_texts().join(u(" | ")).toStdString();
    e->force_close();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  }

  // Several units switched off: the goods keeps the unit whose value says 1.
  ASSERT_TRUE(store_goods_fields(u("21103"), {{kFieldUnits, u("箱|12/条|１")}}));
  GoodsEditorWindow* e = open_editor_on(u("21103"));
  tick(e, kUnitsItem, false);
  EXPECT_EQ(e->计量明细表->text(1, 0), u("条"));
  EXPECT_EQ(modified(e, u("21103")).units, u("条")) << script_.shown_texts().join(u(" | ")).toStdString();
  e->force_close();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace
