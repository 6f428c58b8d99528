// The printed finance document: the layout taken from the settings, the report's
// cells, and the document on paper.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "accounting/finance_docs/finance_print.h"
#include "finance_docs_test_support.h"
#include "platform/print/printing.h"

namespace {

using namespace accounting;

// The first half pins the layout that untouched settings give; the second feeds in single bad
// values and expects each to fall back alone, without spoiling its neighbours.
TEST(FinancePrintLayout, RowsFontsAndPaperComeFromTheSettings) {
  FinancePrintSettings s;
  FinancePrintLayout l = finance_print_layout(s);
  EXPECT_EQ(l.title_row_height, 160);
  EXPECT_EQ(l.body_row_height, 80);
  EXPECT_EQ(l.spacer_row_height, 26);
  EXPECT_EQ(l.title_font, u("黑体"));
  EXPECT_EQ(l.title_font_size, 70);
  EXPECT_EQ(l.table_font, u("宋体"));
  EXPECT_EQ(l.body_font_size, 44);
  EXPECT_EQ(l.note_font_size, 27);
  EXPECT_EQ(l.paper, 2);
  EXPECT_EQ(l.copies, 1);
  EXPECT_EQ(std::tuple(l.top, l.bottom, l.left, l.right), std::tuple(100, 120, 120, 120));

  // Values the print cannot take fall back to the defaults.
  s.title_font = u("黑体");
  // A font setting is a name, optionally followed by a comma and a size. The title font above has
  // no size and keeps the default 70, while this one brings its own and moves the body size from
  // 44 to 40.
  s.table_font = u("楷体,10.5");
  // 1.5 is no whole number, a copy count of 0 would print nothing and a margin cannot be negative,
  // so all three give way to 80, 1 and 120.
  s.row_height = u("1.5");
  s.copies = u("0");
  s.left = u("-3");
  l = finance_print_layout(s);
  EXPECT_EQ(l.title_font_size, 70);
  EXPECT_EQ(l.table_font, u("楷体"));
  EXPECT_EQ(l.body_font_size, 40);
  EXPECT_EQ(l.body_row_height, 80);
  EXPECT_EQ(l.copies, 1);
  EXPECT_EQ(l.left, 120);

  struct Paper {
    const char* stored;
    int code;
  };
  // The leading number decides, so 1086: 205x90 reads as 1086. Empty text, 0, letters and the
  // unlisted 17 all end at paper 2.
  for (const Paper& p : {Paper{"1086", 1086}, Paper{"16", 16}, Paper{"", 2}, Paper{"0", 2}, Paper{"17", 2},
                         Paper{"abc", 2}, Paper{"1086: 205x90", 1086}, Paper{"5", 5}}) {
    s.paper = u(p.stored);
    EXPECT_EQ(finance_print_layout(s).paper, p.code) << p.stored;
  }
}

TEST(FinancePrintLayout, TitlesAndThePayerCaptionFollowTheType) {
  FinancePrintTitles titles;
  set_finance_print_titles(titles, u("付货款"));
  EXPECT_EQ(titles.title, u("采购付款单"));
  EXPECT_EQ(titles.counterpart_caption, u("收款单位"));
  // The separator entry of the type list is no document type and leaves the titles as they were.
  set_finance_print_titles(titles, kFinanceSeparator);
  EXPECT_EQ(titles.title, u("采购付款单"));
  // `titles` still holds the payment's wording, so the caption can only follow the draft's own
  // type.
  for (int type : {0, 1, 2, 4, 5, 6, 7, 9}) {
    FinanceDraft d;
    d.type_index = type;
    d.date = QDateTime(QDate(2026, 3, 5), QTime());
    EXPECT_EQ(finance_print_content(d, titles, u("店")).payer, type == kFinancePayment ? u("收款人：") : u("交款人："))
        << type;
  }
}

class FinancePrintTest : public finance_test::FinanceDocsTest {};

TEST_F(FinancePrintTest, TheReportHoldsTheDocumentInItsTwelveRows) {
  const FinanceDraft d = made_out(kFinancePayment, u("广州白马男装有限公司"), u("700"), [](FinanceDraft& f) {
    f.funds_account = kCashAccount;
    f.handler = u("张晓燕");
    f.note = u("三月货款");
  });
  FinancePrintTitles titles;
  set_finance_print_titles(titles, d.type_name());
  platform::print::Report report;
  platform::print::PageSetup page;
  FinancePrintSettings settings;
  settings.paper = u("1086");
  build_finance_report(finance_print_content(d, titles, u("澜禾服饰")), finance_print_layout(settings), &report, &page);
  // Asserted, because the cell reads below depend on this grid.
  ASSERT_EQ(report.row_count(), 12);
  ASSERT_EQ(report.column_count(), 6);
  EXPECT_EQ(report.text(1, 1), u("澜禾服饰采购付款单"));
  EXPECT_TRUE(report.cell(1, 1).bold);
  EXPECT_EQ(report.text(3, 1), u("收款单位：广州白马男装有限公司"));
  EXPECT_EQ(report.text(3, 3), u("日期：2026年3月5日"));
  EXPECT_EQ(report.text(3, 5), u("单据编号：") + d.number);
  // The statement starts with a line break and indentation, which the printed cell drops.
  EXPECT_EQ(report.text(4, 1), d.statement.trimmed());
  EXPECT_EQ(report.text(11, 1), u("经手人：张晓燕"));
  EXPECT_EQ(report.text(11, 3), u("收款人："));
  EXPECT_EQ(report.text(11, 5), u("制单人：M"));
  EXPECT_EQ(report.text(12, 1), u("备注：三月货款"));
  EXPECT_EQ(report.row_height(1), 160);
  EXPECT_EQ(report.row_height(2), 26);
  EXPECT_EQ(report.row_height(3), 80);
  EXPECT_EQ(report.row_height(11), 80);
  // Row 10 is the last one above the signatures; its final cell has to lie in a merged area.
  EXPECT_NE(report.merge_at(10, 6), nullptr);
  EXPECT_TRUE(report.cell(4, 1).left && report.cell(4, 1).top);
  EXPECT_EQ(page.paper, 1086);

  // On paper: the PDF holds the title, the number and the statement.
  const QString pdf = path("finance.pdf");
  ASSERT_TRUE(platform::print::print_to_pdf(report, page, pdf));
  // Without pdftotext on the machine the test ends here as passed, with the PDF written but its
  // text unchecked.
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0) return;
  QProcess text;
  text.start(u("pdftotext"), {pdf, u("-")});
  text.waitForFinished(120000);
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(u("澜禾服饰采购付款单"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(d.number)) << printed.toStdString();
  // When the variable names a folder, the page is also kept there as a PNG at 80 dpi for viewing;
  // the result of that step is not checked.
  const QString keep = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
  if (!keep.isEmpty()) QProcess::execute(u("pdftoppm"), {u("-png"), u("-r"), u("80"), pdf, keep + u("/finance_print")});
}

}  // namespace
