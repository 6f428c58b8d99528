#include <QDir>

#include "db_test_util.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

void make_lines(const QString& path) {
  ASSERT_TRUE(create_table(path,
                           {{"编号", FieldType::kInt},
                            {"名称", FieldType::kText, 10},
                            {"类别", FieldType::kText, 6},
                            {"数量", FieldType::kInt},
                            {"金额", FieldType::kDouble}},
                           kPassword));
  Table t(path, kPassword);
  ASSERT_TRUE(t.append({1, "张衫", "上衣", 2, 20.5}));
  ASSERT_TRUE(t.append({2, "李裤", "下装", 1, 30.0}));
  ASSERT_TRUE(t.append({3, "王衫", "上衣", 5, 10.25}));
  ASSERT_TRUE(t.append({4, "阿帽", "配饰", 3, 8.0}));
  ASSERT_TRUE(t.append({5, "李衫", "上衣", 1, 12.0}));
}

QStringList column(const QString& path, const QString& field) {
  Table t(path, kPassword);
  QStringList out;
  for (t.first(); !t.eof(); t.next()) out << t.text(field);
  return out;
}

}  // namespace

TEST_F(ProgramDirTest, DbCopiesSelectFieldsAndOrder) {
  make_lines("a.edb");
  Table t("a.edb", kPassword);
  ASSERT_TRUE(t.go(3));

  // Listed fields in the listed order, keeping their definitions.
  ASSERT_TRUE(t.copy_to("lsk\\c1.edb", eq("类别", "上衣"), {"金额", "名称"}));
  FieldList expected = {{"金额", FieldType::kDouble, 0}, {"名称", FieldType::kText, 10}};
  EXPECT_EQ(table_fields("lsk\\c1.edb", kPassword), expected);
  EXPECT_EQ(column("lsk\\c1.edb", "名称"), QStringList({"张衫", "王衫", "李衫"}));

  // Whole records, with a C++ condition too.
  ASSERT_TRUE(t.copy_to("lsk\\c2.edb", where([](const Record& r) { return r.number("数量") >= 3; })));
  EXPECT_EQ(table_fields("lsk\\c2.edb", kPassword).size(), 5);
  EXPECT_EQ(column("lsk\\c2.edb", "编号"), QStringList({"3", "4"}));

  struct SortCase {
    const char* name;
    QList<SortKey> order;
    QStringList numbers;
  } sorts[] = {
      {"one key ascending, GBK order", {{"名称"}}, {"4", "2", "5", "3", "1"}},
      {"one key descending", {{"金额", true}}, {"2", "1", "5", "3", "4"}},
      {"two keys", {{"类别"}, {"数量", true}}, {"4", "3", "1", "5", "2"}},
  };
  for (const auto& s : sorts) {
    ASSERT_TRUE(t.copy_to("lsk\\sorted.edb", Condition(), {}, s.order)) << t.error();
    EXPECT_EQ(column("lsk\\sorted.edb", "编号"), s.numbers) << s.name;
  }
  // Copying replaces the target even while a Table holds it.
  Table held("lsk\\sorted.edb", kPassword);
  ASSERT_TRUE(held.append({99}));
  ASSERT_TRUE(t.copy_to("lsk\\sorted.edb", eq("编号", 1)));
  EXPECT_EQ(held.count(), 1);
  EXPECT_TRUE(held.eof());  // its record is not in the new file
  held.first();
  EXPECT_EQ(held.text("名称"), "张衫");
  held.close();

  // Records an index finds come in table order, not in the index's order (equal
  // amounts within 1e-7 stand in the index by their stored values).
  {
    ASSERT_TRUE(create_table("lsk\\amounts.edb", {{"编号", FieldType::kInt}, {"金额", FieldType::kDouble}}, kPassword));
    Table amounts("lsk\\amounts.edb", kPassword);
    for (const auto& [number, amount] : {std::pair{1, 10.00000005}, {2, 12.0}, {3, 9.99999995}, {4, 10.0}})
      ASSERT_TRUE(amounts.append({number, amount}));
    ASSERT_TRUE(amounts.ensure_search_index({"金额"}));
    for (const Condition& c : {eq("金额", 10), eq("金额", 10) && ne("编号", 2)}) {
      ASSERT_TRUE(amounts.copy_to("lsk\\indexed.edb", c, {"编号"})) << amounts.error();
      EXPECT_EQ(column("lsk\\indexed.edb", "编号"), QStringList({"1", "3", "4"}));
    }
  }

  EXPECT_FALSE(t.copy_to("lsk\\bad.edb", Condition(), {"没有"}));
  EXPECT_FALSE(t.copy_to("a.edb"));
  EXPECT_EQ(t.recno(), 3);
  EXPECT_EQ(t.count(), 5);
  // The copy carries the source's password.
  EXPECT_FALSE(Table().open("lsk\\c1.edb", "other"));
}

