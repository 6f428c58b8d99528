#include "goods/stock_matrix.h"

#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <ostream>

#include "core/shared/matrix_grid.h"
#include "goods/goods_table.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "platform/ui/grid.h"
#include "support/case_names.h"
#include "support/text_literal.h"

namespace {

using core::MatrixText;
using namespace goods;
using platform::db::Table;

// Two colours, two sizes: 红 S 1, 红 M 2, 蓝 S 3, 蓝 M 4.
const char* kSmallMatrix = " 数量 !S!M!累计&红!1!2!3&蓝!3!4!7&合计!4!6!10";

struct ClearCase {
  const char* name;
  const char* text;
  const char* cleared;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class ClearMatrixNumbersTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearMatrixNumbersTest, KeepsTheLayoutAndDropsTheNumbers) {
  EXPECT_EQ(clear_matrix_numbers(u(GetParam().text)), u(GetParam().cleared));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClearMatrixNumbersTest,
    ::testing::Values(ClearCase{"Quantities", kSmallMatrix, " 数量 !S!M!累计&红!!! &蓝!!! &合计!!! "},
                      // Size names that read as numbers are names, not values.
                      ClearCase{"NumericSizeNames", " 数量 !36!39.5!累计&黑!2!0!2&合计!2!0!2",
                                " 数量 !36!39.5!累计&黑!!0! &合计!!0! "},
                      ClearCase{"TextsAndBlanksStay", " !S!累计&白!x! &合计!! ", " !S!累计&白!x! &合计!! "},
                      ClearCase{"Empty", "", ""}),
    tessaro_test::CaseByName());

TEST(StockMatrixTest, LayoutKeepsHeaderAndColoursOnly) {
  EXPECT_EQ(matrix_layout(MatrixText::parse(u(" 数量 !S!M!L!累计&红!4!0!x!13&蓝!1!6!6!13&合计!5!12!9!26"))).text(),
            u(" 数量 !S!M!L!累计&红!!!! &蓝!!!! &合计!!!! "));
  EXPECT_TRUE(matrix_layout(MatrixText()).empty());
}

TEST(StockFlagsTest, OnlyFivePartsCarryFlags) {
  EXPECT_TRUE(read_extension_flags(u("1|1|0|0|1")).quantity_matrix);
  EXPECT_TRUE(read_extension_flags(u("1|1|0|0|1")).barcode_matrix);
  EXPECT_FALSE(read_extension_flags(u("1|1|0|0|1")).price_matrix);
  EXPECT_EQ(read_extension_flags(u("1|1|1|1")), ExtensionFlags{});
  EXPECT_EQ(read_extension_flags(u("1|1|1|1|1|1")), ExtensionFlags{});
  EXPECT_EQ(read_extension_flags(QString()), ExtensionFlags{});
  EXPECT_FALSE(read_extension_flags(u(" 0|1|1|1|1")).quantity_matrix);
  // Flags by position; an unreadable part is off, and an empty last part is a
  // fifth part that is off, not a text of four.
  struct Case {
    const char* text;
    std::array<bool, 5> flags;
  };
  for (const Case& c : {Case{"1|0|1|1|0", {true, false, true, true, false}},
                        Case{"1|x|1|  |1", {true, false, true, false, true}},
                        Case{"1|1|1|1|", {true, true, true, true, false}}, Case{"1|1", {}}}) {
    const ExtensionFlags flags = read_extension_flags(u(c.text));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(flags.at(i), c.flags[i]) << c.text << " flag " << i;
  }
  EXPECT_FALSE(ExtensionFlags{}.at(5));
}

TEST(StockCellEditTest, RaisingACellFromOneToThreeRaisesEveryTotalByTwo) {
  MatrixText w = MatrixText::parse(u(kSmallMatrix));
  MatrixText t = MatrixText::parse(u(" 数量 !S!M!累计&红!5!2!7&蓝!3!9!12&合计!8!11!19"));
  w.set_cell(1, 1, u("3"));
  apply_cell_edit(&w, &t, 1, 1, u("1"));

  EXPECT_EQ(w.text(), u(" 数量 !S!M!累计&红!3!2!5&蓝!3!4!7&合计!6!6!12"));
  EXPECT_EQ(t.text(), u(" 数量 !S!M!累计&红!7!2!9&蓝!3!9!12&合计!10!11!21"));
}

TEST(StockCellEditTest, TotalsAreSummedInDoublePrecisionAndOnlyValueCellsCount) {
  MatrixText w = MatrixText::parse(u(" !S!M!累计&红!0.1!!0&合计!0.1!!0.1"));
  MatrixText t = w;
  w.set_cell(1, 2, u("0.2"));
  apply_cell_edit(&w, &t, 1, 2, QString());
  EXPECT_EQ(w.cell(1, 3), u("0.3"));
  EXPECT_EQ(t.cell(2, 3), u("0.3"));

  // The header, the colour column and the totals are no value cells.
  const MatrixText before = w;
  for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {2, 1}, {1, 3}}) apply_cell_edit(&w, &t, r, c, u("5"));
  EXPECT_EQ(w, before);
}

