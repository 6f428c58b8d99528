#include "partners/points_rule.h"

#include <gtest/gtest.h>

#include <QTest>
#include <optional>
#include <ostream>

#include "partners/points_rule_window.h"
#include "partners_test_support.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/ui/dialog_script.h"
#include "support/case_names.h"
#include "support/held_file.h"
#include "support/text_literal.h"

namespace {

using partners::PointsRule;
using partners_test::kPassword;
using platform::db::Table;

class PointsRuleTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    table_ = partners::points_table_path(folder());
    ASSERT_TRUE(platform::db::create_table(table_, partners::points_table_fields(), kPassword));
  }
  QList<QVariantList> records() {
    QList<QVariantList> result;
    Table table(table_, kPassword);
    for (table.first(); !table.eof(); table.next())
      result.append({table.number(1), table.number(2), table.number(3), table.number(4)});
    return result;
  }
  QString table_;
};

TEST_F(PointsRuleTest, TheFirstSaveAppendsAndTheSecondRewrites) {
  const partners::PointsRuleLoad empty = partners::load_points_rule(table_, kPassword);
  ASSERT_TRUE(empty.ok);
  EXPECT_FALSE(empty.rule.has_value());

  ASSERT_TRUE(partners::save_points_rule(table_, kPassword, {100, 1, 10, 100}).ok);
  EXPECT_EQ(records(), (QList<QVariantList>{{100.0, 1.0, 10.0, 100.0}}));
  ASSERT_TRUE(partners::save_points_rule(table_, kPassword, {50, 1, 10, 100}).ok);
  EXPECT_EQ(records(), (QList<QVariantList>{{50.0, 1.0, 10.0, 100.0}}));

  // Read back as the window shows it on reopening; the last two fields by name too.
  const partners::PointsRuleLoad load = partners::load_points_rule(table_, kPassword);
  ASSERT_TRUE(load.rule.has_value());
  EXPECT_EQ(load.rule->sales_amount, 50);
  Table table(table_, kPassword);
  EXPECT_EQ(table.number(partners::kCashValueField), 10);
  EXPECT_EQ(table.number(partners::kCashPointsField), 100);
}

// The save says it is done only once the rule is on the disk: a reader holding the
// file keeps the commit out, and the save says it failed with the rule unchanged.
TEST_F(PointsRuleTest, ASaveThatCannotBeCommittedSaysSo) {
  ASSERT_TRUE(partners::save_points_rule(table_, kPassword, {100, 1, 10, 100}).ok);
  {
    tessaro_test::FileReader reader(table_);
    const partners::SaveResult saved = partners::save_points_rule(table_, kPassword, {50, 1, 10, 100});
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.error.isEmpty());
  }
  platform::db::close_all_tables();
  EXPECT_EQ(records(), (QList<QVariantList>{{100.0, 1.0, 10.0, 100.0}}));
}

// Two windows: the one that read the rule before the other saved would write its
// old numbers back. Its save is refused and the other's rule stays.
TEST_F(PointsRuleTest, ASaveOverARuleChangedSinceItWasReadIsRefused) {
  ASSERT_TRUE(partners::save_points_rule(table_, kPassword, {100, 1, 10, 100}).ok);
  const platform::db::LoadedCounts read({table_});
  ASSERT_TRUE(partners::save_points_rule(table_, kPassword, {50, 1, 10, 100}, &read).ok);
  const partners::SaveResult stale = partners::save_points_rule(table_, kPassword, {100, 2, 10, 100}, &read);
  EXPECT_FALSE(stale.ok);
  EXPECT_EQ(stale.error, partners::kPointsRuleChangedMessage);
  EXPECT_EQ(records(), (QList<QVariantList>{{50.0, 1.0, 10.0, 100.0}}));
}

TEST(PointsRuleArithmetic, SalesEarnPointsAndPointsPay) {
  const PointsRule rule{100, 1, 10, 100};
  EXPECT_DOUBLE_EQ(rule.points_for_sale(250), 2.5);
  EXPECT_DOUBLE_EQ(rule.cash_for_points(250), 25);
}

struct ZeroCase {
  const char* name;
  PointsRule rule;
  const QString* message;
};
void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.name; }

class ZeroDivisorTest : public PointsRuleTest, public ::testing::WithParamInterface<ZeroCase> {};

