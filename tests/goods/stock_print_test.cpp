/*
 * Checks how the stock report is put together: how its options are stored and read back, which
 * goods and figures it lists, how matrices are ruled, and what reaches a PDF. The fixture prepares
 * the stock work table, and most tests then read options, adjust them, wrap them in a request and
 * pass that to build_stock_report. The finished report is flattened to text lines, so expectations
 * compare whole rows. Tests needing unusual data rewrite a work table record first, because the
 * report is built from that table's path.
 */
#include "goods/stock_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include "goods/goods_table.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::print::Report;

TEST(StockPrintChecklistTest, ListValuesAreCutOrPaddedToTheItems) {
  // The item count decides the length, not the text: three stored flags asked for five items gain
  // two false ones, and the next case drops the last two of four.
  EXPECT_EQ(read_checklist_flags(u("1|0|1"), 5), (QList<bool>{true, false, true, false, false}));
  EXPECT_EQ(read_checklist_flags(u("0|1|1|1"), 2), (QList<bool>{false, true}));
  // Only an exact "1" counts as set. The trailing space in "1 " is enough to make it false, as are
  // "x" and the empty last part.
  EXPECT_EQ(read_checklist_flags(u("1 |x|"), 3), (QList<bool>{false, false, false}));
  EXPECT_EQ(join_checklist_flags({true, false, true}), u("1|0|1"));
  EXPECT_EQ(join_checklist_flags({}), QString());
}

class StockPrintTest : public goods_test::WarehouseDataTest {
 protected:
  // The base set-up has to come first, since the work table and the settings path are both made
  // within what it prepares.
  void SetUp() override {
    WarehouseDataTest::SetUp();
    ASSERT_TRUE(goods_test::make_stock_work_table());
    settings_ = path("cspz.ini");
  }

  // `columns` is the width handed over for the current goods; a run over all goods may pass an
  // empty number and 0. The two warehouses here are why most tests read their options with a count
  // of 2.
  StockReportRequest request(const StockPrintOptions& options, const QString& goods_number, int columns) {
    StockReportRequest r;
    r.options = options;
    r.warehouses = {{u("401"), u("主仓库")}, {u("402"), u("南门店仓库")}};
    r.goods_number = goods_number;
    r.goods_columns = columns;
    r.work_table_path = warehouse.stock_work_table_path;
    r.password = warehouse.table_password;
    r.currency = u("元");
    r.operator_name = u("系统管理员");
    return r;
  }

  // The report's texts, row by row, cells joined by "|".
  static QStringList rows(const Report& report) {
    // Report rows and columns count from 1 but the list from 0, so report row n is element n - 1.
    // Empty cells at a row's end are dropped, which lets a line of text in the first cell compare
    // without trailing bars.
    QStringList out;
    for (int r = 1; r <= report.row_count(); ++r) {
      QStringList cells;
      for (int c = 1; c <= report.column_count(); ++c) cells << report.text(r, c);
      while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
      out << cells.join(u'|');
    }
    return out;
  }

  QString settings_;
};

// Nothing has been written to the settings file yet, so the first read yields pure defaults.
TEST_F(StockPrintTest, SettingsDefaultToEverythingForAllGoodsInTheFirstWarehouse) {
  StockPrintOptions o = read_stock_print_options(settings_, 3);
  EXPECT_EQ(o.contents, QList<bool>(6, true));
  EXPECT_EQ(o.methods, (QList<bool>{false, true}));
  EXPECT_EQ(o.warehouses, (QList<bool>{true, false, false}));
  EXPECT_TRUE(o.portrait);

  // Every other content stays true, so the single 0 in the saved text, fifth of six, shows which
  // position this index has.
  o.contents[kPrintUnitPrices] = false;
  o.methods = {true, false};
  o.warehouses = {false, true, true};
  o.portrait = false;
  ASSERT_TRUE(save_stock_print_options(settings_, o));
  EXPECT_EQ(platform::settings::ini_read(settings_, kStockPrintSection, kStockPrintContentsKey),
            u("1|1|1|1|0|1"));
  const StockPrintOptions back = read_stock_print_options(settings_, 3);
  EXPECT_EQ(back.contents, o.contents);
  EXPECT_EQ(back.methods, o.methods);
  EXPECT_EQ(back.warehouses, o.warehouses);
  EXPECT_FALSE(back.portrait);
}

