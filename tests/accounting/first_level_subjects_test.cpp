/*
 * Runs the add, change and delete of first-level subjects against real table files and checks both
 * the returned outcome and what the tables hold afterwards. The fixture starts the module and
 * takes the settings rights once; tests pass those rights into each call and replace them when the
 * configuration changes. Every refusal is checked twice over where it matters: by its notice, and
 * by counting records through tables opened afresh. The rename tests add a richer set of records
 * on top of the same fixture. Two tests put a trigger into a table file through plain SQLite, so
 * that a write fails midway and the tables already written must be restored.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QVariant>
#include <utility>
#include <QProcess>
#include <sqlite3.h>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/settings_frame.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/print/report.h"
#include "platform/settings/ini_file.h"

namespace {

using namespace accounting;
using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// The two flags are the fund type: asset is stored as 真 in 方向, liability as 假. With both false no
// type is chosen, which is how the refusal "请选择资金类型" is reached.
SubjectEntry entry(const char* name, const char* shortcut, bool asset, bool liability = false) {
  return {u(name), u(shortcut), asset, liability};
}

class FirstLevelSubjectsTest : public accounting_test::AccountingTest {
 protected:
  // The module has to be started before the rights are taken, because the rights are a snapshot:
  // the built-in subjects in them do not follow later changes of the settings file or the mode.
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({u("科目设置")});
    rights_ = settings_rights_at_opening();
  }
  QString book(const char* name) const { return path("hsk") + u("\\") + u(name); }
  // Opens the table for this one count, so the figure comes from the stored records and not from a
  // table object that a test still holds.
  int count(const char* table, const QString& field, const QString& value) {
    Table t(book(table), state.table_password);
    return t.count(eq(field, value));
  }
  // Looks at 总账科目 only. A voucher line that names the subject just in 核算科目 is not counted here;
  // tests that need those call count with that field.
  int count_in(const char* table, const char* subject) { return count(table, u("总账科目"), u(subject)); }

  // Each test's own copy. Tests may alter it, as by setting may_change_settings to 0, or take it
  // again after rewriting cspz.ini.
  SettingsRights rights_;
};

// Collects the names of the chart first, then requires each subject found in the balance, detail
// and voucher tables to be among them. A sample record naming an unlisted subject fails with its
// table and name.
TEST_F(FirstLevelSubjectsTest, TheShippedChartNamesEverySubjectOfTheSampleBooks) {
  QStringList names;
  for (const FirstLevelSubject& s : read_first_level_subjects()) {
    names << s.name;
    EXPECT_FALSE(fund_type_caption(s.direction).isEmpty()) << s.name.toStdString();
    EXPECT_FALSE(s.shortcut.isEmpty()) << s.name.toStdString();
  }
  for (const char* table : {"bb.edb", "mxbb.edb", "slkm.edb", "pz.edb"}) {
    Table t(book(table), state.table_password);
    ASSERT_TRUE(t.is_open()) << table;
    t.for_each({}, [&](const platform::db::Record& r) {
      const QString subject = r.text(u("总账科目"));
      // An empty 总账科目 is no missing subject: voucher lines may leave it blank and carry the
      // subject in 核算科目.
      if (!subject.isEmpty()) {
        EXPECT_TRUE(names.contains(subject)) << table << " " << subject.toStdString();
      }
      return true;
    });
  }
  for (const BuiltinSubject& b : rights_.builtin_first_level_subjects) EXPECT_TRUE(names.contains(b.part1));
  // Without this check an empty list would let the loop above pass without comparing anything.
  EXPECT_FALSE(rights_.builtin_first_level_subjects.isEmpty());
}

// Names are compared as stored, blanks at the ends aside: "银行存款 " is 银行存款.
TEST_F(FirstLevelSubjectsTest, AddChecksInOrderAndComparesNamesTrimmed) {
  struct Case {
    SubjectEntry entry;
    const char* message;  // nullptr: added
  };
  // The order of the rows matters. The first three each fill in one more field and so meet the
  // next check; the sixth is added, and only because of that does the seventh, with another fund
  // type, count as a duplicate.
  const Case cases[] = {
      {entry("", "", false), "请填写科目名称"},
      {entry("预付账款", "", false), "请选择资金类型"},
      {entry("预付账款", "", true), "请输入快捷方式"},
      {entry("银行存款", "yh", true), "名称重复"},
      {entry("银行存款 ", "yh", true), "名称重复"},
      {entry("预付账款", "yfk", false, true), nullptr},
      {entry("预付账款", "yfk", true), "名称重复"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.name.toStdString());
    const SubjectOutcome outcome = add_first_level_subject(rights_, c.entry);
    EXPECT_EQ(outcome.done, c.message == nullptr);
    if (c.message) {
      // ASSERT, not EXPECT, since the next lines dereference the notice.
      ASSERT_TRUE(outcome.notice);
      EXPECT_EQ(outcome.notice->text, u(c.message));
      EXPECT_EQ(outcome.notice->icon, NoticeIcon::kNone);
    }
  }
  Table subjects(book("zzkm.edb"), state.table_password);
  ASSERT_TRUE(subjects.find(eq(u("总账科目"), u("预付账款"))));
  // The added entry had liability set and asset clear, so 方向 must read 假.
  EXPECT_EQ(subjects.text(u("方向")), u("假"));
  EXPECT_EQ(subjects.text(u("快捷方式")), u("yfk"));
  EXPECT_EQ(subjects.count(eq(u("总账科目"), u("银行存款 "))), 0);

  // The entry itself is valid, so the refusal can only come from the missing right. It carries the
  // warning icon, where the faults of input above carry none.
  rights_.may_change_settings = 0;
  const SubjectOutcome refused = add_first_level_subject(rights_, entry("其他", "qt", true));
  ASSERT_TRUE(refused.notice);
  EXPECT_EQ(*refused.notice, (Notice{u("你没有操作权限！"), NoticeIcon::kWarning}));
}

// A name becomes part of the multi-column book's file names and must fit the name
// fields: add and change refuse what cannot, naming 科目名称, and write nothing.
TEST_F(FirstLevelSubjectsTest, NamesThatCannotNameAFileAreRefused) {
  // Characters that file names cannot hold, a control character, the two directory names, and last
  // a name of 16 characters. The 15-character name further down is accepted, which fixes the limit
  // between the two.
  const QStringList refused = {u("a\\b"), u("a/b"), u("现:金"), u("*"), u("?x"), u("\"x\""), u("<x"), u("x>"),
                               u("a|b"), u("a\tb"), u("."), u(".."), u("一二三四五六七八九十一二三四五六")};
  for (const QString& name : refused) {
    SCOPED_TRACE(name.toStdString());
    const SubjectOutcome add = add_first_level_subject(rights_, {name, u("x"), true, false});
    ASSERT_TRUE(add.notice);
    EXPECT_FALSE(add.done);
    EXPECT_TRUE(add.notice->text.startsWith(u("科目名称"))) << add.notice->text.toStdString();
    // The subject to change exists, so the refusal is due to the new name and not to a missing
    // record. That it is still in the chart is checked after the loop.
    const SubjectOutcome change = change_first_level_subject(rights_, u("其他应付款"), {name, u("x"), true, false});
    EXPECT_FALSE(change.done);
  }
  EXPECT_TRUE(add_first_level_subject(rights_, {u("一二三四五六七八九十一二三四五"), u("x"), true, false}).done);
  Table subjects(book("zzkm.edb"), state.table_password);
  EXPECT_TRUE(subjects.find(eq(u("总账科目"), u("其他应付款"))));
}

TEST_F(FirstLevelSubjectsTest, BuiltInSubjectsCanNeitherBeChangedNorDeleted) {
  // Three spellings of the setting: 现金 with its further parts before another entry, alone without
  // parts, and as the second entry. Entries are divided by "/" and parts by ",", and 现金 must be
  // recognised in each.
  for (const char* key : {"现金,a,b/银行存款,c,d", "现金", "其他/现金"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(platform::settings::ini_write(path("cspz.ini"), u("配置"), u("一级"), u(key)));
    // The rights must be taken again after the write; the old snapshot would still hold the list
    // of the previous key.
    rights_ = settings_rights_at_opening();
    const SubjectOutcome change = change_first_level_subject(rights_, u("现金"), entry("现钞", "xc", true));
    ASSERT_TRUE(change.notice);
    EXPECT_EQ(change.notice->text, u("系统内置项目不能修改"));
    const SubjectOutcome removal = delete_first_level_subject(rights_, u("现金"));
    ASSERT_TRUE(removal.notice);
    EXPECT_EQ(removal.notice->text, u("系统内置科目不能删除"));
  }
  EXPECT_EQ(parse_builtin_subjects(u("现金,a,b/银行存款,c,d")),
            (QList<BuiltinSubject>{{u("现金"), u("a"), u("b")}, {u("银行存款"), u("c"), u("d")}}));
  // Parts that are not given stay empty, and an empty setting yields no entries at all, not one
  // entry with an empty name.
  EXPECT_EQ(parse_builtin_subjects(u("现金")), (QList<BuiltinSubject>{{u("现金"), {}, {}}}));
  EXPECT_TRUE(parse_builtin_subjects(QString()).isEmpty());
  // Mode 1 protects nothing.
  start_module({u("科目设置")}, 1);
  // Taken again after the module's restart, since rights_ still holds the built-in subjects from
  // the last round of the loop.
  rights_ = settings_rights_at_opening();
  EXPECT_TRUE(rights_.builtin_first_level_subjects.isEmpty());
  EXPECT_FALSE(is_builtin_first_level(rights_, u("现金")));
}

// Every table that names the subject, with a record of 其他应付款 and one of
// another subject each; the voucher table with lines naming it in 总账科目 or in
// 核算科目 or both.
class RenameTest : public FirstLevelSubjectsTest {
 protected:
  // The base set-up comes first because it provides the books folder and the table password. Only
  // fpfa.edb and dwxx.edb are created here; the other tables must already exist, and the loop
  // asserts that they open.
  void SetUp() override {
    FirstLevelSubjectsTest::SetUp();
    const QString pw = state.table_password;
    ASSERT_TRUE(platform::db::create_table(book("fpfa.edb"),
                                           {{u("方案名称"), FieldType::kText, 20},
                                            {u("总账科目"), FieldType::kText, 30},
                                            {u("明细科目"), FieldType::kText, 40},
                                            {u("分配比例"), FieldType::kDouble, 0}},
                                           pw));
    platform::db::FieldList partner = {{u("总账科目"), FieldType::kText, 30}, {u("单位编码"), FieldType::kText, 20},
                                       {u("单位名称"), FieldType::kText, 40}};
    ASSERT_TRUE(platform::db::create_table(book("dwxx.edb"), partner, pw));
    const QString old = u("其他应付款");
    for (const char* name : {"fpfa.edb", "dwxx.edb", "slkm.edb", "dlkm.edb", "bb.edb", "mxbb.edb"}) {
      Table t(book(name), pw);
      ASSERT_TRUE(t.is_open()) << name;
      // Two records of the old name show that a rename goes beyond the first match; the one of
      // 管理费用 shows that it stops at the subject.
      for (const QString& subject : {old, old, u("管理费用")}) {
        ASSERT_TRUE(t.append({}));
        ASSERT_TRUE(t.set(u("总账科目"), subject));
      }
      // Counted instead of assumed to be 2, because a table may already hold records of the
      // subject before these are appended.
      expected_[name] = t.count(eq(u("总账科目"), old));
      others_[name] = t.count(eq(u("总账科目"), u("管理费用")));
    }
    Table pz(book("pz.edb"), pw);
    // The first three lines name the subject in both fields, in 核算科目 only and in 总账科目 only, so
    // each field gains two. 现金 is unrelated, and "其他应付款x" would be caught by a rename that matched
    // the beginning of a name.
    const std::pair<const char*, const char*> lines[] = {
        {"其他应付款", "其他应付款"}, {"", "其他应付款"}, {"其他应付款", ""}, {"现金", "现金"}, {"其他应付款x", "现金"}};
    for (auto [ledger, account] : lines) {
      ASSERT_TRUE(pz.append({}));
      ASSERT_TRUE(pz.set_values({{u("总账科目"), u(ledger)}, {u("核算科目"), u(account)}, {u("借方金额"), 5.0}}));
    }
    ASSERT_TRUE(pz.close());
  }
  // Records of 其他应付款 by table file name, as counted before any rename. pz.edb is not among the
  // keys, as it needs a count for each of its two fields.
  std::map<std::string, int> expected_;
  std::map<std::string, int> others_;
};

TEST_F(RenameTest, ANewNameReachesEveryTableThatNamesTheSubject) {
  // The two voucher fields are counted apart, since a line may name the subject in just one of
  // them and a rename must reach both.
  const int ledger_before = count("pz.edb", u("总账科目"), u("其他应付款"));
  const int account_before = count("pz.edb", u("核算科目"), u("其他应付款"));
  const SubjectOutcome outcome = change_first_level_subject(rights_, u("其他应付款"), entry("其他应付", "qtyf", false, true));
  ASSERT_TRUE(outcome.done) << (outcome.notice ? outcome.notice->text.toStdString() : "");
  for (const auto& [table, n] : expected_) {
    EXPECT_EQ(count(table.c_str(), u("总账科目"), u("其他应付")), n) << table;
    EXPECT_EQ(count(table.c_str(), u("总账科目"), u("其他应付款")), 0) << table;
    EXPECT_EQ(count(table.c_str(), u("总账科目"), u("管理费用")), others_[table]) << table;
  }
  EXPECT_EQ(count("pz.edb", u("总账科目"), u("其他应付")), ledger_before);
  EXPECT_EQ(count("pz.edb", u("核算科目"), u("其他应付")), account_before);
  // The longer name keeps its one line: only the whole name is replaced, never a part of it.
  EXPECT_EQ(count("pz.edb", u("总账科目"), u("其他应付款x")), 1);
  EXPECT_EQ(count("zzkm.edb", u("总账科目"), u("其他应付")), 1);
  Table subjects(book("zzkm.edb"), state.table_password);
  ASSERT_TRUE(subjects.find(eq(u("总账科目"), u("其他应付"))));
  EXPECT_EQ(subjects.text(u("快捷方式")), u("qtyf"));
  EXPECT_EQ(subjects.text(u("方向")), u("假"));
}

TEST_F(RenameTest, RenamesThatCannotHoldAreRefusedAndChangeNothing) {
  SubjectOutcome onto = change_first_level_subject(rights_, u("其他应付款"), entry("现金", "xj", true));
  ASSERT_TRUE(onto.notice);
  EXPECT_EQ(onto.notice->text, u("名称重复"));
  // Only the shortcut and fund type: the name stays and nothing else is rewritten.
  EXPECT_TRUE(change_first_level_subject(rights_, u("其他应付款"), entry("其他应付款", "q", true)).done);

  // A table file named after the subject plus fzpzmb.edb stands for an existing multi-column book.
  // The same rename succeeds in the test before, so this file alone causes the refusal.
  Table book_template;
  ASSERT_TRUE(platform::db::create_table(book("其他应付款fzpzmb.edb"), {{u("年"), FieldType::kInt, 0}},
                                         state.table_password));
  SubjectOutcome with_book = change_first_level_subject(rights_, u("其他应付款"), entry("其他应付", "qtyf", false, true));
  ASSERT_TRUE(with_book.notice);
  EXPECT_EQ(with_book.notice->text, u("该科目已建立多栏账簿，不能修改名称"));
  EXPECT_EQ(count("slkm.edb", u("总账科目"), u("其他应付款")), expected_["slkm.edb"]);
  EXPECT_EQ(count("zzkm.edb", u("总账科目"), u("其他应付款")), 1);

  // A subject that is not in the chart gives the general failure with the error icon, not a
  // message about the entry, which is itself valid.
  SubjectOutcome missing = change_first_level_subject(rights_, u("没有的科目"), entry("新科目", "x", true));
  ASSERT_TRUE(missing.notice);
  EXPECT_EQ(*missing.notice, (Notice{u("修改失败"), NoticeIcon::kError}));
}

// The rename fails in the last table it writes: every table stays as it was.
TEST_F(RenameTest, AFailedRenameLeavesEveryTableAsItWas) {
  // Closes the table layer's files first, so that the plain SQLite connection can change the
  // schema of pz.edb without another connection in its way.
  platform::db::close_all_tables();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path("hsk/pz.edb").toUtf8().constData(), &db), SQLITE_OK);
  // The trigger aborts updates only. Reading still works, so the rename gets as far as its write
  // to pz.edb and the counts afterwards can be taken.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const SubjectOutcome outcome = change_first_level_subject(rights_, u("其他应付款"), entry("其他应付", "qtyf", false, true));
  ASSERT_TRUE(outcome.notice);
  EXPECT_EQ(*outcome.notice, (Notice{u("修改失败"), NoticeIcon::kError}));
  for (const auto& [table, n] : expected_) {
    EXPECT_EQ(count(table.c_str(), u("总账科目"), u("其他应付款")), n) << table;
    EXPECT_EQ(count(table.c_str(), u("总账科目"), u("其他应付")), 0) << table;
  }
  EXPECT_EQ(count("zzkm.edb", u("总账科目"), u("其他应付款")), 1);
}

// The voucher window books a detail line on its detail's side: a subject turned to
// the other fund type takes its details along (with or without a new name), and
// leaves the details of other subjects alone.
TEST_F(FirstLevelSubjectsTest, AFundTypeChangeReachesTheSubjectsDetails) {
  ASSERT_TRUE(add_first_level_subject(rights_, entry("预付账款", "yfk", true)).done);
  ASSERT_TRUE(add_first_level_subject(rights_, entry("待摊费用乙", "dt", true)).done);
  for (const char* detail : {"甲公司", "乙公司"})
    ASSERT_TRUE(add_three_column_detail(rights_, {u("预付账款"), std::nullopt, u(detail), u("真")}).done);
  ASSERT_TRUE(add_three_column_detail(rights_, {u("待摊费用乙"), std::nullopt, u("房租"), u("真")}).done);
  // Joins the 方向 of all the subject's details, so one comparison covers both their number and
  // their values: "真,真" is two details on the asset side.
  auto directions = [&](const char* subject) {
    QStringList found;
    Table details(book("slkm.edb"), state.table_password);
    details.for_each(eq(u("总账科目"), u(subject)), [&](const platform::db::Record& r) {
      found << r.text(u("方向"));
      return true;
    });
    return found.join(u(","));
  };
  ASSERT_EQ(directions("预付账款"), u("真,真"));

  // Same name, other fund type: the details must turn even though no rename takes place. The next
  // change does both at once and turns them back under the new name.
  ASSERT_TRUE(change_first_level_subject(rights_, u("预付账款"), entry("预付账款", "yfk", false, true)).done);
  EXPECT_EQ(directions("预付账款"), u("假,假"));
  ASSERT_TRUE(change_first_level_subject(rights_, u("预付账款"), entry("预付款项", "yf", true)).done);
  EXPECT_EQ(directions("预付款项"), u("真,真"));
  EXPECT_EQ(directions("待摊费用乙"), u("真"));
}

TEST_F(FirstLevelSubjectsTest, DeleteIsRefusedWhileAVoucherLineBooksAnAmount) {
  const QString pw = state.table_password;
  {
    Table slkm(book("slkm.edb"), pw);
    ASSERT_TRUE(slkm.append({0, 0, u("其他应付款"), u("房东"), 0, u("假")}));
    Table pz(book("pz.edb"), pw);
    ASSERT_TRUE(pz.append({}));
    // Only 核算科目 names the subject and the amount is a single cent on the credit side, so a check
    // of 总账科目 or of debits alone would miss it.
    ASSERT_TRUE(pz.set_values({{u("核算科目"), u("其他应付款")}, {u("贷方金额"), 0.01}}));
    ASSERT_TRUE(pz.close());
  }
  SubjectOutcome blocked = delete_first_level_subject(rights_, u("其他应付款"));
  ASSERT_TRUE(blocked.notice);
  EXPECT_EQ(blocked.notice->text, u("发现该科目已制作凭证且借贷方金额不为0，不能删除"));
  EXPECT_EQ(count_in("zzkm.edb", "其他应付款"), 1);
  {
    Table pz(book("pz.edb"), pw);
    // 0.00000001 counts as no amount, where 0.01 did. The line itself remains, so the delete that
    // now succeeds depends on the amount and not on whether lines exist.
    ASSERT_TRUE(pz.replace(eq(u("核算科目"), u("其他应付款")), u("贷方金额"), 0.00000001));
    ASSERT_TRUE(pz.close());
  }
  EXPECT_TRUE(delete_first_level_subject(rights_, u("其他应付款")).done);
  EXPECT_EQ(count_in("zzkm.edb", "其他应付款"), 0);
  // The detail 房东 added above goes together with its subject.
  EXPECT_EQ(count_in("slkm.edb", "其他应付款"), 0);
  Table pz(book("pz.edb"), pw);
  EXPECT_EQ(pz.count(eq(u("核算科目"), u("其他应付款"))), 1);  // a line without an amount stays
}

// A subject whose carried-forward figures (bb.edb, or mxbb.edb for its details)
// hold an amount still carries money: deleted, that money would stand under no
// subject of the chart, and a subject added later under the name would take it
// over. The delete is refused and changes nothing; figures of 0 refuse nothing.
TEST_F(FirstLevelSubjectsTest, DeleteIsRefusedWhileACarriedForwardFigureHoldsAnAmount) {
  const QString pw = state.table_password;
  // Each case has a subject of its own, so the figures of one cannot block the delete of another.
  // The three rows put the amount in a different field each, and the last is too small to count.
  struct Case {
    const char* subject;
    const char* table;
    const char* field;
    double amount;
    bool refused;
  } cases[] = {{"结转甲", "bb.edb", "余额", 5000, true},
               {"结转乙", "mxbb.edb", "贷方金额", 0.01, true},
               {"结转丙", "bb.edb", "借方金额", 0.00000001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    ASSERT_TRUE(add_first_level_subject(rights_, entry(c.subject, c.subject, true)).done);
    {
      Table figures(book(c.table), pw);
      ASSERT_TRUE(figures.append({}));
      QList<std::pair<QString, QVariant>> values = {
          {u("年"), 2007}, {u("月"), 12}, {u("总账科目"), u(c.subject)}, {u(c.field), c.amount}};
      // Figures in mxbb.edb belong to a detail, so their record names one as well.
      if (QString::fromUtf8(c.table) == u("mxbb.edb")) values.append({u("明细科目"), u("明细")});
      ASSERT_TRUE(figures.set_values(values));
      ASSERT_TRUE(figures.close());
    }
    const SubjectOutcome outcome = delete_first_level_subject(rights_, u(c.subject));
    EXPECT_EQ(outcome.done, !c.refused);
    EXPECT_EQ(count_in("zzkm.edb", c.subject), c.refused ? 1 : 0);
    // The figure's record stays in both outcomes: after a refusal because nothing was changed, and
    // for 结转丙 because the delete leaves the balance tables alone.
    EXPECT_EQ(count_in(c.table, c.subject), 1);
    if (c.refused) {
      ASSERT_TRUE(outcome.notice);
      EXPECT_EQ(outcome.notice->text, u("发现该科目有结转余额且金额不为0，不能删除"));
    }
  }
}

// The third table of the delete refuses: the first two are put back, and
// "删除失败" says so.
TEST_F(FirstLevelSubjectsTest, AFailedDeleteLeavesEveryTableAsItWas) {
  const QString pw = state.table_password;
  {
    Table dlkm(book("dlkm.edb"), pw);
    ASSERT_TRUE(dlkm.append({0, 0, u("营业费用"), u("广告"), u("真")}));
    ASSERT_TRUE(dlkm.close());
    // Without carried-forward figures the subject may go: the failure is the table's.
    for (const char* name : {"bb.edb", "mxbb.edb"}) {
      Table figures(book(name), pw);
      ASSERT_TRUE(figures.remove(eq(u("总账科目"), u("营业费用"))));
    }
  }
  const int details = count_in("slkm.edb", "营业费用");
  // At least one detail must exist beforehand, or an unchanged count could not be told from
  // details that were deleted and not restored.
  ASSERT_GT(details, 0);
  platform::db::close_all_tables();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path("hsk/zzkm.edb").toUtf8().constData(), &db), SQLITE_OK);
  // Refuses deletes from the chart only, so the details in dlkm.edb and slkm.edb can be removed
  // before the failure and have to come back.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE DELETE ON data BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const SubjectOutcome outcome = delete_first_level_subject(rights_, u("营业费用"));
  ASSERT_TRUE(outcome.notice);
  EXPECT_EQ(outcome.notice->text, u("删除失败"));
  EXPECT_EQ(count_in("dlkm.edb", "营业费用"), 1);
  EXPECT_EQ(count_in("slkm.edb", "营业费用"), details);
  EXPECT_EQ(count_in("zzkm.edb", "营业费用"), 1);
  // The failed delete must not leave a zzkm.edb behind in the lsk folder either.
  EXPECT_FALSE(QFile::exists(path("lsk/zzkm.edb")));
}

}  // namespace
