/*
 * Drives the statistics window down through its drill-down levels: the goods statistics table, the
 * colour and size detail, and the summary of one item's document lines. The fixture writes a few
 * 2026 sales lines and one purchase line, and each test gathers them through a real window before
 * opening a detail by button, double click or typed barcode. Opened windows are found as children
 * of the window that opened them, so counting children shows whether a step opened anything.
 * Expected figures are sums of the fixture's lines, and changing one line there moves totals in
 * several tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>

#include "core/shared/busy_window.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/print/printing.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "statistics/colour_size_detail_window.h"
#include "statistics/single_goods_summary_window.h"
#include "statistics/statistics_module.h"
#include "statistics/statistics_window.h"
#include "statistics_test_support.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace statistics;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using statistics_test::at;

// A shop of two goods: A001 衬衫 sold in three colours (one of them returned in
// part), B002 长裤; A001 has a barcode matrix, B002 one barcode.
class DrillDownWindowTest : public statistics_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    write_two_goods();
    // The year tables must exist before the lines below are appended, because the helper opens a
    // table by name and only adds rows to it.
    for (const QString& folder : {sales_folder(), purchase_folder()}) make_year_tables(folder, 2026);
    // A00121 is the one sales item with two lines, here and in PF0005, so tests can tell a sum
    // from a single line: quantity 2 + 4 = 6, amount 30 + 44 = 74.
    line(sales_folder(), "LS0001", "A001", "A00121", u("衬衫"), u("红"), "M", 2, 30, 5);
    line(sales_folder(), "LS0002", "A001", "A00131", u("衬衫"), u("白"), "M", 1, 10, 0);
    line(sales_folder(), "PF0003", "A001", "A00141", u("衬衫"), u("黑"), "L", 3, 10, 1);
    line(sales_folder(), "LS0004", "B002", "B00211", u("长裤"), u("白"), "M", 9, 90, 9);
    line(sales_folder(), "PF0005", "A001", "A00121", u("衬衫"), u("红"), "M", 4, 44, 0);
    // Same item as LS0002 but bought, not sold. Were it counted as a sale, the white row of the
    // sales detail would show 1 + 5 = 6 instead of 1.
    line(purchase_folder(), "CG0001", "A001", "A00131", u("衬衫"), u("白"), "M", 5, 40, 0);
    core::Session c;
    c.table_password = pw();
    c.goods_folder = path("spk");
    c.sales_folder = sales_folder();
    c.purchase_folder = purchase_folder();
    // The module gets the session here, while windows that the tests construct themselves take the
    // copy kept in session_. Both must name the same folders and password.
    set_statistics_session(c, {&host_, {}});
    session_ = c;
  }
  static QString pw() { return statistics_test::password(); }
  void line(const QString& folder, const char* document, const char* goods, const char* item, const QString& name,
            const QString& colour, const char* size, double quantity, double amount, double profit) {
    // The table is picked by the year 2026 alone; the day that counts for the period is the 31
    // March written into the row.
    Table t(folder + "/" + documents::document_line_table_name(QDate(2026, 1, 1)), pw());
    // Values are matched to fields by position, so their order has to follow the table's. A failed
    // ASSERT leaves only this helper, and SetUp would carry on with the line absent.
    ASSERT_TRUE(t.append({at(2026, 3, 31), 3, document, u("张三"), u("主仓库"), goods, item, name, colour, size,
                          quantity, u("件"), 10.0, amount, profit, u("服装")}));
  }
  // A window of the given kind with the period's lines of all its sources gathered
  // by 商品统计.
  StatisticsWindow* gathered(StatisticsKind kind) {
    auto* w = new StatisticsWindow(kind, session_);
    w->open_non_modal(&host_);
    // Each source is set explicitly, the first two on and the others off, so the result does not
    // depend on what the window checks by default. This comes before the statistics kind is chosen
    // below.
    for (int i = 0; i < w->单据来源列表框->count(); ++i) w->单据来源列表框->set_checked(i, i < 2);
    w->统计方式列表框->setCurrentRow(1);
    return w;
  }
  // The goods statistics table of one goods (sales 12 columns), or a partner
  // ranking of two partners (6 columns), as the grid shows them.
  static void show_goods_table(StatisticsWindow* w, int columns = 12) {
    // Fills the grid directly, without a query: row 0 is left for headings, row 1 is a goods row,
    // and row 2 is a totals row with no goods number.
    w->统计表->set_row_count(0);
    w->统计表->set_column_count(columns);
    w->统计表->set_row_count(3);
    w->统计表->set_text(1, 1, "A001");
    w->统计表->set_text(1, 2, u("衬衫"));
    w->统计表->set_text(2, 2, u("累计"));
  }
  static void show_partner_ranking(StatisticsWindow* w) {
    // Keeps the A001 row of the goods table on purpose. Only the shape differs, 6 columns and 4
    // rows instead of 12 and 3, so a refusal cannot be put down to missing text.
    show_goods_table(w, 6);
    w->统计表->set_row_count(4);
  }
  static QList<ColourSizeDetailWindow*> details(StatisticsWindow* w) {
    // The search covers all descendants of the window, so a closed detail still counts until it
    // has been deleted.
    return w->findChildren<ColourSizeDetailWindow*>();
  }
  // Rows 0 to 2 of the drill-down grids are the period, the range and the column headings; data
  // starts at row 3 and the totals row comes last, so it is part of the result.
  static QStringList column(const platform::ui::Grid* g, int c, int from = 3) {
    QStringList out;
    for (int r = from; r < g->row_count(); ++r) out << g->text(r, c);
    return out;
  }
  static void press_enter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the key straight to the box, whatever has the focus, and returns once it
    // is handled, so callers can check the outcome on the next line. It takes no ownership, which
    // is why the event may live on the stack.
    QApplication::sendEvent(box, &press);
  }

};

TEST_F(DrillDownWindowTest, DetailButtonOpensOnlyOverAGoodsTable) {
  StatisticsWindow* w = gathered(StatisticsKind::kSales);
  show_partner_ranking(w);
  w->明细按钮->click();
  EXPECT_TRUE(details(w).isEmpty());
  // A refused click must also leave no timer running on the window.
  EXPECT_EQ(core::timer_period(w->时钟1), 0);

  show_goods_table(w);
  // No goods row is chosen here. The button details everything gathered, which is why B002 appears
  // below although the grid was filled with A001 only.
  w->明细按钮->click();
  ASSERT_EQ(details(w).size(), 1);
  ColourSizeDetailWindow* d = details(w).first();
  const platform::ui::Grid* g = d->grid();
  EXPECT_EQ(d->windowTitle(), u("颜色尺码明细统计"));
  EXPECT_EQ(d->名称标签->text(), u("商品批零区段二级统计表"));
  EXPECT_EQ(g->objectName(), u("商品明细"));
  EXPECT_EQ(g->column_count(), 13);
  EXPECT_EQ(g->text(0, 0), u("时间区段：2026年3月31日——2026年3月31日"));
  EXPECT_EQ(g->text(1, 0), u("统计范围：商品统计      统计对象："));
  EXPECT_EQ(g->text(2, 3), u("颜色"));
  // Every goods of the period, by name (长 before 衬 in GBK order).
  EXPECT_EQ(column(g, 2), (QStringList{u("长裤"), u("衬衫"), "", "", u("累计")}));
  // A001 gives 2 + 1 + 3 + 4 = 10 and B002 gives 9. A001's name stands on the first of its three
  // colour rows only, hence the two empty cells above.
  EXPECT_EQ(g->text(g->row_count() - 1, 5), "19");
  // The statistics window's frame is disabled while the detail is open, and comes back once the
  // detail is closed and pending events have run.
  EXPECT_FALSE(w->外形框1->isEnabled());
  d->按钮2->click();
  QApplication::processEvents();
  EXPECT_TRUE(w->外形框1->isEnabled());
}

TEST_F(DrillDownWindowTest, GoodsRowOpensItsColoursAndAnItemItsLines) {
  StatisticsWindow* w = gathered(StatisticsKind::kSales);
  show_partner_ranking(w);
  // Emitting the signal does not move the selection as a real double click would, so the current
  // cell is set first.
  w->统计表->set_current_cell(1, 1);
  emit w->统计表->double_clicked(1, 1);
  EXPECT_TRUE(details(w).isEmpty());

  show_goods_table(w);
  w->统计表->set_current_cell(2, 1);  // 累计
  emit w->统计表->double_clicked(2, 1);
  EXPECT_TRUE(details(w).isEmpty());
  w->统计表->set_current_cell(1, 1);
  emit w->统计表->double_clicked(1, 1);
  ASSERT_EQ(details(w).size(), 1);
  ColourSizeDetailWindow* d = details(w).first();
  platform::ui::Grid* g = d->grid();
  EXPECT_EQ(g->text(1, 0), u("统计范围：商品统计      统计对象：衬衫"));
  EXPECT_EQ(column(g, 3), (QStringList{u("白"), u("黑"), u("红"), ""}));
  // White 1, black 3, red 2 + 4 = 6, together 10. B002's 9 is left out because the detail was
  // opened from the A001 row.
  EXPECT_EQ(column(g, 5), (QStringList{"1", "3", "6", "10"}));
  // Data starts at row 3 with white, then black, so red is row 5. The check on the item number
  // below guards this index against a change of sort order.
  const int red = 5;
  ASSERT_EQ(g->text(red, 1), "A00121");

  // The totals row and the heading rows open nothing.
  for (int row : {2, g->row_count() - 1}) d->open_single_goods_summary(row);
  EXPECT_TRUE(d->findChildren<SingleGoodsSummaryWindow*>().isEmpty());

  g->set_current_cell(red, 2);
  emit g->double_clicked(red, 2);
  const QList<SingleGoodsSummaryWindow*> summaries = d->findChildren<SingleGoodsSummaryWindow*>();
  ASSERT_EQ(summaries.size(), 1);
  SingleGoodsSummaryWindow* s = summaries.first();
  const platform::ui::Grid* lines = s->grid();
  EXPECT_EQ(s->windowTitle(), u("单一商品汇总"));
  EXPECT_EQ(s->名称标签->text(), u("商品批零区段三级统计表"));
  EXPECT_EQ(lines->objectName(), u("共同商品明细"));
  // Compared character for character: this heading has a blank after the dash, which the heading
  // of the colour and size detail lacks.
  EXPECT_EQ(lines->text(0, 0), u("时间区段：2026年3月31日—— 2026年3月31日"));
  EXPECT_EQ(lines->text(1, 0), u("商品编号：A001    商品名称：衬衫      颜色/红  尺码/M"));
  EXPECT_EQ(column(lines, 1), (QStringList{"LS0001", "PF0005", ""}));
  const int totals = lines->row_count() - 1;
  // The totals of the item's lines must equal the row they were opened from. After the quantity in
  // column 5 the two grids are offset by one, so columns 7, 8 and 9 here face 8, 9 and 10 there.
  EXPECT_EQ((QStringList{lines->text(totals, 2), lines->text(totals, 5), lines->text(totals, 7),
                         lines->text(totals, 8), lines->text(totals, 9)}),
            (QStringList{u("累计"), g->text(red, 5), g->text(red, 8), g->text(red, 9), g->text(red, 10)}));
  EXPECT_GT(lines->column_width(8), 0);
}

TEST_F(DrillDownWindowTest, EnterLooksTheKeyUp) {
  StatisticsWindow* w = gathered(StatisticsKind::kSales);
  auto tree = [&] {
    QStringList out;
    for (int i = 0; i < w->明细树型框->count(); ++i) out << w->明细树型框->text(i);
    return out;
  };
  w->快捷编辑框->setText("c");
  press_enter(w->快捷编辑框);
  EXPECT_EQ(tree(), (QStringList{u("A001/衬衫"), u("B002/长裤")}));  // lookup table order: goods number

  // An empty key keeps what the tree holds.
  w->组合框1->setCurrentIndex(1);
  w->快捷编辑框->clear();
  press_enter(w->快捷编辑框);
  EXPECT_EQ(tree().size(), 2);

  // 条码: the item the barcode names, its lines in the detail.
  w->组合框1->setCurrentIndex(3);
  w->快捷编辑框->setText("6909");  // the row total cell
  // The answer is queued before Enter is sent, because the message box comes up while the key is
  // being handled.
  script_.press(MessageAnswer::kOk);
  press_enter(w->快捷编辑框);
  ASSERT_EQ(script_.shown_texts(), QStringList{u("指定的查询对象不存在")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kQuestion);
  EXPECT_TRUE(details(w).isEmpty());
  w->快捷编辑框->setText("6901");
  press_enter(w->快捷编辑框);
  ASSERT_EQ(details(w).size(), 1);
  const platform::ui::Grid* g = details(w).first()->grid();
  EXPECT_EQ(column(g, 0), (QStringList{"1", ""}));
  // One item row and the totals row, both 6: the barcode leads to red M alone, not to all of A001
  // with its 10.
  EXPECT_EQ(column(g, 5), (QStringList{"6", "6"}));
  EXPECT_EQ(w->report_caption(), u("2026年3月31日——2026年3月31日      统计对象："));
}

// Blanks typed around the key (a space bar, an input method's full-width blank)
// are no part of it, and full-width letters and digits are the plain ones: the same
// goods are found, the same barcode opens its lines.
TEST_F(DrillDownWindowTest, BlanksAroundTheKeyAreNoPartOfIt) {
  StatisticsWindow* w = gathered(StatisticsKind::kSales);
  auto tree = [&] {
    QStringList out;
    for (int i = 0; i < w->明细树型框->count(); ++i) out << w->明细树型框->text(i);
    return out;
  };
  auto type_key = [&](const char* key) {
    QTest::mouseClick(w->快捷编辑框, Qt::LeftButton);
    w->快捷编辑框->clear();
    tessaro_test::type_text(w->快捷编辑框, u(key));
    // Makes sure the box itself kept the blanks and full-width characters, so that the lookup is
    // what has to cope with them.
    ASSERT_EQ(w->快捷编辑框->text(), u(key));
    press_enter(w->快捷编辑框);
  };
  for (const char* key : {" c ", "c  ", "　c", "ｃ"}) {
    type_key(key);
    EXPECT_EQ(tree(), (QStringList{u("A001/衬衫"), u("B002/长裤")})) << key;
  }
  w->组合框1->setCurrentIndex(3);  // 条码
  type_key(" ６９０１ ");          // the input method's full-width digits
  ASSERT_EQ(details(w).size(), 1);
  EXPECT_EQ(column(details(w).first()->grid(), 5), (QStringList{"6", "6"}));
}

// A barcode typed by hand into the goods card keeps the form it was typed in,
// full-width digits of an input method left on included: typed again as it stands,
// or as the plain digits it shows, it opens its goods' lines.
TEST_F(DrillDownWindowTest, ABarcodeStoredFullWidthIsFoundTypedEitherWay) {
  {
    // The block changes the stored barcode and closes the table before any window is opened.
    Table goods(path("spk/spkc.edb"), statistics_test::password());
    ASSERT_TRUE(goods.find(platform::db::eq(u("总条码"), u("777"))));
    ASSERT_TRUE(goods.set(u("总条码"), u("７７７")));
    ASSERT_TRUE(goods.close());
  }
  // The second key matches only if the stored barcode is brought to plain digits as well;
  // converting just the typed text would turn both keys into 777 and miss the full-width value.
  // Each pass opens its own window, so the count of details starts from zero.
  for (const char* key : {"７７７", " 777 "}) {
    SCOPED_TRACE(key);
    StatisticsWindow* w = gathered(StatisticsKind::kSales);
    w->组合框1->setCurrentIndex(3);  // 条码
    tessaro_test::type_text(w->快捷编辑框, u(key));
    press_enter(w->快捷编辑框);
    EXPECT_TRUE(script_.shown().empty()) << script_.shown_texts().join(u'/').toStdString();
    EXPECT_EQ(details(w).size(), 1);
  }
}

TEST_F(DrillDownWindowTest, PurchaseBarcodeOpensThePurchaseDetail) {
  StatisticsWindow* w = gathered(StatisticsKind::kPurchase);
  script_.press(MessageAnswer::kOk);
  // The box is still on its default search kind, under which this barcode selects nothing. The
  // text stays in the box and succeeds once the kind is switched.
  w->快捷编辑框->setText("6911");
  press_enter(w->快捷编辑框);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("没有选择指定对象。")});
  EXPECT_TRUE(details(w).isEmpty());

  // The barcode entry is index 2 in the purchase window but index 3 in the sales window.
  w->组合框1->setCurrentIndex(2);  // 条码
  press_enter(w->快捷编辑框);
  ASSERT_EQ(details(w).size(), 1);
  const platform::ui::Grid* g = details(w).first()->grid();
  EXPECT_EQ(g->objectName(), u("采购明细"));
  EXPECT_EQ(column(g, 1), (QStringList{"A00131", ""}));
  EXPECT_EQ(column(g, 8), (QStringList{"40", "40"}));
  EXPECT_EQ(column(g, 9), (QStringList{"", ""}));
  // Column 9 is empty in the purchase detail and is hidden by a width of zero.
  EXPECT_EQ(g->column_width(9), 0);
}

TEST_F(DrillDownWindowTest, EachLevelPrintsUnderItsTitle) {
  StatisticsWindow* w = gathered(StatisticsKind::kSales);
  show_goods_table(w);
  w->统计表->set_current_cell(1, 1);
  emit w->统计表->double_clicked(1, 1);
  ASSERT_EQ(details(w).size(), 1);
  ColourSizeDetailWindow* d = details(w).first();
  // Row 3 is the white item, whose only sales line is LS0002; the printed summary is checked for
  // that number.
  d->open_single_goods_summary(3);
  ASSERT_EQ(d->findChildren<SingleGoodsSummaryWindow*>().size(), 1);
  // This folder is global to the printing code and is reset at the end of the test. The checks
  // from here on are EXPECTs, which do not return early, so the reset is reached even when one
  // fails.
  platform::print::set_fallback_pdf_folder(path("lsk"));
  auto printed = [](QPushButton* print_button) {
    print_button->click();
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the page's arrangement so
    // that positions in the string follow the print. The pdftotext program has to be installed.
    p.start("pdftotext", {"-layout", platform::print::last_output_pdf(), "-"});
    EXPECT_TRUE(p.waitForFinished(120000));
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  const QString detail = printed(d->按钮1);
  EXPECT_LT(detail.indexOf(u("商品批零区段二级统计表")), detail.indexOf(u("时间区段"))) << detail.toStdString();
  EXPECT_LT(detail.indexOf(u("时间区段")), detail.indexOf(u("累计")));
  const QString summary = printed(d->findChildren<SingleGoodsSummaryWindow*>().first()->按钮1);
  EXPECT_LT(summary.indexOf(u("商品批零区段三级统计表")), summary.indexOf(u("商品编号：A001"))) << summary.toStdString();
  EXPECT_GE(summary.indexOf("LS0002"), 0);
  platform::print::set_fallback_pdf_folder(QString());
}

// The goods statistics table and the partner ranking as the class tree builds them.
TEST_F(DrillDownWindowTest, DrillDownStartsFromTheGoodsTableNeverTheRanking) {
  StatisticsWindow* w = gathered(StatisticsKind::kSales);
  w->分类目录树型框->select(0);  // 全部商品
  const platform::ui::Grid* grid = w->统计表;
  int goods_row = -1;
  // The row is searched for because the class tree decides where A001 lands; the search starts
  // below the heading row, and -1 remains if it is not there.
  for (int r = 1; r < grid->row_count(); ++r) {
    if (grid->text(r, 1) == "A001") goods_row = r;
  }
  ASSERT_GT(goods_row, 0);
  w->统计表->set_current_cell(goods_row, 1);
  emit w->统计表->double_clicked(goods_row, 1);
  ASSERT_EQ(details(w).size(), 1);
  EXPECT_EQ(column(details(w).first()->grid(), 3), (QStringList{u("白"), u("黑"), u("红"), ""}));
  // The last check of this test counts details, so this one has to be gone before the ranking is
  // tried.
  details(w).first()->force_close();
  QApplication::processEvents();

  w->统计方式列表框->setCurrentRow(2);  // 单位排行
  w->分类目录树型框->select(0);         // 所有单位
  // Makes sure the ranking was really built and has rows; on an empty grid the button and the
  // double click would open nothing for another reason.
  ASSERT_GT(grid->row_count(), 2);
  w->明细按钮->click();
  w->统计表->set_current_cell(1, 1);
  emit w->统计表->double_clicked(1, 1);
  EXPECT_TRUE(details(w).isEmpty());
}

}  // namespace
