/*
 * Checks a receipt in two stages: first the texts and paper size worked out from a document and
 * the settings, then the PDF printed from them. The fixture points at a settings file in a folder
 * of the test, tests write single keys to it, and the settings are read afresh for each result, so
 * keys must be set before the content or paper is asked for. The PDF tests build on the same
 * fixture with an 80 mm roll and read the printed text back with external tools.
 */
#include "documents/printing/receipt_print.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "print_test_documents.h"
#include "support/program_dir_fixture.h"

namespace {

using namespace documents;

// A retail sale to a member, paid partly by card and points.
DocumentPrintSnapshot retail_document() {
  // A count of 0 gives the header fields without any goods lines, so the two lines added below are
  // the only ones.
  DocumentPrintSnapshot d = print_test::wholesale_document(0);
  d.document_type = 1;
  d.window_caption = u("商品零售单");
  d.document_number = u("LS260310t3");
  d.date_text = u("2026-03-10");
  d.lines.push_back(print_test::goods_line(u("SP1001"), u("男士纯棉衬衫"), u("白色"), u("L"), 2, 89));
  d.lines.push_back(print_test::goods_line(u("SP1002"), u("女士羊绒大衣（加厚款）"), u("浅蓝"), u("M"), 1, 145));
  // The figures must agree with each other: 2 x 89 + 145 = 323, and 323 x 0.85 = 274.55.
  d.original_total = u("323");
  d.total_after_discount = u("274.55");
  d.discount_ratio = u("0.85");
  d.comment = u("会员日");
  // In order: amount due, cash, credit, gift, card, points. The parts add up to the amount due:
  // 124.55 + 100 + 50 = 274.55.
  d.payment = {u("274.55"), u("124.55"), u("0"), u("0"), u("100"), u("50"), {}, {}, {}};
  return d;
}

class ReceiptTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("xsk"));
    settings_ = document_print_settings_file(path("xsk"));
  }
  void set(const char* key, const char* value) {
    // A failed assertion here leaves only this helper; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(platform::settings::ini_write(settings_, kReceiptSection, u(key), u(value)));
  }
  ReceiptContent content(ReceiptSource source = ReceiptSource::kDocumentWindow) {
    const DocumentPrintSnapshot d = retail_document();
    return make_receipt_content(d, d.payment, read_receipt_settings(settings_), source);
  }
  QString settings_;
};

// Without settings: the default title, every item line but 备注, no footers.
TEST_F(ReceiptTest, DefaultSettingsPrintEveryLineButTheComment) {
  const ReceiptContent c = content();
  EXPECT_EQ(c.title, kDefaultReceiptTitle);
  // The document's date is stored as 2026-03-10, so this also checks that it is rewritten in the
  // long form.
  EXPECT_EQ(c.info_lines.join(u'|'), u("销售时间：2026年3月10日|单位名称：张三服装店|客户级别：金卡会员"));
  EXPECT_EQ(QStringList(c.heading.begin(), c.heading.end()).join(u'|'), u("商品名称|数量|单位|单价|金额"));
  ASSERT_EQ(c.rows.size(), 2u);
  EXPECT_EQ(QStringList(c.rows[0].begin(), c.rows[0].end()).join(u'|'), u("男士纯棉衬衫|2|件|89|178"));
  EXPECT_EQ(c.total, u("274.55"));
  // The discount amount is worked out from the totals: 323 - 274.55 = 48.45. The document has a
  // comment, 会员日, yet no line for it appears until 备注 is switched on.
  EXPECT_EQ(c.payment_lines.join(u'|'),
            u("折扣比例：8.5折|折扣金额：48.45元|应收金额：274.55元|现收金额：124.55元|挂账金额：0元|"
              "赠送金额：0元|卡抵金额：100元|分抵金额：50元"));
  EXPECT_TRUE(c.footer1.isEmpty() && c.footer2.isEmpty());
  EXPECT_EQ(c.copies, 1);

  const ReceiptPaper paper = receipt_paper(read_receipt_settings(settings_));
  EXPECT_EQ(paper.paper_code, 0);
  // Sizes are in tenths of a millimetre: 1200 x 2970 is 120 mm by 297 mm. Paper code 0 goes with a
  // size given by width and height alone.
  EXPECT_EQ(paper.width, 1200);
  EXPECT_EQ(paper.height, 2970);
  EXPECT_FALSE(paper.landscape);
  EXPECT_EQ(paper.left + paper.right + paper.top + paper.bottom, 200);
}

