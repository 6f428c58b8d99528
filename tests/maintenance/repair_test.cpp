// The goods matrix check record by record, and whole repair runs over the tables.
#include <gtest/gtest.h>

#include <QFile>

#include "maintenance/repair.h"
#include "maintenance_test_support.h"
#include "support/case_names.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/text/gbk.h"

namespace {

using maintenance::FieldWrite;

// Field positions of the goods table.
enum : int { kUnits = 8, kFlags = 9, kQuantity = 11, kAmount = 12, kPrice = 13, kShape = 15, kBarcodes = 17, kK401 = 18 };

// The empty first entry makes an index here equal a field position: entry 13 is 价格 and entry 18 is
// K401数量. The check puts 仓库 before these names to form its labels, so a shifted list would log
// repairs under the wrong field.
QStringList goods_names() {
  return {"",   "分类", "小分类", "商品编号", "商品名称", "助记码", "库存上限", "库存下限", "单位", "扩展方式", "综合",
          "合计数量", "合计金额", "价格", "停售", "行列", "图片", "总条码", "K401数量", "K401金额", "K402数量", "K402金额"};
}

struct RecordCase {
  const char* what;
  // Positions left out start as empty strings.
  std::map<int, QString> fields;
  // The highest position the stock check may reach: 21 takes in K402金额, while 19 stops at K401金额
  // although the record goes on to 21.
  int last_warehouse_field;
  QStringList labels;                // the log labels, in order
  std::map<int, QString> after;      // the record's fields after the writes (only those named)
};

class GoodsRecordCheck : public ::testing::TestWithParam<RecordCase> {};

// The check returns its repairs as writes and leaves the record to the caller, so the test applies
// them itself before it compares. A repair that was not returned then shows up as the old value.
TEST_P(GoodsRecordCheck, RepairsWhatDisagrees) {
  const RecordCase& c = GetParam();
  QStringList fields(22);
  for (const auto& [position, value] : c.fields) fields[position] = value;
  QStringList labels;
  const QList<FieldWrite> writes = maintenance::check_goods_record(fields, goods_names(), c.last_warehouse_field, &labels);
  // Applied in the order returned, so a later write to the same position wins.
  for (const FieldWrite& w : writes) fields[w.position] = w.value;
  EXPECT_EQ(labels, c.labels);
  // Only the named positions are compared; an unexpected write elsewhere goes unnoticed here
  // unless it also brought a label.
  for (const auto& [position, value] : c.after) EXPECT_EQ(fields[position], value) << "field " << position;
}

// Rows are parted by & and the cells of a row by !, so this is two rows of two cells, which 行列
// records as 2&2.
const QString kAgreed2x2 = "a!b&c!d";

// The first three flags stand for quantities, amounts and prices that hold a matrix, the last two
// for units and barcodes. Fields of unequal row counts take the largest: 4, 5 and 6 rows become 6,
// so quantities 1&2&3&4 gain an empty row and a blank one. A field short of a row is labelled once
// for the row and, when rows have two cells, once more for the new row's missing cell. That is why
// some cases expect the same label twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsRecordCheck,
    ::testing::Values(
        RecordCase{"a plain record keeps its shape",
                   {{kQuantity, "5"}, {kFlags, "0|0|0|0|0"}, {kShape, "9&9"}}, 21, {}, {{kShape, "9&9"}}},
        RecordCase{"flags follow the fields, then the record is checked without prices",
                   {{kQuantity, kAgreed2x2}, {kAmount, kAgreed2x2}, {kPrice, "9"}, {kFlags, "1|1|1|0|0"}, {kShape, "2&2"}},
                   21, {"仓库扩展方式"}, {{kFlags, "1|1|0|0|0"}}},
        RecordCase{"unit and barcode flags",
                   {{kQuantity, "1"}, {kUnits, "件|打"}, {kBarcodes, "x&y"}, {kFlags, "0|0|0|0|0"}},
                   21, {"仓库扩展方式"}, {{kFlags, "0|0|0|1|1"}}},
        RecordCase{"rows 5, 5, 4 take 5: one repair, of the prices",
                   {{kQuantity, "1&2&3&4&5"}, {kAmount, "1&2&3&4&5"}, {kPrice, "1&2&3&4"}, {kFlags, "1|1|1|0|0"},
                    {kShape, "5&1"}},
                   21, {"仓库价格"}, {{kPrice, "1&2&3&4& "}, {kShape, "5&1"}}},
        RecordCase{"rows 4, 5, 6 take 6: quantities and amounts repaired",
                   {{kQuantity, "1&2&3&4"}, {kAmount, "1&2&3&4&5"}, {kPrice, "1&2&3&4&5&6"}, {kFlags, "1|1|1|0|0"}},
                   21, {"仓库合计数量", "仓库合计金额"}, {{kQuantity, "1&2&3&4&& "}, {kShape, "6&1"}}},
        RecordCase{"a bad third row is mended, the other rows kept as they are",
                   {{kQuantity, " a!b&c!d&x!y!z&e!f&g!h"}, {kAmount, "1!2&1!2&1!2&1!2&1!2"}, {kPrice, "1!2&1!2&1!2&1!2&1!2"},
                    {kFlags, "1|1|1|0|0"}},
                   21, {"仓库合计数量"}, {{kQuantity, " a!b&c!d&x!y&e!f&g!h"}, {kShape, "5&2"}}},
        RecordCase{"a row repair trims every row",
                   {{kQuantity, "a !b& c!d"}, {kAmount, "1!2&3!4&5!6"}, {kPrice, "1!2&3!4&5!6"}, {kFlags, "1|1|1|0|0"}},
                   21, {"仓库合计数量", "仓库合计数量"}, {{kQuantity, "a !b&c!d& ! "}, {kShape, "3&2"}}},
        RecordCase{"quantities and prices that agree leave the stock fields unchecked",
                   {{kQuantity, kAgreed2x2}, {kAmount, "7"}, {kPrice, kAgreed2x2}, {kFlags, "1|0|1|0|0"}, {kK401, "x"},
                    {kShape, "1&1"}},
                   21, {}, {{kK401, "x"}, {kShape, "2&2"}}},
        RecordCase{"quantities without amounts or prices keep 行列",
                   {{kQuantity, "a&b"}, {kAmount, "1"}, {kPrice, "2"}, {kFlags, "1|0|0|0|0"}, {kShape, "7&7"}}, 21, {},
                   {{kShape, "7&7"}}},
        RecordCase{"stock fields are shaped like the totals, up to the last one there is",
                   {{kQuantity, kAgreed2x2}, {kAmount, kAgreed2x2}, {kFlags, "1|1|0|0|0"}, {kK401, "1!2"}, {kK401 + 2, "9"},
                    {kShape, "2&2"}},
                   19, {"仓库K401数量", "仓库K401数量"}, {{kK401, "1!2& ! "}, {kK401 + 2, "9"}}}),
    tessaro_test::CaseByIndex());

