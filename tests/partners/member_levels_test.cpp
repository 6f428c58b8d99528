#include "partners/member_levels.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "partners/customer_table.h"
#include "partners_test_support.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "support/text_literal.h"

namespace {

using partners::LevelRow;
using partners_test::kPassword;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

class MemberLevelsTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    levels_ = partners::level_table_path(folder());
    customers_ = partners::customer_table_path(folder());
    ASSERT_TRUE(platform::db::create_table(levels_, partners::level_table_fields(), kPassword));
    Table levels(levels_, kPassword);
    ASSERT_TRUE(
        levels.append({u("普通会员"), u("否"), u("否"), 1, u("否"), 0, u("可"), "2025-01-01", "2030-12-31"}));
    ASSERT_TRUE(
        levels.append({u("银卡会员"), u("否"), u("可"), 0.95, u("可"), 1000, u("否"), "2025-01-01", ""}));
    levels.close();
    make_customers({customer(800001, "王丽华", "普通会员", 1), customer(800002, "陈志远", "银卡会员", 0.95),
                    customer(800003, "刘雅婷", "金卡会员", 0.88),
                    customer(800004, "周晓敏", "银卡会员", 0.95)});
  }

  static QVariantList customer(int number, const char* name, const char* level, double discount) {
    QVariantList values(19);
    values[0] = number;
    values[1] = u(name);
    values[8] = u(level);
    values[18] = discount;
    return values;
  }

  // Every customer's name and 折扣, in record order.
  QList<std::pair<QString, double>> discounts() {
    QList<std::pair<QString, double>> result;
    Table table(customers_, kPassword);
    for (table.first(); !table.eof(); table.next())
      result.append({table.text(QStringLiteral("单位名称")), table.number(QStringLiteral("折扣"))});
    return result;
  }

  QList<LevelRow> stored_levels() {
    const partners::LevelsLoad load = partners::load_levels(levels_, kPassword);
    EXPECT_TRUE(load.ok) << load.error.toStdString();
    return load.rows;
  }

  QString levels_;
  QString customers_;
};

TEST_F(MemberLevelsTest, LoadShowsDatesOnlyForPointsLevels) {
  const QList<LevelRow> rows = stored_levels();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], (LevelRow{u("普通会员"), u("否"), u("否"), "1", u("否"), "0", u("可"), u("2025年1月1日"),
                               u("2030年12月31日")}));
  // 可否积分 "否": the dates are meaningless and stay empty.
  EXPECT_EQ(rows[1].mid(6), (LevelRow{u("否"), "", ""}));
  EXPECT_EQ(rows[1][3], "0.95");
}

TEST_F(MemberLevelsTest, SaveReachesOnlyThatLevelsCustomers) {
  const QList<LevelRow> rows = {
      {u("普通会员"), u("否"), u("否"), "1", u("否"), "0", u("可"), u("2026年1月1日"), u("2026年12月31日")},
      {u("银卡会员"), u("否"), u("可"), "0.85", u("可"), "800", u("否"), "", ""}};
  const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, rows);
  ASSERT_TRUE(saved.ok) << saved.error.toStdString();

  EXPECT_EQ(discounts(),
            (QList<std::pair<QString, double>>{
                {u("王丽华"), 1}, {u("陈志远"), 0.85}, {u("刘雅婷"), 0.88}, {u("周晓敏"), 0.85}}));
  EXPECT_EQ(stored_levels(), rows);
  Table levels(levels_, kPassword);
  levels.last();
  EXPECT_EQ(levels.number(partners::level_field::kCreditLimit), 800);
  EXPECT_TRUE(platform::text::is_empty_date(levels.date(partners::level_field::kPointsEnd)));
}

