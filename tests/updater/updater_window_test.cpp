/*
 * Drives the updater's window against a local HTTP server and a throwaway program directory, then
 * compares the directory with the two known versions of the installation. A window test writes
 * updata.ini, serves a version table and two packages, scripts the answers to the dialogs it
 * expects, presses 下一步 and waits until the window has either ended or reached its finish page. The
 * replies must be set and the dialog answers scripted before the step that needs them, because the
 * answers are taken while the click or the wait is still running. Two further tests call the
 * progress rule and the address parser directly, without a window.
 */
#include "updater/updater_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/process/process.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/units.h"
#include "support/build_paths.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "update_server.h"
#include "updater/update_install.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using tessaro_test::LocalHttpServer;
using updater::UpdaterWindow;

QString text(const char* s) { return QString::fromUtf8(s); }
// Labels are compared with plain line feeds, so the updater's texts, which may hold CR LF, are
// brought to that form first.
QString shown(const char* s) { return text(s).replace("\r\n", "\n"); }

// Starts each window test from the same state: version A installed, 3.821 recorded as the current
// version, and version B served as 3.9, so an untouched setup leads to a full update. Tests change
// one part of this, a reply or a file, and look at what differs.
class UpdaterWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  // The server comes first because its address is written into updata.ini. The keep.txt file
  // belongs to neither version, so it shows whether an update disturbs files it does not know.
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(server_.ok());
    ASSERT_TRUE(tessaro_test::write_update_settings(server_.url(), "3.821"));
    ASSERT_TRUE(tessaro_test::install('A'));
    keep_ = "the shop's own file";
    QFile f(path("keep.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(keep_);
    tessaro_test::serve_version(server_, 'B', "3.9");
    // Takes the place of the real power-off, so a test that ticks the box counts a request and
    // does not shut down the machine. Returning true reports the request as carried out.
    platform::process::set_power_off_handler([this] {
      ++power_offs_;
      return true;
    });
  }
  // The handler captures this fixture and must be cleared before the fixture is destroyed. The
  // dialog check here covers script_; a test with a DialogScript of its own checks that one
  // itself.
  void TearDown() override {
    platform::process::set_power_off_handler({});
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }

  // Shows the window and presses "下一步 (&N)".
  void start(UpdaterWindow& w) {
    w.show();
    QTest::mouseClick(w.按钮_下一步, Qt::LeftButton);
  }
  // Waits until the updater ended or shows its finish page (bounded for a hang only:
  // beside a build its worker and the local server take far longer than idle).
  static bool settle(UpdaterWindow& w) {
    // Returns true for both outcomes, ended or page 2, and false on a timeout. A caller must
    // therefore still check which of the two it got.
    return QTest::qWaitFor([&] { return w.has_ended() || w.选择夹1->currentIndex() == 2; }, 120000);
  }
  // Anything requested besides the version table counts as a package, so a download under an
  // unexpected path is noticed too.
  bool package_requested() const {
    for (const QString& r : server_.requests()) {
      if (r != text(updater::kVersionTablePath)) return true;
    }
    return false;
  }
  void expect_old_installation_untouched() {
    EXPECT_EQ(tessaro_test::installed_files(), tessaro_test::installation('A'));
    QFile f(path("keep.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), keep_);
    for (const char* left : {"gx.zip", "gg.zip", "updata/staging", "updata/backup", "started"}) {
      EXPECT_FALSE(QFileInfo::exists(path(left))) << left;
    }
  }

  LocalHttpServer server_;
  DialogScript script_;
  QByteArray keep_;
  int power_offs_ = 0;
};

TEST_F(UpdaterWindowTest, PagesCarryTheirTexts) {
  // The case without a welcome title has to come first: write_update_settings writes 欢迎标题 only
  // when it is not empty, so a title from an earlier round would still be in updata.ini.
  struct Case {
    QString welcome_title;
    QString expected;
  } cases[] = {
      {QString(),
       QStringLiteral("此程序将安装 澜禾服装鞋帽全面管理的最新版本到您的计算机。\n\n如果您想退出更新，请点击“退出”\n"
                      "点击“下一步”开始更新！\n\n注意：在更新之前更新程序将自动被关闭，请保存好当前所做的工作，"
                      "否则当前的工作将会丢失。")},
      {QStringLiteral("欢迎使用新版本"), QStringLiteral("欢迎使用新版本")},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tessaro_test::write_update_settings(server_.url(), "3.821", c.welcome_title));
    // Built after the settings are written, one window per case, so that it starts with the texts
    // of that round.
    UpdaterWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "更新");
    EXPECT_EQ(w.size(), QSize(494, 318));
    EXPECT_EQ(w.标签12->text(), "     澜禾软件更新程序");
    EXPECT_EQ(w.标签1->text(), "澜禾服装鞋帽全面管理 在线更新");
    EXPECT_EQ(w.标签2->text(), c.expected);
    EXPECT_EQ(w.标签10->text(), "软件名称：澜禾服装鞋帽全面管理。当前版本：3.821");
    EXPECT_EQ(w.选择框1->text(), "更新完毕后自动关闭计算机");
    EXPECT_EQ(w.按钮_下一步->text(), "下一步 (&N)");
    EXPECT_EQ(w.按钮_下一步1->text(), "退  出 (&Q)");
    EXPECT_EQ(w.按钮_完成->text(), "完  成");
    EXPECT_EQ(w.标签6->text(), "更新完毕!");
    EXPECT_EQ(w.选择夹1->count(), 3);
    EXPECT_EQ(w.选择夹1->currentIndex(), 0);
    // An ordinary close would ask the exit question, for which no answer is scripted here.
    w.force_close();
  }
}

