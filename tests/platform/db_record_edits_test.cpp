/*
 * Checks that an editor's changes are merged field by field into what a table holds at the moment
 * of saving. One test feeds value triples straight to the merge functions. The fixture runs the
 * whole path on a real table: loaded() takes a snapshot, edit() records typed values on it, set()
 * plays the other writer, and save() merges inside an AtomicChange. The snapshot has to be taken
 * before the outside write, or there is no difference to detect.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/record_edits.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

const QString kMessage = QStringLiteral("测试表已在别处修改，请关闭本窗口后重新打开");

struct MergeCase {
  const char* what;
  // Left empty, the case goes through merge_typed_value, the plain rule for a field without a
  // merge of its own.
  EditMerge merge;
  QVariant stored, loaded, typed;
  std::optional<QString> result;  // nullopt: refused
};

// What lands of one field the user changed, from what is stored now.
TEST(RecordEditsMergeTest, AChangeLandsWhereTheStoredValueIsStillTheOneLoaded) {
  // The count rows apply the user's difference to the stored value: stored 3, loaded 4, typed 6
  // gives 3 + (6 - 4) = 5, and 1 + (0 - 4) = -3 is kept, not raised to zero.
  const MergeCase cases[] = {
      {"unchanged elsewhere", {}, "甲", "甲", "乙", "乙"},
      {"changed elsewhere", {}, "丙", "甲", "乙", std::nullopt},
      {"changed elsewhere to the same", {}, "乙", "甲", "乙", "乙"},
      {"number field by value", {}, 100.0, 100.0, "120", "120"},
      {"number field changed elsewhere", {}, 90.0, 100.0, "120", std::nullopt},
      {"texts compare exactly", {}, "01", "1", "2", std::nullopt},
      {"amount text read as number", merge_typed_number, "1000.00", "1000", "800", "800"},
      {"amount empty is 0", merge_typed_number, "", "0", "800", "800"},
      {"amount changed elsewhere", merge_typed_number, "1000", "0", "800", std::nullopt},
      {"count moved by the difference", merge_count, "3", "4", "6", "5"},
      {"count from nothing stored", merge_count, "", "", "6", "6"},
      {"count below zero stays a count", merge_count, "1", "4", "0", "-3"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QVariant> got =
        c.merge ? c.merge(c.stored, c.loaded, c.typed) : merge_typed_value(c.stored, c.loaded, c.typed);
    // Has to be fatal: the comparison below dereferences c.result, which is empty for a refused
    // case.
    ASSERT_EQ(got.has_value(), c.result.has_value());
    if (got) {
      EXPECT_EQ(got->toString(), *c.result);
    }
  }
}

class RecordEditsTest : public ProgramDirTest {
 public:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(create_table("t.edb",
                             {{"号", FieldType::kText, 6}, {"名称", FieldType::kText, 12},
                              {"简码", FieldType::kText, 8}, {"数量", FieldType::kDouble}},
                             kPassword));
    Table t("t.edb", kPassword);
    ASSERT_TRUE(t.append({"1", "甲", "J", 4}));
    ASSERT_TRUE(t.append({"2", "乙", "Y", 7}));
  }
  // Gives an empty list when the record is gone, so a deleted record can still be compared before
  // and after a save.
  QStringList row(const QString& key) {
    Table t("t.edb", kPassword);
    if (!t.find(eq("号", key))) return {};
    return {t.text("名称"), t.text("简码"), t.text("数量")};
  }
  void set(const QString& key, const QString& field, const QVariant& value) {
    Table t("t.edb", kPassword);
    ASSERT_TRUE(t.find(eq("号", key)));
    ASSERT_TRUE(t.set(field, value));
  }
  RecordEdits loaded() {
    RecordEdits edits;
    Table t("t.edb", kPassword);
    for (const char* key : {"1", "2"}) {
      // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_TRUE(t.find(eq("号", key)));
      edits.load(key, t, {"名称", "简码", "数量"});
      // find() searches from the current record onwards, so each key starts again from the top.
      t.first();
    }
    return edits;
  }
  // A refused save leaves without commit(), so the change is rolled back as it goes out of scope,
  // along with anything already written for another record.
  RecordEdits::Saved save(const RecordEdits& edits) {
    AtomicChange change({"t.edb"});
    Table t("t.edb", kPassword);
    RecordEdits::Saved saved = edits.save(t, "号", kMessage);
    if (saved.ok) {
      EXPECT_TRUE(change.commit());
    }
    return saved;
  }
};

// Another writer renames record 1 and sells 1 of record 2 while the editor is
// open; the editor changes 简码 of 1 and counts 2 to 9: both land, nothing of
// the other writer's is undone.
TEST_F(RecordEditsTest, OnlyTheUsersChangesLandOnWhatIsStored) {
  RecordEdits edits = loaded();
  edits.edit("1", "简码", "JJ");
  edits.edit("1", "名称", "甲");  // typed back: no change
  edits.edit("2", "数量", "9", merge_count);
  EXPECT_TRUE(edits.changed());
  EXPECT_EQ(edits.changes("1").size(), 1);
  set("1", "名称", "甲甲");
  set("2", "数量", 6);
  const RecordEdits::Saved saved = save(edits);
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(row("1"), (QStringList{"甲甲", "JJ", "4"}));
  // Loaded 7, typed 9, stored 6 by now: 6 + (9 - 7) = 8.
  EXPECT_EQ(row("2"), (QStringList{"乙", "Y", "8"}));
}

// A field the user changed was changed elsewhere, or a record is gone: the whole
// save is refused with the window's message and nothing is written.
TEST_F(RecordEditsTest, AChangeMetElsewhereRefusesTheWholeSave) {
  struct Case {
    const char* what;
    std::function<void(RecordEditsTest*)> elsewhere;
  };
  const Case cases[] = {
      {"same field changed", [](RecordEditsTest* t) { t->set("2", "名称", "丙"); }},
      {"record gone", [](RecordEditsTest*) {
         Table t("t.edb", kPassword);
         ASSERT_TRUE(t.remove(eq("号", "2")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordEdits edits = loaded();
    // This edit meets no conflict and would land alone; it shows that record 2's refusal holds
    // back record 1 too.
    edits.edit("1", "简码", "JJ");
    edits.edit("2", "名称", "乙乙");
    c.elsewhere(this);
    // Read after the outside change and before the save, so the comparison below isolates what the
    // save itself wrote.
    const QStringList first = row("1");
    const QStringList second = row("2");
    const RecordEdits::Saved saved = save(edits);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.refused);
    EXPECT_EQ(saved.message, kMessage);
    EXPECT_EQ(row("1"), first);
    EXPECT_EQ(row("2"), second);
    // Put back for the next case.
    Table t("t.edb", kPassword);
    ASSERT_TRUE(t.zap());
    ASSERT_TRUE(t.append({"1", "甲", "J", 4}));
    ASSERT_TRUE(t.append({"2", "乙", "Y", 7}));
  }
}

}  // namespace