// Customers name their level by name alone: a row named as another row (blanks at
// the ends not counted) would give both levels' customers to one of them. Such a
// name, typed in a new row or over a level's own, is refused naming the row that
// took it, and nothing is written, as are a blank name and one holding a separator
// of the documents' texts; two rows a table already held under one name stay savable.
TEST_F(MemberLevelsTest, ANameAnotherRowBearsIsRefusedNamingThatRow) {
  const auto row = [](const char* name, const char* ratio) {
    return LevelRow{u(name), u("否"), u("可"), ratio, u("可"), "0", u("否"), "", ""};
  };
  struct Case {
    const char* what;
    QList<LevelRow> rows;
    QStringList loaded_names;
    QString refusal;  // empty: saved
  };
  const QList<Case> cases = {
      {"a new row",
       {row("普通会员", "1"), row("银卡会员", "0.9"), row("银卡会员", "0.8")},
       {u("普通会员"), u("银卡会员")},
       u("第3行的级别名称“银卡会员”已经存在，请换一个名称")},
      {"a level renamed",
       {row("普通会员", "1"), row(" 普通会员 ", "0.9")},
       {u("普通会员"), u("银卡会员")},
       u("第2行的级别名称“普通会员”已经存在，请换一个名称")},
      {"the first of two renamed",
       {row("银卡会员", "1"), row("银卡会员", "0.9")},
       {u("普通会员"), u("银卡会员")},
       u("第1行的级别名称“银卡会员”已经存在，请换一个名称")},
      {"no names given",
       {row("普通会员", "1"), row("普通会员", "0.9")},
       {},
       u("第1行的级别名称“普通会员”已经存在，请换一个名称")},
      {"a separator of the document texts",
       {row("普通会员", "1"), row("银卡$", "0.9")},
       {u("普通会员"), u("银卡会员")},
       u("第2行的级别名称中不能含有“$”，请修改")},
      {"a new row without a name",
       {row("普通会员", "1"), row("银卡会员", "0.9"), row(" ", "0.8")},
       {u("普通会员"), u("银卡会员")},
       u("第3行的级别名称不能为空")},
      {"two rows stored so",
       {row("银卡会员", "0.9"), row("银卡会员", "0.9")},
       {u("银卡会员"), u("银卡会员")},
       QString()},
  };
  const QList<LevelRow> stored = stored_levels();
  const auto customers_before = discounts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refusal.isEmpty()) {
      ASSERT_TRUE(Table(levels_, kPassword).zap());
      for (const LevelRow& r : c.rows)
        ASSERT_TRUE(
            Table(levels_, kPassword).append({r[0], r[1], r[2], r[3].toDouble(), r[4], 0, r[6], "", ""}));
      ASSERT_TRUE(Table(customers_, kPassword).replace({}, QStringLiteral("级别"), u("银卡会员")));
    }
    const partners::LevelCellRefusal refused = partners::refused_level_cell(c.rows, c.loaded_names);
    EXPECT_EQ(refused.text, c.refusal);
    const partners::SaveResult saved =
        partners::save_levels(levels_, customers_, kPassword, c.rows, nullptr, c.loaded_names);
    EXPECT_EQ(saved.ok, c.refusal.isEmpty()) << saved.error.toStdString();
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(saved.error, c.refusal);
      EXPECT_EQ(refused.column, partners::kLevelNameColumn);
      EXPECT_EQ(stored_levels(), stored);
      EXPECT_EQ(discounts(), customers_before);
    }
  }
}

TEST_F(MemberLevelsTest, CellsThatAreNoNumberOrDateAreStoredEmpty) {
  const QList<LevelRow> rows = {
      {u("金卡会员"), u("可"), u("可"), "0.9", u("可"), "", u("可"), u("明年"), ""}};
  // Every customer moved to the one level left.
  ASSERT_TRUE(Table(customers_, kPassword).replace({}, QStringLiteral("级别"), u("金卡会员")));
  ASSERT_TRUE(partners::save_levels(levels_, customers_, kPassword, rows).ok);
  Table levels(levels_, kPassword);
  EXPECT_EQ(levels.count(), 1);
  EXPECT_EQ(levels.number(partners::level_field::kCreditLimit), 0);
  EXPECT_TRUE(platform::text::is_empty_date(levels.date(partners::level_field::kPointsStart)));
}

