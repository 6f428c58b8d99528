/*
 * Reads and writes the print settings that each document folder keeps in an ini file of its own,
 * and checks how stored text turns into paper codes, rows, pages and copies. The tests put single
 * keys into the file with ini_write and then call the readers, so a reader is judged on what the
 * file holds and not on what a writer made of it. The optional SettingsReader argument picks whose
 * defaults fill the gaps. The last test needs no file at all.
 */
#include "documents/printing/document_print_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/settings/ini_file.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using platform::settings::ini_write;

class DocumentPrintSettingsTest : public tessaro_test::ProgramDirTest {
 protected:
  // Only the folders are made; the ini files are left to the first write, so a test that writes
  // nothing sees defaults alone.
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("xsk"));
    QDir().mkpath(path("cgk"));
    sales_ = document_print_settings_file(path("xsk"));
    purchase_ = document_print_settings_file(path("cgk"));
  }
  // ASSERT_TRUE leaves this helper only: after a failed write the calling test still runs on.
  void write(const QString& file, const QString& section, const char* key, const char* value) {
    ASSERT_TRUE(ini_write(file, section, u(key), u(value))) << platform::settings::ini_last_error().toStdString();
  }
  QString sales_, purchase_;
};

// A new installation has no dycc.ini: each reader works from its own defaults,
// and the set-up window's differ from the printers' exactly where listed.
TEST_F(DocumentPrintSettingsTest, WithoutAFileEveryReaderHasItsOwnDefaults) {
  const BillSettings window_bill = read_bill_settings(sales_, SettingsReader::kSetupWindow);
  const BillSettings bill = read_bill_settings(sales_);
  EXPECT_EQ(window_bill.table_font, u("宋体,11"));
  EXPECT_EQ(bill.table_font, u("宋体,10"));
  // One field of a copy is levelled and the whole compared, so a second default that drifts apart
  // between the two readers fails here.
  BillSettings same = window_bill;
  same.table_font = bill.table_font;
  EXPECT_EQ(same, bill) << "the bill section differs only in 表格字体";
  EXPECT_EQ(bill.paper, QString());
  EXPECT_EQ(bill.title_font, u("黑体,18"));
  EXPECT_EQ(bill.statement_font, u("宋体,9"));
  EXPECT_EQ(bill.rows, u("6"));
  EXPECT_EQ(bill.row_height, u("60"));
  // The margins are text, so + joins them: one comparison covers left, right, top and bottom in
  // that order.
  EXPECT_EQ(bill.left + bill.right + bill.top + bill.bottom, u("120120100100"));
  EXPECT_EQ(bill.print_at_once, u("否"));
  EXPECT_EQ(bill.statement_block, u("是"));
  EXPECT_EQ(bill.hint_last_number + bill.hint_last_balance + bill.hint_new_balance, u("是是是"));

  const ReceiptSettings window_receipt = read_receipt_settings(sales_, SettingsReader::kSetupWindow);
  const ReceiptSettings receipt = read_receipt_settings(sales_);
  EXPECT_EQ(window_receipt.paper, u("0"));
  EXPECT_EQ(receipt.paper, u("2"));
  EXPECT_EQ(window_receipt.height, u("2900"));
  EXPECT_EQ(receipt.height, u("2970"));
  EXPECT_EQ(window_receipt.footer1 + window_receipt.footer2, u("欢迎光临谢谢惠顾"));
  EXPECT_EQ(receipt.footer1 + receipt.footer2, QString());
  EXPECT_EQ(window_receipt.comment, u("真"));
  EXPECT_EQ(receipt.comment, QString()) << "no 备注 line unless switched on";
  EXPECT_EQ(receipt.title, kDefaultReceiptTitle);
  EXPECT_EQ(receipt.copies, u("1"));
  for (const QString* item : {&receipt.date, &receipt.customer_name, &receipt.customer_level, &receipt.discount_ratio,
                              &receipt.discount_amount, &receipt.amount_due, &receipt.cash, &receipt.credit,
                              &receipt.gift, &receipt.card, &receipt.points})
    EXPECT_EQ(*item, u("真"));

  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // The kind "-1" is what leaves the set-up window's list without a selection.
  EXPECT_EQ(read_approval_settings(sales_, SettingsReader::kSetupWindow), (ApprovalSettings{u("审核"), u("-1")}));
  EXPECT_EQ(read_approval_settings(sales_), ApprovalSettings{});

  const CompanySettings company = read_company_settings(sales_);
  EXPECT_EQ(company.text(1), u("宋体,11"));
  // Parts count from 1 but text_stored from 0, hence part - 1. With no list in the file every part
  // counts as stored, unlike the parts beyond the end of a short stored list.
  for (int part = 1; part <= kCompanyParts; ++part) {
    EXPECT_TRUE(company.flag_on(part)) << part;
    EXPECT_TRUE(company.text_stored[part - 1]) << part;
  }

  const ShortcutSettings keys = read_shortcut_settings(sales_);
  EXPECT_EQ(keys.document_names.join(u'/'), kDefaultShortcutNames);
  EXPECT_EQ(keys.detail_codes.join(u'/'), kDefaultShortcutCodes);
}

