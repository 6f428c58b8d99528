#include "app/first_run.h"

#include <QProcess>

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <ostream>
#include <tuple>

#include "core/login.h"
#include "core/main_state.h"
#include "core/shared/settings_ini.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "app/program.h"
#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/marked_child.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

namespace {

using platform::db::Table;

class FirstRunTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    state_.password_material = platform::settings::password_material();
    state_.settings_base_name = "vmd";
    state_.set_data_paths();
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    ProgramDirTest::TearDown();
  }

  // Every record's 年, 月, 日 as "y-m-d", with the number of records.
  QStringList dates_of(const QString& relative) {
    QStringList dates;
    Table t(path(relative), state_.table_password());
    EXPECT_TRUE(t.is_open()) << t.error().toStdString();
    for (t.first(); !t.eof(); t.next()) {
      dates << QString("%1-%2-%3").arg(t.number("年")).arg(t.number("月")).arg(t.number("日"));
    }
    return dates;
  }

  double debit_total(const QString& file) {
    Table t(file, state_.table_password());
    return t.sum("借方金额");
  }

  core::MainState state_;
};

TEST_F(FirstRunTest, SetsUpTheInstallationOnAFixedDate) {
  ASSERT_TRUE(app::is_new_installation());
  EXPECT_TRUE(app::first_run_setup(state_));

  // Balances move to December of the previous year, on today's day; vouchers to today.
  for (const char* book : {"hsk/bb.edb", "hsk/mxbb.edb"}) {
    const QStringList dates = dates_of(book);
    ASSERT_FALSE(dates.isEmpty()) << book;
    EXPECT_EQ(dates, QStringList(dates.size(), "2025-12-10")) << book;
  }
  const QStringList voucher_dates = dates_of("hsk/pz.edb");
  ASSERT_FALSE(voucher_dates.isEmpty());
  EXPECT_EQ(voucher_dates, QStringList(voucher_dates.size(), "2026-3-10"));
  // Nothing but the dates changed.
  const QString ys = platform::files::ys_dir();
  EXPECT_DOUBLE_EQ(debit_total(path("hsk/pz.edb")), debit_total(ys + "/hsk/pz.edb"));
  EXPECT_DOUBLE_EQ(debit_total(path("hsk/mxbb.edb")), debit_total(ys + "/hsk/mxbb.edb"));

  EXPECT_TRUE(QFileInfo::exists(path("gzk/管理人员2026年3月")));
  EXPECT_FALSE(QFileInfo::exists(path("gzk/管理人员2008年8月")));
  EXPECT_TRUE(QFileInfo(path("cgk")).isDir());
  for (const char* folder : {"lsk", "bfk", "vmd"}) EXPECT_TRUE(QFileInfo(path(folder)).isDir()) << folder;

  // The flag file is encrypted with the empty password.
  EXPECT_EQ(core::settings_ini_read(path("vmd/vmd.ini"), QString(), "开始", "打开", "无"), "1");

  // The detail subjects follow the list in cspz.ini, in its order.
  const QStringList entries = platform::settings::ini_read(path("cspz.ini"), "配置", "明细").split('/');
  ASSERT_GT(entries.size(), 10);
  QStringList rows;
  Table slkm(path("hsk/slkm.edb"), state_.table_password());
  ASSERT_TRUE(slkm.is_open()) << slkm.error().toStdString();
  EXPECT_EQ(slkm.field_count(), 6);
  for (slkm.first(); !slkm.eof(); slkm.next()) {
    rows << slkm.text("总账科目") + "," + slkm.text("明细科目") + "," + slkm.text("方向");
    EXPECT_EQ(slkm.number("年"), 0);
    EXPECT_EQ(slkm.number("余额"), 0);
  }
  EXPECT_EQ(rows, entries);
  // Every shipped customer has its 应收账款 sub-account, so it can be changed and deleted.
  Table customers(path("khk/khsz.edb"), state_.table_password());
  ASSERT_TRUE(customers.is_open()) << customers.error().toStdString();
  for (customers.first(); !customers.eof(); customers.next())
    EXPECT_TRUE(rows.contains(QString::fromUtf8("应收账款,") + customers.text("单位名称") + QString::fromUtf8(",真")))
        << customers.text("单位名称").toStdString();
  // So has every shipped supplier under 应付账款 and every other debtor under 其他应收款.
  for (const auto& [table_file, subject, direction] :
       {std::tuple{"gyk/gysz.edb", "应付账款", "假"}, std::tuple{"gyk/yssz.edb", "其他应收款", "真"}}) {
    Table partners(path(table_file), state_.table_password());
    ASSERT_TRUE(partners.is_open()) << partners.error().toStdString();
    EXPECT_GT(partners.count(), 0) << table_file;
    for (partners.first(); !partners.eof(); partners.next())
      EXPECT_TRUE(rows.contains(QString::fromUtf8(subject) + "," + partners.text("单位名称") + "," +
                                QString::fromUtf8(direction)))
          << partners.text("单位名称").toStdString();
  }

  // The sentinel is the last file written, and the set-up is not run again.
  const QDateTime sentinel = QFileInfo(path("vmd/vmd.edb")).lastModified();
  ASSERT_TRUE(sentinel.isValid());
  QDirIterator it(dir_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    EXPECT_LE(QFileInfo(f).lastModified(), sentinel) << f.toStdString();
  }
  EXPECT_FALSE(app::is_new_installation());
}

