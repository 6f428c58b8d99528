/*
 * Checks how a posted document becomes one record in a statement table. A document type and a
 * payment split go into posting_statement_record, statement_table_name picks the table file for
 * the same type, and write_statement_record appends the result, which is then read back through a
 * newly opened Table. The fixture creates three empty tables for each test, so plain record counts
 * show where a record went. The last test uses the installed sample tables instead.
 */
#include "documents/posting/statement_records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <ostream>

#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/case_names.h"
#include "support/program_dir_fixture.h"

namespace {

using documents::PaymentSplit;
using platform::db::Table;

const QString kStatementPassword = QStringLiteral("dzmm");

// The checkout of one document: total 200, cash 90, card 30, points 20, credit 50,
// gift 10 (a sale); the other families only carry their total and cash.
const PaymentSplit kPayment{200, 90, 30, 20, 50, 10, QStringLiteral("上次欠款50")};

// The amounts follow the table's field order, not PaymentSplit's: the credit of 50 comes third,
// ahead of card 30 and points 20. The six values of kPayment all differ, so two swapped fields
// fail a sale case.
struct StatementCase {
  const char* name;
  int type;
  const char* table;
  // 应收金额, 现收金额, 挂账金额, 卡抵金额, 分抵金额, 赠送金额
  std::array<double, 6> amounts;
};

void PrintTo(const StatementCase& c, std::ostream* out) { *out << c.name; }

class StatementTablesTest : public tessaro_test::ProgramDirTest {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test works on a table that was
  // not created.
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path("dzk")));
    for (const QString& name :
         {documents::kSalesStatementTable, documents::kPurchaseStatementTable, documents::kStorageStatementTable})
      ASSERT_TRUE(platform::db::create_table(table_path(name), documents::statement_record_fields(), kStatementPassword));
  }
  QString table_path(const QString& name) const { return path("dzk/" + name); }
  int records(const QString& name) { return Table(table_path(name), kStatementPassword).count(); }
};

// Each case gets its own fixture object and SetUp, so a record posted by one case is not counted
// in the next.
class StatementRecordTest : public StatementTablesTest, public ::testing::WithParamInterface<StatementCase> {};

// Fields 1 to 4 name the document and who took the money; 5 to 10 carry the money as
// the family books it; 收款 stays false, being the handover's mark.
TEST_P(StatementRecordTest, PostingAppendsTheElevenFieldsToTheFamilysTable) {
  const StatementCase& c = GetParam();
  const std::optional<documents::StatementRecord> record = documents::posting_statement_record(
      c.type, QDate(2026, 12, 12), QStringLiteral("XS261212t3"), QStringLiteral("张三服饰"),
      QStringLiteral("李会计"), kPayment);
  // Has to be fatal, because the optional is dereferenced below.
  ASSERT_TRUE(record.has_value());
  const QString table_name = documents::statement_table_name(c.type);
  EXPECT_EQ(table_name, QString::fromUtf8(c.table));
  const partners::SaveResult written =
      documents::write_statement_record(table_path(table_name), kStatementPassword, *record);
  ASSERT_TRUE(written.ok) << written.error.toStdString();

  Table table(table_path(table_name), kStatementPassword);
  ASSERT_EQ(table.count(), 1);
  ASSERT_EQ(table.field_count(), 11);
  const QStringList names = {"日期",     "单据编号", "往来单位", "收款人",   "应收金额", "现收金额",
                             "挂账金额", "卡抵金额", "分抵金额", "赠送金额", "收款"};
  // Table fields count from 1 and the list from 0, hence i + 1.
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(table.field_name(i + 1), names[i]);
  table.first();
  EXPECT_EQ(table.date(1), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
  EXPECT_EQ(table.text(2), QStringLiteral("XS261212t3"));
  EXPECT_EQ(table.text(3), QStringLiteral("张三服饰"));
  EXPECT_EQ(table.text(4), QStringLiteral("李会计"));
  // The money starts at field 5: for a sale, i = 2 reads field 7, 挂账金额, and expects 50.
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(table.number(5 + i), c.amounts[i]) << table.field_name(5 + i).toStdString();
  EXPECT_FALSE(table.logical(11));

  // Nothing went to the other families' tables.
  int others = 0;
  for (const QString& name :
       {documents::kSalesStatementTable, documents::kPurchaseStatementTable, documents::kStorageStatementTable})
    if (name != table_name) others += records(name);
  EXPECT_EQ(others, 0);
}

// The same payment is booked by type: a sale keeps 200 and 90, a purchase negates them to -200 and
// -90, and the two returns book only the cash, -90 to a customer and 90 for a stock-in return.
INSTANTIATE_TEST_SUITE_P(
    Types, StatementRecordTest,
    ::testing::Values(StatementCase{"RetailSale", 1, "spdzd.edb", {200, 90, 50, 30, 20, 10}},
                      StatementCase{"CustomerOrderPostedAsWholesale", 3, "spdzd.edb", {200, 90, 50, 30, 20, 10}},
                      StatementCase{"CustomerReturn", 4, "spdzd.edb", {0, -90, 0, 0, 0, 0}},
                      StatementCase{"Purchase", 5, "gjdzd.edb", {-200, -90, 0, 0, 0, 0}},
                      StatementCase{"StockIn", 8, "kcdzd.edb", {-200, -90, 0, 0, 0, 0}},
                      StatementCase{"StockInReturn", 9, "kcdzd.edb", {0, 90, 0, 0, 0, 0}}),
    tessaro_test::CaseByName());

TEST(StatementRecords, DocumentsWithoutPaymentWriteNone) {
  // These types get the full kPayment too, so it is the type alone that suppresses the record.
  for (int type : {7, 10, 11, 12}) {
    EXPECT_TRUE(documents::statement_table_name(type).isEmpty()) << type;
    EXPECT_FALSE(documents::posting_statement_record(type, QDate(2026, 1, 1), "DB260101t1", "", "", kPayment))
        << type;
  }
}

// A record the table cannot hold is refused whole, with the table's reason: a
// partner name wider than the field, or a table that is not there.
TEST_F(StatementTablesTest, ARefusedRecordLeavesTheTableAsItWas) {
  documents::StatementRecord record;
  record.document_number = QStringLiteral("LS260101t1");
  record.partner = QString(41, u'x');
  const partners::SaveResult refused =
      documents::write_statement_record(table_path(documents::kSalesStatementTable), kStatementPassword, record);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.isEmpty());
  // A row appended before its fields were refused would show up here as a count of 1.
  EXPECT_EQ(records(documents::kSalesStatementTable), 0);

  // The default record has no over-long partner name, so this refusal comes from the path.
  const partners::SaveResult missing =
      documents::write_statement_record(path("dzk/none.edb"), kStatementPassword, documents::StatementRecord{});
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.isEmpty());
}

// A new installation posts into the statement tables it was shipped with.
class ShippedStatementTablesTest : public tessaro_test::ProgramDirTest {};

TEST_F(ShippedStatementTablesTest, HaveTheElevenFields) {
  install_sample_data();
  for (const char* name : {"spdzd", "gjdzd", "kcdzd", "cxdzd", "cjdzd", "kxdzd"}) {
    const QString table = path(QStringLiteral("dzk/%1.edb").arg(name));
    // Starts false so that only table_fields itself can make the check below pass.
    bool ok = false;
    EXPECT_EQ(platform::db::table_fields(table, platform::settings::table_password(), &ok), documents::statement_record_fields()) << name;
    EXPECT_TRUE(ok) << name;
  }
}

}  // namespace
