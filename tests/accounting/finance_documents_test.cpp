// The finance document's make-out: lists, search, numbering, statement texts,
// running balance and the refusals of amounts the books cannot take.
#include <gtest/gtest.h>

#include "finance_docs_test_support.h"

namespace {

using namespace accounting;
using finance_test::FinanceDocsTest;
using platform::db::Table;

// Choosing from the lists works on rows loaded beforehand, so the table is emptied before
// load_counterpart_lists runs. An empty table still gives two blank rows, and picking the second
// one (index 1) must leave the draft's number, last document and last balance blank. QString()
// compares equal to any empty string in Qt, so the checks accept a null and an empty text alike.
TEST_F(FinanceDocsTest, AnEmptyCounterpartTableOffersTwoEmptyRowsThatChooseNothing) {
  Table debtors(path("gyk/yssz.edb"), password_);
  ASSERT_TRUE(debtors.zap());
  ASSERT_TRUE(debtors.close());
  const CounterpartLists lists = load_counterpart_lists(book_);
  EXPECT_EQ(lists.debtors, (CounterpartList{CounterpartRow{}, CounterpartRow{}}));
  FinanceDraft d;
  ASSERT_TRUE(choose_finance_type(d, kFinanceStaffLoan).isEmpty());
  EXPECT_EQ(counterpart_names(book_, lists, kFinanceStaffLoan), (QStringList{QString(), QString()}));
  choose_counterpart(d, lists, 1);
  EXPECT_EQ(d.counterpart_number, QString());
  EXPECT_EQ(d.last_number, QString());
  EXPECT_EQ(d.last_balance, QString());
}

// With shortcuts ab, ac and b, the search text "a" matches the first two only, and "ab" narrows it
// to one. The search returns positions in the loaded customer list, not partner numbers, so a
// result can be passed straight to choose_counterpart.
TEST_F(FinanceDocsTest, ShortcutSearchFindsPaymentPartnersByTheBeginningOfTheirShortcut) {
  Table customers(path("khk/khsz.edb"), password_);
  ASSERT_TRUE(customers.zap());
  ASSERT_TRUE(customers.close());
  add_partner("khk/khsz.edb", 11, u("甲客户"), u("ab"), u("SH260101t1"), 10);
  add_partner("khk/khsz.edb", 12, u("乙客户"), u("ac"), u("SH260102t4"), 250.5);
  add_partner("khk/khsz.edb", 13, u("丙客户"), u("b"));
  const CounterpartLists lists = load_counterpart_lists(book_);
  const QList<int> found = search_counterparts(lists, kFinanceReceipt, u("a"));
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(lists.customers[found[0]].name, u("甲客户"));
  FinanceDraft d;
  ASSERT_TRUE(choose_finance_type(d, kFinanceReceipt).isEmpty());
  // found[1] is the position of partner 12. Choosing it copies the partner's name, number, last
  // document and balance into the draft as text, 250.5 becoming "250.5" without padding zeros.
  choose_counterpart(d, lists, found[1]);
  EXPECT_EQ(d.counterpart_name, u("乙客户"));
  EXPECT_EQ(d.counterpart_number, u("12"));
  EXPECT_EQ(d.last_number, u("SH260102t4"));
  EXPECT_EQ(d.last_balance, u("250.5"));
  EXPECT_EQ(search_counterparts(lists, kFinanceReceipt, u("ab")).size(), 1);
  EXPECT_TRUE(search_counterparts(lists, kFinanceReceipt, u("x")).isEmpty());
  // Only payments received and paid search; a staff loan finds nothing.
  EXPECT_TRUE(search_counterparts(lists, kFinanceStaffLoan, u("a")).isEmpty());
}

// For an expense the counterpart names are the expense subjects themselves, which is why both
// calls must give the same list.
TEST_F(FinanceDocsTest, ChoosingTheSettlementAgainListsEachExpenseSubjectOnce) {
  const CounterpartLists lists = load_counterpart_lists(book_);
  EXPECT_EQ(expense_subjects(book_), (QStringList{u("房租"), u("水电")}));
  EXPECT_EQ(counterpart_names(book_, lists, kFinanceExpense), (QStringList{u("房租"), u("水电")}));
  EXPECT_EQ(bank_accounts(book_), (QStringList{u("工商银行"), u("建设银行"), u("农业银行")}));
  FinanceDraft d;
  // Index 3 cannot be chosen as a type: the call answers with a message without an icon and
  // type_index stays -1, so a refused choice leaves the draft without a type.
  EXPECT_EQ(choose_finance_type(d, 3), (FinanceMessages{{kChooseTypeNameMessage, FinanceIcon::kNone}}));
  EXPECT_EQ(d.type_index, -1);
}

// A number is prefix, yyMMdd, "t" and serial, so SH on 2026-03-05 with serial 3 is SH260305t3. The
// serial is one past the largest among the documents dated that day, whatever their prefix, and
// then moves on while the finished number is already stored under any date.
TEST_F(FinanceDocsTest, TheSerialFollowsTheLargestOfTheDayAndSkipsNumbersInUse) {
  const QDate day(2026, 3, 5);
  EXPECT_EQ(finance_document_number(u("SH"), day, 3), u("SH260305t3"));
  EXPECT_EQ(finance_document_number(u("ZY"), QDate(2026, 12, 15), 1), u("ZY261215t1"));
  QString error;
  ASSERT_TRUE(ensure_finance_document_table(year_table(), password_, &error)) << error.toStdString();
  EXPECT_EQ(next_finance_serial(year_table(), password_, day, u("SH")), 1);
  Table docs(year_table(), password_);
  // The date given here decides which day a row counts for, even when its number spells another
  // day; later steps rely on that. A failing ASSERT_TRUE leaves only this lambda, not the whole
  // test.
  auto add = [&](const QDate& date, const QString& number) {
    ASSERT_TRUE(docs.append({QDateTime(date, QTime(9, 0)), number, u("x"), 1, u(""), u("$$$0")}));
  };
  // Three types on one day take 1, 2 and 3.
  for (const char* prefix : {"SH", "FH", "ZX"}) {
    // Each serial is asked for after the previous document was stored; asking for all three first
    // would give 1 every time.
    const int serial = next_finance_serial(year_table(), password_, day, u(prefix));
    add(day, finance_document_number(u(prefix), day, serial));
  }
  EXPECT_EQ(rows(year_table(), "SELECT 单据号 FROM data"), (QStringList{u("SH260305t1"), u("FH260305t2"), u("ZX260305t3")}));
  // With the second removed, the next is still past the largest of the day.
  docs.first();
  ASSERT_TRUE(docs.find(platform::db::eq(u("单据号"), u("FH260305t2"))));
  ASSERT_TRUE(docs.remove());
  // Serials 1 and 3 remain, and the answer is 4: the gap at 2 is not filled, so a removed
  // document's number is not handed out while a later one of that day exists.
  EXPECT_EQ(next_finance_serial(year_table(), password_, day, u("SH")), 4);
  // Another day's numbers do not count, but a number already taken is skipped.
  add(QDate(2026, 3, 6), u("SH260305t4"));
  // The largest serial dated March 5 is still 3, which suggests 4, but SH260305t4 is stored under
  // March 6, so SH goes on to 5. FH260305t4 is free, so FH keeps 4 in the next check.
  EXPECT_EQ(next_finance_serial(year_table(), password_, day, u("SH")), 5);
  EXPECT_EQ(next_finance_serial(year_table(), password_, day, u("FH")), 4);
  EXPECT_EQ(next_finance_serial(year_table(), password_, QDate(2026, 3, 7), u("SH")), 1);
  // A serial beyond any count (typed so) counts as none: one past the largest int is
  // no serial.
  add(day, u("SH260305t2147483647"));
  // This serial does not fit an int at all, while the one above fits but has no successor. Both
  // are ignored, so the largest of the day stays 3, 4 is taken and the answer is again 5.
  add(day, u("SH260305t99999999999"));
  EXPECT_EQ(next_finance_serial(year_table(), password_, day, u("SH")), 5);
  // A number an older version stored as typed (full-width, a blank after it) is the
  // number the save refuses: it is skipped too.
  add(QDate(2026, 3, 6), u("SH２６０３０５t5 "));
  // Read with plain digits and without its trailing blank, the stored text is SH260305t5, so 4 and
  // 5 are both taken and 6 is the first free serial.
  EXPECT_EQ(next_finance_serial(year_table(), password_, day, u("SH")), 6);
}

// Names and ratios are lists split by "|" and paired by position. The first name whose ratio
// equals 1 as a number is the label, and 元 is the fallback when none does.
TEST(FinanceCurrencyLabel, TheFirstNameAtParNamesTheAmount) {
  struct Case {
    const char* names;
    const char* ratios;
    const char* label;
  };
  // In "元|美元" with "6.8|1" the second ratio is at par, giving 美元. With "6.8|7" nothing is at par,
  // and in "美元|元" with "6.8" the second name has no ratio, so both fall back to 元. With "1|1" the
  // first name wins, and "10" must not pass for 1 because it begins with it.
  const Case cases[] = {{"元|美元", "1|6.8", "元"}, {"元|美元", "6.8|1", "美元"}, {"元|美元", "6.8|7", "元"},
                        {"美元|元", "6.8", "元"},   {"港币|日元", "1|1", "港币"}, {"", "", "元"},
                        // An older version's forms of a ratio at par, read as the number.
                        {"美元|港币", "6.8|1.0", "港币"}, {"美元|港币", "6.8| 1", "港币"},
                        {"美元|港币", "6.8|1.00", "港币"}, {"美元|港币", "6.8|10", "元"}};
  for (const Case& c : cases) {
    EXPECT_EQ(currency_label(u(c.names), u(c.ratios)), u(c.label)) << c.names << " / " << c.ratios;
  }
}

// The expected texts are compared whole, so line breaks, leading blanks and punctuation count. In
// a settlement the expense amount is the one spelled in capitals, and the plain amount appears as
// the cash returned or paid out.
TEST(FinanceStatementText, EveryTypeWritesItsWholeText) {
  struct Case {
    int type;
    int funds_balance;
    const char* text;
  };
  const Case cases[] = {
      {kFinanceReceipt, -1,
       "\r\n    今收到王丽华交来货款人民币（大写）：陆佰元整。(小写)：￥600元。\r\n\r\n\r\n往来对账提示：上次单据编号：SH1。"
       "上次往来余额：1000元。累计对账余额：400元。\r\n\r\n如有不对，请来人来电与我们联系核对。"},
      {kFinancePayment, -1,
       "\r\n    向王丽华付出货款人民币（大写）：陆佰元整。(小写)：￥600元。\r\n\r\n\r\n往来对账提示：上次单据编号：SH1。"
       "上次往来余额：1000元。累计对账余额：400元。\r\n\r\n如有不对，请来人来电与我们联系核对。"},
      {kFinanceOtherIncome, -1, "\r\n    今收到王丽华交来其他款项人民币（大写）：陆佰元整。(小写)：￥600元。"},
      {kFinanceWithdrawal, -1, "\r\n   从王丽华取出人民币（大写）：陆佰元整。(小写)：￥600元。"},
      {kFinanceDeposit, -1, "\r\n    向王丽华存入人民币（大写）：陆佰元整。(小写)：￥600元。"},
      {kFinanceStaffLoan, -1,
       "\r\n    向王丽华借出人民币（大写）：陆佰元整。(小写)：￥600元。\r\n\r\n往来对账提示：上次单据编号：SH1。"
       "上次往来余额：1000。累计对账余额：400。"},
      {kFinanceExpense, -1, "\r\n费用报销无对账信息,但要记住保存，否则不会入账"},
      {kFinanceSettlement, kBalanceReturned,
       "\r\n    员工王丽华共借款￥：1000元，本次报销人民币（大写）：壹佰贰拾元伍角整。(小写)：￥120.5元。归还现金600元。"
       "上次单据编号为：SH1。尚有往来余额：400。"},
      {kFinanceSettlement, kBalanceOwed,
       "\r\n    员工王丽华共借款￥：1000元，本次报销人民币（大写）：壹佰贰拾元伍角整。(小写)：￥120.5元。退给现金600元。"
       "上次单据编号为：SH1。尚有往来余额：400。"},
  };
  // The draft is filled by hand instead of being made out, so its figures need not add up: 1000
  // less 120.5 less 600 would be 279.5, yet the settlement text must print the given 400. The text
  // function copies new_balance and does not work it out.
  for (const Case& c : cases) {
    FinanceDraft d;
    d.type_index = c.type;
    d.funds_balance = c.funds_balance;
    d.counterpart_name = u("王丽华");
    d.amount = u("600");
    d.expense_amount = u("120.5");
    d.last_number = u("SH1");
    d.last_balance = u("1000");
    d.new_balance = u("400");
    EXPECT_EQ(finance_statement_text(d), u(c.text)) << c.type;
  }
}

// The statement's figures print the number booked, as its capitals spell it:
// "100." and "0100" were printed as typed beside 壹佰元整.
TEST_F(FinanceDocsTest, TheStatementPrintsTheAmountBooked) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  // Four spellings of one number: a bare trailing point, a leading zero, zero cents and
  // surrounding blanks. Making out rewrites the amount in the draft itself to "100", and the
  // statement then prints that.
  for (const char* typed : {"100.", "0100", "100.00", " 100 "}) {
    SCOPED_TRACE(typed);
    const FinanceDraft d = made_out(kFinanceStaffLoan, u("王丽"), u(typed), [](FinanceDraft& f) {
      f.funds_account = kCashAccount;
    });
    EXPECT_EQ(d.amount, u("100"));
    EXPECT_TRUE(d.statement.contains(u("人民币（大写）：壹佰元整。(小写)：￥100元。"))) << d.statement.toStdString();
  }
  // Both settlement figures are normalized, the cash from 40.50 to 40.5 and the expense from 060.0
  // to 60.
  const FinanceDraft settled = made_out(kFinanceSettlement, u("王丽"), u("40.50"), [](FinanceDraft& f) {
    f.funds_balance = kBalanceReturned;
    f.expense_amount = u("060.0");
    f.expense_subject = u("房租");
  });
  EXPECT_EQ(settled.expense_amount, u("60"));
  EXPECT_TRUE(settled.statement.contains(u("(小写)：￥60元。归还现金40.5元"))) << settled.statement.toStdString();
}

