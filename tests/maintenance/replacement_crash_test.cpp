// Kills a child while it restores data sets or packs backups, at random moments
// placed from its own marks: the program directory then holds one whole data set
// (once the start has finished an interrupted swap), and the backup directory an
// archive that still unpacks.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

#include "maintenance/data_sets.h"
#include "maintenance_test_support.h"
#include "platform/archive/zip_archive.h"
#include "platform/db/table.h"
#include "platform/files/folder_replacement.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"

namespace {

class ReplacementCrashTest : public maintenance_test::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    env_.insert("TESSARO_HOME", dir_);
    env_.insert("QT_QPA_PLATFORM", "offscreen");
  }

  // Marks every member of the data set with `value`.
  void mark_all(const QString& value) {
    for (const QString& folder : maintenance::backup_folders() + QStringList{"vmd"}) {
      QDir().mkpath(path(folder));
      QFile f(path(folder + "/mark.txt"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(value.toUtf8());
    }
    set_first_goods_number(value);
  }

  // The marks of every member, in order.
  QStringList marks() const {
    QStringList out;
    for (const QString& folder : maintenance::backup_folders() + QStringList{"vmd"}) {
      QFile f(path(folder + "/mark.txt"));
      out << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("?"));
    }
    out << first_goods_number();
    return out;
  }

  void expect_tables_whole() {
    QDirIterator it(dir_, {"*.edb"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString table = it.next();
      ASSERT_EQ(tessaro_test::sqlite_rows(table, "PRAGMA integrity_check"), QStringList{"ok"}) << table.toStdString();
    }
  }

  QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(ReplacementCrashTest, AKilledRestoreLeavesOneWholeDataSet) {
  const QString archives = outside("archives");
  QString error;
  mark_all("A");
  ASSERT_TRUE(maintenance::pack_data_set(archives + "/a.fg", maintenance::backup_members(), &error));
  const QStringList all_a = marks();
  mark_all("B");
  ASSERT_TRUE(maintenance::pack_data_set(archives + "/b.fg", maintenance::backup_members(), &error));
  const QStringList all_b = marks();
  platform::db::close_all_tables();

  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(
        MAINTENANCE_CRASH_CHILD, {"restore", archives + "/a.fg", archives + "/b.fg"}, env_);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    // What the program's start does before any table opens.
    ASSERT_TRUE(platform::files::finish_interrupted_replacement(dir_));
    ASSERT_FALSE(QFileInfo::exists(path(".replace")));
    expect_tables_whole();
    const QStringList now = marks();
    ASSERT_TRUE(now == all_a || now == all_b) << now.join(",").toStdString();
    platform::db::close_all_tables();
  }
  std::printf("%d kills, %d inside a restore (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

TEST_F(ReplacementCrashTest, AKilledBackupLeavesAnArchiveThatUnpacks) {
  const QString directory = outside("backups");
  QString error;
  ASSERT_TRUE(maintenance::pack_data_set(directory + "/main.fg", maintenance::backup_members(), &error));
  platform::db::close_all_tables();
  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome =
        tessaro_test::kill_inside_operation(MAINTENANCE_CRASH_CHILD, {"backup", directory}, env_);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    ASSERT_TRUE(platform::archive::verify_zip(directory + "/main.fg"))
        << platform::archive::last_error().toStdString();
    expect_tables_whole();
  }
  const QString unpacked = outside("unpacked");
  ASSERT_TRUE(platform::archive::extract_zip(directory + "/main.fg", unpacked));
  EXPECT_TRUE(QFileInfo::exists(unpacked + "/spk/spkc.edb"));
  EXPECT_TRUE(QFileInfo::exists(unpacked + "/vmd.ini"));
  std::printf("%d kills, %d inside a backup (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
