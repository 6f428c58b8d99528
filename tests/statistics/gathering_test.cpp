#include "statistics/gathering.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "platform/db/table.h"
#include "statistics_test_support.h"

namespace {

using namespace statistics;
using statistics_test::at;
using statistics_test::Line;

class GatheringTest : public statistics_test::StatisticsTablesTest {
 protected:
  Gathering gathering(const QString& folder, const QDate& start, const QDate& end) const {
    return {folder, statistics_test::password(), start, end, work(), full_copy(), returns()};
  }
  // The work table, after checking that the full copy holds the same records.
  QStringList gathered() const {
    const QStringList lines = rows(work());
    EXPECT_EQ(rows(full_copy()), lines);
    return lines;
  }
};

// The period is the date part of 日期: every time of the day counts, the days
// around it do not; a longer period takes both of its end days.
TEST_F(GatheringTest, PeriodTakesWholeDaysFromStartToEnd) {
  post(sales_folder(), {{at(2026, 3, 9, 23, 59, 59), "LS260309t1"},
                        {at(2026, 3, 10, 0, 0, 0), "LS260310t1"},
                        {at(2026, 3, 10, 12, 30), "LS260310t2"},
                        {at(2026, 3, 10, 23, 59, 59), "LS260310t3"},
                        {at(2026, 3, 11, 0, 0, 0), "LS260311t1"},
                        {at(2026, 3, 12, 18, 0), "LS260312t1"},
                        {at(2026, 3, 13, 0, 0), "LS260313t1"}});
  QString error;
  const QDate day(2026, 3, 10);
  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), day, day), SalesSource::kRetail, &error)) << error.toStdString();
  EXPECT_EQ(gathered(), (QStringList{"LS260310t1 1 10 2", "LS260310t2 1 10 2", "LS260310t3 1 10 2"}));

  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), day, QDate(2026, 3, 12)), SalesSource::kRetail, &error));
  EXPECT_EQ(gathered().size(), 5);
  EXPECT_TRUE(gathered().first().startsWith("LS260310t1"));
  EXPECT_TRUE(gathered().last().startsWith("LS260312t1"));
}

// With the forward documents, returns follow every LS and PF line with 数量, 金额
// and 利润 negated; a value of 0 stays 0 (never -0). Gathered alone they keep
// their stored values. Posted customer orders count as wholesale.
TEST_F(GatheringTest, SalesReturnsAreNegatedAfterTheForwardLinesOnlyWhenMixed) {
  const QDate day(2026, 5, 2);
  post(sales_folder(), {{at(2026, 5, 2), "XT260502t1", 2, 30, 6},
                        {at(2026, 5, 2), "LS260502t1", 1, 10, 2},
                        {at(2026, 5, 2), "XT260502t2", 0, 15, 0},
                        {at(2026, 5, 2), "PF260502t1", 4, 40, 8},
                        {at(2026, 5, 2), "XD260502t1", 5, 50, 10},
                        {at(2026, 5, 2), "CG260502t1", 9, 90, 0}});
  QString error;
  ASSERT_TRUE(gather_sales_mixed(gathering(sales_folder(), day, day), SalesMix::kAllThree, &error)) << error.toStdString();
  EXPECT_EQ(gathered(), (QStringList{"LS260502t1 1 10 2", "PF260502t1 4 40 8", "XD260502t1 5 50 10",
                                     "XT260502t1 -2 -30 -6", "XT260502t2 0 -15 0"}));
  EXPECT_EQ(rows(returns()), (QStringList{"XT260502t1 -2 -30 -6", "XT260502t2 0 -15 0"}));
  platform::db::Table work(this->work(), statistics_test::password());
  ASSERT_TRUE(work.go(5));
  EXPECT_FALSE(std::signbit(work.number("数量")));
  EXPECT_FALSE(std::signbit(work.number("利润")));
  work.close();

  ASSERT_TRUE(gather_sales_mixed(gathering(sales_folder(), day, day), SalesMix::kRetailAndWholesale, &error));
  EXPECT_EQ(gathered(), (QStringList{"LS260502t1 1 10 2", "PF260502t1 4 40 8", "XD260502t1 5 50 10"}));

  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), day, day), SalesSource::kReturns, &error));
  EXPECT_EQ(gathered(), (QStringList{"XT260502t1 2 30 6", "XT260502t2 0 15 0"}));
  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), day, day), SalesSource::kWholesale, &error));
  EXPECT_EQ(gathered(), (QStringList{"PF260502t1 4 40 8", "XD260502t1 5 50 10"}));
  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), day, day), SalesSource::kRetail, &error));
  EXPECT_EQ(gathered(), (QStringList{"LS260502t1 1 10 2"}));
}

