#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <functional>

#include "core/shared/matrix_text.h"
#include "core/shared/tree_table.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/size_class_window.h"
#include "goods/stock_matrix.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/stock_print.h"
#include "goods/stock_print_window.h"
#include "goods/warehouse_hub_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "goods_test_support.h"
#include "stock_windows_fixture.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"
#include "support/write_fault.h"

namespace {

using core::MatrixText;
using namespace goods;
using platform::db::Table;
using platform::ui::Grid;
using platform::ui::MessageIcon;

class StockWindowTest : public goods_test::StockWindowsTest {
 protected:
  void set_field(const QString& number, const QString& field, const QVariant& value) {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, number)));
    ASSERT_TRUE(t.set(field, value));
  }
  // Print windows of an editor of 21103, one per 打印 of the editor.
  QList<StockPrintWindow*> open_print_windows(int count) {
    StockMatrixWindow* e = open_editor(list_all(), u("21103"));
    if (!e) return {};
    for (int i = 0; i < count; ++i) e->打印按钮->trigger();
    const QList<StockPrintWindow*> prints = e->findChildren<StockPrintWindow*>();
    for (StockPrintWindow* p : prints) windows_ << p;
    return prints;
  }
  // Paints what is pending first, so the picture shows the window as it stands.
  void take_screenshot(QWidget* w, const QString& name) {
    QApplication::processEvents();
    EXPECT_TRUE(screenshot(w, name)) << platform::ui::last_screenshot_error().toStdString();
  }
};

TEST_F(StockWindowTest, TheHubsButtonOpensTheOverview) {
  WarehouseHubWindow* hub = start_warehouse_module(goods_test::warehouse_session(dir_), {});
  windows_ << hub;
  QTest::mouseClick(hub->超级按钮113, Qt::LeftButton);
  auto* overview = hub->findChild<StockOverviewWindow*>();
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->windowTitle(), kStockOverviewTitle);
  EXPECT_TRUE(overview->isVisible());
}

TEST_F(StockWindowTest, AllGoodsAreListedWithTheirStockAndAlarmColours) {
  set_field(u("21101"), kFieldStockUpper, 0);   // 35 in stock, no upper limit: normal
  set_field(u("21102"), kFieldStockUpper, 50);  // 53 in stock: too many
  set_field(u("21103"), kFieldStockLower, 40);  // 38 in stock: too few
  StockOverviewWindow* w = list_all();
  Grid* g = w->库存总表;
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  ASSERT_EQ(g->row_count(), goods.count() + 3);
  EXPECT_EQ(w->分类标题->text(), u("主仓库商品库存明细表"));
  EXPECT_EQ(g->text(0, kStockColumnQuantity), kAllGoodsCaption);
  EXPECT_EQ(g->text(0, kStockColumnTotalQuantity), kWarehouseTotalsCaption);
  EXPECT_EQ(g->text(g->row_count() - 1, 0), kStockTotalRowCaption);

  const int shirt = row_of(w, u("21101"));
  EXPECT_EQ(g->text(shirt, kStockColumnName), u("男士纯棉衬衫"));
  EXPECT_EQ(g->text(shirt, kStockColumnQuantity), u("24"));
  EXPECT_EQ(g->text(shirt, kStockColumnAmount), u("1632"));
  EXPECT_EQ(g->text(shirt, kStockColumnTotalQuantity), u("35"));
  EXPECT_EQ(g->text(shirt, kStockColumnUnit), u("件"));
  EXPECT_EQ(g->text(shirt, kStockColumnTotalAmount), u("2380"));
  EXPECT_EQ(g->text(row_of(w, u("29101")), kStockColumnUnit), u("条"));  // the base unit of 条|1/盒|3
  EXPECT_EQ(g->text(row_of(w, u("11101")), kStockColumnQuantity), u("80"));

  EXPECT_EQ(g->text_colour(shirt, 5), platform::ui::kNoColour);  // the grid's own colours
  EXPECT_EQ(g->text_colour(row_of(w, u("21102")), 0), stock_alarm_colour(StockAlarm::kOver));
  EXPECT_EQ(g->text_colour(row_of(w, u("21103")), 11), stock_alarm_colour(StockAlarm::kShort));

  // Amounts add up over the goods.
  double amounts = 0;
  for (int r = kStockHeaderRows; r < g->row_count() - 1; ++r) amounts += g->number(r, kStockColumnAmount);
  EXPECT_DOUBLE_EQ(g->number(g->row_count() - 1, kStockColumnAmount), amounts);
  EXPECT_EQ(g->text(g->row_count() - 1, kStockColumnTotalQuantity), QString());

  // Another warehouse: its figures, the rest as it was.
  w->仓库名称框->setCurrentIndex(1);
  EXPECT_EQ(g->text(shirt, kStockColumnQuantity), u("11"));
  EXPECT_EQ(g->text(shirt, kStockColumnAmount), u("748"));
  EXPECT_EQ(g->text(shirt, kStockColumnTotalQuantity), u("35"));
  EXPECT_EQ(w->分类标题->text(), u("南门店仓库商品库存明细表"));

  take_screenshot(w, u("stock_overview.png"));
}

TEST_F(StockWindowTest, TheListIsPrintedWithItsTitleAndExportedAsAWorkbook) {
  StockOverviewWindow* w = list_all();
  QTest::mouseClick(w->总打印按钮, Qt::LeftButton);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty()) << platform::print::last_error().toStdString();
  QProcess text;
  text.start(u("pdftotext"), {pdf, u("-")});
  if (text.waitForFinished(120000)) {
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(u("主仓库商品库存明细表")));
  }

  script_.enter(path("库存总表.xls"));
  QTest::mouseClick(w->总导出按钮, Qt::LeftButton);
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].kind, platform::ui::DialogKind::kSaveFile);
  EXPECT_EQ(script_.shown()[0].detail, kExcelFilter);
  EXPECT_TRUE(QFile::exists(path("库存总表.xlsx")));

  // A place that cannot be written to is reported; a cancel does nothing.
  script_.enter(path("no/such/folder/库存.xlsx"));
  script_.press_on(kExcelFailedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(w->总导出按钮, Qt::LeftButton);
  ASSERT_EQ(script_.shown().size(), 3u);
  EXPECT_EQ(script_.shown()[2].title, kExcelFailedTitle);
  script_.cancel();
  QTest::mouseClick(w->总导出按钮, Qt::LeftButton);
  EXPECT_EQ(script_.shown().size(), 4u);
}

