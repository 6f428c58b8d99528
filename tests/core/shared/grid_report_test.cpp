/*
 * Checks how a grid and a settings section become a printable report, and what is then done with
 * it. print_grid_report takes the grid and a GridReportRequest, lets values stored in the ini
 * section override the request, and fills a Report and a PageSetup; show_grid_report then previews
 * that pair or writes a PDF. The report counts from 1 and starts with five heading rows, so grid
 * row r lands in report row r + 5 and grid column c in column c + 1, or c + 2 with the serial
 * column on. Stored settings persist across calls within a test, so their order matters.
 */
#include "core/shared/grid_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <limits>
#include <QProcess>

#include "core/shared/print_settings.h"
#include "matrix_test_print.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

using namespace core;
using platform::print::PageSetup;
using platform::print::Report;
using platform::settings::ini_write;

namespace {

// Runs the external pdftotext tool, with "-" sending the text to standard output. The -layout
// option keeps the page's arrangement, which lets callers compare string positions to check
// printing order. The wait is checked with EXPECT, so a missing tool or a timeout fails the test
// but still returns whatever was read.
QString pdf_text(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(p.waitForFinished(120000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

class GridReportTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("spk"));
    file_ = path("spk/dycc.ini");
  }

  // A stock list: caption row, four goods, a total row.
  void fill_stock_grid() {
    // The total row is typed in, not computed, and agrees with the goods: 12 + 5 + 20 + 30 = 67
    // and 1680 + 2450 + 3980 + 1170 = 9280.
    const QList<QStringList> rows = {
        {"商品编号", "商品名称", "颜色", "数量", "金额"}, {"A1001", "男士衬衫", "黑色", "12", "1680.00"},
        {"A1002", "女士风衣", "驼色", "5", "2450.00"},    {"B2001", "运动鞋", "白色", "20", "3980.00"},
        {"C3001", "棒球帽", "藏青", "30", "1170.00"},     {"合计", "", "", "67", "9280.00"},
    };
    grid_.set_column_count(5);
    grid_.set_row_count(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 5; ++c) grid_.set_text(r, c, rows[r][c]);
    }
    // The widths add up to 520, the divisor that the proportional width checks rely on.
    const int widths[] = {100, 160, 80, 80, 100};
    for (int c = 0; c < 5; ++c) grid_.set_column_width(c, widths[c]);
    // Starts at 1 so that the caption row keeps its default alignment.
    for (int r = 1; r < rows.size(); ++r) {
      grid_.set_alignment(r, 3, platform::ui::kAlignRight);
      grid_.set_alignment(r, 4, platform::ui::kAlignRight);
    }
    grid_.set_alignment(5, 0, platform::ui::kAlignCentre);  // the total row keeps its own
  }

  // The caller's side of the settings. A title or row height given here counts when the section
  // stores no usable value for it, so a test must call set() before printing to override it.
  GridReportRequest request() {
    GridReportRequest r;
    r.settings_file = file_;
    r.section = "仓库库存表";
    r.title = "商品库存一览";
    r.paper = "2";
    r.orientation = "0";
    r.title_font = "黑体,14";
    r.table_font = "宋体,11";
    r.row_height = "60";
    return r;
  }

  // The section name must match the one in request(), or the stored value would not be found. A
  // failing ASSERT here leaves this helper but not the calling test.
  void set(const QString& key, const QString& value) {
    ASSERT_TRUE(ini_write(file_, "仓库库存表", key, value));
  }

  QString file_;
  platform::ui::Grid grid_;
  // report_ and page_ are outputs of print_grid_report and are reused by later calls in a test, so
  // a refused call can be checked for what it left behind.
  Report report_;
  PageSetup page_;
  platform::ui::DialogScript script_;
};

}  // namespace

