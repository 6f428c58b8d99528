/*
 * Checks which records each kind of condition selects and what the sums, bulk changes and removals
 * built on them do. The tests share one table of five sales whose values sit close to the limits
 * being tested. A condition may be carried out as SQL or, once it contains a where() predicate, by
 * calling C++ for the records, and several tests run both forms to see that they agree.
 */
#include <QDateTime>

#include "db_test_util.h"
#include "platform/db/table.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

// The expected lists and totals below are worked out from these five records; changing a value
// here means recalculating them.
void make_sales(const QString& path) {
  ASSERT_TRUE(create_table(path,
                           {{"单号", FieldType::kText, 12},
                            {"名称", FieldType::kText, 20},
                            {"数量", FieldType::kInt},
                            {"金额", FieldType::kDouble},
                            {"日期", FieldType::kDateTime},
                            {"收款", FieldType::kLogical}},
                           kPassword));
  Table t(path, kPassword);
  // d2 is the last second of 31 March, so a date range that stopped at midnight of its final day
  // would lose LS2.
  const QDateTime d1(QDate(2026, 3, 1), QTime(0, 0)), d2(QDate(2026, 3, 31), QTime(23, 59, 59)),
      d3(QDate(2026, 4, 1), QTime(8, 0)), d4(QDate(2025, 12, 31), QTime(12, 0));
  ASSERT_TRUE(t.append({"LS1", "衬衫", 2, 1.0, d1, true}));
  // 1.00000005 lies within 1e-7 of 1.0 and counts as equal to it; the 1.0000002 of LS3 does not.
  // So eq 1.0 finds LS1 and LS2, gt 1.0 skips LS2, and lt 1.00000009 skips LS1, which is smaller
  // by only 9e-8.
  ASSERT_TRUE(t.append({"LS2", "衬裤", 3, 1.00000005, d2, false}));
  ASSERT_TRUE(t.append({"LS3", "衫", 1, 1.0000002, d3, true}));
  ASSERT_TRUE(t.append({"PF1", "AB帽", -4, 250.5, d4, false}));
  // The null date behaves as 1899-12-30: it comes before 2026 and falls in the month range 4 to
  // 12, but is not matched by day 31.
  ASSERT_TRUE(t.append({"PF2", "ab帽", 0, 0.0, QVariant(), true}));
}

}  // namespace

TEST_F(ProgramDirTest, DbEachConditionKindSelectsItsRecords) {
  make_sales("s.edb");
  Table t("s.edb", kPassword);
  struct Case {
    const char* name;
    Condition cond;
    QStringList expected;  // 单号 of the matching records
  } cases[] = {
      {"all", Condition(), {"LS1", "LS2", "LS3", "PF1", "PF2"}},
      {"text equals is byte-exact", eq("名称", "AB帽"), {"PF1"}},
      {"text not equal", ne("名称", "衬衫"), {"LS2", "LS3", "PF1", "PF2"}},
      {"number within 1e-7", eq("金额", 1.0), {"LS1", "LS2"}},
      {"number as text", eq("数量", "3"), {"LS2"}},
      {"less with tolerance", lt("金额", 1.00000009), {"PF2"}},
      {"less or equal with tolerance", le("金额", 1.00000009), {"LS1", "LS2", "PF2"}},
      {"greater with tolerance", gt("金额", 1.0), {"LS3", "PF1"}},
      {"greater or equal", ge("数量", 2), {"LS1", "LS2"}},
      {"logical", eq("收款", true), {"LS1", "LS3", "PF2"}},
      {"GBK prefix", starts_with("名称", "衬"), {"LS1", "LS2"}},
      {"ASCII prefix is byte-exact", starts_with("单号", "PF"), {"PF1", "PF2"}},
      {"prefix longer than text", starts_with("名称", "衬衫衬衫"), {}},
      {"date range includes both days",
       date_between("日期", QDate(2026, 3, 1), QDate(2026, 3, 31)),
       {"LS1", "LS2"}},
      {"one day", date_between("日期", QDate(2026, 4, 1), QDate(2026, 4, 1)), {"LS3"}},
      {"date equals", eq("日期", QDate(2026, 3, 1)), {"LS1"}},
      {"date before", lt("日期", QDate(2026, 1, 1)), {"PF1", "PF2"}},
      {"empty date is 1899-12-30", eq("日期", QVariant()), {"PF2"}},
      {"month", month_is("日期", 3), {"LS1", "LS2"}},
      {"day", day_is("日期", 31), {"LS2", "PF1"}},
      {"year", year_is("日期", 2025), {"PF1"}},
      {"month range", date_part_between("日期", DatePart::kMonth, 4, 12), {"LS3", "PF1", "PF2"}},
      {"and", starts_with("单号", "LS") && eq("收款", true), {"LS1", "LS3"}},
      {"or", eq("单号", "LS1") || eq("数量", 0), {"LS1", "PF2"}},
      {"not", !starts_with("单号", "LS"), {"PF1", "PF2"}},
      {"predicate",
       where([](const Record& r) { return r.number("数量") * r.number("金额") > 2.5; }),
       {"LS2"}},
      {"predicate under or",
       eq("单号", "PF1") || where([](const Record& r) { return r.text("名称") == "衫"; }),
       {"LS3", "PF1"}},
      {"predicate under not", !where([](const Record& r) { return r.logical("收款"); }), {"LS2", "PF1"}},
  };
  for (const auto& c : cases) {
    QStringList found;
    // find() searches from the current record on, so each case starts at the top, and next() steps
    // past a match that would otherwise be found again forever.
    t.first();
    while (t.find(c.cond)) {
      found << t.text("单号");
      t.next();
    }
    EXPECT_EQ(found, c.expected) << c.name;
    EXPECT_EQ(t.count(c.cond), c.expected.size()) << c.name;
    // The C++ evaluation of every kind agrees with its SQL form.
    const Condition checked = c.cond && where([](const Record&) { return true; });
    EXPECT_EQ(t.count(checked), c.expected.size()) << c.name << " (C++)";
  }
  Condition unknown = eq("没有的字段", 1);
  // A count of 0 could also mean that nothing matched; only error() tells the two apart.
  EXPECT_EQ(t.count(unknown), 0);
  EXPECT_TRUE(t.error().contains("没有的字段"));
}