TEST(StockUnitPriceTest, EveryCellIsAmountOverQuantityAndEmptyWithoutQuantity) {
  const MatrixText q = MatrixText::parse(u(" 数量 !S!M!累计&红!3!0!3&合计!3!0!3"));
  const MatrixText a = MatrixText::parse(u(" 金额 !S!M!累计&红!100!50!150&合计!100!50!150"));
  EXPECT_EQ(unit_price_matrix(q, a).text(), u("库存单价!S!M!累计&红!33.33!!50&合计!33.33!!50"));
  EXPECT_EQ(unit_price_text(10, 0), QString());
  EXPECT_EQ(unit_price_text(10, 1e-9), QString());
  EXPECT_EQ(unit_price_text(10, 4), u("2.5"));
}

TEST(StockGridTextTest, AGridBecomesItsStoredMatrixText) {
  platform::ui::Grid grid;
  EXPECT_EQ(core::grid_to_matrix_text(grid), QString());
  grid.set_column_count(3);
  grid.set_row_count(3);
  const QStringList cells = {u("单库数量"), u("S"),    u("累计"), u("红"), u("2"),
                             u("2"),        u("合计"), u("2"),    ""};
  for (int i = 0; i < cells.size(); ++i) grid.set_text(i / 3, i % 3, cells[i]);
  EXPECT_EQ(core::grid_to_matrix_text(grid), u("单库数量!S!累计&红!2!2&合计!2! "));
}

// The goods 21101 of the sample shop: 白色 小码 holds 4 in warehouse 401 and 0 in
// 402; 纯棉运动袜 11101 has no matrices and holds 80 in 401, 10 in 402.
class StockSaveTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    ASSERT_TRUE(goods_test::make_stock_work_table());
  }

  GoodsRecord stored(const QString& table_path, const QString& number) {
    Table t(table_path, warehouse.table_password);
    EXPECT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, number)));
    return read_goods_record(t);
  }
  static QString stock(const GoodsRecord& r, const QString& code, bool quantity = true) {
    for (const WarehouseStock& s : r.stock) {
      if (s.code == code) return quantity ? s.quantity : s.amount;
    }
    return u("missing");
  }
  // The edit of 21101 in warehouse 401 with one quantity cell changed.
  StockEdit edit_21101(int row, int column, const QString& value, const QString& code = u("401")) {
    const GoodsRecord r = stored(warehouse.stock_work_table_path, u("21101"));
    StockEdit e;
    e.goods_number = r.number;
    e.warehouse_code = code;
    e.flags = read_extension_flags(r.extension_flags);
    e.loaded_flags_text = r.extension_flags;
    e.loaded_row_col = r.row_col;
    e.loaded_total_quantities = r.total_quantity;
    e.loaded_total_amounts = r.total_amount;
    MatrixText w = MatrixText::parse(stock(r, code));
    MatrixText t = MatrixText::parse(r.total_quantity);
    e.shown_quantities = w.text();
    e.shown_amounts = stock(r, code, false);
    e.shown_label_prices = r.price;
    e.shown_barcodes = r.barcode;
    const QString old = w.cell(row, column);
    w.set_cell(row, column, value);
    apply_cell_edit(&w, &t, row, column, old);
    e.quantities = w.text();
    e.amounts = stock(r, code, false);
    e.label_prices = r.price;
    e.barcodes = r.barcode;
    return e;
  }
  StockSaveResult save(const StockEdit& e) {
    return save_stock_matrices(e, warehouse.goods_table_path, warehouse.stock_work_table_path,
                               warehouse.table_password);
  }
};