TEST_F(GridReportTest, SerialColumnTitleAndVisibleColumnsReachThePdf) {
  fill_stock_grid();
  grid_.set_column_width(2, 0);  // 颜色 left out by the print settings window
  set(kPrintKeySerial, "真");
  set(kPrintKeyTitle, "十二月库存");
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));

  // Five heading rows, then the four goods and the total row.
  ASSERT_EQ(report_.row_count(), 5 + 5);
  // The serial column plus all five grid columns: a hidden column keeps its place, here report
  // column 4, with zero width.
  ASSERT_EQ(report_.column_count(), 6);
  EXPECT_EQ(report_.heading_rows(), 5);
  EXPECT_EQ(report_.text(3, 1), "十二月库存");
  EXPECT_EQ(report_.text(5, 1), "序");
  EXPECT_EQ(report_.text(5, 2), "商品编号");
  EXPECT_EQ(report_.text(6, 1), "1");
  // The total row is numbered like the goods above it.
  EXPECT_EQ(report_.text(10, 1), "5");
  EXPECT_EQ(report_.text(7, 3), "女士风衣");
  EXPECT_EQ(report_.text(7, 4), "");  // hidden column: no data, no width
  EXPECT_EQ(report_.column_width(4), 0);
  const int w = page_.printable_width();
  EXPECT_EQ(report_.column_width(1), w * 4 / 100);

  const QString pdf = path("lsk/kc.pdf");
  QDir().mkpath(path("lsk"));
  ASSERT_TRUE(platform::print::print_to_pdf(report_, page_, pdf, "商品库存一览"));
  const QString text = pdf_text(pdf);
  const qsizetype title = text.indexOf("十二月库存");
  const qsizetype header = text.indexOf("商品名称");
  const qsizetype first = text.indexOf("男士衬衫");
  const qsizetype last = text.indexOf("棒球帽");
  const qsizetype total = text.indexOf("9280.00");
  // The checks below form a chain from this one: indexOf gives -1 for a missing string, which
  // would break the next "less than", so presence and order are both tested.
  ASSERT_GE(title, 0) << text.toStdString();
  EXPECT_LT(title, header);
  EXPECT_LT(header, first);
  EXPECT_LT(first, last);
  EXPECT_LT(last, total);
  EXPECT_TRUE(text.contains("序"));
  EXPECT_FALSE(text.contains("驼色"));  // the hidden column prints nothing
  EXPECT_FALSE(text.contains("颜色"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(GridReportTest, LayoutFollowsTheSection) {
  fill_stock_grid();
  set(kPrintKeyPaper, "9");
  set(kPrintKeyOrientation, "1");
  set(kPrintKeyLeft, "150");
  set(kPrintKeyTop, "x");  // not a number: 0
  set(kPrintKeyRows, "25.7");
  set(kPrintKeyRowHeight, "50");
  set(kPrintKeyTitleFont, "");  // 黑体 14
  set(kPrintKeyTableFont, "楷体,12");
  set(kPrintKeyLineStyle, "4");
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));

  EXPECT_EQ(page_.paper, 1086);
  EXPECT_EQ(page_.orientation, platform::print::Orientation::kLandscape);
  EXPECT_EQ(page_.left, 150);
  EXPECT_EQ(page_.top, 0);
  // Right and bottom are not stored by this test, so these are the default margins.
  EXPECT_EQ(page_.right, 100);
  EXPECT_EQ(page_.bottom, 120);
  // The stored 25.7 is cut to a whole number, not rounded.
  EXPECT_EQ(page_.rows_per_page, 25);

  EXPECT_EQ(report_.text(3, 1), "商品库存一览");  // no 标题 stored: the caller's
  EXPECT_EQ(report_.cell(3, 1).font_name, "黑体");
  EXPECT_TRUE(report_.cell(3, 1).bold);
  EXPECT_EQ(report_.row_height(1), 0);
  EXPECT_EQ(report_.row_height(2), 0);
  // The title row's height follows the title font size, 14 here, as the empty stored font falls
  // back to 黑体 14.
  EXPECT_EQ(report_.row_height(3), 14 * 7);
  EXPECT_EQ(report_.row_height(4), 25);
  // The caption row is 6/5 of a data row: 50 * 6 / 5 = 60.
  EXPECT_EQ(report_.row_height(5), 60);
  EXPECT_EQ(report_.row_height(6), 50);
  EXPECT_EQ(report_.cell(7, 2).font_name, "楷体");
  EXPECT_TRUE(report_.cell(5, 3).bold);
  EXPECT_EQ(report_.cell(5, 3).alignment, 2);

  // Widths share the printable width in proportion to the grid's.
  const int w = page_.printable_width();
  EXPECT_EQ(report_.column_width(2), w * 160 / 520);
  EXPECT_LE(report_.total_width(), w);

  // Alignment: first, middle, second-last and last data rows.
  EXPECT_EQ(report_.cell(6, 4).alignment, 3);
  EXPECT_EQ(report_.cell(8, 4).alignment, 3);
  EXPECT_EQ(report_.cell(10, 1).alignment, 2);  // the total row's own
  EXPECT_EQ(report_.cell(8, 1).alignment, 0);

  // Line style 4: a boxed header row over body rows with column lines only.
  const Report::Cell& head = report_.cell(5, 2);
  EXPECT_TRUE(head.left && head.top && head.right && head.bottom);
  const Report::Cell& body = report_.cell(8, 2);
  EXPECT_TRUE(body.left && body.right);
  EXPECT_FALSE(body.top || body.bottom);
  // Row 10 is the last row, so it closes the table with a bottom line that the body rows above
  // lack.
  EXPECT_TRUE(report_.cell(10, 3).bottom);
}