// Warehouses added or deleted while the overview is open: the listing stays, and
// changing the warehouse shows the figures of the warehouse named in the list.
TEST_F(StockWindowTest, ChangingTheWarehouseAfterTheWarehousesChangedShowsThatWarehousesStock) {
  StockOverviewWindow* w = list_all();
  Grid* g = w->库存总表;
  const int row = row_of(w, u("21101"));
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(append_warehouse(cksz, u("403"), u("东门仓库"), QString()));
  }
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));  // empties the work table too
  set_field(u("21101"), u("K403数量"),
            u(" 数量 !小码!中码!大码!加大码!累计&白色!7!0!0!0!7&浅蓝!0!0!0!0!0&合计!7!0!0!0!7"));

  w->仓库名称框->setCurrentIndex(1);
  EXPECT_EQ(g->text(row, kStockColumnQuantity), stock_cell_value(stored(u("21101")).stock[1].quantity, true));
  w->仓库名称框->setCurrentIndex(0);
  EXPECT_EQ(g->text(row, kStockColumnQuantity), stock_cell_value(stored(u("21101")).stock[0].quantity, true));

  // Dropping the list down offers the new warehouse.
  w->仓库名称框->showPopup();
  w->仓库名称框->hidePopup();
  ASSERT_EQ(w->仓库名称框->count(), 3);

  // 402 goes while the list still names it: the names after it keep their warehouses.
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(delete_warehouse(cksz, u("402")));
  }
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kRemoved));
  w->仓库名称框->setCurrentIndex(2);
  EXPECT_EQ(w->仓库名称框->currentText(), u("东门仓库"));
  EXPECT_EQ(g->text(row, kStockColumnQuantity), u("7"));
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->对应仓库->currentItem()->text(), u("东门仓库"));
  EXPECT_EQ(e->数量编辑框->text(), u("7"));
  w->仓库名称框->showPopup();
  w->仓库名称框->hidePopup();
  EXPECT_EQ(w->仓库名称框->count(), 2);
  EXPECT_EQ(w->仓库名称框->currentText(), u("东门仓库"));
}

TEST_F(StockWindowTest, AClassChosenWithTheMouseListsItsGoods) {
  ASSERT_TRUE(platform::db::create_table(warehouse.class_table_path, core::tree_table_fields(true),
                                         warehouse.table_password));
  {
    Table classes(warehouse.class_table_path, warehouse.table_password);
    for (auto [title, depth] : {std::pair{"服装", 1}, {"男士服装", 2}, {"女士服装", 2}, {"鞋子", 1}}) {
      ASSERT_TRUE(classes.append_blank());
      ASSERT_TRUE(classes.set_values({{core::kTreeFieldTitle, u(title)}, {core::kTreeFieldDepth, depth}}));
    }
  }
  StockOverviewWindow* w = open_overview();
  platform::ui::Tree* tree = w->总分类框;
  int index = -1;
  for (int i = 0; i < tree->count(); ++i) {
    if (tree->text(i) == u("男士服装")) index = i;
  }
  ASSERT_GE(index, 0);
  tree->make_visible(index);
  // Keys and the program pass over classes without listing them.
  tree->select(index);
  EXPECT_EQ(w->库存总表->row_count(), kStockHeaderRows);
  tree->select(-1);
  const QRect at = tree->visualItemRect(tree->item_of(index));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
  ASSERT_EQ(w->库存总表->row_count(), kStockHeaderRows + 4);
  EXPECT_EQ(w->库存总表->text(0, kStockColumnQuantity), u("男士服装"));
  EXPECT_EQ(w->分类标题->text(), u("主仓库商品分类库存表—服装\\男士服装"));
  w->仓库名称框->setCurrentIndex(1);
  EXPECT_EQ(w->分类标题->text(), u("南门店仓库商品分类库存表—服装\\男士服装"));
  // All goods listed after a class: the title no longer names that class.
  QTest::mouseClick(w->按钮4, Qt::LeftButton);
  w->仓库名称框->setCurrentIndex(0);
  EXPECT_EQ(w->分类标题->text(), u("主仓库商品库存明细表"));
}

TEST_F(StockWindowTest, TheEditorAsksForAListedGoods) {
  StockOverviewWindow* w = open_overview();
  // Nothing listed yet: a warehouse change does nothing, the editor has no goods.
  w->仓库名称框->setCurrentIndex(1);
  EXPECT_EQ(w->库存总表->row_count(), kStockHeaderRows);
  script_.press_on(kNoGoodsChosenMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  EXPECT_EQ(w->findChild<StockMatrixWindow*>(), nullptr);
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kQuestion);
}

// The editor keeps the warehouse it shows by code: an earlier warehouse deleted
// while it is open does not move the save onto the next warehouse's stock, and a
// save for a warehouse that is gone is refused.
TEST_F(StockWindowTest, TheEditorSavesIntoTheWarehouseItShowsWhileOthersAreDeleted) {
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(append_warehouse(cksz, u("403"), u("东门仓库"), QString()));
    ASSERT_TRUE(append_warehouse(cksz, u("404"), u("西门仓库"), QString()));
  }
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));
  const QString west = u(" 数量 !小码!中码!大码!加大码!累计&白色!7!0!0!0!7&浅蓝!0!0!0!0!0&合计!7!0!0!0!7");
  set_field(u("21101"), u("K404数量"), west);
  StockOverviewWindow* w = list_all();
  w->仓库名称框->setCurrentIndex(2);
  ASSERT_EQ(w->仓库名称框->currentText(), u("东门仓库"));
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->对应仓库->currentItem()->text(), u("东门仓库"));

  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(delete_warehouse(cksz, u("402")));
  }
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kRemoved));
  type_into(e->数量编辑表, 1, 1, u("2"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(MatrixText::parse(stored(u("21101")).stock[1].quantity).cell(1, 1), u("2"));  // 东门
  EXPECT_EQ(stored(u("21101")).stock[2].quantity, west);

  // 东门 itself goes: nothing is written.
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(delete_warehouse(cksz, u("403")));
  }
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kRemoved));
  const GoodsRecord before = stored(u("21101"));
  type_into(e->数量编辑表, 1, 1, u("5"));
  script_.press_on(kStockWarehouseGoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(stored(u("21101")), before);
  EXPECT_TRUE(script_.shown_texts().contains(kStockWarehouseGoneMessage));
}