TEST_F(StockSaveTest, TheTotalIsThisWarehouseAndTheOthersAfterSave) {
  // 浅蓝 小码: 2 in 401, 2 in 402. Warehouse 402 gets 3 there.
  const StockSaveResult result = save(edit_21101(2, 1, u("3"), u("402")));
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.work_copy_updated);

  for (const QString& table : {warehouse.goods_table_path, warehouse.stock_work_table_path}) {
    const GoodsRecord r = stored(table, u("21101"));
    const MatrixText total = MatrixText::parse(r.total_quantity);
    EXPECT_EQ(total.cell(0, 0), kTotalQuantityTitle);
    EXPECT_EQ(total.cell(2, 1), u("5"));   // 2 + 3
    EXPECT_EQ(total.cell(2, 5), u("20"));  // 浅蓝 row: 19 + 1
    EXPECT_EQ(total.cell(3, 1), u("9"));   // 小码 column: 8 + 1
    EXPECT_EQ(total.cell(3, 5), u("36"));  // 35 + 1
    EXPECT_EQ(MatrixText::parse(stock(r, u("402"))).cell(2, 1), u("3"));
    EXPECT_EQ(stock(r, u("401")), stock(stored(warehouse.goods_table_path, u("21101")), u("401")));
  }
  EXPECT_EQ(result.total_quantities, stored(warehouse.goods_table_path, u("21101")).total_quantity);
}

TEST_F(StockSaveTest, StockPostedAfterTheOverviewWasFilledIsKept) {
  // The overview's copy says 402 holds 2 浅蓝 小码; a posting then makes it 7.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    MatrixText k402 = MatrixText::parse(goods.text(u("K402数量")));
    k402.set_cell(2, 1, u("7"));
    recompute_matrix_totals(&k402);
    ASSERT_TRUE(goods.set(u("K402数量"), k402.text()));
  }
  // Warehouse 401 (2 there) is set to 3.
  const StockSaveResult result = save(edit_21101(2, 1, u("3")));
  ASSERT_TRUE(result.ok);
  const GoodsRecord r = stored(warehouse.goods_table_path, u("21101"));
  EXPECT_EQ(MatrixText::parse(stock(r, u("402"))).cell(2, 1), u("7"));
  const MatrixText total = MatrixText::parse(r.total_quantity);
  EXPECT_EQ(total.cell(2, 1), u("10"));  // 3 + 7
  // The total is the sum of the warehouses in every cell.
  const MatrixText a = MatrixText::parse(stock(r, u("401")));
  const MatrixText b = MatrixText::parse(stock(r, u("402")));
  for (int row = 1; row < total.row_count(); ++row) {
    for (int column = 1; column < total.column_count(); ++column) {
      EXPECT_DOUBLE_EQ(total.number(row, column), a.number(row, column) + b.number(row, column))
          << row << "," << column;
    }
  }
  // The work copy now shows what the total was made from.
  EXPECT_EQ(stock(stored(warehouse.stock_work_table_path, u("21101")), u("402")), stock(r, u("402")));
}

TEST_F(StockSaveTest, SingleValuesAddUpOverTheWarehouses) {
  StockEdit e;
  e.goods_number = u("11101");
  e.warehouse_code = u("401");
  e.quantities = u("6");
  e.amounts = u("27");
  e.label_prices = u("12");
  e.barcodes = u("6920000000296");
  const GoodsRecord before = stored(warehouse.goods_table_path, u("11101"));
  e.loaded_flags_text = before.extension_flags;
  e.loaded_row_col = before.row_col;
  e.shown_quantities = stock(before, u("401"));
  e.shown_amounts = stock(before, u("401"), false);
  e.shown_label_prices = before.price;
  e.shown_barcodes = before.barcode;
  const StockSaveResult result = save(e);
  ASSERT_TRUE(result.ok);
  const GoodsRecord r = stored(warehouse.goods_table_path, u("11101"));
  EXPECT_EQ(r.total_quantity, u("16"));  // 6 + 10 in 402
  EXPECT_EQ(r.total_amount, u("72"));    // 27 + 45
  EXPECT_EQ(stock(r, u("401")), u("6"));
  EXPECT_EQ(r.extension_flags, u(" 0|0|0|1|0"));
  EXPECT_EQ(r.price, u("12"));
}