TEST_F(FirstRunTest, NewInstallationTest) {
  EXPECT_TRUE(app::is_new_installation());
  // An installation holding only the voucher table counts as set up.
  install_sample_data();
  EXPECT_TRUE(QFileInfo::exists(path("hsk/pz.edb")));
  EXPECT_FALSE(app::is_new_installation());
}

TEST_F(FirstRunTest, ARunCutShortIsDoneAgain) {
  // What a run killed after copying the sample data leaves behind: the copied
  // books, the unfinished marker, no sentinel.
  EXPECT_TRUE(platform::files::make_folder(path("vmd")));
  EXPECT_TRUE(platform::files::write_file(path("vmd/vmd.run"), QByteArray()));
  install_sample_data();
  ASSERT_TRUE(app::is_new_installation());

  EXPECT_TRUE(app::first_run_setup(state_));
  EXPECT_FALSE(app::is_new_installation());
  EXPECT_FALSE(QFileInfo::exists(path("vmd/vmd.run")));
  EXPECT_TRUE(QFileInfo::exists(path("vmd/vmd.edb")));
  EXPECT_EQ(dates_of("hsk/bb.edb").value(0), "2025-12-10");
}

// The sentinel is written last: a run that wrote it finished, even when its
// unfinished marker could not be removed (or the machine stopped before it was).
// Setting up again would copy the sample data over the shop's own.
TEST_F(FirstRunTest, AFinishedRunWhoseMarkerStayedIsNotSetUpAgain) {
  EXPECT_TRUE(platform::files::make_folder(path("vmd")));
  install_sample_data();
  EXPECT_TRUE(platform::files::write_file(path("vmd/vmd.edb"), QByteArray()));
  EXPECT_TRUE(platform::files::write_file(path("vmd/vmd.run"), QByteArray()));
  EXPECT_FALSE(app::is_new_installation());
}

TEST_F(FirstRunTest, AFailedCopyOfTheSampleDataIsToldAndLeavesNoSentinel) {
  // A file where ys has a folder: the copy of that folder cannot be made.
  ASSERT_TRUE(platform::files::write_file(path("spk"), QByteArray("not a folder")));
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  EXPECT_FALSE(app::first_run_setup(state_));

  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
  EXPECT_FALSE(script.shown()[0].text.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path("vmd/vmd.edb")));
  EXPECT_TRUE(QFileInfo::exists(path("vmd/vmd.run")));
  // So the next start sets the installation up again.
  EXPECT_TRUE(app::is_new_installation());
}

// A disk that fills up during the first run, at its first whole-file write (the
// unfinished marker) or at its last (the sentinel): the run says why and stops,
// and the next start sets the installation up again.
TEST_F(FirstRunTest, AFullDiskStopsTheRunWithItsCauseShown) {
  int writes = 0;
  {
    // A run elsewhere counts the writes.
    QTemporaryDir elsewhere;
    platform::files::set_program_dir(elsewhere.path());
    core::MainState counted;
    counted.password_material = state_.password_material;
    counted.settings_base_name = "vmd";
    counted.set_data_paths();
    const tessaro_test::WriteFailure never(platform::files::WriteStep::kRename, ENOSPC, INT_MAX);
    EXPECT_TRUE(app::first_run_setup(counted));
    writes = never.reached();
    platform::db::close_all_tables();
    platform::files::set_program_dir(dir_);
  }
  ASSERT_GE(writes, 2);
  for (const int nth : {1, writes}) {
    SCOPED_TRACE(nth);
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    {
      const tessaro_test::WriteFailure full(platform::files::WriteStep::kRename, ENOSPC, nth);
      EXPECT_FALSE(app::first_run_setup(state_));
    }
    platform::db::close_all_tables();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
    EXPECT_TRUE(script.shown()[0].text.contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << script.shown()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("vmd/vmd.edb")));
    EXPECT_TRUE(app::is_new_installation());
  }
}