TEST_F(StockWindowTest, TypingThreeOverOneRaisesEveryTotalByTwoAndTheSaveKeepsIt) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->商品名称框->text(), u("男士纯棉衬衫"));
  EXPECT_EQ(e->对应仓库->currentRow(), 0);
  Grid* q = e->数量编辑表;
  Grid* t = e->总数量编辑表;
  ASSERT_EQ(q->row_count(), 4);
  ASSERT_EQ(q->column_count(), 6);
  EXPECT_EQ(q->text(0, 0), kWarehouseQuantityTitle);
  EXPECT_EQ(t->text(0, 0), kTotalQuantityTitle);
  EXPECT_EQ(e->数量编辑框->text(), u("24"));
  EXPECT_EQ(e->总数量编辑框->text(), u("35"));
  EXPECT_EQ(e->标签2->text(), u("件"));
  EXPECT_EQ(e->成本编辑表->text(0, 0), kUnitPriceTitle);
  EXPECT_EQ(e->成本编辑表->text(1, 1), u("68"));  // 272 / 4
  // Totals, the header and the colour names are not typed into.
  EXPECT_FALSE(q->cell_editable(3, 1));
  EXPECT_FALSE(q->cell_editable(1, 5));
  EXPECT_FALSE(q->cell_editable(0, 1));
  EXPECT_FALSE(q->cell_editable(1, 0));
  // 白色 加大码 holds 1 in 主仓库 and 0 in 南门店仓库.
  ASSERT_EQ(q->text(1, 4), u("1"));
  type_into(q, 1, 4, u("3"));
  EXPECT_EQ(q->text(1, 5), u("15"));
  EXPECT_EQ(q->text(3, 4), u("4"));
  EXPECT_EQ(q->text(3, 5), u("26"));
  EXPECT_EQ(t->text(1, 4), u("3"));
  EXPECT_EQ(t->text(1, 5), u("18"));
  EXPECT_EQ(t->text(3, 4), u("7"));
  EXPECT_EQ(t->text(3, 5), u("37"));
  EXPECT_EQ(e->数量编辑框->text(), u("26"));
  EXPECT_EQ(e->总数量编辑框->text(), u("37"));
  take_screenshot(e, u("stock_matrix_editor.png"));

  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  const GoodsRecord r = stored(u("21101"));
  const MatrixText total = MatrixText::parse(r.total_quantity);
  EXPECT_EQ(total.cell(1, 4), u("3"));
  EXPECT_EQ(total.cell(3, 5), u("37"));
  EXPECT_EQ(MatrixText::parse(r.stock[0].quantity).cell(1, 4), u("3"));
  const int row = row_of(w, u("21101"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnQuantity), u("26"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnTotalQuantity), u("37"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnUnitPrice), u("64.32"));  // 2380 / 37
}

// A size renamed in the size window while the matrix editor shows a goods of its
// class: the goods' matrices keep the names they were made with (the size list
// is where new goods take them from), so the editor's save writes the typed figure
// under the goods' own size and leaves its sizes and colours as they are.
TEST_F(StockWindowTest, ASizeRenamedInItsListMeanwhileLeavesTheEditorsSaveOnTheGoodsOwnSizes) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  const GoodsRecord before = stored(u("21101"));
  ASSERT_EQ(e->数量编辑表->text(0, 4), u("加大码"));

  auto* sizes = new SizeClassWindow;
  sizes->open_non_modal(nullptr);
  windows_ << sizes;
  platform::ui::Tree* tree = sizes->分类树型框;
  int at = -1;
  for (int i = 0; i < tree->count(); ++i)
    if (tree->text(i) == u("男士服装")) at = i;
  ASSERT_GE(at, 0);
  tree->make_visible(at);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(at)).center());
  const QList<QListWidgetItem*> found = sizes->三级显示框->findItems(u("加大码"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  QTest::mouseClick(sizes->三级显示框->viewport(), Qt::LeftButton, {},
                    sizes->三级显示框->visualItemRect(found[0]).center());
  sizes->部门编辑框->clear();
  QTest::keyClicks(sizes->部门编辑框, "XXL");
  QTest::mouseClick(sizes->修改表头按钮, Qt::LeftButton);
  ASSERT_FALSE(sizes->三级显示框->findItems(u("XXL"), Qt::MatchExactly).isEmpty());

  type_into(e->数量编辑表, 1, 4, u("3"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(script_.shown_texts(), QStringList{kStockSaveDoneMessage});
  const GoodsRecord after = stored(u("21101"));
  EXPECT_EQ(after.row_col, before.row_col);
  const MatrixText quantities = MatrixText::parse(after.stock[0].quantity);
  EXPECT_EQ(quantities.cell(0, 4), u("加大码"));
  EXPECT_EQ(quantities.cell(1, 4), u("3"));
  EXPECT_EQ(MatrixText::parse(after.total_quantity).cell(0, 4), u("加大码"));
}

// The user types into a cell and saves at once with Alt+S (the toolbar's
// "保存(S)"), without Enter: what was typed is saved.
TEST_F(StockWindowTest, AValueStillBeingTypedIsSaved) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  QApplication::setActiveWindow(e);
  e->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(e));
  Grid* q = e->数量编辑表;
  ASSERT_EQ(q->text(1, 4), u("1"));
  q->set_current_cell(1, 4);
  ASSERT_TRUE(q->open_editor(1, 4));
  auto* line = qobject_cast<QLineEdit*>(q->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  QTest::keyClicks(line, u("3"));

  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  QTest::keyClick(line, Qt::Key_S, Qt::AltModifier);
  ASSERT_EQ(script_.shown_texts().last(), kStockSaveDoneMessage);
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);
  EXPECT_EQ(q->active_editor(), nullptr);
  const GoodsRecord r = stored(u("21101"));
  EXPECT_EQ(MatrixText::parse(r.stock[0].quantity).cell(1, 4), u("3"));
  EXPECT_EQ(MatrixText::parse(r.stock[0].quantity).cell(3, 5), u("26"));
  EXPECT_EQ(MatrixText::parse(r.total_quantity).cell(3, 5), u("37"));
  EXPECT_EQ(e->总数量编辑框->text(), u("37"));

  // Typing left unsaved while paging on stays with this goods: asked about and
  // let go (不保存), it is dropped.
  ASSERT_TRUE(q->open_editor(1, 4));
  QTest::keyClicks(q->active_editor(), u("8"));
  script_.press_on(kStockTypingQuestion, platform::ui::MessageAnswer::kDiscard);
  e->下一条按钮->trigger();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(q->active_editor(), nullptr);
  EXPECT_EQ(e->总数量编辑框->text(), stock_cell_value(stored(u("21102")).total_quantity, true));
  e->上一条按钮->trigger();
  EXPECT_EQ(q->text(1, 4), u("3"));
  EXPECT_EQ(e->数量编辑框->text(), u("26"));
}

TEST_F(StockWindowTest, SavingAddsTheOtherWarehousesStockAsItIsNow) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  // After the overview was filled, a posting puts 2 白色 小码 into 南门店仓库.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    MatrixText k402 = MatrixText::parse(goods.text(u("K402数量")));
    k402.set_cell(1, 1, u("2"));
    recompute_matrix_totals(&k402);
    ASSERT_TRUE(goods.set(u("K402数量"), k402.text()));
  }
  type_into(e->数量编辑表, 1, 1, u("3"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  const MatrixText total = MatrixText::parse(stored(u("21101")).total_quantity);
  EXPECT_EQ(total.cell(1, 1), u("5"));
  EXPECT_EQ(e->总数量编辑表->text(1, 1), u("5"));
  EXPECT_EQ(e->总数量编辑框->text(), total.cell(3, 5));
}

TEST_F(StockWindowTest, ASingleValueTypedAfterASaveCountsFromTheStoredTotal) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("11101"));
  ASSERT_NE(e, nullptr);
  set_field(u("11101"), u("K402数量"), u("15"));  // posted after the loading: 10 → 15
  e->数量编辑框->setText(u("6"));
  emit e->数量编辑框->editingFinished();
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(stored(u("11101")).total_quantity, u("21"));
  EXPECT_EQ(e->总数量编辑框->text(), u("21"));
  e->数量编辑框->setText(u("7"));
  emit e->数量编辑框->editingFinished();
  EXPECT_EQ(e->总数量编辑框->text(), u("22"));
}