TEST_F(StockSaveTest, AGoodsNoLongerInTheGoodsTableIsNotWritten) {
  StockEdit e = edit_21101(1, 1, u("9"));
  e.goods_number = u("99999");
  const StockSaveResult result = save(e);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.isEmpty());
  Table work(warehouse.stock_work_table_path, warehouse.table_password);
  EXPECT_EQ(work.count(platform::db::eq(kFieldGoodsNumber, u("99999"))), 0);
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21101")).stock,
            stored(warehouse.stock_work_table_path, u("21101")).stock);
}

// The goods editor, open beside the stock editor, changed the goods' layout
// after the stock editor read it: texts built for the old layout must not land.
TEST_F(StockSaveTest, AGoodsWhoseLayoutChangedSinceItWasReadIsNotWritten) {
  struct Case {
    const char* field;
    QString value;
  };
  const Case cases[] = {
      {"扩展方式", u(" 0|0|0|0|0")},
      {"行列", u("9!9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const StockEdit e = edit_21101(2, 1, u("3"));
    const GoodsRecord before = stored(warehouse.goods_table_path, u("21101"));
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
      ASSERT_TRUE(goods.set_values({{QString::fromUtf8(c.field), c.value}}));
    }
    const StockSaveResult result = save(e);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.goods_changed);
    EXPECT_EQ(result.error, kStockGoodsChangedMessage);
    const GoodsRecord after = stored(warehouse.goods_table_path, u("21101"));
    EXPECT_EQ(after.stock, before.stock);
    EXPECT_EQ(after.total_quantity, before.total_quantity);
    // Put back for the next case.
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    ASSERT_TRUE(goods.set_values({{u("扩展方式"), before.extension_flags}, {u("行列"), before.row_col}}));
  }
}

// The editor shows 21101 in 401 (白色 小码 4); a sale then posts 1 there. The user
// changes only 浅蓝 小码 and saves: the sale stays, and the totals are those of
// the stored warehouses. A label price changed both here and elsewhere refuses the
// save, nothing written.
TEST_F(StockSaveTest, ASalePostedWhileTheEditorIsOpenIsNotUndone) {
  StockMatrixState state;
  load_stock_state(&state, read_editor_stock(warehouse.goods_table_path, warehouse.stock_work_table_path,
                                             warehouse.table_password, u("21101"), 1, u("401")));
  ASSERT_EQ(state.matrix(kStockQuantities).cell(1, 1), u("4"));
  ASSERT_NE(state.matrix(kStockQuantities).cell(2, 1), u("6"));
  auto sell_one_white_small = [&] {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    for (const QString& field : {u("K401数量"), kFieldTotalQuantity}) {
      MatrixText m = MatrixText::parse(goods.text(field));
      m.set_cell(1, 1, platform::text::to_text(m.number(1, 1) - 1));
      recompute_matrix_totals(&m);
      ASSERT_TRUE(goods.set(field, m.text()));
    }
  };
  sell_one_white_small();
  edit_stock_cell(&state, kStockQuantities, 2, 1, u("6"));
  const StockEdit edit = stock_edit(state, u("21101"), u("401"));
  const StockSaveResult result = save(edit);
  ASSERT_TRUE(result.ok) << result.error.toStdString();

  const GoodsRecord r = stored(warehouse.goods_table_path, u("21101"));
  const MatrixText k401 = MatrixText::parse(stock(r, u("401")));
  EXPECT_EQ(k401.cell(1, 1), u("3"));
  EXPECT_EQ(k401.cell(2, 1), u("6"));
  const MatrixText total = MatrixText::parse(r.total_quantity);
  const MatrixText k402 = MatrixText::parse(stock(r, u("402")));
  for (int row = 1; row < total.row_count(); ++row) {
    for (int column = 1; column < total.column_count(); ++column) {
      EXPECT_DOUBLE_EQ(total.number(row, column), k401.number(row, column) + k402.number(row, column))
          << row << "," << column;
    }
  }
  // The editor now shows what is stored, and counts its next typing from it.
  stock_saved(&state, edit, result);
  EXPECT_EQ(state.matrix(kStockQuantities).cell(1, 1), u("3"));
  EXPECT_EQ(state.matrix(kStockTotalQuantities).cell(1, 1), total.cell(1, 1));
  EXPECT_EQ(state.matrix(kStockQuantities).cell(2, 1), u("6"));

  // A label price the user changes, changed elsewhere meanwhile: refused, nothing written.
  ASSERT_TRUE(stock_matrix_on(state.texts.flags, kStockLabelPrices));
  {
    {
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
      MatrixText p = MatrixText::parse(goods.text(kFieldPrice));
      p.set_cell(1, 1, u("77"));
      ASSERT_TRUE(goods.set(kFieldPrice, p.text()));
    }
    const GoodsRecord before = stored(warehouse.goods_table_path, u("21101"));
    edit_stock_cell(&state, kStockLabelPrices, 1, 1, u("88"));
    edit_stock_cell(&state, kStockQuantities, 2, 2, u("9"));
    const StockSaveResult refused = save(stock_edit(state, u("21101"), u("401")));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.changed_elsewhere);
    EXPECT_EQ(refused.error, kGoodsChangedElsewhereMessage);
    EXPECT_EQ(stored(warehouse.goods_table_path, u("21101")), before);
  }
}

}  // namespace


