#include "app/program.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/first_run.h"
#include "app/main_window.h"
#include "core/login_window.h"
#include "core/main_state.h"
#include "core/operator_table.h"
#include "core/shared/operator_password.h"
#include "core/shared/settings_ini.h"
#include "partners/card_passwords.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialog_script.h"
#include "support/build_paths.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class ProgramTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    core::main_state = core::MainState{};
  }
  void TearDown() override {
    app::release_single_instance();
    ProgramDirTest::TearDown();
  }
  // The shipped operator logs in.
  static void log_in(core::LoginWindow& login) {
    login.组合框1->setEditText("yyy");
    login.编辑框2->setText("529");
    login.登陆按钮->click();
  }
  // A start up to the login, which the shipped operator passes; whether every
  // answer the start was scripted with was used.
  static bool start_and_log_in() {
    DialogScript script;
    script.drive_modal_as<core::LoginWindow>(log_in);
    app::start_up_to_login();
    return tessaro_test::all_answers_used(script);
  }
  // Another copy of the program claiming this program directory: 0 when it gets
  // the lock, 3 when it is refused.
  int second_start() const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARO_HOME", dir_);
    p.setProcessEnvironment(env);
    p.start(tessaro_test::built_program("platform_lock_child"), {"claim"});
    return p.waitForFinished(120000) ? p.exitCode() : -1;
  }
};

TEST_F(ProgramTest, StartUpOnAFreshFolderLogsTheDefaultOperatorIn) {
  DialogScript script;
  bool main_window_built = false;
  script.drive_modal([&main_window_built](auto& w) {
    // The login is up before any main window exists.
    for (const QWidget* widget : QApplication::allWidgets()) main_window_built |= widget->objectName() == "主窗口";
    auto& login = static_cast<core::LoginWindow&>(w);
    login.组合框1->setEditText("yyy");
    login.编辑框2->setText("529");
    login.登陆按钮->click();
  });
  app::start_up_to_login();
  EXPECT_FALSE(main_window_built);
  app::MainWindow window;
  app::main_window_created(window);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));

  EXPECT_EQ(window.windowTitle(), "澜禾服装鞋帽全面管理3.821");
  // The update launch splits the caption after the title's 20 GBK bytes.
  EXPECT_EQ(platform::text::gbk_length(app::kProductTitle), 20);
  EXPECT_EQ(window.显示标签->text(), window.windowTitle());
  EXPECT_EQ(window.status_part(1), "yyy");
  EXPECT_TRUE(window.isMaximized() || window.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(core::main_state.industry, 1);
  EXPECT_EQ(core::main_state.rights.names.size(), 46);
  // The shipped general settings file is copied in enciphered and names the axes.
  EXPECT_EQ(core::main_state.matrix_row_caption, "颜色");
  EXPECT_EQ(core::main_state.matrix_column_caption, "尺码");
  QFile settings(path("vmd.ini"));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_FALSE(settings.readAll().contains(QStringLiteral("尺码").toUtf8()));
  for (const char* made : {"bfk", "vmd/vmd.edb", "vmd/pswd.edb", "hsk/slkm.edb"}) {
    EXPECT_TRUE(QFileInfo::exists(path(made))) << made;
  }
}