TEST_F(ProgramDirTest, DbAppendFromMatchesFieldsByName) {
  make_lines("a.edb");
  ASSERT_TRUE(create_table(
      "b.edb", {{"名称", FieldType::kText, 4}, {"备注", FieldType::kText, 10}, {"编号", FieldType::kDouble}},
      "other"));
  Table b("b.edb", "other");
  ASSERT_TRUE(b.append({"旧", "保留", 0}));
  ASSERT_TRUE(b.append_from("a.edb", kPassword, eq("类别", "上衣")));
  EXPECT_EQ(b.count(), 4);
  QStringList names, notes, numbers;
  for (b.first(); !b.eof(); b.next()) {
    names << b.text("名称");
    notes << b.text("备注");
    numbers << b.text("编号");
  }
  EXPECT_EQ(names, QStringList({"旧", "张衫", "王衫", "李衫"}));
  EXPECT_EQ(notes, QStringList({"保留", "", "", ""}));
  EXPECT_EQ(numbers, QStringList({"0", "1", "3", "5"}));
  EXPECT_FALSE(b.append_from("a.edb", "wrong"));
  EXPECT_FALSE(b.append_from("missing.edb", kPassword));
  EXPECT_EQ(b.count(), 4);
  // A table appended to itself doubles.
  Table a("a.edb", kPassword);
  ASSERT_TRUE(a.append_from("a.edb", kPassword));
  EXPECT_EQ(a.count(), 10);
}

// A copy with a renamed field and the records of other tables after its own:
// everything lands in the new file before it takes the target's place, so a
// failure on a later source leaves the old target as it was.
TEST_F(ProgramDirTest, DbBuiltCopyRenamesFieldsAndAddsOtherTables) {
  make_lines("a.edb");
  // The copy's 品名 is 10 wide: a wider added one is cut at its last whole character.
  ASSERT_TRUE(create_table("lsk\\more.edb",
                           {{"品名", FieldType::kText, 20}, {"件数", FieldType::kInt}, {"金额", FieldType::kDouble}},
                           "other"));
  {
    Table more("lsk\\more.edb", "other");
    ASSERT_TRUE(more.append({"帽子围巾手套袜子", 1, 7.5}));
    ASSERT_TRUE(more.append({"袜", 2, 3.0}));
  }
  ASSERT_TRUE(create_table("lsk\\built.edb", {{"旧", FieldType::kInt}}, kPassword));
  Table t("a.edb", kPassword);
  ASSERT_TRUE(t.go(2));
  const QList<std::pair<QString, QString>> fields = {{"编号", ""}, {"名称", "品名"}, {"金额", ""}};
  const QList<AddedRecords> added = {
      {"lsk\\more.edb", "other", where([](const Record& r) { return r.number("金额") > 5; })},
      {"a.edb", kPassword, eq("编号", 4)}};
  ASSERT_TRUE(t.build_copy("lsk\\built.edb", eq("类别", "上衣"), fields, added)) << t.error().toStdString();
  const FieldList expected = {
      {"编号", FieldType::kInt, 0}, {"品名", FieldType::kText, 10}, {"金额", FieldType::kDouble, 0}};
  EXPECT_EQ(table_fields("lsk\\built.edb", kPassword), expected);
  // An added table gives the fields of the copy's names: more.edb has no 编号, and
  // a.edb's 名称 is no 品名.
  EXPECT_EQ(column("lsk\\built.edb", "编号"), QStringList({"1", "3", "5", "0", "4"}));
  EXPECT_EQ(column("lsk\\built.edb", "品名"), QStringList({"张衫", "王衫", "李衫", "帽子围巾手", ""}));
  EXPECT_EQ(column("lsk\\built.edb", "金额"), QStringList({"20.5", "10.25", "12", "7.5", "8"}));
  EXPECT_EQ(t.recno(), 2);

  struct Refusal {
    const char* name;
    QList<std::pair<QString, QString>> fields;
    QList<AddedRecords> added;
  } refusals[] = {
      {"a missing added table", fields, {{"lsk\\none.edb", kPassword, {}}}},
      {"an added table's wrong password", fields, {{"lsk\\more.edb", kPassword, {}}}},
      {"a field this table lacks", {{"没有", ""}}, {}},
      {"two fields under one name", {{"编号", "名称"}, {"名称", ""}}, {}},
  };
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(t.build_copy("lsk\\built.edb", Condition(), r.fields, r.added)) << r.name;
    EXPECT_EQ(column("lsk\\built.edb", "编号"), QStringList({"1", "3", "5", "0", "4"})) << r.name;
  }
  EXPECT_FALSE(t.build_copy("a.edb", Condition(), fields, {}));
  EXPECT_TRUE(QDir(path("lsk")).entryList({"*.new*"}, QDir::Files).isEmpty());
}

