// Report model, page set-up and the PDF a report prints to.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/print/painter.h"
#include "platform/print/printing.h"
#include "platform/print/report.h"
#include "print_test_support.h"
#include "support/dialog_script_check.h"

namespace pp = platform::print;
using print_test::pdf_pages;
using print_test::pdf_text;

// Sizes are in tenths of a millimetre, width first, so code 2 is 210 by 297 mm. Two codes may
// share a size, as 9 and 14 do, and code 15 is wider than it is tall before any orientation is
// applied.
TEST(PrintPaperTest, PaperCodesGiveTheirSizes) {
  struct Case {
    int code, width, height;
  } cases[] = {{1, 2970, 4200},  {2, 2100, 2970},  {3, 1480, 2100},  {4, 2500, 3540},  {5, 1820, 2570},
               {6, 2150, 2750},  {7, 1460, 2150},  {8, 970, 1510},   {9, 2160, 2790},  {10, 2160, 3550},
               {11, 1840, 2660}, {12, 1400, 2160}, {13, 2790, 4320}, {14, 2160, 2790}, {15, 4320, 2790},
               {16, 2160, 3300}, {1086, 2050, 900}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    ASSERT_TRUE(pp::paper_size_for_code(c.code, &w, &h)) << c.code;
    EXPECT_EQ(w, c.width) << c.code;
    EXPECT_EQ(h, c.height) << c.code;
  }
  int w, h;
  // 0 and 17 lie just outside the run of codes 1 to 16. The lookup must refuse them instead of
  // handing back some default size.
  EXPECT_FALSE(pp::paper_size_for_code(0, &w, &h));
  EXPECT_FALSE(pp::paper_size_for_code(-1, &w, &h));
  EXPECT_FALSE(pp::paper_size_for_code(17, &w, &h));
}

TEST(PrintPaperTest, PrintableWidthFollowsPaperOrientationAndMargins) {
  pp::PageSetup a4;  // A4 portrait, left 200, right 100
  // The margins come off the sheet: 1800 remain across and 2650 down.
  EXPECT_EQ(a4.printable_width(), 2100 - 300);
  EXPECT_EQ(a4.printable_height(), 2970 - 200 - 120);

  // Landscape swaps the sheet's sides but not the margins: left and right still take 300, now from
  // 2970.
  pp::PageSetup landscape = a4;
  landscape.orientation = pp::Orientation::kLandscape;
  EXPECT_EQ(landscape.page_width(), 2970);
  EXPECT_EQ(landscape.printable_width(), 2970 - 300);

  pp::PageSetup roll;  // a 58 mm receipt roll
  roll.paper = pp::kPaperCustom;
  roll.custom_width = 580;
  roll.custom_height = 2970;
  roll.left = roll.right = 50;
  EXPECT_EQ(roll.printable_width(), 480);

  pp::PageSetup unknown;  // an unknown code without a size falls back to A4
  unknown.paper = 77;
  EXPECT_EQ(unknown.paper_width(), 2100);

  pp::PageSetup narrow = a4;  // margins wider than the sheet leave no room, never less
  // 1500 + 1000 is 400 more than the sheet's 2100, so the plain difference would be -400; the
  // width stops at 0.
  narrow.left = 1500;
  narrow.right = 1000;
  EXPECT_EQ(narrow.printable_width(), 0);
}

