#include "documents/printing/bill_report.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/print/painter.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/text/numbers.h"
#include "print_test_documents.h"
#include "support/program_dir_fixture.h"

namespace {

using namespace documents;

class BillReportTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("xsk"));
    settings_ = document_print_settings_file(path("xsk"));
  }
  void set(const QString& section, const char* key, const char* value) {
    ASSERT_TRUE(platform::settings::ini_write(settings_, section, u(key), u(value)));
  }
  // The report row (from 1) that holds text `t` in column `col`, or 0.
  static int row_of(const platform::print::Report& r, int col, const QString& t) {
    for (int row = 1; row <= r.row_count(); ++row)
      if (r.text(row, col) == t) return row;
    return 0;
  }
  QString settings_;
};

// The rows of a block: title, two header rows, titles, R goods rows, two total
// rows, the signature row, then the note and the company block on the last page.
TEST_F(BillReportTest, EachPageIsOneBlockWithTheNoteAndCompanyBlockUnderTheLast) {
  const DocumentPrintSnapshot d = print_test::wholesale_document(13);
  const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
  const int r = 6;
  ASSERT_EQ(bill.rows_per_page, r);
  ASSERT_EQ(bill.pages, 3);
  ASSERT_EQ(bill.block_rows, r + 9) << "statement note and company block each take a row";
  const platform::print::Report& rep = bill.report;
  ASSERT_EQ(rep.row_count(), 3 * bill.block_rows);
  EXPECT_EQ(bill.page.rows_per_page, bill.block_rows);

  for (int p = 1; p <= 3; ++p) {
    const int s = (p - 1) * bill.block_rows + 1;
    EXPECT_EQ(rep.text(s, 1), u("澜禾服饰商品批发单"));
    EXPECT_TRUE(rep.cell(s, 1).bold);
    EXPECT_EQ(rep.row_height(s), 2 * bill.row_height);
    EXPECT_EQ(rep.text(s + 1, 1), u("客户名称：张三服装店"));
    EXPECT_EQ(rep.text(s + 1, 10), u("制单：系统管理员"));
    EXPECT_EQ(rep.text(s + 2, 10), u("审核："));
    EXPECT_EQ(rep.text(s + 3, 10), u("金额"));
    EXPECT_EQ(rep.text(s + 4, 1), u("1")) << "serials start at 1 on every page";
    EXPECT_EQ(rep.text(s + r + 6, 10), QStringLiteral("第%1页/共3页").arg(p));
    EXPECT_EQ(rep.text(s + r + 6, 1), u("送货车（牌）："));
    EXPECT_TRUE(rep.cell(s + 3, 1).top && rep.cell(s + r + 5, 11).bottom) << "titles to totals are ruled";
  }
  // Page 3: one goods row, five empty ones, the totals of all 13 lines.
  const int s3 = 2 * bill.block_rows + 1;
  EXPECT_EQ(rep.text(s3 + 4, 3), d.lines[12][1]);
  EXPECT_EQ(rep.text(s3 + 5, 1), QString());
  double sum = 0;
  for (const QStringList& line : d.lines) sum += line[8].toDouble();
  EXPECT_EQ(rep.text(s3 + r + 5, 10), QString::number(sum));
  // The note on the second-last row, the company block on the last; earlier
  // pages end with two empty rows.
  const int last = rep.row_count();
  EXPECT_EQ(rep.text(last - 1, 1), u("\r\n") + d.statement_hint);
  EXPECT_TRUE(rep.text(last, 1).startsWith(u("供货单位：")));
  EXPECT_EQ(rep.text(bill.block_rows - 1, 1) + rep.text(bill.block_rows, 1), QString());

  // The goods number column takes no room; the rest share the printable width.
  EXPECT_EQ(rep.column_width(2), 0);
  EXPECT_LE(rep.total_width(), bill.page.printable_width());
}

TEST_F(BillReportTest, WithoutStatementOrCompanyBlockABlockIsRowsPlusSeven) {
  set(kBillSection, "对账信息", "否");
  DocumentPrintSnapshot d = print_test::wholesale_document(1);
  d.document_family = 3;
  d.document_type = 10;
  const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
  EXPECT_EQ(bill.block_rows, 6 + 7);
  EXPECT_EQ(row_of(bill.report, 1, u("\r\n") + d.statement_hint), 0);
  // A transfer's signature row holds only the page text.
  const int sign = 6 + 7;
  EXPECT_EQ(bill.report.text(sign, 1) + bill.report.text(sign, 4) + bill.report.text(sign, 6), QString());
  EXPECT_EQ(bill.report.text(sign, 10), u("第1页/共1页"));
}

