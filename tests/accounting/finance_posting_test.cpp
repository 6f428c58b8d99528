// Saving finance documents: the voucher lines of every type, the counterpart's
// balance and last number, the statement record and the document row, and the
// refusals and failures that leave every file as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "finance_docs_test_support.h"
#include "platform/db/connection.h"
#include "platform/text/numbers.h"
#include "platform/settings/ini_file.h"
#include "support/held_file.h"
#include "support/voucher_records.h"

namespace {

using namespace accounting;
using finance_test::FinanceDocsTest;
using platform::db::Table;

// One document to post and what the books must hold afterwards. The expected values are compared
// as text, with amounts printed through %g, so 1150 is written without decimals. A null
// partner_table skips the balance check, while a null statement demands that no record was
// written.
struct PostCase {
  const char* label;
  int type;
  const char* name;
  const char* amount;
  // Sets the fields a case needs beyond type, name and amount. Cases with {} hand made_out() an
  // empty function.
  std::function<void(FinanceDraft&)> fill;
  // 行次|摘要|总账科目|核算科目|明细科目|借方|贷方|方向, in 行次 order.
  QStringList lines;
  // The counterpart's table, number, balance and last number after; none: no table moves.
  const char* partner_table;
  // Goes into the query unquoted, so it has to be plain digits.
  const char* partner_number;
  const char* balance_after;
  // The statement record's 流水号|单位名|实收金额|收款人; empty: none.
  const char* statement;
};

void bank(FinanceDraft& d) {
  d.funds_account = kBankAccount;
  d.bank_account = u("工商银行");
}
void cash(FinanceDraft& d) { d.funds_account = kCashAccount; }
// `receipts` is the sum being claimed; the cash that changes hands is the amount given to
// made_out(). With kBalanceOwed the cash is paid out and lessens what the receipts clear of the
// debt, with kBalanceReturned it comes in and adds to it. The note N turns up again in the 摘要 of
// the lines.
void settle(FinanceDraft& d, int kind, const char* receipts) {
  d.funds_balance = kind;
  d.expense_amount = u(receipts);
  d.expense_subject = u("房租");
  d.note = u("N");
}

class FinancePostingTest : public FinanceDocsTest, public ::testing::WithParamInterface<PostCase> {};

TEST_P(FinancePostingTest, TheDocumentBooksItsLinesBalanceStatementAndRow) {
  const PostCase& c = GetParam();
  // The loan and settlement cases count their balance_after from this 1000. The record is added in
  // every case, also where nobody borrows.
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  // The draft has to be made out first: posting refuses one that carries no key, as
  // RefusedSavesWriteNothing shows.
  const FinanceDraft d = made_out(c.type, u(c.name), u(c.amount), c.fill);
  const FinancePostOutcome out = post_finance_document(d, book_);
  ASSERT_TRUE(out.saved) << (out.messages.isEmpty() ? "" : out.messages[0].text.toStdString());
  EXPECT_EQ(out.messages, (FinanceMessages{{kSavedMessage, FinanceIcon::kDone}}));

  const QString pz = path("hsk/pz.edb");
  // The document number ties voucher lines to their document, so lines from elsewhere in the table
  // stay out of the checks below.
  const QString where = QStringLiteral(" FROM data WHERE 来源单号 = '%1'").arg(d.number);
  EXPECT_EQ(rows(pz, "SELECT 行次, 摘要, 总账科目, 核算科目, 明细科目, printf('%g', 借方金额), printf('%g', 贷方金额), 方向" + where + " ORDER BY 行次"),
            c.lines);
  // DISTINCT folds the lines into one row only if they all agree on date, voucher number, flags
  // and maker, so a single odd line shows up as a second row. The gap between the bars is the
  // empty 颜色, and the closing 1 says that 对账信息 is at most 60 characters long.
  EXPECT_EQ(rows(pz, "SELECT DISTINCT CAST(年 AS INT), CAST(月 AS INT), CAST(日 AS INT), 号, 颜色, 系统生成, 制单, "
                     "对账信息 = substr(对账信息, 1, 60)" + where),
            QStringList{u("2026|3|5|1||1|yyy|1")});
  // The sums are doubles, so they are compared within a tolerance; SQLite gives 1 for a true
  // comparison.
  EXPECT_EQ(rows(pz, "SELECT abs(sum(借方金额) - sum(贷方金额)) < 1e-7" + where), QStringList{u("1")});

  if (c.partner_table) {
    // The customer table keeps its balance in 上次金额, the supplier and staff tables in 上次余额.
    const QString field = QString::fromUtf8(c.partner_table).contains(u("khsz")) ? u("上次金额") : u("上次余额");
    EXPECT_EQ(rows(path(c.partner_table),
                   QStringLiteral("SELECT printf('%g', %1), 上次单据号 FROM data WHERE 单位编号 = %2").arg(field, c.partner_number)),
              QStringList{u(c.balance_after) + u("|") + d.number});
  }
  // Top-up records (充值) are not the work of this save and are left out; whatever else the table
  // holds must match exactly.
  const QStringList statement = rows(path("spk/spdzd.edb"), "SELECT 流水号, 单位名, printf('%g', 实收金额), 收款人, 摘要 FROM data "
                                                            "WHERE 摘要 <> '充值'");
  // The number is only known once the draft is made out, so # in the expected text is replaced by
  // it here. The type's name is added as the 摘要. Other income carries no #, because its record has
  // 其他收入 in place of the number.
  EXPECT_EQ(statement, c.statement ? QStringList{QString::fromUtf8(c.statement).replace(u("#"), d.number) + u("|") +
                                                 d.type_name()}
                                   : QStringList{});
  Table docs(year_table(), password_);
  // Asserted, because the reads below take the table's current record, which is surely the new
  // document only while it is the single row.
  ASSERT_EQ(docs.count(), 1);
  EXPECT_EQ(docs.date(u("日期")), d.date);
  EXPECT_EQ(docs.text(u("单据号")), d.number);
  EXPECT_EQ(docs.text(u("单位名")), u(c.name));
  EXPECT_EQ(docs.number(u("金额")), platform::text::to_number(u(c.amount)));
  EXPECT_EQ(docs.text(u("内容")), d.statement);
  // 综合 packs handler, maker, note and type index into one field with $ between them. That is why a
  // $ inside the handler or the note is refused: the parts could no longer be told apart.
  EXPECT_EQ(docs.text(u("综合")), d.handler + u("$M$") + d.note + u("$") + QString::number(c.type));
}

// Money coming in gives a positive statement amount and money going out a negative one; moves
// between bank and cash leave no statement record. The settlements start from a debt of 1000:
// receipts of 500 with 120 paid out clear 380 and leave 620, with no cash they clear 500 and leave
// 500, and with 100 handed back they clear 600 and leave 400. A cash amount of 0 books no cash
// line, so the debtor's line moves up to 行次 2.
const PostCase kPostCases[] = {
    {"ReceiptInCash", kFinanceReceipt, "王丽华", "300", cash,
     {u("1||现金|现金||300|0|真"), u("2||应收账款|应收账款|王丽华|0|300|真")}, "khk/khsz.edb", "800002", "-300",
     "#|王丽华|300|M"},
    {"ReceiptIntoTheBank", kFinanceReceipt, "王丽华", "300", bank,
     {u("1||银行存款|银行存款|工商银行|300|0|真"), u("2||应收账款|应收账款|王丽华|0|300|真")}, "khk/khsz.edb",
     "800002", "-300", "#|王丽华|300|M"},
    {"OtherIncome", kFinanceOtherIncome, "张晓燕", "50", {},
     {u("1||现金|现金||50|0|真"), u("2|收到其他款项。|营业外收入|营业外收入||0|50|假")}, nullptr, nullptr, nullptr,
     "其他收入|张晓燕|50|M"},
    {"Withdrawal", kFinanceWithdrawal, "工商银行", "200", {},
     {u("1|提现。|银行存款|银行存款|工商银行|0|200|真"), u("2||现金|现金||200|0|真")}, nullptr, nullptr, nullptr,
     nullptr},
    {"Deposit", kFinanceDeposit, "建设银行", "200", {},
     {u("1|存款。|银行存款|银行存款|建设银行|200|0|真"), u("2||现金|现金||0|200|真")}, nullptr, nullptr, nullptr,
     nullptr},
    {"Payment", kFinancePayment, "广州白马男装有限公司", "700", bank,
     {u("1||应付账款|应付账款|广州白马男装有限公司|700|0|假"), u("2||银行存款|银行存款|工商银行|0|700|真")},
     "gyk/gysz.edb", "900001", "-700", "#|广州白马男装有限公司|-700|M"},
    {"StaffLoan", kFinanceStaffLoan, "王丽", "150", {},
     {u("1|个人借款。|其他应收款|其他应收款|王丽|150|0|真"), u("2||现金|现金||0|150|真")}, "gyk/yssz.edb", "700002",
     "1150", "#|王丽|-150|M"},
    {"Expense", kFinanceExpense, "水电", "80", {},
     {u("1|费用报销。|管理费用|管理费用|水电|80|0|真"), u("2||现金|现金||0|80|真")}, nullptr, nullptr, nullptr,
     "#|水电|-80|M"},
    {"SettlementPayingOut", kFinanceSettlement, "王丽", "120", [](FinanceDraft& d) { settle(d, kBalanceOwed, "500"); },
     {u("1|个人借款。N|管理费用|管理费用|房租|500|0|真"), u("2|N|现金|现金||0|120|真"),
      u("3|N|其他应收款|其他应收款|王丽|0|380|真")},
     "gyk/yssz.edb", "700002", "620", "#|王丽|-120|M"},
    {"SettlementWithoutCash", kFinanceSettlement, "王丽", "0", [](FinanceDraft& d) { settle(d, kBalanceOwed, "500"); },
     {u("1|个人借款。N|管理费用|管理费用|房租|500|0|真"), u("2|N|其他应收款|其他应收款|王丽|0|500|真")},
     "gyk/yssz.edb", "700002", "500", "#|王丽|0|M"},
    {"SettlementCashReturned", kFinanceSettlement, "王丽", "100",
     [](FinanceDraft& d) { settle(d, kBalanceReturned, "500"); },
     {u("1|个人借款。N|管理费用|管理费用|房租|500|0|真"), u("2|N|现金|现金||100|0|真"),
      u("3|N|其他应收款|其他应收款|王丽|0|600|真")},
     "gyk/yssz.edb", "700002", "400", "#|王丽|100|M"},
};

// The label becomes part of the test's name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(EveryType, FinancePostingTest, ::testing::ValuesIn(kPostCases),
                         [](const ::testing::TestParamInfo<PostCase>& p) { return p.param.label; });