TEST_F(StockWindowTest, SingleValuesAndAZeroTotalLeaveTheUnitPriceEmpty) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("11101"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->数量编辑框->text(), u("80"));
  EXPECT_EQ(e->总数量编辑框->text(), u("90"));
  EXPECT_FALSE(e->数量编辑框->isReadOnly());
  EXPECT_EQ(e->数量编辑表->row_count(), 0);
  EXPECT_EQ(e->标签2->text(), u("双"));
  take_screenshot(e, u("stock_matrix_editor_single_values.png"));
  // Only numbers are typed into the single values.
  e->数量编辑框->clear();
  QTest::keyClicks(e->数量编辑框, u("1x2"));
  EXPECT_EQ(e->数量编辑框->text(), u("12"));
  // 南门店仓库 holds 10: -10 here leaves nothing in all.
  e->数量编辑框->setText(u("-10"));
  emit e->数量编辑框->editingFinished();
  EXPECT_EQ(e->总数量编辑框->text(), u("0"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存数据->trigger();
  EXPECT_EQ(stored(u("11101")).total_quantity, u("0"));
  const int row = row_of(w, u("11101"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnTotalQuantity), u("0"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnUnitPrice), QString());
}

TEST_F(StockWindowTest, AWarehouseWithoutAMatrixShowsTheTotalsLayoutEmpty) {
  set_field(u("21101"), u("K402数量"), QString());
  set_field(u("21101"), kFieldPrice, QString());
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  e->对应仓库->setCurrentRow(1);
  Grid* q = e->数量编辑表;
  ASSERT_EQ(q->row_count(), 4);
  EXPECT_EQ(q->text(0, 0), kTotalQuantityTitle);
  EXPECT_EQ(q->text(0, 1), u("小码"));
  EXPECT_EQ(q->text(2, 0), u("浅蓝"));
  EXPECT_EQ(q->text(1, 1), QString());
  EXPECT_EQ(q->text(3, 5), QString());
  EXPECT_EQ(e->总数量编辑表->text(3, 5), u("35"));
  // Label prices not yet set start from the same layout, without row totals.
  Grid* p = e->价格编辑表;
  ASSERT_EQ(p->row_count(), 4);
  EXPECT_EQ(p->text(0, 0), kLabelPriceTitle);
  EXPECT_EQ(p->text(0, 1), u("小码"));
  EXPECT_EQ(p->text(0, 5), QString());
  EXPECT_EQ(p->text(2, 0), u("浅蓝"));
  EXPECT_EQ(p->text(1, 1), QString());
  EXPECT_TRUE(p->cell_editable(1, 1));
  EXPECT_FALSE(p->cell_editable(3, 1));
}

// The goods' colours changed elsewhere while the editor shows a warehouse that has
// no matrix of its own (浅蓝 taken out and 藏青 put in its place: the same rows and
// columns): the typing was laid out under the colour the goods no longer has, and
// is never stored under it, nor the totals made over again with it.
TEST_F(StockWindowTest, AColourReplacedMeanwhileRefusesTypingLaidOutUnderTheOldColour) {
  set_field(u("21101"), u("K402数量"), QString());
  set_field(u("21101"), u("K402金额"), QString());
  set_field(u("21101"), kFieldPrice, QString());
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  e->对应仓库->setCurrentRow(1);
  ASSERT_EQ(e->数量编辑表->text(2, 0), u("浅蓝"));
  type_into(e->数量编辑表, 2, 1, u("5"));
  type_into(e->价格编辑表, 2, 1, u("99"));
  {
    // As the goods editor leaves every matrix of the goods.
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    for (const QString& field :
         {u("K401数量"), u("K401金额"), kFieldTotalQuantity, kFieldTotalAmount, kFieldBarcode}) {
      MatrixText m = MatrixText::parse(t.text(field));
      if (m.row_count() < 3 || m.cell(2, 0) != u("浅蓝")) continue;
      m.set_cell(2, 0, u("藏青"));
      ASSERT_TRUE(t.set(field, m.text()));
    }
  }
  const GoodsRecord before = stored(u("21101"));
  ASSERT_EQ(MatrixText::parse(before.total_quantity).cell(2, 0), u("藏青"));
  script_.press_on(kStockGoodsChangedMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(script_.shown_texts(), QStringList{kStockGoodsChangedMessage});
  EXPECT_EQ(stored(u("21101")), before);
  // The editor shows the goods as it is now.
  EXPECT_EQ(e->数量编辑表->text(2, 0), u("藏青"));
}

// The overview lists goods by number, and a number may pass to another goods
// while the list stands: 数量修改 on a row opens the goods the row listed, by its
// record. Renumbered since, it opens under its number of now, which the row then
// shows too, and the save stores into it, never into the goods that took its old
// number. Deleted since (its number taken by another, or its record's place taken
// by a goods added), it is said gone and no editor opens.
TEST_F(StockWindowTest, TheEditorOpensTheGoodsTheRowListedWhateverTookItsNumberSince) {
  // Another goods laid out as `of`, under `number` and `name`.
  const auto append_copy = [](const QString& of, const QString& number, const QString& name) {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, of)));
    GoodsRecord r = read_goods_record(t);
    r.number = number;
    r.name = name;
    ASSERT_TRUE(append_goods_record(t, r));
  };
  const auto remove_goods = [](const QString& number) {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, number)));
    ASSERT_TRUE(t.remove());
  };
  const QString last_number = [] {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    return t.last() ? t.text(kFieldGoodsNumber) : QString();
  }();
  ASSERT_FALSE(last_number.isEmpty());
  ASSERT_NE(last_number, u("21101"));
  ASSERT_NE(last_number, u("21103"));

  struct Case {
    const char* name;
    QString row;  // the number the row lists
    std::function<void()> act;
  };
  const Case gone[] = {
      {"the last goods deleted and another added in its record's place", last_number,
       [&] {
         remove_goods(last_number);
         append_copy(u("21103"), u("29901"), u("新到商品"));
       }},
      {"deleted and its number given to another", u("21103"),
       [&] {
         remove_goods(u("21103"));
         append_copy(u("29901"), u("21103"), u("另一商品"));
       }},
  };
  for (const Case& c : gone) {
    SCOPED_TRACE(c.name);
    StockOverviewWindow* w = list_all();
    const int row = row_of(w, c.row);
    ASSERT_GE(row, kStockHeaderRows);
    const QString listed_name = w->库存总表->text(row, kStockColumnName);
    c.act();
    w->库存总表->set_current_cell(row, 0);
    script_.press_on(kListedGoodsGoneMessage.arg(listed_name, c.row), platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(w->findChild<StockMatrixWindow*>(), nullptr);
  }

  // Renumbered, its old number given to another goods.
  StockOverviewWindow* w = list_all();
  const GoodsRecord listed = stored(u("21101"));
  {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    ASSERT_TRUE(t.set(kFieldGoodsNumber, u("21191")));
  }
  append_copy(u("21191"), u("21101"), u("另一衬衫"));
  const GoodsRecord other = stored(u("21101"));
  const int row = row_of(w, u("21101"));
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->商品编号框->text(), u("21191"));
  EXPECT_EQ(e->商品名称框->text(), listed.name);
  EXPECT_EQ(w->库存总表->text(row, kStockColumnNumber), u("21191"));
  {
    // The print takes the editor's goods from the list's work copy by that number.
    Table work(warehouse.stock_work_table_path, warehouse.table_password);
    ASSERT_TRUE(work.find(platform::db::eq(kFieldGoodsNumber, u("21191"))));
    EXPECT_EQ(work.text(kFieldGoodsName), listed.name);
  }
  type_into(e->数量编辑表, 1, 1, u("9"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(MatrixText::parse(stored(u("21191")).stock[0].quantity).cell(1, 1), u("9"));
  EXPECT_EQ(stored(u("21101")), other);
}

// Renumbered and renamed since the overview listed it: its record still holds it,
// so 数量修改 opens it under its number and name of now, which the row shows too,
// and the save stores into it.
TEST_F(StockWindowTest, AGoodsRenumberedAndRenamedSinceOpensUnderItsNumberAndNameOfNow) {
  StockOverviewWindow* w = list_all();
  const int row = row_of(w, u("21101"));
  ASSERT_GE(row, kStockHeaderRows);
  {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    ASSERT_TRUE(t.set_values({{kFieldGoodsNumber, u("21191")}, {kFieldGoodsName, u("新款衬衫")}}));
  }
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->商品编号框->text(), u("21191"));
  EXPECT_EQ(e->商品名称框->text(), u("新款衬衫"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnNumber), u("21191"));
  EXPECT_EQ(w->库存总表->text(row, kStockColumnName), u("新款衬衫"));
  type_into(e->数量编辑表, 1, 1, u("9"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(MatrixText::parse(stored(u("21191")).stock[0].quantity).cell(1, 1), u("9"));
}

// Another warehouse chosen after goods of the list were changed elsewhere: 21101
// renumbered and its number given to 21102, 21103 deleted and another added in
// its likeness (its number and name, 21102's stock). Each row shows the stock of
// the goods it listed, under its number of now, never that of the goods that took
// its number; the goods gone shows none.
TEST_F(StockWindowTest, AnotherWarehouseChosenShowsEachRowsOwnGoodsNeverTheOneThatTookItsNumber) {
  StockOverviewWindow* w = list_all();
  Grid* g = w->库存总表;
  const int shirt = row_of(w, u("21101"));
  const int other = row_of(w, u("21102"));
  const int gone = row_of(w, u("21103"));
  ASSERT_GE(shirt, kStockHeaderRows);
  ASSERT_GE(other, kStockHeaderRows);
  ASSERT_GE(gone, kStockHeaderRows);
  {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21103"))));
    const GoodsRecord deleted = read_goods_record(t);
    ASSERT_TRUE(t.remove());
    ASSERT_TRUE(t.first() && t.find(platform::db::eq(kFieldGoodsNumber, u("21102"))));
    GoodsRecord likeness = read_goods_record(t);
    likeness.number = deleted.number;
    likeness.name = deleted.name;
    ASSERT_TRUE(append_goods_record(t, likeness));
    ASSERT_TRUE(t.first() && t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    ASSERT_TRUE(t.set(kFieldGoodsNumber, u("21191")));
    ASSERT_TRUE(t.first() && t.find(platform::db::eq(kFieldGoodsNumber, u("21102"))));
    ASSERT_TRUE(t.set(kFieldGoodsNumber, u("21101")));
  }
  w->仓库名称框->setCurrentIndex(1);
  EXPECT_EQ(g->text(shirt, kStockColumnNumber), u("21191"));
  EXPECT_EQ(g->text(shirt, kStockColumnQuantity), u("11"));
  EXPECT_EQ(g->text(shirt, kStockColumnAmount), u("748"));
  QString quantity, amount;
  ASSERT_TRUE(warehouse_stock_cells(stored(u("21101")), u("402"), &quantity, &amount));
  ASSERT_NE(quantity, u("11"));
  EXPECT_EQ(g->text(other, kStockColumnNumber), u("21101"));
  EXPECT_EQ(g->text(other, kStockColumnQuantity), quantity);
  EXPECT_EQ(g->text(other, kStockColumnAmount), amount);
  EXPECT_EQ(g->text(gone, kStockColumnQuantity), QString());
  EXPECT_EQ(g->text(gone, kStockColumnAmount), QString());
}

// A goods whose flags were damaged since it was listed (no longer five parts, so
// nothing says how it keeps its stock) shows no stock once another warehouse is
// chosen, as a listing shows it: never the figures of the warehouse chosen before.
TEST_F(StockWindowTest, AGoodsWhoseFlagsWereDamagedSinceShowsNoStockOfTheWarehouseChosenBefore) {
  StockOverviewWindow* w = list_all();
  Grid* g = w->库存总表;
  const int row = row_of(w, u("21102"));
  ASSERT_GE(row, kStockHeaderRows);
  ASSERT_FALSE(g->text(row, kStockColumnQuantity).isEmpty());
  set_field(u("21102"), kFieldExtensionFlags, u("1|1"));
  w->仓库名称框->setCurrentIndex(1);
  EXPECT_EQ(g->text(row, kStockColumnNumber), u("21102"));
  EXPECT_EQ(g->text(row, kStockColumnQuantity), QString());
  EXPECT_EQ(g->text(row, kStockColumnAmount), QString());
}

// Quantities kept as one value while the amounts and label prices are matrices: the matrices keep their own
// shape and survive a save.
TEST_F(StockWindowTest, MatricesBesideASingleQuantityKeepTheirCells) {
  const GoodsRecord before = stored(u("21101"));
  set_field(u("21101"), kFieldExtensionFlags, u(" 0|1|1|0|0"));
  set_field(u("21101"), u("K401数量"), u("24"));
  set_field(u("21101"), u("K402数量"), u("11"));
  set_field(u("21101"), kFieldTotalQuantity, u("35"));
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->数量编辑表->row_count(), 0);
  EXPECT_EQ(e->数量编辑框->text(), u("24"));
  ASSERT_EQ(e->金额编辑表->row_count(), 4);
  ASSERT_EQ(e->金额编辑表->column_count(), 6);
  EXPECT_EQ(e->金额编辑表->text(1, 1), MatrixText::parse(before.stock[0].amount).cell(1, 1));
  EXPECT_EQ(e->金额编辑框->text(), u("1632"));
  EXPECT_EQ(e->价格编辑表->row_count(), MatrixText::parse(before.price).row_count());

  e->数量编辑框->setText(u("20"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  const GoodsRecord r = stored(u("21101"));
  EXPECT_EQ(r.stock[0].quantity, u("20"));
  EXPECT_EQ(r.total_quantity, u("31"));
  EXPECT_EQ(MatrixText::parse(r.stock[0].amount).cell(3, 5), u("1632"));
  EXPECT_EQ(MatrixText::parse(r.total_amount).cell(3, 5), MatrixText::parse(before.total_amount).cell(3, 5));
  EXPECT_EQ(MatrixText::parse(r.price).row_count(), MatrixText::parse(before.price).row_count());
  EXPECT_EQ(r.barcode, before.barcode);
}

TEST_F(StockWindowTest, AGoodsWithoutQuantityMatricesHasNothingToSave) {
  set_field(u("21101"), u("K401数量"), QString());
  set_field(u("21101"), u("K402数量"), QString());
  set_field(u("21101"), kFieldTotalQuantity, QString());
  const GoodsRecord before = stored(u("21101"));
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  for (Grid* g : {e->数量编辑表, e->总数量编辑表}) {
    ASSERT_EQ(g->row_count(), 2);
    ASSERT_EQ(g->column_count(), 2);
    EXPECT_EQ(g->text(0, 1), u("累计"));
    EXPECT_EQ(g->text(1, 0), u("合计"));
    EXPECT_EQ(g->text(1, 1), QString());
  }
  EXPECT_EQ(e->数量编辑表->text(0, 0), kWarehouseQuantityTitle);
  script_.press_on(kStockNothingToSaveMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kQuestion);
  EXPECT_EQ(stored(u("21101")), before);
}

// "!" and "&" separate the cells and rows of a stored matrix: typed into a cell
// they would shift every later cell.
TEST_F(StockWindowTest, ACellHoldingAMatrixSeparatorIsRefusedAndNamed) {
  // 21102 keeps its barcodes per colour and size.
  const GoodsRecord before = stored(u("21102"));
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21102"));
  ASSERT_NE(e, nullptr);
  struct Case {
    Grid* grid;
    int page;
    const char* text;
  };
  for (const Case& c : {Case{e->条码编辑表, 3, "AB!12"}, Case{e->条码编辑表, 3, "A&B"},
                        Case{e->数量编辑表, 0, "3&4"}}) {
    SCOPED_TRACE(c.text);
    ASSERT_GT(c.grid->row_count(), 2);
    const QString old = c.grid->text(2, 1);
    c.grid->set_text(2, 1, u(c.text));
    script_.press(platform::ui::MessageAnswer::kOk);
    e->保存按钮->trigger();
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    EXPECT_TRUE(script_.shown().back().text.contains(u(c.text))) << script_.shown().back().text.toStdString();
    EXPECT_EQ(e->数量金额选择夹->currentIndex(), c.page);
    EXPECT_EQ(stored(u("21102")), before);
    c.grid->set_text(2, 1, old);
  }
}

// Amounts and label prices are money, in a cell as in their single-value boxes:
// a cell that is no amount of money is refused at the save, named, nothing stored.
TEST_F(StockWindowTest, AnAmountOrPriceCellThatIsNoMoneyIsRefusedAndNamed) {
  const GoodsRecord before = stored(u("21101"));
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  struct Case {
    Grid* grid;
    int page;
    const char* text;
    const char* why;
  };
  for (const Case& c : {Case{e->金额编辑表, 1, "0.005", "最多只能有两位小数"},
                        Case{e->金额编辑表, 1, "12345678901234567", "不能超过"},
                        Case{e->价格编辑表, 2, "19.999", "最多只能有两位小数"}}) {
    SCOPED_TRACE(c.text);
    ASSERT_GT(c.grid->row_count(), 2);
    const QString old = c.grid->text(1, 1);
    e->数量金额选择夹->setCurrentIndex(c.page);
    type_into(c.grid, 1, 1, u(c.text));
    ASSERT_EQ(c.grid->text(1, 1), u(c.text));
    e->数量金额选择夹->setCurrentIndex(0);
    script_.press(platform::ui::MessageAnswer::kOk);
    e->保存按钮->trigger();
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    EXPECT_TRUE(script_.shown().back().text.contains(u(c.why))) << script_.shown().back().text.toStdString();
    EXPECT_TRUE(script_.shown().back().text.contains(u("第2行第2列"))) << script_.shown().back().text.toStdString();
    EXPECT_EQ(e->数量金额选择夹->currentIndex(), c.page);
    EXPECT_EQ(c.grid->current_row(), 1);
    EXPECT_EQ(c.grid->current_column(), 1);
    EXPECT_EQ(stored(u("21101")), before);
    type_into(c.grid, 1, 1, old);
  }
  // Two decimals and a minus are money: the save goes through.
  type_into(e->金额编辑表, 1, 1, u("-12.5"));
  script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(script_.shown_texts().last(), kStockSaveDoneMessage);
  EXPECT_EQ(MatrixText::parse(stored(u("21101")).stock[0].amount).cell(1, 1), u("-12.5"));
}

// Only what the user typed is held to the money rule: an amount or label price
// stored with more decimals (a sale of half a unit at cost books 1.665) does not
// stop the save of a quantity typed beside it, and stays as stored.
TEST_F(StockWindowTest, AStoredAmountOrPriceWithMoreDecimalsDoesNotRefuseASave) {
  for (const char* field : {"K401金额", "价格"}) {
    SCOPED_TRACE(field);
    const bool price = u(field) == u("价格");
    MatrixText stored_matrix =
        MatrixText::parse(price ? stored(u("21101")).price : stored(u("21101")).stock[0].amount);
    ASSERT_GT(stored_matrix.row_count(), 2);
    stored_matrix.set_cell(1, 2, u("1.665"));
    set_field(u("21101"), u(field), stored_matrix.text());
    StockOverviewWindow* w = list_all();
    StockMatrixWindow* e = open_editor(w, u("21101"));
    ASSERT_NE(e, nullptr);
    type_into(e->数量编辑表, 1, 1, u("7"));
    script_.press_on(kStockSaveDoneMessage, platform::ui::MessageAnswer::kOk);
    e->保存按钮->trigger();
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, kStockSaveDoneMessage);
    const GoodsRecord after = stored(u("21101"));
    EXPECT_EQ(MatrixText::parse(after.stock[0].quantity).cell(1, 1), u("7"));
    EXPECT_EQ(MatrixText::parse(price ? after.price : after.stock[0].amount).cell(1, 2),
              u("1.665"));
    e->force_close();
    w->force_close();
  }
}

TEST_F(StockWindowTest, PagingStopsAtTheEndsOfTheList) {
  StockOverviewWindow* w = list_all();
  Grid* g = w->库存总表;
  StockMatrixWindow* e = open_editor(w, g->text(kStockHeaderRows, 0));
  ASSERT_NE(e, nullptr);
  script_.press_on(kTopReachedMessage, platform::ui::MessageAnswer::kOk);
  e->上一条按钮->trigger();
  EXPECT_EQ(g->current_row(), kStockHeaderRows);
  e->下一条按钮->trigger();
  EXPECT_EQ(g->current_row(), kStockHeaderRows + 1);
  EXPECT_EQ(e->商品编号框->text(), g->text(kStockHeaderRows + 1, 0));
  g->set_current_cell(g->row_count() - 3, 0);
  e->下一条按钮->trigger();
  script_.press_on(kBottomReachedMessage, platform::ui::MessageAnswer::kOk);
  e->下一条按钮->trigger();
  EXPECT_EQ(g->current_row(), g->row_count() - 2);
  EXPECT_EQ(e->商品编号框->text(), g->text(g->row_count() - 2, 0));
  // The overview listed again with no row current: the next goods is its first.
  g->setCurrentIndex(QModelIndex());
  e->下一条按钮->trigger();
  EXPECT_EQ(g->current_row(), kStockHeaderRows);
  EXPECT_EQ(e->商品编号框->text(), g->text(kStockHeaderRows, 0));
}

TEST_F(StockWindowTest, PagingToAGoodsWithABarcodeMatrixShowsNoOtherGoodsBarcode) {
  StockOverviewWindow* w = list_all();
  StockMatrixWindow* e = open_editor(w, u("21101"));
  ASSERT_NE(e, nullptr);
  ASSERT_FALSE(e->条码编辑框->text().isEmpty());  // 21101 keeps one barcode
  e->下一条按钮->trigger();
  ASSERT_EQ(e->商品编号框->text(), u("21102"));  // barcodes per colour and size
  EXPECT_EQ(e->条码编辑框->text(), QString());
  EXPECT_TRUE(e->条码编辑框->isReadOnly());
  e->上一条按钮->trigger();
  EXPECT_EQ(e->条码编辑框->text(), stored(u("21101")).barcode);
}

TEST_F(StockWindowTest, ThePrintWindowKeepsItsChoicesAndPrintsTheEditorsGoods) {
  const QList<StockPrintWindow*> prints = open_print_windows(1);
  ASSERT_EQ(prints.size(), 1);
  StockPrintWindow* p = prints[0];
  EXPECT_EQ(p->仓库列表框->count(), 2);
  EXPECT_TRUE(p->仓库列表框->is_checked(0));
  EXPECT_FALSE(p->仓库列表框->is_checked(1));
  EXPECT_EQ(p->选择列表框->checked_indexes().size(), 6);
  EXPECT_EQ(p->方法列表框->checked_indexes(), QList<int>{1});
  EXPECT_EQ(p->选择框1->text(), u("纵向打印"));
  p->选择框1->click();
  EXPECT_EQ(p->选择框1->text(), u("横向打印"));

  p->方法列表框->set_checked(0, true);
  p->方法列表框->set_checked(1, false);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(p->按钮2, Qt::LeftButton);
  const QString ini = path(kStockPrintSettingsFile);
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintMethodKey), u("1|0"));
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintPortraitKey), u("0"));

  QTest::mouseClick(p->按钮3, Qt::LeftButton);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty()) << platform::print::last_error().toStdString();
  EXPECT_TRUE(QFile::exists(pdf));
}

