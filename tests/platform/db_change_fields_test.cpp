/*
 * Checks that a table's field list can be changed in place without losing records. The fixture
 * leaves a table with a removed record in the middle; the tests change its fields, read the rows
 * back as joined text, and reopen the table to see what was stored. One test does this inside an
 * AtomicChange and aborts it.
 */
#include <QFile>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;

namespace {

class ChangeFieldsTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(create_table("book.edb",
                             {{"号", FieldType::kInt}, {"摘要", FieldType::kText, 20}, {"工资", FieldType::kDouble},
                              {"房租", FieldType::kDouble}},
                             kPassword));
    Table t("book.edb", kPassword);
    ASSERT_TRUE(t.append({1, "一", 100.0, 0.0}));
    ASSERT_TRUE(t.append({2, "二", 0.0, 300.0}));
    ASSERT_TRUE(t.append({3, "三", 7.0, 8.0}));
    ASSERT_TRUE(t.first());
    ASSERT_TRUE(t.next());
    // Takes out 号 2, leaving 1 and 3.
    ASSERT_TRUE(t.remove());  // a gap in the rowids: order is by rowid, not by position
    ASSERT_TRUE(t.close());
  }
  // Walks the table from the first record, so it moves the cursor. text() counts fields from 1,
  // unlike the list from fields(); a failed move ends the walk.
  static QStringList rows(Table& t) {
    QStringList out;
    for (bool ok = t.first(); ok && !t.eof(); ok = t.next()) {
      QStringList cells;
      for (int i = 1; i <= t.field_count(); ++i) cells << t.text(i);
      out << cells.join("|");
    }
    return out;
  }
};

// New columns start empty, dropped ones go, the rest keep their values by name
// in the new order, and the records keep their order.
TEST_F(ChangeFieldsTest, RecordsKeepTheirValuesByName) {
  Table t("book.edb", kPassword);
  ASSERT_TRUE(t.change_fields({{"号", FieldType::kInt}, {"房租", FieldType::kDouble}, {"水电费", FieldType::kDouble},
                               {"摘要", FieldType::kText, 10}}))
      << t.error().toStdString();
  EXPECT_EQ(t.fields().size(), 4);
  EXPECT_EQ(t.fields()[2].name, "水电费");
  // 工资 is dropped and 水电费 is new, so 号 3 keeps 房租 8 and shows 0 beside it.
  EXPECT_EQ(rows(t), (QStringList{"1|0|0|一", "3|8|0|三"}));
  ASSERT_TRUE(t.append({4, 1.0, 2.0, "四"}));
  ASSERT_TRUE(t.close());
  Table again("book.edb", kPassword);
  EXPECT_EQ(rows(again), (QStringList{"1|0|0|一", "3|8|0|三", "4|1|2|四"}));
  // One name twice is refused even with different kinds, and so is an empty list; the four fields
  // stay.
  EXPECT_FALSE(again.change_fields({{"号", FieldType::kInt}, {"号", FieldType::kDouble}}));
  EXPECT_FALSE(again.change_fields({}));
  EXPECT_EQ(again.fields().size(), 4);
}

TEST_F(ChangeFieldsTest, InsideAnAbortedChangeNothingStays) {
  ASSERT_TRUE(create_table("list.edb", {{"名称", FieldType::kText, 10}}, kPassword));
  {
    AtomicChange change({"book.edb", "list.edb"});
    Table book("book.edb", kPassword), list("list.edb", kPassword);
    ASSERT_TRUE(list.append({"x"}));
    ASSERT_TRUE(book.change_fields({{"号", FieldType::kInt}, {"水电费", FieldType::kDouble}}));
    // Within the change the new layout is already visible, before anything is committed.
    EXPECT_EQ(rows(book), (QStringList{"1|0", "3|0"}));
    change.abort();
  }
  // Makes the checks below read the files again and not what open tables still hold.
  close_all_tables();
  Table book("book.edb", kPassword), list("list.edb", kPassword);
  EXPECT_EQ(book.fields().size(), 4);
  EXPECT_EQ(rows(book), (QStringList{"1|一|100|0", "3|三|7|8"}));
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
