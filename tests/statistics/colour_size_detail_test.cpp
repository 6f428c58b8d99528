#include "statistics/colour_size_detail.h"

#include <gtest/gtest.h>

#include <QSet>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "statistics_test_support.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using platform::db::Table;
using statistics_test::at;

// One gathered line of the full copy.
struct Item {
  QString goods;
  QString item;  // 实际编号
  QString name;
  QString colour;
  QString size;
  double quantity;
  double amount;
  double profit;
  QString document = QStringLiteral("LS0001");
};

class ColourSizeDetailTest : public statistics_test::StatisticsTablesTest {
 protected:
  void write_full_copy(const QList<Item>& items) {
    ASSERT_TRUE(platform::db::create_table(full_copy(), documents::document_line_fields(), pw()));
    Table t(full_copy(), pw());
    for (const Item& i : items) {
      ASSERT_TRUE(t.append({at(2026, 3, 2), 3, i.document, u("张三"), u("主仓库"), i.goods, i.item, i.name,
                            i.colour, i.size, i.quantity, u("件"), 10.0, i.amount, i.profit, u("服装")}))
          << t.error().toStdString();
    }
  }
  QList<QStringList> detail(bool purchase = false) {
    QList<QStringList> rows;
    QString error;
    EXPECT_TRUE(fill_colour_size_detail(detail_table(), pw(), purchase, &rows, &error)) << error.toStdString();
    return rows;
  }
  QString detail_table() const { return path("lsk/lstjmxk.edb"); }
  static QString pw() { return statistics_test::password(); }
};

// The columns a reader checks: 商品名称 颜色 尺码 数量 均价 金额 成本 利润 编号.
QString shown(const QStringList& row) {
  return QStringList{row[2], row[3], row[4], row[5], row[7], row[8], row[9], row[10], row[11]}.join(u' ');
}

TEST_F(ColourSizeDetailTest, GoodsRowDetailListsItsItemsInColourOrderWithSums) {
  write_full_copy({{"A001", "A00111", u("衬衫"), u("红"), "M", 2, 30, 5},
                   {"B002", "B00211", u("长裤"), u("白"), "M", 9, 90, 9},
                   {"A001", "A00121", u("衬衫"), u("白"), "M", 1, 10, 0},
                   {"A001", "A00131", u("衬衫"), u("黑"), "L", 3, 10, 1},
                   {"A001", "A00111", u("衬衫"), u("红"), "M", -1, -15, -2, "XT0001"},
                   {"a001", "a00111", u("衬衫"), u("红"), "M", 7, 70, 7}});
  QString error;
  ASSERT_TRUE(write_goods_detail(full_copy(), detail_table(), pw(), {}, "A001", &error)) << error.toStdString();
  const QList<QStringList> rows = detail();
  // Ascending 颜色 (白 黑 红 in GBK order), the name on the first row only; the
  // return is counted into its item; 3 and 10 give the average 3.33.
  const QStringList expected = {u("衬衫 白 M 1 10 10 10 0 A001"), u(" 黑 L 3 3.33 10 9 1 A001"),
                                u(" 红 M 1 15 15 12 3 A001"), u("累计   5  35 31 4 ")};
  QStringList got;
  for (const QStringList& row : rows) got << shown(row);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[2][0], "3");
  EXPECT_EQ(rows[2][1], "A00111");
  EXPECT_EQ(rows[2][12], u("衬衫"));
  EXPECT_EQ(rows.last()[0], "");
}

TEST_F(ColourSizeDetailTest, AllGoodsDetailRunsByNameAndHidesPurchaseCost) {
  write_full_copy({{"B002", "B00211", u("长裤"), u("白"), "M", 0, 0, 0},
                   {"A001", "A00111", u("衬衫"), u("红"), "M", -2, -20, 0},
                   {"C003", "C00311", u("长裤"), u("黑"), "M", 1, 8, 0}});
  QString error;
  ASSERT_TRUE(write_all_goods_detail(full_copy(), detail_table(), pw(), {}, &error)) << error.toStdString();
  const QList<QStringList> rows = detail(true);
  // Two goods of one name share a run; no average for a quantity of 0 or less;
  // purchases leave 成本 and 利润 empty.
  ASSERT_EQ(rows.size(), 4);
  // 长 comes before 衬 in GBK order; the two 长裤 goods may come in either order.
  EXPECT_EQ((QStringList{rows[0][2], rows[1][2], rows[2][2]}), (QStringList{u("长裤"), "", u("衬衫")}));
  EXPECT_EQ((QSet<QString>{rows[0][11], rows[1][11]}), (QSet<QString>{"B002", "C003"}));
  EXPECT_EQ(shown(rows[2]), u("衬衫 红 M -2  -20   A001"));
  EXPECT_EQ(rows[0][11] == "B002" ? rows[0][7] : rows[1][7], "");
  EXPECT_EQ(shown(rows[3]), u("累计   -1  -12   "));
}

