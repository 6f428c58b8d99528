// A first-level subject's new name reaches every table that names it, the wage
// structures among them: a structure left on the old name would post the next
// wages under a subject the chart no longer has, which no ledger shows.

#include <gtest/gtest.h>

#include <functional>

#include "accounting/reports/report_templates.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "support/sqlite_rows.h"
#include "support/write_fault.h"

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

// The statements' line formulas name subjects and their details by name: a rename
// carries them (the income statement would otherwise lose the subject's figures
// without a word), and a delete is refused while a formula names the subject.
TEST_F(SubjectReferencesTest, TheReportFormulasFollowARenameAndHoldBackADelete) {
  ASSERT_TRUE(add_first_level_subject(rights_, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ASSERT_TRUE(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), u("真")}).done);
  const QString file = report_template_file(state.books_folder);
  QString error;
  ASSERT_TRUE(write_default_report_template(file, &error)) << error.toStdString();
  // Row 1 of the income statement: a subject term, a detail term and a subject of
  // a similar name, which stays.
  const QString income = platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey);
  const QString row = u("$+广告宣传费j，+营业费用j，-银行存款/招商银行y，+银行存款/招商银行2y");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), kLeftFormulasKey, row + u("。") + income));
  const QString balance = platform::settings::ini_read(file, u("zcfzb"), kLeftFormulasKey);

  // While named, neither deletes.
  const SubjectOutcome subject_delete = delete_first_level_subject(rights_, u("广告宣传费"));
  EXPECT_FALSE(subject_delete.done);
  ASSERT_TRUE(subject_delete.notice);
  EXPECT_EQ(subject_delete.notice->text, u("科目“广告宣传费”仍被报表模板使用，不能删除"));
  const DetailOutcome detail_delete =
      delete_three_column_detail(rights_, {u("银行存款"), u("招商银行"), u("招商银行"), u("真")});
  EXPECT_FALSE(detail_delete.done);
  ASSERT_TRUE(detail_delete.notice);
  EXPECT_EQ(detail_delete.notice->text, u("明细科目“招商银行”仍被报表模板使用，不能删除"));

  ASSERT_TRUE(change_first_level_subject(rights_, u("广告宣传费"), {u("广告费用"), u("ggfy"), true, false}).done);
  ASSERT_TRUE(rename_three_column_detail(rights_, {u("银行存款"), u("招商银行"), u("招行"), u("真")}).done);
  EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey),
            u("$+广告费用j，+营业费用j，-银行存款/招行y，+银行存款/招商银行2y。") + income);
  // The other statements, which name neither, are as they were.
  EXPECT_EQ(platform::settings::ini_read(file, u("zcfzb"), kLeftFormulasKey), balance);

  // A formula no longer naming it, the subject goes.
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), kLeftFormulasKey, income));
  EXPECT_TRUE(delete_first_level_subject(rights_, u("广告费用")).done);
}