// Sums taken apart by parts in one read: each part's sums of the fields in turn,
// the bound values of the parts and of the condition each in their place, a part
// matching nothing 0; a part SQL cannot say summed alone; an unknown field fails.
TEST_F(ProgramDirTest, DbSumsByPartsAddUpEachPart) {
  make_sales("s.edb");
  Table t("s.edb", kPassword);
  const auto expect_parts = [&](const Condition& condition, const QList<Condition>& by,
                                const std::vector<double>& expected) {
    // The result is one flat list, part by part and within a part field by field: three parts of
    // two fields give six numbers.
    const std::vector<double> sums = t.sums({"数量", "金额"}, condition, by);
    ASSERT_EQ(sums.size(), expected.size()) << t.error().toStdString();
    for (size_t i = 0; i < sums.size(); ++i) EXPECT_NEAR(sums[i], expected[i], 1e-12) << i;
  };
  // Of the LS records, LS1 and LS3 are paid: 2 + 1 = 3 and 1.0 + 1.0000002. LS2 alone is unpaid,
  // and no record has 数量 7.
  expect_parts(starts_with("单号", "LS"), {eq("收款", true), eq("收款", false), eq("数量", 7)},
               {3, 2.0000002, 3, 1.00000005, 0, 0});
  // Parts may overlap: PF1 and PF2 count in both. The first part adds 2 - 4 + 0 = -2 and 1.0 +
  // 250.5 + 0 = 251.5, the second -4 + 0 and 250.5 + 0.
  expect_parts(ne("名称", "衫"), {lt("数量", 3), where([](const Record& r) { return r.text("名称").endsWith("帽"); })},
               {-2, 251.5, -4, 250.5});
  expect_parts({}, {}, {});
  EXPECT_TRUE(t.sums({"没有的字段"}, {}, {eq("收款", true)}).empty());
  EXPECT_TRUE(t.error().contains("没有的字段"));
}

