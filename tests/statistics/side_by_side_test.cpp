// The statistics windows open side by side: each gathers, sorts, details and looks
// up in tables of its own, keeps the period its lines were gathered for, and the
// hub opened again under them changes nothing they show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalBlocker>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "statistics/colour_size_detail_window.h"
#include "statistics/single_goods_summary_window.h"
#include "statistics/statistics_module.h"
#include "statistics/statistics_window.h"
#include "statistics_test_support.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using platform::db::Table;
using statistics_test::at;

// The two goods over March 2026. Sales: A001 衬衫 red M 2 + 4, white M 1;
// B002 长裤 9; and a red M sale of April 2. Purchases: A001 white M bought 5, red
// M taken in 2 by a stock-in of which 1 went back, and a transfer that is no
// purchase.
class SideBySideTest : public statistics_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    write_two_goods();
    for (const QString& folder : {sales_folder(), purchase_folder()}) make_year_tables(folder, 2026);
    line(sales_folder(), at(2026, 3, 15), "LS0001", u("张三"), "A001", u("红"), "M", 2, 30, 5);
    line(sales_folder(), at(2026, 3, 15), "LS0002", u("李四"), "A001", u("白"), "M", 1, 10, 0);
    line(sales_folder(), at(2026, 3, 20), "PF0003", u("李四"), "A001", u("红"), "M", 4, 44, 4);
    line(sales_folder(), at(2026, 3, 20), "LS0004", u("张三"), "B002", u("白"), "M", 9, 90, 9);
    line(sales_folder(), at(2026, 4, 2), "LS0005", u("张三"), "A001", u("红"), "M", 3, 36, 6);
    line(purchase_folder(), at(2026, 3, 10), "CG0001", u("广州白马"), "A001", u("白"), "M", 5, 40, 0);
    line(purchase_folder(), at(2026, 3, 12), "RK0002", u("广州白马"), "A001", u("红"), "M", 2, 16, 0);
    line(purchase_folder(), at(2026, 3, 14), "RT0003", u("广州白马"), "A001", u("红"), "M", 1, 8, 0);
    line(purchase_folder(), at(2026, 3, 14), "DB0004", u("主仓库"), "A001", u("红"), "M", 7, 56, 0);
    session_.table_password = pw();
    session_.goods_folder = path("spk");
    session_.sales_folder = sales_folder();
    session_.purchase_folder = purchase_folder();
    session_.customer_folder = path("khk");
    session_.supplier_folder = path("gyk");
    host_.setGeometry(100, 100, 900, 600);
    open_statistics_module(session_, {&host_, QRect(0, 0, 900, 600)});
  }
  static QString pw() { return statistics_test::password(); }
  void line(const QString& folder, const QDateTime& when, const char* document, const QString& partner,
            const char* goods, const QString& colour, const char* size, double quantity, double amount,
            double profit) {
    Table t(folder + "/" + documents::document_line_table_name(when.date()), pw());
    const QString item = u(goods) + (colour == u("红") ? "21" : "31");
    ASSERT_TRUE(t.append({when, when.date().month(), document, partner, u("主仓库"), goods, item,
                          u(goods).startsWith("A001") ? u("衬衫") : u("长裤"), colour, size, quantity, u("件"), 10.0, amount,
                          profit, u("服装")}));
  }
  // The window of March with all its sources gathered by 商品统计, showing 全部商品.
  StatisticsWindow* all_goods_of_march(StatisticsKind kind) {
    auto* w = new StatisticsWindow(kind, session_);
    w->open_non_modal(&host_);
    w->日期框1->setDate(QDate(2026, 3, 1));
    for (int i = 0; i < w->单据来源列表框->count(); ++i) w->单据来源列表框->set_checked(i, true);
    if (kind == StatisticsKind::kSales) w->单据来源列表框->set_checked(2, false);
    w->统计方式列表框->setCurrentRow(1);
    w->分类目录树型框->select(0);
    return w;
  }
  // Columns 1, 2 and 5 to the last of the goods rows and 累计.
  static QStringList goods_table(const platform::ui::Grid* grid) {
    QStringList out;
    for (int r = 1; r < grid->row_count(); ++r) {
      QStringList cells = {grid->text(r, 1), grid->text(r, 2)};
      for (int c = 5; c < grid->column_count() && c <= 10; ++c) cells << grid->text(r, c);
      out << cells.join(u' ');
    }
    return out;
  }
  // 颜色 尺码 数量 均价 金额 成本 利润 of the item rows and 累计 of a detail.
  static QStringList detail_rows(const ColourSizeDetailWindow* d) {
    const platform::ui::Grid* g = d->grid();
    QStringList out;
    for (int r = 3; r < g->row_count(); ++r) {
      out << QStringList{g->text(r, 2), g->text(r, 3), g->text(r, 4), g->text(r, 5), g->text(r, 7),
                         g->text(r, 8), g->text(r, 9), g->text(r, 10)}
                 .join(u' ');
    }
    return out;
  }
  // 单据编号 数量 金额 成本 利润 of the lines, and 累计 with its sums, of a summary.
  static QStringList summary_rows(const SingleGoodsSummaryWindow* s) {
    const platform::ui::Grid* g = s->grid();
    QStringList out;
    for (int r = 3; r < g->row_count(); ++r) {
      const QString first = r + 1 < g->row_count() ? g->text(r, 1) : g->text(r, 2);
      out << QStringList{first, g->text(r, 5), g->text(r, 7), g->text(r, 8), g->text(r, 9)}.join(u' ');
    }
    return out;
  }
  static int row_of(const platform::ui::Grid* grid, int column, const QString& text) {
    for (int r = 0; r < grid->row_count(); ++r) {
      if (grid->text(r, column) == text) return r;
    }
    return -1;
  }
  static void double_click(platform::ui::Grid* grid, int row) {
    grid->set_current_cell(row, 1);
    emit grid->double_clicked(row, 1);
  }
  static ColourSizeDetailWindow* newest_detail(StatisticsWindow* w) {
    const QList<ColourSizeDetailWindow*> found = w->findChildren<ColourSizeDetailWindow*>();
    return found.isEmpty() ? nullptr : found.last();
  }
  static SingleGoodsSummaryWindow* summary_of(ColourSizeDetailWindow* d, const QString& item) {
    double_click(d->grid(), row_of(d->grid(), 1, item));
    const QList<SingleGoodsSummaryWindow*> found = d->findChildren<SingleGoodsSummaryWindow*>();
    return found.isEmpty() ? nullptr : found.last();
  }
  static void close(DrillDownWindow* w) {
    w->按钮2->click();
    QApplication::processEvents();
  }

};

