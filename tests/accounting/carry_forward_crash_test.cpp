// Kills the carry-forwards of carry_forward_child at random moments inside them
// and checks what the next start finds: every table file of the books whole, and
// the March rows of bb and mxbb either those of the run before or those of the
// run that was killed, in both tables alike; every other period as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>

#include "carry_forward_test_support.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"

namespace {

using tessaro_test::sqlite_rows;

class CarryForwardCrashTest : public carry_forward_test::CarryForwardBookTest {};

TEST_F(CarryForwardCrashTest, AKilledCarryForwardLeavesTheOldRowsOrTheNew) {
  for (int month : {3, 5}) {
    const accounting::CarryForwardOutcome outcome = accounting::carry_forward_balances(files_, {2026, month});
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  }
  platform::db::close_all_tables();
  const QString bb = carry_forward_test::balances_path(files_);
  const QString mxbb = carry_forward_test::detail_balances_path(files_);
  const QString other_periods = "SELECT * FROM data WHERE NOT (年 = 2026 AND 月 = 3) ORDER BY rowid";
  const QStringList bb_others = sqlite_rows(bb, other_periods);
  const QStringList mxbb_others = sqlite_rows(mxbb, other_periods);
  const QString march_bank =
      "SELECT 借方金额 - 22000, count(*) FROM data WHERE 年 = 2026 AND 月 = 3 AND 总账科目 = '银行存款'";

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(60, 40);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome killed =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("carry_forward_child"), {}, env);
    ASSERT_TRUE(killed.started) << killed.error.toStdString();
    rounds.add(killed);
    SCOPED_TRACE(round + 1);

    for (const QString& name : QDir(path("hsk")).entryList({"*.edb"}, QDir::Files)) {
      ASSERT_EQ(sqlite_rows(path("hsk/") + name, "PRAGMA integrity_check"), QStringList{"ok"})
          << name.toStdString();
    }
    // The vouchers the children stored so far: the last run counted all of them
    // or all but the last.
    const int stored = sqlite_rows(files_.voucher_table(), "SELECT count(*) FROM data WHERE 摘要 = '补记'")
                           .value(0)
                           .toInt() /
                       2;
    const QStringList first_level = sqlite_rows(bb, march_bank);
    const QStringList detail = sqlite_rows(mxbb, march_bank);
    ASSERT_EQ(first_level.size(), 1);
    EXPECT_EQ(first_level, detail) << "bb and mxbb hold different runs";
    const QStringList cells = first_level.value(0).split('|');
    EXPECT_EQ(cells.value(1), "1");
    const int counted = static_cast<int>(cells.value(0).toDouble());
    EXPECT_TRUE(counted == stored || counted == stored - 1) << counted << " of " << stored;
    EXPECT_EQ(sqlite_rows(bb, "SELECT count(*) FROM data WHERE 年 = 2026 AND 月 = 3"), QStringList{"4"});
    EXPECT_EQ(sqlite_rows(bb, other_periods), bb_others);
    EXPECT_EQ(sqlite_rows(mxbb, other_periods), mxbb_others);
    if (HasFailure()) return;
  }
  std::printf("%d kills, %d inside a carry-forward (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  // The kills are placed inside the operations: most of them must land there.
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