// Copies of two sources made together: a copy adding the records of an earlier
// copy of the batch reads that copy, not the file it replaces; a batch that
// cannot be made, refused when a copy is added or failing when run, leaves every
// target as it was and no new file behind.
TEST_F(ProgramDirTest, DbCopyBatchMakesEveryCopyOrNone) {
  make_lines("a.edb");
  ASSERT_TRUE(create_table("b.edb", {{"编号", FieldType::kInt}, {"品名", FieldType::kText, 20}}, kPassword));
  {
    Table b("b.edb", kPassword);
    ASSERT_TRUE(b.append({9, "围巾"}));
  }
  for (const char* old : {"lsk\\one.edb", "lsk\\two.edb"})
    ASSERT_TRUE(create_table(old, {{"旧", FieldType::kInt}}, kPassword));
  Table a("a.edb", kPassword), b("b.edb", kPassword);
  const QList<std::pair<QString, QString>> renamed = {{"编号", ""}, {"名称", "品名"}};
  const QList<std::pair<QString, QString>> kept = {{"编号", ""}, {"品名", ""}};
  const QList<AddedRecords> from_one = {{"lsk\\one.edb", kPassword, lt("编号", 5)}};
  auto unchanged = [&](const std::string& why) {
    for (const char* old : {"lsk\\one.edb", "lsk\\two.edb"})
      EXPECT_EQ(table_fields(old, kPassword), FieldList({{"旧", FieldType::kInt, 0}})) << why;
    EXPECT_TRUE(QDir(path("lsk")).entryList({"*.new*"}, QDir::Files).isEmpty()) << why;
  };

  struct Refusal {
    const char* name;
    QString second_target;
    QList<std::pair<QString, QString>> second_fields;
    QList<AddedRecords> second_added;
    bool refused_when_added;
  } refusals[] = {
      {"the same target twice", "lsk\\one.edb", kept, {}, true},
      {"a field the source lacks", "lsk\\two.edb", {{"没有", ""}}, {}, true},
      {"an earlier copy added under a C++ condition",
       "lsk\\two.edb",
       kept,
       {{"lsk\\one.edb", kPassword, where([](const Record&) { return true; })}},
       true},
      {"a target that cannot be made", "a.edb\\two.edb", kept, from_one, false},
  };
  for (const Refusal& r : refusals) {
    CopyBatch batch(Placing::kWorkTable);
    ASSERT_TRUE(batch.add(a, "lsk\\one.edb", eq("类别", "上衣"), renamed)) << r.name;
    EXPECT_EQ(batch.add(b, r.second_target, {}, r.second_fields, r.second_added), !r.refused_when_added) << r.name;
    EXPECT_FALSE(batch.run()) << r.name;
    EXPECT_FALSE(batch.error().isEmpty()) << r.name;
    unchanged(r.name);
  }

  CopyBatch batch(Placing::kWorkTable);
  ASSERT_TRUE(batch.add(a, "lsk\\one.edb", eq("类别", "上衣"), renamed));
  ASSERT_TRUE(batch.add(b, "lsk\\two.edb", {}, kept, from_one));
  ASSERT_TRUE(batch.run()) << batch.error().toStdString();
  EXPECT_TRUE(batch.error().isEmpty());
  EXPECT_FALSE(batch.run());  // spent: its copies are made once
  EXPECT_FALSE(batch.error().isEmpty());
  EXPECT_EQ(column("lsk\\one.edb", "品名"), QStringList({"张衫", "王衫", "李衫"}));
  EXPECT_EQ(column("lsk\\two.edb", "编号"), QStringList({"9", "1", "3"}));
  EXPECT_EQ(column("lsk\\two.edb", "品名"), QStringList({"围巾", "张衫", "王衫"}));
  EXPECT_TRUE(QDir(path("lsk")).entryList({"*.new*"}, QDir::Files).isEmpty());
  // The sources stay usable: their connection carried the batch.
  EXPECT_EQ(a.count(), 5);
  ASSERT_TRUE(a.append({6, "新帽", "配饰", 1, 9.0})) << a.error().toStdString();
  ASSERT_TRUE(a.copy_to("lsk\\one.edb", eq("编号", 6)));
  EXPECT_EQ(column("lsk\\one.edb", "名称"), QStringList({"新帽"}));
}

