// The main program's start after an update was stopped inside its move into
// place: it turns the installation back to wholly old before it runs on it, and
// leaves a move that is under way alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/program.h"
#include "platform/files/interrupted_install.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/program_dir_fixture.h"
#include "update_server.h"

namespace {

using tessaro_test::ProgramDirTest;

QProcessEnvironment child_environment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", home);
  return env;
}

TEST_F(ProgramDirTest, TheStartTurnsBackAnUpdateKilledInsideItsMove) {
  const QMap<QString, QByteArray> new_whole = tessaro_test::large_installation('B');
  QMap<QString, QByteArray> old_whole = tessaro_test::large_installation('A');
  old_whole["lib/only_b.bin"] = "<missing>";
  ASSERT_TRUE(QDir().mkpath(path("updata")));
  int kills = 0, inside = 0, turned_back = 0;
  for (; kills < 10 && (kills < 4 || inside < 3); ++kills) {
    const tessaro_test::KillOutcome outcome =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("update_crash_child"), {"move"},
                                            child_environment(dir_));
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    const app::StartRecovery recovery = app::recover_at_start(dir_, platform::settings::table_password());
    EXPECT_TRUE(recovery.update.done);
    EXPECT_FALSE(recovery.update.busy);
    EXPECT_FALSE(QFileInfo::exists(path("updata/backup.list")));
    // A kill outside the move met the child writing version A for its next move.
    if (!outcome.inside) continue;
    ++inside;
    turned_back += !recovery.update.turned_back.isEmpty();
    const QMap<QString, QByteArray> now = tessaro_test::large_installed_files();
    ASSERT_TRUE(now == old_whole || now == new_whole) << "kill " << kills << ": the installation is part old, part new";
    if (!recovery.update.turned_back.isEmpty()) {
      EXPECT_EQ(now, old_whole) << "kill " << kills;
    }
  }
  std::printf("%d kills, %d inside a move, %d turned back\n", kills, inside, turned_back);
  EXPECT_GE(inside, 3) << "the kills should land inside the move";
}

// While another program holds the move's lock, its list is no leftover: the
// start touches nothing and says so; once that program is gone, the move is
// turned back.
TEST_F(ProgramDirTest, TheStartLeavesAMoveUnderWayAlone) {
  ASSERT_TRUE(tessaro_test::write_files(dir_, {{"lib/a.bin", "new a"}, {"lib/b.bin", "new b"}}));
  ASSERT_TRUE(tessaro_test::write_files(path("updata/backup"), {{"lib/a.bin", "old a"}}));
  ASSERT_TRUE(tessaro_test::write_files(path("updata"), {{"backup.list", "R lib/a.bin\nN lib/b.bin\n"}}));
  // What the stopped run had downloaded and unpacked.
  ASSERT_TRUE(tessaro_test::write_files(path("updata/staging"), {{"lib/c.bin", "new c"}}));
  ASSERT_TRUE(tessaro_test::write_files(dir_, {{"gx.zip", "package"}, {"gg.zip.a1B2c3", "half a package"}}));
  const QStringList leftovers = {"updata/staging", "updata/backup", "gx.zip", "gg.zip.a1B2c3"};
  QProcess mover;
  mover.setProcessEnvironment(child_environment(dir_));
  mover.start(tessaro_test::built_program("update_crash_child"), {"hold"});
  ASSERT_TRUE(mover.waitForReadyRead(120000));
  ASSERT_EQ(mover.readLine().trimmed(), "claimed");

  const app::StartRecovery busy = app::recover_at_start(dir_, platform::settings::table_password());
  EXPECT_TRUE(busy.update.busy);
  EXPECT_FALSE(busy.update.done);
  const QMap<QString, QByteArray> mixed = {{"lib/a.bin", "new a"}, {"lib/b.bin", "new b"}};
  for (auto it = mixed.begin(); it != mixed.end(); ++it) {
    QFile f(path(it.key()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(path("updata/backup.list")));
  for (const QString& leftover : leftovers) EXPECT_TRUE(QFileInfo::exists(path(leftover))) << leftover.toStdString();

  mover.kill();
  ASSERT_TRUE(mover.waitForFinished(120000));
  const app::StartRecovery after = app::recover_at_start(dir_, platform::settings::table_password());
  EXPECT_TRUE(after.update.done);
  EXPECT_FALSE(after.update.busy);
  EXPECT_EQ(after.update.turned_back, QStringList({"lib/b.bin", "lib/a.bin"}));
  QFile a(path("lib/a.bin"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), "old a");
  EXPECT_FALSE(QFileInfo::exists(path("lib/b.bin")));
  EXPECT_FALSE(QFileInfo::exists(path("updata/backup.list")));
  // The stopped run is over: nothing waits for the updater's next start.
  for (const QString& leftover : leftovers) EXPECT_FALSE(QFileInfo::exists(path(leftover))) << leftover.toStdString();
}

}  // namespace
