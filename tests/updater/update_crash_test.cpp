// The updater killed at random moments of an update: every file of the
// installation is wholly the old or wholly the new version, and the next update
// completes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/program_dir_fixture.h"
#include "update_server.h"
#include "updater/update_install.h"

namespace {

using tessaro_test::ProgramDirTest;

TEST_F(ProgramDirTest, KilledUpdatesLeaveEveryFileWhollyOldOrNew) {
  ASSERT_TRUE(tessaro_test::install('A'));
  ASSERT_TRUE(QDir().mkpath(path("updata")));
  const QMap<QString, QByteArray> a = tessaro_test::installation('A');
  const QMap<QString, QByteArray> b = tessaro_test::installation('B');
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(50, 33);
  for (int kill = 0; rounds.more(); ++kill) {
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(tessaro_test::built_program("update_crash_child"), {"repeat"}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    const QMap<QString, QByteArray> now = tessaro_test::installed_files();
    for (auto it = now.begin(); it != now.end(); ++it) {
      ASSERT_TRUE(it.value() == a[it.key()] || it.value() == b[it.key()])
          << "kill " << kill << ": " << it.key().toStdString() << " is neither version";
    }
  }
  std::printf("%d kills, %d inside an update (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed()) << "the kills should land inside the updates";

  QProcess child;
  child.setProcessEnvironment(env);
  child.start(tessaro_test::built_program("update_crash_child"), {"once"});
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  EXPECT_EQ(tessaro_test::installed_files(), b);
  for (const char* gone : {"gx.zip", "gg.zip", "updata/staging", "updata/backup"}) {
    EXPECT_FALSE(QFileInfo::exists(path(gone))) << gone;
  }
  // Nothing that a killed update wrote beside its files stays behind.
  for (const QString& name : QDir(dir_).entryList(QDir::Files | QDir::Hidden)) {
    EXPECT_FALSE(name.startsWith("gx.zip") || name.startsWith("gg.zip")) << name.toStdString();
  }
}

// Kills aimed at the move into place itself: whatever file the kill met, the next
// run puts the installation back wholly old or leaves it wholly new (a file the
// new version adds included), and only then clears updata.
TEST_F(ProgramDirTest, AMoveIntoPlaceKilledHalfwayIsTurnedBackWhole) {
  const QMap<QString, QByteArray> b = tessaro_test::large_installation('B');
  ASSERT_TRUE(QDir().mkpath(path("updata")));
  QMap<QString, QByteArray> old_whole = tessaro_test::large_installation('A');
  old_whole["lib/only_b.bin"] = "<missing>";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  int inside = 0;
  QElapsedTimer spent;
  spent.start();
  int kills = 0;
  for (; kills < 20 && (kills < 8 || spent.elapsed() < 20000); ++kills) {
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(tessaro_test::built_program("update_crash_child"), {"move"}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    inside += outcome.inside;
    // The next run.
    updater::remove_update_leftovers();
    // A kill after the move met the child putting version A back for the next one.
    if (!outcome.inside) continue;
    const QMap<QString, QByteArray> now = tessaro_test::large_installed_files();
    ASSERT_TRUE(now == old_whole || now == b) << "kill " << kills << (outcome.inside ? " inside" : " outside")
                                              << ": the installation is part old, part new";
    for (const char* gone : {"updata/staging", "updata/backup", "updata/backup.list"}) {
      ASSERT_FALSE(QFileInfo::exists(path(gone))) << gone;
    }
  }
  std::printf("%d kills, %d inside a move\n", kills, inside);
  EXPECT_GT(inside, kills / 3) << "the kills should land inside the move";
}

}  // namespace
