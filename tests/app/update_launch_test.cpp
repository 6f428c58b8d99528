#include "app/update_launch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/main_state.h"
#include "core/shared/settings_ini.h"
#include "platform/settings/ini_file.h"
#include "platform/process/process.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/windows.h"
#include "support/build_paths.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

namespace {

using platform::settings::ini_read;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

constexpr const char* kCaption = "澜禾服装鞋帽全面管理3.821";

class UpdateLaunchTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    core::main_state = core::MainState{};
    core::main_state.settings_base_name = "vmd";
    core::main_state.password_material = platform::settings::password_material();
  }
  QString ini() const { return path("updata.ini"); }
  QString read(const char* key) const { return ini_read(ini(), "更新", QString::fromUtf8(key), "<missing>"); }

  // A stand-in updater that leaves a mark when it runs.
  void install_updater() {
    QFile script(path("tessup"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/tessup-ran\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  }
};

TEST_F(UpdateLaunchTest, WritesTheUpdateSettingsAndStartsTheUpdater) {
  install_updater();
  QDir().mkpath(path("updata"));
  QFile stale(path("updata/update.edb"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();

  DialogScript script;
  EXPECT_TRUE(app::launch_updater(QString::fromUtf8(kCaption)));
  EXPECT_TRUE(script.shown().empty());

  EXPECT_EQ(read("名称"), "澜禾服装鞋帽全面管理");
  EXPECT_EQ(read("当前版本"), "3.821");
  EXPECT_EQ(read("更新地址"), "http://127.0.0.1/other/updata/tvbk.zip");
  EXPECT_FALSE(QFileInfo::exists(path("updata/update.edb")));
  EXPECT_TRUE(QFileInfo(path("updata")).isDir());
  // Started without waiting: the mark appears a moment later.
  for (int i = 0; i < 200 && !QFileInfo::exists(path("tessup-ran")); ++i) platform::ui::pause_ms(25);
  EXPECT_TRUE(QFileInfo::exists(path("tessup-ran")));
}

// An updater at work reads the version table it downloaded into updata: 在线升级
// pressed meanwhile neither clears it nor rewrites the settings under it, nor
// starts a second updater, and says why. Once that updater has ended it launches.
TEST_F(UpdateLaunchTest, AnUpdaterAtWorkIsLeftAloneAndTheLaunchSaysSo) {
  install_updater();
  ASSERT_TRUE(QDir().mkpath(path("updata")));
  const QByteArray version_table = "the running updater's version table";
  {
    QFile table(path("updata/update.edb"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(version_table);
  }
  ASSERT_TRUE(platform::settings::ini_write_entries(
      ini(), "更新", {{"名称", "旧名称"}, {"更新地址", "http://old/tvbk.zip"}, {"当前版本", "3.500"}}));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  QProcess running;
  running.setProcessEnvironment(env);
  running.start(tessaro_test::built_program("update_crash_child"),
                {"hold", QString::fromUtf8(platform::process::kUpdaterLock)});
  ASSERT_TRUE(running.waitForReadyRead(120000));
  ASSERT_EQ(running.readLine().trimmed(), "claimed");

  {
    DialogScript script;
    script.press_on(QString::fromUtf8(app::kUpdaterRunningMessage), MessageAnswer::kOk);
    EXPECT_FALSE(app::launch_updater(QString::fromUtf8(kCaption)));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(script.shown().size(), 1u);
  }
  QFile table(path("updata/update.edb"));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_EQ(table.readAll(), version_table);
  table.close();
  EXPECT_EQ(read("名称"), "旧名称");
  EXPECT_EQ(read("当前版本"), "3.500");
  platform::ui::pause_ms(200);
  EXPECT_FALSE(QFileInfo::exists(path("tessup-ran")));

  running.kill();
  ASSERT_TRUE(running.waitForFinished(120000));
  DialogScript script;
  EXPECT_TRUE(app::launch_updater(QString::fromUtf8(kCaption)));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_FALSE(QFileInfo::exists(path("updata/update.edb")));
  EXPECT_EQ(read("名称"), "澜禾服装鞋帽全面管理");
  // The lock is free for the updater the launch started.
  EXPECT_EQ(platform::process::single_instance_holder(QString::fromUtf8(platform::process::kUpdaterLock)), 0);
  for (int i = 0; i < 200 && !QFileInfo::exists(path("tessup-ran")); ++i) platform::ui::pause_ms(25);
  EXPECT_TRUE(QFileInfo::exists(path("tessup-ran")));
}

TEST_F(UpdateLaunchTest, KeepsTheUpdatersOwnKeysAndReplacesOldValues) {
  ASSERT_TRUE(platform::settings::ini_write(ini(), "更新", "欢迎标题", "欢迎升级"));
  ASSERT_TRUE(platform::settings::ini_write(ini(), "更新", "当前版本", "3.500"));
  ASSERT_TRUE(core::settings_ini_write(core::main_state.settings_file(), core::main_state.settings_password(),
                                       "更新", "更新服务器", "https://update.example.cn/"));
  DialogScript script;
  script.press(MessageAnswer::kOk);
  app::launch_updater(QString::fromUtf8(kCaption));
  EXPECT_EQ(read("欢迎标题"), "欢迎升级");
  EXPECT_EQ(read("当前版本"), "3.821");
  EXPECT_EQ(read("更新地址"), "https://update.example.cn/other/updata/tvbk.zip");
}

TEST_F(UpdateLaunchTest, AMissingUpdaterIsSaidNotACrash) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  EXPECT_FALSE(app::launch_updater(QString::fromUtf8(kCaption)));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, app::kUpdaterMissingMessage);
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kWarning);
  // The settings are written all the same, for a later start of the updater.
  EXPECT_EQ(read("名称"), "澜禾服装鞋帽全面管理");
}

// The updater reads the three keys together: a disk that fails after one write
// leaves them all as they were (the launch refused) or all new, never a new name
// beside an old version.
TEST_F(UpdateLaunchTest, TheUpdateSettingsAreWrittenTogetherOrNotAtAll) {
  ASSERT_TRUE(platform::settings::ini_write_entries(
      ini(), "更新", {{"名称", "旧名称"}, {"更新地址", "http://old/tvbk.zip"}, {"当前版本", "3.500"}}));
  DialogScript script;
  script.press(MessageAnswer::kOk);
  {
    const tessaro_test::WriteFailure full_disk(platform::files::WriteStep::kWrite, ENOSPC, 2);
    app::launch_updater(QString::fromUtf8(kCaption));
  }
  const QStringList stored = {read("名称"), read("更新地址"), read("当前版本")};
  if (stored.first() == "旧名称") {
    EXPECT_EQ(stored, QStringList({"旧名称", "http://old/tvbk.zip", "3.500"}));
  } else {
    EXPECT_EQ(stored, QStringList({"澜禾服装鞋帽全面管理", "http://127.0.0.1/other/updata/tvbk.zip", "3.821"}));
  }
}

TEST_F(UpdateLaunchTest, TheSplitNeverCutsACharacter) {
  // A caption whose 20th byte falls inside a character.
  DialogScript script;
  script.press(MessageAnswer::kOk);
  app::launch_updater("A澜禾服装鞋帽全面管理3.821");
  EXPECT_EQ(read("名称"), "A澜禾服装鞋帽全面管");
  EXPECT_EQ(read("当前版本"), "理3.821");
}

}  // namespace