TEST_F(ReceiptTest, ASwitchedOffItemLeavesOnlyItsLineOut) {
  set("折扣比例", "假");
  set("应收金额", "假");
  set("备注", "真");
  set("日期", "假");
  const ReceiptContent c = content();
  EXPECT_EQ(c.info_lines.join(u'|'), u("单位名称：张三服装店|客户级别：金卡会员"));
  // The remaining lines keep their order, and the comment comes last.
  EXPECT_EQ(c.payment_lines.join(u'|'),
            u("折扣金额：48.45元|现收金额：124.55元|挂账金额：0元|赠送金额：0元|卡抵金额：100元|分抵金额：50元|"
              "备注：会员日"));
}

// The checkout prints the date as shown, the ratio to one decimal and
// "折后金额"; the document window reads the date as a date.
TEST_F(ReceiptTest, TheCheckoutReceiptDiffersInDateRatioAndHeading) {
  DocumentPrintSnapshot d = retail_document();
  d.discount_ratio = u("0.855");
  const ReceiptSettings s = read_receipt_settings(settings_);
  const ReceiptContent window = make_receipt_content(d, d.payment, s, ReceiptSource::kDocumentWindow);
  // These boxes differ from the document's own 274.55 on purpose: a total of 280 shows that the
  // receipt takes its amounts from the boxes passed in.
  const PaymentBoxes checkout_boxes{u("280"), u("280"), u("0"), u("0"), u("0"), u("0"), {}, {}, {}};
  const ReceiptContent checkout = make_receipt_content(d, checkout_boxes, s, ReceiptSource::kCheckout);
  EXPECT_EQ(window.info_lines[0], u("销售时间：2026年3月10日"));
  EXPECT_EQ(checkout.info_lines[0], u("销售时间：2026-03-10"));
  EXPECT_EQ(window.payment_lines[0], u("折扣比例：8.55折"));
  // 0.855 is 8.55 in tenths, which rounds up to 8.6 at one decimal.
  EXPECT_EQ(checkout.payment_lines[0], u("折扣比例：8.6折"));
  EXPECT_EQ(window.heading[4], u("金额"));
  EXPECT_EQ(checkout.heading[4], u("折后金额"));
  EXPECT_EQ(checkout.total, u("280"));
  EXPECT_EQ(checkout.payment_lines[2], u("应收金额：280元"));
  // A date text that is no date prints as it stands.
  d.date_text = u("三月十日");
  EXPECT_EQ(make_receipt_content(d, d.payment, s, ReceiptSource::kDocumentWindow).info_lines[0],
            u("销售时间：三月十日"));
}

// The discount is a difference of two totals: it prints to the cent, never the
// leftover of the binary subtraction (100.3 - 100.2 is 0.0999999999999943).
TEST_F(ReceiptTest, TheDiscountAmountPrintsToTheCent) {
  struct Case {
    const char* original;
    const char* after;
    const char* line;
  };
  // The third case has a half cent: 10.005 - 5 = 5.005 prints as 5.01. The second has no discount
  // and still prints its line, as a plain 0.
  for (const Case& c : {Case{"100.3", "100.2", "折扣金额：0.1元"}, Case{"30.3", "30.3", "折扣金额：0元"},
                        Case{"10.005", "5", "折扣金额：5.01元"}}) {
    DocumentPrintSnapshot d = retail_document();
    d.original_total = u(c.original);
    d.total_after_discount = u(c.after);
    const ReceiptContent r =
        make_receipt_content(d, d.payment, read_receipt_settings(settings_), ReceiptSource::kDocumentWindow);
    // value() gives an empty text when the line is missing, so a short list fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(r.payment_lines.value(1), u(c.line)) << c.original;
  }
}

TEST_F(ReceiptTest, PaperItems) {
  struct Case {
    const char* paper;
    const char* width;
    const char* height;
    int code, w, h;
  };
  // Items 0 and 1 have fixed sizes, 2 is the 120 mm default and 3 reads the stored width and
  // height. One unreadable measure makes both 0, as does an unknown item such as 7.
  const Case cases[] = {
      {"0", "", "", 2, 2100, 2970}, {"1", "", "", 3, 1480, 2100},     {"2", "", "", 0, 1200, 2970},
      {"3", "800", "2970", 0, 800, 2970}, {"3", "abc", "2970", 0, 0, 0}, {"7", "800", "2970", 0, 0, 0},
  };
  for (const Case& c : cases) {
    set("纸张", c.paper);
    // The cases share one settings file, so a width or height once set stays for the later cases.
    // The cases with empty measures therefore come first.
    if (*c.width) set("宽度", c.width);
    if (*c.height) set("高度", c.height);
    const ReceiptPaper p = receipt_paper(read_receipt_settings(settings_));
    EXPECT_EQ(p.paper_code, c.code) << c.paper;
    EXPECT_EQ(p.width, c.w) << c.paper << " " << c.width;
    EXPECT_EQ(p.height, c.h) << c.paper << " " << c.width;
  }
  set("方向", "0");
  // A stored 0 turns the sheet to landscape; the default settings test shows that a missing key
  // leaves it upright.
  EXPECT_TRUE(receipt_paper(read_receipt_settings(settings_)).landscape);
}