// The whole update: both packages in place, the downloads gone, the stand-in main
// program started by "完  成"; or, with the box ticked, the power-off asked for
// instead.
TEST_F(UpdaterWindowTest, UpdatesAndStartsTheMainProgramOrPowersOff) {
  // Both rounds share one directory. The first leaves version B and a "started" mark behind, so A
  // is installed again and the mark removed before the next window opens.
  for (const bool power_off : {false, true}) {
    ASSERT_TRUE(tessaro_test::install('A'));
    QFile::remove(path("started"));
    UpdaterWindow w;
    w.show();
    if (power_off) w.选择框1->setChecked(true);
    start(w);
    EXPECT_EQ(w.选择夹1->currentIndex(), 1);
    EXPECT_EQ(w.标签8->text(), shown(updater::kWorkingText));
    ASSERT_TRUE(settle(w));
    // settle is also satisfied by an updater that gave up, so the page is checked separately, and
    // the dialogs shown are printed to explain a failure.
    ASSERT_EQ(w.选择夹1->currentIndex(), 2) << script_.shown_texts().join("|").toStdString();
    EXPECT_EQ(w.标签7->text(), shown(updater::kFinishText));
    EXPECT_EQ(w.标签11->text(), "当前使用的版本为：3.9");
    EXPECT_EQ(w.进度条2->value(), 100);
    EXPECT_EQ(tessaro_test::installed_files(), tessaro_test::installation('B'));
    for (const char* gone : {"gx.zip", "gg.zip", "updata/update.edb", "updata/staging", "updata/backup"}) {
      EXPECT_FALSE(QFileInfo::exists(path(gone))) << gone;
    }
    QFile keep(path("keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), keep_);
    // The package entry for tessaro carries mode 0755 and the other entries 0644. The unpacked
    // program has to keep its execute bit, or 完成 could not start it.
    EXPECT_TRUE(QFileInfo(path("tessaro")).isExecutable());
    // Checked before 完成 is pressed: the power-off is requested on reaching the finish page, not by
    // the button.
    EXPECT_EQ(power_offs_, power_off ? 1 : 0);

    QTest::mouseClick(w.按钮_完成, Qt::LeftButton);
    EXPECT_TRUE(w.has_ended());
    if (power_off) {
      // Gives a main program started by mistake time to leave its mark before its absence is
      // checked.
      QTest::qWait(300);
      EXPECT_FALSE(QFileInfo::exists(path("started")));
    } else {
      // Waits for content, not mere existence: the shell creates the redirected file empty before
      // echo writes the version into it.
      EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path("started")).size() > 0; }, 120000));
    }
    power_offs_ = 0;
  }
}