// A repair that cuts rows or cells holding something tells the field as it was,
// so the quantities it took can be entered again; padding and cutting blanks tell
// nothing.
TEST(GoodsRecordCheckCut, TheFieldAsItWasIsToldWhenTheRepairCutsWhatItHeld) {
  // labels and cut_from run in parallel: each label has an entry at the same index, an empty
  // string where the repair lost nothing. The padded field therefore expects two empty strings for
  // its two labels.
  struct CutCase {
    const char* what;
    QString stock;
    QStringList labels;
    QStringList cut_from;
  };
  // Against the 2&2 totals, 2!3&4!5&6!7 loses the row 6!7, so the whole old field is expected. In
  // 2!3&4!5& & the two rows cut hold only blanks, so the entry stays empty although the repair is
  // still labelled.
  const QList<CutCase> cases = {
      {"a third row of quantities", "2!3&4!5&6!7", {"仓库K401数量"}, {"2!3&4!5&6!7"}},
      {"a third cell in a row", "2!3!9&4!5", {"仓库K401数量"}, {"2!3!9&4!5"}},
      {"rows of blanks only", "2!3&4!5& & ", {"仓库K401数量"}, {""}},
      {"a short field padded", "2!3", {"仓库K401数量", "仓库K401数量"}, {"", ""}},
      {"a short row padded", "2&4!5", {"仓库K401数量"}, {""}},
  };
  for (const CutCase& c : cases) {
    QStringList fields(22);
    // Quantities, amounts, flags and 行列 already agree, so every label must come from the stock
    // field.
    fields[kQuantity] = "a!b&c!d";
    fields[kAmount] = "a!b&c!d";
    fields[kFlags] = "1|1|0|0|0";
    fields[kShape] = "2&2";
    fields[kK401] = c.stock;
    QStringList labels;
    QStringList cut_from;
    std::ignore = maintenance::check_goods_record(fields, goods_names(), 19, &labels, &cut_from);
    EXPECT_EQ(labels, c.labels) << c.what;
    EXPECT_EQ(cut_from, c.cut_from) << c.what;
  }
}