// A ratio stored as 0 would price every sale to the level's members at nothing: a
// ratio that is empty, no number, 0 or less or above 1 is refused, naming its row,
// and neither table changes.
TEST_F(MemberLevelsTest, ARatioOutsideZeroToOneIsRefusedNamingItsRow) {
  const QList<LevelRow> before = stored_levels();
  const auto discounts_before = discounts();
  for (const char* ratio : {"", " ", "八折", "0", "-0.5", "1.2", "0.8折"}) {
    const QList<LevelRow> rows = {{u("普通会员"), u("否"), u("否"), "1", u("否"), "0", u("否"), "", ""},
                                  {u("银卡会员"), u("否"), u("可"), u(ratio), u("可"), "0", u("否"), "", ""}};
    const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, rows);
    EXPECT_FALSE(saved.ok) << ratio;
    EXPECT_EQ(saved.error, u("第2行（银卡会员）的折扣比例应大于0且不大于1，不折扣填1")) << ratio;
    EXPECT_EQ(partners::refused_level_cell(rows).row, 2) << ratio;
    EXPECT_EQ(partners::refused_level_cell(rows).column, partners::kDiscountColumn) << ratio;
  }
  EXPECT_EQ(stored_levels(), before);
  EXPECT_EQ(discounts(), discounts_before);
  const QList<LevelRow> sound = {{u("银卡会员"), u("否"), u("可"), "1", u("可"), "0", u("否"), "", ""},
                                 {u("金卡会员"), u("否"), u("可"), " 0.01 ", u("可"), "0", u("否"), "", ""}};
  EXPECT_EQ(partners::refused_level_cell(sound).row, 0);
}

// A 可/否 cell left empty (or holding anything else) would be stored as a right
// nobody chose: refused like a ratio, naming its row and column, nothing written.
TEST_F(MemberLevelsTest, AnEmptyYesNoCellIsRefusedNamingItsColumn) {
  const QList<LevelRow> before = stored_levels();
  struct Case {
    int column;
    const char* text;
    const char* refusal;
  };
  for (const Case& c : {Case{1, "", "第2行（银卡会员）的可否免单应选“可”或“否”"},
                        Case{2, " ", "第2行（银卡会员）的可否折扣应选“可”或“否”"},
                        Case{4, "是", "第2行（银卡会员）的可否挂账应选“可”或“否”"},
                        Case{6, "", "第2行（银卡会员）的可否积分应选“可”或“否”"}}) {
    QList<LevelRow> rows = {{u("普通会员"), u("否"), u("否"), "1", u("否"), "0", u("否"), "", ""},
                            {u("银卡会员"), u("否"), u("可"), "0.95", u("可"), "0", u("否"), "", ""}};
    rows[1][c.column] = u(c.text);
    const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, rows);
    EXPECT_FALSE(saved.ok) << c.column;
    EXPECT_EQ(saved.error, u(c.refusal)) << c.column;
    EXPECT_EQ(partners::refused_level_cell(rows).column, c.column);
  }
  EXPECT_EQ(stored_levels(), before);
}

// A credit limit is money: "1,000" was stored as a limit of 1, "1e6" as 1000000.
// Refused naming its row and column, nothing written; an amount is stored as typed.
TEST_F(MemberLevelsTest, ACreditLimitThatIsNoAmountOfMoneyIsRefused) {
  const QList<LevelRow> before = stored_levels();
  for (const auto& [limit, refusal] :
       {std::pair{"1,000", "第2行（银卡会员）的挂账限额只能填写数字"}, std::pair{"1e6", "第2行（银卡会员）的挂账限额只能填写数字"},
        std::pair{"500.005", "第2行（银卡会员）的挂账限额最多只能有两位小数"},
        std::pair{"-5", "第2行（银卡会员）的挂账限额不能为负数"}}) {
    const QList<LevelRow> rows = {{u("普通会员"), u("否"), u("否"), "1", u("否"), "0", u("否"), "", ""},
                                  {u("银卡会员"), u("否"), u("可"), "0.95", u("可"), u(limit), u("否"), "", ""}};
    const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, rows);
    EXPECT_FALSE(saved.ok) << limit;
    EXPECT_EQ(saved.error, u(refusal)) << limit;
    EXPECT_EQ(partners::refused_level_cell(rows).column, partners::kCreditLimitColumn) << limit;
  }
  EXPECT_EQ(stored_levels(), before);
  const QList<LevelRow> rows = {before[0], {u("银卡会员"), u("否"), u("可"), "0.95", u("可"), "1000.5", u("否"), "", ""}};
  ASSERT_TRUE(partners::save_levels(levels_, customers_, kPassword, rows).ok);
  Table levels(levels_, kPassword);
  levels.last();
  EXPECT_EQ(levels.number(partners::level_field::kCreditLimit), 1000.5);
}

