/*
 * Checks the list of stock per goods, from its data to its exported workbook. Limits and total
 * quantity decide a row's alarm, and a goods record becomes a row of cells for one warehouse. The
 * goods of a class are first copied from the goods table into a work table, and the shown rows are
 * then walked from that copy. A change of warehouse goes back to the goods table instead, through
 * record numbers looked up beforehand. The last tests write the grid as a workbook and read it
 * back with outside programs.
 */
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <ostream>

#include "goods/goods_table.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "support/case_names.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::Table;

struct AlarmCase {
  const char* name;
  double quantity, upper, lower;
  StockAlarm alarm;
};
void PrintTo(const AlarmCase& c, std::ostream* os) { *os << c.name; }

class StockAlarmTest : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(StockAlarmTest, RowsAreColouredByTheirLimits) {
  const AlarmCase& c = GetParam();
  EXPECT_EQ(stock_alarm(c.quantity, c.upper, c.lower), c.alarm);
}

// Both limits are themselves still normal: with 200 and 10, a stock of 200 or 10 raises no alarm,
// while 201 is over and 9 is short. With both limits at 0, a stock of 0 is not below the lower
// limit, so goods without limits stay uncoloured.
INSTANTIATE_TEST_SUITE_P(Limits, StockAlarmTest,
                         ::testing::Values(AlarmCase{"AboveTheUpperLimit", 201, 200, 10, StockAlarm::kOver},
                                           AlarmCase{"AtTheUpperLimit", 200, 200, 10, StockAlarm::kNormal},
                                           AlarmCase{"AtTheLowerLimit", 10, 200, 10, StockAlarm::kNormal},
                                           AlarmCase{"BelowTheLowerLimit", 9, 200, 10, StockAlarm::kShort},
                                           // An upper limit never set is no limit.
                                           AlarmCase{"NoUpperLimit", 35, 0, 10, StockAlarm::kNormal},
                                           AlarmCase{"NoLimitsAndNoStock", 0, 0, 0, StockAlarm::kNormal}),
                         tessaro_test::CaseByName());

TEST(StockAlarmColourTest, BlackDarkRedTeal) {
  EXPECT_EQ(stock_alarm_colour(StockAlarm::kNormal), platform::ui::colour_number(0, 0, 0));
  EXPECT_EQ(stock_alarm_colour(StockAlarm::kShort), platform::ui::colour_number(128, 0, 0));
  EXPECT_EQ(stock_alarm_colour(StockAlarm::kOver), platform::ui::colour_number(0, 128, 128));
}

// A matrix is shown by its bottom right cell. For warehouse 401 the row gets 3 and 30 from that
// warehouse's own two matrices and 5 from the matrix of total quantities.
TEST(StockRowTest, MatricesShowTheirGrandTotalAndOtherFlagsNoFigures) {
  GoodsRecord g;
  g.number = u("21101");
  g.name = u("衬衫");
  g.extension_flags = u("1|1|1|1|0");
  g.units = u("盒|6/条|1");
  g.stock_upper = 200;
  g.total_quantity = u(" 数量 !S!累计&白!5!5&合计!5!5");
  g.total_amount = u("x");
  g.stock = {{u("401"), u(" 数量 !S!累计&白!3!3&合计!3!3"), u(" 金额 !S!累计&白!30!30&合计!30!30")},
             {u("402"), QString(), QString()}};
  QStringList row = stock_row_cells(g, u("401"));
  EXPECT_EQ(row.mid(0, 2), (QStringList{u("21101"), u("衬衫")}));
  EXPECT_EQ(row[kStockColumnUpper], u("200"));
  EXPECT_EQ(row.mid(kStockColumnQuantity),
            (QStringList{u("3"), u("30"), u("5"), u("条"), u("0"), QString()}));
  // Warehouse 402 has an entry with empty texts, and its quantity must read "0", not blank.
  row = stock_row_cells(g, u("402"));
  EXPECT_EQ(row[kStockColumnQuantity], u("0"));

  // Four parts are no valid set of flags, so every column from the quantity on must be blank,
  // although the matrices are still in the record.
  g.extension_flags = u("1|1|1|1");
  row = stock_row_cells(g, u("401"));
  for (int c = kStockColumnQuantity; c < kStockColumnCount; ++c) EXPECT_EQ(row[c], QString()) << c;
}

class StockWorkTableTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    ASSERT_TRUE(goods_test::make_stock_work_table(false));
  }
  // Refills the work table for one class and returns the goods numbers in the order the table is
  // walked, so comparing with a list checks the order too. It uses EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  QStringList listed(const QString& class_path) {
    EXPECT_TRUE(fill_stock_work_table(warehouse.goods_table_path, warehouse.stock_work_table_path,
                                      warehouse.table_password, class_path));
    QStringList numbers;
    Table work(warehouse.stock_work_table_path, warehouse.table_password);
    for (work.first(); !work.eof(); work.next()) numbers << work.text(kFieldGoodsNumber);
    return numbers;
  }
};

// Class paths are split into levels by a backslash. 服装\男士 is the beginning of the text 服装\男士服装 but
// not a level of its own, so it must list nothing, while 鞋子 is a whole level and lists the goods
// of the classes below it.
TEST_F(StockWorkTableTest, AClassListsItselfAndWhatLiesBelowItNeverABarePrefix) {
  EXPECT_EQ(listed(u("服装\\男士服装")), (QStringList{u("21101"), u("21102"), u("21103")}));
  EXPECT_TRUE(listed(u("服装\\男士")).isEmpty());
  EXPECT_EQ(listed(u("鞋子\\童鞋")), (QStringList{u("214101"), u("214102")}));
  const QStringList shoes = listed(u("鞋子"));
  EXPECT_TRUE(shoes.contains(u("13101")));
  EXPECT_TRUE(shoes.contains(u("212101")));
  EXPECT_FALSE(shoes.contains(u("21101")));
  // Every listing replaces the last one.
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  // An empty class path lists the whole goods table. The earlier calls already filled the work
  // table, so leftover rows would make the size larger than the count.
  EXPECT_EQ(listed(QString()).size(), goods.count());
}

