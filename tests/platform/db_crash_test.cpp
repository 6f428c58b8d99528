#include <signal.h>
#include <sqlite3.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "platform/db/table.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using tessaro_test::ProgramDirTest;

namespace {

// Opens the file as the next program start would (rolling back a hot journal) and
// returns the failure, or "" when the file is whole and holds whole steps only.
QString check_whole(const QString& path, int* steps) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "open failed";
  }
  auto one = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    QString out = "<error>";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
  };
  QString why;
  const QString integrity = one("PRAGMA integrity_check");
  const int counter = one("SELECT 值 FROM data ORDER BY rowid LIMIT 1").toInt();
  const int records = one("SELECT count(*) FROM data").toInt();
  const int top = one("SELECT coalesce(max(号), 0) FROM data").toInt();
  const int broken = one("SELECT count(*) FROM (SELECT 号 FROM data WHERE rowid > 1 GROUP BY 号 "
                         "HAVING count(*) <> 3)")
                         .toInt();
  sqlite3_close(db);
  if (integrity != "ok") return "integrity: " + integrity;
  if (records != 1 + 3 * counter || top != counter || broken != 0) {
    return QString("half a step: counter %1, records %2, top %3, broken %4")
        .arg(counter)
        .arg(records)
        .arg(top)
        .arg(broken);
  }
  *steps = counter;
  return QString();
}

}  // namespace

TEST_F(ProgramDirTest, DbKilledWriterLeavesWholeFileAtStepBoundary) {
  const QString file = path("crash.edb");
  ASSERT_TRUE(create_table(
      file, {{"号", FieldType::kInt}, {"值", FieldType::kInt}, {"名称", FieldType::kText, 20}}, "pw"));
  {
    Table t(file, "pw");
    ASSERT_TRUE(t.append({0, 0, "计数"}));
  }
  close_all_tables();
  int steps = 0;
  for (int round = 0; round < 10; ++round) {
    QProcess child;
    child.start(DB_CRASH_CHILD, {file, "pw"});
    ASSERT_TRUE(child.waitForStarted(5000));
    ASSERT_TRUE(child.waitForReadyRead(5000)) << child.readAllStandardError().toStdString();
    QThread::msleep(QRandomGenerator::global()->bounded(5, 150));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    int now = 0;
    const QString why = check_whole(file, &now);
    ASSERT_TRUE(why.isEmpty()) << "round " << round << ": " << why.toStdString();
    EXPECT_GE(now, steps);
    steps = now;
  }
  EXPECT_GT(steps, 0);
}