TEST_F(ProgramDirTest, DbGroupedCopySumsPerGroup) {
  make_lines("a.edb");
  Table t("a.edb", kPassword);
  ASSERT_TRUE(t.group_copy_to("g.edb", "类别", {"数量", "金额"}));
  Table g("g.edb", kPassword);
  ASSERT_EQ(g.count(), 3);
  struct Row {
    const char* kind;
    const char* first_name;
    double quantity, amount;
  } rows[] = {{"上衣", "张衫", 8, 42.75}, {"下装", "李裤", 1, 30}, {"配饰", "阿帽", 3, 8}};
  g.first();
  for (const auto& r : rows) {
    EXPECT_EQ(g.text("类别"), r.kind);
    EXPECT_EQ(g.text("名称"), r.first_name);
    EXPECT_EQ(g.number("数量"), r.quantity);
    EXPECT_EQ(g.number("金额"), r.amount);
    g.next();
  }
  ASSERT_TRUE(t.group_copy_to("g2.edb", "类别", {"金额"},
                              where([](const Record& r) { return r.number("编号") > 1; })));
  Table g2("g2.edb", kPassword);
  EXPECT_EQ(g2.count(), 3);
  g2.first();
  EXPECT_TRUE(g2.find(eq("类别", "上衣")));
  EXPECT_EQ(g2.text("名称"), "王衫");
  EXPECT_EQ(g2.number("金额"), 22.25);
  EXPECT_EQ(g2.number("数量"), 5);

  // Grouped by two fields: a pair is a group, in order of first appearance, and a
  // name with a trailing blank is a name of its own.
  ASSERT_TRUE(t.append({6, "李衫", "下装", 4, 1.0}));
  ASSERT_TRUE(t.append({7, "张衫 ", "上衣", 6, 2.0}));
  ASSERT_TRUE(t.append({8, "张衫", "上衣", 1, 3.0}));
  ASSERT_TRUE(t.group_copy_to("g3.edb", QStringList{"名称", "类别"}, {"数量"}));
  EXPECT_EQ(column("g3.edb", "名称"), QStringList({"张衫", "李裤", "王衫", "阿帽", "李衫", "李衫", "张衫 "}));
  EXPECT_EQ(column("g3.edb", "类别"), QStringList({"上衣", "下装", "上衣", "配饰", "上衣", "下装", "上衣"}));
  EXPECT_EQ(column("g3.edb", "数量"), QStringList({"3", "1", "5", "3", "1", "4", "6"}));
  EXPECT_FALSE(t.group_copy_to("g4.edb", QStringList{}, {"数量"}));
  EXPECT_FALSE(t.group_copy_to("g4.edb", QStringList{"名称", "颜色"}, {"数量"}));
}