namespace {

// A label price cell as the editor read it, as it is stored when the save runs
// (written again elsewhere meanwhile, maybe in another form), and as the user
// typed it.
struct PriceMerge {
  const char* loaded;
  const char* stored;
  const char* typed;
  bool refused;        // changed elsewhere to another price
  const char* result;  // the cell stored after the save
};

const PriceMerge kPriceMerges[] = {
    {"30", "30.00", "35", false, "35"},   // stored again in another form: the same price
    {"30.00", "30", "35", false, "35"},   // the editor read the other form
    {"30", " 30 ", "35", false, "35"},    // with blanks
    {"30", "35.0", "35", false, "35"},    // already the price typed, in another form
    {"30", "31", "35", true, "31"},       // another price: refused, nothing written
    {"30", "30.00", "30.0", false, "30.00"},  // typed back to the price shown: no change
    {"", "", "35", false, "35"},
};

class StockPriceMergeTest : public StockSaveTest, public ::testing::WithParamInterface<PriceMerge> {};

// The label prices are merged cell by cell as money, not as text: a cell another
// writer stored again as "30.00" over the "30" the editor read is no change made
// elsewhere, and does not refuse the price typed over it.
TEST_P(StockPriceMergeTest, LabelPriceCellsAreComparedAsAmounts) {
  const PriceMerge& c = GetParam();
  const auto price_with = [](const QString& text, const char* cell) {
    MatrixText m = MatrixText::parse(text);
    m.set_cell(1, 1, u(cell));
    return m.text();
  };
  const GoodsRecord before = stored(warehouse.goods_table_path, u("21101"));
  StockEdit e = edit_21101(1, 1, MatrixText::parse(stock(before, u("401"))).cell(1, 1));
  e.shown_label_prices = price_with(before.price, c.loaded);
  e.label_prices = price_with(before.price, c.typed);
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    ASSERT_TRUE(goods.set(kFieldPrice, price_with(before.price, c.stored)));
  }
  const StockSaveResult result = save(e);
  EXPECT_EQ(result.ok, !c.refused) << result.error.toStdString();
  EXPECT_EQ(result.changed_elsewhere, c.refused);
  const MatrixText after = MatrixText::parse(stored(warehouse.goods_table_path, u("21101")).price);
  EXPECT_EQ(after.cell(1, 1), u(c.result));
  // The other cells stay as stored.
  EXPECT_EQ(after.cell(2, 2), MatrixText::parse(before.price).cell(2, 2));
}

INSTANTIATE_TEST_SUITE_P(Cells, StockPriceMergeTest, ::testing::ValuesIn(kPriceMerges));

}  // namespace