// The detail-subject table cannot be made (a folder stands where it goes): the run
// says why once, as an error, and stops before the sentinel like every failed step.
TEST_F(FirstRunTest, ADetailSubjectTableThatCannotBeMadeLeavesNoSentinel) {
  ASSERT_TRUE(platform::files::make_folder(path("hsk/slkm.edb")));
  ASSERT_TRUE(platform::files::write_file(path("hsk/slkm.edb/held"), QByteArray("x")));
  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  EXPECT_FALSE(app::first_run_setup(state_));
  platform::db::close_all_tables();

  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
  EXPECT_FALSE(script.shown()[0].text.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path("vmd/vmd.edb")));
  EXPECT_TRUE(app::is_new_installation());
}

TEST_F(FirstRunTest, ReplacesAnEarlierOperatorTable) {
  EXPECT_TRUE(platform::files::make_folder(path("vmd")));
  ASSERT_TRUE(platform::db::create_table(
      path("vmd/pswd.edb"),
      {{"姓名", platform::db::FieldType::kText, 12}, {"密码", platform::db::FieldType::kText, 20}},
      state_.table_password()));
  {
    Table t(path("vmd/pswd.edb"), state_.table_password());
    ASSERT_TRUE(t.append({"老板", "1"}));
  }
  EXPECT_TRUE(app::first_run_setup(state_));
  Table t(path("vmd/pswd.edb"), state_.table_password());
  ASSERT_TRUE(t.is_open()) << t.error().toStdString();
  EXPECT_EQ(t.count(), 46);
  EXPECT_EQ(t.count(platform::db::eq("姓名", "yyy")), 46);
}

// What the first run leaves in `home`, as the next start sees it: every file's
// path, and of the tables what the run wrote (the books' dates, the operators,
// the detail subjects).
QStringList set_up_installation(const QString& home, const QString& password) {
  QStringList seen;
  QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(home).relativeFilePath(it.next());
    if (!file.startsWith(".tessaro-")) seen << file;  // the locks of the start
  }
  seen.sort();
  for (const char* table : {"hsk/bb.edb", "hsk/mxbb.edb", "hsk/pz.edb", "vmd/pswd.edb", "hsk/slkm.edb"}) {
    Table t(home + "/" + table, password);
    QStringList rows;
    for (t.first(); t.is_open() && !t.eof(); t.next()) {
      rows << (QString(table) == "vmd/pswd.edb" ? t.text("姓名")
               : QString(table) == "hsk/slkm.edb"
                   ? t.text("总账科目") + "," + t.text("明细科目")
                   : QString("%1-%2-%3").arg(t.number("年")).arg(t.number("月")).arg(t.number("日")));
    }
    seen << QString("%1: %2 %3").arg(table, t.is_open() ? "" : t.error(), rows.join(';'));
  }
  platform::db::close_all_tables();
  return seen;
}

