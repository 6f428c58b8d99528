#include "partners/account_postings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "support/case_names.h"

namespace {

using partners::CustomerAccount;
using partners::CustomerPosting;

// 1 yuan earns 1 point; 100 points are worth 1 yuan.
const partners::PointsRule kRule{1, 1, 1, 100};

CustomerPosting sale(double amount, double points_part, const QDate& end) {
  CustomerPosting p;
  p.customer_number = QStringLiteral("800002");
  p.document_number = QStringLiteral("LS261212t1");
  p.document_date = QDate(2026, 12, 12);
  p.document_amount = amount;
  p.points = points_part;
  p.points_allowed = true;
  p.points_end = end;
  p.rule = kRule;
  return p;
}

struct PointsCase {
  const char* name;
  CustomerPosting posting;
  double points_before;
  double points_after;
};

void PrintTo(const PointsCase& c, std::ostream* out) { *out << c.name; }

class PointsMoves : public ::testing::TestWithParam<PointsCase> {};

TEST_P(PointsMoves, AccumulatedPointsAfterThePosting) {
  const PointsCase& c = GetParam();
  CustomerAccount before;
  before.points = c.points_before;
  EXPECT_DOUBLE_EQ(partners::customer_account_after(before, c.posting).points, c.points_after);
}

CustomerPosting with(CustomerPosting p, const std::function<void(CustomerPosting&)>& change) {
  change(p);
  return p;
}

const QDate kNextMonth(2027, 1, 12);

INSTANTIATE_TEST_SUITE_P(
    Cases, PointsMoves,
    ::testing::Values(
        // 20 yuan in points cost 2000 points; 200 yuan earn 200.
        PointsCase{"SaleUsesAndEarns", sale(200, 20, kNextMonth), 5000, 3200},
        // On the last day of the period nothing is earned, and outside a collecting
        // level neither; but the 20 yuan paid with points are always spent as points.
        PointsCase{"LastDayOfThePeriod", sale(200, 20, QDate(2026, 12, 12)), 5000, 3000},
        PointsCase{"LevelWithoutPoints",
                   with(sale(200, 20, kNextMonth), [](CustomerPosting& p) { p.points_allowed = false; }), 5000, 3000},
        PointsCase{"NoPeriodEnd", with(sale(200, 20, kNextMonth), [](CustomerPosting& p) { p.points_end = QDate(); }),
                   5000, 3000},
        // 200 points used of 150, none earned: 0, never −50.
        PointsCase{"NeverBelowZero", sale(0, 2, kNextMonth), 150, 0},
        // Earned points are rounded to 2 decimals: 33.333 yuan earn 33.33.
        PointsCase{"EarnedRoundedToTwoDecimals", sale(33.333, 0, kNextMonth), 0, 33.33},
        // A return earns nothing and takes back what its amount earned.
        PointsCase{"ReturnTakesPointsBack",
                   with(sale(300, 0, kNextMonth), [](CustomerPosting& p) { p.is_return = true; }), 5000, 4700},
        PointsCase{"ReturnTakesBackNoMoreThanThereIs",
                   with(sale(300, 0, kNextMonth), [](CustomerPosting& p) { p.is_return = true; }), 120, 0},
        // A rule whose divisor is (almost) 0 moves no points instead of dividing by it.
        PointsCase{"NoEarningWithoutSalesAmount",
                   with(sale(200, 0, kNextMonth), [](CustomerPosting& p) { p.rule.sales_amount = 0.00000005; }),
                   5000, 5000},
        PointsCase{"NoUseWithoutCashValue",
                   with(sale(0, 20, kNextMonth), [](CustomerPosting& p) { p.rule.cash_value = 0; }), 5000, 5000}),
    tessaro_test::CaseByName());

// Credit, card and points parts of a sale; a return gives every part back.
TEST(CustomerAccountAfter, SaleAndReturnMoveEveryBalanceByItsPart) {
  CustomerPosting p = sale(200, 20, kNextMonth);
  p.credit = 50;
  p.card = 30;
  const CustomerAccount before{10, 100, 5000, QStringLiteral("LS261201t1")};
  EXPECT_EQ(partners::customer_account_after(before, p), (CustomerAccount{60, 70, 3200, "LS261212t1"}));
  p.is_return = true;
  p.document_number = QStringLiteral("XT261212t1");
  EXPECT_EQ(partners::customer_account_after(before, p), (CustomerAccount{-40, 130, 6800, "XT261212t1"}));
}

// The card never goes below 0: a card part above the balance is refused, one equal
// to it (within 1e-7) is not; a return puts the card part back and is never refused.
TEST(CustomerAccountAfter, ACardPartAboveTheBalanceIsRefused) {
  CustomerPosting p = sale(200, 0, kNextMonth);
  CustomerAccount before;
  before.card_balance = 30;
  p.card = 30.00000005;
  EXPECT_TRUE(partners::customer_posting_refusal(before, p).isEmpty());
  p.card = 30.01;
  EXPECT_EQ(partners::customer_posting_refusal(before, p), partners::kCardBalanceShortMessage);
  p.is_return = true;
  EXPECT_TRUE(partners::customer_posting_refusal(before, p).isEmpty());
}

// A points part may cost at most the points held: a part costing more (the points
// spent or lowered in another window since, or a value rounded up to the cent) is
// refused, so that no payment takes the points below nought; floating-point noise
// in the cost is no reason to refuse.
TEST(CustomerAccountAfter, APointsPartAboveTheHeldPointsIsRefused) {
  struct Case {
    double held;
    double part;
    partners::PointsRule rule;
    bool refused;
  };
  // 7 points are worth 1 yuan: 1.43 yuan cost 10.01 points, 1.42 cost 9.94.
  const partners::PointsRule seven{1, 1, 1, 7};
  // 1 point is worth 0.1 yuan: 0.03 yuan cost 0.29999999999999993 points.
  const partners::PointsRule tenth{1, 1, 0.1, 1};
  for (const Case& c : {Case{1000, 10, kRule, false}, Case{150, 2, kRule, true}, Case{0, 0.01, kRule, true},
                        Case{10, 1.43, seven, true}, Case{10, 1.42, seven, false}, Case{10, 1.44, seven, true},
                        Case{99.9, 1, kRule, true}, Case{99.9, 0.99, kRule, false}, Case{0.3, 0.03, tenth, false},
                        Case{5000, 20, partners::PointsRule{1, 1, 0, 100}, true}}) {
    SCOPED_TRACE(std::to_string(c.held) + " / " + std::to_string(c.part));
    CustomerPosting p = sale(200, c.part, kNextMonth);
    p.rule = c.rule;
    CustomerAccount before;
    before.points = c.held;
    EXPECT_EQ(partners::customer_posting_refusal(before, p),
              c.refused ? partners::kPointsShortMessage : QString());
    // A return pays nothing with points and is never refused for them.
    p.is_return = true;
    EXPECT_TRUE(partners::customer_posting_refusal(before, p).isEmpty());
  }
}

// Posting after posting, each figure is stored as the cents and hundredths of a
// point it comes to, never a double that has drifted off them (1.1 + 3.2 is
// 4.300000000000001 as a sum of doubles).
TEST(CustomerAccountAfter, FiguresStayOnTheirDecimalsOverSeveralPostings) {
  CustomerAccount account{0, 0.3, 0, QString()};
  for (const double amount : {1.1, 3.2}) {
    CustomerPosting p = sale(amount, 0, kNextMonth);
    p.credit = amount / 11;  // 0.1, then about 0.29
    p.card = 0.1;
    account = partners::customer_account_after(account, p);
  }
  EXPECT_EQ(account.points, 4.3);
  EXPECT_EQ(account.balance, 0.39);
  EXPECT_EQ(account.card_balance, 0.1);  // 0.3 - 0.1 - 0.1 is 0.09999999999999998
}

}  // namespace