// A border code is a sum of bits: 1 left, 2 top, 4 right, 8 bottom, 16 for lines between rows and
// 32 for lines between columns. So 47 is 15 + 32, a frame with column lines but no row lines.
TEST(PrintBorderTest, BorderCodesDecode) {
  struct Case {
    int code;
    pp::BorderLines lines;
  } cases[] = {
      {0, {}},
      {1, {.left = true}},
      {2, {.top = true}},
      {4, {.right = true}},
      {8, {.bottom = true}},
      {15, {true, true, true, true, false, false}},
      {31, {true, true, true, true, true, false}},
      {47, {true, true, true, true, false, true}},
      {63, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(pp::decode_border_code(c.code), c.lines) << c.code;
}

TEST(PrintBorderTest, RangeLinesLandOnTheRightCellEdges) {
  pp::Report report(4, 3);
  // The range is given as first row, first column, number of rows and number of columns, so this
  // covers rows 2 to 4 and columns 1 to 3.
  ASSERT_TRUE(report.set_borders(2, 1, 3, 3, pp::kBorderFrame));
  // Frame only: corners carry two edges, the middle cell none.
  EXPECT_TRUE(report.cell(2, 1).left && report.cell(2, 1).top);
  EXPECT_FALSE(report.cell(2, 1).right || report.cell(2, 1).bottom);
  EXPECT_FALSE(report.cell(3, 2).left || report.cell(3, 2).top || report.cell(3, 2).right ||
               report.cell(3, 2).bottom);
  EXPECT_TRUE(report.cell(4, 3).right && report.cell(4, 3).bottom);
  EXPECT_FALSE(report.cell(1, 1).bottom);

  // Lines add up: a frame round the first row of the range keeps the outer frame.
  ASSERT_TRUE(report.set_borders(2, 1, 1, 3, pp::kBorderFrame));
  // Row 2 by itself is now framed, so its middle cell gains a bottom line that the larger frame
  // did not give it.
  EXPECT_TRUE(report.cell(2, 2).bottom);
  EXPECT_TRUE(report.cell(2, 1).left);
  // A line between two columns is marked on the cells either side of it, so the middle cell of
  // three carries both a left and a right one.
  ASSERT_TRUE(report.set_borders(3, 1, 2, 3, pp::kBorderInnerVertical));
  EXPECT_TRUE(report.cell(3, 2).left && report.cell(3, 2).right);
  EXPECT_TRUE(report.cell(3, 1).left);  // the outer left line of the frame stays

  // Code 0 clears the lines in its range, where other codes add to what is already there.
  ASSERT_TRUE(report.set_borders(2, 1, 3, 3, 0));
  EXPECT_FALSE(report.cell(2, 1).left || report.cell(4, 3).bottom || report.cell(3, 2).left);

  // Two rows from row 4 would reach row 5 of a report with four rows, so the call is refused and
  // leaves a message.
  EXPECT_FALSE(report.set_borders(4, 1, 2, 1, pp::kBorderAll));
  EXPECT_FALSE(report.last_error().isEmpty());
}

TEST(PrintReportTest, CellsMergesAndSizes) {
  // A report may start without rows. append_row returns the new row's number, counted from 1,
  // ready to be passed to the setters.
  pp::Report report(0, 3);
  EXPECT_EQ(report.append_row(), 1);
  EXPECT_EQ(report.append_row(), 2);
  EXPECT_TRUE(report.set_text(2, 3, QStringLiteral("金额")));
  // Row 3 is past the end and row 0 is before the first. Both writes return false, and neither
  // makes the report grow.
  EXPECT_FALSE(report.set_text(3, 1, QStringLiteral("x")));
  EXPECT_FALSE(report.set_text(0, 1, QStringLiteral("x")));
  EXPECT_EQ(report.text(2, 3), QStringLiteral("金额"));

  ASSERT_TRUE(report.merge(1, 1, 1, 3));
  // A merge is given as row, column, rows and columns; a cell it covers finds it as well as its
  // top left cell does.
  ASSERT_NE(report.merge_at(1, 2), nullptr);
  EXPECT_EQ(report.merge_at(2, 2), nullptr);
  ASSERT_TRUE(report.merge(1, 2, 2, 2));  // replaces the merge it overlaps
  EXPECT_EQ(report.merge_at(1, 1), nullptr);
  EXPECT_EQ(report.merges().size(), 1u);

  // The arguments are first column, count and width: columns 2 and 3 take 300 each, and column 1
  // keeps the default.
  ASSERT_TRUE(report.set_column_width(2, 2, 300));
  EXPECT_EQ(report.total_width(), pp::Report::kDefaultColumnWidth + 600);
  // Zero is a valid height and marks a hidden row.
  ASSERT_TRUE(report.set_row_height(1, 1, 0));
  EXPECT_EQ(report.row_height(1), 0);

  report.set_size(1, 2);  // cutting back keeps what still fits and drops merges that no longer do
  EXPECT_TRUE(report.merges().empty());
  EXPECT_EQ(report.column_width(2), 300);
  // Reading a cell outside the report gives an empty string, not an error.
  EXPECT_EQ(report.text(2, 3), QString());
}

// The horizontal part runs 0, 1, 2 within a group of three codes, as 7, 8 and 9 show, and the
// vertical part is 2 for that last group. Code 0 gives the same pair as code 1.
TEST(PrintReportTest, AlignmentCodes) {
  struct Case {
    int code, horizontal, vertical;
  } cases[] = {{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {5, 1, 1}, {6, 2, 1},
               {7, 0, 2}, {8, 1, 2}, {9, 2, 2}, {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(pp::horizontal_alignment(c.code), c.horizontal) << c.code;
    EXPECT_EQ(pp::vertical_alignment(c.code), c.vertical) << c.code;
  }
}

TEST(PrintPaginateTest, RowsPerPageAndHeightBreakPages) {
  pp::Report report(12, 2);  // 2 heading rows, 10 body rows of 5 mm
  report.set_heading_rows(2);
  pp::PageSetup setup;
  // A page is its first and last body row, counted from 1 with the heading rows left out. Twelve
  // rows of 50 units take 600, far less than the default sheet's 2650, so one page holds them all.
  EXPECT_EQ(pp::paginate(report, setup), (std::vector<pp::PageRows>{{3, 12}}));

  setup.rows_per_page = 4;
  // rows_per_page counts body rows alone; the two headings come on top of the four.
  EXPECT_EQ(pp::paginate(report, setup), (std::vector<pp::PageRows>{{3, 6}, {7, 10}, {11, 12}}));

  // Height: a 50 mm sheet with 10 mm margins top and bottom holds 30 mm,
  // 10 mm of it for the headings: four body rows a page.
  setup.rows_per_page = 0;
  setup.paper = pp::kPaperCustom;
  setup.custom_width = 800;
  setup.custom_height = 500;
  setup.top = setup.bottom = 100;
  // In units: 500 - 2 * 100 leaves 300, the headings take 2 * 50, and the remaining 200 hold four
  // rows of 50. The result is the same as with four rows a page, this time from height alone.
  EXPECT_EQ(pp::paginate(report, setup), (std::vector<pp::PageRows>{{3, 6}, {7, 10}, {11, 12}}));

  // A row taller than the page still prints, alone on its page.
  report.set_row_height(5, 1, 900);
  // Row 5 needs 900 where 200 are free. Rows 3 and 4 close their page early, row 5 gets its own,
  // and counting starts afresh at row 6 with four rows to a page.
  EXPECT_EQ(pp::paginate(report, setup), (std::vector<pp::PageRows>{{3, 4}, {5, 5}, {6, 9}, {10, 12}}));

  pp::Report headings_only(2, 1);
  // With no body rows there is still one page, so the headings print. Its last row is before its
  // first, which is how an empty range looks; code that walks the rows must accept that.
  headings_only.set_heading_rows(2);
  EXPECT_EQ(pp::paginate(headings_only, setup), (std::vector<pp::PageRows>{{3, 2}}));
}

class PrintPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests below read the text and the page facts of the PDFs with these two tools, so either
    // one missing skips them all.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      GTEST_SKIP() << "pdftotext/pdfinfo not installed";
    ASSERT_TRUE(dir_.isValid());
  }
  QString path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// A title, a column header and 30 goods rows; 20 body rows a page.
pp::Report goods_report() {
  // The report starts with the two heading rows alone; goods rows are appended below, so goods row
  // i is report row i + 2.
  pp::Report report(2, 3);
  report.set_default_font(QStringLiteral("WenQuanYi Micro Hei"), 10);
  // The merge takes all three columns, and the title's size, bold and alignment are set over the
  // same range.
  report.merge(1, 1, 1, 3);
  report.set_text(1, 1, QStringLiteral("商品库存量价表"));
  report.set_font_size(1, 1, 1, 3, 16);
  report.set_bold(1, 1, 1, 3, true);
  report.set_alignment(1, 1, 1, 3, 5);
  report.set_row_height(1, 1, 120);
  report.set_text(2, 1, QStringLiteral("商品名称"));
  report.set_text(2, 2, QStringLiteral("数量"));
  report.set_text(2, 3, QStringLiteral("金额"));
  report.set_heading_rows(2);
  for (int i = 1; i <= 30; ++i) {
    // The returned number is used for the cells, so the loop does not depend on how many heading
    // rows come before it.
    const int r = report.append_row();
    // Two digits, 01 to 30, make the names equally long, so none of them is the beginning of
    // another.
    report.set_text(r, 1, QStringLiteral("衬衫%1号").arg(i, 2, 10, QLatin1Char('0')));
    report.set_text(r, 2, QString::number(i));
    report.set_text(r, 3, QString::number(i * 100));
    // One row, two columns from column 2, code 3: the quantity and the amount stand at the right.
    report.set_alignment(r, 2, 1, 2, 3);
  }
  report.set_column_width(1, 1, 600);
  report.set_column_width(2, 2, 300);
  // The borders start at the header row, so the count is one less than the report's rows and the
  // title stays without lines.
  report.set_borders(2, 1, report.row_count() - 1, 3, pp::kBorderAll);
  return report;
}

TEST_F(PrintPdfTest, TwoPageReportRepeatsHeadingsAndKeepsRowOrder) {
  const pp::Report report = goods_report();
  pp::PageSetup setup;
  setup.rows_per_page = 20;
  const QString pdf = path(QStringLiteral("report.pdf"));
  ASSERT_TRUE(pp::print_to_pdf(report, setup, pdf, QStringLiteral("库存"))) << pp::last_error().toStdString();
  // Thirty goods rows at 20 a page: the second page is left with ten.
  EXPECT_EQ(pdf_pages(pdf), 2);

  const QStringList pages = pdf_text(pdf).split(QLatin1Char('\f'));
  // The form feed after the last page can add an empty piece, so this asks for at least two.
  ASSERT_GE(pages.size(), 2);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const QString& text = pages[p];
    const auto title = text.indexOf(QStringLiteral("商品库存量价表"));
    const auto header = text.indexOf(QStringLiteral("商品名称"));
    ASSERT_GE(title, 0);
    ASSERT_GT(header, title);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("商品名称\\s+数量\\s+金额"))));
    // This page's rows, in order, each as one line: name, quantity, amount.
    qsizetype at = header;
    // Page 0 expects rows 1 to 20. Page 1 would reach 40, and min cuts that back to the 30 rows
    // there are.
    for (int i = p * 20 + 1; i <= std::min(30, p * 20 + 20); ++i) {
      // The first arg fills the padded number, the next two the quantity and the amount, so row 7
      // looks for 衬衫07号, 7 and 700.
      const QRegularExpression line(
          QStringLiteral("衬衫%1号\\s+%2\\s+%3").arg(i, 2, 10, QLatin1Char('0')).arg(i).arg(i * 100));
      const auto found = text.indexOf(line, at);
      // Each search starts at the row found before it and must land further on, so a missing or
      // misplaced row fails here.
      ASSERT_GT(found, at) << i;
      at = found;
    }
  }
  // The rows on either side of the page break must not show up on the other page.
  EXPECT_FALSE(pages[0].contains(QStringLiteral("衬衫21号")));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("衬衫20号")));
}