TEST_F(FinanceDocsTest, TheVoucherNumberFollowsTheDocumentsYearAndMonth) {
  Table pz(path("hsk/pz.edb"), password_);
  // An emptied table makes the first voucher number 1, whatever the fixture had put there.
  ASSERT_TRUE(pz.zap());
  const FinanceDraft first = made_out(kFinanceExpense, u("房租"), u("10"));
  ASSERT_TRUE(post_finance_document(first, book_).saved);
  EXPECT_EQ(rows(path("hsk/pz.edb"), "SELECT DISTINCT 号 FROM data"), QStringList{u("1")});
  // The same month of an earlier year, and another month: neither counts.
  core::VoucherLine old;
  // `old` is reused: each append stores a further line with the fields as they stand then. Number
  // 40 lies in March 2019 and 12 in April 2026, so the second document of March 2026 still gets 2.
  old.year = u("2019");
  old.month = u("3");
  old.number = 40;
  ASSERT_TRUE(append_finance_voucher_line(pz, old));
  old.year = u("2026");
  old.month = u("4");
  old.number = 12;
  ASSERT_TRUE(append_finance_voucher_line(pz, old));
  ASSERT_TRUE(pz.close());
  const FinanceDraft second = made_out(kFinanceExpense, u("房租"), u("10"));
  ASSERT_TRUE(post_finance_document(second, book_).saved);
  // A voucher another posting made in the document's month does.
  ASSERT_TRUE(pz.open(path("hsk/pz.edb"), password_));
  old.month = u("3");
  // The next number is the month's highest plus one, not a count of its vouchers: after 1, 2 and 5
  // the third document gets 6, where counting would give 4.
  old.number = 5;
  ASSERT_TRUE(append_finance_voucher_line(pz, old));
  ASSERT_TRUE(pz.close());
  const FinanceDraft third = made_out(kFinanceExpense, u("水电"), u("10"));
  ASSERT_TRUE(post_finance_document(third, book_).saved);
  // The lines appended by hand name no source document and are filtered out. Grouping leaves one
  // row per document, which is enough because the lines of a document share their 号.
  EXPECT_EQ(rows(path("hsk/pz.edb"), "SELECT 来源单号, 号 FROM data WHERE 来源单号 <> '' GROUP BY 来源单号 ORDER BY 号"),
            (QStringList{first.number + u("|1"), second.number + u("|2"), third.number + u("|6")}));
  // Document numbers run on their own, by prefix and day, and are not moved by the jump in the
  // voucher numbers.
  EXPECT_EQ(QStringList({first.number, second.number, third.number}),
            (QStringList{u("TX260305t1"), u("TX260305t2"), u("TX260305t3")}));
}