TEST_F(ProgramDirTest, DbAggregatesAndBulkChangesLeaveCurrentRecord) {
  make_sales("s.edb");
  Table t("s.edb", kPassword);
  // Stands on LS2 so that the later checks can tell whether a sum or a bulk change moved the
  // cursor.
  ASSERT_TRUE(t.go(2));
  EXPECT_NEAR(t.sum("金额"), 253.50000025, 1e-9);
  EXPECT_NEAR(t.sum("金额", starts_with("单号", "LS")), 3.00000025, 1e-9);
  EXPECT_EQ(t.sum("数量", where([](const Record& r) { return r.number("数量") > 0; })), 6);
  // Sums what the function returns: 4 for LS1, 2 for LS3 and 0 for PF2.
  EXPECT_EQ(t.sum([](const Record& r) { return r.number("数量") * 2; }, eq("收款", true)), 6);
  EXPECT_EQ(t.max("数量"), 3);
  EXPECT_EQ(t.min("数量"), -4);
  EXPECT_EQ(t.max("数量", starts_with("单号", "PF")), 0);
  // With nothing matching the answer is 0, the same as the real maximum of the PF records above.
  EXPECT_EQ(t.max("数量", eq("单号", "none")), 0);
  EXPECT_EQ(t.recno(), 2);
  EXPECT_EQ(t.text("单号"), "LS2");

  ASSERT_TRUE(t.replace(starts_with("单号", "LS"), "数量", "9"));
  // The text "9" is stored as a number in the three LS records: 27 - 4 + 0 = 23.
  EXPECT_EQ(t.sum("数量"), 23);
  ASSERT_TRUE(t.replace(eq("收款", false), "金额", [](const Record& r) { return r.number("金额") * 10; }));
  // Read through the cursor without moving it, so the current record must show the bulk change at
  // once.
  EXPECT_NEAR(t.number("金额"), 10.0000005, 1e-9);
  ASSERT_TRUE(
      t.replace(where([](const Record& r) { return r.text("名称").endsWith("帽"); }), "名称", "帽子"));
  EXPECT_EQ(t.count(eq("名称", "帽子")), 2);
  EXPECT_EQ(t.recno(), 2);

  ASSERT_TRUE(t.remove(eq("单号", "LS1") || where([](const Record& r) { return r.number("数量") < 0; })));
  EXPECT_EQ(t.count(), 3);
  EXPECT_EQ(t.text("单号"), "LS2");
  // LS1 and PF1 are gone. The cursor stays on LS2, but recno() is a position, and with LS1 removed
  // from before it that position drops from 2 to 1.
  EXPECT_EQ(t.recno(), 1);
  ASSERT_TRUE(t.remove(date_between("日期", QDate(2026, 4, 1), QDate(2026, 4, 30))));
  // Only LS3 is dated in April; LS2 and PF2 remain.
  EXPECT_EQ(t.count(), 2);
  ASSERT_TRUE(t.zap());
  EXPECT_EQ(t.count(), 0);
  EXPECT_TRUE(t.eof());
}

// Sums grouped by a number field in one read: each distinct value once, ascending,
// with its sums; the same through SQL and through a condition only C++ can say;
// nothing matching gives no row; an unknown field fails.
TEST_F(ProgramDirTest, DbSumsByGroupAddUpEachValue) {
  make_sales("s.edb");
  Table t("s.edb", kPassword);
  struct Case {
    const char* name;
    QString group;
    QStringList fields;
    Condition condition;
    std::vector<std::vector<double>> expected;
  };
  // True for every record; joined to a condition it makes C++ decide, with the same rows expected.
  const auto all_of_cpp = where([](const Record&) { return true; });
  const Case cases[] = {
      {"every record", "数量", {"金额"}, {}, {{-4, 250.5}, {0, 0}, {1, 1.0000002}, {2, 1}, {3, 1.00000005}}},
      {"sql condition", "数量", {"金额", "数量"}, starts_with("单号", "LS"),
       {{1, 1.0000002, 1}, {2, 1, 2}, {3, 1.00000005, 3}}},
      {"c++ condition", "数量", {"金额", "数量"}, starts_with("单号", "LS") && all_of_cpp,
       {{1, 1.0000002, 1}, {2, 1, 2}, {3, 1.00000005, 3}}},
      {"logical group", "收款", {"数量", "金额"}, {}, {{0, -1, 251.50000005}, {1, 3, 2.0000002}}},
      {"logical group in c++", "收款", {"数量", "金额"}, all_of_cpp, {{0, -1, 251.50000005}, {1, 3, 2.0000002}}},
      {"nothing matches", "数量", {"金额"}, eq("单号", "无"), {}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    // Each row starts with the group value, followed by the sums in the order of the fields. For
    // unpaid sales that is 0, then 3 - 4 = -1, then 1.00000005 + 250.5.
    const std::vector<std::vector<double>> rows = t.sums_by(c.group, c.fields, c.condition, &ok);
    // No rows is a valid answer when nothing matches, so success is told by ok and not by the
    // size.
    ASSERT_TRUE(ok) << c.name << ": " << t.error().toStdString();
    ASSERT_EQ(rows.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), c.expected[i].size()) << c.name;
      for (size_t j = 0; j < rows[i].size(); ++j) EXPECT_NEAR(rows[i][j], c.expected[i][j], 1e-12) << c.name;
    }
  }
  // Starts as true, so that the check below proves the failing call cleared it.
  bool ok = true;
  EXPECT_TRUE(t.sums_by("没有的字段", {"金额"}, {}, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(t.error().contains("没有的字段"));
}
