/*
 * Checks that change counts tell a window whether the table files it loaded have changed since.
 * The fixture lays out two small tables, a shared list of cases acts on a.edb in one way at a
 * time, and two parameterized tests run that list, one against change_count and LoadedCounts, the
 * other against the stamp of a Table held open. Further tests follow a save: counts are taken
 * first, something else writes, then an AtomicChange told to expect them unchanged must refuse.
 * Row counts after a refusal are read with raw SQL, so they show what reached the file and not
 * what a Table holds.
 */
#include <sqlite3.h>

#include <QFile>
#include <functional>
#include <utility>
#include <vector>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

// Passed in by the caller and compared whole with change.error() later, so a refusal must carry
// this text unaltered.
const QString kMessage = QStringLiteral("测试表已在别处修改，请关闭本窗口后重新打开");

// The members are public because the case actions are plain lambdas that get the fixture by
// pointer; with protected members they could not call path() or raw_exec().
class ChangeCountsTest : public ProgramDirTest {
 public:
  using ProgramDirTest::path;
  void SetUp() override {
    ProgramDirTest::SetUp();
    // a.edb: the table a window loaded (号 1 and 2); b.edb another table beside it.
    for (const QString& name : {QString("a.edb"), QString("b.edb")}) {
      // The width 8 of 名称 is not a number of characters: the last case of the list appends a name
      // of eight Chinese characters and expects it to be refused. Widening the field would break
      // that case.
      ASSERT_TRUE(create_table(name, {{"号", FieldType::kInt}, {"名称", FieldType::kText, 8}, {"金额", FieldType::kDouble}},
                               kPassword));
      Table t(name, kPassword);
      ASSERT_TRUE(t.append({1, "甲", 100}));
      ASSERT_TRUE(t.append({2, "乙", 50}));
      // The third record makes b.edb differ from a.edb, so the cases that put b.edb in its place
      // really change its records.
      if (name == "b.edb") {
        ASSERT_TRUE(t.append({3, "丙", 9}));
      }
    }
  }
  // Writes a.edb behind the table layer, as another program would.
  void raw_exec(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    // SQLite takes the file name as UTF-8, whatever the local encoding is.
    ASSERT_EQ(sqlite3_open(path(file).toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

// One row of the table below. The label goes into the test trace, as the parameter itself is only
// an index.
struct CountCase {
  const char* what;
  bool moves;  // the count of a.edb moves
  // Gets the fixture for the cases that go round the table layer; the others ignore it. An ASSERT
  // inside leaves only the lambda, so the checks after the call still run.
  std::function<void(ChangeCountsTest*)> act;
};

// Every way a committed change can reach a.edb moves its count; what changes
// nothing in it leaves the count alone, so that a window beside is not refused
// for nothing.
const std::vector<CountCase>& count_cases() {
  // Built on the first call, so the list is there whenever the suite instantiation asks for its
  // size, and every test refers to the same vector.
  static const std::vector<CountCase> cases = {
      {"追加", true, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.append({3, "丙", 1})); }},
      {"改当前记录", true,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         // set() writes to the current record, so the cursor has to stand on 号 2 first; its amount
         // goes from 50 to 60. No commit() is called: the count has to have moved once t is gone.
         ASSERT_TRUE(t.go(2));
         ASSERT_TRUE(t.set("金额", 60));
       }},
      {"删当前记录", true,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         ASSERT_TRUE(t.go(1));
         ASSERT_TRUE(t.remove());
       }},
      {"按条件改", true, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.replace(eq("号", 2), "名称", "丁")); }},
      {"按条件逐条改", true,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         // The new value is worked out from the record itself, 100 + 1 = 101, so the row really
         // differs afterwards.
         ASSERT_TRUE(t.replace(eq("号", 1), "金额", ValueFn([](const Record& r) { return r.number("金额") + 1; })));
       }},
      {"换开头", true,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         // The name of 号 2 begins with 乙, so one row changes. The counterpart further down looks
         // for 丙, which neither name begins with.
         ASSERT_TRUE(t.replace_head(eq("号", 2), "名称", "乙", "丁"));
       }},
      {"按条件删", true, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.remove(eq("号", 1))); }},
      {"清空", true, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.zap()); }},
      {"取负", true, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.negate("金额")); }},
      {"从别的表追加", true,
       [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.append_from("b.edb", kPassword)); }},
      {"从别的表替换", true,
       [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.replace_from("b.edb", kPassword)); }},
      {"一次修改里写", true,
       [](ChangeCountsTest*) {
         // a.edb is named second on purpose: its count has to move on commit even when it is not
         // the first file of the change. Both files are written before the commit.
         AtomicChange change({"b.edb", "a.edb"});
         Table a("a.edb", kPassword), b("b.edb", kPassword);
         ASSERT_TRUE(b.append({3, "丙", 1}));
         ASSERT_TRUE(a.replace(eq("号", 2), "金额", 5));
         ASSERT_TRUE(change.commit());
       }},
      {"复制成它", true,
       [](ChangeCountsTest*) { Table b("b.edb", kPassword); ASSERT_TRUE(b.copy_to("a.edb", eq("号", 1))); }},
      {"文件复制过来", true, [](ChangeCountsTest*) { ASSERT_TRUE(table_file_copy("b.edb", "a.edb")); }},
      {"文件移过来", true, [](ChangeCountsTest*) { ASSERT_TRUE(table_file_move("b.edb", "a.edb")); }},
      {"删掉重建", true,
       [](ChangeCountsTest*) {
         // The new file must not come up with the count of the deleted one, or a window that
         // loaded the old table would take the new one for it.
         ASSERT_TRUE(table_file_delete("a.edb"));
         ASSERT_TRUE(create_table("a.edb", {{"号", FieldType::kInt}}, kPassword));
       }},
      {"改字段名", true, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.rename_field("名称", "品名")); }},
      {"改字段表", true,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         ASSERT_TRUE(t.change_fields({{"号", FieldType::kInt}, {"金额", FieldType::kDouble}}));
       }},
      {"关闭后在表格层外替换", true,
       [](ChangeCountsTest* test) {
         // The table layer lets go of its files first, so that the file can be exchanged beneath
         // it. The change must then be noticed from the file alone, as no Table took part in it.
         close_all_tables();
         // QFile::copy does not overwrite an existing file, so the old one has to go first.
         ASSERT_TRUE(QFile::remove(test->path("a.edb")));
         ASSERT_TRUE(QFile::copy(test->path("b.edb"), test->path("a.edb")));
       }},
      {"关闭后在表格层外改", true,
       [](ChangeCountsTest* test) {
         close_all_tables();
         // Sets the amount of 号 1 from 100 to 7 by plain SQL, a write no Table has seen.
         test->raw_exec("a.edb", "UPDATE data SET 金额 = 7 WHERE 号 = 1");
       }},
      {"只读", false,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         EXPECT_TRUE(t.find(eq("号", 2)));
         // 100 + 50 from the fixture.
         EXPECT_EQ(t.sum("金额"), 150);
       }},
      {"条件改了零条", false,
       [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.replace(eq("号", 9), "金额", 1)); }},
      {"开头不符改了零条", false,
       [](ChangeCountsTest*) {
         // The empty condition takes in every record, so only the head 丙 keeps the rows from
         // changing.
         Table t("a.edb", kPassword);
         ASSERT_TRUE(t.replace_head({}, "名称", "丙", "丁"));
       }},
      {"条件删了零条", false, [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.remove(eq("号", 9))); }},
      {"取负零条", false,
       [](ChangeCountsTest*) { Table t("a.edb", kPassword); ASSERT_TRUE(t.negate("金额", eq("号", 9))); }},
      {"关闭全部后重开", false,
       [](ChangeCountsTest*) {
         Table t("a.edb", kPassword);
         close_all_tables();
         // The Table made before close_all_tables() is still usable: reading through it opens the
         // file again, which must not pass for a change.
         EXPECT_EQ(t.count(), 2);
       }},
      {"写了又撤销", false,
       [](ChangeCountsTest*) {
         AtomicChange change({"a.edb"});
         Table t("a.edb", kPassword);
         ASSERT_TRUE(t.append({3, "丙", 1}));
         // The append did reach the open change, so the count has to be taken back together with
         // the record.
         change.abort();
       }},
      {"一次修改里只读它", false,
       [](ChangeCountsTest*) {
         AtomicChange change({"a.edb", "b.edb"});
         Table a("a.edb", kPassword), b("b.edb", kPassword);
         // Reads a.edb within the change and uses the sum, 150, as the new 号 in b.edb. The commit
         // writes b.edb only, so belonging to a change is not enough to move a count.
         ASSERT_TRUE(b.append({int(a.sum("金额")), "丙", 1}));
         ASSERT_TRUE(change.commit());
       }},
      {"一次修改里只读它（后加入）", false,
       [](ChangeCountsTest*) {
         // The same with the files named the other way round, so that a.edb is read as the later
         // file of the change.
         AtomicChange change({"b.edb", "a.edb"});
         Table a("a.edb", kPassword), b("b.edb", kPassword);
         ASSERT_TRUE(b.append({int(a.sum("金额")), "丙", 1}));
         ASSERT_TRUE(change.commit());
       }},
      {"后加入的写了又撤销", false,
       [](ChangeCountsTest*) {
         AtomicChange change({"b.edb", "a.edb"});
         Table a("a.edb", kPassword), b("b.edb", kPassword);
         ASSERT_TRUE(b.append({3, "丙", 1}));
         ASSERT_TRUE(a.append({3, "丙", 1}));
         // Both files have been written by now; aborting has to restore the count of the later one
         // as well.
         change.abort();
       }},
      {"从它复制出去", false,
       [](ChangeCountsTest*) { Table a("a.edb", kPassword); ASSERT_TRUE(a.copy_to("c.edb")); }},
      {"写不进去", false,
       [](ChangeCountsTest*) { Table t("a.edb", kPassword); EXPECT_FALSE(t.append({3, "名称太长太长太长", 1})); }},
  };
  return cases;
}

