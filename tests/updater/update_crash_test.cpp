// The updater killed at random moments of an update: every file of the
// installation is wholly the old or wholly the new version, and the next update
// completes.
#include <gtest/gtest.h>

#include <QProcess>

#include "support/marked_child.h"
#include "support/program_dir_fixture.h"
#include "update_server.h"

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
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(UPDATE_CRASH_CHILD, {"repeat"}, env);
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
  child.start(UPDATE_CRASH_CHILD, {"once"});
  ASSERT_TRUE(child.waitForFinished(60000));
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

}  // namespace