TEST_F(StockPrintTest, TheCurrentGoodsPrintsItsMatricesAndSingleValuesPrintOnOneLine) {
  StockPrintOptions o = read_stock_print_options(settings_, 2);
  // The first method selects the current goods alone, the second all goods.
  o.methods = {true, false};
  o.warehouses = {true, true};
  Report report;
  platform::print::PageSetup page;
  ASSERT_TRUE(build_stock_report(request(o, u("21103"), 6), &report, &page));
  const QStringList r = rows(report);
  EXPECT_EQ(r[0], u("商品库存量价表"));
  // Six columns are the row label, four sizes and the total.
  EXPECT_EQ(report.column_count(), 6);
  EXPECT_TRUE(r.contains(u("商品名称：男士羊毛夹克")));
  EXPECT_TRUE(r.contains(u("南门店仓库：件")));
  // The last figure is the row's total: 0 + 1 + 2 + 2 = 5.
  EXPECT_TRUE(r.contains(u("黑色|0|1|2|2|5")));  // 402's quantities
  // Unit prices from the goods' own totals; a label price without matrix on one line.
  EXPECT_TRUE(r.contains(u("库存单价|小码|中码|大码|加大码|累计")));
  EXPECT_TRUE(r.contains(u("黑色|210|210|210|210|210")));
  EXPECT_TRUE(r.contains(u("商品标签价格：398元/件")));
  EXPECT_TRUE(r.last().startsWith(u("打印人员：系统管理员")));
  EXPECT_FALSE(r.join(u'\n').contains(u("男士纯棉衬衫")));
  EXPECT_EQ(page.orientation, platform::print::Orientation::kPortrait);
  EXPECT_EQ(page.top, 100);
  EXPECT_EQ(page.left, 230);

  // Goods without matrices: each figure on one line, with the base unit.
  ASSERT_TRUE(build_stock_report(request(o, u("11101"), 2), &report, &page));
  const QStringList single = rows(report);
  EXPECT_TRUE(single.contains(u("主仓库库存数量：80双")));
  EXPECT_TRUE(single.contains(u("南门店仓库库存金额：45元")));
  EXPECT_TRUE(single.contains(u("可选计量单位：双|1/打|12    当前计量单位：双")));
  EXPECT_TRUE(single.contains(u("商品库存单价：4.5元/双")));
}

// A single unit whose 扩展方式 has fewer than four parts is still the goods' unit.
TEST_F(StockPrintTest, ASingleUnitIsTheCurrentUnitWhateverTheFlagsText) {
  for (const char* flags : {"0|0|0", "", "0"}) {
    {
      // The inner block ends this table object's life before the report is built from the same
      // path.
      platform::db::Table work(warehouse.stock_work_table_path, warehouse.table_password);
      ASSERT_TRUE(work.find(platform::db::eq(kFieldGoodsNumber, u("11101"))));
      ASSERT_TRUE(work.set_values({{kFieldUnits, u("双")}, {kFieldExtensionFlags, u(flags)}}));
    }
    StockPrintOptions o = read_stock_print_options(settings_, 2);
    o.methods = {true, false};
    Report report;
    platform::print::PageSetup page;
    ASSERT_TRUE(build_stock_report(request(o, u("11101"), 2), &report, &page));
    const QStringList r = rows(report);
    EXPECT_TRUE(r.contains(u("可选计量单位：双    当前计量单位：双"))) << flags << "\n"
                                                                    << r.join(u'\n').toStdString();
    EXPECT_TRUE(r.contains(u("主仓库库存数量：80双"))) << flags;
  }
}

TEST_F(StockPrintTest, AllGoodsAreNeverCutToTheEditorsColumns) {
  StockPrintOptions o = read_stock_print_options(settings_, 2);
  // With both methods set, all goods win over the current one. The request's width of 2 is then
  // ignored: the widest matrix needs a label, six sizes and a total, making 8.
  o.methods = {true, true};
  Report report;
  platform::print::PageSetup page;
  ASSERT_TRUE(build_stock_report(request(o, u("11101"), 2), &report, &page));
  EXPECT_EQ(report.column_count(), 8);  // the shoes' six sizes
  // 4 + 1 + 5 + 5 + 6 + 5 = 26, so the total column is present and not cut off.
  EXPECT_TRUE(rows(report).contains(u("黑色|4|1|5|5|6|5|26")));
}

