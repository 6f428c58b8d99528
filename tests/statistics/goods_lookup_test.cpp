#include "statistics/goods_lookup.h"

#include <gtest/gtest.h>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "statistics_test_support.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using platform::db::FieldType;
using platform::db::Table;
using statistics_test::at;
using statistics_test::Line;

class GoodsLookupTest : public statistics_test::StatisticsTablesTest {
 protected:
  static QString pw() { return statistics_test::password(); }
  QString lookup_table() const { return path("lsk/lskj.edb"); }
  QString goods_table() const { return path("spkc.edb"); }
  QString detail_table() const { return path("lsk/lstjmxk.edb"); }

  // The lookup table as the window writes it: in goods number order.
  void write_lookup_table(const QList<QStringList>& goods) {
    ASSERT_TRUE(platform::db::create_table(lookup_table(),
                                           {{"助记码", FieldType::kText, 10},
                                            {"商品编号", FieldType::kText, 20},
                                            {"商品名称", FieldType::kText, 20}},
                                           pw()));
    Table t(lookup_table(), pw());
    for (const QStringList& g : goods) ASSERT_TRUE(t.append({g[0], g[1], g[2]}));
  }
  // Goods records with the three fields the barcode lookup reads.
  void write_goods(const QList<QStringList>& goods) {
    ASSERT_TRUE(platform::db::create_table(goods_table(),
                                           {{"商品编号", FieldType::kText, 20},
                                            {"扩展方式", FieldType::kText, 20},
                                            {"总条码", FieldType::kMemo, 0}},
                                           pw()));
    Table t(goods_table(), pw());
    for (const QStringList& g : goods) ASSERT_TRUE(t.append({g[0], g[1], g[2]}));
  }
  // The items' texts, each checked to keep its goods number.
  QStringList found(LookupWay way, const QString& key) {
    QList<LookupItem> items = {{u("<untouched>"), {}}};
    QString error;
    bool ok = false;
    if (way == LookupWay::kMnemonic) ok = lookup_goods_by_mnemonic(lookup_table(), pw(), key, &items, &error);
    if (way == LookupWay::kName) ok = lookup_goods_by_name(lookup_table(), pw(), key, &items, &error);
    if (way == LookupWay::kNumber) ok = lookup_goods_by_number(lookup_table(), pw(), key, &items, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    if (items.size() == 1 && items[0].goods_number == u("<untouched>")) return {u("<untouched>")};
    QStringList texts;
    for (const LookupItem& item : items) {
      EXPECT_TRUE(item.text().startsWith(item.goods_number + u'/')) << item.text().toStdString();
      texts << item.text();
    }
    return texts;
  }
  QString barcode(const QString& key) {
    BarcodeItem item;
    bool hit = false;
    QString error;
    EXPECT_TRUE(find_goods_by_barcode(goods_table(), pw(), key, &item, &hit, &error)) << error.toStdString();
    return hit ? item.goods_number + " " + item.colour + " " + item.size : u("-");
  }
};

TEST_F(GoodsLookupTest, MnemonicNameAndNumberCompareByteForByte) {
  write_lookup_table({{"ab", "A001", u("衬衫")},
                      {"AB", "A002", u("长裤")},
                      {"abc", "A003", u("衬衫")},
                      {"a", "A004", u("夹克")},
                      {"xab", "A005", u("夹克")},
                      {"jk", "JK/01", u("夹克")}});
  struct Case {
    LookupWay way;
    const char* key;
    QStringList items;
  } cases[] = {
      {LookupWay::kMnemonic, "ab", {u("A001/衬衫"), u("A003/衬衫")}},  // prefix, letter case counts
      {LookupWay::kMnemonic, "AB", {u("A002/长裤")}},
      {LookupWay::kMnemonic, "abcd", {}},            // longer than every 助记码 it begins with
      {LookupWay::kMnemonic, "b", {}},               // a prefix, not a part
      {LookupWay::kName, "衬衫", {u("A001/衬衫")}},  // the smaller number of two goods of one name
      {LookupWay::kName, "衬", {}},
      {LookupWay::kNumber, "A004", {u("A004/夹克")}},
      {LookupWay::kNumber, "a004", {}},
      {LookupWay::kNumber, "JK/01", {u("JK/01/夹克")}},
      // Typed with the input method on: full-width letters and digits are the plain ones.
      {LookupWay::kMnemonic, "ａｂ", {u("A001/衬衫"), u("A003/衬衫")}},
      {LookupWay::kMnemonic, "　ＡＢ ", {u("A002/长裤")}},
      {LookupWay::kNumber, "Ａ００４", {u("A004/夹克")}},
      {LookupWay::kNumber, " ＪＫ/０1 ", {u("JK/01/夹克")}},
      {LookupWay::kNumber, "　", {u("<untouched>")}},
      // An empty key looks nothing up and leaves the list as it was.
      {LookupWay::kMnemonic, "", {u("<untouched>")}},
      {LookupWay::kName, "", {u("<untouched>")}},
      {LookupWay::kNumber, "", {u("<untouched>")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(found(c.way, u(c.key)), c.items);
  }
}

TEST_F(GoodsLookupTest, BarcodeFoundOnlyInInnerMatrixCells) {
  const QString matrix = u("颜色!S!M!合计&红!6901!6902!6909&白!6911!6912!6919&合计!6991!6992!6999");
  write_goods({{"G000", u(" 0|0|0|0|0"), ""},
               {"G001", u(" 0|0|0|0|1"), ""},
               {"G002", u("1|0|0|0|1"), matrix},
               {"G003", u(" 0|0|0|0|0"), "6912"},
               {"G004", u(" 0|0|0|0|0"), "777"},
               {"G005", u(" 0|0|0|0|0"), "777"}});
  struct Case {
    const char* key;
    const char* hit;
  } cases[] = {
      {"6902", "G002 红 M"},
      {"6911", "G002 白 S"},
      {"6912", "G002 白 M"},  // the earlier goods wins over G003's single barcode
      {"6909", "-"},          // last cell of a row
      {"6992", "-"},          // totals row
      {"红", "-"},            // colour-name cell
      {"S", "-"},             // header row
      {"777", "G004 综合 综合"},
      {"", "-"},  // never the goods without a barcode
      {"690", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(barcode(u(c.key)), u(c.hit));
  }
}

// The item's lines of the period from every year table the period covers, as
// the gathering reads them.
TEST_F(GoodsLookupTest, BarcodeDetailHoldsTheItemsLinesOfThePeriod) {
  auto line = [&](const QDateTime& when, const char* number, const char* goods, const char* colour,
                  const char* size) {
    Line l{when, u(number), 2, 20, 4, u(goods)};
    l.colour = u(colour);
    l.size = u(size);
    return l;
  };
  post(sales_folder(), {line(at(2026, 3, 1, 23, 59), "LS0001", "A001", "红", "M"),
                        line(at(2026, 2, 28), "LS0002", "A001", "红", "M"),  // before the period
                        line(at(2026, 3, 5), "XT0003", "A001", "红", "M"),   // a return, as stored
                        line(at(2026, 3, 5), "LS0004", "A001", "红", "L"),
                        line(at(2026, 3, 5), "LS0005", "a001", "红", "M"),
                        line(at(2026, 3, 5), "LS0006", "A001", "紅", "M"),
                        line(at(2025, 12, 30), "LS0007", "A001", "红", "M"),
                        line(at(2025, 11, 30), "LS0008", "A001", "红", "M")});
  QString error;
  ASSERT_TRUE(write_barcode_detail(sales_folder(), pw(), detail_table(), {"A001", u("红"), "M"}, QDate(2026, 3, 1),
                                   QDate(2026, 3, 31), &error))
      << error.toStdString();
  EXPECT_EQ(rows(detail_table()), (QStringList{"LS0001 2 20 4", "XT0003 2 20 4"}));
  Table detail(detail_table(), pw());
  QStringList names;
  for (int i = 1; i <= detail.field_count(); ++i) names << detail.field_name(i);
  EXPECT_EQ(names.join(u' '), u("编号 实际编号 名称 颜色 尺码 数量 单位 金额 利润 日期 单据号"));
  detail.close();

  // A period over the turn of the year: both years' lines, in year order.
  ASSERT_TRUE(write_barcode_detail(sales_folder(), pw(), detail_table(), {"A001", u("红"), "M"}, QDate(2025, 12, 1),
                                   QDate(2026, 3, 31), &error));
  EXPECT_EQ(rows(detail_table()), (QStringList{"LS0007 2 20 4", "LS0001 2 20 4", "LS0002 2 20 4", "XT0003 2 20 4"}));

  // A year without lines gives an empty detail of the same fields.
  ASSERT_TRUE(write_barcode_detail(sales_folder(), pw(), detail_table(), {"A001", u("红"), "M"}, QDate(2027, 3, 1),
                                   QDate(2027, 3, 31), &error));
  EXPECT_EQ(rows(detail_table()), QStringList{});
  Table empty(detail_table(), pw());
  EXPECT_EQ(empty.field_count(), 11);
}

TEST(GoodsLookupWays, EntriesOfEachWindow) {
  EXPECT_EQ(lookup_way(StatisticsKind::kSales, 2), LookupWay::kNumber);
  EXPECT_EQ(lookup_way(StatisticsKind::kSales, 3), LookupWay::kBarcode);
  // The purchase list's third entry is 条码.
  EXPECT_EQ(lookup_way(StatisticsKind::kPurchase, 2), LookupWay::kBarcode);
  EXPECT_EQ(lookup_way(StatisticsKind::kPurchase, 3), LookupWay::kNone);
  EXPECT_EQ(lookup_way(StatisticsKind::kPurchase, -1), LookupWay::kNone);
}

}  // namespace
