// The stock matrix editor's state without its window: how the stock texts of a
// goods are laid out for the grids and boxes, what typing changes, and what is
// stored.

#include <gtest/gtest.h>

#include <QString>

#include "core/shared/matrix_text.h"
#include "goods/stock_matrix.h"
#include "support/text_literal.h"
#include "support/typed_numbers.h"

namespace {

using core::MatrixText;
using namespace goods;

// Two colours, two sizes; 行列 "4&4". Warehouse: 红 S 1, 红 M 2, 蓝 S 3, 蓝 M 4.
const char* kQuantities = " 数量 !S!M!累计&红!1!2!3&蓝!3!4!7&合计!4!6!10";
const char* kTotalQuantities = " 数量 !S!M!累计&红!2!2!4&蓝!3!5!8&合计!5!7!12";
const char* kAmounts = " 金额 !S!M!累计&红!10!20!30&蓝!30!40!70&合计!40!60!100";
const char* kTotalAmounts = " 金额 !S!M!累计&红!20!20!40&蓝!30!50!80&合计!50!70!120";

StockTexts matrix_goods() {
  StockTexts s;
  s.flags_text = u("1|1|1|0|0");
  s.flags = read_extension_flags(s.flags_text);
  s.row_col = u("4&4");
  s.rows = 4;
  s.columns = 4;
  s.units = u("件");
  s.quantities = u(kQuantities);
  s.total_quantities = u(kTotalQuantities);
  s.amounts = u(kAmounts);
  s.total_amounts = u(kTotalAmounts);
  return s;
}

StockMatrixState loaded(const StockTexts& texts) {
  StockMatrixState state;
  load_stock_state(&state, texts);
  return state;
}

TEST(StockStateLoadTest, MatricesAreSizedFromTheLayoutAndTitled) {
  const StockMatrixState s = loaded(matrix_goods());
  const MatrixText& q = s.matrix(kStockQuantities);
  EXPECT_EQ(q.text(), u("单库数量!S!M!累计&红!1!2!3&蓝!3!4!7&合计!4!6!10"));
  EXPECT_EQ(s.matrix(kStockTotalQuantities).corner(), kTotalQuantityTitle);
  EXPECT_EQ(s.matrix(kStockAmounts).corner(), kWarehouseAmountTitle);
  EXPECT_EQ(s.matrix(kStockTotalAmounts).corner(), kTotalAmountTitle);
  EXPECT_EQ(s.matrix(kStockUnitPrices).text(), u("库存单价!S!M!累计&红!10!10!10&蓝!10!10!10&合计!10!10!10"));
  EXPECT_EQ(s.quantity, u("10"));
  EXPECT_EQ(s.total_quantity, u("12"));
  EXPECT_EQ(s.amount, u("100"));
  EXPECT_EQ(s.total_amount, u("120"));
  // Label prices not set yet: the total quantities' layout, no numbers, no row total.
  EXPECT_EQ(s.matrix(kStockLabelPrices).text(), u("标签价格!S!M! &红!!! &蓝!!! &合计!!! "));
  EXPECT_TRUE(s.matrix(kStockBarcodes).empty());  // 条码表格化 off

  // 行列 rules over the text: cut to 3 rows, padded to 5 columns.
  StockTexts cut = matrix_goods();
  cut.rows = 3;
  cut.columns = 5;
  const MatrixText c = loaded(cut).matrix(kStockQuantities);
  ASSERT_EQ(c.row_count(), 3);
  EXPECT_EQ(c.row(2), (QStringList{u("蓝"), u("3"), u("4"), u("7"), QString()}));
}

TEST(StockStateLoadTest, AWarehouseWithoutAMatrixShowsTheTotalsLayoutWithoutValues) {
  StockTexts t = matrix_goods();
  t.quantities.clear();
  t.amounts.clear();
  const StockMatrixState s = loaded(t);
  EXPECT_EQ(s.matrix(kStockQuantities).text(), u("库存总量!S!M!累计&红!!! &蓝!!! &合计!!! "));
  EXPECT_EQ(s.matrix(kStockAmounts).corner(), kAmountLayoutTitle);
  EXPECT_EQ(s.matrix(kStockTotalQuantities).cell(3, 3), u("12"));
  EXPECT_EQ(s.quantity, QString());
  EXPECT_EQ(s.total_quantity, u("12"));

  // Neither this warehouse nor any other holds a matrix: the empty matrix.
  t.total_quantities.clear();
  const StockMatrixState empty = loaded(t);
  for (StockMatrix m : {kStockQuantities, kStockTotalQuantities}) {
    EXPECT_EQ(empty.matrix(m).rows(), (QList<QStringList>{{empty.matrix(m).corner(), u("累计")}, {u("合计"), ""}}));
  }
  EXPECT_EQ(empty.matrix(kStockQuantities).corner(), kWarehouseQuantityTitle);
  EXPECT_TRUE(stock_has_nothing_to_save(empty));
  EXPECT_FALSE(stock_has_nothing_to_save(loaded(matrix_goods())));
}

// Amounts that no warehouse holds yet take the rows and columns of the
// quantities with their colour and size names, to be typed into; beside
// quantities kept as one value they keep their own shape.
TEST(StockStateLoadTest, AmountsNotSetYetFollowTheQuantitiesLayout) {
  StockTexts t = matrix_goods();
  t.amounts.clear();
  t.total_amounts.clear();
  const StockMatrixState s = loaded(t);
  for (StockMatrix m : {kStockAmounts, kStockTotalAmounts}) {
    const MatrixText& a = s.matrix(m);
    ASSERT_EQ(a.row_count(), 4) << m;
    ASSERT_EQ(a.column_count(), 4) << m;
    EXPECT_EQ(a.colour_names(), (QStringList{u("红"), u("蓝")}));
    EXPECT_EQ(a.size_names(), (QStringList{u("S"), u("M")}));
    EXPECT_EQ(a.cell(1, 1), QString());
    EXPECT_EQ(a.cell(3, 0), u("合计"));
  }
  EXPECT_EQ(s.matrix(kStockUnitPrices).cell(1, 1), u("0"));  // nothing over 2

  t.flags.quantity_matrix = false;
  t.quantities = u("10");
  t.total_quantities = u("12");
  const StockMatrixState single = loaded(t);
  EXPECT_TRUE(single.matrix(kStockQuantities).empty());
  EXPECT_EQ(single.matrix(kStockAmounts).row_count(), 2);
  // No total quantities to browse: no unit prices either.
  EXPECT_TRUE(single.matrix(kStockUnitPrices).empty());
}

TEST(StockStateLoadTest, FiguresKeptAsOneValueAreReadAsNumbers) {
  StockTexts t;
  t.units = u("件|1/箱|12");
  t.flags.several_units = true;
  t.quantities = u("12abc");
  t.total_quantities = u("20");
  t.amounts = u("");
  t.total_amounts = u("3.50");
  t.label_prices = u("x");
  t.barcodes = u("6920000000012");
  const StockMatrixState s = loaded(t);
  for (int m = 0; m < kStockMatrixCount; ++m) EXPECT_TRUE(s.matrix(static_cast<StockMatrix>(m)).empty()) << m;
  EXPECT_EQ(s.quantity, u("12"));
  EXPECT_EQ(s.total_quantity, u("20"));
  EXPECT_EQ(s.amount, u("0"));
  EXPECT_EQ(s.total_amount, u("3.5"));
  EXPECT_EQ(s.label_price, u("0"));
  EXPECT_EQ(s.barcode, u("6920000000012"));
  EXPECT_EQ(s.unit, u("件"));
}

TEST(StockStateEditTest, ACellTypedMovesTheTotalsTheBoxesAndTheUnitPrices) {
  StockMatrixState s = loaded(matrix_goods());
  // 红 S from 1 to 3 in this warehouse.
  const QList<StockMatrix> changed = edit_stock_cell(&s, kStockQuantities, 1, 1, u("3"));
  EXPECT_EQ(changed, (QList<StockMatrix>{kStockQuantities, kStockTotalQuantities, kStockUnitPrices}));
  EXPECT_EQ(s.matrix(kStockQuantities).text(), u("单库数量!S!M!累计&红!3!2!5&蓝!3!4!7&合计!6!6!12"));
  EXPECT_EQ(s.matrix(kStockTotalQuantities).text(), u("库存总量!S!M!累计&红!4!2!6&蓝!3!5!8&合计!7!7!14"));
  EXPECT_EQ(s.quantity, u("12"));
  EXPECT_EQ(s.total_quantity, u("14"));
  EXPECT_EQ(s.matrix(kStockUnitPrices).cell(1, 1), u("5"));  // 20 / 4

  // Label prices have no totals; the browsed matrices, a header and matrices
  // switched off are not typed into.
  EXPECT_EQ(edit_stock_cell(&s, kStockLabelPrices, 2, 2, u("88")), QList<StockMatrix>{kStockLabelPrices});
  EXPECT_EQ(s.matrix(kStockLabelPrices).cell(2, 2), u("88"));
  const StockMatrixState before = s;
  EXPECT_TRUE(edit_stock_cell(&s, kStockTotalQuantities, 1, 1, u("9")).isEmpty());
  EXPECT_TRUE(edit_stock_cell(&s, kStockBarcodes, 1, 1, u("9")).isEmpty());
  EXPECT_TRUE(edit_stock_cell(&s, kStockQuantities, 9, 1, u("9")).isEmpty());
  EXPECT_EQ(s.matrices, before.matrices);
}

TEST(StockStateEditTest, ASingleValueMovesItsTotalFromTheValueLastStored) {
  StockTexts t;
  t.quantities = u("80");
  t.total_quantities = u("90");
  t.amounts = u("800");
  t.total_amounts = u("900");
  StockMatrixState s = loaded(t);
  type_stock_value(&s, StockFigure::kQuantity, u("6"));
  EXPECT_EQ(s.total_quantity, u("16"));
  type_stock_value(&s, StockFigure::kQuantity, u("-10"));
  EXPECT_EQ(s.total_quantity, u("0"));
  type_stock_value(&s, StockFigure::kAmount, u("100"));
  EXPECT_EQ(s.total_amount, u("200"));

  // Saved while another warehouse posted 5 more: typing counts from the stored total.
  const StockEdit edit = stock_edit(s, u("11101"), u("401"));
  EXPECT_EQ(edit.quantities, u("-10"));
  EXPECT_EQ(edit.amounts, u("100"));
  StockSaveResult result;
  result.ok = true;
  result.quantities = edit.quantities;
  result.amounts = edit.amounts;
  result.total_quantities = u("5");
  result.total_amounts = u("200");
  stock_saved(&s, edit, result);
  type_stock_value(&s, StockFigure::kQuantity, u("-9"));
  EXPECT_EQ(s.total_quantity, u("6"));

  // A figure kept as a matrix shows its grand total and is not typed.
  StockMatrixState m = loaded(matrix_goods());
  type_stock_value(&m, StockFigure::kQuantity, u("99"));
  type_stock_value(&m, StockFigure::kLabelPrice, u("99"));
  EXPECT_EQ(m.quantity, u("10"));
  EXPECT_EQ(m.total_quantity, u("12"));
  EXPECT_EQ(m.label_price, QString());
}

// What the editor stores of a number typed into a single value's box or a
// quantity or money cell: its plain form, an exponent read (the check before has refused what the
// box must not take); a blank quantity is 0, a blank price or cell none.
TEST(StockStateSaveTest, TypedNumbersAreStoredInTheirPlainForm) {
  StockTexts single;
  single.quantities = u("7");
  single.label_prices = u("8");
  StockMatrixState one = loaded(single);
  StockMatrixState cells = loaded(matrix_goods());
  for (const TypedNumber& n : typed_numbers()) {
    const bool blank = n.typed.trimmed().isEmpty();
    one.quantity = n.typed;
    one.label_price = n.typed;
    const StockEdit single_edit = stock_edit(one, u("11101"), u("401"));
    EXPECT_EQ(single_edit.quantities, blank ? u("0") : n.exponent_read) << n.typed.toStdString();
    EXPECT_EQ(single_edit.label_prices, blank ? QString() : n.exponent_read) << n.typed.toStdString();
    cells.matrices[kStockLabelPrices].set_cell(1, 1, n.typed);
    cells.matrices[kStockAmounts].set_cell(2, 2, n.typed);
    cells.matrices[kStockQuantities].set_cell(1, 2, n.typed);
    const StockEdit cell_edit = stock_edit(cells, u("21101"), u("401"));
    EXPECT_EQ(MatrixText::parse(cell_edit.quantities).cell(1, 2), blank ? QString() : n.exponent_read)
        << n.typed.toStdString();
    EXPECT_EQ(MatrixText::parse(cell_edit.label_prices).cell(1, 1), blank ? QString() : n.exponent_read)
        << n.typed.toStdString();
    EXPECT_EQ(MatrixText::parse(cell_edit.amounts).cell(2, 2), blank ? QString() : n.exponent_read)
        << n.typed.toStdString();
  }
}

// A scan finds a goods by its whole barcode: one typed into the box or a cell with
// blanks around it or in full-width digits is stored as the key it says; a cell
// left as shown stays as stored.
TEST(StockStateSaveTest, ABarcodeTypedIsStoredAsTheKeyItSays) {
  const struct {
    QString typed;
    QString stored;
  } cases[] = {{u(" 6920000000999 "), u("6920000000999")},
               {u("６９２００００００１００８"), u("6920000001008")},
               {u("6920000001015　"), u("6920000001015")},
               {QString(), QString()}};
  StockTexts single;
  single.barcodes = u("6920000000012");
  StockMatrixState one = loaded(single);
  StockTexts matrix = matrix_goods();
  matrix.flags_text = u("1|1|1|0|1");
  matrix.flags = read_extension_flags(matrix.flags_text);
  StockMatrixState cells = loaded(matrix);
  cells.matrices[kStockBarcodes].set_cell(2, 1, u("6920000000029 "));
  cells.shown[kStockBarcodes] = cells.matrices[kStockBarcodes].text();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    one.barcode = c.typed;
    EXPECT_EQ(stock_edit(one, u("11101"), u("401")).barcodes, c.stored);
    cells.matrices[kStockBarcodes].set_cell(1, 1, c.typed);
    const MatrixText stored = MatrixText::parse(stock_edit(cells, u("21101"), u("401")).barcodes);
    EXPECT_EQ(stored.cell(1, 1), c.stored);
    EXPECT_EQ(stored.cell(2, 1), u("6920000000029 "));
  }
}

