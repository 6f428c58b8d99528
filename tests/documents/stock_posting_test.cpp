#include "documents/posting/stock_posting.h"

#include <gtest/gtest.h>

#include <QMap>

#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "support/case_names.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using core::MatrixText;
using namespace documents;
using platform::db::FieldType;
using platform::db::Table;

// A shirt in 红 and 蓝, sizes S M L (行 2..3, 列 2..4), at a cost of 40 a piece.
const char* kShirt401Quantities = " 数量 !S!M!L!累计&红!3!5!2!10&蓝!1!4!6!11&合计!4!9!8!21";
const char* kShirt402Quantities = " 数量 !S!M!L!累计&红!1!1!1!3&蓝!0!2!0!2&合计!1!3!1!5";
const char* kShirtTotalQuantities = " 数量 !S!M!L!累计&红!4!6!3!13&蓝!1!6!6!13&合计!5!12!9!26";
const char* kShirt401Amounts = " 金额 !S!M!L!累计&红!120!200!80!400&蓝!40!160!240!440&合计!160!360!320!840";
const char* kShirt402Amounts = " 金额 !S!M!L!累计&红!40!40!40!120&蓝!0!80!0!80&合计!40!120!40!200";
const char* kShirtTotalAmounts = " 金额 !S!M!L!累计&红!160!240!120!520&蓝!40!240!240!520&合计!200!480!360!1040";

// A goods row of the line grid with the cells stock posting reads.
QStringList line(const char* goods, const char* flags, int row, int column, const char* quantity,
                 const char* cost, const char* amount) {
  QStringList cells(kLineColumns);
  cells[kGoodsNumber] = u(goods);
  cells[kExtensionFlags] = u(flags);
  cells[kMatrixRow] = QString::number(row);
  cells[kMatrixColumn] = QString::number(column);
  cells[kBaseQuantity] = u(quantity);
  cells[kBaseCost] = u(cost);
  cells[kAmount] = u(amount);
  return cells;
}
const char* kMatrixFlags = "1|1|0|0|0";

// The same line with its 矩阵行 and 矩阵列 as a damaged file holds them.
QStringList with_coordinates(QStringList cells, const char* row, const char* column) {
  cells[kMatrixRow] = u(row);
  cells[kMatrixColumn] = u(column);
  return cells;
}

// The same line in a unit of the goods' several units, with the conversion value
// the goods' units text gave it.
QStringList in_unit(QStringList cells, const char* unit, const char* factor) {
  cells[kExtensionFlags] = u("0|0|0|1|0");
  cells[kUnit] = u(unit);
  cells[kFactor] = u(factor);
  return cells;
}

class StockPostingTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    platform::db::FieldList fields = goods::build_goods_field_list();
    fields.append({u("K402数量"), FieldType::kMemo, 0});
    fields.append({u("K402金额"), FieldType::kMemo, 0});
    ASSERT_TRUE(platform::db::create_table(kGoods, fields, password_));
    add_goods("A001", kMatrixFlags, kShirtTotalQuantities, kShirtTotalAmounts,
              {kShirt401Quantities, kShirt401Amounts, kShirt402Quantities, kShirt402Amounts});
    // Stock as plain numbers.
    add_goods("B002", " 0|0|0|0|0", "15", "380", {"12", "300", "3", "80"});
    // Quantities per cell, amounts as plain numbers; nothing stored for 401 yet.
    add_goods("C003", "1|0|0|0|0", kShirtTotalQuantities, "1040", {"", "", kShirtTotalQuantities, "1040"});
    // Flagged per cell, but no matrix stored anywhere.
    add_goods("D004", kMatrixFlags, "", "", {"", "", "", ""});
  }

  void add_goods(const char* number, const char* flags, const char* total_quantity, const char* total_amount,
                 const QList<const char*>& stock) {
    Table t(kGoods, password_);
    ASSERT_TRUE(t.append({}));
    ASSERT_TRUE(t.set_values({{goods::kFieldGoodsNumber, u(number)},
                              {goods::kFieldExtensionFlags, u(flags)},
                              {goods::kFieldTotalQuantity, u(total_quantity)},
                              {goods::kFieldTotalAmount, u(total_amount)},
                              {u("K401数量"), u(stock[0])},
                              {u("K401金额"), u(stock[1])},
                              {u("K402数量"), u(stock[2])},
                              {u("K402金额"), u(stock[3])}}));
  }

  // Every field of every goods record as text, by goods number and field name.
  QMap<QString, QString> snapshot() {
    QMap<QString, QString> cells;
    Table t(kGoods, password_);
    for (t.first(); !t.eof(); t.next()) {
      for (int f = 1; f <= t.field_count(); ++f) {
        cells.insert(t.text(goods::kFieldGoodsNumber) + u("/") + t.field_name(f), t.text(f));
      }
    }
    return cells;
  }

  StockPosting posting(int type, const LineRows& lines, const char* warehouse = "401",
                       const char* partner_warehouse = "") {
    return {type, u(warehouse), u(partner_warehouse), lines, kGoods, password_};
  }

  // Posts and checks that exactly the fields in `changed` took the given texts.
  void expect_changes(const StockPosting& p, const QMap<QString, QString>& changed) {
    QMap<QString, QString> expected = snapshot();
    for (auto it = changed.begin(); it != changed.end(); ++it) {
      ASSERT_TRUE(expected.contains(it.key())) << it.key().toStdString();
      expected[it.key()] = it.value();
    }
    const WriteResult result = update_stock_from_lines(p);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QMap<QString, QString> after = snapshot();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
  }

  const QString kGoods = u("spk\\spkc.edb");
  const QString password_ = u("pw");
};

TEST_F(StockPostingTest, SaleLowersExactlyItsCellsAndTotals) {
  // 2 × 红/M and 1 × 蓝/L out of 401, sold above their cost of 40.
  expect_changes(posting(1, {line("A001", kMatrixFlags, 2, 3, "2", "40", "236"),
                             line("A001", kMatrixFlags, 3, 4, "1", "40", "118")}),
                 {{u("A001/K401数量"), u(" 数量 !S!M!L!累计&红!3!3!2!8&蓝!1!4!5!10&合计!4!7!7!18")},
                  {u("A001/合计数量"), u(" 数量 !S!M!L!累计&红!4!4!3!11&蓝!1!6!5!12&合计!5!10!8!23")},
                  {u("A001/K401金额"), u(" 金额 !S!M!L!累计&红!120!120!80!320&蓝!40!160!200!400&合计!160!280!280!720")},
                  {u("A001/合计金额"), u(" 金额 !S!M!L!累计&红!160!160!120!440&蓝!40!240!200!480&合计!200!400!320!920")}});
}

TEST_F(StockPostingTest, TransferMovesTheCellsBetweenWarehousesAndKeepsTheTotals) {
  expect_changes(posting(10, {line("A001", kMatrixFlags, 2, 3, "5", "40", "200")}, "401", "402"),
                 {{u("A001/K401数量"), u(" 数量 !S!M!L!累计&红!3!0!2!5&蓝!1!4!6!11&合计!4!4!8!16")},
                  {u("A001/K402数量"), u(" 数量 !S!M!L!累计&红!1!6!1!8&蓝!0!2!0!2&合计!1!8!1!10")},
                  {u("A001/K401金额"), u(" 金额 !S!M!L!累计&红!120!0!80!200&蓝!40!160!240!440&合计!160!160!320!640")},
                  {u("A001/K402金额"), u(" 金额 !S!M!L!累计&红!40!240!40!320&蓝!0!80!0!80&合计!40!320!40!400")}});
}

// A transfer within one warehouse leaves it as it was.
TEST_F(StockPostingTest, TransferIntoTheSameWarehouseChangesNothing) {
  expect_changes(posting(10, {line("A001", kMatrixFlags, 2, 3, "5", "40", "200"),
                              line("B002", "", 0, 0, "2", "40", "80")},
                         "401", "401"),
                 {{u("A001/K401数量"), u(kShirt401Quantities)}, {u("B002/K401数量"), u("12")}});
}