// What the set-up window stored is what every reader gets, and the sales and
// the purchase folder keep settings of their own.
TEST_F(DocumentPrintSettingsTest, StoredValuesAreReadPerDocumentFolder) {
  write(sales_, kReceiptSection, "标题", "澜禾服饰销售小票");
  write(sales_, kReceiptSection, "小票分数", "2");
  write(sales_, kReceiptSection, "折扣比例", "假");
  write(sales_, kReceiptSection, "应收金额", "假");
  write(sales_, kBillSection, "纸张", "1086");
  write(sales_, kBillSection, "立即打印", "是");
  write(sales_, kApprovalSection, "编号", "3");
  write(purchase_, kReceiptSection, "标题", "采购小票");

  const ReceiptSettings receipt = read_receipt_settings(sales_);
  EXPECT_EQ(receipt.title, u("澜禾服饰销售小票"));
  EXPECT_EQ(receipt.copies, u("2"));
  EXPECT_EQ(receipt.discount_ratio, u("假"));
  EXPECT_EQ(receipt.amount_due, u("假"));
  // 折扣金额 was not written, so it keeps its default although its neighbours 折扣比例 and 应收金额 are
  // switched off.
  EXPECT_EQ(receipt.discount_amount, u("真"));
  EXPECT_EQ(read_bill_settings(sales_).paper, u("1086"));
  EXPECT_EQ(read_bill_settings(sales_).print_at_once, u("是"));
  EXPECT_EQ(read_approval_settings(sales_).kind, u("3"));

  EXPECT_EQ(read_receipt_settings(purchase_).title, u("采购小票"));
  EXPECT_EQ(read_bill_settings(purchase_).print_at_once, u("否"));
  EXPECT_EQ(read_receipt_settings(purchase_).copies, u("1"));
}

// Lists shorter than their readers index are completed, longer ones cut: no
// reader takes a part beyond the stored list.
TEST_F(DocumentPrintSettingsTest, ShortAndLongListsAreCompletedOrCut) {
  // In the flag list "a" means on and "b" off, so these three parts read on, off, on.
  write(sales_, kCompanySection, "用户有", "a|b|a");
  write(sales_, kCompanySection, "用户名", "宋体,12|澜禾服饰|中山路1号");
  write(sales_, kShortcutSection, "物流数", "113/114");
  write(sales_, kShortcutSection, "明细名", "A/B/C/D/E/F/G/H/I/J");

  const CompanySettings company = read_company_settings(sales_);
  EXPECT_TRUE(company.flag_on(1));
  EXPECT_FALSE(company.flag_on(2));
  EXPECT_TRUE(company.flag_on(3));
  EXPECT_TRUE(company.flag_on(9)) << "missing flags take the default a";
  EXPECT_EQ(company.text(1), u("宋体,12"));
  EXPECT_EQ(company.text(3), u("中山路1号"));
  EXPECT_TRUE(company.text_stored[2]);
  // Part 4 lies beyond the three stored texts: it is marked as not stored and reads as empty,
  // whereas a missing flag counts as on.
  EXPECT_FALSE(company.text_stored[3]);
  EXPECT_EQ(company.text(9), QString());

  const ShortcutSettings keys = read_shortcut_settings(sales_);
  // The two stored codes fill places 1 and 2, and each further place takes the default of its own
  // position. Place 3 has the default 114, so 114 stands twice.
  EXPECT_EQ(keys.document_codes.join(u'/'), u("113/114/114/115/116/117/118/119"));
  EXPECT_EQ(keys.detail_names.join(u'/'), u("A/B/C/D/E/F/G/H"));
  EXPECT_EQ(keys.document_names.size(), kShortcutCount);

  // An empty first part of 用户名 gives the company block its default font.
  EXPECT_EQ(company_settings_from_lists(u("a"), u("")).text(1), kDefaultCompanyFont);
}

