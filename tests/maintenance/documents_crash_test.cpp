// Kills a child while it deletes a month of documents from the year's five tables
// (maintenance_crash_child documents): every table stays whole, and each document
// keeps its header and its lines together or loses both.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

#include "maintenance/cleanup.h"
#include "maintenance_test_support.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"

namespace {

class DocumentsCrashTest : public maintenance_test::MaintenanceTest {};

TEST_F(DocumentsCrashTest, AKilledCleanupKeepsEachDocumentWholeOrGone) {
  const QStringList files = make_document_tables(2026);
  for (const QString& file : files) {
    // A document outside the month stays whatever happens.
    platform::db::Table t(file, platform::settings::table_password());
    ASSERT_TRUE(t.append({"april", QDateTime(QDate(2026, 4, 1), QTime(9, 0))}));
  }
  platform::db::close_all_tables();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("maintenance_crash_child"), {"documents"}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    QStringList documents;
    for (const QString& file : files) {
      ASSERT_EQ(tessaro_test::sqlite_rows(file, "PRAGMA integrity_check"), QStringList{"ok"}) << file.toStdString();
      ASSERT_EQ(tessaro_test::sqlite_rows(file, "SELECT count(*) FROM data WHERE 单据编号 = 'april'"), QStringList{"1"});
      // Per document: how many of its records are left in this table.
      documents << tessaro_test::sqlite_rows(
                       file, "SELECT count(DISTINCT 单据编号) || '/' || count(*) FROM data WHERE 单据编号 <> 'april'")
                       .value(0);
    }
    // All five tables hold the month's documents (400 headers, 2,000 lines) or none.
    const QStringList all = {"400/400", "400/2000", "400/400", "400/2000", "400/400"};
    const QStringList none(5, "0/0");
    ASSERT_TRUE(documents == all || documents == none) << documents.join(",").toStdString();
  }
  std::printf("%d kills, %d inside a cleanup (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