// A level renamed in the grid takes its customers along in the same save, so the
// till still finds their discount, credit and points; a name some row still
// carries keeps them, and two levels that swap names keep their customers apart.
TEST_F(MemberLevelsTest, ARenamedLevelCarriesItsNewNameToItsCustomers) {
  const QStringList loaded = {u("普通会员"), u("银卡会员")};
  const LevelRow plain = {u("普通会员"), u("否"), u("否"), "1", u("否"), "0", u("可"), "", ""};
  const LevelRow silver = {u("银卡会员"), u("否"), u("可"), "0.9", u("可"), "1000", u("否"), "", ""};
  auto named = [](LevelRow row, const char* name) {
    row[partners::kLevelNameColumn] = u(name);
    return row;
  };
  struct Case {
    const char* what;
    QList<LevelRow> rows;
    QStringList loaded_names;
    QStringList levels;  // each customer's 级别 afterwards, in record order
  };
  const QList<Case> cases = {
      {"one renamed", {named(plain, "大众会员"), silver}, loaded,
       {u("大众会员"), u("银卡会员"), u("金卡会员"), u("银卡会员")}},
      {"two swapped", {named(plain, "银卡会员"), named(silver, "普通会员")}, loaded,
       {u("银卡会员"), u("普通会员"), u("金卡会员"), u("普通会员")}},
      {"renamed, the old name taken by a new row", {named(plain, "大众会员"), silver, plain},
       {u("普通会员"), u("银卡会员"), QString()}, {u("普通会员"), u("银卡会员"), u("金卡会员"), u("银卡会员")}},
      {"rows moved, nothing renamed", {silver, plain}, {u("银卡会员"), u("普通会员")},
       {u("普通会员"), u("银卡会员"), u("金卡会员"), u("银卡会员")}},
  };
  const QStringList start = {u("普通会员"), u("银卡会员"), u("金卡会员"), u("银卡会员")};
  auto customer_levels = [&] {
    QStringList levels;
    Table table(customers_, kPassword);
    for (table.first(); !table.eof(); table.next()) levels << table.text(QStringLiteral("级别"));
    return levels;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Table table(customers_, kPassword);
      int i = 0;
      for (table.first(); !table.eof(); table.next()) ASSERT_TRUE(table.set(QStringLiteral("级别"), start[i++]));
    }
    const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, c.rows, nullptr, c.loaded_names);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(customer_levels(), c.levels);
    EXPECT_EQ(stored_levels().size(), c.rows.size());
  }
  // The renamed level's ratio reaches its customers under the new name.
  EXPECT_EQ(discounts()[0].second, 1);
  EXPECT_EQ(discounts()[1].second, 0.9);
}