// A goods table of fewer fields (an older or foreign file under its name): the
// check writes only the fields the record has, and none for a record too short
// to hold the flags.
TEST(GoodsRecordCheckShort, WritesOnlyFieldsTheRecordHas) {
  // The sizes sit around the positions that matter: 9 fields end just before the flags and 10 just
  // include them, 14 end with the prices, and 15 stop just short of 行列. int{} turns the
  // enumerators into int, since the braced list needs a single element type.
  for (int size : {1, 2, int{kFlags}, kFlags + 1, kPrice + 1, int{kShape}}) {
    QStringList fields(size);
    for (int p : {int{kQuantity}, int{kAmount}, int{kPrice}}) {
      // The third row lacks a cell, so there is something to mend. Only the sizes 14 and 15 have
      // room for these fields.
      if (p < size) fields[p] = "1!2&3!4&5";
    }
    QStringList labels;
    const QList<FieldWrite> writes = maintenance::check_goods_record(fields, goods_names(), 21, &labels);
    for (const FieldWrite& w : writes) EXPECT_LT(w.position, size) << "record of " << size << " fields";
    // A label without a write behind it would log a repair that was never made.
    EXPECT_LE(labels.size(), writes.size()) << "record of " << size << " fields";
  }
}

class RepairRunTest : public maintenance_test::MaintenanceTest {
 protected:
  // The members are filled by position: goods, warehouse list, customers, error list, password.
  // Swapping two paths would still compile.
  maintenance::RepairFiles repair_files() const {
    return {path("spk/spkc.edb"), path("spk/cksz.edb"), path("khk/khsz.edb"), path("数据修复错误记录.txt"),
            platform::settings::table_password()};
  }
  // A list file that does not exist yet reads as empty, so a first run that found nothing to log
  // still gives a usable starting point.
  QByteArray log_file() const {
    QFile f(path("数据修复错误记录.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(RepairRunTest, ARunRepairsLogsAndAppendsAndASecondRunFindsNothing) {
  // Whatever the sample data held is mended by a first run.
  std::ignore = maintenance::run_repair(repair_files());
  // Taken after the first run, so that whatever the file gains later belongs to the damage made
  // below.
  const QByteArray earlier = log_file();
  QString number;
  QString name;
  {
    platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
    ASSERT_TRUE(goods.first());
    number = goods.text(3);
    name = goods.text(4);
    // Quantities and amounts have five rows of two cells and the prices only four, so the prices
    // alone need mending and 行列 must come out as 5&2.
    ASSERT_TRUE(goods.set(kQuantity, "1!2&3!4&5!6&7!8&9!0"));
    ASSERT_TRUE(goods.set(kAmount, "1!2&3!4&5!6&7!8&9!0"));
    ASSERT_TRUE(goods.set(kPrice, "1!2&3!4&5!6&7!8"));
    ASSERT_TRUE(goods.set(kFlags, "1|1|1|0|0"));
    ASSERT_TRUE(goods.close());
  }
  const maintenance::RepairRun run = maintenance::run_repair(repair_files());
  ASSERT_TRUE(run.ok) << run.error.toStdString();
  // startsWith, not contains: the first run mended the other records, so nothing may be logged
  // ahead of this one.
  EXPECT_TRUE(run.log.startsWith("\r\n仓库价格错误    商品编号：" + number + "    商品名称：" + name + "    修复结果：成功"))
      << run.log.toStdString();
  {
    platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
    ASSERT_TRUE(goods.first());
    EXPECT_EQ(goods.text(kShape), "5&2");
    EXPECT_EQ(goods.text(kPrice).split('&').size(), 5);
  }
  const QByteArray grown = log_file();
  EXPECT_TRUE(grown.startsWith(earlier));
  EXPECT_TRUE(grown.endsWith(platform::text::to_gbk(run.log)));
  // Strictly more than both parts together: the run also writes something of its own between the
  // earlier content and its lines.
  EXPECT_GT(grown.size(), earlier.size() + platform::text::to_gbk(run.log).size());

  const maintenance::RepairRun again = maintenance::run_repair(repair_files());
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.log, "");
  // A run that finds nothing must not touch the list file at all, not even with what it otherwise
  // writes ahead of its lines.
  EXPECT_EQ(log_file(), grown);
}

// Quantities cut to the totals' shape leave the warehouse's stock: the line
// naming the field is followed by the field as it was, in the window and the list.
TEST_F(RepairRunTest, StockCutToTheTotalsShapeIsListedAsItWas) {
  std::ignore = maintenance::run_repair(repair_files());
  QString number;
  QString stock_field;
  {
    platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
    ASSERT_TRUE(goods.first());
    number = goods.text(3);
    // The name is read from the table because the expected log line is built from it; the check
    // below makes sure that this position holds quantities.
    stock_field = goods.field_name(kK401);
    ASSERT_TRUE(stock_field.endsWith("数量")) << stock_field.toStdString();
    ASSERT_TRUE(goods.set(kQuantity, "1!2&3!4"));
    ASSERT_TRUE(goods.set(kAmount, "1!2&3!4"));
    ASSERT_TRUE(goods.set(kPrice, "1!2&3!4"));
    ASSERT_TRUE(goods.set(kFlags, "1|1|1|0|0"));
    ASSERT_TRUE(goods.set(kShape, "2&2"));
    // Three rows against totals of 2&2: the repair has to drop 6!7, which is real stock.
    ASSERT_TRUE(goods.set(kK401, "2!3&4!5&6!7"));
    ASSERT_TRUE(goods.close());
  }
  const maintenance::RepairRun run = maintenance::run_repair(repair_files());
  ASSERT_TRUE(run.ok) << run.error.toStdString();
  const QString line = "\r\n仓库" + stock_field + "错误    商品编号：" + number;
  const qsizetype at = run.log.indexOf(line);
  ASSERT_GE(at, 0) << run.log.toStdString();
  // The search starts past the line's own leading break, so it finds the break that ends the line.
  // Starting at the match itself would return the same position again.
  const qsizetype next = run.log.indexOf("\r\n", at + 2);
  ASSERT_GE(next, 0) << run.log.toStdString();
  EXPECT_TRUE(run.log.mid(at + 2, next - at - 2).endsWith("    修复结果：成功")) << run.log.toStdString();
  EXPECT_TRUE(run.log.mid(next).startsWith("\r\n    修复前内容：2!3&4!5&6!7")) << run.log.toStdString();
  EXPECT_TRUE(log_file().endsWith(platform::text::to_gbk(run.log)));
  platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
  ASSERT_TRUE(goods.first());
  // The rows that fit the shape keep their values; only the third is gone.
  EXPECT_EQ(goods.text(kK401), "2!3&4!5");
}

TEST_F(RepairRunTest, AGoodsTableShorterThanItsWarehouseListIsCheckedToItsLastField) {
  {
    platform::db::Table list(path("spk/cksz.edb"), platform::settings::table_password());
    // Five more warehouses in the list call for more stock fields than the goods table below will
    // have.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(list.append({}));
  }
  platform::db::FieldList fields = platform::db::table_fields(path("spk/spkc.edb"), platform::settings::table_password());
  // The field list counts from 0 but positions count from 1, so 18 entries end exactly at position
  // 18, the first stock field.
  fields.resize(kK401);  // the first stock field only
  ASSERT_TRUE(platform::db::create_table(path("spk/spkc.edb"), fields, platform::settings::table_password()));
  {
    platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
    // The newly created table has no records, and the sets below act on the record appended here.
    ASSERT_TRUE(goods.append({}));
    ASSERT_TRUE(goods.set(kQuantity, "1!2&3!4"));
    ASSERT_TRUE(goods.set(kAmount, "1!2&3!4"));
    // One row against the two of the totals, so this last field needs a repair and the check has
    // to reach it.
    ASSERT_TRUE(goods.set(kK401, "1!2"));
  }
  const maintenance::RepairRun run = maintenance::run_repair(repair_files());
  ASSERT_TRUE(run.ok) << run.error.toStdString();
  EXPECT_TRUE(run.log.contains("仓库K401数量错误"));
}

// The customer indexes and the goods repairs are two stores: one that fails
// leaves the other's outcome as it was, in the log lines and in the list file.
TEST_F(RepairRunTest, ACustomerTableThatCannotBeIndexedLeavesTheGoodsRepairsLoggedAsMade) {
  {
    // The block closes the file, so the text is on disk before the run tries to open it as a
    // table.
    QFile customers(path("khk/khsz.edb"));
    ASSERT_TRUE(customers.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(customers.write("no table here"), 0);
  }
  {
    platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
    ASSERT_TRUE(goods.first());
    ASSERT_TRUE(goods.set(kQuantity, "1!2&3!4&5!6"));
    ASSERT_TRUE(goods.set(kAmount, "1!2&3!4&5!6"));
    // Two price rows against three of quantities and amounts give the goods table one repair to
    // store while the customer table fails.
    ASSERT_TRUE(goods.set(kPrice, "1!2&3!4"));
    ASSERT_TRUE(goods.set(kFlags, "1|1|1|0|0"));
    ASSERT_TRUE(goods.close());
  }
  const maintenance::RepairRun run = maintenance::run_repair(repair_files());
  EXPECT_FALSE(run.ok);  // the indexes were not made
  EXPECT_FALSE(run.error.isEmpty());
  {
    platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
    ASSERT_TRUE(goods.first());
    // Checked before the log, because a line reporting success proves something only if the third
    // price row is really in the table.
    ASSERT_EQ(goods.text(kPrice).split('&').size(), 3) << "the repair was stored";
  }
  EXPECT_TRUE(run.log.contains("仓库价格错误")) << run.log.toStdString();
  EXPECT_TRUE(run.log.contains("修复结果：成功")) << run.log.toStdString();
  EXPECT_FALSE(run.log.contains("修复结果：失败")) << run.log.toStdString();
  EXPECT_TRUE(log_file().endsWith(platform::text::to_gbk(run.log)));
}

// With the table gone there is nothing to mend and so nothing to log; only ok and error can tell
// this run from one that found every record in order.
TEST_F(RepairRunTest, AGoodsTableThatCannotBeOpenedIsNoSuccess) {
  ASSERT_TRUE(QFile::remove(path("spk/spkc.edb")));
  const maintenance::RepairRun run = maintenance::run_repair(repair_files());
  EXPECT_FALSE(run.ok);
  EXPECT_FALSE(run.error.isEmpty());
}

}  // namespace