TEST_F(PrintPdfTest, PageSizeAndOrientationReachThePdf) {
  pp::Report report(1, 1);
  report.set_text(1, 1, QStringLiteral("x"));
  struct Case {
    int paper;
    pp::Orientation orientation;
    // In points, 72 to the inch: A4 is 595 by 842, and 205 by 90 mm comes to 581 by 255.
    const char* size;  // as pdfinfo shows it, in points
  } cases[] = {{pp::kPaperA4, pp::Orientation::kPortrait, "595 x 842"},
               {pp::kPaperA4, pp::Orientation::kLandscape, "842 x 595"},
               {pp::kPaperA4Third, pp::Orientation::kPortrait, "581 x 255"}};
  for (const Case& c : cases) {
    pp::PageSetup setup;
    setup.paper = c.paper;
    setup.orientation = c.orientation;
    setup.top = setup.bottom = 50;
    // The same name serves each case, so each print has to replace the file of the one before.
    const QString pdf = path(QStringLiteral("size.pdf"));
    ASSERT_TRUE(pp::print_to_pdf(report, setup, pdf));
    EXPECT_TRUE(print_test::pdf_info(pdf).contains(QString::fromLatin1(c.size)))
        << c.paper << " " << print_test::pdf_info(pdf).toStdString();
  }
}