// The parameter is an index into count_cases(), so a new entry in that list is run by both
// parameterized tests without further registration.
class ChangeCountCaseTest : public ChangeCountsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ChangeCountCaseTest, CountMovesForEveryCommittedChangeOfTheFileAndNothingElse) {
  const CountCase& c = count_cases()[GetParam()];
  SCOPED_TRACE(c.what);
  // Both the bare count and the LoadedCounts must be taken before the action, or there is nothing
  // to compare with.
  const quint64 before = change_count("a.edb");
  const LoadedCounts loaded({"a.edb"});
  c.act(this);
  // Tested for being different, not greater: a replaced or rebuilt file need not continue the
  // numbering of the old one.
  EXPECT_EQ(change_count("a.edb") != before, c.moves);
  EXPECT_EQ(loaded.unchanged(), !c.moves);
  EXPECT_EQ(loaded.refusal(kMessage).isEmpty(), !c.moves);
  // Closing every file and opening them again tells nothing more.
  close_all_tables();
  EXPECT_EQ(loaded.unchanged(), !c.moves);
  Table t("a.edb", kPassword);
  // Called for its effect, not its result: it makes the table layer open and read the file again
  // before the last check.
  t.count();
  EXPECT_EQ(loaded.unchanged(), !c.moves);
}