const QString kMarch = u("时间区段：2026年3月1日——2026年3月31日");

TEST_F(SideBySideTest, WindowsWorkInTurnAndTheHubOpenedAgainChangesNothing) {
  const QStringList sales_goods = {u("A001 衬衫 7 件 12 84 75 9"), u("B002 长裤 9 件 10 90 81 9"),
                                   u("累计  16   174 156 18")};
  // The stock-in counts with the purchases and its return against them.
  const QStringList purchase_goods = {u("A001 衬衫 6 件 8 48"), u("累计  6   48")};

  StatisticsWindow* sales = all_goods_of_march(StatisticsKind::kSales);
  EXPECT_EQ(goods_table(sales->统计表), sales_goods);
  StatisticsWindow* purchase = all_goods_of_march(StatisticsKind::kPurchase);
  EXPECT_EQ(purchase->标签3->text(), u("商品入库区段一级统计表"));
  EXPECT_EQ(goods_table(purchase->统计表), purchase_goods);
  EXPECT_NE(sales->work_files().work_table, purchase->work_files().work_table);

  // 全部商品 again in the sales window reads its own gathering.
  sales->class_tree_item_selected();
  EXPECT_EQ(goods_table(sales->统计表), sales_goods);

  // A new end date leaves the grid with what was gathered for March; its details
  // say March.
  sales->日期框2->setDate(QDate(2026, 4, 30));
  double_click(sales->统计表, row_of(sales->统计表, 1, "A001"));
  ColourSizeDetailWindow* sales_detail = newest_detail(sales);
  ASSERT_NE(sales_detail, nullptr);
  double_click(purchase->统计表, row_of(purchase->统计表, 1, "A001"));
  ColourSizeDetailWindow* purchase_detail = newest_detail(purchase);
  ASSERT_NE(purchase_detail, nullptr);
  const QStringList sales_a001 = {u("衬衫 白 M 1 10 10 10 0"), u(" 红 M 6 12.33 74 65 9"), u("累计   7  84 75 9")};
  const QStringList purchase_a001 = {u("衬衫 白 M 5 8 40  "), u(" 红 M 1 8 8  "), u("累计   6  48  ")};
  EXPECT_EQ(detail_rows(sales_detail), sales_a001);
  EXPECT_EQ(detail_rows(purchase_detail), purchase_a001);

  // The main window closes and opens the hub on every resize.
  open_statistics_module(session_, {&host_, QRect(0, 0, 800, 500)});

  EXPECT_EQ(goods_table(sales->统计表), sales_goods);
  EXPECT_EQ(goods_table(purchase->统计表), purchase_goods);
  EXPECT_EQ(detail_rows(sales_detail), sales_a001);
  EXPECT_EQ(detail_rows(purchase_detail), purchase_a001);
  for (ColourSizeDetailWindow* d : {sales_detail, purchase_detail}) EXPECT_EQ(d->grid()->text(0, 0), kMarch);
  EXPECT_EQ(sales_detail->名称标签->text(), u("商品批零区段二级统计表"));
  EXPECT_EQ(purchase_detail->名称标签->text(), u("商品入库区段二级统计表"));

  // Each detail's summary lists the lines it was built from, its totals the row's.
  const SingleGoodsSummaryWindow* sales_red = summary_of(sales_detail, "A00121");
  ASSERT_NE(sales_red, nullptr);
  EXPECT_EQ(summary_rows(sales_red), (QStringList{"LS0001 2 30 25 5", "PF0003 4 44 40 4", u("累计 6 74 65 9")}));
  EXPECT_EQ(sales_red->名称标签->text(), u("商品批零区段三级统计表"));
  EXPECT_EQ(sales_red->grid()->text(0, 0), u("时间区段：2026年3月1日—— 2026年3月31日"));
  const SingleGoodsSummaryWindow* purchase_red = summary_of(purchase_detail, "A00121");
  ASSERT_NE(purchase_red, nullptr);
  EXPECT_EQ(summary_rows(purchase_red), (QStringList{"RK0002 2 16 16 0", "RT0003 -1 -8 -8 0", u("累计 1 8 8 0")}));
  EXPECT_EQ(purchase_red->名称标签->text(), u("商品入库区段三级统计表"));
  const SingleGoodsSummaryWindow* sales_white = summary_of(sales_detail, "A00131");
  ASSERT_NE(sales_white, nullptr);
  EXPECT_EQ(summary_rows(sales_white), (QStringList{"LS0002 1 10 10 0", u("累计 1 10 10 0")}));

  // 生成明细 after the hub was opened again: every goods of the grid, of March.
  close(sales_detail);
  ASSERT_TRUE(sales->外形框1->isEnabled());
  sales->明细按钮->click();
  ColourSizeDetailWindow* all_goods = newest_detail(sales);
  ASSERT_NE(all_goods, nullptr);
  EXPECT_EQ(detail_rows(all_goods),
            (QStringList{u("长裤 白 M 9 10 90 81 9"), u("衬衫 红 M 6 12.33 74 65 9"), u(" 白 M 1 10 10 10 0"),
                         u("累计   16  174 156 18")}));
  EXPECT_EQ(all_goods->grid()->text(0, 0), kMarch);
  EXPECT_EQ(all_goods->grid()->text(1, 0), u("统计范围：商品统计      统计对象：全部商品"));
  const QString all_goods_table = all_goods->setup().table_path;
  EXPECT_TRUE(platform::db::table_file_exists(all_goods_table));
  close(all_goods);
  EXPECT_FALSE(platform::db::table_file_exists(all_goods_table));

  // The sales barcode reads the sales folder over the date boxes' period now.
  sales->组合框1->setCurrentIndex(3);
  sales->快捷编辑框->setText("6901");
  sales->lookup_key_pressed(13);
  ColourSizeDetailWindow* barcode = newest_detail(sales);
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(detail_rows(barcode), (QStringList{u("衬衫 红 M 9 12.22 110 95 15"), u("累计   9  110 95 15")}));
  EXPECT_EQ(barcode->grid()->text(0, 0), u("时间区段：2026年3月1日——2026年4月30日"));
  close(barcode);

  // The purchase window ranks its own suppliers.
  close(purchase_detail);
  purchase->统计方式列表框->setCurrentRow(2);
  purchase->分类目录树型框->select(0);
  EXPECT_EQ(goods_table(purchase->统计表), (QStringList{u("广州白马 48"), u("累计 48")}));
  EXPECT_EQ(goods_table(sales->统计表), sales_goods);

  // Closing a window removes its scratch tables; the other keeps its own.
  const WorkFiles sales_files = sales->work_files();
  sales->force_close();
  QApplication::processEvents();
  for (const QString& table : sales_files.all()) EXPECT_FALSE(platform::db::table_file_exists(table)) << table.toStdString();
  EXPECT_TRUE(platform::db::table_file_exists(purchase->work_files().work_table));
}

