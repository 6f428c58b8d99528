// Kills a child while it repairs a goods table whose every record lost a row of its
// prices (maintenance_crash_child repair): the table stays whole and holds either
// every record as it was or every record repaired.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <cstdio>

#include "maintenance_test_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"

namespace {

// Checks that a bulk repair is all or nothing when its process is killed. One test writes 3000
// whole records in a single change and closes its tables. Then, round after round, it starts a
// child on the same data directory, has it killed and reads the table file back through SQLite.
// The table is not rebuilt between rounds, so each child starts from what the one before it left.
class RepairCrashTest : public maintenance_test::MaintenanceTest {};

TEST_F(RepairCrashTest, AKilledRepairLeavesTheGoodsTableWhollyBeforeOrAfter) {
  const QString table = path("spk/spkc.edb");
  const int goods_count = 3000;
  {
    platform::db::AtomicChange change({table});
    platform::db::Table goods(table, platform::settings::table_password());
    ASSERT_TRUE(goods.zap());
    for (int i = 0; i < goods_count; ++i) {
      ASSERT_TRUE(goods.append({"服装", "", QString("G%1").arg(i), QString("商品%1").arg(i), "", 0, 0, "件", "1|1|1|0|0",
                                QVariant(), "1!2&3!4&5!6&7!8&9!0", "1!2&3!4&5!6&7!8&9!0", "1!2&3!4&5!6&7!8&9!0", 0,
                                "5&2", QVariant(), ""}));
    }
    ASSERT_TRUE(change.commit());
  }
  platform::db::close_all_tables();
  const auto broken = [&] {
    // Matches prices of four rows where five were written above, so the count is 0 until a child
    // has damaged the records. A query that yields no row gives an empty string, which matches
    // neither answer allowed below.
    return tessaro_test::sqlite_rows(table, "SELECT count(*) FROM data WHERE 价格 = '1!2&3!4&5!6&7!8'").value(0);
  };
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(tessaro_test::built_program("maintenance_crash_child"), {"repair"}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    ASSERT_EQ(tessaro_test::sqlite_rows(table, "PRAGMA integrity_check"), QStringList{"ok"});
    const QString now = broken();
    // Any count in between, such as 1200 of 3000, means that a kill split a change over the
    // records.
    ASSERT_TRUE(now == "0" || now == QString::number(goods_count)) << now.toStdString();
  }
  std::printf("%d kills, %d inside a repair (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