TEST_F(PrintPdfTest, PrintNowWithoutPrinterWritesPdfIntoFallbackFolderAndSaysWhere) {
  // The folder and the notice are settings of the whole program, so both are put back before the
  // checks that follow.
  pp::set_fallback_pdf_folder(path(QStringLiteral("lsk")));
  QStringList told;
  // The notice keeps a reference to told, so it must be cleared before told goes out of scope.
  pp::set_no_printer_notice([&told](const QString& pdf) { told << pdf; });
  const pp::Report report = goods_report();
  ASSERT_TRUE(pp::print_now(report, pp::PageSetup{}, QStringLiteral("商品统计表")));
  const QString pdf = pp::last_output_pdf();
  pp::set_fallback_pdf_folder(QString());
  pp::set_no_printer_notice({});
  // Comparing the whole list shows that the notice came exactly once and named the file that was
  // written.
  EXPECT_EQ(told, QStringList{pdf});
  EXPECT_TRUE(pp::no_printer_message(pdf).contains(QFileInfo(pdf).fileName()));
  ASSERT_TRUE(pdf.startsWith(path(QStringLiteral("lsk/")))) << pdf.toStdString();
  // The job name begins the file name, which is how a user finds the printout in the folder.
  EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("商品统计表")));
  EXPECT_TRUE(pdf_text(pdf).contains(QStringLiteral("衬衫30号")));
}

