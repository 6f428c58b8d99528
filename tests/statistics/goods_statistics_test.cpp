#include "statistics/goods_statistics.h"

#include <gtest/gtest.h>

#include <QDir>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "statistics_test_support.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using statistics_test::at;
using statistics_test::Line;

class GoodsStatisticsTest : public statistics_test::StatisticsTablesTest {
 protected:
  StatisticsFiles files() const { return {work(), path("lsk/zztj.edb"), statistics_test::password()}; }
  // The work table holding exactly these lines.
  void gather(const QList<Line>& lines) {
    ASSERT_TRUE(platform::db::create_table(work(), documents::document_line_fields(), statistics_test::password()));
    append_lines(work(), lines);
  }
  StatisticsGrid goods_table(StatisticsKind kind, const platform::db::Condition& lines = {}) {
    StatisticsGrid grid;
    QString error;
    EXPECT_TRUE(fill_goods_statistics_table(files(), kind, lines, &grid, &error)) << error.toStdString();
    return grid;
  }
  StatisticsGrid ranking(StatisticsKind kind) {
    StatisticsGrid grid;
    QString error;
    EXPECT_TRUE(fill_partner_ranking(files(), kind, &grid, &error)) << error.toStdString();
    return grid;
  }
  // The goods numbers of the table's goods lines.
  static QStringList goods_of(const StatisticsGrid& grid) {
    QStringList out;
    for (qsizetype r = 1; r + 1 < grid.rows.size(); ++r) out << grid.rows[r][1];
    return out;
  }
};

// One line per goods number, in goods number order, whatever the order and the
// spread of its lines; sums over colours, sizes and documents; the price to two
// decimals only for a positive quantity; the 累计 line the sum of the lines.
TEST_F(GoodsStatisticsTest, SalesTableHasOneLinePerGoodsWithItsSums) {
  gather({
      {at(2026, 3, 1), "LS260301t1", 1, 10, 2, "B002"},
      {at(2026, 3, 1), "LS260301t1", 2, 5, 1, "A001"},
      {at(2026, 3, 2), "PF260302t1", 3, 10, 4, "C003"},
      {at(2026, 3, 2), "PF260302t1", 2, 20.5, 3, "B002"},  // B002 again, not adjacent
      {at(2026, 3, 3), "LS260303t1", 1, 8, 0, "D004"},
      {at(2026, 3, 3), "XT260303t1", -1, -8, 0, "D004"},  // sold and returned: quantity 0
      {at(2026, 3, 4), "XT260304t1", -2, -12, -3, "E005"},  // only returned: negative
  });
  const StatisticsGrid grid = goods_table(StatisticsKind::kSales);
  EXPECT_EQ(grid.width_percents, (QList<int>{5, 17, 24, 0, 0, 8, 8, 8, 10, 8, 8, 0}));
  const QList<QStringList> expected = {
      {u("序号"), u("商品编号"), u("商品名称"), u("颜色"), u("尺码"), u("数量"), u("单位"), u("均价"), u("金额"),
       u("成本"), u("利润"), u("实际编号")},
      {"1", "A001", u("衬衫"), "", "", "2", u("件"), "2.5", "5", "4", "1", "A00122"},
      {"2", "B002", u("衬衫"), "", "", "3", u("件"), "10.17", "30.5", "25.5", "5", "B00222"},
      {"3", "C003", u("衬衫"), "", "", "3", u("件"), "3.33", "10", "6", "4", "C00322"},
      {"4", "D004", u("衬衫"), "", "", "0", u("件"), "", "0", "0", "0", "D00422"},
      {"5", "E005", u("衬衫"), "", "", "-2", u("件"), "", "-12", "-9", "-3", "E00522"},
      {"", u("累计"), "", "", "", "6", "", "", "33.5", "26.5", "7", ""},
  };
  EXPECT_EQ(grid.rows, expected);

  // The sorted copy holds one record per goods with the sales fields.
  platform::db::Table sorted(path("lsk/zztj.edb"), statistics_test::password());
  ASSERT_TRUE(sorted.is_open());
  EXPECT_EQ(sorted.count(), 5);
  QStringList names;
  for (const auto& field : sorted.fields()) names << field.name;
  EXPECT_EQ(names, (QStringList{u("编号"), u("实际编号"), u("名称"), u("颜色"), u("尺码"), u("数量"), u("单位"),
                                u("金额"), u("利润"), u("日期"), u("单据号")}));
}