// Versions are compared with a tolerance of 1e-7, on their decimal value.
TEST_F(UpdaterWindowTest, ANewestVersionWithin1e7IsNoUpdate) {
  // With 3.821 installed, 3.8210001 is ahead by 1e-7 and still counts as the same version, while
  // 3.8210002 is ahead by 2e-7 and is installed. " 3.821 " shows that surrounding spaces do not
  // matter, and 3.5 that an older version on the server is not installed.
  struct Case {
    const char* newest;
    bool update;
  } cases[] = {{"3.8210001", false}, {" 3.821 ", false}, {"3.5", false}, {"3.8210002", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(tessaro_test::install('A'));
    tessaro_test::serve_version(server_, 'B', c.newest);
    DialogScript script;
    // In the update case no answer is scripted, so a dialog appearing there is reported by the
    // check at the end of the round.
    if (!c.update) script.press_on(text(updater::kUpToDateMessage), MessageAnswer::kOk);
    UpdaterWindow w;
    start(w);
    ASSERT_TRUE(settle(w)) << c.newest;
    if (c.update) {
      EXPECT_EQ(w.选择夹1->currentIndex(), 2) << c.newest;
      EXPECT_EQ(tessaro_test::installed_files(), tessaro_test::installation('B'));
      EXPECT_FALSE(QFileInfo::exists(path("updata/update.edb")));
    } else {
      EXPECT_TRUE(w.has_ended()) << c.newest;
      ASSERT_EQ(script.shown().size(), 1u) << c.newest;
      EXPECT_EQ(script.shown()[0].icon, MessageIcon::kWarning);
      // The label shows the number, not the text of the table: trimmed, read as a double and
      // printed with up to 15 significant digits. " 3.821 " thus appears as 3.821, and 3.8210001
      // keeps its last digit.
      EXPECT_EQ(w.标签10->text(), "发现最新版本为：" + QString::number(QString(c.newest).trimmed().toDouble(), 'g', 15));
      EXPECT_EQ(tessaro_test::installed_files(), tessaro_test::installation('A'));
      EXPECT_TRUE(QFileInfo::exists(path("updata/update.edb"))) << "the table stays";
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << c.newest;
  }
}

// A software name the table does not hold is no newer version; a table that
// cannot be read is the connection error, and the updater ends.
TEST_F(UpdaterWindowTest, AVersionTableWithoutTheNameOrUnreadableEndsTheUpdater) {
  // The first case is a readable table without this software's name and ends with the up-to-date
  // message under an empty title. The other three give no usable table, through a 404, a page of
  // HTML, or 100 bytes where 4096 are stated, and share one message and title.
  struct Case {
    const char* what;
    LocalHttpServer::Reply table;
    const char* message;
    const char* title;
  } cases[] = {
      {"name missing", {200, tessaro_test::version_table({{"别的软件", "9.9"}}), -1, 0},
       updater::kUpToDateMessage, ""},
      {"not found", {404, "", -1, 0}, updater::kNoConnectionMessage, updater::kErrorTitle},
      {"not a table", {200, "<html>hello</html>", -1, 0}, updater::kNoConnectionMessage, updater::kErrorTitle},
      {"cut short", {200, tessaro_test::version_table({}).left(100), 4096, 0}, updater::kNoConnectionMessage,
       updater::kErrorTitle},
  };
  for (const Case& c : cases) {
    // Replaces the table's reply alone. Both packages from SetUp are still on offer, so an updater
    // that went on regardless would find them and show up in the request list.
    server_.set(text(updater::kVersionTablePath), c.table);
    DialogScript script;
    script.press_on(text(c.message), MessageAnswer::kOk);
    UpdaterWindow w;
    start(w);
    ASSERT_TRUE(settle(w)) << c.what;
    EXPECT_TRUE(w.has_ended()) << c.what;
    ASSERT_EQ(script.shown().size(), 1u) << c.what;
    EXPECT_EQ(script.shown()[0].title, text(c.title)) << c.what;
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << c.what;
    expect_old_installation_untouched();
  }
  EXPECT_FALSE(package_requested());
}

// The running main program is found through its lock: "No" downloads nothing,
// "Yes" ends it and updates.
TEST_F(UpdaterWindowTest, ARunningMainProgramIsEndedOnlyWhenTheUserAgrees) {
  const QString question = updater::running_question(3.9);
  EXPECT_EQ(question, "有新版本3.9更新，但程序正在运行,您想关闭程序来完成更新吗？如果不关闭该程序，更新将无法进行！");
  // "No" has to come first: its checks expect version A and no package request, and the "Yes"
  // round then replaces the installation with B.
  for (const MessageAnswer answer : {MessageAnswer::kNo, MessageAnswer::kYes}) {
    QProcess main_program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The lock belongs to a program directory, so the child is pointed at this test's directory;
    // otherwise the updater would not meet its lock.
    env.insert("TESSARO_HOME", dir_);
    main_program.setProcessEnvironment(env);
    main_program.start(tessaro_test::built_program("platform_lock_child"), {"hold"});
    // The child prints once it has claimed the lock. Starting the window earlier could let the
    // updater look before the lock is held and skip the question.
    ASSERT_TRUE(main_program.waitForReadyRead(120000));
    DialogScript script;
    script.press_on(question, answer);
    UpdaterWindow w;
    start(w);
    ASSERT_TRUE(settle(w));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].buttons, MessageButtons::kYesNo);
    EXPECT_EQ(script.shown()[0].icon, MessageIcon::kQuestion);
    if (answer == MessageAnswer::kNo) {
      EXPECT_TRUE(w.has_ended());
      EXPECT_FALSE(package_requested());
      EXPECT_EQ(main_program.state(), QProcess::Running);
      expect_old_installation_untouched();
      main_program.kill();
      main_program.waitForFinished();
    } else {
      // QProcess notices the end of its child while events are processed, so the state is polled
      // and not read once.
      EXPECT_TRUE(QTest::qWaitFor([&] { return main_program.state() == QProcess::NotRunning; }, 120000));
      EXPECT_EQ(w.选择夹1->currentIndex(), 2);
      EXPECT_EQ(tessaro_test::installed_files(), tessaro_test::installation('B'));
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

// A main program that cannot be ended in a few seconds stops the update before
// anything is downloaded. (Its lock names no process: one the updater cannot
// find.)
TEST_F(UpdaterWindowTest, AMainProgramThatDoesNotEndStopsTheUpdate) {
  QProcess main_program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  main_program.setProcessEnvironment(env);
  main_program.start(tessaro_test::built_program("platform_lock_child"), {"hold"});
  ASSERT_TRUE(main_program.waitForReadyRead(120000));
  QFile lock(path(".tessaro-myappname.lock"));
  // Emptied after the child has claimed the lock. The lock stays held, so the updater still sees a
  // running program and asks, but the id it would need to end that program is gone.
  ASSERT_TRUE(lock.resize(0));
  script_.press_on(updater::running_question(3.9), MessageAnswer::kYes);
  // Accepts the second dialog whatever its text, since the full message is not fixed here; its
  // beginning and title are checked below. The order matters: the question is answered first, then
  // the error.
  script_.press(MessageAnswer::kOk);
  UpdaterWindow w;
  start(w);
  ASSERT_TRUE(settle(w));
  EXPECT_TRUE(w.has_ended());
  ASSERT_EQ(script_.shown().size(), 2u);
  EXPECT_TRUE(script_.shown()[1].text.startsWith("无法关闭正在运行的程序")) << script_.shown()[1].text.toStdString();
  EXPECT_EQ(script_.shown()[1].title, "错误");
  EXPECT_FALSE(package_requested());
  expect_old_installation_untouched();
  EXPECT_EQ(main_program.state(), QProcess::Running);
  main_program.kill();
  main_program.waitForFinished();
}

// Any failing step leaves the program directory as it was and never shows the
// finish page.
TEST_F(UpdaterWindowTest, AFailedStepLeavesTheInstallationAsItWas) {
  // The reply replaces the one served at path, and said is a piece of text the error message must
  // contain, which ties the failure to the step that caused it.
  struct Case {
    const char* what;
    QString path;
    LocalHttpServer::Reply reply;
    const char* said;
  };
  // A name of this test's own beside the program directory.
  const QString escaped = QFileInfo(dir_).fileName() + "-escaped";
  QByteArray escaping;
  {
    QTemporaryDir dir;
    // A good entry stands before the one that leaves the folder, so the refusal has to cover the
    // whole package: tessup must still be version A afterwards.
    ASSERT_TRUE(tessaro_test::write_zip(dir.filePath("e.zip"), {{"tessup", "new"}, {"../" + escaped.toUtf8(), "escaped"}}));
    QFile f(dir.filePath("e.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    escaping = f.readAll();
  }
  // Half of this package also serves as the broken gx.zip. Its contents do not matter there, since
  // the case is about a body shorter than the size stated with it.
  const QByteArray gg = tessaro_test::package('B', false);
  const std::vector<Case> cases = {
      {"gg.zip missing", text(updater::kSecondPackagePath), {404, "", -1, 0}, "HTTP 404"},
      {"gx.zip cut short", tessaro_test::kPackagePath, {200, gg.left(gg.size() / 2), gg.size(), 0}, "gx.zip"},
      {"gg.zip not a zip", text(updater::kSecondPackagePath), {200, "<html>", -1, 0}, "gg.zip"},
      {"entry leaving the folder", text(updater::kSecondPackagePath), {200, escaping, -1, 0}, "-escaped"},
  };
  for (const Case& c : cases) {
    // Restores the good replies first, because the previous case left its broken one on the server
    // and each case should fail for its own reason.
    tessaro_test::serve_version(server_, 'B', "3.9");
    server_.set(c.path, c.reply);
    DialogScript script;
    script.press(MessageAnswer::kOk);
    UpdaterWindow w;
    start(w);
    ASSERT_TRUE(settle(w)) << c.what;
    EXPECT_TRUE(w.has_ended()) << c.what;
    EXPECT_NE(w.选择夹1->currentIndex(), 2) << c.what;
    ASSERT_EQ(script.shown().size(), 1u) << c.what;
    EXPECT_EQ(script.shown()[0].title, "错误");
    EXPECT_TRUE(script.shown()[0].text.contains(QString::fromUtf8(c.said))) << script.shown()[0].text.toStdString();
    expect_old_installation_untouched();
    // The entry "../<name>" would land beside the program directory, which the check of the
    // installation does not look at.
    EXPECT_FALSE(QFileInfo::exists(dir_ + "/../" + escaped));
  }
}

// The shop's records (its tables, saved grids and backups in the data folders, its
// settings files) are the shop's own: a package that would replace one of them is
// refused whole, naming the file, and the installation stays as it was. The
// pristine copy in ys and files new to the data folders are the update's to write.
TEST_F(UpdaterWindowTest, APackageThatWouldReplaceTheShopsRecordsIsRefused) {
  // Puts the shop's files in place; the reads below fail the test if one of them is missing.
  install_sample_data();
  // The update's own folder is no place for a package file either.
  const QStringList shop_files = {"khk/khsz.edb", "KHK/khsz.edb", "vmd.ini", "gzk/管理人员2008年8月", "cspz.ini",
                                  "updata/backup.list"};
  // Holds four of the six names tried. KHK/khsz.edb differs from khk/khsz.edb only in the case of
  // its folder, and updata/backup.list is no record of the shop, so neither has contents to
  // compare.
  QMap<QString, QByteArray> before;
  for (const QString& f : {QStringLiteral("khk/khsz.edb"), QStringLiteral("vmd.ini"), QStringLiteral("gzk/管理人员2008年8月"),
                           QStringLiteral("cspz.ini")}) {
    QFile file(path(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    before[f] = file.readAll();
  }
  // Builds the regular second package of version B plus the given entries, so a refusal can be put
  // down to the added file. It returns an empty array when the archive cannot be written or read
  // back.
  auto gg_with = [](const QMap<QString, QByteArray>& more) {
    std::vector<tessaro_test::ZipEntry> entries;
    const QMap<QString, QByteArray> files = tessaro_test::installation('B');
    for (auto it = files.begin(); it != files.end(); ++it) {
      if (!tessaro_test::in_first_package(it.key())) entries.push_back({it.key().toUtf8(), it.value(), 0100644u});
    }
    for (auto it = more.begin(); it != more.end(); ++it) entries.push_back({it.key().toUtf8(), it.value(), 0100644u});
    QTemporaryDir dir;
    const QString zip = dir.filePath("p.zip");
    if (!tessaro_test::write_zip(zip, entries)) return QByteArray();
    QFile f(zip);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  for (const QString& shop_file : shop_files) {
    tessaro_test::serve_version(server_, 'B', "3.9");
    server_.set(text(updater::kSecondPackagePath), {200, gg_with({{shop_file, "the vendor's copy"}}), -1, 0});
    DialogScript script;
    script.press(MessageAnswer::kOk);
    UpdaterWindow w;
    start(w);
    ASSERT_TRUE(settle(w)) << shop_file.toStdString();
    EXPECT_TRUE(w.has_ended()) << shop_file.toStdString();
    EXPECT_NE(w.选择夹1->currentIndex(), 2) << shop_file.toStdString();
    ASSERT_EQ(script.shown().size(), 1u) << shop_file.toStdString();
    EXPECT_EQ(script.shown()[0].title, "错误");
    // Looks for the file name without its folder, so the check does not depend on how the message
    // spells the path.
    EXPECT_TRUE(script.shown()[0].text.contains(QFileInfo(shop_file).fileName()))
        << script.shown()[0].text.toStdString();
    expect_old_installation_untouched();
    // Compares the four records after every refused package, not just the one that was aimed at,
    // since a partly applied package could have changed another.
    for (auto it = before.begin(); it != before.end(); ++it) {
      QFile file(path(it.key()));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), it.value()) << shop_file.toStdString() << " " << it.key().toStdString();
    }
  }
  // A new table in a data folder and the pristine copy are the update's.
  tessaro_test::serve_version(server_, 'B', "3.9");
  // The counterpart to the refusals: the same builder with allowed entries must succeed. Both
  // khsz.edb files are involved, and the one in ys may be written while the one in khk keeps its
  // bytes.
  server_.set(text(updater::kSecondPackagePath),
              {200, gg_with({{"khk/new_table.edb", "new"}, {"ys/khk/khsz.edb", "pristine B"}}), -1, 0});
  UpdaterWindow w;
  start(w);
  ASSERT_TRUE(settle(w));
  ASSERT_EQ(w.选择夹1->currentIndex(), 2) << script_.shown_texts().join("|").toStdString();
  EXPECT_EQ(tessaro_test::installed_files(), tessaro_test::installation('B'));
  QFile added(path("khk/new_table.edb"));
  ASSERT_TRUE(added.open(QIODevice::ReadOnly));
  EXPECT_EQ(added.readAll(), "new");
  QFile kept(path("khk/khsz.edb"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), before["khk/khsz.edb"]);
}

// A file of the packages that cannot take its place stops the update before any
// file moves.
TEST_F(UpdaterWindowTest, AFileThatCannotTakeItsPlaceStopsTheUpdateBeforeAnyMove) {
  // The file is swapped for a folder that itself holds a folder, so the new 说明.txt cannot simply
  // take the place of an empty one.
  ASSERT_TRUE(QFile::remove(path("ys/说明.txt")));
  ASSERT_TRUE(QDir().mkpath(path("ys/说明.txt/in the way")));  // a folder where a file goes
  DialogScript script;
  script.press(MessageAnswer::kOk);
  UpdaterWindow w;
  start(w);
  ASSERT_TRUE(settle(w));
  EXPECT_TRUE(w.has_ended());
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.shown()[0].text.contains("说明.txt")) << script.shown()[0].text.toStdString();
  QMap<QString, QByteArray> expected = tessaro_test::installation('A');
  // installed_files cannot open a folder as a file and reports it as missing. The remaining
  // entries must still be version A, which shows that the files which could have moved did not.
  expected["ys/说明.txt"] = "<missing>";
  EXPECT_EQ(tessaro_test::installed_files(), expected);
}

// Goes through the ways to leave: the exit button, the title bar, and the exit button of the
// working page during a download. The answer is scripted before each click or close because the
// question is asked and answered inside that call.
TEST_F(UpdaterWindowTest, TheExitQuestionEndsOnlyOnYes) {
  // Before the work: "No" keeps the window, "Yes" ends it.
  {
    UpdaterWindow w;
    w.show();
    script_.press_on(text(updater::kExitQuestion), MessageAnswer::kNo);
    QTest::mouseClick(w.按钮_退出, Qt::LeftButton);
    EXPECT_FALSE(w.has_ended());
    // Checked before the second answer is scripted, as script_ keeps the list of dialogs shown
    // across the whole test.
    ASSERT_EQ(script_.shown().size(), 1u);
    EXPECT_EQ(script_.shown()[0].title, "更新");
    EXPECT_EQ(script_.shown()[0].buttons, MessageButtons::kYesNo);
    script_.press_on(text(updater::kExitQuestion), MessageAnswer::kYes);
    QTest::mouseClick(w.按钮_退出, Qt::LeftButton);
    EXPECT_TRUE(w.has_ended());
    // Asking the question sets the first bar to 100, whatever the answer.
    EXPECT_EQ(w.进度条1->value(), 100);
  }
  // The title bar's close asks the same.
  {
    UpdaterWindow w;
    w.show();
    script_.press_on(text(updater::kExitQuestion), MessageAnswer::kNo);
    w.close();
    EXPECT_TRUE(w.isVisible());
    script_.press_on(text(updater::kExitQuestion), MessageAnswer::kYes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.has_ended());
  }
  // During a slow download: the updater ends, nothing is left and nothing changed.
  server_.set(text(updater::kSecondPackagePath), LocalHttpServer::Reply{200, tessaro_test::package('B', false), -1, 3000});
  // With the second package delayed by 3000, the appearance of gx.zip marks a moment when the
  // update is under way but cannot be complete. Leaving then has to remove gx.zip as well.
  UpdaterWindow w;
  start(w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path("gx.zip")); }, 120000));
  script_.press_on(text(updater::kExitQuestion), MessageAnswer::kYes);
  QTest::mouseClick(w.按钮_下一步1, Qt::LeftButton);
  EXPECT_TRUE(w.has_ended());
  // Allows time for a late write to show itself before the directory is checked.
  QTest::qWait(200);
  expect_old_installation_untouched();
}

// The table's reply is held back by 1500, which keeps the worker busy while the test fires the
// timer again. The served version equals the installed 3.821, so the run ends with the up-to-date
// message and downloads nothing.
TEST_F(UpdaterWindowTest, Timer1StartsTheWorkerOnce) {
  server_.set(text(updater::kVersionTablePath),
              LocalHttpServer::Reply{200, tessaro_test::version_table({{text(tessaro_test::kSoftware), "3.821"}}), -1, 1500});
  script_.press_on(text(updater::kUpToDateMessage), MessageAnswer::kOk);
  UpdaterWindow w;
  start(w);
  EXPECT_TRUE(w.时钟1->isSingleShot());
  EXPECT_EQ(w.时钟1->interval(), 1000);
  EXPECT_EQ(w.时钟2->interval(), 100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.worker_starts() == 1; }, 120000));
  // Raises the timer's signal by hand, as if it had elapsed three more times. Without a guard,
  // each would start another worker.
  for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(w.时钟1, "timeout");  // however long the worker runs
  ASSERT_TRUE(settle(w));
  EXPECT_EQ(w.worker_starts(), 1);
  // Counts the table requests at the server as a second witness, independent of the window's own
  // counter.
  int table_reads = 0;
  for (const QString& r : server_.requests()) table_reads += r == text(updater::kVersionTablePath);
  EXPECT_EQ(table_reads, 1);
}