// A period over the turn of the year reads both years' tables, in year order.
TEST_F(GatheringTest, PeriodOverTwoYearsReadsEveryYearTable) {
  post(sales_folder(), {{at(2027, 1, 3), "LS270103t1"},
                        {at(2026, 12, 30), "LS261230t1"},
                        {at(2026, 11, 30), "LS261130t1"},
                        {at(2027, 1, 20), "LS270120t1"}});
  QString error;
  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), QDate(2026, 12, 1), QDate(2027, 1, 15)),
                                      SalesSource::kRetail, &error));
  EXPECT_EQ(gathered(), (QStringList{"LS261230t1 1 10 2", "LS270103t1 1 10 2"}));
  EXPECT_EQ(period_years(QDate(2025, 12, 1), QDate(2027, 1, 1)), (QList<int>{2025, 2026, 2027}));
}

// 商品采购 is purchases, posted purchase orders and stock-ins, never transfers,
// losses or gains; with 商品退库 the stock-in returns stand in record order with
// 数量 and 金额 negated and 利润 as stored, so a stock-in and its return net out.
TEST_F(GatheringTest, PurchaseSourcesTakeThePurchasePrefixesAndNegateReturnsWhenBoth) {
  const QDate day(2026, 6, 1);
  post(purchase_folder(), {{at(2026, 6, 1), "CG260601t1", 3, 30, 0},
                           {at(2026, 6, 1), "RT260601t1", 1, 12, 5},
                           {at(2026, 6, 1), "RK260601t1"},
                           {at(2026, 6, 1), "DB260601t1"},
                           {at(2026, 6, 1), "BS260601t1"},
                           {at(2026, 6, 1), "BY260601t1"},
                           {at(2026, 6, 1), "CT260601t1"},
                           {at(2026, 6, 1), "CD260601t1", 2, 20, 0}});
  QString error;
  ASSERT_TRUE(gather_purchase_one_source(gathering(purchase_folder(), day, day), PurchaseSource::kPurchases, &error));
  EXPECT_EQ(gathered(), (QStringList{"CG260601t1 3 30 0", "RK260601t1 1 10 2", "CD260601t1 2 20 0"}));
  ASSERT_TRUE(gather_purchase_one_source(gathering(purchase_folder(), day, day), PurchaseSource::kReturns, &error));
  EXPECT_EQ(gathered(), (QStringList{"RT260601t1 1 12 5"}));
  ASSERT_TRUE(gather_purchase_both(gathering(purchase_folder(), day, day), &error));
  EXPECT_EQ(gathered(), (QStringList{"CG260601t1 3 30 0", "RT260601t1 -1 -12 5", "RK260601t1 1 10 2",
                                     "CD260601t1 2 20 0"}));
}

// The purchase window lets a start after the end through: the end day alone.
TEST_F(GatheringTest, StartAfterEndTakesTheEndDayOnly) {
  post(purchase_folder(), {{at(2026, 6, 1), "CG260601t1"}, {at(2026, 6, 3), "CG260603t1"}, {at(2026, 6, 5), "CG260605t1"}});
  QString error;
  ASSERT_TRUE(gather_purchase_one_source(gathering(purchase_folder(), QDate(2026, 6, 5), QDate(2026, 6, 1)),
                                         PurchaseSource::kPurchases, &error));
  EXPECT_EQ(gathered(), (QStringList{"CG260601t1 1 10 2"}));
}

// A year without its table gives an empty work table and full copy; a gathering
// that cannot write leaves both empty rather than half gathered.
TEST_F(GatheringTest, MissingYearTableGivesEmptyTablesAndAFailureEmptiesThem) {
  post(sales_folder(), {{at(2026, 2, 1), "LS260201t1"}});
  QString error;
  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), QDate(2026, 2, 1), QDate(2026, 2, 1)),
                                      SalesSource::kRetail, &error));
  ASSERT_EQ(gathered().size(), 1);
  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), QDate(2025, 2, 1), QDate(2025, 2, 1)),
                                      SalesSource::kRetail, &error));
  EXPECT_EQ(gathered(), QStringList{});

  ASSERT_TRUE(gather_sales_one_source(gathering(sales_folder(), QDate(2026, 2, 1), QDate(2026, 2, 1)),
                                      SalesSource::kRetail, &error));
  // A folder where the returns table belongs: it cannot be written.
  ASSERT_TRUE(QDir(dir_).mkpath("lsk/fhsjk.edb/x"));
  EXPECT_FALSE(gather_sales_mixed(gathering(sales_folder(), QDate(2026, 2, 1), QDate(2026, 2, 1)), SalesMix::kAllThree,
                                  &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(rows(work()), QStringList{});
  EXPECT_EQ(rows(full_copy()), QStringList{});
}

}  // namespace
