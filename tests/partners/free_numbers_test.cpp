/*
 * Checks the number proposed for a new record: the first gap above the smallest number in use,
 * within the range given. The parametrized suite builds a table for each case and expects the same
 * outcome and text from next_free_number and next_free_number_indexed. The remaining tests hand in
 * a predicate for numbers that must be passed over, and ask for a table and a field that do not
 * exist, where the outcome has to be kFailed.
 */
#include "partners/free_numbers.h"

#include <gtest/gtest.h>

#include <ostream>

#include "partners/customer_table.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "support/case_names.h"

namespace {

using partners::FreeNumber;
using partners::NumberRange;
using partners_test::kPassword;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

struct FreeNumberCase {
  const char* name;
  NumberRange range;
  QList<int> numbers;  // numbers in use, in record order (0: a record saved with an empty box)
  FreeNumber::Outcome outcome;
  const char* proposal;
};

// googletest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const FreeNumberCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kProposed = FreeNumber::Outcome::kProposed;
constexpr auto kFull = FreeNumber::Outcome::kRangeFull;

// Both operations, with and without the index, give the same proposal.
class FreeNumberTest : public partners_test::CustomerTablesTest,
                       public ::testing::WithParamInterface<FreeNumberCase> {
 protected:
  // Appends the numbers in the order given, then builds the index over them. The checks are EXPECT
  // because ASSERT returns without a value, which a function returning QString does not allow.
  QString make_table(const QList<int>& numbers) {
    const QString table_path = path("khk/numbers.edb");
    EXPECT_TRUE(platform::db::create_table(table_path,
                                           {FieldDef{QStringLiteral("单位编号"), FieldType::kInt},
                                            FieldDef{QStringLiteral("单位名称"), FieldType::kText, 30}},
                                           kPassword));
    Table table(table_path, kPassword);
    for (int number : numbers) EXPECT_TRUE(table.append({number, QStringLiteral("客户%1").arg(number)}));
    EXPECT_TRUE(table.create_index(QStringLiteral("dwbh"), QStringLiteral("单位编号")));
    return table_path;
  }
};

TEST_P(FreeNumberTest, ProposesTheFirstGapAboveTheSmallestNumber) {
  const FreeNumberCase& c = GetParam();
  const QString table_path = make_table(c.numbers);
  const QString key = QStringLiteral("单位编号");
  // The indexed call runs twice: with the index made above and with a name no index has, which
  // must still give the full answer and not kFailed.
  for (const FreeNumber& result :
       {partners::next_free_number(table_path, key, kPassword, c.range),
        partners::next_free_number_indexed(table_path, QStringLiteral("khk\\dwbh.enx"), key, kPassword,
                                           c.range),
        partners::next_free_number_indexed(table_path, QStringLiteral("missing"), key, kPassword, c.range)}) {
    EXPECT_EQ(result.outcome, c.outcome) << result.error.toStdString();
    // A full range proposes nothing, so the number box is left empty.
    EXPECT_EQ(result.text, QString::fromUtf8(c.proposal));
  }
}

// The search starts at the smallest number in use, not at the start of the range: {800003, 800004}
// gives 800005 although 800001 is free. Only a table without numbers gives the lower bound. The
// top number in use outranks any gap: {900001, 999999} is full although 900002 is free. {777776}
// still gives 777777, the last of its range.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FreeNumberTest,
    ::testing::Values(
        FreeNumberCase{"EmptyCustomerTable", partners::kCustomerNumbers, {}, kProposed, "800001"},
        FreeNumberCase{"EmptyAreaTable", partners::kAreaNumbers, {}, kProposed, "10001"},
        FreeNumberCase{
            "GapIsFilled", partners::kCustomerNumbers, {800001, 800002, 800004}, kProposed, "800003"},
        FreeNumberCase{
            "GapInRecordOrder", partners::kCustomerNumbers, {800004, 800001, 800002}, kProposed, "800003"},
        FreeNumberCase{"NoGapGivesNext", partners::kCustomerNumbers, {800001, 800002}, kProposed, "800003"},
        FreeNumberCase{"StartsAtSmallest", partners::kCustomerNumbers, {800003, 800004}, kProposed, "800005"},
        FreeNumberCase{"UpperBoundUsedIsFull", partners::kSupplierNumbers, {900001, 999999}, kFull, ""},
        FreeNumberCase{"LastNumberUsedIsFull", partners::kReceivableNumbers, {777777}, kFull, ""},
        FreeNumberCase{"LastNumberFree", partners::kReceivableNumbers, {777776}, kProposed, "777777"},
        FreeNumberCase{"AreaGap", partners::kAreaNumbers, {10001, 10003}, kProposed, "10002"},
        // A record saved with an empty number box holds 0: it is no number and
        // must not pull the search down below the range.
        FreeNumberCase{
            "ZeroNumberIgnored", partners::kCustomerNumbers, {0, 800001, 800002}, kProposed, "800003"},
        FreeNumberCase{"OnlyZeroNumbers", partners::kCustomerNumbers, {0, 0}, kProposed, "800001"},
        FreeNumberCase{"ZeroAndGap", partners::kSupplierNumbers, {900002, 0, 900004}, kProposed, "900003"}),
    tessaro_test::CaseByName());