// A name is stored without the blanks typed around it: customers name their level
// by the name alone, and " 金卡会员" would be a level the till never finds for them.
// A row's own name typed with blanks around it is no rename, also for a name the
// table holds with blanks (it stays as stored and keeps its customers).
TEST_F(MemberLevelsTest, NamesAreStoredWithoutTheBlanksTypedAroundThem) {
  {
    Table levels(levels_, kPassword);
    levels.first();
    ASSERT_TRUE(levels.set(partners::level_field::kName, u("普通会员 ")));
    Table customers(customers_, kPassword);
    ASSERT_TRUE(customers.replace(platform::db::eq(QStringLiteral("级别"), u("普通会员")),
                                  QStringLiteral("级别"), u("普通会员 ")));
  }
  const QStringList loaded = {u("普通会员 "), u("银卡会员")};
  const LevelRow plain = {u(" 普通会员"), u("否"), u("否"), "1", u("否"), "0", u("可"), "", ""};
  const LevelRow silver = {u("　银卡会员 "), u("否"), u("可"), "0.9", u("可"), "1000", u("否"), "", ""};
  const LevelRow gold = {u(" 金卡会员\t"), u("否"), u("可"), "0.85", u("可"), "1000", u("否"), "", ""};
  const partners::SaveResult saved = partners::save_levels(
      levels_, customers_, kPassword, {plain, silver, gold}, nullptr, loaded + QStringList{QString()});
  ASSERT_TRUE(saved.ok) << saved.error.toStdString();
  QStringList names;
  for (const LevelRow& row : stored_levels()) names << row[partners::kLevelNameColumn];
  EXPECT_EQ(names, (QStringList{u("普通会员 "), u("银卡会员"), u("金卡会员")}));
  QStringList levels;
  {
    Table table(customers_, kPassword);
    for (table.first(); !table.eof(); table.next()) levels << table.text(QStringLiteral("级别"));
  }
  EXPECT_EQ(levels, (QStringList{u("普通会员 "), u("银卡会员"), u("金卡会员"), u("银卡会员")}));
  // The gold members take their level's ratio under the name stored.
  EXPECT_EQ(discounts()[2].second, 0.85);
  // A name typed with blanks around another row's is that row's.
  const LevelRow twice = {u(" 金卡会员 "), u("否"), u("可"), "0.8", u("可"), "0", u("否"), "", ""};
  const QStringList now = {u("普通会员 "), u("银卡会员"), u("金卡会员"), QString()};
  const partners::SaveResult refused =
      partners::save_levels(levels_, customers_, kPassword, {plain, silver, gold, twice}, nullptr, now);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, u("第4行的级别名称“金卡会员”已经存在，请换一个名称"));
}

// Two level windows: the later save, made from levels read before the earlier one,
// would put back the levels as they were. It is refused and the earlier save stays.
TEST_F(MemberLevelsTest, ASaveOverLevelsChangedSinceTheyWereLoadedIsRefused) {
  const platform::db::LoadedCounts loaded({levels_});
  const QList<LevelRow> shown = stored_levels();
  QList<LevelRow> first = shown;
  first.append({u("金卡会员"), u("可"), u("可"), "0.88", u("可"), "5000", u("否"), "", ""});
  ASSERT_TRUE(partners::save_levels(levels_, customers_, kPassword, first, &loaded).ok);
  QList<LevelRow> second = shown;
  second[1][partners::kDiscountColumn] = "0.9";
  const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, second, &loaded);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.error, partners::kLevelsChangedMessage);
  EXPECT_EQ(stored_levels(), first);
  EXPECT_EQ(discounts()[1].second, 0.95);
}

// Saving empties the level table before it writes the rows and then writes the
// customers: a failure anywhere leaves both tables as they were.
TEST_F(MemberLevelsTest, AFailedSaveLeavesBothTablesUnchanged) {
  // An older customer table without 折扣: the discount step fails after the levels
  // were written.
  platform::db::FieldList old_fields = partners::customer_table_fields();
  old_fields.removeLast();
  ASSERT_TRUE(platform::db::create_table(customers_, old_fields, kPassword));
  Table old_customers(customers_, kPassword);
  ASSERT_TRUE(old_customers.append({800001, u("王丽华"), "", "", "", "", "", "", u("银卡会员")}));
  old_customers.close();
  const QList<LevelRow> before = stored_levels();

  const QList<LevelRow> rows = {{u("银卡会员"), u("否"), u("可"), "0.85", u("可"), "0", u("否"), "", ""}};
  const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, rows);
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.error.isEmpty());
  EXPECT_EQ(stored_levels(), before);
  Table customers(customers_, kPassword);
  EXPECT_EQ(customers.count(), 1);
  EXPECT_EQ(customers.fields(), old_fields);
  EXPECT_EQ(customers.text(QStringLiteral("级别")), u("银卡会员"));
}