TEST_F(PrintPdfTest, PdfIntoUnwritablePlaceFails) {
  // A plain file stands where the path needs a folder. This fails whatever rights the user has,
  // which a folder without write permission would not do for an administrator.
  QFile blocker(path(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(pp::print_to_pdf(goods_report(), pp::PageSetup{}, path(QStringLiteral("file/out.pdf"))));
  EXPECT_FALSE(pp::last_error().isEmpty());
}

TEST_F(PrintPdfTest, MergedTextLongTextAndPictureCell) {
  pp::Report report(3, 2);
  report.set_default_font(QStringLiteral("WenQuanYi Micro Hei"), 10);
  report.merge(1, 1, 1, 2);
  report.set_text(1, 1, QStringLiteral("合并的标题跨两栏"));
  report.set_column_width(1, 2, 250);
  // Too wide for one narrow cell: shrunk and wrapped, never cut off.
  report.set_text(2, 1, QStringLiteral("供货单位：澜城服饰"));
  // 12 mm of height leaves the long text room to wrap inside a column 25 mm wide.
  report.set_row_height(2, 1, 120);
  // The picture is handed over as encoded PNG bytes, so a small image is saved into memory first.
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  report.set_picture(3, 2, png);
  const QString pdf = path(QStringLiteral("merge.pdf"));
  ASSERT_TRUE(pp::print_to_pdf(report, pp::PageSetup{}, pdf));
  // Wrapping can break a text anywhere, so all white space is removed before the search.
  const QString text = pdf_text(pdf).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(text.contains(QStringLiteral("合并的标题跨两栏")));
  // This is the end of the long text, the part that would be missing if the cell cut it off.
  EXPECT_TRUE(text.contains(QStringLiteral("澜城服饰")));
  EXPECT_TRUE(print_test::pdf_has_image(pdf));
}

TEST_F(PrintPdfTest, PreviewPaintsThroughTheRunnerWithoutAModalLoop) {
  // No preview has -1 pages, so the value shows whether the runner was called and found the
  // widget.
  int pages = -1;
  pp::set_preview_runner([&](QPrintPreviewDialog* dialog) {
    auto* widget = dialog->findChild<QPrintPreviewWidget*>();
    if (widget) {
      // updatePreview asks for the pages to be painted; until then the widget has no page count to
      // give.
      widget->updatePreview();
      pages = widget->pageCount();
    }
    return 0;
  });
  pp::PageSetup setup;
  setup.rows_per_page = 20;
  // The runner stands in for the dialog's modal loop. Its 0 means the window was closed without
  // printing, which still counts as a preview that worked.
  EXPECT_TRUE(pp::preview(goods_report(), setup, nullptr, QStringLiteral("预览")));
  // The runner must be gone before the next block, where the script is to get the dialog, and
  // before pages goes out of scope.
  pp::set_preview_runner(nullptr);
  EXPECT_EQ(pages, 2);

  // A dialog script drives the preview like any modal window.
  {
    platform::ui::DialogScript script;
    // Set back so that the count from the first preview cannot pass for this one.
    pages = -1;
    script.drive_modal([&](QDialog& dialog) {
      auto* widget = dialog.findChild<QPrintPreviewWidget*>();
      // A failed ASSERT leaves this lambda alone, not the test; pages then stays at -1 and the
      // last check of the block fails too.
      ASSERT_NE(widget, nullptr);
      widget->updatePreview();
      pages = widget->pageCount();
    });
    EXPECT_TRUE(pp::preview(goods_report(), setup, nullptr, QStringLiteral("预览")));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
    EXPECT_EQ(pages, 2);
  }

  // Without a printer the preview's print button takes the route of every printout
  // without one: a PDF in the program's fallback folder and the notice naming it,
  // not the system's dialog asking for a file in the home folder.
  {
    pp::set_fallback_pdf_folder(path(QStringLiteral("lsk")));
    QStringList told;
    pp::set_no_printer_notice([&told](const QString& pdf) { told << pdf; });
    bool pressed = false;
    pp::set_preview_runner([&](QPrintPreviewDialog* dialog) {
      for (QAction* action : dialog->findChildren<QAction*>()) {
        // The button is found by the label Qt's own translation gives it, so the search works in
        // whatever language is loaded.
        if (action->text() != QPrintPreviewDialog::tr("Print")) continue;
        action->trigger();
        pressed = true;
        break;
      }
      return 0;
    });
    EXPECT_TRUE(pp::preview(goods_report(), setup, nullptr, QStringLiteral("记帐凭证")));
    pp::set_preview_runner(nullptr);
    pp::set_no_printer_notice({});
    pp::set_fallback_pdf_folder(QString());
    EXPECT_TRUE(pressed);
    // One press must give one notice. The size is also checked before told[0] is read.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(path(QStringLiteral("lsk/")))) << told[0].toStdString();
    EXPECT_TRUE(QFileInfo(told[0]).fileName().startsWith(QStringLiteral("记帐凭证")));
    EXPECT_TRUE(pdf_text(told[0]).contains(QStringLiteral("衬衫30号")));
  }

  // With neither, a test must not end up in a modal loop nobody closes.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    // The preview returns false with a message instead of waiting. This is checked on the
    // offscreen platform alone, since a real screen would open the window.
    EXPECT_FALSE(pp::preview(goods_report(), setup));
    EXPECT_FALSE(pp::last_error().isEmpty());
  }
}

// Renders page 1 at 254 dots an inch, one pixel a tenth of a millimetre, so
// report positions are pixel positions.
QImage render_first_page(const QString& pdf, const QString& dir) {
  // 254 dots an inch are ten to the millimetre, the report's own unit. -gray makes pdftoppm write
  // .pgm files, and -f and -l keep it to the first page.
  print_test::run(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"),
       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, dir + QStringLiteral("/page")});
  QDir folder(dir);
  // pdftoppm adds the page number to the name, and its digits depend on the length of the
  // document, so the file is found by pattern.
  const QStringList pages = folder.entryList({QStringLiteral("page*.pgm")});
  // A null image tells the caller that nothing was rendered.
  return pages.isEmpty() ? QImage() : QImage(folder.filePath(pages.first()));
}