TEST_F(GridReportTest, ARowHeightThatIsNoNumberNeverHidesTheTable) {
  fill_stock_grid();
  struct Case {
    const char* stored;
    const char* caller;
    int height;
  } cases[] = {{"", "60", 60}, {"abc", "65", 65}, {"0", "60", 60}, {"", "", Report::kDefaultRowHeight}};
  for (const Case& c : cases) {
    set(kPrintKeyRowHeight, c.stored);
    GridReportRequest r = request();
    r.row_height = c.caller;
    ASSERT_TRUE(print_grid_report(grid_, r, &report_, &page_));
    EXPECT_EQ(report_.row_height(6), c.height) << c.stored << " / " << c.caller;
    EXPECT_EQ(report_.row_height(5), c.height * 6 / 5) << c.stored << " / " << c.caller;
  }
}

TEST_F(GridReportTest, SerialWidthsAreMeasuredAgainstTheGridUnitButStayOnThePage) {
  fill_stock_grid();  // columns 520 wide
  set(kPrintKeySerial, "真");
  grid_.resize(800, 300);
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));
  const int w = page_.printable_width();
  EXPECT_EQ(report_.column_width(1), w * 4 / 100);
  // Report column 3 is the 160 wide grid column. Its share is taken of 824, not of the 520 the
  // columns add up to, so the table does not fill the page when the grid is wider than its
  // columns.
  EXPECT_EQ(report_.column_width(3), static_cast<int>(w * 160.0 / 824));

  // A unit narrower than its columns: the columns still fit the page.
  grid_.resize(200, 300);
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));
  EXPECT_LE(report_.total_width(), w);
  // The lower bound allows for width lost when shares are cut to whole units, while still
  // requiring the table to use nearly the full page.
  EXPECT_GE(report_.total_width(), w * 98 / 100);
}