// Every write succeeds, but another program reading the customer table keeps the
// change from being committed: nothing of it may stay, and the save says it failed.
TEST_F(MemberLevelsTest, ASaveThatCannotBeCommittedLeavesBothTablesUnchanged) {
  const QList<LevelRow> before = stored_levels();
  const auto discounts_before = discounts();
  const QList<LevelRow> rows = {before[0], {u("银卡会员"), u("否"), u("可"), "0.85", u("可"), "0", u("否"), "", ""}};
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(platform::files::resolve_path(customers_).toUtf8().constData(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM data;", nullptr, nullptr, nullptr), SQLITE_OK);
  const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, rows);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.error.isEmpty());
  platform::db::close_all_tables();
  EXPECT_EQ(stored_levels(), before);
  EXPECT_EQ(discounts(), discounts_before);
}

// A level deleted while customers hold it would leave them a level the till cannot
// find (no discount, credit or points): the save is refused naming the level and how
// many hold it, and neither table changes. A level nobody holds goes.
TEST_F(MemberLevelsTest, DeletingALevelCustomersHoldIsRefused) {
  const QList<LevelRow> before = stored_levels();
  const auto discounts_before = discounts();
  struct Case {
    const char* what;
    QList<LevelRow> rows;
    QStringList loaded_names;
    const char* refusal;
  };
  LevelRow renamed = before[1];
  renamed[partners::kLevelNameColumn] = u("白银会员");
  LevelRow taking_its_name = before[0];
  taking_its_name[partners::kLevelNameColumn] = u("银卡会员");
  const QList<Case> cases = {
      {"the second deleted", {before[0]}, {u("普通会员")}, "客户级别“银卡会员”尚有2位客户，不能删除；请先为这些客户另选级别"},
      {"both deleted", {}, {}, "客户级别“普通会员”尚有1位客户，不能删除；请先为这些客户另选级别"},
      {"the first deleted, the second renamed", {renamed}, {u("银卡会员")},
       "客户级别“普通会员”尚有1位客户，不能删除；请先为这些客户另选级别"},
      {"deleted without the loaded names", {before[1]}, {}, "客户级别“普通会员”尚有1位客户，不能删除；请先为这些客户另选级别"},
      // Its customers would join the renamed level, its rights and discount.
      {"the second deleted, the first renamed to its name", {taking_its_name}, {u("普通会员")},
       "客户级别“银卡会员”尚有2位客户，不能删除；请先为这些客户另选级别"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const partners::SaveResult saved =
        partners::save_levels(levels_, customers_, kPassword, c.rows, nullptr, c.loaded_names);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, u(c.refusal));
    EXPECT_EQ(stored_levels(), before);
    EXPECT_EQ(discounts(), discounts_before);
  }
  EXPECT_EQ(partners::customers_of_level(customers_, kPassword, u("银卡会员")), 2);
  // Once nobody holds it, the level is deleted.
  ASSERT_TRUE(Table(customers_, kPassword).replace(platform::db::eq(QStringLiteral("级别"), u("普通会员")),
                                                   QStringLiteral("级别"), u("银卡会员")));
  const partners::SaveResult saved = partners::save_levels(levels_, customers_, kPassword, {before[1]}, nullptr, {u("银卡会员")});
  EXPECT_TRUE(saved.ok) << saved.error.toStdString();
  EXPECT_EQ(stored_levels(), QList<LevelRow>{before[1]});
}

TEST_F(MemberLevelsTest, AMissingCustomerTableFailsTheSaveAndKeepsTheLevels) {
  const QList<LevelRow> before = stored_levels();
  const QList<LevelRow> rows = {{u("新级别"), u("否"), u("否"), "1", u("否"), "0", u("否"), "", ""}};
  EXPECT_FALSE(partners::save_levels(levels_, path("khk/none.edb"), kPassword, rows).ok);
  EXPECT_EQ(stored_levels(), before);
}

TEST(LevelDateBox, LiesOverTheDateCellOnly) {
  // Grid at (10, 40), 600 wide: column 7 begins at 67 %, column 8 at 82 %.
  EXPECT_EQ(partners::level_date_box_position(10, 40, 600, 4, 8), QPoint(10 + 492, 40 + 88));
  EXPECT_EQ(partners::level_date_box_position(10, 40, 600, 1, 7), QPoint(10 + 402, 40 + 22));
  EXPECT_FALSE(partners::level_date_box_position(10, 40, 600, 4, 3));
  EXPECT_FALSE(partners::level_date_box_position(10, 40, 600, 2, 6));
}

}  // namespace