// The page's subtotal and the running total print to the cent, whatever the
// lines' amounts: three-decimal amounts and a return that cancels the sales.
TEST_F(BillReportTest, PrintedTotalsAreRoundedToTheCent) {
  struct Case {
    std::vector<const char*> amounts;
    const char* shown;
  };
  const Case cases[] = {{{"10.1", "20.2", "-30.3"}, "0"},
                        {{"1.125", "2.333"}, "3.46"},
                        {{"1.005"}, "1.01"},
                        {{"0.1", "0.2"}, "0.3"},
                        {{"-2.675"}, "-2.68"}};
  for (const Case& c : cases) {
    DocumentPrintSnapshot d = print_test::wholesale_document(static_cast<int>(c.amounts.size()));
    for (size_t k = 0; k < c.amounts.size(); ++k) d.lines[k][8] = u(c.amounts[k]);
    const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
    ASSERT_EQ(bill.pages, 1);
    const int subtotal = bill.rows_per_page + 5;
    EXPECT_EQ(bill.report.text(subtotal, 10), u(c.shown)) << c.amounts.front();
    EXPECT_EQ(bill.report.text(subtotal + 1, 10), u(c.shown)) << c.amounts.front();
  }
}

// 300 rows a page and 301 lines: two pages, the last line on the second.
TEST_F(BillReportTest, ThreeHundredRowsAndThreeHundredAndOneLinesGiveTwoPagesWithTheLastLine) {
  set(kBillSection, "行数", "300");
  const DocumentPrintSnapshot d = print_test::wholesale_document(301);
  const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
  ASSERT_EQ(bill.pages, 2);
  const int s2 = bill.block_rows + 1;
  EXPECT_EQ(bill.report.text(s2 + 4, 1), u("1"));
  EXPECT_EQ(bill.report.text(s2 + 4, 3), d.lines[300][1]);
  EXPECT_EQ(bill.report.text(s2 + 300 + 6, 10), u("第2页/共2页"));
  double sum = 0;
  for (const QStringList& line : d.lines) sum += line[8].toDouble();
  EXPECT_EQ(bill.report.text(s2 + 300 + 5, 10), platform::text::to_text(sum));
}

// 行数 "0" (or any text that is no count) prints six rows a page; a font without
// its size part prints at the reader's default size.
TEST_F(BillReportTest, ZeroRowsPrintsSixAndAFontWithoutSizeTakesTheDefaultSize) {
  set(kBillSection, "行数", "0");
  set(kBillSection, "表格字体", "宋体");
  set(kBillSection, "标题字体", "楷体");
  const DocumentPrintSnapshot d = print_test::wholesale_document(7);
  const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
  EXPECT_EQ(bill.rows_per_page, 6);
  EXPECT_EQ(bill.pages, 2);
  EXPECT_EQ(bill.report.cell(4, 3).font_name, u("宋体"));
  EXPECT_EQ(bill.report.cell(4, 3).font_size, 10);
  EXPECT_EQ(bill.report.cell(1, 1).font_name, u("楷体"));
  EXPECT_EQ(bill.report.cell(1, 1).font_size, 18);
}

// A 用户名 of three parts: the font and the two texts it has; nothing is read
// beyond the list.
TEST_F(BillReportTest, ACompanyListOfThreePartsPrintsWhatItHas) {
  set(kCompanySection, "用户名", "楷体,12|澜禾服饰|中山路1号");
  const DocumentPrintSnapshot d = print_test::wholesale_document(3);
  const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
  const int last = bill.report.row_count();
  EXPECT_EQ(bill.report.text(last, 1), u("供货单位：澜禾服饰        地址：中山路1号        "));
  EXPECT_EQ(bill.report.cell(last, 1).font_name, u("楷体"));
  EXPECT_EQ(bill.report.cell(last, 1).font_size, 12);
}

TEST_F(BillReportTest, PaperMarginsAndCopiesComeFromTheSettings) {
  set(kBillSection, "纸张", "1086: 将A4三开(205x90毫米）");
  set(kBillSection, "份数", "3");
  set(kBillSection, "左", "80");
  set(kBillSection, "方向", "1");
  const BillLayout bill = build_document_bill(print_test::wholesale_document(2), QString(), settings_);
  EXPECT_EQ(bill.page.paper, 1086);
  EXPECT_EQ(bill.page.copies, 3);
  EXPECT_EQ(bill.page.left, 80);
  EXPECT_EQ(bill.page.right, 120);
  EXPECT_EQ(bill.page.orientation, platform::print::Orientation::kLandscape);
  EXPECT_FALSE(bill.print_at_once);
}

// Each bill page is one sheet: on a paper too short for the block, the rows
// get lower instead of the page running onto a second sheet.
TEST_F(BillReportTest, EveryBillPageFitsOneSheet) {
  for (const char* paper : {"2", "1086"}) {
    set(kBillSection, "纸张", paper);
    set(kBillSection, "行数", "10");
    const DocumentPrintSnapshot d = print_test::wholesale_document(25);
    const BillLayout bill = build_document_bill(d, d.statement_hint, settings_);
    const auto sheets = platform::print::paginate(bill.report, bill.page);
    ASSERT_EQ(sheets.size(), 3u) << paper;
    EXPECT_EQ(sheets[2].first, 2 * bill.block_rows + 1) << paper;
    EXPECT_EQ(sheets[2].last, bill.report.row_count()) << paper;
  }
}