TEST(StockStateSaveTest, TheEditCarriesRecomputedTotalsAndTheSavedTotalsAreShown) {
  StockMatrixState s = loaded(matrix_goods());
  // Cells handed over from the grids with stale totals.
  s.matrices[kStockQuantities].set_cell(2, 2, u("10"));
  const StockEdit edit = stock_edit(s, u("21101"), u("401"));
  EXPECT_EQ(edit.goods_number, u("21101"));
  EXPECT_EQ(edit.warehouse_code, u("401"));
  EXPECT_EQ(edit.loaded_flags_text, u("1|1|1|0|0"));
  EXPECT_EQ(edit.loaded_row_col, u("4&4"));
  EXPECT_EQ(edit.quantities, u("单库数量!S!M!累计&红!1!2!3&蓝!3!10!13&合计!4!12!16"));
  EXPECT_EQ(edit.amounts, s.matrix(kStockAmounts).text());
  EXPECT_EQ(edit.label_prices, s.matrix(kStockLabelPrices).text());
  EXPECT_EQ(edit.barcodes, QString());

  StockSaveResult result;
  result.ok = true;
  result.quantities = edit.quantities;
  result.amounts = edit.amounts;
  result.label_prices = edit.label_prices;
  result.total_quantities = u("库存总量!S!M!累计&红!2!2!4&蓝!3!11!14&合计!5!13!18");
  result.total_amounts = u(kTotalAmounts);
  stock_saved(&s, edit, result);
  EXPECT_EQ(s.matrix(kStockQuantities).text(), edit.quantities);
  EXPECT_EQ(s.matrix(kStockTotalQuantities).text(), result.total_quantities);
  EXPECT_EQ(s.quantity, u("16"));
  EXPECT_EQ(s.total_quantity, u("18"));
  EXPECT_EQ(s.matrix(kStockUnitPrices).cell(2, 2), u("4.55"));  // 50 / 11
}

TEST(StockStateSaveTest, TheFirstSeparatorIsFoundInTheMatricesThatAreOn) {
  StockMatrixState s = loaded(matrix_goods());
  StockMatrix which = kStockUnitPrices;
  EXPECT_LT(first_stock_cell_with_separator(s, &which).row, 0);
  s.matrices[kStockBarcodes] = MatrixText::parse(u("条码!S&红!A&B"));  // 条码表格化 off: not stored
  s.matrices[kStockLabelPrices].set_cell(2, 1, u("1!2"));
  s.matrices[kStockAmounts].set_cell(1, 2, u("3&"));
  GridCell cell = first_stock_cell_with_separator(s, &which);
  EXPECT_EQ(which, kStockAmounts);
  EXPECT_EQ(cell.row, 1);
  EXPECT_EQ(cell.column, 2);
  s.matrices[kStockAmounts].set_cell(1, 2, u("3"));
  cell = first_stock_cell_with_separator(s, &which);
  EXPECT_EQ(which, kStockLabelPrices);
  EXPECT_EQ(cell.row, 2);
}

}  // namespace