// The grouped sums handed over instead of written: renamed fields, the records of
// another table and of the same one after the matching records, groups in order
// of their first record (the table's own before the added ones), and nothing
// written anywhere.
TEST_F(ProgramDirTest, DbGroupsAreHandedOverWithTheirAddedRecords) {
  make_lines("a.edb");
  ASSERT_TRUE(create_table("b.edb",
                           {{"品类", FieldType::kText, 6}, {"类别", FieldType::kText, 6}, {"金额", FieldType::kDouble},
                            {"名称", FieldType::kText, 10}},
                           kPassword));
  {
    Table b("b.edb", kPassword);
    ASSERT_TRUE(b.append({"鞋类", "x", 7.0, "新鞋"}));
    ASSERT_TRUE(b.append({"上衣", "y", 100.0, "旧衫"}));
    ASSERT_TRUE(b.append({"上衣", "z", 1000.0, "不取"}));
  }
  Table t("a.edb", kPassword);
  const QList<std::pair<QString, QString>> fields = {{"类别", "品类"}, {"金额", QString()}, {"名称", QString()}};
  auto groups = [&](const Condition& condition, const QList<AddedRecords>& added) {
    QStringList rows;
    EXPECT_TRUE(t.for_each_group(condition, fields, {"品类"}, {"金额"}, added, [&](const Record& r) {
      rows << r.text("品类") + " " + r.text("金额") + " " + r.text("名称");
      return true;
    })) << t.error().toStdString();
    return rows;
  };
  const QStringList before = QDir(dir_).entryList(QDir::Files);
  EXPECT_EQ(groups(ne("编号", 1), {}), QStringList({"下装 30 李裤", "上衣 22.25 王衫", "配饰 8 阿帽"}));
  // Another table's fields by the row's names (its own 类别 is not read), then
  // this table again with the same fields.
  EXPECT_EQ(groups(eq("编号", 2), {{"b.edb", kPassword, lt("金额", 500)}, {"a.edb", kPassword, gt("编号", 3)}}),
            QStringList({"下装 30 李裤", "鞋类 7 新鞋", "上衣 112 旧衫", "配饰 8 阿帽"}));
  EXPECT_EQ(QDir(dir_).entryList(QDir::Files), before);

  // Refused: a condition with a C++ part, an unknown field, a wrong password.
  EXPECT_FALSE(t.for_each_group(where([](const Record&) { return true; }), fields, {"品类"}, {"金额"}, {},
                                [](const Record&) { return true; }));
  EXPECT_FALSE(t.for_each_group({}, fields, {"颜色"}, {"金额"}, {}, [](const Record&) { return true; }));
  EXPECT_FALSE(t.for_each_group({}, fields, {"品类"}, {"金额"}, {{"b.edb", "wrong", {}}},
                                [](const Record&) { return true; }));
  // The table stays usable after reading another file beside its own.
  EXPECT_EQ(t.count(), 5);
  ASSERT_TRUE(t.append({6, "新帽", "配饰", 1, 9.0})) << t.error().toStdString();
}

// Records of the table meeting a leading condition count before its others in one
// walk: a group's plain fields from its first leading record, the groups in that
// order, an added table's records still after all of them; the bound values of
// the leading condition, the condition and the added ones each in their place.
TEST_F(ProgramDirTest, DbGroupsTakeTheLeadingRecordsFirst) {
  make_lines("a.edb");
  ASSERT_TRUE(create_table("b.edb", {{"品类", FieldType::kText, 6}, {"金额", FieldType::kDouble}, {"名称", FieldType::kText, 10}},
                           kPassword));
  {
    Table b("b.edb", kPassword);
    ASSERT_TRUE(b.append({"鞋类", 7.0, "新鞋"}));
    ASSERT_TRUE(b.append({"上衣", 100.0, "旧衫"}));
    ASSERT_TRUE(b.append({"上衣", 1000.0, "不取"}));
  }
  Table t("a.edb", kPassword);
  const QList<std::pair<QString, QString>> fields = {{"类别", "品类"}, {"金额", QString()}, {"名称", QString()}};
  auto groups = [&](const Condition& condition, const Condition& leading, const QList<AddedRecords>& added) {
    QStringList rows;
    EXPECT_TRUE(t.for_each_group(condition, leading, fields, {"品类"}, {"金额"}, added, [&](const Record& r) {
      rows << r.text("品类") + " " + r.text("金额") + " " + r.text("名称");
      return true;
    })) << t.error().toStdString();
    return rows;
  };
  EXPECT_EQ(groups(ne("编号", 2), ge("编号", 3), {}), QStringList({"上衣 42.75 王衫", "配饰 8 阿帽"}));
  EXPECT_EQ(groups(le("编号", 4), eq("类别", "配饰"), {{"b.edb", kPassword, lt("金额", 500)}}),
            QStringList({"配饰 8 阿帽", "上衣 130.75 张衫", "下装 30 李裤", "鞋类 7 新鞋"}));
  // No leading condition: record order, as without one.
  EXPECT_EQ(groups(ne("编号", 2), {}, {}), QStringList({"上衣 42.75 张衫", "配饰 8 阿帽"}));
  EXPECT_FALSE(t.for_each_group({}, where([](const Record&) { return true; }), fields, {"品类"}, {"金额"}, {},
                                [](const Record&) { return true; }));
}