class ReceiptPdfTest : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    // The skip returns from SetUp at once and the test body does not run, so the settings below
    // are written only when the tools are there.
    if (!print_test::have_pdf_tools()) GTEST_SKIP() << "pdftotext/pdfinfo not installed";
    // An 80 mm roll.
    set("纸张", "3");
    set("宽度", "800");
    set("高度", "2970");
    set("标题", "澜禾服饰购物小票");
    set("页脚1", "欢迎光临");
    set("页脚2", "谢谢惠顾");
    set("备注", "真");
  }
};

TEST_F(ReceiptPdfTest, ARetailReceiptOnAnEightyMillimetreRollWithPointsAndCardLines) {
  const QString pdf = path("retail-receipt-80mm.pdf");
  ASSERT_TRUE(print_receipt(retail_document(), settings_, pdf)) << platform::print::last_error().toStdString();
  // The copy is made before the checks, so the PDF can still be looked at when one of them fails.
  print_test::keep_artefact(pdf);
  EXPECT_EQ(print_test::pdf_pages(pdf), 1);
  // Line by line as laid out: a name too long for its column has a line of its own.
  const QStringList lines = print_test::pdf_text(pdf, true).split(u'\n');
  QStringList simple;
  // The layout option pads the columns with blanks; reducing each run to one lets a row be
  // compared as a single text.
  for (const QString& line : lines) simple << line.simplified();
  const QStringList expected = {
      u("澜禾服饰购物小票"), u("销售时间：2026年3月10日"), u("单位名称：张三服装店"), u("客户级别：金卡会员"),
      u("商品名称 数量 单位 单价 金额"), u("男士纯棉衬衫 2 件 89 178"), u("女士羊绒大衣（加厚款）"), u("1 件 145 145"),
      u("合计 274.55"), u("折扣比例：8.5折"), u("折扣金额：48.45元"), u("应收金额：274.55元"),
      u("现收金额：124.55元"), u("挂账金额：0元"), u("赠送金额：0元"), u("卡抵金额：100元"), u("分抵金额：50元"),
      u("备注：会员日"), u("欢迎光临"), u("谢谢惠顾")};
  int at = 0;
  for (const QString& want : expected) {
    // The search starts after the last match, so the lines must come in this order, though others
    // may stand between them. A line not found leaves the start where it was, and the rest are
    // still checked.
    const int found = simple.indexOf(want, at);
    EXPECT_GE(found, 0) << want.toStdString() << "\n" << simple.join(u'\n').toStdString();
    if (found >= 0) at = found + 1;
  }
  // The sheet is 80 mm wide and 297 mm long.
  QProcess info;
  info.start(u("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(120000));
  // A point is 1/72 inch: 80 mm is 226.8 points and 297 mm is 841.9, shown rounded.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(u("227 x 842 pts")));
}

TEST_F(ReceiptPdfTest, TwoCopiesPrintTheReceiptTwiceOnSheetsOfTheirOwn) {
  set("小票分数", "2");
  const QString pdf = path("retail-receipt-2-copies.pdf");
  const DocumentPrintSnapshot d = retail_document();
  ASSERT_TRUE(print_checkout_receipt(d, d.payment, settings_, pdf)) << platform::print::last_error().toStdString();
  print_test::keep_artefact(pdf);
  EXPECT_EQ(print_test::pdf_pages(pdf), 2);
  // All blanks are removed so that gaps the text extraction puts inside a phrase cannot spoil the
  // counts.
  const QString text = print_test::pdf_text(pdf).simplified().remove(QLatin1Char(' '));
  EXPECT_EQ(text.count(u("澜禾服饰购物小票")), 2);
  EXPECT_EQ(text.count(u("分抵金额：50元")), 2);
  EXPECT_EQ(text.count(u("谢谢惠顾")), 2);
  // This heading belongs to the checkout receipt, so it shows which of the two kinds was printed.
  EXPECT_TRUE(text.contains(u("折后金额")));
}

}  // namespace
