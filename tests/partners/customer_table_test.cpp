/*
 * Checks how the customer table's indexes dwbh, dwmc and qy are probed and rebuilt, and that the
 * shipped sample data agrees with itself. The index tests start from two customers with the
 * indexes built, drop one or two, and follow customer_number_index_missing with
 * ensure_customer_indexes. The other two install the sample files: one sets the session and clock
 * before calling prepare_customer_hub, the other reads the level, customer and points tables
 * directly.
 */
#include "partners/customer_table.h"

#include <gtest/gtest.h>

#include "partners/customer_module.h"
#include "partners/customers_state.h"
#include "partners/free_numbers.h"
#include "partners/member_levels.h"
#include "partners/points_rule.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace {

using partners_test::kPassword;
using platform::db::Table;

class CustomerIndexTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    // 800002 is stored before 800001, so record order and number order differ and a test can tell
    // whether the number index is in use.
    make_customers({{800002, QStringLiteral("陈志远"), QStringLiteral("CZY")},
                    {800001, QStringLiteral("王丽华"), QStringLiteral("WLH")}});
    table_ = partners::customer_table_path(folder());
    // A failed assertion here keeps googletest from running the test body, so the tests may take
    // the indexes as present.
    ASSERT_TRUE(partners::ensure_customer_indexes(table_, kPassword).ok);
  }
  QString table_;
};

TEST_F(CustomerIndexTest, AMissingNumberIndexRebuildsAllThree) {
  // The probe looks at dwbh alone; with qy dropped too, its return shows a full rebuild and not a
  // repair of the one index.
  drop_index(table_, QStringLiteral("dwbh"));
  drop_index(table_, QStringLiteral("qy"));
  ASSERT_TRUE(partners::customer_number_index_missing(table_, kPassword));

  ASSERT_TRUE(partners::ensure_customer_indexes(table_, kPassword).ok);
  for (const QString& index : {QStringLiteral("dwbh"), QStringLiteral("dwmc"), QStringLiteral("qy")})
    EXPECT_TRUE(has_index(table_, index)) << index.toStdString();

  // The rebuilt number index orders the customers by number.
  Table customers;
  ASSERT_TRUE(customers.open(table_, kPassword, {QStringLiteral("khk\\dwbh.enx")}));
  // In record order this would land on 800002; 800001 comes first only by the index.
  customers.first();
  EXPECT_EQ(customers.number(QStringLiteral("单位编号")), 800001);
  ASSERT_TRUE(customers.seek(800002));
  EXPECT_EQ(customers.text(QStringLiteral("单位名称")), QStringLiteral("陈志远"));
}

TEST_F(CustomerIndexTest, TheProbeForAMissingIndexLeavesNoErrorBehind) {
  drop_index(table_, QStringLiteral("dwbh"));
  ASSERT_TRUE(partners::customer_number_index_missing(table_, kPassword));
  // last_error() belongs to no single Table, so a message left there by the probe could be shown
  // later for an unrelated failure.
  EXPECT_FALSE(platform::db::last_error().contains(QStringLiteral("索引不存在")))
      << platform::db::last_error().toStdString();
  ASSERT_TRUE(partners::ensure_customer_indexes(table_, kPassword).ok);
  EXPECT_FALSE(platform::db::last_error().contains(QStringLiteral("索引不存在")))
      << platform::db::last_error().toStdString();

  // A later failure is told with its own words.
  Table customers;
  ASSERT_TRUE(customers.open(table_, kPassword));
  EXPECT_FALSE(customers.use_index(QStringLiteral("nosuch")));
  EXPECT_EQ(platform::db::last_error(), QStringLiteral("索引不存在：nosuch"));
  Table missing;
  EXPECT_FALSE(missing.open(folder() + QStringLiteral("/nosuch.edb"), kPassword));
  EXPECT_FALSE(platform::db::last_error().isEmpty());
  EXPECT_EQ(platform::db::last_error(), missing.error());
}