// Card passwords are never on disk in clear: the sample the first run copies holds
// them hashed, and one an older version kept in clear is hashed by the next start
// before the login shows.
TEST_F(ProgramTest, CardPasswordsAreHashedBeforeTheLogin) {
  const QString customers = path("khk/khsz.edb");
  const QString passwords = "SELECT 储值卡密码 FROM data WHERE 储值卡密码 <> '' ORDER BY 单位编号";
  QStringList at_login;
  {
    DialogScript script;
    script.drive_modal_as<core::LoginWindow>([&](core::LoginWindow& w) {
      at_login = tessaro_test::sqlite_rows(customers, passwords);
      log_in(w);
    });
    app::start_up_to_login();
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
  ASSERT_EQ(at_login.size(), 3);
  for (const QString& stored : at_login) EXPECT_TRUE(core::is_password_hash(stored)) << stored.toStdString();
  EXPECT_TRUE(partners::verify_card_password(at_login[0], "8812"));
  app::release_single_instance();
  platform::db::close_all_tables();

  // An older version's clear password, found by the next start.
  ASSERT_EQ(tessaro_test::sqlite_rows(customers, "UPDATE data SET 储值卡密码 = '4321' WHERE 单位编号 = 800002"),
            QStringList{});
  core::main_state = core::MainState{};
  {
    DialogScript script;
    script.drive_modal_as<core::LoginWindow>([&](core::LoginWindow& w) {
      at_login = tessaro_test::sqlite_rows(customers, passwords);
      log_in(w);
    });
    app::start_up_to_login();
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
  ASSERT_EQ(at_login.size(), 3);
  for (const QString& stored : at_login) EXPECT_TRUE(core::is_password_hash(stored)) << stored.toStdString();
  EXPECT_TRUE(partners::verify_card_password(at_login[0], "4321"));
}

// A start over an installed folder reads the operator names on the way to the
// login, beside the building of its window: the login lists them, or says why the
// operator table could not be read, as when the window reads them itself.
TEST_F(ProgramTest, ALaterStartListsTheOperatorsOrSaysWhyItCannot) {
  ASSERT_TRUE(start_and_log_in());
  const QString operators = core::main_state.operator_table_path;
  const struct {
    const char* what;
    QByteArray damage;  // written over the operator table; empty: left as it is
  } cases[] = {{"intact", QByteArray()}, {"damaged", QByteArray("not a table file at all")}};
  for (const auto& c : cases) {
    app::release_single_instance();
    platform::db::close_all_tables();
    if (!c.damage.isEmpty()) {
      QFile file(operators);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.what;
      ASSERT_EQ(file.write(c.damage), c.damage.size()) << c.what;
    }
    core::main_state = core::MainState{};
    QStringList listed;
    DialogScript script;
    if (!c.damage.isEmpty()) script.press(MessageAnswer::kOk);
    script.drive_modal_as<core::LoginWindow>([&listed](core::LoginWindow& w) {
      for (int i = 0; i < w.组合框1->count(); ++i) listed << w.组合框1->itemText(i);
      EXPECT_EQ(w.组合框1->currentText(), "") << "no name is chosen for the operator";
      w.force_close();
    });
    app::start_up_to_login();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << c.what;
    EXPECT_TRUE(tessaro_test::all_answers_used(script)) << c.what;
    std::vector<platform::ui::DialogRecord> shown;
    for (const auto& d : script.shown()) {
      if (d.kind == platform::ui::DialogKind::kMessage) shown.push_back(d);
    }
    // The start went on to the login either way, with the shop's settings read.
    EXPECT_EQ(core::main_state.matrix_row_caption, "颜色") << c.what;
    if (c.damage.isEmpty()) {
      EXPECT_TRUE(listed.contains("yyy")) << listed.join(',').toStdString();
      EXPECT_TRUE(shown.empty()) << c.what;
    } else {
      EXPECT_TRUE(listed.isEmpty()) << listed.join(',').toStdString();
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_TRUE(shown[0].text.startsWith(core::kOperatorTableUnreadable)) << shown[0].text.toStdString();
      EXPECT_GT(shown[0].text.size(), core::kOperatorTableUnreadable.size()) << "the table's error follows";
      EXPECT_EQ(shown[0].icon, platform::ui::MessageIcon::kError);
    }
  }
}

// A replacement of the data folders that cannot be finished is said before the
// login, and the start still does its steps over the tables and lists the operators.
TEST_F(ProgramTest, ADataReplacementThatCannotFinishIsSaidAndTheLoginStillComes) {
  ASSERT_TRUE(start_and_log_in());
  app::release_single_instance();
  platform::db::close_all_tables();
  // Stopped after its list was written, with an old copy of the member already aside
  // beside the one still in place: the replacement refuses to go on.
  ASSERT_TRUE(QDir(dir_).mkpath(".replace/new/cwk"));
  ASSERT_TRUE(QDir(dir_).mkpath(".replace/old/cwk"));
  {
    QFile members(path(".replace/members"));
    ASSERT_TRUE(members.open(QIODevice::WriteOnly));
    ASSERT_EQ(members.write("cwk"), 3);
  }
  core::main_state = core::MainState{};
  QStringList listed;
  DialogScript script;
  script.press(MessageAnswer::kOk);
  script.drive_modal_as<core::LoginWindow>([&listed](core::LoginWindow& w) {
    for (int i = 0; i < w.组合框1->count(); ++i) listed << w.组合框1->itemText(i);
    log_in(w);
  });
  app::start_up_to_login();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  ASSERT_FALSE(script.shown().empty());
  EXPECT_EQ(script.shown()[0].kind, platform::ui::DialogKind::kMessage);
  // What stands in the way is named.
  EXPECT_TRUE(script.shown()[0].text.startsWith("上次未完成的数据替换无法完成：")) << script.shown()[0].text.toStdString();
  EXPECT_TRUE(script.shown()[0].text.contains(path("cwk")) && script.shown()[0].text.contains("旧的副本已存在"))
      << script.shown()[0].text.toStdString();
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
  EXPECT_TRUE(listed.contains("yyy")) << listed.join(',').toStdString();
  EXPECT_EQ(core::main_state.operator_name, "yyy");
  EXPECT_EQ(core::main_state.industry, 1);
  EXPECT_EQ(core::main_state.matrix_row_caption, "颜色");
}

// A first-run set-up that fails (here the detail subjects' table cannot be made)
// ends the start after saying so: gone on to the login, the shop would work on a
// half set-up data set, and the next start, finding the set-up unfinished, would
// copy the sample data and the operator template over that work.
TEST_F(ProgramTest, AFirstRunThatFailsEndsTheStartBeforeTheLogin) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QDir().mkpath(path("hsk/slkm.edb/held"));
        DialogScript script;
        script.press(MessageAnswer::kOk).press_on(QString::fromUtf8(app::kFirstRunUnfinishedMessage), MessageAnswer::kOk);
        script.drive_modal_as<core::LoginWindow>(log_in);
        app::start_up_to_login();
        // Went on to the login.
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

// A restore stopped between its two rounds of moves, with the goods folder linked
// to a disk that is not attached at the next start: the operators' and the books'
// folders stand aside, so the installation looks new. The start says which link
// and what to do, and sets up no sample data over the shop's (it would stand
// where the shop's data go once the disk is back); the disk attached, the
// replacement finishes with the shop's data.
TEST_F(ProgramTest, AStartOverAReplacementWaitingForItsDiskSaysWhichAndSetsNothingUp) {
  ASSERT_TRUE(start_and_log_in());
  app::release_single_instance();
  platform::db::close_all_tables();
  QTemporaryDir elsewhere;
  const QString drive = elsewhere.filePath("disk");
  const QString target = drive + "/spk";
  ASSERT_TRUE(QDir().mkpath(drive + "/.spk.replace-old"));
  ASSERT_TRUE(QDir().rename(path("spk"), drive + "/.spk.replace-new"));
  ASSERT_TRUE(QFile::link(target, path("spk")));
  ASSERT_TRUE(QDir().mkpath(path(".replace/old/vmd")));
  ASSERT_TRUE(QDir().mkpath(path(".replace/old/hsk")));
  ASSERT_TRUE(QDir().mkpath(path(".replace/new")));
  ASSERT_TRUE(QDir().rename(path("vmd"), path(".replace/new/vmd")));
  ASSERT_TRUE(QDir().rename(path("hsk"), path(".replace/new/hsk")));
  {
    QFile members(path(".replace/members"));
    ASSERT_TRUE(members.open(QIODevice::WriteOnly));
    ASSERT_GT(members.write(("vmd\nhsk\nspk\t" + target).toUtf8()), 0);
  }
  const QString detached = elsewhere.filePath("detached");
  ASSERT_TRUE(QDir().rename(drive, detached));

  core::main_state = core::MainState{};
  DialogScript script;
  // The message, then the login's own: the operators' folder stands aside.
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  script.drive_modal_as<core::LoginWindow>([](core::LoginWindow& w) { w.force_close(); });
  app::start_up_to_login();
  app::release_single_instance();
  platform::db::close_all_tables();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_FALSE(script.shown().empty());
  const QString said = script.shown()[0].text;
  EXPECT_TRUE(said.startsWith("上次未完成的数据替换无法完成：")) << said.toStdString();
  EXPECT_TRUE(said.contains(path("spk")) && said.contains(target) && said.contains("接上这个磁盘")) << said.toStdString();
  EXPECT_FALSE(said.contains("写入权限")) << said.toStdString();
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
  for (const char* not_set_up : {"vmd", "hsk"}) {
    EXPECT_FALSE(QFileInfo::exists(path(not_set_up))) << not_set_up;
  }
  EXPECT_TRUE(QFileInfo::exists(path(".replace/members")));

  ASSERT_TRUE(QDir().rename(detached, drive));
  core::main_state = core::MainState{};
  ASSERT_TRUE(start_and_log_in());
  EXPECT_EQ(core::main_state.operator_name, "yyy");
  EXPECT_FALSE(QFileInfo::exists(path(".replace")));
  EXPECT_TRUE(QFileInfo::exists(path("hsk/pz.edb")));
  EXPECT_TRUE(QFileInfo::exists(target + "/spkc.edb"));
}

// The main window gone, the program still closes its tables: a second copy started
// then must not get the lock and run its start-up recovery over them.
TEST_F(ProgramTest, ASecondStartIsRefusedUntilTheFirstHasClosedItsTables) {
  ASSERT_EQ(app::claim_single_instance(), 0);
  app::main_window_destroyed();
  EXPECT_EQ(second_start(), 3);
  platform::db::close_all_tables();
  EXPECT_EQ(second_start(), 3);
  app::release_single_instance();
  EXPECT_EQ(second_start(), 0);
  app::release_single_instance();  // a second release is harmless
  EXPECT_EQ(second_start(), 0);
}

TEST_F(ProgramTest, ClosingAsksFirst) {
  DialogScript script;
  script.press(MessageAnswer::kCancel).press(MessageAnswer::kOk);
  EXPECT_FALSE(app::main_window_may_close());
  EXPECT_TRUE(app::main_window_may_close());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].text, "是否关闭程序，请确认。");
  EXPECT_EQ(script.shown()[0].title, "提示");
  EXPECT_EQ(script.shown()[0].buttons, platform::ui::MessageButtons::kOkCancel);
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kNone);
}