// A gain goes into the warehouse of the partner cell (报溢仓库), not the document's.
TEST_F(StockPostingTest, GainAddsToThePartnerWarehouse) {
  expect_changes(posting(12, {line("A001", kMatrixFlags, 3, 2, "4", "40", "160")}, "", "402"),
                 {{u("A001/K402数量"), u(" 数量 !S!M!L!累计&红!1!1!1!3&蓝!4!2!0!6&合计!5!3!1!9")},
                  {u("A001/合计数量"), u(" 数量 !S!M!L!累计&红!4!6!3!13&蓝!5!6!6!17&合计!9!12!9!30")},
                  {u("A001/K402金额"), u(" 金额 !S!M!L!累计&红!40!40!40!120&蓝!160!80!0!240&合计!200!120!40!360")},
                  {u("A001/合计金额"), u(" 金额 !S!M!L!累计&红!160!240!120!520&蓝!200!240!240!680&合计!360!480!360!1200")}});
}

// Goods without colour × size move their single numbers: a sale of 2 at a cost of
// 40, a customer return of 3 at cost whatever it was sold for, a purchase of 10 at
// its line amount, a loss.
struct PlainCase {
  const char* name;
  int type;
  const char* quantity;
  const char* amount;
  const char* warehouse_quantity;
  const char* warehouse_amount;
  const char* total_quantity;
  const char* total_amount;
};
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class StockPostingPlainTest : public StockPostingTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(StockPostingPlainTest, MovesTheSingleValues) {
  const PlainCase& c = GetParam();
  expect_changes(posting(c.type, {line("B002", " 0|0|0|0|0", 0, 0, c.quantity, "40", c.amount)}),
                 {{u("B002/K401数量"), u(c.warehouse_quantity)},
                  {u("B002/K401金额"), u(c.warehouse_amount)},
                  {u("B002/合计数量"), u(c.total_quantity)},
                  {u("B002/合计金额"), u(c.total_amount)}});
}

INSTANTIATE_TEST_SUITE_P(Types, StockPostingPlainTest,
                         ::testing::Values(PlainCase{"Sale", 1, "2", "99", "10", "220", "13", "300"},
                                           PlainCase{"CustomerReturn", 4, "3", "500", "15", "420", "18", "500"},
                                           PlainCase{"Purchase", 5, "10", "350", "22", "650", "25", "730"},
                                           PlainCase{"StockInReturn", 9, "1", "30", "11", "270", "14", "350"},
                                           PlainCase{"Loss", 11, "1", "40", "11", "260", "14", "340"},
                                           PlainCase{"Replenishment", 7, "9", "900", "12", "300", "15", "380"}),
                         tessaro_test::CaseByName());

// A line leaves or returns at the cost the books carry for it: its base quantity
// times its base cost to the fen, as the cost voucher books it. A part quantity
// (1.5 at 3.33 is 4.995) must not leave the stock's amount a fraction of a cent
// away from the stock account, line by line.
struct AtCostCase {
  const char* name;
  int type;
  const char* goods;
  const char* flags;
  const char* quantity;
  const char* cost;
  const char* warehouse_amount;  // K401金额 afterwards, its grand total for a matrix
  const char* total_amount;      // 合计金额 afterwards, likewise
};
void PrintTo(const AtCostCase& c, std::ostream* os) { *os << c.name; }

class StockPostingAtCostTest : public StockPostingTest, public ::testing::WithParamInterface<AtCostCase> {};