// gtest applies this to every TEST_P of the suite, including the stamp test defined further down.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeCountCaseTest, ::testing::Range(size_t{0}, count_cases().size()));

TEST_F(ChangeCountsTest, ChangeRefusesWhenWhatTheWindowLoadedMovedAndWritesNothing) {
  LoadedCounts loaded({"a.edb", "b.edb"});
  {
    Table other("b.edb", kPassword);  // another window's save
    ASSERT_TRUE(other.replace(eq("号", 1), "名称", "戊"));
  }
  // Both files are watched, but only the one that was written is named.
  EXPECT_EQ(loaded.moved(), "b.edb");
  AtomicChange change({"a.edb", "b.edb"});
  // The refusal also spoils the change: the append and the commit that follow must fail, and
  // error() must still give the refusal and not the reason of the later failure.
  EXPECT_FALSE(change.expect_unchanged(loaded, kMessage));
  Table a("a.edb", kPassword);
  EXPECT_FALSE(a.append({3, "丙", 1}));
  EXPECT_FALSE(change.commit());
  EXPECT_EQ(change.error(), kMessage);
  EXPECT_EQ(db_test::raw_query(path("a.edb"), "SELECT count(*) FROM data"), "2");

  // Having read everything again the window may save.
  loaded.take_again();
  // The first change is still in scope here, but its failed commit has ended it, so another can
  // begin on the same files.
  AtomicChange again({"a.edb", "b.edb"});
  EXPECT_TRUE(again.expect_unchanged(loaded, kMessage));
  Table a2("a.edb", kPassword);
  ASSERT_TRUE(a2.append({3, "丙", 1}));
  ASSERT_TRUE(again.commit()) << again.error();
  // Its own save moved the count: it takes it again to save once more.
  EXPECT_FALSE(loaded.unchanged());
  loaded.take_again();
  EXPECT_TRUE(loaded.unchanged());
}

