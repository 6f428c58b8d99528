// Kills a child renaming a first-level department back and forth (department_rename_child)
// at random moments inside the rename: both staff tables stay whole, and the
// department is under its old name in both or under its new name in both.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <cstdio>

#include "platform/db/table.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"
#include "wages_test_support.h"

namespace {


class DepartmentRenameCrashTest : public wages_test::RosterTest {
 protected:
  // Rows naming `name` as first level: in rsbm.edb, then in hmc.edb.
  QStringList counts(const QString& name) const {
    return {tessaro_test::sqlite_rows(files_.departments, QString("SELECT count(*) FROM data WHERE 一 = '%1'").arg(name)).value(0),
            tessaro_test::sqlite_rows(files_.roster, QString("SELECT count(*) FROM data WHERE 一级部门 = '%1'").arg(name)).value(0)};
  }
};

TEST_F(DepartmentRenameCrashTest, AKilledRenameLeavesTheOldNameOrTheNewOneInBothTables) {
  const QString old_name = u("门店");
  const QString new_name = u("卖场");
  // More staff, so that a rename writes for a while.
  {
    platform::db::Table staff(files_.roster, files_.password);
    for (int i = 0; i < 3000; ++i) {
      ASSERT_TRUE(staff.append({QString::number(5000 + i), u("员工%1").arg(i)}));
      ASSERT_TRUE(staff.set(u("一级部门"), i % 3 ? old_name : u("仓储部")));
    }
    ASSERT_TRUE(staff.close());
  }
  platform::db::close_all_tables();
  const QStringList all = counts(old_name);
  const QStringList none = {u("0"), u("0")};
  ASSERT_EQ(all, (QStringList{u("4"), u("2006")}));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  tessaro_test::KillRounds rounds(60, 40);
  int ended_new = 0;
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const bool is_old = counts(old_name) == all;
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(
        tessaro_test::built_program("department_rename_child"), {is_old ? old_name : new_name, is_old ? new_name : old_name}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    for (const QString& table : {files_.roster, files_.departments}) {
      ASSERT_EQ(tessaro_test::sqlite_rows(table, "PRAGMA integrity_check"), QStringList{"ok"}) << table.toStdString();
    }
    const QStringList old_counts = counts(old_name);
    const QStringList new_counts = counts(new_name);
    const bool whole_old = old_counts == all && new_counts == none;
    const bool whole_new = new_counts == all && old_counts == none;
    ASSERT_TRUE(whole_old || whole_new) << old_counts.join(",").toStdString() << " / "
                                        << new_counts.join(",").toStdString();
    if (whole_new) ++ended_new;
  }
  std::printf("%d kills, %d inside a rename (%.0f s), %d left the new name\n", rounds.kills(), rounds.inside(), rounds.seconds(), ended_new);
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