// Whether a line passes near (x, y): the darkest pixel within 3 of it.
bool inked(const QImage& page, int x, int y) {
  // The search starts at white and looks at a square of 7 by 7 pixels, which allows for thin
  // lines, smoothing and rounding. The point must lie at least 3 pixels inside the image.
  int darkest = 255;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) darkest = std::min(darkest, qGray(page.pixel(x + dx, y + dy)));
  return darkest < 128;
}

TEST_F(PrintPdfTest, BorderCodesDrawTheirLinesAndNoneInsideMerges) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "no pdftoppm";
  // Three rows of 10 mm, three columns of 30 mm, from (20 mm, 20 mm).
  for (int code : {15, 31, 47, 63}) {
    SCOPED_TRACE(code);
    pp::Report report(3, 3);
    report.set_row_height(1, 3, 100);
    report.set_column_width(1, 3, 300);
    // The borders are set while the cells are still separate, so column lines are already marked
    // inside the later merge, and drawing has to leave them out.
    report.set_borders(1, 1, 3, 3, code);
    report.merge(3, 1, 1, 2);
    // A folder for each code, because render_first_page takes the first page image it finds and
    // could otherwise pick up the last round's.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("lines.pdf"));
    ASSERT_TRUE(pp::print_to_pdf(report, pp::PageSetup{}, pdf));
    const QImage page = render_first_page(pdf, out.path());
    ASSERT_FALSE(page.isNull());
    // The table's column edges lie at x 200, 500, 800 and 1100, its row edges at y 200, 300, 400
    // and 500. The points sit halfway along a cell's side, so a crossing line cannot darken them
    // by mistake.
    EXPECT_TRUE(inked(page, 200, 250));                 // left edge
    EXPECT_TRUE(inked(page, 650, 200));                 // top edge
    EXPECT_TRUE(inked(page, 1100, 250));                // right edge
    EXPECT_TRUE(inked(page, 650, 500));                 // bottom edge
    EXPECT_EQ(inked(page, 650, 300), bool(code & 16));  // between rows 1 and 2
    EXPECT_EQ(inked(page, 500, 250), bool(code & 32));  // between columns 1 and 2, row 1
    // y 450 is the middle of row 3, and x 500 would be the edge between columns 1 and 2, which the
    // merge joins. It must be blank even for codes 47 and 63.
    EXPECT_FALSE(inked(page, 500, 450));                // the same, inside the merge of row 3
    EXPECT_EQ(inked(page, 800, 450), bool(code & 32));  // the merge's right side
    EXPECT_FALSE(inked(page, 650, 700));                // nothing below the table
  }
}