TEST_F(ChangeCountsTest, ChangeChecksAgainWhenItCommits) {
  {
    Table b("b.edb", kPassword);
    // c.edb gets the same records as b.edb. Putting it back later alters no record, yet must still
    // count as a change of the file.
    ASSERT_TRUE(b.copy_to("c.edb"));
  }
  // b.edb is watched but is not among the files of the change, so belonging to the change does not
  // protect it from being replaced meanwhile.
  LoadedCounts loaded({"b.edb"});
  AtomicChange change({"a.edb"});
  // Passes here, since nothing has moved yet; the commit has to repeat the comparison to find the
  // later copy.
  ASSERT_TRUE(change.expect_unchanged(loaded, kMessage));
  Table a("a.edb", kPassword);
  ASSERT_TRUE(a.append({3, "丙", 1}));
  // A file outside the change put in place while the change is open.
  ASSERT_TRUE(table_file_copy("c.edb", "b.edb"));
  EXPECT_FALSE(change.commit());
  EXPECT_EQ(change.error(), kMessage);
  // The append to a.edb had succeeded inside the change, so 2 shows that the refused commit rolled
  // it back.
  EXPECT_EQ(db_test::raw_query(path("a.edb"), "SELECT count(*) FROM data"), "2");
}

TEST_F(ChangeCountsTest, InnerChangeRefusalLosesTheOuterChange) {
  LoadedCounts loaded({"a.edb"});
  { Table other("a.edb", kPassword); ASSERT_TRUE(other.append({3, "丙", 1})); }
  AtomicChange outer({"b.edb"});
  Table b("b.edb", kPassword);
  ASSERT_TRUE(b.append({3, "丙", 1}));
  {
    // Nested in the outer change and naming a file the outer one does not. It goes out of scope
    // refused, without commit or abort.
    AtomicChange inner({"a.edb"});
    EXPECT_FALSE(inner.expect_unchanged(loaded, kMessage));
  }
  EXPECT_FALSE(outer.commit());
  // The fixture gives b.edb three records; a fourth would mean that the outer append survived the
  // inner refusal.
  EXPECT_EQ(db_test::raw_query(path("b.edb"), "SELECT count(*) FROM data"), "3");
}

