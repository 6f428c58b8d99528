/*
 * Checks the trial balance built from stored voucher lines and, for the cumulative kind, from
 * balances carried over from last December. The tests write lines and balances into the fixture's
 * books, call table() for a month and a kind, and compare either the text cells or the raw totals.
 * The books are read again on each build, so a test can delete or spoil a file and build once more
 * to see the difference. The check of the year and month boxes needs no books.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "accounting/reports/period_boxes.h"
#include "accounting/reports/trial_balance.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "report_test_support.h"
#include "support/build_paths.h"
#include "support/text_literal.h"

namespace {

using accounting::BalanceKind;
using accounting::TrialBalance;

// A row has nine texts: subject, debit, credit and balance of the debit side, an empty separator,
// then the same four for the credit side. Hence the cuts with mid(0, 4) and mid(5) below.
QStringList cells(const TrialBalance& t, int row) { return accounting::balance_row_cells(t, row); }

class TrialBalanceTest : public report_test::ReportTest {
 protected:
  TrialBalance table(BalanceKind kind, int year = 2024, int month = 5) {
    return accounting::build_balance_table(files_, {year, month}, kind);
  }

  // A year of vouchers that balance: each voucher debits one subject and credits
  // another, subjects of both sides; `unbalanced` adds one debit without its credit.
  void generate_books(int year, bool unbalanced) {
    const struct {
      const char* name;
      const char* direction;
    } subjects[] = {{"现金", "真"}, {"银行存款", "真"}, {"应收账款", "真"},   {"库存商品", "真"},
                    {"应付账款", "假"}, {"实收资本", "假"}, {"主营业务收入", "假"}, {"管理费用", "真"}};
    // The fixed seed gives the same 300 vouchers on every run, so a failure can be repeated.
    QRandomGenerator random(58);
    QList<voucher_test::StoredLine> lines;
    for (int n = 1; n <= 300; ++n) {
      // 25 vouchers a month: numbers 1 to 25 fall in January, 26 to 50 in February, 276 to 300 in
      // December.
      const int month = 1 + (n - 1) / 25;
      const auto& debit = subjects[random.bounded(8)];
      // Both draws may hit the same subject; the voucher still balances, since its two lines carry
      // one amount.
      const auto& credit = subjects[random.bounded(8)];
      // The upper bound is exclusive, so amounts run from 0.01 to 999.99 in whole cents.
      const double amount = random.bounded(1, 100000) / 100.0;
      lines << line(year, month, n, u(debit.name), amount, 0, u(debit.direction))
            << line(year, month, n, u(credit.name), 0, amount, u(credit.direction));
    }
    if (unbalanced) lines << line(year, 6, 301, u("现金"), 0.01, 0);
    store_many(lines);
  }
};

TEST_F(TrialBalanceTest, NothingInThePeriodLeavesTheTotalsRowWithZeros) {
  const TrialBalance t = table(BalanceKind::kYearCumulative);
  EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
  // One row stands above the subjects and the totals row closes the table, so row_count is the
  // longer side's subjects plus two: here 0 + 2.
  EXPECT_EQ(t.row_count, 2);
  EXPECT_EQ(cells(t, 1), QStringList({u("累计："), "0", "0", "0", "", u("累计："), "0", "0", "0"}));
}

TEST_F(TrialBalanceTest, SidesFollowTheLinesDirections) {
  // The side comes from the line's direction, not from its subject. The two lines of 99 belong to
  // neither side and must be missing from the totals as well.
  store({line(2024, 5, 1, u("现金"), 1200.5, 200), line(2024, 5, 1, u("银行存款"), 10, 0),
         line(2024, 5, 2, u("应付账款"), 200, 1200.5, u("假")), line(2024, 5, 2, u("管理费用"), 3, 0),
         line(2024, 5, 3, u("现金"), 0, 0.5),
         // Both sides for one subject; no subject; another direction.
         line(2024, 5, 3, u("银行存款"), 0, 4, u("假")), line(2024, 5, 4, u(""), 99, 0),
         line(2024, 5, 4, u("管理费用"), 99, 0, u("其他"))});
  const TrialBalance t = table(BalanceKind::kMonth);
  ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
  EXPECT_EQ(t.row_count, 5);
  // Left is debit less credit, 1200.5 - (200 + 0.5) = 1000; right is credit less debit, 1200.5 -
  // 200 = 1000.5.
  EXPECT_EQ(cells(t, 1), QStringList({u("现金"), "1200.5", "200.5", "1000", "", u("应付账款"), "200", "1200.5",
                                      "1000.5"}));
  EXPECT_EQ(cells(t, 2), QStringList({u("银行存款"), "10", "0", "10", "", u("银行存款"), "0", "4", "4"}));
  // The credit side has only two subjects, so its half of the third row stays blank instead of
  // showing zeros.
  EXPECT_EQ(cells(t, 3), QStringList({u("管理费用"), "3", "0", "3", "", "", "", "", ""}));
  EXPECT_EQ(cells(t, 4), QStringList({u("累计："), "1213.5", "200.5", "1013", "", u("累计："), "200", "1204.5",
                                      "1004.5"}));
}

TEST_F(TrialBalanceTest, ACreditSideBalanceIsCreditLessDebit) {
  store({line(2024, 5, 1, u("应付账款"), 1200.5, 200, u("假"))});
  // An overdrawn credit side keeps its place and turns negative, 200 - 1200.5 = -1000.5; it does
  // not move to the debit side.
  EXPECT_EQ(cells(table(BalanceKind::kMonth), 1).mid(5),
            QStringList({u("应付账款"), "1200.5", "200", "-1000.5"}));
}

TEST_F(TrialBalanceTest, EachKindTakesItsMonthsAndOnlyTheCumulativeOneLastDecember) {
  // The amounts are different powers of ten, so a sum tells which lines went in: the month gives
  // 10, the whole year 1 + 10 + 100 = 111, and the cumulative kind 1 + 10 up to May plus 5000
  // carried forward = 5011.
  store({line(2024, 1, 1, u("现金"), 1, 0), line(2024, 5, 1, u("现金"), 10, 0), line(2024, 6, 1, u("现金"), 100, 0),
         line(2023, 5, 1, u("现金"), 1000, 0), line(2024, 5, 2, u("实收资本"), 0, 7, u("假"))});
  store_balance(2023, 12, u("现金"), "", 5000, 0, u("真"));
  store_balance(2023, 12, u("实收资本"), "", 0, 9000, u("假"));
  // Decoys: a November balance and a December one from two years back, which no kind may add.
  store_balance(2023, 11, u("现金"), "", 70000, 0, u("真"));
  store_balance(2022, 12, u("现金"), "", 80000, 0, u("真"));
  store_balance(2023, 12, u("应付账款"), "", 0, 300, u("假"));
  const struct {
    BalanceKind kind;
    const char* title;
    QStringList left;
    QStringList right;
  } cases[] = {
      {BalanceKind::kMonth, "2024年5月当月实际发生余额表(不含上年结转)", {u("现金"), "10", "0", "10"},
       {u("实收资本"), "0", "7", "7"}},
      {BalanceKind::kYearActual, "2024年5月本年实际发生平衡表", {u("现金"), "111", "0", "111"},
       {u("实收资本"), "0", "7", "7"}},
      {BalanceKind::kYearCumulative, "2024年5月本年累计试算平衡表", {u("现金"), "5011", "0", "5011"},
       {u("实收资本"), "0", "9007", "9007"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(accounting::balance_title(u("2024"), u("5"), c.kind), u(c.title));
    const TrialBalance t = table(c.kind);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_EQ(cells(t, 1).mid(0, 4), c.left);
    EXPECT_EQ(cells(t, 1).mid(5), c.right);
  }
  // A subject carried forward without a line of the period comes after those with lines.
  const TrialBalance cumulative = table(BalanceKind::kYearCumulative);
  EXPECT_EQ(cells(cumulative, 2).mid(5), QStringList({u("应付账款"), "0", "300", "300"}));
  EXPECT_EQ(cumulative.row_count, 4);
}

TEST_F(TrialBalanceTest, TheTotalsRowsAgreeOnlyWhenTheBooksBalance) {
  for (const bool unbalanced : {false, true}) {
    SCOPED_TRACE(unbalanced ? "unbalanced" : "balanced");
    // The voucher table is set up anew for each pass, before its books are generated.
    ASSERT_TRUE(platform::db::create_table_like(files_.voucher_table(),
                                                tessaro_test::ys_dir() + "/hsk/pz.edb", password_));
    generate_books(2024, unbalanced);
    // February is asked for, yet the extra cent lies in June: this kind takes the whole year
    // whatever the month.
    const TrialBalance t = table(BalanceKind::kYearActual, 2024, 2);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    // Without subjects on both sides the totals could agree as 0 and 0 and prove nothing.
    ASSERT_GT(t.left.rows.size(), 1u);
    ASSERT_GT(t.right.rows.size(), 1u);
    // Hundreds of double sums leave residues, so the totals are compared with num_equal, which
    // must still tell one cent apart.
    EXPECT_EQ(platform::text::num_equal(t.left.total.balance, t.right.total.balance), !unbalanced)
        << t.left.total.balance << " / " << t.right.total.balance;
    // The totals row adds the subject rows.
    double debit = 0;
    for (const auto& row : t.left.rows) debit += row.debit;
    EXPECT_NEAR(t.left.total.debit, debit, 1e-6);
  }
}

TEST_F(TrialBalanceTest, UnreadableSourcesAreSaidAndMissingOnesAreEmpty) {
  // A missing voucher table counts as no lines, so the carried balance of 5000 still shows alone.
  ASSERT_TRUE(platform::db::table_file_delete(files_.voucher_table()));
  store_balance(2023, 12, u("现金"), "", 5000, 0, u("真"));
  TrialBalance t = table(BalanceKind::kYearCumulative);
  ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
  EXPECT_EQ(cells(t, 1).mid(0, 4), QStringList({u("现金"), "5000", "0", "5000"}));

  spoil(files_.books_folder + "/bb.edb");
  t = table(BalanceKind::kYearCumulative);
  EXPECT_TRUE(t.error.startsWith(u("读取余额失败：bb.edb"))) << t.error.toStdString();
  // After a failed read not even the totals row remains, so no half-read table can pass for a
  // result.
  EXPECT_EQ(t.row_count, 0);
  // The other kinds do not read bb.edb.
  EXPECT_TRUE(table(BalanceKind::kMonth).error.isEmpty());

  spoil(files_.voucher_table());
  t = table(BalanceKind::kMonth);
  EXPECT_TRUE(t.error.startsWith(u("读取凭证失败：pz.edb"))) << t.error.toStdString();
}

// The year is judged first: "x" with month 13 is refused for its year. Full-width digits count as
// digits, Chinese numerals do not.
TEST(ReportPeriodTest, BoxesThatHoldNoWholeYearOrMonthAreRefusedByName) {
  const struct {
    const char* year;
    const char* month;
    const char* refusal;
  } cases[] = {{"2024", "5", ""},
               {"2024", "12", ""},
               {"", "5", "年度只能是整数"},
               {"二〇二四", "5", "年度只能是整数"},
               {"2024.5", "5", "年度只能是整数"},
               {"2024", "", "月份只能是1到12之间的整数"},
               {"2024", "0", "月份只能是1到12之间的整数"},
               {"2024", "13", "月份只能是1到12之间的整数"},
               {"x", "13", "年度只能是整数"},
               {"２０２４", "５", ""},
               {"２０２４", "１３", "月份只能是1到12之间的整数"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "/" + c.month);
    const accounting::ReportPeriodCheck check = accounting::read_report_period(u(c.year), u(c.month));
    EXPECT_EQ(check.refusal, u(c.refusal));
    // A period is present exactly when there is no refusal, so callers may test either one.
    EXPECT_EQ(check.period.has_value(), check.refusal.isEmpty());
  }
}

}  // namespace

// Amounts that cancel leave a residue of the double sum near 1e-15: every cell of
// the table shows it as the amount it is, with at most two decimals.
TEST_F(TrialBalanceTest, AmountsThatCancelShowAsZero) {
  // The same cancelling sums are stored on both sides, because each side subtracts the other way
  // round.
  store({line(2024, 5, 1, u("现金"), 10.1, 0), line(2024, 5, 2, u("现金"), 20.2, 0),
         line(2024, 5, 3, u("现金"), 0, 30.3), line(2024, 5, 1, u("应付账款"), 0, 10.1, u("假")),
         line(2024, 5, 2, u("应付账款"), 0, 20.2, u("假")), line(2024, 5, 3, u("应付账款"), 30.3, 0, u("假"))});
  // With all lines in May and no balance carried forward, the three kinds must show the same
  // figures.
  for (const BalanceKind kind : {BalanceKind::kMonth, BalanceKind::kYearActual, BalanceKind::kYearCumulative}) {
    const TrialBalance t = table(kind);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_EQ(cells(t, 1), QStringList({u("现金"), "30.3", "30.3", "0", "", u("应付账款"), "30.3", "30.3", "0"}));
    EXPECT_EQ(cells(t, t.row_count - 1),
              QStringList({u("累计："), "30.3", "30.3", "0", "", u("累计："), "30.3", "30.3", "0"}));
  }
}