// The debtor's line of a settlement is the difference of two amounts in cents: as
// doubles 0.3 - 0.1 is 0.19999999999999998, and 10.1 + 20.2 is 30.299999999999997.
// The voucher books the cents, so its debits and credits agree to the fen.
TEST_F(FinanceDocsTest, ASettlementsDebtorLineIsBookedOnTheCent) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  struct Case {
    int kind;
    const char* receipts;
    const char* cash;
    double debtor;
  } cases[] = {{kBalanceOwed, "0.3", "0.1", 0.2}, {kBalanceReturned, "10.1", "20.2", 30.3}};
  // Both cases settle against the same debtor, so each draft is made out inside the loop, after
  // the save before it. A draft made out earlier would hold a balance that has since moved and be
  // refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receipts);
    const FinanceDraft d = made_out(kFinanceSettlement, u("王丽"), u(c.cash),
                                    [&](FinanceDraft& draft) { settle(draft, c.kind, c.receipts); });
    ASSERT_TRUE(post_finance_document(d, book_).saved);
    Table pz(path("hsk/pz.edb"), password_);
    ASSERT_TRUE(pz.find(platform::db::eq(u("来源单号"), d.number) &&
                        platform::db::eq(u("总账科目"), u("其他应收款"))));
    // Compared exactly on purpose: a tolerance would let 0.19999999999999998 pass for 0.2, which
    // is the very difference this test looks for.
    EXPECT_EQ(pz.number(u("贷方金额")), c.debtor);
    ASSERT_TRUE(pz.close());
  }
}