TEST_F(FinanceDocsTest, MakeOutWorksOutTheBalanceAndNumbersTheDocument) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  // A settlement with cash returned lowers the loan by both figures: 1000 - 600 - 400 = 0. The
  // zero is written out as "0" and not left blank.
  const FinanceDraft d = made_out(kFinanceSettlement, u("王丽"), u("400"), [](FinanceDraft& f) {
    f.funds_balance = kBalanceReturned;
    f.expense_amount = u("600");
    f.expense_subject = u("房租");
  });
  EXPECT_EQ(d.new_balance, u("0"));
  EXPECT_EQ(d.number, u("TJ260305t1"));
  EXPECT_EQ(d.counterpart_number, u("700002"));
  EXPECT_TRUE(d.statement.contains(u("归还现金400元")));
  EXPECT_TRUE(d.statement.endsWith(u("尚有往来余额：0。")));
  EXPECT_TRUE(d.made_out_as_is());

  const FinanceDraft income = made_out(kFinanceOtherIncome, u("张晓燕"), u("50"));
  EXPECT_EQ(income.counterpart_number, u("610"));
  // Other income keeps no running balance with the counterpart, so the field stays empty, although
  // the counterpart's number is still looked up by name.
  EXPECT_EQ(income.new_balance, QString());
  const FinanceDraft receipt = made_out(kFinanceReceipt, u("王丽华"), u("80"), [](FinanceDraft& f) {
    f.funds_account = kBankAccount;
    f.bank_account = u("工商银行");
  });
  // A receipt is subtracted from the last balance; starting from nothing, 80 received leaves -80,
  // so a balance may go below zero.
  EXPECT_EQ(receipt.new_balance, u("-80"));
  EXPECT_EQ(receipt.counterpart_number, u("800002"));
}