TEST_F(GridReportTest, SubHeadingBlocksShiftWithTheSerialColumn) {
  fill_stock_grid();
  set(kPrintKeySerial, "真");
  GridReportRequest r = request();
  // The closing numbers 2, 4 and 5 are column ends counted without the serial column. With it they
  // become 3, 5 and 6, so the left text spans columns 1 to 3, the middle one starts at 4 and the
  // right one sits in 6.
  r.heading = {2, "核算单位：澜禾服装", "统计时间：2026年12月", "制表人：王芳", 2, 4, 5};
  ASSERT_TRUE(print_grid_report(grid_, r, &report_, &page_));
  EXPECT_EQ(report_.text(4, 1), "核算单位：澜禾服装");
  ASSERT_NE(report_.merge_at(4, 3), nullptr);
  EXPECT_EQ(report_.merge_at(4, 3)->cols, 3);
  EXPECT_EQ(report_.text(4, 4), "统计时间：2026年12月");
  EXPECT_EQ(report_.cell(4, 4).alignment, 8);
  EXPECT_EQ(report_.text(4, 6), "制表人：王芳");
  EXPECT_EQ(report_.cell(4, 6).alignment, 9);
  // Without a sub-heading this row is 25 high; here it is 72, equal to 60 * 6 / 5.
  EXPECT_EQ(report_.row_height(4), 72);

  // A right end of 0 leaves the right text out.
  r.heading.right_end = 0;
  ASSERT_TRUE(print_grid_report(grid_, r, &report_, &page_));
  EXPECT_EQ(report_.text(4, 6), "");
}

TEST_F(GridReportTest, NothingToPrintLeavesTheReportAlone) {
  // One answer is queued for each of the two refused calls below.
  script_.press_on(kNothingToPrintMessage, platform::ui::MessageAnswer::kOk)
      .press_on(kNothingToPrintMessage, platform::ui::MessageAnswer::kOk);
  report_.set_size(2, 2);
  report_.set_text(1, 1, "earlier");

  grid_.set_column_count(3);
  grid_.set_row_count(1);  // captions only
  EXPECT_FALSE(print_grid_report(grid_, request(), &report_, &page_));

  fill_stock_grid();
  for (int c = 0; c < 5; ++c) grid_.set_column_width(c, 0);  // every column hidden
  EXPECT_FALSE(print_grid_report(grid_, request(), &report_, &page_));

  EXPECT_EQ(report_.text(1, 1), "earlier");
  ASSERT_EQ(script_.shown().size(), 2u);
  EXPECT_EQ(script_.shown()[0].title, "温馨提示");
  EXPECT_EQ(script_.shown()[0].icon, platform::ui::MessageIcon::kWarning);
  // A refused call must not leave a wait cursor behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// Margins beyond the int range are held to a page's scale, negative ones count as
// none, and margins that leave no room for the table fail with a message instead
// of printing headings without data.
TEST_F(GridReportTest, MarginsOutOfRangeAreHeldAndMarginsFillingThePageFail) {
  fill_stock_grid();
  set(kPrintKeyLeft, "-99999999999");
  set(kPrintKeyRight, "-50");
  set(kPrintKeyTop, "99999999999.5");
  set(kPrintKeyBottom, "0");
  set(kPrintKeyTableFont, "宋体,-3000000000");
  script_.press_on(kMarginsFillThePageMessage, platform::ui::MessageAnswer::kOk)
      .press_on(kMarginsFillThePageMessage, platform::ui::MessageAnswer::kOk);
  report_.set_size(2, 2);
  report_.set_text(1, 1, "earlier");
  EXPECT_FALSE(print_grid_report(grid_, request(), &report_, &page_));  // the top margin fills the page
  // page_ is filled in even though the call failed; only the report keeps its earlier content.
  EXPECT_EQ(page_.left, 0);
  EXPECT_EQ(page_.right, 0);
  EXPECT_EQ(page_.top, 1000000);

  set(kPrintKeyTop, "100");
  set(kPrintKeyLeft, "1100");
  set(kPrintKeyRight, "1000");  // A4 is 2100 wide
  // 1100 + 1000 uses up the whole 2100, leaving a printable width of 0.
  EXPECT_FALSE(print_grid_report(grid_, request(), &report_, &page_));
  EXPECT_EQ(report_.text(1, 1), "earlier");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  set(kPrintKeyLeft, "100");
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));
  // 2100 - 100 - 1000 = 1000.
  EXPECT_EQ(page_.printable_width(), 1000);
  const double font_size = report_.cell(7, 2).font_size;
  EXPECT_EQ(script_.shown_texts(), QStringList({kMarginsFillThePageMessage, kMarginsFillThePageMessage}));
  set(kPrintKeyTableFont, "宋体,11");
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));
  EXPECT_EQ(report_.cell(7, 2).font_size, font_size);  // the default size, not a negative one
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));

  // The page's own arithmetic holds for any int margins.
  PageSetup wide;
  // Subtracting these extremes in plain int arithmetic would overflow, so the page has to compute
  // in a wider range or clamp first.
  wide.left = std::numeric_limits<int>::min();
  wide.right = std::numeric_limits<int>::min();
  wide.top = std::numeric_limits<int>::max();
  EXPECT_EQ(wide.printable_height(), 0);
  EXPECT_GT(wide.printable_width(), 0);
}