// 生成明细 over one goods lists that goods only and names it; a goods whose number
// holds "/" is chosen by its number, not by the text shown.
TEST_F(SideBySideTest, DetailTakesTheLinesTheGridShows) {
  line(sales_folder(), at(2026, 3, 16), "LS0006", u("张三"), "A001/2", u("红"), "M", 5, 50, 5);
  StatisticsWindow* sales = all_goods_of_march(StatisticsKind::kSales);
  sales->分类目录树型框->select(1);  // 指定商品
  for (const char* number : {"A001/2", "A001"}) {
    SCOPED_TRACE(number);
    {
      // As the quick goods lookup lists a goods.
      const QSignalBlocker quiet(sales->明细树型框);
      sales->明细树型框->set_items({{u(number) + u("/衬衫")}});
      sales->明细树型框->set_value(0, u(number));
    }
    sales->明细树型框->select(0);
    ASSERT_EQ(sales->统计表->row_count(), 3);
    EXPECT_EQ(sales->统计表->text(1, 1), u(number));
    EXPECT_EQ(sales->report_caption(), u("2026年3月1日——2026年3月31日      统计对象：衬衫"));
  }
  EXPECT_EQ(sales->统计表->text(1, 5), "7");
  sales->明细按钮->click();
  ColourSizeDetailWindow* detail = newest_detail(sales);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail_rows(detail),
            (QStringList{u("衬衫 红 M 6 12.33 74 65 9"), u(" 白 M 1 10 10 10 0"), u("累计   7  84 75 9")}));
  EXPECT_EQ(detail->grid()->text(1, 0), u("统计范围：商品统计      统计对象：A001/衬衫"));
}

}  // namespace