// The balance after the document is money: to the cent, never the leftover of the
// subtraction (100.3 - 100.2 is 0.0999999999999943 as doubles).
TEST_F(FinanceDocsTest, TheNewBalanceIsToTheCent) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 100.3);
  // Here 100.3 - 60 - 40.2 must come out as 0.1 both in the draft and at the end of the statement.
  const FinanceDraft d = made_out(kFinanceSettlement, u("王丽"), u("40.2"), [](FinanceDraft& f) {
    f.funds_balance = kBalanceReturned;
    f.expense_amount = u("60");
    f.expense_subject = u("房租");
  });
  EXPECT_EQ(d.new_balance, u("0.1"));
  EXPECT_TRUE(d.statement.endsWith(u("尚有往来余额：0.1。"))) << d.statement.toStdString();
}

TEST_F(FinanceDocsTest, MakeOutRefusesWhatTheBooksCannotTakeAndChangesNothing) {
  struct Case {
    int type;
    const char* amount;
    const char* expense;
    // -1 stands for no choice made; settlements need one of the two kinds of balance.
    int balance;
    const char* funds;
    const char* bank;
    const char* subject;
    const char* message;
  };
  // Each case must give exactly one message. In a settlement the wording of a bad cash amount
  // follows the chosen balance, 收回现金数 when cash is returned and 退给现金数 when it is paid out. Cash
  // there may be 0, while a receipt's amount and the expense total must be above 0. Cash paid out
  // may not exceed the expense total, so 600 against 500 is refused.
  const Case cases[] = {
      {kFinanceReceipt, "0", "", -1, "现金", "", "", "金额必须是大于0的数字"},
      {kFinanceReceipt, "-5", "", -1, "现金", "", "", "金额必须是大于0的数字"},
      {kFinanceReceipt, "1,000", "", -1, "现金", "", "", "金额必须是大于0的数字"},
      // Money to the fen, within what the capital amount text spells: the balance,
      // the voucher and the statement then carry one number.
      {kFinanceReceipt, "100.005", "", -1, "现金", "", "", "金额最多只能有两位小数"},
      {kFinanceReceipt, "1000000000000", "", -1, "现金", "", "", "金额不能超过999999999999.99"},
      // Only the number the box shows: the statement printed "￥1e2元" and "￥+100元".
      {kFinanceReceipt, "1e2", "", -1, "现金", "", "", "金额只能填写数字"},
      {kFinanceReceipt, "+100", "", -1, "现金", "", "", "金额只能填写数字"},
      {kFinanceSettlement, "10.123", "500", kBalanceReturned, "", "", "房租", "收回现金数最多只能有两位小数"},
      {kFinanceSettlement, "10", "500.001", kBalanceOwed, "", "", "房租", "票据总额最多只能有两位小数"},
      {kFinanceReceipt, "100", "", -1, "", "", "", "项目填列不完整"},
      {kFinanceReceipt, "100", "", -1, "银行存款", "", "", "项目填列不完整"},
      {kFinanceSettlement, "100", "500", -1, "", "", "房租", "请确定一种资金平衡情况"},
      {kFinanceSettlement, "-1", "500", kBalanceOwed, "", "", "房租", "退给现金数必须是不小于0的数字"},
      {kFinanceSettlement, "abc", "500", kBalanceReturned, "", "", "房租", "收回现金数必须是不小于0的数字"},
      {kFinanceSettlement, "100", "0", kBalanceOwed, "", "", "房租", "票据总额必须是大于0的数字"},
      {kFinanceSettlement, "100", "", kBalanceOwed, "", "", "房租", "票据总额必须是大于0的数字"},
      {kFinanceSettlement, "600", "500", kBalanceOwed, "", "", "房租", "退给现金数不能大于票据总额"},
      {kFinanceSettlement, "100", "500", kBalanceOwed, "", "", "", "项目填列不完整"},
  };
  for (const Case& c : cases) {
    FinanceDraft d;
    d.date = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    ASSERT_TRUE(choose_finance_type(d, c.type).isEmpty());
    d.counterpart_name = u("备用金");
    d.amount = u(c.amount);
    d.expense_amount = u(c.expense);
    d.funds_balance = c.balance;
    d.funds_account = u(c.funds);
    d.bank_account = u(c.bank);
    d.expense_subject = u(c.subject);
    // The copy is taken once the draft is completely filled in, so comparing keys afterwards shows
    // that the refusal left the entries as they were.
    const FinanceDraft before = d;
    const FinanceMessages messages = make_out_finance_document(d, book_, true);
    ASSERT_EQ(messages.size(), 1) << c.amount;
    EXPECT_EQ(messages[0].text, u(c.message)) << c.type << " " << c.amount;
    EXPECT_EQ(d.number, QString());
    EXPECT_EQ(d.statement, QString());
    EXPECT_FALSE(d.made_out.has_value());
    EXPECT_EQ(d.key(), before.key());
  }
  // A missing date or amount asks with the question icon.
  FinanceDraft d;
  ASSERT_TRUE(choose_finance_type(d, kFinanceReceipt).isEmpty());
  // Date and amount are both missing here, but only the date is asked for, so the date is checked
  // first.
  EXPECT_EQ(make_out_finance_document(d, book_, true), (FinanceMessages{{kFillDateMessage, FinanceIcon::kQuestion}}));
  // Qt turns a null time beside a valid date into midnight, so this date counts as filled in and
  // the check moves on to the missing amount.
  d.date = QDateTime(QDate(2026, 3, 5), QTime());
  EXPECT_EQ(make_out_finance_document(d, book_, true), (FinanceMessages{{kIncompleteMessage, FinanceIcon::kQuestion}}));
}

}  // namespace