// Two print windows (one per stock matrix editor): each saves the choices its user
// turned onto those stored, so the other's saved choices stay, and then shows the
// choices as stored.
TEST_F(StockWindowTest, APrintWindowKeepsTheChoicesAnotherSavedSinceItOpened) {
  auto* first = new StockPrintWindow(nullptr);
  first->open_non_modal(nullptr);
  windows_ << first;
  auto* second = new StockPrintWindow(nullptr);
  second->open_non_modal(nullptr);
  windows_ << second;
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  second->选择框1->click();
  second->选择列表框->set_checked(kPrintUnitPrices, false);
  QTest::mouseClick(second->按钮2, Qt::LeftButton);
  first->方法列表框->set_checked(0, true);
  QTest::mouseClick(first->按钮2, Qt::LeftButton);
  const QString ini = path(kStockPrintSettingsFile);
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintPortraitKey), u("0"));
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintContentsKey), u("1|1|1|1|0|1"));
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintMethodKey), u("1|1"));
  EXPECT_FALSE(first->选择框1->isChecked());
  EXPECT_FALSE(first->选择列表框->is_checked(kPrintUnitPrices));
}

// Two print windows of one editor: each save stores what its user changed onto the
// choices as stored, so the other's saved choice stays, a tick of a list as much as
// a list or the orientation: the list another window saved since refuses nothing.
TEST_F(StockWindowTest, TwoPrintWindowsKeepEachOthersSavedChoices) {
  const QList<StockPrintWindow*> prints = open_print_windows(2);
  ASSERT_EQ(prints.size(), 2);
  StockPrintWindow* a = prints[0];
  StockPrintWindow* b = prints[1];
  const QString ini = path(kStockPrintSettingsFile);
  auto stored = [&](const QString& key) { return platform::settings::ini_read(ini, kStockPrintSection, key); };

  a->选择框1->click();  // landscape
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(a->按钮2, Qt::LeftButton);
  b->方法列表框->set_checked(0, true);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(b->按钮2, Qt::LeftButton);
  EXPECT_EQ(stored(kStockPrintPortraitKey), u("0"));
  EXPECT_EQ(stored(kStockPrintMethodKey), u("1|1"));
  // Each window shows the choices as stored after its save.
  EXPECT_FALSE(b->选择框1->isChecked());

  a->选择列表框->set_checked(5, false);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(a->按钮2, Qt::LeftButton);
  EXPECT_EQ(stored(kStockPrintContentsKey), u("1|1|1|1|1|0"));
  EXPECT_EQ(stored(kStockPrintMethodKey), u("1|1"));

  // b still shows the sixth content ticked: its own tick lands beside a's.
  ASSERT_TRUE(b->选择列表框->is_checked(5));
  b->选择列表框->set_checked(4, false);
  b->选择框1->click();
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(b->按钮2, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), kStockPrintSavedMessage);
  EXPECT_EQ(stored(kStockPrintContentsKey), u("1|1|1|1|0|0"));
  EXPECT_EQ(stored(kStockPrintPortraitKey), u("1"));
  EXPECT_FALSE(b->选择列表框->is_checked(5));

  // Both turned the same tick the same way meanwhile: a's save keeps it so.
  a->选择列表框->set_checked(4, false);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(a->按钮2, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), kStockPrintSavedMessage);
  EXPECT_EQ(stored(kStockPrintContentsKey), u("1|1|1|1|0|0"));
  EXPECT_EQ(stored(kStockPrintPortraitKey), u("1"));
}