// The first run killed at random moments (as the start runs it: its recovery,
// then the set-up): the next start sets the installation up whole, as a run
// never stopped does, or finds it set up whole.
TEST_F(FirstRunTest, AFirstRunKilledAnywhereIsSetUpWholeByTheNextStart) {
  platform::text::set_clock_for_tests(QDateTime());  // the child's clock
  const auto start = [this] {
    core::MainState state = state_;
    std::ignore = app::recover_at_start(dir_, state.table_password());
    if (app::is_new_installation()) {
      EXPECT_TRUE(app::first_run_setup(state));
    }
    platform::db::close_all_tables();
  };
  start();
  const QStringList whole = set_up_installation(dir_, state_.table_password());
  ASSERT_GT(whole.size(), 20);
  ASSERT_TRUE(QDir(dir_).removeRecursively() && QDir().mkpath(dir_));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(16, 10, 60000);
  for (int kill = 0; rounds.more(); ++kill) {
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(
        tessaro_test::built_program("first_run_crash_child"), {platform::files::ys_dir()}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    // A kill after the run met the child emptying the folder for the next one.
    if (!outcome.inside) {
      ASSERT_TRUE(QDir(dir_).removeRecursively() && QDir().mkpath(dir_));
      continue;
    }
    start();
    const QStringList now = set_up_installation(dir_, state_.table_password());
    QStringList differs;
    for (const QString& item : now)
      if (!whole.contains(item)) differs << "+ " + item.left(200);
    for (const QString& item : whole)
      if (!now.contains(item)) differs << "- " + item.left(200);
    ASSERT_TRUE(differs.isEmpty()) << "kill " << kill << ":\n" << differs.join('\n').toStdString();
    ASSERT_TRUE(QDir(dir_).removeRecursively() && QDir().mkpath(dir_));
  }
  std::printf("%d kills, %d inside a first run (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed()) << "the kills should land inside the first runs";
}

struct SubjectCase {
  const char* name;
  QByteArray ini;  // content of cspz.ini; empty: no file
  QStringList rows;
  QStringList messages = {};
};

void PrintTo(const SubjectCase& c, std::ostream* os) { *os << c.name; }

class InitSubjectsTest : public FirstRunTest, public ::testing::WithParamInterface<SubjectCase> {};

TEST_P(InitSubjectsTest, BuildsTheTableFromTheList) {
  core::store_login_context(state_);
  EXPECT_TRUE(platform::files::make_folder(path("hsk")));
  // Marked as the program writes its settings files (an unmarked file reads as GBK).
  if (!GetParam().ini.isEmpty()) {
    EXPECT_TRUE(platform::files::write_file(path("cspz.ini"), QByteArray("\xEF\xBB\xBF") + GetParam().ini));
  }
  platform::ui::DialogScript script;
  for (int i = 0; i < GetParam().messages.size(); ++i) script.press(platform::ui::MessageAnswer::kOk);
  EXPECT_TRUE(app::init_subjects_from_ini());
  EXPECT_EQ(script.shown_texts(), GetParam().messages) << GetParam().name;
  Table t(path("hsk/slkm.edb"), state_.table_password());
  ASSERT_TRUE(t.is_open()) << t.error().toStdString();
  QStringList rows;
  for (t.first(); !t.eof(); t.next()) rows << t.text(3) + "," + t.text(4) + "," + t.text(6);
  EXPECT_EQ(rows, GetParam().rows) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitSubjectsTest,
    ::testing::Values(SubjectCase{"two entries in list order",
                                  "[配置]\r\n明细=银行存款,建设银行,真/应付账款,其他供应商,假\r\n",
                                  {"银行存款,建设银行,真", "应付账款,其他供应商,假"}},
                      SubjectCase{"missing file", "", {}},
                      SubjectCase{"missing key", "[配置]\r\n一级=现金,资产,真\r\n", {}},
                      SubjectCase{"an entry without three parts is left out",
                                  "[配置]\r\n明细=现金,库存现金,真/坏条目/管理费用,房租,真,多余\r\n",
                                  {"现金,库存现金,真", "管理费用,房租,真"}},
                      // Two subjects that differ after byte 30 must not become one.
                      SubjectCase{"a subject longer than its field is left out and named",
                                  "[配置]\r\n明细=现金,库存现金,真/一二三四五六七八九十一二三四五六x,甲,真/"
                                  "一二三四五六七八九十一二三四五六y,乙,真\r\n",
                                  {"现金,库存现金,真"},
                                  {"以下科目未能写入明细科目表：\n"
                                   "一二三四五六七八九十一二三四五六x,甲,真：总账科目太长，最多30个字母或数字（15个汉字）\n"
                                   "一二三四五六七八九十一二三四五六y,乙,真：总账科目太长，最多30个字母或数字（15个汉字）"}}),
    tessaro_test::CaseByIndex());

TEST(DigitsToLetters, Cases) {
  EXPECT_EQ(app::digits_to_letters("2011"), "bjaa");
  EXPECT_EQ(app::digits_to_letters("2010"), "bjaj");
  EXPECT_EQ(app::digits_to_letters("2026"), "bjbf");
  // Every GBK byte that is not a digit 1 to 9 gives a "j".
  EXPECT_EQ(app::digits_to_letters("年9"), "jji");
  EXPECT_EQ(app::digits_to_letters(" 1 "), "jaj");
  EXPECT_EQ(app::digits_to_letters(""), "");
}

}  // namespace