TEST_P(StockPostingAtCostTest, MovesTheLinesCostToTheFen) {
  const AtCostCase& c = GetParam();
  const WriteResult result =
      update_stock_from_lines(posting(c.type, {line(c.goods, c.flags, 2, 3, c.quantity, c.cost, "999"),
                                               line(c.goods, c.flags, 3, 4, c.quantity, c.cost, "999")}));
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QMap<QString, QString> after = snapshot();
  auto grand_total = [](const QString& text) {
    const QString last = MatrixText::last_cell(text);
    return last.isEmpty() ? text : last;
  };
  EXPECT_EQ(grand_total(after.value(u(c.goods) + u("/K401金额"))), u(c.warehouse_amount));
  EXPECT_EQ(grand_total(after.value(u(c.goods) + u("/合计金额"))), u(c.total_amount));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StockPostingAtCostTest,
    ::testing::Values(
        AtCostCase{"PlainSale", 1, "B002", " 0|0|0|0|0", "1.5", "3.33", "290", "370"},
        AtCostCase{"PlainWholesale", 2, "B002", " 0|0|0|0|0", "0.25", "10.01", "295", "375"},
        AtCostCase{"PlainCustomerReturn", 4, "B002", " 0|0|0|0|0", "1.5", "3.33", "310", "390"},
        AtCostCase{"MatrixSale", 1, "A001", kMatrixFlags, "0.5", "40.01", "799.98", "999.98"},
        AtCostCase{"MatrixCustomerReturn", 4, "A001", kMatrixFlags, "0.5", "40.01", "880.02", "1080.02"},
        AtCostCase{"CellQuantitiesPlainAmounts", 2, "C003", "1|0|0|0|0", "1.5", "3.33", "-10", "1030"}),
    tessaro_test::CaseByName());

// Quantities per cell with the amounts kept as one number; a warehouse without a
// matrix of its own takes the layout of the totals.
TEST_F(StockPostingTest, EmptyWarehouseMatrixTakesTheTotalsLayout) {
  expect_changes(posting(2, {line("C003", "1|0|0|0|0", 3, 4, "2", "40", "150")}),
                 {{u("C003/K401数量"), u(" 数量 !S!M!L!累计&红!!!! &蓝!!!-2!-2&合计!!!-2!-2")},
                  {u("C003/合计数量"), u(" 数量 !S!M!L!累计&红!4!6!3!13&蓝!1!6!4!11&合计!5!12!7!24")},
                  {u("C003/K401金额"), u("-80")},
                  {u("C003/合计金额"), u("960")}});
}