TEST_F(CustomerIndexTest, OnlyTheNumberIndexIsLookedAt) {
  drop_index(table_, QStringLiteral("qy"));
  // With dwbh still in place the probe answers false, and ensure_customer_indexes then reports ok
  // without restoring qy: its ok does not mean that all three exist.
  EXPECT_FALSE(partners::customer_number_index_missing(table_, kPassword));
  ASSERT_TRUE(partners::ensure_customer_indexes(table_, kPassword).ok);
  EXPECT_FALSE(has_index(table_, QStringLiteral("qy")));
  EXPECT_TRUE(has_index(table_, QStringLiteral("dwmc")));
}

using ShippedCustomerDataTest = partners_test::CustomerTablesTest;

TEST_F(ShippedCustomerDataTest, HubStartSetsTheYearTableAndBuildsTheIndexes) {
  install_sample_data();
  partners::customers.reset();
  core::Session context;
  context.customer_folder = path("khk");
  context.goods_folder = QStringLiteral("spk");
  context.table_password = platform::settings::table_password();
  partners::set_customer_session(context);
  // The clock is pinned for this one call, so the expected table name holds whatever the real date
  // is; the null QDateTime goes in before the next ASSERT could leave the test early.
  platform::text::set_clock_for_tests(QDateTime(QDate(2011, 5, 3), QTime(9, 0)));
  const partners::SaveResult prepared = partners::prepare_customer_hub();
  platform::text::set_clock_for_tests(QDateTime());

  ASSERT_TRUE(prepared.ok) << prepared.error.toStdString();
  EXPECT_EQ(partners::customers.year_document_table, QStringLiteral("spk\\bjaaspltt.edb"));
  Table customers(path("khk/khsz.edb"), context.table_password);
  for (const QString& index : {QStringLiteral("dwbh"), QStringLiteral("dwmc"), QStringLiteral("qy")})
    EXPECT_TRUE(customers.use_index(index)) << index.toStdString();
}

// The shipped data lets a new installation sell to a member at once: every customer
// names a shipped level and carries its discount, and the points rule divides by
// nothing that is 0.
TEST_F(ShippedCustomerDataTest, CustomersLevelsAndPointsRuleAgree) {
  install_sample_data();
  const QString password = platform::settings::table_password();
  const partners::LevelsLoad levels = partners::load_levels(path("khk/khjb.edb"), password);
  ASSERT_TRUE(levels.ok) << levels.error.toStdString();
  QStringList names;
  // The names keep the row order of levels.rows, so a position found in them is also the row to
  // read the discount from.
  for (const partners::LevelRow& row : levels.rows) names << row[partners::kLevelNameColumn];
  EXPECT_EQ(names, (QStringList{QStringLiteral("普通会员"), QStringLiteral("银卡会员"),
                                QStringLiteral("金卡会员")}));

  Table customers(path("khk/khsz.edb"), password);
  ASSERT_EQ(customers.fields(), partners::customer_table_fields());
  int members = 0;
  for (customers.first(); !customers.eof(); customers.next()) {
    const double number = customers.number(QStringLiteral("单位编号"));
    EXPECT_GE(number, partners::kCustomerNumbers.lower);
    EXPECT_LE(number, partners::kCustomerNumbers.upper);
    const QString level = customers.text(QStringLiteral("级别"));
    if (level.isEmpty()) continue;  // the walk-in customer
    ++members;
    // indexOf gives -1 for an unknown level; the ASSERT stops the test before -1 could index
    // levels.rows.
    const int row = static_cast<int>(names.indexOf(level));
    ASSERT_GE(row, 0) << level.toStdString();
    EXPECT_TRUE(
        platform::text::num_equal(customers.number(QStringLiteral("折扣")),
                                  platform::text::to_number(levels.rows[row][partners::kDiscountColumn])))
        << customers.text(QStringLiteral("单位名称")).toStdString();
  }
  // Without this lower bound an empty customer table would pass, since the loop would check
  // nothing.
  EXPECT_GE(members, 5);

  const partners::PointsRuleLoad rule = partners::load_points_rule(path("khk/jfsz.edb"), password);
  ASSERT_TRUE(rule.ok && rule.rule);
  EXPECT_TRUE(partners::points_rule_refusal(*rule.rule).isEmpty());
}

}  // namespace
