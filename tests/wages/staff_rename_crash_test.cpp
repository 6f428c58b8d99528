// Kills a child renaming a roster member back and forth (staff_rename_child)
// at random moments inside the rename: the roster, the commission staff that name
// him and the note of renames stay whole, and all three tell of the same name.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

#include "platform/db/table.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"
#include "wages_test_support.h"

namespace {

class StaffRenameCrashTest : public wages_test::RosterTest {};

TEST_F(StaffRenameCrashTest, AKilledRenameLeavesTheRosterItsHoldersAndTheNoteAgreeing) {
  release_staff();
  const QString first = staff(1).name;
  const QString second = u("改名测试员");
  ASSERT_FALSE(first.isEmpty());
  const QString commissioned = path(u("rsk/tcyg.edb"));
  // Many rows naming him, so that a rename writes for a while.
  {
    platform::db::Table t(commissioned, files_.password);
    for (int i = 0; i < 3000; ++i) {
      ASSERT_TRUE(t.append_blank());
      ASSERT_TRUE(t.set(u("提成人"), first));
    }
    ASSERT_TRUE(t.close());
  }
  platform::db::close_all_tables();
  const auto rows_naming = [&](const QString& name) {
    return tessaro_test::sqlite_rows(commissioned, QString("SELECT count(*) FROM data WHERE 提成人 = '%1'").arg(name))
        .value(0);
  };
  const auto roster_name = [&] {
    return tessaro_test::sqlite_rows(files_.roster, "SELECT 姓名 FROM data ORDER BY rowid LIMIT 1").value(0);
  };
  // The names the note gives him, oldest first.
  const auto noted = [&] {
    if (!QFileInfo::exists(files_.renames)) return QStringList();
    return tessaro_test::sqlite_rows(files_.renames, "SELECT 原姓名 || '>' || 新姓名 FROM data ORDER BY rowid");
  };

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  tessaro_test::KillRounds rounds(60, 40);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const QString now = roster_name();
    const QString other = now == first ? second : first;
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(
        tessaro_test::built_program("staff_rename_child"), {now, other, u("again")}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    QStringList tables = {files_.roster, commissioned};
    if (QFileInfo::exists(files_.renames)) tables << files_.renames;
    for (const QString& table : tables)
      ASSERT_EQ(tessaro_test::sqlite_rows(table, "PRAGMA integrity_check"), QStringList{"ok"}) << table.toStdString();
    const QString name = roster_name();
    ASSERT_TRUE(name == first || name == second) << name.toStdString();
    EXPECT_EQ(rows_naming(name), u("3000"));
    // Every rename that landed is noted once, in turn, and the last note gives his name of now.
    const QStringList notes = noted();
    QString expected_from = first;
    for (const QString& note : notes) {
      const QString expected_to = expected_from == first ? second : first;
      ASSERT_EQ(note, expected_from + u(">") + expected_to) << notes.join(u' ').toStdString();
      expected_from = expected_to;
    }
    ASSERT_EQ(expected_from, name) << notes.size() << " notes";
  }
  std::printf("%d kills, %d inside a rename (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