// A second updater started while one is unpacking: it says so and ends,
// leaving the packages and the staging folder of the running one alone (cleared,
// the running one would move only what it unpacks after that into place: part of
// the new version over the old). Once the first is gone, a start clears what it
// left and goes on.
TEST_F(UpdaterWindowTest, ASecondUpdaterStartedDuringAnUpdateTouchesNothing) {
  // Contents that match no real package, so a file cleared and written anew by the second updater
  // would be told apart from one left alone.
  const QMap<QString, QByteArray> running = {{"updata/staging/tessup", "unpacked from gx.zip"},
                                             {"gx.zip", "package"},
                                             {"gg.zip", "package"}};
  ASSERT_TRUE(tessaro_test::write_files(dir_, running));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(tessaro_test::built_program("update_crash_child"), {"hold", text(updater::kUpdaterLock)});
  ASSERT_TRUE(first.waitForReadyRead(120000));
  // From this line on the first process holds the updater's lock; an earlier start_updater could
  // take the lock for itself.
  ASSERT_EQ(first.readLine().trimmed(), "claimed");

  script_.press_on(text(updater::kUpdaterRunningMessage), MessageAnswer::kOk);
  EXPECT_FALSE(updater::start_updater());
  ASSERT_EQ(script_.shown().size(), 1u);
  for (auto it = running.begin(); it != running.end(); ++it) {
    QFile f(path(it.key()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
    EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
  }

  first.kill();
  // Waits for the process to be gone, since its lock is freed when it ends and the next call
  // depends on that.
  ASSERT_TRUE(first.waitForFinished(120000));
  EXPECT_TRUE(updater::start_updater());
  // After a successful start this process holds the updater's lock itself, so it is given back
  // here for the tests that follow in the same process.
  platform::process::release_single_instance(text(updater::kUpdaterLock));
  // Still the one dialog from the refused start: the second start cleared the leftovers without
  // asking.
  EXPECT_EQ(script_.shown().size(), 1u);
  for (const char* left : {"updata/staging", "gx.zip", "gg.zip"}) EXPECT_FALSE(QFileInfo::exists(path(left))) << left;
  expect_old_installation_untouched();
}

// A tick adds 1 to bar1; on reaching 100 or more it becomes 1, and bar2 gains 10 if it was below
// 95. From zero, 99 ticks give 99 and 0, and the hundredth gives 1 and 10. The limit is tested
// before adding, so 94 becomes 104 while 95 stays. {100, 50} is the state after an exit question,
// and {5, 80} a tick without a wrap.
TEST(UpdaterProgress, Bar1WrapsAt100AndBar2GainsTenWhileBelow95) {
  updater::Progress p;
  for (int i = 0; i < 99; ++i) updater::advance_progress(p);
  EXPECT_EQ(p.bar1, 99);
  EXPECT_EQ(p.bar2, 0);
  updater::advance_progress(p);
  EXPECT_EQ(p.bar1, 1);
  EXPECT_EQ(p.bar2, 10);
  struct Case {
    int bar1, bar2, next_bar1, next_bar2;
  } cases[] = {{100, 50, 1, 60}, {99, 90, 1, 100}, {99, 94, 1, 104}, {99, 95, 1, 95}, {99, 100, 1, 100}, {5, 80, 6, 80}};
  for (const Case& c : cases) {
    updater::Progress q{c.bar1, c.bar2};
    updater::advance_progress(q);
    EXPECT_EQ(q.bar1, c.next_bar1);
    EXPECT_EQ(q.bar2, c.next_bar2) << c.bar1 << "," << c.bar2;
  }
}

// The window's timer drives the bars by that rule: the exit question's 100 wraps
// on the next tick.
TEST_F(UpdaterWindowTest, TheProgressTimerMovesTheBars) {
  UpdaterWindow w;
  w.show();
  script_.press_on(text(updater::kExitQuestion), MessageAnswer::kNo);
  // This button asks the exit question too. After "No" the window stays open with the first bar at
  // 100, the starting point for the ticks below.
  QTest::mouseClick(w.图形按钮1, Qt::LeftButton);
  EXPECT_EQ(w.进度条1->value(), 100);
  // Fired by hand with no wait in between, so the expected values describe exactly one step: 100
  // wraps to 1 and the second bar goes from 0 to 10.
  QMetaObject::invokeMethod(w.时钟2, "timeout");
  EXPECT_EQ(w.进度条1->value(), 1);
  EXPECT_EQ(w.进度条2->value(), 10);
  QMetaObject::invokeMethod(w.时钟2, "timeout");
  EXPECT_EQ(w.进度条1->value(), 2);
  w.force_close();
}

TEST(UpdaterAddress, TheServerIsTheHostOfThePackageAddress) {
  struct Case {
    const char* address;
    const char* server;  // nullptr: refused
  } cases[] = {
      {"http://127.0.0.1/other/updata/tvbk.zip", "http://127.0.0.1"},
      {"https://update.example.com:8443/a/b.zip?x=1", "https://update.example.com:8443"},
      {" HTTP://Host/x ", "http://host"},
      {"file:///srv/update/gx.zip", "file://"},
      {"file://otherhost/x", nullptr},
      {"ftp://host/x", nullptr},
      {"", nullptr},
      {"/other/updata/tvbk.zip", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<QString> got = updater::server_of(QString::fromUtf8(c.address));
    if (c.server) {
      ASSERT_TRUE(got.has_value()) << c.address;
      EXPECT_EQ(*got, QString::fromUtf8(c.server)) << c.address;
    } else {
      EXPECT_FALSE(got.has_value()) << c.address;
    }
  }
}

TEST_F(UpdaterWindowTest, Screenshots) {
  UpdaterWindow w;
  w.show();
  EXPECT_TRUE(screenshot(&w, "updater-welcome.png"));
  start(w);
  // Far shorter than the 1000 ms of 时钟1, so the working page is drawn but the worker has not
  // begun. The status text and the bars are then set by hand to give the picture the same contents
  // on each run.
  QTest::qWait(50);
  w.状态条1->showMessage(text(updater::kStatusDownloading));
  w.进度条1->setValue(40);
  w.进度条2->setValue(30);
  EXPECT_TRUE(screenshot(&w, "updater-working.png"));
  ASSERT_TRUE(settle(w));
  ASSERT_EQ(w.选择夹1->currentIndex(), 2);
  EXPECT_TRUE(screenshot(&w, "updater-finished.png"));
  w.force_close();
}

}  // namespace
