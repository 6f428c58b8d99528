// Kills the cashier handover at random moments (handover_crash_child) and checks
// both tables after each kill: every file whole, every sale's statement record in
// exactly one of the two tables, and the cash balances of all cashiers together
// equal to the cash of every sale checked out so far.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcessEnvironment>
#include <cstdio>

#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "statistics/cashier_handover.h"
#include "statistics_test_support.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"

namespace {

QStringList sql_rows(const QString& path, const QString& sql) { return tessaro_test::sqlite_rows(path, sql); }
double number(const QString& path, const QString& sql) { return sql_rows(path, sql).value(0).toDouble(); }

class HandoverCrashTest : public statistics_test::StatisticsTablesTest {};

TEST_F(HandoverCrashTest, AKilledHandoverLosesAndDoublesNothing) {
  ASSERT_TRUE(QDir(dir_).mkpath("dzk"));
  const QString statement = path("dzk/spdzd.edb"), archive = path("dzk/cxdzd.edb");
  for (const QString& table : {statement, archive})
    ASSERT_TRUE(platform::db::create_table(table, documents::statement_record_fields(), statistics_test::password()));
  platform::db::close_all_tables();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(60, 40);
  const QString sales = "SELECT 单据编号 FROM data WHERE 单据编号 LIKE 'LSt%'";
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(tessaro_test::built_program("handover_crash_child"), {}, env);
    ASSERT_TRUE(kill.started) << kill.error.toStdString();
    rounds.add(kill);
    SCOPED_TRACE(round + 1);
    for (const QString& f : {statement, archive}) ASSERT_EQ(sql_rows(f, "PRAGMA integrity_check"), QStringList{"ok"});
    QStringList all = sql_rows(statement, sales) + sql_rows(archive, sales);
    const int count = int(all.size());
    all.removeDuplicates();
    ASSERT_EQ(all.size(), count) << "a sale in both tables";
    // Sales are numbered from 1 with n × 10 in cash: every one of them is there.
    ASSERT_EQ(number(statement, "SELECT count(*) FROM data WHERE 单据编号 LIKE 'LSt%'") +
                  number(archive, "SELECT count(*) FROM data WHERE 单据编号 LIKE 'LSt%'"),
              count);
    const double checked_out = 10.0 * count * (count + 1) / 2;
    QList<statistics::CashierSums> summary, cashiers;
    QString error;
    ASSERT_TRUE(statistics::cashier_summary(statement, statistics_test::password(), &summary, &error, &cashiers));
    double balances = 0;
    for (const statistics::CashierSums& s : cashiers) balances += s.balance();
    ASSERT_NEAR(balances, checked_out, 1e-6);
    ASSERT_EQ(number(statement, "SELECT count(*) FROM data WHERE 单据编号 LIKE 'LSt%' AND CAST(substr(单据编号, 4) AS "
                                "INTEGER) > " + QString::number(count)),
              0);
    platform::db::close_all_tables();
  }
  std::printf("%d kills, %d inside a handover (%.0f s), %d sales\n", rounds.kills(), rounds.inside(), rounds.seconds(),
              int((sql_rows(statement, sales) + sql_rows(archive, sales)).size()));
  EXPECT_TRUE(rounds.landed()) << "the kills must land inside the handovers";
}

}  // namespace