// A window that relies on some records of a.edb only: another window's change of
// other records moves the count but refuses nothing; a change of the records relied
// on (within the keys the save names) still refuses.
TEST_F(ChangeCountsTest, OnlyAChangeOfTheRecordsReliedOnRefuses) {
  // Gives the keys of a record as a list of texts; narrow_to() later picks among these keys.
  const auto by_name = [](const Record& r) { return QStringList{r.text("名称")}; };
  struct Case {
    const char* what;
    std::function<void(LoadedCounts*)> rely;  // after the count is taken
    std::function<void()> elsewhere;
    bool refused;
  };
  // Despite the parameter's name the match is an exact eq(). The returned lambda keeps the bare
  // pointer, which is fine for the string literals passed here.
  const auto edit = [](const char* sql_like_name, double amount) {
    return [=] {
      Table t("a.edb", kPassword);
      ASSERT_TRUE(t.replace(eq("名称", sql_like_name), "金额", amount));
    };
  };
  // Relies on a condition and not on a fixed row: a second record with 号 1 appended elsewhere also
  // refuses.
  const auto one = [](LoadedCounts* l) { l->rely_on_rows("a.edb", kPassword, eq("号", 1)); };
  // A tree written whole: every record removed and appended again (new record
  // keys), in the order given, the field 金额 numbered afresh.
  const auto rewrite = [](std::initializer_list<std::pair<int, const char*>> given) {
    // Copied into a vector because the array behind an initializer_list is gone once the call that
    // made the lambda has ended.
    return [rows = std::vector<std::pair<int, const char*>>(given)] {
      AtomicChange change({"a.edb"});
      Table t("a.edb", kPassword);
      ASSERT_TRUE(t.zap());
      int n = 0;
      for (const auto& [number, name] : rows) ASSERT_TRUE(t.append({number, name, ++n})) << t.error().toStdString();
      ASSERT_TRUE(change.commit());
    };
  };
  // Leaves 金额 out, since a rewrite turns the amounts 100 and 50 into 1 and 2; with that field
  // included, even a rewrite in the same order would refuse.
  const auto in_order = [](LoadedCounts* l) { l->rely_on_rows_in_order("a.edb", kPassword, {"号", "名称"}); };
  const Case cases[] = {
      {"另一条记录追加", one, [] { Table t("a.edb", kPassword); ASSERT_TRUE(t.append({3, "丙", 1})); }, false},
      {"另一条记录修改", one, edit("乙", 51), false},
      {"所依记录修改", one, edit("甲", 101), true},
      {"所依记录删除", one, [] { Table t("a.edb", kPassword); ASSERT_TRUE(t.remove(eq("号", 1))); }, true},
      {"同条件新增一条", one, [] { Table t("a.edb", kPassword); ASSERT_TRUE(t.append({1, "丁", 1})); }, true},
      {"所依记录的其他字段", [](LoadedCounts* l) { l->rely_on_rows("a.edb", kPassword, eq("号", 1), {}, {"号", "名称"}); },
       edit("甲", 101), false},
      {"按键只认保存所依的键",
       [&](LoadedCounts* l) {
         l->rely_on_rows("a.edb", kPassword, {}, by_name);
         l->narrow_to("a.edb", {"甲"});
       },
       edit("乙", 51), false},
      {"按键所依的键改了",
       [&](LoadedCounts* l) {
         l->rely_on_rows("a.edb", kPassword, {}, by_name);
         l->narrow_to("a.edb", {"甲"});
       },
       edit("甲", 101), true},
      {"不指定键时全部都算", [&](LoadedCounts* l) { l->rely_on_rows("a.edb", kPassword, {}, by_name); }, edit("乙", 51),
       true},
      {"从窗口所示的副本取",
       [](LoadedCounts* l) {
         {
           Table a("a.edb", kPassword);
           // Sorted by 号 descending, so 甲 stands first in a.edb but last in the copy. The
           // relied-on record must be recognised by what it holds, not by where it stands.
           ASSERT_TRUE(a.copy_to("copy.edb", {}, {}, {{"号", true}}));
         }
         l->rely_on_rows("a.edb", kPassword, eq("号", 1), {}, {}, "copy.edb");
       },
       edit("乙", 51), false},
      {"按顺序：同样的记录整表重写", in_order, rewrite({{1, "甲"}, {2, "乙"}}), false},
      {"按顺序：两条记录换了位置", in_order, rewrite({{2, "乙"}, {1, "甲"}}), true},
      {"不按顺序时换位置不算",
       [](LoadedCounts* l) { l->rely_on_rows("a.edb", kPassword, {}, {}, {"号", "名称"}); },
       rewrite({{2, "乙"}, {1, "甲"}}), false},
      {"按顺序：所依字段改了", in_order, rewrite({{1, "甲"}, {2, "丙"}}), true},
      {"按顺序：多了一条", in_order, rewrite({{1, "甲"}, {2, "乙"}, {3, "丙"}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: take the count, note the records relied on, let the other window write,
    // then open the change that checks.
    LoadedCounts loaded({"a.edb"});
    c.rely(&loaded);
    c.elsewhere();
    AtomicChange change({"a.edb"});
    EXPECT_EQ(change.expect_unchanged(loaded, kMessage), !c.refused);
    // The save writes the records it relies on and commits: its own writes are no
    // change of what it loaded.
    Table a("a.edb", kPassword);
    if (!c.refused) {
      // Changes the very record most cases rely on, after the check and before the commit that
      // checks again.
      ASSERT_TRUE(a.replace(eq("号", 1), "金额", 7));
    }
    EXPECT_EQ(change.commit(), !c.refused) << change.error().toStdString();
    EXPECT_EQ(db_test::raw_query(path("a.edb"), "SELECT count(*) FROM data WHERE 号 = 1 AND 金额 = 7"),
              c.refused ? "0" : "1");
    // Back to the two records for the next case.
    a.close();
    // The next case needs 甲 100 and 乙 50 again, as the edits and rewrites are written for those
    // values.
    Table reset("a.edb", kPassword);
    ASSERT_TRUE(reset.zap());
    ASSERT_TRUE(reset.append({1, "甲", 100}));
    ASSERT_TRUE(reset.append({2, "乙", 50}));
  }
}

}  // namespace

namespace {

// What figures computed from a file are kept under moves exactly when its count
// does, and is nothing while the file has writes a rollback could take back.
TEST_P(ChangeCountCaseTest, ChangeStampMovesWithTheCount) {
  const CountCase& c = count_cases()[GetParam()];
  SCOPED_TRACE(c.what);
  // Held open across the action, including those that delete, replace or close the file beneath
  // it; the same object must still give a stamp afterwards.
  Table held("a.edb", kPassword);
  const auto before = held.change_stamp();
  ASSERT_TRUE(before.has_value());
  c.act(this);
  const auto after = held.change_stamp();
  ASSERT_TRUE(after.has_value());
  // The first part stays the same even when the file is replaced; only the second follows the
  // count.
  EXPECT_EQ(after->first, before->first);
  EXPECT_EQ(after->second != before->second, c.moves);
}

TEST_F(ChangeCountsTest, NoChangeStampWhileAChangeHasWritten) {
  Table a("a.edb", kPassword);
  const auto before = a.change_stamp();
  ASSERT_TRUE(before.has_value());
  {
    AtomicChange change({"a.edb"});
    // Nothing written yet: what is read is what is committed.
    EXPECT_EQ(a.change_stamp(), before);
    ASSERT_TRUE(a.append({3, "丙", 1}));
    // No stamp rather than a new one: a figure stored under a stamp from this moment could outlive
    // the rollback.
    EXPECT_FALSE(a.change_stamp().has_value());
  }
  // Rolled back: the file is as it was.
  EXPECT_EQ(a.count(), 2);
  // The change went out of scope uncommitted, which undid the append, so a stamp can be given
  // again.
  ASSERT_TRUE(a.change_stamp().has_value());
}

}  // namespace