TEST_F(ColourSizeDetailTest, SingleGoodsSummaryTotalsEqualTheDetailRow) {
  write_full_copy({{"A001", "A00111", u("衬衫"), u("红"), "M", 2, 30, 5, "LS0001"},
                   {"A001", "A00121", u("衬衫"), u("白"), "M", 1, 10, 0, "LS0002"},
                   {"A001", "A00111", u("衬衫"), u("红"), "M", 4, 44, 0, "PF0003"},
                   {"A001", "A00111", u("衬衫"), u("红"), "M", -1, -15, -2, "XT0004"}});
  QString error;
  ASSERT_TRUE(write_goods_detail(full_copy(), detail_table(), pw(), {}, "A001", &error));
  const QList<QStringList> rows = detail();
  const QStringList& clicked = rows[1];
  ASSERT_EQ(clicked[1], "A00111");

  SummaryRequest request;
  request.table_path = detail_table();
  request.key_value = clicked[1];
  QList<QStringList> lines;
  ASSERT_TRUE(fill_single_goods_summary(request, pw(), &lines, &error)) << error.toStdString();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ((QStringList{lines[0][0], lines[0][1], lines[0][2], lines[0][5], lines[0][7], lines[0][8], lines[0][9]}),
            (QStringList{"1", "LS0001", u("2026年3月2日10时0分0秒"), "2", "30", "25", "5"}));
  EXPECT_EQ(lines[2][1], "XT0004");
  EXPECT_EQ(lines[2][5], "-1");
  EXPECT_EQ(lines[1][8], "44");  // profit 0: the cost is the amount
  const QStringList& totals = lines.last();
  EXPECT_EQ(totals[2], u("累计"));
  EXPECT_EQ((QStringList{totals[5], totals[7], totals[8], totals[9]}),
            (QStringList{clicked[5], clicked[8], clicked[9], clicked[10]}));
}

// 实际编号 joins the goods number with the matrix row and column as digits, so
// two items can share it: goods S1 in its eleventh size and goods S11 in its
// first. They stay two rows, and each row's summary lists its own lines.
TEST_F(ColourSizeDetailTest, ItemsSharingTheirItemNumberStayApart) {
  write_full_copy({{"S1", "S1111", u("跑鞋"), u("红"), "46", 2, 200, 50, "LS0001"},
                   {"S11", "S1111", u("凉鞋"), u("红"), "35", 5, 250, 40, "LS0002"},
                   {"S1", "S1111", u("跑鞋"), u("红"), "46", 1, 100, 25, "LS0003"}});
  QString error;
  ASSERT_TRUE(write_all_goods_detail(full_copy(), detail_table(), pw(), {}, &error)) << error.toStdString();
  const QList<QStringList> rows = detail();
  ASSERT_EQ(rows.size(), 3);
  const QStringList& sandal = rows[0][11] == "S11" ? rows[0] : rows[1];
  const QStringList& runner = rows[0][11] == "S11" ? rows[1] : rows[0];
  EXPECT_EQ(shown(sandal), u("凉鞋 红 35 5 50 250 210 40 S11"));
  EXPECT_EQ(shown(runner), u("跑鞋 红 46 3 100 300 225 75 S1"));
  EXPECT_EQ(shown(rows[2]), u("累计   8  550 435 115 "));
  for (const QStringList* row : {&sandal, &runner}) {
    SummaryRequest request;
    request.table_path = detail_table();
    request.key_value = (*row)[1];
    request.goods_number = (*row)[11];
    request.colour = (*row)[3];
    request.size = (*row)[4];
    QList<QStringList> lines;
    ASSERT_TRUE(fill_single_goods_summary(request, pw(), &lines, &error)) << error.toStdString();
    const QStringList& totals = lines.last();
    EXPECT_EQ((QStringList{totals[5], totals[7], totals[8], totals[9]}),
              (QStringList{(*row)[5], (*row)[8], (*row)[9], (*row)[10]}))
        << (*row)[11].toStdString();
  }
}

TEST_F(ColourSizeDetailTest, SummaryWithoutMatchGivesZeroTotals) {
  write_full_copy({{"A001", "A00111", u("衬衫"), u("红"), "M", 2, 30, 5}});
  QString error;
  ASSERT_TRUE(write_all_goods_detail(full_copy(), detail_table(), pw(), {}, &error));
  SummaryRequest request;
  request.table_path = detail_table();
  request.key_value = "a00111";  // letter case counts
  QList<QStringList> lines;
  ASSERT_TRUE(fill_single_goods_summary(request, pw(), &lines, &error));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ((QStringList{lines[0][2], lines[0][5], lines[0][7], lines[0][8], lines[0][9]}),
            (QStringList{u("累计"), "0", "0", "0", "0"}));
}

TEST(ColourSizeDetailOpeners, GridTestsTellGoodsTablesFromRankings) {
  // Sales goods table 12 columns, purchase 9; the partner rankings are narrower.
  struct Case {
    StatisticsKind kind;
    int row, rows, columns;
    bool button, double_click;
  } cases[] = {
      {StatisticsKind::kSales, 1, 3, 12, true, true},      // one goods and 累计
      {StatisticsKind::kSales, 2, 3, 12, true, false},     // the 累计 row
      {StatisticsKind::kSales, 0, 3, 12, true, false},     // the caption row
      {StatisticsKind::kSales, 1, 2, 12, false, false},    // no goods
      {StatisticsKind::kSales, 1, 5, 6, false, false},     // partner ranking
      {StatisticsKind::kPurchase, 1, 3, 9, true, true},    // goods table
      {StatisticsKind::kPurchase, 1, 5, 4, false, true},   // ranking: an empty detail
      {StatisticsKind::kPurchase, -1, 5, 9, true, false},  // no current row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " row " << c.row << " of " << c.rows << "x" << c.columns);
    EXPECT_EQ(grid_holds_goods_table(c.kind, c.rows, c.columns), c.button);
    EXPECT_EQ(goods_row_opens_detail(c.kind, c.row, c.rows, c.columns), c.double_click);
  }
}

}  // namespace