// A warehouse chosen reads each listed goods by its record: as a whole-table
// read of the goods gives it now, renumbered since under its number of now (its
// old number given to another goods), nothing for one deleted; a goods without
// five flags has no cells.
TEST_F(StockWorkTableTest, AWarehouseChangeReadsOnlyTheListedGoodsAsTheyAreNow) {
  QList<ListedGoods> listed = {{0, u("21101"), {}}, {0, u("21102"), {}}, {0, u("99999"), {}}};
  // The records have to be found while the numbers are still the listed ones. From here on the
  // record, not the number, says which goods is meant, and the renumbering further down relies on
  // that.
  find_listed_records(warehouse.goods_table_path, warehouse.table_password, &listed);
  ASSERT_GT(listed[0].record, 0);
  ASSERT_GT(listed[1].record, 0);
  // Each listed goods as a whole-table read of the goods gives it.
  auto expected = [&](const QString& code) {
    QHash<QString, QStringList> cells;
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    for (goods.first(); !goods.eof(); goods.next()) {
      const GoodsRecord r = read_goods_record(goods);
      QString quantity, amount;
      if (warehouse_stock_cells(r, code, &quantity, &amount)) cells.insert(r.number, {quantity, amount});
    }
    return cells;
  };
  auto got = [&](const QString& code) {
    return listed_stock_now(warehouse.goods_table_path, warehouse.table_password, listed, code);
  };
  for (const QString& code : {u("401"), u("402"), u("499")}) {
    const auto now = got(code);
    // The answer has one place per listed goods, in the same order, and a goods that is not found
    // leaves its place empty. That is why one index serves both lists, and why 99999 still counts
    // towards the 3.
    ASSERT_EQ(now.size(), 3);
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(now[k]) << code.toStdString();
      EXPECT_EQ(now[k]->now.number, listed[k].number);
      EXPECT_EQ(now[k]->cells, expected(code).value(listed[k].number)) << code.toStdString();
    }
    EXPECT_FALSE(now[2]);
  }
  // Fixed figures of the sample shop, so that the check does not rest on warehouse_stock_cells
  // alone.
  EXPECT_EQ(got(u("402"))[0]->cells, (QStringList{u("11"), u("748")}));
  // 21101 renumbered, its number given to 21102: each keeps its own stock.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    // The order matters: 21101 must give up its number before the second goods takes it, or two
    // goods would share it for a while.
    ASSERT_TRUE(goods.go_bookmark(listed[0].record) && goods.set(kFieldGoodsNumber, u("21191")));
    ASSERT_TRUE(goods.go_bookmark(listed[1].record) && goods.set(kFieldGoodsNumber, u("21101")));
  }
  const auto swapped = got(u("402"));
  ASSERT_TRUE(swapped[0] && swapped[1]);
  EXPECT_EQ(swapped[0]->now.number, u("21191"));
  // The figures went along with the record to 21191. A lookup by the listed number would have
  // given the other goods' stock here.
  EXPECT_EQ(swapped[0]->cells, (QStringList{u("11"), u("748")}));
  EXPECT_EQ(swapped[1]->now.number, u("21101"));
  EXPECT_EQ(swapped[1]->cells, expected(u("402")).value(u("21101")));
  // A goods deleted meanwhile (another added under its number), and one whose
  // flags are no longer five.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.go_bookmark(listed[0].record) && goods.remove());
    ASSERT_TRUE(goods.go_bookmark(listed[1].record) && goods.set(kFieldExtensionFlags, u("1|1|1")));
  }
  const auto gone = got(u("401"));
  // The two cases must stay distinguishable: a deleted goods has no entry at all, while a goods
  // with only three flags has an entry whose cells are empty.
  EXPECT_FALSE(gone[0]);
  ASSERT_TRUE(gone[1]);
  EXPECT_TRUE(gone[1]->cells.isEmpty());
  EXPECT_TRUE(listed_stock_now(warehouse.goods_table_path, warehouse.table_password, {}, u("401")).isEmpty());
}

// The limits are written to the goods table before the work table is filled, because the rows and
// alarms are read from that copy. A limit set after the filling would not show up in the walk.
TEST_F(StockWorkTableTest, TheListedRowsFollowTheWorkTableWithTheirAlarms) {
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    const struct {
      const char* number;
      QString field;
      int value;
    } limits[] = {{"21101", kFieldStockUpper, 0},    // 35 in stock, no upper limit: normal
                  {"21102", kFieldStockUpper, 50},   // 53 in stock: too many
                  {"21103", kFieldStockLower, 40}};  // 38 in stock: too few
    for (const auto& l : limits) {
      goods.first();
      ASSERT_TRUE(goods.find(platform::db::eq(kFieldGoodsNumber, u(l.number))));
      ASSERT_TRUE(goods.set(l.field, l.value));
    }
  }
  ASSERT_EQ(listed(u("服装\\男士服装")), (QStringList{u("21101"), u("21102"), u("21103")}));
  for (const QString& code : {u("401"), u("402")}) {
    QList<QStringList> expected;
    Table work(warehouse.stock_work_table_path, warehouse.table_password);
    // Built from the work table in its own order, so the comparison below also fails if the walk
    // hands out the right rows in another order.
    for (work.first(); !work.eof(); work.next()) expected << stock_row_cells(read_goods_record(work), code);
    QList<QStringList> rows;
    QList<StockAlarm> alarms;
    auto collect = [&](const QStringList& cells, StockAlarm alarm) {
      rows << cells;
      alarms << alarm;
    };
    EXPECT_TRUE(walk_stock_overview_rows(warehouse.stock_work_table_path, warehouse.table_password, code, collect));
    EXPECT_EQ(rows, expected) << code.toStdString();
    // The same three alarms are expected for both warehouses, since the total over the warehouses
    // is judged: 35 without an upper limit, 53 above 50, and 38 below 40.
    EXPECT_EQ(alarms, (QList<StockAlarm>{StockAlarm::kNormal, StockAlarm::kOver, StockAlarm::kShort}))
        << code.toStdString();
  }
  // A work table that cannot be opened lists nothing rather than stale rows.
  int handed = 0;
  EXPECT_FALSE(walk_stock_overview_rows(path("无此表.edb"), warehouse.table_password, u("401"),
                                        [&handed](const QStringList&, StockAlarm) { ++handed; }));
  EXPECT_EQ(handed, 0);
}

