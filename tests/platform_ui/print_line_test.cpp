// Measuring printed text and the line printer of receipts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/print/printing.h"
#include "print_test_support.h"
#include "support/write_fault.h"

namespace pp = platform::print;

namespace {
// The comparison with 宋体 further down holds where this face is also the application's font, since
// a face the machine lacks is measured in that font.
const QString kFont = QStringLiteral("WenQuanYi Micro Hei");
}

TEST(PrintMeasureTest, TextWidthGrowsWithTextAndSizeAndChineseIsTwiceAscii) {
  double previous = 0;
  // Each text extends the one before it, so its width must be strictly greater. Starting from 0
  // also requires the first width to be above zero.
  for (const QString& text : {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("12345"),
                              QStringLiteral("12345衬衫"), QStringLiteral("12345衬衫合计金额")}) {
    const double width = pp::text_width_mm(text, kFont, 10);
    EXPECT_GT(width, previous) << text.toStdString();
    previous = width;
  }
  EXPECT_EQ(pp::text_width_mm(QString(), kFont, 10), 0);
  // Twice the point size should give twice the width; the 0.2 mm leaves room for rounding in the
  // font's metrics.
  EXPECT_NEAR(pp::text_width_mm(QStringLiteral("商品"), kFont, 20),
              2 * pp::text_width_mm(QStringLiteral("商品"), kFont, 10), 0.2);
  EXPECT_GT(pp::text_width_mm(QStringLiteral("商品"), kFont, 10, true), 0);

  // A Chinese character takes about two digits' room (two GBK bytes, two columns).
  const double chinese = pp::text_width_mm(QStringLiteral("商品名称数量"), kFont, 12);
  // Six digits against six characters, so the quotient of the two widths is the ratio for a single
  // character. The bounds allow a fifth either way around 2.
  const double ascii = pp::text_width_mm(QStringLiteral("123456"), kFont, 12);
  EXPECT_GT(chinese / ascii, 1.6);
  EXPECT_LT(chinese / ascii, 2.4);
  // Faces the machine lacks measure (and print) in the application's font.
  EXPECT_EQ(pp::text_width_mm(QStringLiteral("商品12"), QStringLiteral("宋体"), 10),
            pp::text_width_mm(QStringLiteral("商品12"), kFont, 10));
  // 10 points is about 3.5 mm: a Chinese character is about that wide.
  EXPECT_NEAR(pp::text_width_mm(QStringLiteral("商"), kFont, 10), 3.53, 0.3);
}

class PrintLinePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests below can use pdftotext
    // without asking again.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      GTEST_SKIP() << "pdftotext not installed";
    ASSERT_TRUE(dir_.isValid());
  }
  // Google Test builds a new fixture for each test, so each gets an empty folder of its own, which
  // is removed along with the fixture.
  QTemporaryDir dir_;
};

TEST_F(PrintLinePrinterTest, ReceiptLinesReachThePdfInOrder) {
  pp::LinePrinter printer;
  printer.set_job_name(QStringLiteral("澜禾软件小票打印系统"));
  printer.set_font(kFont, 9);
  const QString pdf = dir_.filePath(QStringLiteral("receipt.pdf"));
  // With a path set, the job goes to that file and not to the fallback folder.
  printer.set_output_pdf(pdf);
  pp::PageSetup roll;  // an 80 mm roll
  // Page sizes, margins and cursor positions are all in tenths of a millimetre: 800 by 2970 is 80
  // by 297 mm, and a margin of 50 is 5 mm.
  roll.paper = pp::kPaperCustom;
  roll.custom_width = 800;
  roll.custom_height = 2970;
  roll.left = roll.right = roll.top = roll.bottom = 50;
  printer.start(roll);
  EXPECT_EQ(printer.x(), 50);
  EXPECT_EQ(printer.y(), 50);

  printer.set_bold(true);
  printer.print(QStringLiteral("销售小票"));
  printer.set_bold(false);
  EXPECT_EQ(printer.x(), 50);  // the line end goes back to the left margin
  EXPECT_GT(printer.y(), 50);
  printer.print(QStringLiteral("销售时间：2026-12-12"));
  // Kept in a variable because the next print must leave y exactly here when it is told not to end
  // the line.
  const int heading_y = printer.y() + 20;
  printer.set_position(50, heading_y);
  printer.print(QStringLiteral("商品名称"), false);
  // Without a line end the cursor moves right by the text's own width, so text_width has to use
  // the same units as x.
  EXPECT_EQ(printer.x(), 50 + printer.text_width(QStringLiteral("商品名称")));
  EXPECT_EQ(printer.y(), heading_y);  // no line end: same line
  printer.set_x(500);
  printer.print(QStringLiteral("金额"));
  // The rule runs from margin to margin: 50 to 750 on a sheet 800 wide.
  printer.draw_line(50, printer.y() + 10, 750, printer.y() + 10);
  printer.set_position(50, printer.y() + 20);
  printer.print(QStringLiteral("男式衬衫"), false);
  printer.set_x(500);
  printer.print(QStringLiteral("128元"));
  printer.print(QStringLiteral("合计：128元"));
  // The file is read after end() has succeeded, since that call finishes the job and writes the
  // PDF.
  ASSERT_TRUE(printer.end()) << pp::last_error().toStdString();
  EXPECT_FALSE(printer.started());

  EXPECT_EQ(print_test::pdf_pages(pdf), 1);
  // pdfinfo gives points, 72 to the inch: 80 / 25.4 * 72 is 226.8 and 297 / 25.4 * 72 is 841.9,
  // shown rounded.
  EXPECT_TRUE(print_test::pdf_info(pdf).contains(QStringLiteral("227 x 842")));  // 80 x 297 mm
  const QString text = print_test::pdf_text(pdf);
  // \s+ accepts both the gap between two columns and a line break, so the pattern checks the
  // reading order and not the exact spacing.
  const QRegularExpression order(QStringLiteral(
      "销售小票\\s+销售时间：2026-12-12\\s+商品名称\\s+金额\\s+男式衬衫\\s+128元\\s+合计：128元"));
  EXPECT_TRUE(text.contains(order)) << text.toStdString();
}