// Every field of the voucher lines as the save stores them: 颜色 empty, 系统生成
// set, the other fields at their empty values.
TEST_F(FinanceDocsTest, TheVoucherRecordsHoldEveryFieldAsStored) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  const FinanceDraft d =
      made_out(kFinanceSettlement, u("王丽"), u("120"), [](FinanceDraft& draft) { settle(draft, kBalanceOwed, "500"); });
  ASSERT_TRUE(post_finance_document(d, book_).saved);
  QStringList records = tessaro_test::voucher_records(path("hsk/pz.edb"), u("来源单号 = '%1'").arg(d.number));
  // A placeholder keeps the expected records independent of the number the draft was given.
  records.replaceInStrings(d.number, u("<number>"));
  // 对账信息 is the statement cut to its field.
  const QString tail = u("|'\r\n    员工王丽共借款￥：1000元，本次报销人民币（大写）：伍佰'|'<number>'|''|1");
  // The records differ in 行次, 摘要, accounts and amounts and share the tail. Its statement text
  // comes to 60 when wide characters count as two: line break 2, blanks 4, digits 4 and 25 wide
  // characters 50. The amount in words therefore breaks off after 伍佰.
  EXPECT_EQ(records, QStringList({
                         u("2026.0|3.0|5.0|1|1|''|'个人借款。N'|'管理费用'|'管理费用'|'房租'|500.0|0.0|'真'|0.0|0.0|0|''|''|''|'yyy'|0.0") + tail,
                         u("2026.0|3.0|5.0|1|2|''|'N'|'现金'|'现金'|''|0.0|120.0|'真'|0.0|0.0|0|''|''|''|'yyy'|0.0") + tail,
                         u("2026.0|3.0|5.0|1|3|''|'N'|'其他应收款'|'其他应收款'|'王丽'|0.0|380.0|'真'|0.0|0.0|0|''|''|''|'yyy'|0.0") + tail,
                     }));
}