// A print window opened before a warehouse was added lists one warehouse fewer than
// another window saved ticks for: its save keeps the ticks beyond its list.
TEST_F(StockWindowTest, APrintWindowKeepsTheTicksOfWarehousesItDoesNotList) {
  const QList<StockPrintWindow*> prints = open_print_windows(1);
  ASSERT_EQ(prints.size(), 1);
  StockPrintWindow* p = prints[0];
  ASSERT_EQ(p->仓库列表框->count(), 2);
  const QString ini = path(kStockPrintSettingsFile);
  ASSERT_TRUE(platform::settings::ini_write(ini, kStockPrintSection, kStockPrintWarehousesKey, u("1|0|1")));
  p->选择列表框->set_checked(0, false);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(p->按钮2, Qt::LeftButton);
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintContentsKey), u("0|1|1|1|1|1"));
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintWarehousesKey), u("1|0|1"));
  // A tick of a warehouse it lists is still its to turn.
  p->仓库列表框->set_checked(1, true);
  script_.press_on(kStockPrintSavedMessage, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(p->按钮2, Qt::LeftButton);
  EXPECT_EQ(platform::settings::ini_read(ini, kStockPrintSection, kStockPrintWarehousesKey), u("1|1|1"));
}

// A disk that fails after one write: the choices are stored whole or not at all.
TEST_F(StockWindowTest, ThePrintWindowsChoicesAreStoredWholeOrNotAtAll) {
  const QList<StockPrintWindow*> prints = open_print_windows(1);
  ASSERT_EQ(prints.size(), 1);
  StockPrintWindow* p = prints[0];
  p->选择列表框->set_checked(0, false);
  p->选择框1->click();
  {
    const tessaro_test::WriteFailure full_disk(platform::files::WriteStep::kWrite, ENOSPC, 2);
    script_.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(p->按钮2, Qt::LeftButton);
  }
  const QString ini = path(kStockPrintSettingsFile);
  const QString missing = u("<missing>");
  const QStringList stored = {
      platform::settings::ini_read(ini, kStockPrintSection, kStockPrintContentsKey, missing),
      platform::settings::ini_read(ini, kStockPrintSection, kStockPrintPortraitKey, missing)};
  ASSERT_EQ(script_.shown().size(), 1u);
  if (script_.shown_texts() == QStringList{kStockPrintSavedMessage}) {
    EXPECT_EQ(stored, QStringList({u("0|1|1|1|1|1"), u("0")}));
  } else {
    EXPECT_EQ(stored, QStringList({missing, missing}));
  }
}

}  // namespace