TEST_F(GridReportTest, OneAndTwoDataRowsReadOnlyRowsTheGridHas) {
  for (int data_rows : {1, 2}) {
    // The grid is shared by both passes, so contents and alignments of the first must be cleared.
    grid_.reset();
    grid_.set_column_count(2);
    grid_.set_row_count(data_rows + 1);
    grid_.set_text(0, 0, "名称");
    grid_.set_text(0, 1, "数量");
    for (int r = 1; r <= data_rows; ++r) {
      grid_.set_text(r, 0, QString("品%1").arg(r));
      // The last row is aligned right and an earlier one centred, so the checks can tell which
      // grid row an alignment was read from. With a single data row, that row is first and last at
      // once.
      grid_.set_alignment(r, 1, r == data_rows ? platform::ui::kAlignRight : platform::ui::kAlignCentre);
      grid_.set_column_width(r - 1, 90);
    }
    // With one data row the loop sets just column 0, so column 1 gets its width here.
    grid_.set_column_width(1, 90);
    ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));
    ASSERT_EQ(report_.row_count(), data_rows + 5);
    EXPECT_EQ(report_.text(5 + data_rows, 1), QString("品%1").arg(data_rows));
    EXPECT_EQ(report_.cell(5 + data_rows, 2).alignment, 3) << data_rows;
    if (data_rows == 2) {
      EXPECT_EQ(report_.cell(6, 2).alignment, 2);
    }
  }
}

TEST_F(GridReportTest, PreviewFlagDecidesWhatHappensNext) {
  fill_stock_grid();
  ASSERT_TRUE(print_grid_report(grid_, request(), &report_, &page_));
  int previews = 0;
  // Stands in for the preview window and counts calls, so the test never waits for a user.
  // Returning 0 still makes show_grid_report report success.
  platform::print::set_preview_runner([&](QPrintPreviewDialog*) {
    ++previews;
    return 0;
  });
  // No preview key is stored yet, so this shows that preview is the default.
  EXPECT_TRUE(show_grid_report(report_, page_, file_, "仓库库存表", "库存"));
  EXPECT_EQ(previews, 1);

  set(kPrintKeyPreview, "假");
  platform::print::set_fallback_pdf_folder(path("lsk"));
  EXPECT_TRUE(show_grid_report(report_, page_, file_, "仓库库存表", "库存"));
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(pdf_text(platform::print::last_output_pdf()).contains("男士衬衫"));

  // Any other value is read as the default: a preview, never a silent nothing.
  for (const char* other : {"否", "", "yes"}) {
    set(kPrintKeyPreview, other);
    EXPECT_TRUE(show_grid_report(report_, page_, file_, "仓库库存表", "库存"));
  }
  // One default preview plus three for the unrecognised values; the 假 call added none.
  EXPECT_EQ(previews, 4);
  // The runner refers to the local counter, so it must be removed before the test returns.
  platform::print::set_preview_runner({});
  platform::print::set_fallback_pdf_folder(QString());
}