// The files a save writes, byte for byte.
QByteArray file_bytes(const QString& file) {
  // Tables are closed first, so that the file is read with no table of this process still open on
  // it. A file that cannot be opened yields a marker, which keeps it apart from an empty one and
  // lets a newly created file show as a change.
  platform::db::close_all_tables();
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(FinanceDocsTest, RefusedSavesWriteNothing) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  // This document supplies the number that the duplicate cases reuse, and its save leaves 王丽华 at
  // -10.
  const FinanceDraft saved = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
  ASSERT_TRUE(post_finance_document(saved, book_).saved);
  // A number an older version stored as typed, in an input method's full-width forms.
  {
    Table docs(year_table(), password_);
    // The stored number has full-width characters and a trailing blank. The last case types it as
    // plain TX7, so the comparison has to bring the stored side into the same form too, not just
    // the typed one.
    ASSERT_TRUE(docs.append({QDateTime(QDate(2026, 3, 1), QTime(9, 0)), u("ＴＸ７ "), u("房租"), 10, u(""), u("$$$6")}));
    ASSERT_TRUE(docs.close());
  }
  struct Case {
    const char* label;
    std::function<FinanceDraft()> draft;
    const char* message;
  };
  // Where a case changes a field and then sets made_out to key() again, the draft looks freshly
  // made out, so the refusal has to come from the check the case names and not from the comparison
  // of keys. The cases on a changed amount and a missing key leave that step out on purpose.
  const Case cases[] = {
      {"no type", [] { return FinanceDraft{}; }, "没有保存的内容"},
      {"no number",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         d.number.clear();
         return d;
       },
       "请填写单据编号"},
      {"settlement without funds balance",
       [&] {
         FinanceDraft d = made_out(kFinanceSettlement, u("王丽"), u("10"),
                                   [](FinanceDraft& f) { settle(f, kBalanceOwed, "50"); });
         // -1 stands for no choice made.
         d.funds_balance = -1;
         d.made_out = d.key();
         return d;
       },
       "请确定一种资金平衡情况"},
      {"amount changed",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         d.amount = u("11");
         return d;
       },
       "单据内容在开单后有改动，请重新开单"},
      {"not made out",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         d.made_out.reset();
         return d;
       },
       "单据尚未开单，请先开单再保存"},
      {"balance moved since",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         // The key agrees with the draft here, so the refusal can only come from comparing the
         // draft's balance of 5 with the one stored for the customer, which is -10.
         d.last_balance = u("5");
         d.made_out = d.key();
         return d;
       },
       "单据内容在开单后有改动，请重新开单"},
      {"unknown number",
       [&] {
         FinanceDraft d = made_out(kFinanceStaffLoan, u("王丽"), u("10"));
         d.counterpart_number = u("799999");
         d.made_out = d.key();
         return d;
       },
       "单位名称“王丽”已不在往来单位中，请重新选择"},
      {"name of another record",
       [&] {
         FinanceDraft d = made_out(kFinanceStaffLoan, u("王丽"), u("10"));
         // Number and name have to belong to the same record; a number that exists under another
         // name is refused like an unknown one.
         d.counterpart_number = u("700001");
         d.made_out = d.key();
         return d;
       },
       "单位名称“王丽”已不在往来单位中，请重新选择"},
      {"dollar in the note",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         d.note = u("a$b");
         return d;
       },
       "备注中不能有字符“$”"},
      {"dollar in the handler",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         d.handler = u("$");
         return d;
       },
       "经手员工中不能有字符“$”"},
      {"handler no longer listed",
       [&] {
         FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
         d.handler = u("已离职的人");
         return d;
       },
       "经手员工“已离职的人”已不在名单中，请重新选择"},
      {"duplicate number",
       [&] {
         FinanceDraft d = made_out(kFinanceExpense, u("房租"), u("10"));
         d.number = saved.number;
         d.made_out = d.key();
         return d;
       },
       "编号重复，不能保存"},
      {"duplicate number typed with blanks around it",
       [&] {
         FinanceDraft d = made_out(kFinanceExpense, u("房租"), u("10"));
         // An ordinary blank in front and an ideographic one (U+3000) behind: both have to be
         // dropped before numbers are compared.
         d.number = u(" ") + saved.number + u("\u3000");
         d.made_out = d.key();
         return d;
       },
       "编号重复，不能保存"},
      {"duplicate number typed in full-width letters and digits",
       [&] {
         FinanceDraft d = made_out(kFinanceExpense, u("房租"), u("10"));
         d.number.clear();
         // Printable ASCII characters and their full-width forms lie 0xFEE0 apart, so 1 (U+0031)
         // becomes U+FF11.
         for (const QChar c : saved.number) d.number += QChar(c.unicode() + 0xFEE0);
         d.made_out = d.key();
         return d;
       },
       "编号重复，不能保存"},
      {"number stored in another form by an older version",
       [&] {
         FinanceDraft d = made_out(kFinanceExpense, u("房租"), u("10"));
         d.number = u("TX7");
         d.made_out = d.key();
         return d;
       },
       "编号重复，不能保存"},
  };
  const QStringList files = {year_table(), path("hsk/pz.edb"), path("khk/khsz.edb"), path("gyk/yssz.edb"),
                             path("spk/spdzd.edb")};
  for (const Case& c : cases) {
    // The draft is built before the snapshot, so only what posting itself does to the files is
    // compared.
    const FinanceDraft d = c.draft();
    QList<QByteArray> before;
    for (const QString& f : files) before.append(file_bytes(f));
    const FinancePostOutcome out = post_finance_document(d, book_);
    EXPECT_FALSE(out.saved) << c.label;
    // One message exactly: a refusal reports a single reason and does not gather several.
    ASSERT_EQ(out.messages.size(), 1) << c.label;
    EXPECT_EQ(out.messages[0].text, u(c.message)) << c.label;
    for (int i = 0; i < files.size(); ++i) EXPECT_EQ(file_bytes(files[i]), before[i]) << c.label << " " << i;
  }
}