struct RowAlarmCase {
  const char* name;
  const char *total_quantity, *upper, *lower;
  StockAlarm alarm;
};
void PrintTo(const RowAlarmCase& c, std::ostream* os) { *os << c.name; }

class StockRowAlarmTest : public ::testing::TestWithParam<RowAlarmCase> {};

// The judgement is made from the texts of a finished row. The quantity cell holds 99999, which is
// above the limit of 200, so the Short and Normal cases would turn to Over if that column were
// used.
TEST_P(StockRowAlarmTest, ARowIsJudgedByItsTotalQuantityAndLimits) {
  const RowAlarmCase& c = GetParam();
  QStringList cells(kStockColumnCount);
  cells[kStockColumnTotalQuantity] = u(c.total_quantity);
  cells[kStockColumnUpper] = u(c.upper);
  cells[kStockColumnLower] = u(c.lower);
  // This warehouse's quantity never decides the alarm.
  cells[kStockColumnQuantity] = u("99999");
  EXPECT_EQ(stock_row_alarm(cells), c.alarm);
}

// Empty texts must count as 0. The totals row then compares 0 with limits of 0 and stays normal
// instead of being marked short.
INSTANTIATE_TEST_SUITE_P(
    Rows, StockRowAlarmTest,
    ::testing::Values(RowAlarmCase{"Over", "201", "200", "10", StockAlarm::kOver},
                      RowAlarmCase{"Short", "9.5", "200", "10", StockAlarm::kShort},
                      RowAlarmCase{"Normal", "50", "200", "10", StockAlarm::kNormal},
                      // Goods without five flags show no figures: no alarm without limits.
                      RowAlarmCase{"NoFiguresNoLimits", "", "0", "0", StockAlarm::kNormal},
                      // The totals row has only its caption.
                      RowAlarmCase{"TotalsRow", "", "", "", StockAlarm::kNormal}),
    tessaro_test::CaseByName());

class StockWorkbookTest : public tessaro_test::ProgramDirTest {
 protected:
  // A workbook of a small overview grid; its path.
  QString write_sample() {
    const QList<QStringList> rows = {{u("商品编号"), u("商品名称"), u("全部商品")},
                                     {QString(), QString(), u("库存数量")},
                                     {u("21101"), u("男士纯棉衬衫"), u("24")},
                                     {u("合计"), QString(), QString()}};
    QString saved;
    // The name asked for ends in .xls but the file is written as .xlsx, so callers must go on with
    // the path handed back in saved, not with the one they passed.
    EXPECT_TRUE(write_stock_workbook(rows, path("库存.xls"), &saved));
    EXPECT_EQ(saved, path("库存.xlsx"));
    EXPECT_TRUE(QFile::exists(saved));
    return saved;
  }
};