// A warehouse rename writes the general settings just before its tables commit:
// killed in between, it leaves the warehouse table with its journal, and the
// settings naming the fixed warehouses by the name the rollback takes away. The
// next start puts the settings right before the login.
TEST_F(ProgramTest, FixedWarehouseNamesAKilledRenameLeftArePutRightBeforeTheLogin) {
  ASSERT_TRUE(start_and_log_in());
  app::release_single_instance();
  platform::db::close_all_tables();
  const QString warehouses = path("spk/cksz.edb"), journal = warehouses + "-journal";
  const QString settings = core::main_state.settings_file();
  const QString password = core::main_state.settings_password();
  ASSERT_EQ(tessaro_test::sqlite_rows(warehouses, "SELECT 仓库名称 FROM data WHERE 编号 = 401"),
            QStringList{"主仓库"});

  // The rename's state at the kill: its uncommitted change's journal beside the
  // table, the settings already written.
  QByteArray left_journal;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(warehouses.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN; UPDATE data SET 仓库名称 = '主仓库改' WHERE 编号 = 401",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    left_journal = file.readAll();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ASSERT_FALSE(left_journal.isEmpty());
  {
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(left_journal), left_journal.size());
  }
  ASSERT_TRUE(core::settings_ini_write(settings, password,
                                       {{"零售用户", "仓库名称", "主仓库改"},
                                        {"零售用户", "仓库编号", "401"},
                                        {"采购用户", "仓库名称", "主仓库改"},
                                        {"采购用户", "仓库编号", "401"}}));

  core::main_state = core::MainState{};
  EXPECT_TRUE(start_and_log_in());
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(tessaro_test::sqlite_rows(warehouses, "SELECT 仓库名称 FROM data WHERE 编号 = 401"),
            QStringList{"主仓库"});
  for (const char* section : {"零售用户", "采购用户"})
    EXPECT_EQ(core::settings_ini_read(settings, password, QString::fromUtf8(section), "仓库名称").toStdString(),
              "主仓库")
        << section;
}

TEST_F(ProgramTest, MatrixCaptions) {
  core::main_state.industry = 1;
  core::main_state.settings_base_name = "vmd";
  core::main_state.password_material = platform::settings::password_material();
  const QString file = core::main_state.settings_file();
  const QString password = core::main_state.settings_password();

  // A settings file that cannot be opened gives empty captions, not the defaults.
  app::load_matrix_captions();
  EXPECT_EQ(core::main_state.matrix_row_caption, "");
  EXPECT_EQ(core::main_state.matrix_column_caption, "");

  ASSERT_TRUE(core::settings_ini_write(file, password, "零售用户", "仓库名称", "主仓库"));
  app::load_matrix_captions();
  EXPECT_EQ(core::main_state.matrix_row_caption, "颜色");
  EXPECT_EQ(core::main_state.matrix_column_caption, "尺码");

  ASSERT_TRUE(core::settings_ini_write(file, password, "标题控制", "纵向", "款式"));
  ASSERT_TRUE(core::settings_ini_write(file, password, "标题控制", "横向", "规格"));
  app::load_matrix_captions();
  EXPECT_EQ(core::main_state.matrix_row_caption, "款式");
  EXPECT_EQ(core::main_state.matrix_column_caption, "规格");
}

}  // namespace
