// A first-level subject's new name reaches every table that names it, the wage
// structures among them: a structure left on the old name would post the next
// wages under a subject the chart no longer has, which no ledger shows.

#include <gtest/gtest.h>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "support/sqlite_rows.h"

#include <functional>

namespace {

using namespace accounting;
using platform::db::eq;
using platform::db::Table;

class SubjectReferencesTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({u("科目设置")});
    rights_ = settings_rights_at_opening();
  }
  int count(const QString& file, const QString& field, const QString& value) {
    Table t(path(file), state.table_password);
    EXPECT_TRUE(t.is_open()) << file.toStdString();
    return t.count(eq(field, value));
  }
  SettingsRights rights_;
};

TEST_F(SubjectReferencesTest, RenameCarriesTheWageStructuresAndEveryBookTable) {
  {
    // A structure of the sales staff, posted to 营业费用 / 广告费.
    Table structures(path(u("gzk/jg.edb")), state.table_password);
    ASSERT_TRUE(structures.append({u("销售人员"), u("营业费用"), u("广告费"), u("赵强")}));
    ASSERT_TRUE(structures.append({u("销售人员"), u("营业费用"), u("广告费"), u("钱亮")}));
  }
  // Where the sample names 营业费用 by its name, each place with its count before.
  const struct {
    QString file;
    QString field;
  } holders[] = {
      {u("gzk/jg.edb"), u("一级科目")},   {u("hsk/slkm.edb"), u("总账科目")}, {u("hsk/pz.edb"), u("总账科目")},
      {u("hsk/pz.edb"), u("核算科目")},   {u("hsk/mxbb.edb"), u("总账科目")}, {u("hsk/bb.edb"), u("总账科目")},
  };
  QList<int> before;
  for (const auto& h : holders) before << count(h.file, h.field, u("营业费用"));
  ASSERT_EQ(before[0], 2);
  ASSERT_GT(before[1], 0);

  const SubjectOutcome outcome =
      change_first_level_subject(rights_, u("营业费用"), {u("营业费用X"), u("yyfy"), true, false});
  ASSERT_TRUE(outcome.done) << (outcome.notice ? outcome.notice->text.toStdString() : "");

  for (size_t i = 0; i < std::size(holders); ++i) {
    SCOPED_TRACE(holders[i].file.toStdString() + " " + holders[i].field.toStdString());
    EXPECT_EQ(count(holders[i].file, holders[i].field, u("营业费用")), 0);
    EXPECT_EQ(count(holders[i].file, holders[i].field, u("营业费用X")), before[static_cast<qsizetype>(i)]);
  }
  // Every structure names a subject the chart holds.
  QStringList chart;
  for (const FirstLevelSubject& s : read_first_level_subjects()) chart << s.name;
  Table structures(path(u("gzk/jg.edb")), state.table_password);
  structures.for_each({}, [&](const platform::db::Record& r) {
    EXPECT_TRUE(chart.contains(r.text(u("一级科目")))) << r.text(u("一级科目")).toStdString();
    return true;
  });
}


// A name that is another subject's with blanks around is that subject's name:
// both adding and renaming onto it are refused, and nothing is written.
TEST_F(SubjectReferencesTest, ANameWithBlanksAroundASiblingsIsTaken) {
  ASSERT_TRUE(add_first_level_subject(rights_, {u("自设科目"), u("zs"), true, false}).done);
  const struct {
    const char* what;
    std::function<SubjectOutcome()> run;
  } cases[] = {
      {"add", [this] { return add_first_level_subject(rights_, {u(" 现金 "), u("xj"), true, false}); }},
      {"rename", [this] { return change_first_level_subject(rights_, u("自设科目"), {u("现金 "), u("xj"), true, false}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList before = tessaro_test::sqlite_rows(path(u("hsk/zzkm.edb")), "SELECT * FROM data");
    const SubjectOutcome out = c.run();
    EXPECT_FALSE(out.done);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(out.notice->text, u("名称重复"));
    EXPECT_EQ(tessaro_test::sqlite_rows(path(u("hsk/zzkm.edb")), "SELECT * FROM data"), before);
  }
}

}  // namespace