// Numbers documents still name are passed over. Many of them in the gaps (a shop
// that let hundreds of customers go) leave the numbers above the largest free; a
// holder that names every number (one that cannot be read) ends the search with a
// message, not a walk through the whole range.
TEST_F(FreeNumberTest, NumbersStillNamedArePassedOverAndManyOfThemEndInAMessage) {
  QList<int> numbers{800001};
  for (int n = 800500; n <= 800510; ++n) numbers << n;
  const QString table_path = make_table(numbers);
  const QString key = QStringLiteral("单位编号");
  // Gets a candidate as text and answers true to have it passed over. The gap from 800002 to
  // 800499, 498 numbers, is refused whole and 800500 to 800510 are in use, so 800511 is the first
  // left.
  const auto gaps_named = [](const QString& number) { return number.toInt() < 800500; };
  const FreeNumber past_gaps =
      partners::next_free_number(table_path, key, kPassword, partners::kCustomerNumbers, gaps_named);
  EXPECT_EQ(past_gaps.outcome, kProposed) << past_gaps.error.toStdString();
  EXPECT_EQ(past_gaps.text, QStringLiteral("800511"));

  // In the gap only 800002 and 800003 are passed over, so the search stays there and takes 800004
  // instead of going above 800510.
  const auto few_named = [](const QString& number) { return number.toInt() < 800004; };
  EXPECT_EQ(partners::next_free_number(table_path, key, kPassword, partners::kCustomerNumbers, few_named).text,
            QStringLiteral("800004"));

  const FreeNumber all_named = partners::next_free_number(table_path, key, kPassword, partners::kCustomerNumbers,
                                                          [](const QString&) { return true; });
  // Giving up is kFailed with a message, not kRangeFull: the range still has numbers that no
  // record uses.
  EXPECT_EQ(all_named.outcome, FreeNumber::Outcome::kFailed);
  EXPECT_EQ(all_named.error, partners::kNumbersStillNamedMessage);
}

using FreeNumberFailureTest = partners_test::CustomerTablesTest;

TEST_F(FreeNumberFailureTest, FailsOnAMissingTableOrField) {
  // No such table is created; the text must stay empty so that a caller cannot take a failure for
  // a proposal.
  const FreeNumber missing = partners::next_free_number(path("khk/none.edb"), QStringLiteral("单位编号"),
                                                        kPassword, partners::kAreaNumbers);
  EXPECT_EQ(missing.outcome, FreeNumber::Outcome::kFailed);
  EXPECT_TRUE(missing.text.isEmpty());

  // This table exists and holds a record, so only the field asked for is absent.
  make_customers({{800001, QStringLiteral("王丽华")}});
  const FreeNumber no_field = partners::next_free_number(
      partners::customer_table_path(folder()), QStringLiteral("区域编号"), kPassword, partners::kAreaNumbers);
  EXPECT_EQ(no_field.outcome, FreeNumber::Outcome::kFailed);
  EXPECT_FALSE(no_field.error.isEmpty());
}

}  // namespace