// A value holding the separator of its stored list (a "/" key in the hot-key
// lists, a "|" in a company text, a "$" in the hint title that the posted
// document's parts are separated by) is refused with a message and the file
// stays as it was.
TEST_F(DocumentPrintSettingsTest, AValueHoldingItsListsSeparatorIsRefusedAndNothingWritten) {
  write(sales_, kCompanySection, "用户名", "宋体,12|澜禾服饰");
  ShortcutSettings keys = default_shortcut_settings();
  ASSERT_TRUE(write_shortcut_settings(sales_, keys, nullptr));
  QFile file(sales_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes are taken after one good write, so the comparison at the end covers a file that
  // already has content in two sections.
  const QByteArray before = file.readAll();
  file.close();

  QString error;
  keys.document_names[2] = u("/");
  // The code holds no separator; the name alone causes the refusal.
  keys.document_codes[2] = u("191");
  EXPECT_FALSE(write_shortcut_settings(sales_, keys, &error));
  EXPECT_EQ(error, u("快捷键不能含有“/”，请修改"));

  CompanySettings company = read_company_settings(sales_);
  company.texts[1] = u("澜禾|服饰");
  // Cleared so that the message of the previous refusal cannot pass for this one.
  error.clear();
  EXPECT_FALSE(write_company_settings(sales_, company, &error));
  EXPECT_EQ(error, u("用户信息不能含有“|”，请修改"));

  BillSettings bill = read_bill_settings(sales_, SettingsReader::kSetupWindow);
  bill.hint_title = u("对账$");
  error.clear();
  EXPECT_FALSE(write_bill_settings(sales_, bill, &error));
  EXPECT_FALSE(error.isEmpty());

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(read_shortcut_settings(sales_), default_shortcut_settings());
  EXPECT_EQ(read_company_settings(sales_).text(2), u("澜禾服饰"));
}

TEST(DocumentPrintValues, PaperRowsPagesAndCopiesAsTheReadersTakeThem) {
  // The code is the number the text starts with, whatever follows it. Empty text means 2, but text
  // without a number gives 0.
  const std::pair<const char*, int> papers[] = {
      {"", 2}, {"2", 2}, {"16", 16}, {"1086", 1086}, {"1086: 将A4三开(205x90毫米）", 1086}, {"2   ：#A4纸", 2}, {"abc", 0},
  };
  for (const auto& [text, code] : papers) EXPECT_EQ(bill_paper_code(u(text)), code) << text;

  // Text without a number and values below 1 fall back to 6, a fraction is cut (7.8 gives 7), and
  // 1e9 stops at the ceiling of 1000.
  const std::pair<const char*, int> rows[] = {{"6", 6},   {"10", 10}, {"300", 300}, {"0", 6},
                                              {"", 6},    {"abc", 6}, {"-3", 6},    {"7.8", 7}, {"1e9", 1000}};
  for (const auto& [text, count] : rows) EXPECT_EQ(bill_rows_per_page(u(text)), count) << text;

  struct Pages {
    int lines, rows, pages;
  };
  // Pages round up: 13 lines at 6 rows fill two pages and leave one line for a third, while 12
  // lines fit two exactly. A document without lines still has one page.
  for (const Pages& c : {Pages{301, 300, 2}, Pages{300, 300, 1}, Pages{13, 6, 3}, Pages{12, 6, 2}, Pages{0, 6, 1},
                         Pages{1, 6, 1}, Pages{402, 201, 2}, Pages{403, 201, 3}})
    EXPECT_EQ(bill_page_count(c.lines, c.rows), c.pages) << c.lines << " lines, " << c.rows << " rows";

  // Copies stay within 1 to 99: 3.9 is cut to 3, 1e9 becomes 99, and 0 or text without a number
  // becomes 1.
  const std::pair<const char*, int> copies[] = {{"2", 2}, {"1", 1}, {"0", 1}, {"", 1}, {"abc", 1}, {"3.9", 3}, {"1e9", 99}};
  for (const auto& [text, count] : copies) EXPECT_EQ(receipt_copies(u(text)), count) << text;
}

}  // namespace