TEST_F(PrintLinePrinterTest, NewPageAndFallbackFolder) {
  // The folder "out" has not been created; the print has to make it.
  pp::set_fallback_pdf_folder(dir_.filePath(QStringLiteral("out")));
  pp::LinePrinter printer;
  printer.set_font(kFont, 9);
  EXPECT_FALSE(printer.end());  // nothing started
  pp::PageSetup a5;
  a5.paper = pp::kPaperA5;
  printer.start(a5);
  printer.print(QStringLiteral("第一页"));
  printer.new_page();
  // A new page puts the cursor back at the top margin.
  EXPECT_EQ(printer.y(), a5.top);
  printer.print(QStringLiteral("第二页"));
  ASSERT_TRUE(printer.end()) << pp::last_error().toStdString();
  // The name is taken from the print module because the caller gave no path of its own.
  const QString pdf = pp::last_output_pdf();
  pp::set_fallback_pdf_folder(QString());
  ASSERT_TRUE(pdf.startsWith(dir_.filePath(QStringLiteral("out")))) << pdf.toStdString();
  EXPECT_EQ(print_test::pdf_pages(pdf), 2);
  const QStringList pages = print_test::pdf_text(pdf).split(QLatin1Char('\f'));
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("第一页")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("第二页")));
}

TEST_F(PrintLinePrinterTest, LinesPastTheFootCarryOnToTheNextSheetAndAFinishedLastPageAddsNone) {
  pp::LinePrinter printer;
  printer.set_font(kFont, 9);
  const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
  printer.set_output_pdf(pdf);
  pp::PageSetup roll;  // a short 58 mm ticket: 80 mm high, 5 mm margins
  roll.paper = pp::kPaperCustom;
  roll.custom_width = 580;
  roll.custom_height = 800;
  roll.left = roll.right = roll.top = roll.bottom = 50;
  printer.start(roll);
  const int line = printer.text_height(QStringLiteral("第1行"));
  // The line height is a divisor below, so a zero has to stop the test here.
  ASSERT_GT(line, 0);
  for (int i = 1; i <= 60; ++i) printer.print(QStringLiteral("第%1行").arg(i));
  EXPECT_EQ(printer.y(), 50 + 60 * line);  // the caller's positions run on as on a roll
  printer.new_page();                      // finishing the page just before the end: no blank sheet
  ASSERT_TRUE(printer.end()) << pp::last_error().toStdString();

  // A sheet has 800 - 2 * 50 = 700 units of height, and whole lines alone count. With a line of 33
  // units, 21 fit, and 60 lines need (60 + 20) / 21 = 3 sheets, the division rounding up.
  const int per_sheet = 700 / line;
  const int pages = print_test::pdf_pages(pdf);
  EXPECT_EQ(pages, (60 + per_sheet - 1) / per_sheet);
  const QString text = print_test::pdf_text(pdf);
  // A blank sheet would leave an empty piece, which the split drops, so the count would then fall
  // below the number of pages.
  EXPECT_EQ(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), pages);  // no empty sheet
  // Starting at -1 makes the first search begin at 0. Each line must be found after the one before
  // it, so a line lost or out of order at a page break fails with its number.
  qsizetype at = -1;
  for (int i = 1; i <= 60; ++i) {
    const auto found = text.indexOf(QRegularExpression(QStringLiteral("第%1行\\s").arg(i)), at + 1);
    ASSERT_GT(found, at) << i;
    at = found;
  }
}

// A printout kept as a PDF that the disk refuses: the printer says it failed and
// an earlier file of that name stays as it was.
TEST(PrintPdfWriteTest, APdfTheDiskRefusesKeepsTheEarlierFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
  QFile earlier(pdf);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  pp::LinePrinter printer;
  printer.set_output_pdf(pdf);
  printer.start(pp::PageSetup{});
  printer.print(QStringLiteral("销售小票"));
  {
    // The write fault is confined to this block: end() must meet it, while the checks afterwards
    // need working files again.
    const tessaro_test::WriteFailure full(platform::files::WriteStep::kWrite);
    EXPECT_FALSE(printer.end());
  }
  EXPECT_TRUE(pp::last_error().contains(pdf)) << pp::last_error().toStdString();
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
  // Hidden files are listed too, so a half-written temporary file left beside the earlier one
  // would be noticed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("receipt.pdf")});
}