TEST_F(StockWorkbookTest, TheExportedWorkbookOpensWithTheGridsCells) {
  // Written before the check for unzip, so the checks inside write_sample run even where the rest
  // of the test is skipped.
  const QString saved = write_sample();

  if (QStandardPaths::findExecutable(u("unzip")).isEmpty()) GTEST_SKIP() << "unzip is not installed";
  EXPECT_EQ(QProcess::execute(u("unzip"), {u("-tqq"), saved}), 0);
  QProcess cat;
  // Both parts are printed one after the other into a single output, so a text is found whether it
  // is stored among the shared strings or in the sheet itself.
  cat.start(u("unzip"), {u("-p"), saved, u("xl/sharedStrings.xml"), u("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(cat.waitForFinished(120000));
  const QString xml = QString::fromUtf8(cat.readAllStandardOutput());
  for (const char* text : {"男士纯棉衬衫", "21101", "全部商品", "合计"})
    EXPECT_TRUE(xml.contains(u(text))) << text;
}

TEST_F(StockWorkbookTest, LibreOfficeReadsTheExportedCells) {
  const QString saved = write_sample();
  const QString office = QStandardPaths::findExecutable(u("libreoffice"));
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed: the conversion to CSV is left out";
  QProcess convert;
  // A profile folder of its own keeps the conversion apart from the user's settings and from a
  // LibreOffice already running, which could otherwise take over the call.
  convert.start(office, {u("--headless"), u("-env:UserInstallation=file://") + path("lo"), u("--convert-to"),
                         u("csv:Text - txt - csv (StarCalc):44,34,76"), u("--outdir"), path("csv"), saved});
  ASSERT_TRUE(convert.waitForFinished(120000));
  QFile csv(path("csv/库存.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(csv.readAll());
  EXPECT_TRUE(text.contains(u("21101,男士纯棉衬衫,24")));
}

// Quantities and amounts go in as numbers, so that a spreadsheet adds them up;
// goods numbers, names and headings stay texts.
TEST_F(StockWorkbookTest, NumbersAreWrittenAsNumbersAndTextsAsTexts) {
  const QList<QStringList> rows = {{u("商品编号"), u("商品名称"), u("库存数量"), u("库存金额")},
                                   {QString(), QString(), u("10"), u("20")},
                                   {u("01101"), u("男士纯棉衬衫"), u("24"), u("1200.5")},
                                   {u("合计"), QString(), u("24"), u("1200.5")}};
  QString saved;
  // The number columns are counted from 0, so 2 and 3 are the sheet's columns C and D. Sheet rows
  // count from 1, which puts the goods in row 3 and the totals in row 4.
  ASSERT_TRUE(write_stock_workbook(rows, path("库存.xlsx"), &saved, nullptr, {2, 3}));
  if (QStandardPaths::findExecutable(u("unzip")).isEmpty()) GTEST_SKIP() << "unzip is not installed";
  QProcess cat;
  cat.start(u("unzip"), {u("-p"), saved, u("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(cat.waitForFinished(120000));
  const QString xml = QString::fromUtf8(cat.readAllStandardOutput());
  // In a sheet's XML a cell without a t attribute is a number, and texts carry one. A missing cell
  // is reported here as a failure, because returning false alone would satisfy the EXPECT_FALSE
  // checks below.
  auto is_number = [&](const char* cell) {
    const QRegularExpression tag(u("<c r=\"%1\"([^>]*)>").arg(u(cell)));
    const QRegularExpressionMatch m = tag.match(xml);
    EXPECT_TRUE(m.hasMatch()) << cell;
    return m.hasMatch() && !m.captured(1).contains(u("t=\""));
  };
  for (const char* cell : {"C3", "D3", "C4", "D4"}) EXPECT_TRUE(is_number(cell)) << cell;
  // A3 holds 01101, which would lose its leading zero as a number. C2 holds "10" in a number
  // column but lies in the second heading row, so it has to stay a text.
  for (const char* cell : {"A3", "B3", "A4", "C1", "C2"}) EXPECT_FALSE(is_number(cell)) << cell;
  EXPECT_TRUE(xml.contains(u("<v>1200.5</v>")));
}

// The parent folder does not exist. The call must return false and fill in the error, and a null
// pointer is accepted for the saved path.
TEST_F(StockWorkbookTest, AnUnwritablePlaceFails) {
  QString error;
  EXPECT_FALSE(write_stock_workbook({{u("a")}}, path("no/such/folder/x.xlsx"), nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