TEST_F(FinanceDocsTest, AFailedStatementAppendLeavesAllFourTablesAsBefore) {
  const FinanceDraft d = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
  QString error;
  // The document table is created beforehand. Otherwise its creation during the save could change
  // the file even though no document was stored.
  ASSERT_TRUE(ensure_finance_document_table(year_table(), password_, &error));
  const QStringList files = {year_table(), path("hsk/pz.edb"), path("khk/khsz.edb"), path("spk/spdzd.edb")};
  QList<QByteArray> before;
  for (const QString& f : files) before.append(file_bytes(f));
  FinancePostOutcome out;
  {
    // Another program reading the statement table: its write cannot be committed.
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    // The reader holds the file for the length of the block. The shorter busy wait lets the save
    // give up soon, and the old value is put back for the tests that follow in this process.
    tessaro_test::FileReader reader(path("spk/spdzd.edb"));
    out = post_finance_document(d, book_);
    platform::db::detail::set_busy_wait(busy_wait);
  }
  EXPECT_FALSE(out.saved);
  ASSERT_FALSE(out.messages.isEmpty());
  // Only the last message is fixed, since others may come before it.
  EXPECT_EQ(out.messages.last(), (FinanceMessage{kSaveFailedMessage, FinanceIcon::kError}));
  for (int i = 0; i < files.size(); ++i) EXPECT_EQ(file_bytes(files[i]), before[i]) << i;
}

TEST_F(FinanceDocsTest, OnlyYesPrintsAfterTheSave) {
  const QString ini = path("dycc.ini");
  EXPECT_FALSE(print_after_save(book_));
  // The setting must be 是 exactly; 是的, which merely begins with it, does not count.
  for (const char* value : {"否", "真", "是的"}) {
    ASSERT_TRUE(platform::settings::ini_write(ini, u("财务单据设置"), u("立即打印"), u(value)));
    EXPECT_FALSE(print_after_save(book_)) << value;
  }
  ASSERT_TRUE(platform::settings::ini_write(ini, u("财务单据设置"), u("立即打印"), u("是")));
  EXPECT_TRUE(print_after_save(book_));
}

}  // namespace

// A cleanup removes finance documents but keeps their vouchers and statement
// records, which name them by number: a new document of that day is not given such
// a number, nor saved under one typed, or it would be taken for the cleaned one.
TEST_F(FinanceDocsTest, ANumberTheBooksStillNameAfterACleanupIsNeitherProposedNorTaken) {
  const FinanceDraft first = made_out(kFinanceReceipt, u("王丽华"), u("10"), cash);
  ASSERT_TRUE(post_finance_document(first, book_).saved);
  // Plays the cleanup: the document row goes, while the voucher lines checked next keep naming its
  // number.
  ASSERT_EQ(rows(year_table(), "DELETE FROM data"), QStringList());
  ASSERT_FALSE(rows(book_.voucher_table(), "SELECT 来源单号 FROM data").isEmpty());
  const FinanceDraft next = made_out(kFinanceReceipt, u("王丽华"), u("20"), cash);
  EXPECT_NE(next.number, first.number);
  FinanceDraft typed = next;
  typed.number = first.number;
  // With a fresh key the typed number itself is what gets refused, not a draft altered after it
  // was made out.
  typed.made_out = typed.key();
  const FinancePostOutcome refused = post_finance_document(typed, book_);
  EXPECT_FALSE(refused.saved);
  EXPECT_EQ(refused.messages, (FinanceMessages{{kDuplicateNumberMessage, FinanceIcon::kError}}));
  // `next` was made out before the refused attempt. It can still be saved only because that
  // attempt left the customer's balance and the number alone.
  EXPECT_TRUE(post_finance_document(next, book_).saved);
}