// A failing line leaves the goods table as it was, the lines before it included.
struct RefusedCase {
  const char* name;
  int type;
  QStringList second_line;
  const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class StockPostingRefusedTest : public StockPostingTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(StockPostingRefusedTest, NothingIsWritten) {
  const RefusedCase& c = GetParam();
  const QMap<QString, QString> before = snapshot();
  const WriteResult result =
      update_stock_from_lines(posting(c.type, {line("A001", kMatrixFlags, 2, 3, "2", "40", "80"), c.second_line},
                                      "401", "402"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, u(c.message));
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StockPostingRefusedTest,
    ::testing::Values(
        RefusedCase{"DeletedGoods", 1, line("Z999", "", 0, 0, "1", "40", "40"), "编号不存在"},
        RefusedCase{"DeletedGoodsOfReplenishment", 7, line("Z999", "", 0, 0, "1", "40", "40"), "编号不存在"},
        RefusedCase{"NoMatrixAnywhere", 1, line("D004", kMatrixFlags, 2, 2, "1", "40", "40"),
                    "没有设置扩展尺码信息，请修改"},
        // The total row, a colour the matrix does not have yet, the header, the
        // 累计 column: nothing is written outside the colour × size cells.
        RefusedCase{"TotalRow", 1, line("A001", kMatrixFlags, 4, 2, "1", "40", "40"), "没有设置扩展尺码信息，请修改"},
        RefusedCase{"RowBeyond", 5, line("A001", kMatrixFlags, 5, 2, "1", "40", "40"), "没有设置扩展尺码信息，请修改"},
        RefusedCase{"HeaderRow", 1, line("A001", kMatrixFlags, 1, 1, "1", "40", "40"), "没有设置扩展尺码信息，请修改"},
        RefusedCase{"SumColumn", 10, line("A001", kMatrixFlags, 2, 5, "1", "40", "40"),
                    "没有设置扩展尺码信息，请修改"},
        // Rows and columns no int holds, or no number at all.
        RefusedCase{"RowBeyondInt", 1, with_coordinates(line("A001", kMatrixFlags, 2, 2, "1", "40", "40"), "1e20", "2"),
                    "没有设置扩展尺码信息，请修改"},
        RefusedCase{"ColumnBelowInt", 5,
                    with_coordinates(line("A001", kMatrixFlags, 2, 2, "1", "40", "40"), "2", "-1e20"),
                    "没有设置扩展尺码信息，请修改"},
        RefusedCase{"RowNotANumber", 10, with_coordinates(line("A001", kMatrixFlags, 2, 2, "1", "40", "40"), "nan", "2"),
                    "没有设置扩展尺码信息，请修改"},
        // A unit whose stored conversion value (an older version took any) turns
        // one 箱 into -12 or 0 pieces: the sale would put stock back, or move none.
        RefusedCase{"UnitOfNegativeConversion", 1, in_unit(line("B002", "", 0, 0, "-12", "40", "40"), "箱", "-12"),
                    "计量单位“箱”的换算数值必须是大于0的数字"},
        RefusedCase{"UnitOfZeroConversion", 5, in_unit(line("B002", "", 0, 0, "0", "40", "40"), "箱", "0"),
                    "计量单位“箱”的换算数值必须是大于0的数字"},
        RefusedCase{"UnitOfNoConversion", 10, in_unit(line("B002", "", 0, 0, "0", "40", "40"), "箱", "."),
                    "计量单位“箱”的换算数值必须是大于0的数字"},
        // Entered before the goods editor changed how the goods keeps its stock: a
        // plain number would wipe the colour × size cells, a cell has no number to go to.
        RefusedCase{"PlainLineOfGoodsNowByColourAndSize", 1, line("A001", " 0|0|0|0|0", 0, 0, "1", "40", "40"),
                    "商品A001的颜色尺码设置已在别处修改，请删除该行后重新录入"},
        RefusedCase{"CellLineOfGoodsNowPlain", 5, line("B002", kMatrixFlags, 2, 2, "1", "40", "40"),
                    "商品B002的颜色尺码设置已在别处修改，请删除该行后重新录入"},
        RefusedCase{"AmountsNowByColourAndSize", 1, line("A001", "1|0|0|0|0", 2, 2, "1", "40", "40"),
                    "商品A001的颜色尺码设置已在别处修改，请删除该行后重新录入"}),
    tessaro_test::CaseByName());

// A line entered before the goods editor removed an empty colour or size (红 at
// row 2, S at column 2 then) keeps its old row and column; it posts to the cell
// of its own colour and size, and a line whose colour is gone posts nowhere.
TEST_F(StockPostingTest, ALineFollowsItsColourAndSizeByName) {
  add_goods("E005", "1|0|0|0|0", " 数量 !M!L!累计&蓝!2!3!5&白!4!6!10&合计!6!9!15", "600",
            {" 数量 !M!L!累计&蓝!1!2!3&白!4!5!9&合计!5!7!12", "500", "", "100"});
  auto named = [](QStringList cells, const char* colour, const char* size) {
    cells[kColour] = u(colour);
    cells[kSize] = u(size);
    return cells;
  };
  // 蓝/L was row 3, column 4 while 红 and S were there.
  expect_changes(posting(1, {named(line("E005", "1|0|0|0|0", 3, 4, "1", "40", "50"), "蓝", "L")}),
                 {{u("E005/K401数量"), u(" 数量 !M!L!累计&蓝!1!1!2&白!4!5!9&合计!5!6!11")},
                  {u("E005/合计数量"), u(" 数量 !M!L!累计&蓝!2!2!4&白!4!6!10&合计!6!8!14")},
                  {u("E005/K401金额"), u("460")},
                  {u("E005/合计金额"), u("560")}});
  // 红 is gone: its old row 2 is 蓝's now.
  const QMap<QString, QString> before = snapshot();
  const WriteResult result =
      update_stock_from_lines(posting(1, {named(line("E005", "1|0|0|0|0", 2, 2, "1", "40", "50"), "红", "M")}));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, kNoMatrixLayoutMessage);
  EXPECT_EQ(snapshot(), before);
}

// A warehouse matrix narrower than the totals: a size added after it was stored.
TEST_F(StockPostingTest, CellOutsideAnOlderWarehouseMatrixIsRefused) {
  {
    Table t(kGoods, password_);
    ASSERT_TRUE(t.find(platform::db::eq(goods::kFieldGoodsNumber, u("A001"))));
    ASSERT_TRUE(t.set(u("K401数量"), u(" 数量 !S!M!累计&红!3!5!8&蓝!1!4!5&合计!4!9!13")));
  }
  const QMap<QString, QString> before = snapshot();
  const WriteResult result = update_stock_from_lines(posting(1, {line("A001", kMatrixFlags, 2, 4, "1", "40", "40")}));
  EXPECT_EQ(result.message, kNoMatrixLayoutMessage);
  EXPECT_EQ(snapshot(), before);
}

// A warehouse the goods table has no stock fields for fails the step with the
// table's own reason, and the lines before it stay unwritten.
TEST_F(StockPostingTest, UnknownWarehouseFailsWithTheTablesReason) {
  const QMap<QString, QString> before = snapshot();
  const WriteResult result = update_stock_from_lines(posting(
      10, {line("B002", "", 0, 0, "2", "40", "80"), line("A001", kMatrixFlags, 2, 3, "1", "40", "40")}, "401", "403"));
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(u("K403"))) << result.message.toStdString();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StockPostingTest, WritesWithinThePostingsChange) {
  const QMap<QString, QString> before = snapshot();
  {
    platform::db::AtomicChange change({kGoods});
    ASSERT_TRUE(update_stock_from_lines(posting(1, {line("B002", "", 0, 0, "2", "40", "80")})).ok);
    change.abort();
  }
  EXPECT_EQ(snapshot(), before);
  {
    platform::db::AtomicChange change({kGoods});
    ASSERT_TRUE(update_stock_from_lines(posting(1, {line("B002", "", 0, 0, "2", "40", "80")})).ok);
    ASSERT_TRUE(change.commit());
  }
  EXPECT_EQ(snapshot().value(u("B002/K401数量")), u("10"));
}