// Amounts are money and show to the cent, each goods' sums and the 累计 line alike:
// stored three-decimal amounts and sales a return cancels. A quantity is no money:
// a fraction of a unit shows as summed.
TEST_F(GoodsStatisticsTest, AmountsShowToTheCentAndQuantitiesAsSummed) {
  gather({
      {at(2026, 3, 1), "LS260301t1", 1.125, 1.125, 0.333, "A001"},
      {at(2026, 3, 1), "LS260301t1", 2, 2.333, 0, "A001"},
      {at(2026, 3, 2), "PF260302t1", 1, 10.1, 0.1, "B002"},
      {at(2026, 3, 2), "PF260302t1", 1, 20.2, 0.2, "B002"},
      {at(2026, 3, 3), "XT260303t1", -2, -30.3, -0.3, "B002"},
  });
  const StatisticsGrid grid = goods_table(StatisticsKind::kSales);
  ASSERT_EQ(grid.rows.size(), 4);
  const auto money = [](const QStringList& row) { return QStringList{row[5], row[8], row[9], row[10]}; };
  EXPECT_EQ(money(grid.rows[1]), (QStringList{"3.125", "3.46", "3.13", "0.33"}));
  EXPECT_EQ(money(grid.rows[2]), (QStringList{"0", "0", "0", "0"}));
  EXPECT_EQ(money(grid.rows[3]), (QStringList{"3.125", "3.46", "3.13", "0.33"}));
  const StatisticsGrid partners = ranking(StatisticsKind::kSales);
  EXPECT_EQ(partners.rows.last(), (QStringList{"", u("累计"), "3.46", "3.13", "0.33"}));
}

// The purchase table stops after 金额: no cost, profit or 实际编号, and the 累计
// line carries the quantity and the amount only.
TEST_F(GoodsStatisticsTest, PurchaseTableHasNineColumns) {
  gather({{at(2026, 3, 1), "CG260301t1", 4, 10, 9, "A001"}, {at(2026, 3, 2), "RT260302t1", -1, -2.5, 0, "A001"}});
  const StatisticsGrid grid = goods_table(StatisticsKind::kPurchase);
  EXPECT_EQ(grid.width_percents, (QList<int>{5, 17, 24, 0, 0, 8, 8, 8, 10}));
  ASSERT_EQ(grid.rows.size(), 3);
  EXPECT_EQ(grid.rows[0].last(), u("金额"));
  EXPECT_EQ(grid.rows[1], (QStringList{"1", "A001", u("衬衫"), "", "", "3", u("件"), "2.5", "7.5"}));
  EXPECT_EQ(grid.rows[2], (QStringList{"", u("累计"), "", "", "", "3", "", "", "7.5"}));
  EXPECT_EQ(platform::db::Table(path("lsk/zztj.edb"), statistics_test::password()).field_count(), 8);
}

TEST_F(GoodsStatisticsTest, EmptyWorkTableGivesCaptionsAndZeroTotals) {
  gather({});
  const StatisticsGrid sales = goods_table(StatisticsKind::kSales);
  ASSERT_EQ(sales.rows.size(), 2);
  EXPECT_EQ(sales.rows[1], (QStringList{"", u("累计"), "", "", "", "0", "", "", "0", "0", "0", ""}));
  const StatisticsGrid purchases = goods_table(StatisticsKind::kPurchase);
  ASSERT_EQ(purchases.rows.size(), 2);
  EXPECT_EQ(purchases.rows[1], (QStringList{"", u("累计"), "", "", "", "0", "", "", "0"}));
  const StatisticsGrid partners = ranking(StatisticsKind::kSales);
  EXPECT_EQ(partners.rows, (QList<QStringList>{{u("序号"), u("单位名称"), u("金额合计"), u("成本合计"), u("利润合计")},
                                               {"", u("累计"), "0", "0", "0"}}));
}