// A formula term's detail is everything after its first "/" (a detail's name may
// hold one): such a term holds back the detail's delete and follows its rename.
// A new name holding "，" or "。", which separate a formula's terms and the
// formulas, is refused while a formula names the record (the carried formula
// would split), and nothing is written.
TEST_F(SubjectReferencesTest, TheFormulasNameWhatTheyNameAfterARename) {
  ASSERT_TRUE(add_first_level_subject(rights_, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ASSERT_TRUE(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商/一部"), u("真")}).done);
  const QString file = report_template_file(state.books_folder);
  QString error;
  ASSERT_TRUE(write_default_report_template(file, &error)) << error.toStdString();
  const QString income = platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey);
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), kLeftFormulasKey,
                                            u("$+广告宣传费j，-银行存款/招商/一部y。") + income));

  const DetailOutcome detail_delete =
      delete_three_column_detail(rights_, {u("银行存款"), u("招商/一部"), u("招商/一部"), u("真")});
  EXPECT_FALSE(detail_delete.done);
  ASSERT_TRUE(detail_delete.notice);
  EXPECT_EQ(detail_delete.notice->text, u("明细科目“招商/一部”仍被报表模板使用，不能删除"));

  const struct {
    const char* what;
    std::function<std::optional<Notice>()> rename;
    QString refusal;
  } refused[] = {
      {"a subject named with a comma",
       [this] { return change_first_level_subject(rights_, u("广告宣传费"), {u("广告，宣传费"), u("ggxc"), true, false}).notice; },
       u("科目名称中不能含有“，”，报表模板的公式用它分隔各项")},
      {"a detail named with a full stop",
       [this] { return rename_three_column_detail(rights_, {u("银行存款"), u("招商/一部"), u("招商。一部"), u("真")}).notice; },
       u("明细科目名称中不能含有“。”，报表模板的公式用它分隔各项")},
  };
  const QStringList chart = tessaro_test::sqlite_rows(path(u("hsk/slkm.edb")), "SELECT * FROM data ORDER BY rowid") +
                            tessaro_test::sqlite_rows(path(u("hsk/zzkm.edb")), "SELECT * FROM data ORDER BY rowid");
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const std::optional<Notice> notice = c.rename();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, c.refusal);
    EXPECT_EQ(tessaro_test::sqlite_rows(path(u("hsk/slkm.edb")), "SELECT * FROM data ORDER BY rowid") +
                  tessaro_test::sqlite_rows(path(u("hsk/zzkm.edb")), "SELECT * FROM data ORDER BY rowid"),
              chart);
    EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey),
              u("$+广告宣传费j，-银行存款/招商/一部y。") + income);
  }

  ASSERT_TRUE(rename_three_column_detail(rights_, {u("银行存款"), u("招商/一部"), u("招商/二部"), u("真")}).done);
  EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey),
            u("$+广告宣传费j，-银行存款/招商/二部y。") + income);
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

// The formulas are carried in the rename's own change: a report template file that
// cannot be written (a full disk) refuses the whole rename, so the chart, the
// books and the formulas all keep the old name; none of them is left behind.
TEST_F(SubjectReferencesTest, ARenameWhoseFormulasCannotBeWrittenChangesNothing) {
  ASSERT_TRUE(add_first_level_subject(rights_, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ASSERT_TRUE(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), u("真")}).done);
  const QString file = report_template_file(state.books_folder);
  const QString formulas = u("$+广告宣传费j，-银行存款/招商银行y");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), kLeftFormulasKey, formulas));
  const struct {
    const char* what;
    std::function<std::optional<Notice>()> rename;
  } renames[] = {
      {"a first-level subject",
       [this] {
         return change_first_level_subject(rights_, u("广告宣传费"), {u("广告费用"), u("ggfy"), true, false})
             .notice;
       }},
      {"a detail",
       [this] {
         return rename_three_column_detail(rights_, {u("银行存款"), u("招商银行"), u("招行"), u("真")})
             .notice;
       }},
  };
  const auto chart = [this] {
    return tessaro_test::sqlite_rows(path(u("hsk/slkm.edb")), "SELECT * FROM data ORDER BY rowid") +
           tessaro_test::sqlite_rows(path(u("hsk/zzkm.edb")), "SELECT * FROM data ORDER BY rowid");
  };
  const QStringList before = chart();
  for (const auto& c : renames) {
    SCOPED_TRACE(c.what);
    std::optional<Notice> notice;
    {
      const tessaro_test::WriteFailure full_disk(platform::files::WriteStep::kWrite);
      notice = c.rename();
    }
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, u("修改失败"));
    EXPECT_EQ(chart(), before);
    EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey), formulas);
  }
  // With room on the disk both go through, formulas and all.
  for (const auto& c : renames) EXPECT_NE(c.rename()->text, u("修改失败")) << c.what;
  EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), kLeftFormulasKey),
            u("$+广告费用j，-银行存款/招行y"));
}

}  // namespace