TEST_F(StockPrintTest, AMatrixIsLinedAsWideAsItsLastRow) {
  {
    platform::db::Table work(warehouse.stock_work_table_path, warehouse.table_password);
    ASSERT_TRUE(work.find(platform::db::eq(kFieldGoodsNumber, u("11101"))));
    // In the matrix text "&" parts rows and "!" parts cells. The header and the 黑 row have four
    // cells but the closing 合计 row only three, and that difference is what this test relies on.
    ASSERT_TRUE(work.set_values({{kFieldExtensionFlags, u("1|0|0|1|0")},
                                 {u("K401数量"), u(" 数量 !S!M!累计&黑!1!2!3&合计!1!2")}}));
  }
  StockPrintOptions o = read_stock_print_options(settings_, 2);
  o.methods = {true, false};
  // Only the first content stays on, leaving the quantity matrix without the other figures.
  o.contents = {true, false, false, false, false, false};
  Report report;
  platform::print::PageSetup page;
  ASSERT_TRUE(build_stock_report(request(o, u("11101"), 4), &report, &page));
  const QStringList r = rows(report);
  // Adding 1 turns the list index into a report row. A missing header gives -1 + 1 = 0, which the
  // next assertion catches before the row is used.
  const int header = static_cast<int>(r.indexOf(u(" 数量 |S|M|累计"))) + 1;
  ASSERT_GT(header, 0) << r.join(u'\n').toStdString();
  // Element header - 2 is the report row directly above the header.
  EXPECT_EQ(r[header - 2], u("主仓库：双"));
  EXPECT_TRUE(report.cell(header, 1).bold);
  EXPECT_FALSE(report.cell(header + 1, 1).bold);
  const int last = header + 2;
  EXPECT_EQ(r[last - 1], u("合计|1|2"));
  for (int c = 1; c <= 3; ++c) {
    EXPECT_TRUE(report.cell(header, c).top) << c;
    EXPECT_TRUE(report.cell(last, c).bottom) << c;
  }
  // The right border sits at column 3, the last row's width, so the header's fourth cell keeps its
  // text 累计 but stays outside the frame.
  EXPECT_TRUE(report.cell(header, 3).right);
  EXPECT_FALSE(report.cell(header, 4).top);
  EXPECT_FALSE(report.cell(header, 4).right);
}

TEST_F(StockPrintTest, TheReportPrintedToPdfListsTheGoodsWithTheirMatrixRows) {
  // A shell that cannot be started also gives a non-zero result, so the test is skipped then too.
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  StockPrintOptions o = read_stock_print_options(settings_, 2);
  Report report;
  platform::print::PageSetup page;
  // The default options already choose all goods, so no goods number or width is needed.
  ASSERT_TRUE(build_stock_report(request(o, QString(), 0), &report, &page));
  const QString pdf = path("stock.pdf");
  ASSERT_TRUE(platform::print::print_to_pdf(report, page, pdf, kStockReportTitle))
      << platform::print::last_error().toStdString();
  QProcess p;
  // The final "-" sends the text to standard output, where it is read below.
  p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
  ASSERT_TRUE(p.waitForFinished(120000));
  // Collapsing runs of spaces and line breaks to one space lets a matrix row match whatever its
  // column gaps.
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(u("商品库存量价表")));
  for (const char* goods : {"男士纯棉衬衫", "女士羊绒大衣", "儿童学步鞋", "除臭鞋垫"}) {
    EXPECT_TRUE(text.contains(u("商品名称：") + u(goods))) << goods;
  }
  // 主仓库's matrix of 男士纯棉衬衫, row by row.
  EXPECT_TRUE(text.contains(u("主仓库：件")));
  // The fifth number is again the row's total: 4 + 4 + 4 + 1 = 13, and 2 + 8 + 0 + 1 = 11 below.
  EXPECT_TRUE(text.contains(u("白色 4 4 4 1 13")));
  EXPECT_TRUE(text.contains(u("浅蓝 2 8 0 1 11")));
  EXPECT_TRUE(text.contains(u("打印人员：系统管理员")));
}

}  // namespace