// The sales amount and the points of the cash value divide: 0 there is refused
// and the stored rule stays.
TEST_P(ZeroDivisorTest, IsRefusedAndNothingIsWritten) {
  ASSERT_TRUE(partners::save_points_rule(table_, kPassword, {100, 1, 10, 100}).ok);
  const ZeroCase& c = GetParam();
  EXPECT_EQ(partners::points_rule_refusal(c.rule), *c.message);
  const partners::SaveResult saved = partners::save_points_rule(table_, kPassword, c.rule);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.error, *c.message);
  EXPECT_EQ(records(), (QList<QVariantList>{{100.0, 1.0, 10.0, 100.0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ZeroDivisorTest,
    ::testing::Values(
        ZeroCase{"SalesAmount", {0, 1, 10, 100}, &partners::kSalesAmountZeroMessage},
        ZeroCase{"NearlyZeroSalesAmount", {0.00000001, 1, 10, 100}, &partners::kSalesAmountZeroMessage},
        ZeroCase{"CashPoints", {100, 1, 10, 0}, &partners::kCashPointsZeroMessage},
        ZeroCase{"AllEmpty", {0, 0, 0, 0}, &partners::kSalesAmountZeroMessage}),
    tessaro_test::CaseByName());

TEST(PointsRuleRefusal, ZeroEarningsAndCashValueAreAllowed) {
  EXPECT_TRUE(partners::points_rule_refusal({100, 0, 0, 100}).isEmpty());
}

}  // namespace

namespace {

// A rule stored in any form (fractions of points, an amount of three decimals from
// before amounts were checked, a 0 the readers take as "no points") stands as
// stored: changing 抵扣金额 alone saves, and the other three numbers stay exactly as
// they were.
TEST_F(PointsRuleTest, AStoredRuleOfAnyFormSavesWhenOneBoxIsChanged) {
  const QList<PointsRule> stored_rules = {{100, 1.5, 10, 100}, {100, 1, 10, 0.5}, {0.125, 1, 10, 100},
                                          {100, 2, 10, 150},   {0, 1, 10, 100},   {100, 1, 10, 0}};
  for (const PointsRule& stored : stored_rules) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                     .arg(stored.sales_amount)
                     .arg(stored.sales_points)
                     .arg(stored.cash_value)
                     .arg(stored.cash_points)
                     .toStdString());
    ASSERT_TRUE(Table(table_, kPassword).zap());
    ASSERT_TRUE(
        Table(table_, kPassword)
            .append({stored.sales_amount, stored.sales_points, stored.cash_value, stored.cash_points}));
    platform::ui::DialogScript script;
    partners::PointsRuleWindow window(table_, kPassword);
    window.open_non_modal(nullptr);
    window.编辑框3->selectAll();
    QTest::keyClicks(window.编辑框3, "20");
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window.按钮1, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts(), QStringList{u("保存完成")});
    EXPECT_EQ(records(),
              (QList<QVariantList>{{stored.sales_amount, stored.sales_points, 20.0, stored.cash_points}}));
    window.force_close();
  }
}

// The points are numbers: a fraction typed is taken as typed, while what is no
// plain number, or below zero, is refused naming its box.
TEST_F(PointsRuleTest, TypedPointsAreNumbersNotBelowZero) {
  struct Case {
    const char* typed;
    std::optional<double> points;
    const char* refusal;
  };
  const Case cases[] = {{"2.5", 2.5, ""},
                        {" 3 ", 3, ""},
                        {"", 0, ""},
                        {"0.333", 0.333, ""},
                        {"1,000", std::nullopt, "销售金额换分公式的积分只能填写数字"},
                        {"１２", std::nullopt, "销售金额换分公式的积分只能填写数字"},
                        {"1e3", std::nullopt, "销售金额换分公式的积分只能填写数字"},
                        {"-1", std::nullopt, "销售金额换分公式的积分不能为负数"},
                        {"1000000000000", std::nullopt, "销售金额换分公式的积分不能超过999999999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const partners::TypedPointsRule typed = partners::read_points_rule("100", u(c.typed), "10", "100");
    EXPECT_EQ(typed.refusal, u(c.refusal));
    if (c.points) {
      ASSERT_TRUE(typed.rule);
      EXPECT_DOUBLE_EQ(typed.rule->sales_points, *c.points);
    } else {
      EXPECT_EQ(typed.box, 1);
    }
  }
}

// A rule that could not be read shows nothing to keep: closing, with nothing typed,
// asks nothing.
TEST_F(PointsRuleTest, AWindowThatCouldNotReadTheRuleClosesWithoutAskingWhenNothingIsTyped) {
  ASSERT_TRUE(platform::db::table_file_delete(table_));
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  partners::PointsRuleWindow window(table_, kPassword);
  window.open_non_modal(nullptr);
  ASSERT_EQ(script.shown().size(), 1);
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(script.shown().size(), 1);
  window.force_close();
}

}  // namespace
