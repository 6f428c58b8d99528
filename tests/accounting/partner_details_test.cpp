/*
 * Checks the balance per partner that the accounting reports work out from stored books: last
 * December's detail balances plus the year's voucher lines up to the chosen month. Tests write
 * balances and voucher lines into the fixture's table files, build a report through files_, and
 * compare its rows as text, where row order counts too. The later tests cover missing and
 * unreadable tables, the list of subjects to choose from, and the parsing of the period boxes. The
 * last one generates a year of books and holds the report against the ledger pages, which are read
 * through ledger_ and must be prepared after the lines are stored.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "accounting/reports/partner_details.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "report_test_support.h"
#include "support/text_literal.h"

namespace {

using accounting::PartnerReport;
using accounting::PartnerRow;
using accounting::ReportNotice;

// Drops the total flag, the notice and the message, so a test that cares about those must check
// them apart from the rows.
std::vector<QStringList> texts(const PartnerReport& report) {
  std::vector<QStringList> out;
  for (const PartnerRow& r : report.rows) out.push_back({r.subject, r.detail, r.balance});
  return out;
}

class PartnerDetailsTest : public report_test::ReportTest {
 protected:
  // Reads the tables anew on each call, so a test may change the files between two calls.
  PartnerReport report(const char* subject, int year = 2024, int month = 5) {
    return accounting::build_partner_detail(files_, {year, month}, u(subject));
  }
};

// 应收账款 with customers A and B; 应付账款 with a supplier.
class ReceivablesTest : public PartnerDetailsTest {
 protected:
  void SetUp() override {
    PartnerDetailsTest::SetUp();
    store_balance(2023, 12, u("应收账款"), u("A"), 500, 0, u("真"));
    // This is November's balance, not December's, so B starts from nothing: were the 900 carried,
    // B would end May at -149 instead of -1049.
    store_balance(2023, 11, u("应收账款"), u("B"), 900, 0, u("真"));
    // Stored on the credit side with the flag 假, so this subject's balance grows with credits and
    // falls with debits.
    store_balance(2023, 12, u("应付账款"), u("供应商甲"), 0, 80, u("假"));
    // The 300 is stored twice, once for the subject alone and once for A. Only A's line may count,
    // or the sale would be in the total twice.
    store({line(2024, 5, 1, u("应收账款"), 300, 0), detail_line(2024, 5, 1, u("应收账款"), u("A"), 300, 0),
           detail_line(2024, 5, 2, u("应收账款"), u("A"), 0, 100), detail_line(2024, 5, 3, u("应收账款"), u("B"), 0, 50),
           // Earlier months of the year, which count; an earlier year and a later
           // month, a line without a detail subject, another subject, which do not.
           detail_line(2024, 4, 1, u("应收账款"), u("A"), 999, 0), detail_line(2024, 1, 1, u("应收账款"), u("B"), 0, 999),
           detail_line(2023, 5, 1, u("应收账款"), u("A"), 4000, 0), detail_line(2024, 6, 1, u("应收账款"), u("B"), 3000, 0),
           detail_line(2024, 5, 4, u("应收账款"), u(""), 77, 0),
           detail_line(2024, 5, 5, u("应付账款"), u("供应商甲"), 30, 0, u("假"))});
  }
};

TEST_F(ReceivablesTest, EachPartnerGetsLastDecemberAndTheYearsLinesUpToTheMonth) {
  const PartnerReport r = report("应收账款");
  EXPECT_EQ(r.notice, ReportNotice::kNone) << r.message.toStdString();
  // A: 500 carried + 999 in April + 300 − 100 in May; B: −999 in January − 50 in May.
  EXPECT_EQ(texts(r), (std::vector<QStringList>{{u("应收账款"), u("A"), u("1699")},
                                                {u("应收账款"), u("B"), u("-1049")},
                                                {u(""), u("合计"), u("650")}}));
  // By March only B has a line that counts, January's 999 credit. A has just the carried 500 and
  // still gets a row, expected after the partner that has lines.
  EXPECT_EQ(texts(report("应收账款", 2024, 3)), (std::vector<QStringList>{{u("应收账款"), u("B"), u("-999")},
                                                                          {u("应收账款"), u("A"), u("500")},
                                                                          {u(""), u("合计"), u("-499")}}));
  EXPECT_TRUE(r.rows.back().total);
  // Credit less debit here: 80 carried − 30 paid in May = 50, shown as positive.
  EXPECT_EQ(texts(report("应付账款")), (std::vector<QStringList>{{u("应付账款"), u("供应商甲"), u("50")},
                                                                {u(""), u("合计"), u("50")}}));
}

TEST_F(ReceivablesTest, ContinuousReportPutsTheSubjectsOneBelowTheOther) {
  // The subjects are passed in the reverse of the order used in the subject list test below, and
  // the rows must follow the order passed. Each subject closes with its own 合计, and no grand total
  // comes after the last.
  const PartnerReport r =
      accounting::build_continuous_partner_report(files_, {2024, 5}, {u("应付账款"), u("应收账款")});
  EXPECT_EQ(texts(r), (std::vector<QStringList>{{u("应付账款"), u("供应商甲"), u("50")},
                                                {u(""), u("合计"), u("50")},
                                                {u("应收账款"), u("A"), u("1699")},
                                                {u("应收账款"), u("B"), u("-1049")},
                                                {u(""), u("合计"), u("650")}}));
}

// C's 100 − 100 leaves a row of 0, while D's 40 and E's -40 cancel out in the total. The last row
// of a report is therefore not certain to be a total.
TEST_F(PartnerDetailsTest, ABalanceOfZeroKeepsItsRowAndAZeroTotalAddsNoTotalRow) {
  store({detail_line(2024, 5, 1, u("应收账款"), u("C"), 100, 100), detail_line(2024, 5, 2, u("应收账款"), u("D"), 40, 0),
         detail_line(2024, 5, 3, u("应收账款"), u("E"), 0, 40)});
  EXPECT_EQ(texts(report("应收账款")), (std::vector<QStringList>{{u("应收账款"), u("C"), u("0")},
                                                                {u("应收账款"), u("D"), u("40")},
                                                                {u("应收账款"), u("E"), u("-40")}}));
  EXPECT_TRUE(report("无此科目").rows.empty());
  const PartnerReport none = report("");
  EXPECT_EQ(none.message, u("请选择会计科目"));
}

TEST_F(PartnerDetailsTest, SourcesThatCannotBeReadAreSaid) {
  ASSERT_TRUE(platform::db::table_file_delete(files_.voucher_table()));
  store_balance(2023, 12, u("应收账款"), u("A"), 500, 0, u("真"));
  // No voucher table: last December alone.
  EXPECT_EQ(texts(report("应收账款")),
            (std::vector<QStringList>{{u("应收账款"), u("A"), u("500")}, {u(""), u("合计"), u("500")}}));
  // A table that is absent counts as having no records, but one that is present and unreadable is
  // an error.
  spoil(files_.books_folder + "/mxbb.edb");
  PartnerReport r = report("应收账款");
  EXPECT_EQ(r.notice, ReportNotice::kError);
  EXPECT_TRUE(r.message.startsWith(u("读取余额失败：mxbb.edb"))) << r.message.toStdString();
  // The balance table is still spoiled here, yet the message names pz.edb: with both unreadable,
  // the voucher failure is the one reported.
  spoil(files_.voucher_table());
  r = report("应收账款");
  EXPECT_TRUE(r.message.startsWith(u("读取凭证失败：pz.edb"))) << r.message.toStdString();
  EXPECT_TRUE(r.rows.empty());
}

TEST_F(PartnerDetailsTest, SubjectListsAreTheDistinctSubjectsOfTheDetailTableAscending) {
  // 应付账款 is expected below without being added here, because the fixture's chart already holds it.
  add_detail(files_.three_column_details(), u("应收账款"), u("A"), "真");
  add_detail(files_.three_column_details(), u("银行存款"), u("农业银行"), "真");
  add_detail(files_.three_column_details(), u("其他应收款"), u("张三"), "真");
  accounting::PartnerSubjects found = accounting::read_partner_subjects(files_);
  EXPECT_TRUE(found.error.isEmpty()) << found.error.toStdString();
  // Ascending in GBK order (其 < 银 < 应, 付 < 收); 银行存款 and 应付账款 come twice.
  EXPECT_EQ(found.subjects, QStringList({u("其他应收款"), u("银行存款"), u("应付账款"), u("应收账款")}));

  {
    // The block ends this table object's life before the file is read again and then deleted.
    platform::db::Table slkm(files_.three_column_details(), password_);
    ASSERT_TRUE(slkm.zap());
  }
  found = accounting::read_partner_subjects(files_);
  EXPECT_TRUE(found.subjects.isEmpty());
  EXPECT_TRUE(found.error.isEmpty());
  // A missing detail table gives the same empty list as an emptied one; the spoiled file below
  // must give an error as well.
  ASSERT_TRUE(platform::db::table_file_delete(files_.three_column_details()));
  EXPECT_TRUE(accounting::read_partner_subjects(files_).subjects.isEmpty());
  spoil(files_.three_column_details());
  found = accounting::read_partner_subjects(files_);
  EXPECT_TRUE(found.subjects.isEmpty());
  EXPECT_TRUE(found.error.startsWith(u("读取科目失败：slkm.edb"))) << found.error.toStdString();
}

TEST(PartnerPeriodTest, AnEmptyBoxAsksForThePeriodAndOtherTextIsRefusedByName) {
  // An empty refusal means the period is accepted. A month of one blank counts as left empty,
  // while 13 is a number but out of range and gets the month's own message.
  const struct {
    const char* year;
    const char* month;
    const char* refusal;
  } cases[] = {{"2024", "5", ""},
               {"", "5", "请填写会计时间"},
               {"2024", " ", "请填写会计时间"},
               {"两千", "5", "年度只能是整数"},
               {"2024", "13", "月份只能是1到12之间的整数"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "/" + c.month);
    EXPECT_EQ(accounting::read_partner_period(u(c.year), u(c.month)).refusal, u(c.refusal));
  }
}

// On generated books over a whole year, each month's partner total of 应收账款 is
// the first-level ledger's balance of 应收账款 at the end of that month, and each
// partner's row is its detail ledger's balance.
TEST_F(PartnerDetailsTest, TheTotalOfASubjectsPartnersIsItsLedgerBalanceInEveryMonth) {
  // The fixed seed gives the same books on every run, so a failure can be repeated.
  QRandomGenerator random(58);
  double carried = 0;
  for (int c = 0; c < 12; ++c) {
    const double amount = random.bounded(1, 500000) / 100.0;
    // Customers 0 to 11 get an opening balance, but the lines below draw from 0 to 14, so 12, 13
    // and 14 can appear with lines only.
    store_balance(2023, 12, u("应收账款"), QStringLiteral("客户%1").arg(c), amount, 0, u("真"));
    carried += amount;
  }
  // The subject's own opening balance is the sum of its customers', so both levels start the year
  // equal; any other figure would break the comparison in each month.
  store_balance(2023, 12, u("应收账款"), "", carried, 0, u("真"));
  QList<voucher_test::StoredLine> lines;
  for (int n = 1; n <= 240; ++n) {
    // Twenty entries a month: n = 20 falls in January, n = 21 in February, n = 240 in December.
    const int month = 1 + (n - 1) / 20;
    const QString customer = QStringLiteral("客户%1").arg(random.bounded(15));
    const double amount = random.bounded(1, 200000) / 100.0;
    const bool sale = random.bounded(3) != 0;
    const double debit = sale ? amount : 0;
    const double credit = sale ? 0 : amount;
    // Each entry stores the subject's line, the same amounts for the customer, and the
    // counter-entry with debit and credit swapped.
    lines << line(2024, month, n, u("应收账款"), debit, credit)
          << detail_line(2024, month, n, u("应收账款"), customer, debit, credit)
          << line(2024, month, n, sale ? u("主营业务收入") : u("银行存款"), credit, debit, sale ? u("假") : u("真"));
  }
  // A line of the year before, which no balance of this year reads again.
  lines << detail_line(2023, 6, 1, u("应收账款"), u("客户1"), 12345, 0);
  store_many(lines);
  QString error;
  ASSERT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
  for (const int month : {1, 2, 5, 11, 12}) {
    SCOPED_TRACE(month);
    const PartnerReport r = report("应收账款", 2024, month);
    ASSERT_EQ(r.notice, ReportNotice::kNone) << r.message.toStdString();
    // Needed before back() is read as the total below, since a total of zero would have no row.
    ASSERT_TRUE(r.rows.back().total);
    const auto page = accounting::build_first_level_page(ledger_, u("应收账款"), u("真"), {2024, month}, &error);
    ASSERT_TRUE(page) << error.toStdString();
    // The report gives text and the ledger a double, so the tolerance absorbs rounding in the sums
    // while staying far below one cent.
    EXPECT_NEAR(platform::text::to_number(r.rows.back().balance), page->month_end_balance, 1e-6);
    for (const PartnerRow& row : r.rows) {
      // The total row's detail is the word 合计, which has no detail ledger to compare with.
      if (row.total) continue;
      const auto detail =
          accounting::build_detail_page(ledger_, u("应收账款"), row.detail, u("真"), {2024, month}, &error);
      ASSERT_TRUE(detail) << error.toStdString();
      EXPECT_NEAR(platform::text::to_number(row.balance), detail->month_end_balance, 1e-6) << row.detail.toStdString();
    }
  }
}

}  // namespace