// Grouped with listed fields and sorted by the group: the groups in GBK order of
// the key, the plain fields from each group's first record, a key differing only
// in letter case its own group.
TEST_F(ProgramDirTest, DbGroupedCopyListsFieldsInKeyOrder) {
  make_lines("a.edb");
  Table t("a.edb", kPassword);
  ASSERT_TRUE(t.append({6, "小帽", "Peishi", 1, 1.5}));
  ASSERT_TRUE(t.append({7, "大帽", "peishi", 2, 2.5}));
  ASSERT_TRUE(t.append({8, "围巾", "配饰", 4, 4.0}));
  ASSERT_TRUE(t.group_copy_to("g.edb", "类别", {"数量", "金额"}, ne("编号", 2), {"类别", "名称", "金额", "数量"},
                              {{"类别"}}));
  const FieldList expected = {{"类别", FieldType::kText, 6},
                              {"名称", FieldType::kText, 10},
                              {"金额", FieldType::kDouble, 0},
                              {"数量", FieldType::kInt, 0}};
  EXPECT_EQ(table_fields("g.edb", kPassword), expected);
  EXPECT_EQ(column("g.edb", "类别"), QStringList({"Peishi", "peishi", "配饰", "上衣"}));
  EXPECT_EQ(column("g.edb", "名称"), QStringList({"小帽", "大帽", "阿帽", "张衫"}));
  EXPECT_EQ(column("g.edb", "数量"), QStringList({"1", "2", "7", "8"}));
  EXPECT_EQ(column("g.edb", "金额"), QStringList({"1.5", "2.5", "12", "42.75"}));
  // A sort key outside the listed fields still orders the groups.
  ASSERT_TRUE(t.group_copy_to("g2.edb", "类别", {"金额"}, {}, {"类别"}, {{"编号", true}}));
  EXPECT_EQ(column("g2.edb", "类别"), QStringList({"peishi", "Peishi", "配饰", "下装", "上衣"}));
  EXPECT_FALSE(t.group_copy_to("g3.edb", "类别", {"金额"}, {}, {"类别", "颜色"}));
  EXPECT_FALSE(t.group_copy_to("g3.edb", "类别", {"金额"}, {}, {"类别"}, {{"颜色"}}));
}

TEST_F(ProgramDirTest, DbCreateLikeCopiesStructureOnly) {
  make_lines("a.edb");
  ASSERT_TRUE(create_table_like("lsk\\empty.edb", "a.edb", kPassword));
  EXPECT_EQ(table_fields("lsk\\empty.edb", kPassword), table_fields("a.edb", kPassword));
  EXPECT_EQ(Table("lsk\\empty.edb", kPassword).count(), 0);
  EXPECT_FALSE(create_table_like("lsk\\x.edb", "a.edb", "wrong"));
  EXPECT_FALSE(create_table("dup.edb", {{"a", FieldType::kInt}, {"A", FieldType::kInt}}, kPassword));
}

// A scan that copies as it goes keeps the table's cursor on a row while the copy
// runs: every copy must still succeed, not only the first.
TEST_F(ProgramDirTest, DbCopiesWhileTheTableIsBeingRead) {
  make_lines("a.edb");
  Table t("a.edb", kPassword);
  Table other("a.edb", kPassword);
  ASSERT_TRUE(other.go(2));
  EXPECT_EQ(other.text("名称"), "李裤");
  int n = 0;
  for (t.first(); !t.eof(); t.next()) {
    const QString code = t.text("编号");
    ASSERT_TRUE(t.copy_to("lsk\\c" + code + ".edb", eq("编号", code))) << t.error();
    ASSERT_TRUE(t.group_copy_to("lsk\\g" + code + ".edb", "类别", {"金额"})) << t.error();
    ++n;
  }
  EXPECT_EQ(n, 5);
  EXPECT_EQ(column("lsk\\c4.edb", "名称"), QStringList({"阿帽"}));
  EXPECT_EQ(column("lsk\\g5.edb", "金额"), QStringList({"42.75", "30", "8"}));
  EXPECT_EQ(other.text("名称"), "李裤");
}

