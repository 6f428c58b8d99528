/*
 * Checks the searches over a customer table: by shortcut prefix, by one chosen grid row, by level
 * and by opening date, plus which columns printing hides by default. The fixture fills a customer
 * table before each test. The quick search returns its matches directly, while the other customer
 * searches write theirs to a result table that is then read back by name, so both the chosen rows
 * and their order are compared.
 */
#include "partners/customer_queries.h"

#include <gtest/gtest.h>

#include "partners/customer_table.h"
#include "partners/member_levels.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace {

using partners::PartnerMatch;
using partners_test::kPassword;
using platform::db::Table;

class CustomerQueriesTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    table_ = partners::customer_table_path(folder());
    // The rows are picked for their edge cases: "Ana" and "alan" differ in case, one shortcut is
    // empty, two opening dates are blank, and 800005 occurs twice.
    make_customers({customer(800001, "王丽华", "wlh", "普通会员", "2026-01-05"),
                    customer(800002, "安娜", "Ana", "银卡会员", "2026-02-10"),
                    customer(800003, "艾伦", "alan", "金卡会员", ""),
                    customer(800004, "无简码", "", "普通会员", "2026-03-01"),
                    customer(800005, "阿明", "am", "普通会员", "2026-02-28"),
                    customer(800005, "阿明二", "am2", "银卡会员", "")});
  }

  static QVariantList customer(int number, const char* name, const char* shortcut, const char* level,
                               const char* opened) {
    // Values go in by column position, so an index must follow the table's field order; positions
    // not set here stay null.
    QVariantList values(19);
    values[0] = number;
    values[1] = u(name);
    values[2] = u(shortcut);
    values[8] = u(level);
    values[15] = opened;
    return values;
  }

  // Opens the result table afresh on each call, so it shows what the latest query wrote, in record
  // order.
  QStringList result_names() {
    QStringList names;
    Table result(path("lsk/lssjk.edb"), kPassword);
    for (result.first(); !result.eof(); result.next()) names << result.text(u("单位名称"));
    return names;
  }

  QString table_;
};

TEST_F(CustomerQueriesTest, QuickSearchIsACaseSensitivePrefixOfTheShortcut) {
  struct Case {
    const char* query;
    QList<PartnerMatch> expected;
  };
  const QList<Case> cases = {
      {"a", {{"800003", u("艾伦")}, {"800005", u("阿明")}, {"800005", u("阿明二")}}},
      {"am", {{"800005", u("阿明")}, {"800005", u("阿明二")}}},
      {"am2", {{"800005", u("阿明二")}}},
      {"A", {{"800002", u("安娜")}}},
      {"wlhx", {}},  // a shortcut shorter than the query
      {"", {}},      // nobody, so not the customer without a shortcut either
      {" ", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(partners::quick_query_by_shortcut(table_, kPassword, u(c.query)), c.expected) << c.query;
}

TEST_F(CustomerQueriesTest, AQueryLineFindsItsOwnCustomerAmongEqualNumbers) {
  QString error;
  // The number alone would match both 800005 rows; the name narrows it to one.
  ASSERT_TRUE(partners::write_query_result(table_, kPassword, path("lsk/lssjk.edb"),
                                           partners::cond_unit_in_grid_row({"800005", u("阿明二")}), &error))
      << error.toStdString();
  EXPECT_EQ(result_names(), QStringList{u("阿明二")});
  // A customer deleted meanwhile: an empty result.
  ASSERT_TRUE(partners::write_query_result(table_, kPassword, path("lsk/lssjk.edb"),
                                           partners::cond_unit_in_grid_row({"800009", u("王丽华")}), &error));
  EXPECT_TRUE(result_names().isEmpty());
}

TEST_F(CustomerQueriesTest, ClassSearches) {
  const QString levels = partners::level_table_path(folder());
  ASSERT_TRUE(platform::db::create_table(levels, partners::level_table_fields(), kPassword));
  {
    Table table(levels, kPassword);
    ASSERT_TRUE(table.append({u("普通会员"), u("否"), u("否"), 1, QString()}));
    ASSERT_TRUE(table.append({u("银卡会员"), u("否"), u("可"), 0.95, u("可")}));
    ASSERT_TRUE(table.append({u("金卡会员"), u("否"), u("可"), 0.88, u("否")}));
  }
  using partners::levels_with_flag;
  // 普通会员 has a blank answer here and 金卡会员 has 否: a blank counts as not allowed.
  EXPECT_EQ(levels_with_flag(levels, kPassword, u("可否挂账"), false), (QStringList{u("普通会员"), u("金卡会员")}));
  EXPECT_EQ(levels_with_flag(levels, kPassword, u("可否免单"), true), QStringList{});

  QString error;
  const QString result = path("lsk/lssjk.edb");
  // Level by level in the order of the levels, not in record order.
  ASSERT_TRUE(partners::write_level_query_result(table_, kPassword, result, {u("金卡会员"), u("普通会员")}, &error));
  // 艾伦 is the third record but comes first because 金卡会员 is listed first; within 普通会员 the record
  // order holds.
  EXPECT_EQ(result_names(), (QStringList{u("艾伦"), u("王丽华"), u("无简码"), u("阿明")}));
  ASSERT_TRUE(partners::write_level_query_result(table_, kPassword, result, {}, &error));
  // An empty level list selects nobody, and the four names of the previous query must be gone.
  EXPECT_TRUE(result_names().isEmpty());

  ASSERT_TRUE(partners::write_query_result(
      table_, kPassword, result, partners::opened_between(QDate(2026, 2, 10), QDate(2026, 2, 28)), &error));
  // Both ends count: 安娜 opened on the first day and 阿明 on the last. Blank dates stay out.
  EXPECT_EQ(result_names(), (QStringList{u("安娜"), u("阿明")}));
  ASSERT_TRUE(partners::write_query_result(
      table_, kPassword, result, partners::opened_between(QDate(2026, 3, 1), QDate(2026, 2, 1)), &error));
  // Reversed dates are not swapped; swapped, they would find three customers.
  EXPECT_TRUE(result_names().isEmpty());
}

TEST(CustomerPrintFields, TheDefaultHidesTheAccountAndCardColumns) {
  EXPECT_EQ(partners::hidden_print_columns(partners::kDefaultCustomerPrintFields),
            (QList<int>{9, 10, 11, 12, 15, 16, 17}));
  // A setting shorter than the column list hides nothing: columns without an entry count as shown.
  EXPECT_TRUE(partners::hidden_print_columns("1,1,1").isEmpty());
}

}  // namespace