TEST_F(BillReportTest, TheBusyWindowPrintsNothing) {
  DocumentPrintSnapshot d = print_test::wholesale_document(2);
  d.busy = true;
  platform::print::set_preview_runner([](QPrintPreviewDialog*) {
    ADD_FAILURE() << "no preview while busy";
    return 0;
  });
  EXPECT_FALSE(print_bill_command(d, settings_));
  platform::print::set_preview_runner({});
}

// The bill opens in the preview unless 立即打印 says otherwise; with it, it
// goes straight to the printer (here, without one, into a PDF).
TEST_F(BillReportTest, ThePreviewUnlessPrintAtOnce) {
  const DocumentPrintSnapshot d = print_test::wholesale_document(2);
  int previews = 0;
  platform::print::set_preview_runner([&](QPrintPreviewDialog*) { return ++previews; });
  platform::print::set_fallback_pdf_folder(path("lsk"));
  EXPECT_TRUE(print_bill_command(d, settings_));
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(platform::print::last_output_pdf().isEmpty());

  set(kBillSection, "立即打印", "是");
  EXPECT_TRUE(print_document_bill(d, u("本次对账"), settings_));
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(QFile::exists(platform::print::last_output_pdf()));
  platform::print::set_preview_runner({});
  platform::print::set_fallback_pdf_folder(QString());
}

class BillPdfTest : public BillReportTest {
 protected:
  void SetUp() override {
    BillReportTest::SetUp();
    if (!print_test::have_pdf_tools()) GTEST_SKIP() << "pdftotext/pdfinfo not installed";
  }
  // Writes the 25-line wholesale bill (ten rows a page) on `paper` and returns its text.
  QString wholesale_bill_pdf(const char* paper, const QString& name) {
    set(kBillSection, "纸张", paper);
    set(kBillSection, "行数", "10");
    set(kCompanySection, "用户名",
        "宋体,11|澜禾服饰有限公司|杭州市中山路1号|www.lanhe.cn|0571-88001234|13900000000|0571-88005678|"
        "shop@lanhe.cn|10001");
    const DocumentPrintSnapshot d = print_test::wholesale_document(25);
    const QString pdf = path(name);
    EXPECT_TRUE(write_document_bill_pdf(d, d.statement_hint, settings_, pdf))
        << platform::print::last_error().toStdString();
    print_test::keep_artefact(pdf);
    EXPECT_EQ(print_test::pdf_pages(pdf), 3) << name.toStdString();
    return print_test::pdf_text(pdf);
  }
};

void expect_wholesale_bill_text(const QString& text) {
  for (const char* page : {"第1页/共3页", "第2页/共3页", "第3页/共3页"}) EXPECT_TRUE(text.contains(u(page))) << page;
  const QString flat = text.simplified().remove(QLatin1Char(' '));
  EXPECT_TRUE(flat.contains(u("本页金额小计：肆佰伍拾元整"))) << flat.toStdString();
  EXPECT_TRUE(flat.contains(u("本页金额小计：叁佰叁拾肆元伍角整")));
  EXPECT_TRUE(flat.contains(u("金额累计：玖佰元整")));
  EXPECT_TRUE(flat.contains(u("金额累计：壹仟贰佰叁拾肆元伍角整")));
  EXPECT_TRUE(flat.contains(u("1234.5")));
  EXPECT_TRUE(flat.contains(u("澜禾服饰商品批发单")));
  EXPECT_TRUE(flat.contains(u("客户名称：张三服装店")));
  EXPECT_TRUE(flat.contains(u("收货人(签字)：")));
  EXPECT_TRUE(flat.contains(u("上次单据号：PF260301t2")));
  EXPECT_TRUE(flat.contains(u("供货单位：澜禾服饰有限公司")));
  EXPECT_TRUE(flat.contains(u("MSN/QQ：10001")));
  EXPECT_FALSE(flat.contains(u("SP1001"))) << "the goods number column does not print";
}

TEST_F(BillPdfTest, AWholesaleBillOfTwentyFiveLinesOnA4HasThreePagesAndItsTotalsInCapitalFigures) {
  expect_wholesale_bill_text(wholesale_bill_pdf("2", u("wholesale-bill-a4.pdf")));
}

TEST_F(BillPdfTest, TheSameBillOnA4CutInThree) {
  expect_wholesale_bill_text(wholesale_bill_pdf("1086: 将A4三开(205x90毫米）", u("wholesale-bill-1086.pdf")));
}

}  // namespace
