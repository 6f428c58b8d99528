// Kills a child while it restores data sets or packs backups, at random moments
// placed from its own marks: the program directory then holds one whole data set
// (once the start has finished an interrupted swap), and the backup directory an
// archive that still unpacks.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>

#include "maintenance/backup.h"
#include "maintenance/data_sets.h"
#include "core/shared/settings_ini.h"
#include "maintenance_test_support.h"
#include "platform/archive/zip_archive.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/files/folder_replacement.h"
#include "support/build_paths.h"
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

  // Marks every member of the data set with `value`: each folder, and the settings
  // file of the classes, which goes with them.
  void mark_all(const QString& value) {
    for (const QString& folder : maintenance::backup_folders() + QStringList{"vmd"}) {
      QDir().mkpath(path(folder));
      QFile f(path(folder + "/mark.txt"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(value.toUtf8());
    }
    QFile settings(path(maintenance::kClassSettingsFile));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(("[标记]\n值=" + value + "\n").toUtf8());
    set_first_goods_number(value);
  }

  // The marks of every member, in order.
  QStringList marks() const {
    QStringList out;
    for (const QString& folder : maintenance::backup_folders() + QStringList{"vmd"}) {
      QFile f(path(folder + "/mark.txt"));
      out << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("?"));
    }
    QFile settings(path(maintenance::kClassSettingsFile));
    out << (settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QStringLiteral("?"));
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

  // Restores killed at random moments, with the data folder `linked` (when
  // given) behind a link to a folder outside the program directory.
  void killed_restores(const QString& linked);

  QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

void ReplacementCrashTest::killed_restores(const QString& linked) {
  QString disk;
  if (!linked.isEmpty()) {
    disk = outside("disk") + "/" + linked;
    ASSERT_TRUE(QDir().rename(path(linked), disk));
    ASSERT_TRUE(QFile::link(disk, path(linked)));
  }
  const QString archives = outside("archives");
  QString error;
  mark_all("A");
  ASSERT_TRUE(maintenance::pack_data_set(archives + "/a.fg", maintenance::backup_members(), &error));
  const QStringList all_a = marks();
  mark_all("B");
  // A file A's data set lacks: putting A back sets it aside in the same swap.
  const QString b_only = path("xsk/b_only.txt");
  {
    QFile f(b_only);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_GT(f.write("B"), 0);
  }
  ASSERT_TRUE(maintenance::pack_data_set(archives + "/b.fg", maintenance::backup_members(), &error));
  const QStringList all_b = marks();
  platform::db::close_all_tables();
  const QString aside = path(QString::fromUtf8(maintenance::kSetAsideFolder));

  // The stamp a placement writes with its data set: another program running on
  // these data tells a data set put in place by it changing.
  const auto stamp = [this] {
    QFile f(path(QString::fromUtf8(platform::db::kDataSetStampFile)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QStringList set_before = marks();
  QByteArray stamp_before = stamp();
  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(
        tessaro_test::built_program("maintenance_crash_child"), {"restore", archives + "/a.fg", archives + "/b.fg"}, env_);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    // What the program's start does before any table opens.
    ASSERT_TRUE(platform::files::finish_interrupted_replacement(dir_));
    ASSERT_FALSE(QFileInfo::exists(path(".replace")));
    if (!linked.isEmpty()) {
      ASSERT_EQ(QFileInfo(path(linked)).symLinkTarget(), disk);
      // What the next replacement would clear: none left once the start has run.
      const QStringList beside = QDir(QFileInfo(disk).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      ASSERT_EQ(beside, QStringList{linked}) << beside.join(",").toStdString();
    }
    expect_tables_whole();
    const QStringList now = marks();
    ASSERT_TRUE(now == all_a || now == all_b) << now.join(",").toStdString();
    EXPECT_EQ(QFileInfo::exists(b_only), now == all_b);
    if (now != set_before) {
      EXPECT_NE(stamp(), stamp_before);
    }
    set_before = now;
    stamp_before = stamp();
    if (now == all_a) {
      const QStringList runs = QDir(aside).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
      EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const QString& run) {
        return QFileInfo::exists(aside + "/" + run + "/xsk/b_only.txt");
      })) << runs.join(",").toStdString();
    }
    platform::db::close_all_tables();
    // What the rounds set aside would only grow each round's copy of it; dropped
    // only while B's data stand, so every A state still needs its own.
    if (now == all_b) {
      ASSERT_TRUE(QDir(aside).removeRecursively());
    }
  }
  std::printf("%d kills, %d inside a restore (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}


TEST_F(ReplacementCrashTest, AKilledRestoreLeavesOneWholeDataSet) { killed_restores({}); }

// A data folder kept on another disk behind a link: a restore killed at any
// moment leaves the link in place and one whole data set where it leads, and
// nothing of the replacement beside that folder once the start has finished.
TEST_F(ReplacementCrashTest, AKilledRestoreThroughALinkedDataFolderLeavesTheLinkAndOneWholeDataSet) {
  killed_restores(QStringLiteral("xsk"));
}

// A data initialisation and its undo each put the data folders, the copy in qlk
// and the settings' fixed warehouses in place in one swap: killed at any moment,
// the fixed sales warehouse names a warehouse of the list in place, the one the
// settings had with that data (东门店仓库 only beside the shop's own list).
TEST_F(ReplacementCrashTest, AKilledInitialisationOrUndoLeavesTheFixedWarehousesWithTheirData) {
  {
    platform::db::Table warehouses(path("spk/cksz.edb"), platform::settings::table_password());
    ASSERT_TRUE(warehouses.append({403, "东门店仓库", "王芳"}));
    ASSERT_TRUE(warehouses.close());
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password,
                                       {{"零售用户", "仓库编号", "403"}, {"零售用户", "仓库名称", "东门店仓库"}}));
  const auto codes = [](const QString& table) {
    return tessaro_test::sqlite_rows(table, "SELECT 编号 FROM data ORDER BY rowid");
  };
  const QStringList own = codes(path("spk/cksz.edb"));
  ASSERT_TRUE(own.contains("403")) << own.join(",").toStdString();
  tessaro_test::KillRounds rounds(30, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(
        tessaro_test::built_program("maintenance_crash_child"), {"initialise"}, env_);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    ASSERT_TRUE(platform::files::finish_interrupted_replacement(dir_));
    ASSERT_FALSE(QFileInfo::exists(path(".replace")));
    expect_tables_whole();
    const QStringList list = codes(path("spk/cksz.edb"));
    const QString fixed =
        core::settings_ini_read(files().settings_file, files().settings_password, "零售用户", "仓库编号");
    EXPECT_TRUE(list.contains(fixed)) << fixed.toStdString() << " in " << list.join(",").toStdString();
    EXPECT_EQ(fixed == "403", list == own) << fixed.toStdString();
    platform::db::close_all_tables();
  }
  std::printf("%d kills, %d inside an initialisation or undo (%.0f s)\n", rounds.kills(), rounds.inside(),
              rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

TEST_F(ReplacementCrashTest, AKilledBackupLeavesAnArchiveThatUnpacks) {
  const QString directory = outside("backups");
  QString error;
  ASSERT_TRUE(maintenance::pack_data_set(directory + "/main.fg", maintenance::backup_members(), &error));
  platform::db::close_all_tables();
  // The stamp a placement writes with its data set: another program running on
  // these data tells a data set put in place by it changing.
  const auto stamp = [this] {
    QFile f(path(QString::fromUtf8(platform::db::kDataSetStampFile)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QStringList set_before = marks();
  QByteArray stamp_before = stamp();
  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("maintenance_crash_child"), {"backup", directory}, env_);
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

// A killed backup leaves its cut-off archive beside main.fg: the next start
// removes it, from the stored backup directory outside the program directory as
// from bfk, and so does the next backup into that directory.
TEST_F(ReplacementCrashTest, WhatAKilledBackupLeftGoesAtTheNextStartOrBackup) {
  const QString outer = outside("backups");
  const QString bfk = path("bfk");
  ASSERT_TRUE(QDir().mkpath(bfk));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", outer));
  const auto beside = [](const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  int left = 0;
  tessaro_test::KillRounds rounds(30, 15);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    // Into the stored directory, then cleared by the start; the same by the
    // next backup; into bfk, cleared by the start.
    const int kind = round % 3;
    const QString directory = kind == 2 ? bfk : outer;
    const tessaro_test::KillOutcome outcome =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("maintenance_crash_child"), {"backup", directory}, env_);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    if (beside(directory) != QStringList{"main.fg"}) ++left;
    if (kind == 1) {
      platform::db::close_all_tables();
      const maintenance::Outcome made = maintenance::make_backup(files(), directory);
      ASSERT_TRUE(made.ok) << made.message.toStdString();
    } else {
      maintenance::remove_stopped_backup_leftovers(files());
    }
    ASSERT_EQ(beside(directory), QStringList{"main.fg"});
    ASSERT_TRUE(platform::archive::verify_zip(directory + "/main.fg"));
    platform::db::close_all_tables();
  }
  std::printf("%d kills, %d inside a backup, %d left a temporary (%.0f s)\n", rounds.kills(), rounds.inside(), left,
              rounds.seconds());
  EXPECT_TRUE(rounds.landed());
  EXPECT_GT(left, 0);
}

// Saves made while the backup packs (the pack's progress runs them, as the busy
// window's event handling runs a window's save): every archived table is one
// committed state, all 值 of big.edb equal, never pages of two commits. Kills at
// random moments of such backups leave the earlier archive or a whole new one.
TEST_F(ReplacementCrashTest, SavesDuringABackupLeaveEachArchivedTableOneCommittedState) {
  using platform::db::FieldType;
  const QString big = path("xsk/big.edb");
  const QString password = platform::settings::table_password();
  ASSERT_TRUE(platform::db::create_table(
      big, {{"序号", FieldType::kInt}, {"值", FieldType::kDouble}, {"内容", FieldType::kText, 240}}, password));
  {
    platform::db::AtomicChange change({big});
    platform::db::Table t(big, password);
    QByteArray text(240, 'a');
    for (int i = 0; i < 16000; ++i) {
      for (int k = 0; k < text.size(); ++k) text[k] = char('a' + (i * 7 + k * k) % 26);
      ASSERT_TRUE(t.append({i, 1.0, QString::fromLatin1(text)}));
    }
    ASSERT_TRUE(change.commit());
  }
  platform::db::close_all_tables();
  const QString directory = outside("backups");
  const auto expect_one_state = [&](const char* when) {
    const QString unpacked = outside("unpacked");
    ASSERT_TRUE(platform::archive::extract_zip(directory + "/main.fg", unpacked))
        << when << platform::archive::last_error().toStdString();
    const QString copy = unpacked + "/xsk/big.edb";
    ASSERT_EQ(tessaro_test::sqlite_rows(copy, "PRAGMA integrity_check"), QStringList{"ok"}) << when;
    EXPECT_EQ(tessaro_test::sqlite_rows(copy, "SELECT COUNT(*), COUNT(DISTINCT \"值\") FROM data"),
              QStringList{"16000|1"})
        << when << ": the archived table holds records of several commits";
    QDirIterator it(unpacked, {"*.edb"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString table = it.next();
      ASSERT_EQ(tessaro_test::sqlite_rows(table, "PRAGMA integrity_check"), QStringList{"ok"}) << table.toStdString();
    }
  };

  // One backup in this process, saving at every progress call.
  int saves = 0;
  {
    platform::db::Table t(big, password);
    QString error;
    ASSERT_TRUE(maintenance::pack_data_set(directory + "/main.fg", maintenance::backup_members(), &error, [&] {
      ASSERT_TRUE(t.negate("值"));
      ++saves;
    })) << error.toStdString();
  }
  platform::db::close_all_tables();
  expect_one_state("in process");
  // The saves all landed: the table holds the last of them.
  EXPECT_EQ(tessaro_test::sqlite_rows(big, "SELECT DISTINCT \"值\" FROM data"), QStringList{saves % 2 ? "-1.0" : "1.0"});

  QElapsedTimer spent;
  spent.start();
  int inside = 0;
  int kills = 0;
  // Until one kill landed inside a backup, then as many as fit in the time.
  for (; kills < 6 && (inside == 0 || spent.elapsed() < 25000); ++kills) {
    SCOPED_TRACE(kills + 1);
    const tessaro_test::KillOutcome outcome =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("maintenance_crash_child"), {"backup-saving", directory}, env_);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    if (outcome.inside) ++inside;
    ASSERT_TRUE(platform::archive::verify_zip(directory + "/main.fg"))
        << platform::archive::last_error().toStdString();
    expect_one_state("after a kill");
    expect_tables_whole();
  }
  std::printf("%d kills, %d inside a backup with saves\n", kills, inside);
  EXPECT_GT(inside, 0);
}

}  // namespace