// What the detail tree's items take: a class and the classes below it, never a
// sibling whose title only begins like it; one goods number exactly; one partner.
TEST_F(GoodsStatisticsTest, DetailConditionsTakeTheirLinesOnly) {
  auto line = [](const char* goods, const char* goods_class, const char* partner) {
    Line l{at(2026, 3, 1), "LS260301t1"};
    l.goods = QString::fromUtf8(goods);
    l.goods_class = QString::fromUtf8(goods_class);
    l.partner = QString::fromUtf8(partner);
    return l;
  };
  gather({line("A01", "服装", "张三"), line("A02", "服装\\男装", "李四"), line("A03", "服装\\男装\\衬衫", "张三"),
          line("A04", "服装\\男装休闲", "张三"), line("A05", "服装鞋帽", "张三丰"), line("a01", "鞋子", "")});
  struct Case {
    const char* what;
    platform::db::Condition lines;
    QStringList goods;
  } cases[] = {
      {"top class", class_lines(u("服装")), {"A01", "A02", "A03", "A04"}},
      {"second level", class_lines(u("服装\\男装")), {"A02", "A03"}},
      {"third level", class_lines(u("服装\\男装\\衬衫")), {"A03"}},
      {"prefix of a sibling", class_lines(u("服装\\男")), {}},
      {"goods number exactly", goods_lines(u("A01")), {"A01"}},
      {"goods number in its letter case", goods_lines(u("a01")), {"a01"}},
      {"partner exactly", partner_lines(u("张三")), {"A01", "A03", "A04"}},
      {"no partner name", partner_lines(QString()), {"a01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(goods_of(goods_table(StatisticsKind::kSales, c.lines)), c.goods);
  }
}

// The item keeps its goods number: the name is what follows it, whatever "/" the
// number or the name holds.
TEST_F(GoodsStatisticsTest, GoodsNameOfAnItemFollowsItsNumber) {
  struct Case {
    const char* item;
    const char* number;
    const char* name;
  } cases[] = {{"N01/衬衫", "N01", "衬衫"},  {"JK/01/夹克", "JK/01", "夹克"}, {"N01/男/衬衫", "N01", "男/衬衫"},
               {"N01/衬衫", "", "衬衫"},     {"N01", "", "N01"},             {"", "", ""}};
  for (const Case& c : cases) EXPECT_EQ(goods_name_of_item(u(c.item), u(c.number)), u(c.name)) << c.item;
}

// One line per partner name in name order, signed sums, an empty name its own
// line, a partner netting to zero still listed, the 累计 line the sum of the lines.
TEST_F(GoodsStatisticsTest, PartnerRankingSumsPerPartner) {
  auto line = [](const char* partner, double amount, double profit) {
    Line l{at(2026, 3, 1), "LS260301t1", 1, amount, profit};
    l.partner = QString::fromUtf8(partner);
    return l;
  };
  gather({line("张三", 100, 30), line("李四", 50, 10), line("", 7, 0), line("张三", -20, -6), line("王五", 10, 2),
          line("王五", -10, -2), line("李四", 25.25, 0)});
  const StatisticsGrid sales = ranking(StatisticsKind::kSales);
  EXPECT_EQ(sales.width_percents, (QList<int>{5, 30, 10, 10, 10}));
  const QList<QStringList> expected = {
      {u("序号"), u("单位名称"), u("金额合计"), u("成本合计"), u("利润合计")},
      {"1", "", "7", "7", "0"},
      {"2", u("李四"), "75.25", "65.25", "10"},
      {"3", u("王五"), "0", "0", "0"},
      {"4", u("张三"), "80", "56", "24"},
      {"", u("累计"), "162.25", "128.25", "34"},
  };
  EXPECT_EQ(sales.rows, expected);

  // Purchases: the three columns only.
  const StatisticsGrid purchases = ranking(StatisticsKind::kPurchase);
  EXPECT_EQ(purchases.width_percents, (QList<int>{5, 30, 10}));
  ASSERT_EQ(purchases.rows.size(), 6);
  EXPECT_EQ(purchases.rows[0], (QStringList{u("序号"), u("单位名称"), u("金额合计")}));
  EXPECT_EQ(purchases.rows[4], (QStringList{"4", u("张三"), "80"}));
  EXPECT_EQ(purchases.rows[5], (QStringList{"", u("累计"), "162.25"}));
}

TEST_F(GoodsStatisticsTest, PartnerItemsOfTheWindows) {
  const QString customers = path("khk/khsz.edb");
  QStringList items;
  QString error;
  ASSERT_TRUE(partner_items(StatisticsKind::kSales, customers, statistics_test::password(), &items, &error));
  EXPECT_EQ(items, QStringList{u("默认")});
  ASSERT_TRUE(partner_items(StatisticsKind::kPurchase, path("gyk/gysz.edb"), statistics_test::password(), &items,
                            &error));
  EXPECT_EQ(items, QStringList{});

  ASSERT_TRUE(QDir(dir_).mkpath("khk"));
  ASSERT_TRUE(platform::db::create_table(customers, {{u("单位编号"), platform::db::FieldType::kInt},
                                                     {u("单位名称"), platform::db::FieldType::kText, 30}},
                                         statistics_test::password()));
  platform::db::Table table(customers, statistics_test::password());
  ASSERT_TRUE(table.append({2, u("王丽华")}));
  ASSERT_TRUE(table.append({1, u("陈志远")}));
  ASSERT_TRUE(partner_items(StatisticsKind::kSales, customers, statistics_test::password(), &items, &error));
  EXPECT_EQ(items, (QStringList{u("默认"), u("王丽华"), u("陈志远")}));
  EXPECT_FALSE(partner_items(StatisticsKind::kSales, customers, "wrong", &items, &error));
}

TEST_F(GoodsStatisticsTest, ReportCaptionsNameThePeriodAndTheObject) {
  const QDate start(2026, 3, 1), end(2026, 3, 31);
  const auto sales = StatisticsKind::kSales, purchases = StatisticsKind::kPurchase;
  struct Case {
    QString caption;
    const char* expected;
  } cases[] = {
      {class_entry_caption(sales, kAllGoodsEntry, start, end), "2026年3月1日-2026年3月31日全部商品统计"},
      {class_entry_caption(sales, kAllPartnersEntry, start, end), "2026年3月1日-2026年3月31日所有单位统计"},
      {class_entry_caption(purchases, kAllGoodsEntry, start, end),
       "2026年3月1日-2026年3月31日      统计对象：全部商品"},
      {class_entry_caption(purchases, kAllPartnersEntry, start, end),
       "2026年3月1日-2026年3月31日      统计对象：所有单位"},
      {detail_item_caption(sales, kClassMode, start, end, u("男装")), "2026年3月1日——2026年3月31日      统计对象：男装"},
      {detail_item_caption(sales, kPartnerMode, start, end, u("张三")),
       "2026年3月1日——2026年3月31日      统计对象：张三"},
      {detail_item_caption(purchases, kClassMode, start, end, u("男装")),
       "2026年3月1日到2026年3月31日      统计对象：男装"},
      {detail_item_caption(purchases, kGoodsMode, start, end, u("衬衫")),
       "2026年3月1日-2026年3月31日      统计对象：衬衫"},
      {detail_item_caption(purchases, kPartnerMode, start, end, u("张三")),
       "2026年3月1日—2026年3月31日       统计对象：张三"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.caption, u(c.expected));
}

}  // namespace