TEST(StockMatrix, ApplyMovesTheCellItsTotalsAndTheTotalMatrix) {
  MatrixText warehouse = MatrixText::parse(u(kShirt401Quantities));
  MatrixText total = MatrixText::parse(u(kShirtTotalQuantities));
  ASSERT_TRUE(apply_matrix_quantity(&warehouse, &total, 3, 2, 2.5, 1));
  EXPECT_EQ(warehouse.text(), u(" 数量 !S!M!L!累计&红!3!5!2!10&蓝!3.5!4!6!13.5&合计!6.5!9!8!23.5"));
  EXPECT_EQ(total.text(), u(" 数量 !S!M!L!累计&红!4!6!3!13&蓝!3.5!6!6!15.5&合计!7.5!12!9!28.5"));
  MatrixText none;
  ASSERT_TRUE(apply_matrix_quantity(&warehouse, &none, 3, 2, 2.5, 2));
  EXPECT_EQ(warehouse.text(), u(kShirt401Quantities));
  EXPECT_TRUE(none.empty());
}

TEST(StockMatrix, DirectionOfEveryType) {
  const StockDirection expected[] = {StockDirection::kNone,     StockDirection::kSubtract, StockDirection::kSubtract,
                                     StockDirection::kSubtract, StockDirection::kAdd,      StockDirection::kAdd,
                                     StockDirection::kAdd,      StockDirection::kNone,     StockDirection::kAdd,
                                     StockDirection::kSubtract, StockDirection::kMove,     StockDirection::kSubtract,
                                     StockDirection::kAdd};
  for (int type = 0; type <= 12; ++type) EXPECT_EQ(stock_direction(type), expected[type]) << type;
}

}  // namespace