// An empty path would resolve to the program folder: every operation refuses it
// before touching any file, and the folder keeps what it holds.
TEST_F(ProgramDirTest, DbRefusesAnEmptyPathBeforeAnyFileOperation) {
  make_lines("a.edb");
  const QString refusal = "没有指定表格文件";
  Table t("a.edb", kPassword);
  const QStringList before = QDir(dir_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QString& empty : {QString(), QString(" ")}) {
    SCOPED_TRACE(empty.toStdString());
    EXPECT_FALSE(create_table(empty, {{"a", FieldType::kInt}}, kPassword));
    EXPECT_EQ(last_error(), refusal);
    EXPECT_FALSE(create_table_like(empty, "a.edb", kPassword));
    EXPECT_TRUE(table_fields(empty, kPassword).isEmpty());
    Table none;
    EXPECT_FALSE(none.open(empty, kPassword));
    EXPECT_EQ(none.error(), refusal);
    EXPECT_FALSE(t.copy_to(empty));
    EXPECT_EQ(t.error(), refusal);
    EXPECT_FALSE(t.group_copy_to(empty, "类别", {"金额"}));
    EXPECT_EQ(t.error(), refusal);
    EXPECT_FALSE(t.append_from(empty, kPassword));
    EXPECT_EQ(t.error(), refusal);
    EXPECT_FALSE(table_file_copy("a.edb", empty));
    EXPECT_FALSE(table_file_copy(empty, "b.edb"));
    EXPECT_FALSE(table_file_move(empty, "b.edb"));
    EXPECT_FALSE(table_file_delete(empty));
    EXPECT_EQ(last_error(), refusal);
  }
  EXPECT_EQ(QDir(dir_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_EQ(t.count(), 5);
}

// A file made with narrower texts takes the wider widths (or the memo form) of a
// field list in place: its records stay, a longer text then fits, and a field
// whose name or kind differs is left as it was.
TEST_F(ProgramDirTest, DbTextFieldsAreWidenedInPlace) {
  make_lines("a.edb");
  Table open_before("a.edb", kPassword);
  ASSERT_TRUE(open_before.first());
  const FieldList wanted = {{"编号", FieldType::kText, 20},
                            {"名称", FieldType::kText, 40},
                            {"类别", FieldType::kMemo, 0},
                            {"数量", FieldType::kInt},
                            {"备注", FieldType::kText, 60}};
  ASSERT_TRUE(widen_text_fields("a.edb", kPassword, wanted)) << last_error().toStdString();
  const FieldList widened = {{"编号", FieldType::kInt},
                             {"名称", FieldType::kText, 40},
                             {"类别", FieldType::kMemo, 0},
                             {"数量", FieldType::kInt},
                             {"金额", FieldType::kDouble}};
  EXPECT_EQ(table_fields("a.edb", kPassword), widened);
  EXPECT_EQ(column("a.edb", "名称"), QStringList({"张衫", "李裤", "王衫", "阿帽", "李衫"}));
  const QString long_name = QString::fromUtf8("男士纯棉免烫长袖商务衬衫");
  ASSERT_TRUE(open_before.set("名称", long_name)) << open_before.error().toStdString();
  ASSERT_TRUE(open_before.set("类别", QString(200, u'上'))) << open_before.error().toStdString();
  ASSERT_TRUE(open_before.commit());
  open_before.close();
  release_table_file("a.edb");
  EXPECT_EQ(table_fields("a.edb", kPassword), widened);
  EXPECT_EQ(column("a.edb", "名称").value(0), long_name);
  // Narrower widths never shrink a field; a wrong password changes nothing.
  ASSERT_TRUE(widen_text_fields("a.edb", kPassword, {{"编号", FieldType::kInt}, {"名称", FieldType::kText, 4}}));
  EXPECT_EQ(table_fields("a.edb", kPassword), widened);
  EXPECT_FALSE(widen_text_fields("a.edb", "wrong", wanted));
}
