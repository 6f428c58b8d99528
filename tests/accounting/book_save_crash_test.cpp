// Kills a child saving a multi-column subject's structure in alternating column
// orders at random moments (book_save_child) and checks what the next start finds:
// every table file whole, the book's detail columns those of dlkm.edb's list for
// the subject, all 5,000 lines in the lines table, each amount under its detail.
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting_test_support.h"
#include "platform/db/table.h"
#include "support/build_paths.h"
#include "support/sqlite_rows.h"

namespace {

using platform::db::Table;

class BookSaveCrashTest : public accounting_test::AccountingTest {};

// The ten fixed fields match the first ten values of the lines appended below, so what remains are
// the detail columns in their stored order.
QStringList columns_of(const QString& path) {
  QStringList names;
  for (const QString& row : tessaro_test::sqlite_rows(path, "SELECT name FROM fields WHERE pos > 10 ORDER BY pos"))
    names << row;
  return names;
}

TEST_F(BookSaveCrashTest, AKilledSaveLeavesTheListAndTheBookInStepAndEveryAmount) {
  start_module({}, 1);
  accounting::SettingsRights rights;
  rights.mode_flag = 1;
  rights.may_change_settings = 1;
  const QString subject = u("营业外支出");
  // The details go into the subject's list first, then the save gives the book the columns A, B
  // and C that the lines below fill.
  for (const char* d : {"A", "B", "C"}) ASSERT_TRUE(accounting::add_multi_column_detail(rights, subject, u(d)).done);
  ASSERT_TRUE(accounting::save_multi_column_book(rights, subject, {u("A"), u("B"), u("C")}).done);
  {
    Table lines(accounting::multi_column_lines_path(subject).value_or(QString()), accounting::state.table_password);
    for (int i = 0; i < 5000; ++i)
      ASSERT_TRUE(lines.append({2026, 1 + i % 12, 1, i, u("摘要"), 0.0, 0.0, 0.0, 1, u("真"), i * 10.0 + 1,
                                i * 10.0 + 2, i * 10.0 + 3}));
    ASSERT_TRUE(lines.close());
  }
  platform::db::close_all_tables();
  const QString books = path("hsk");
  const QString list_sql = QString("SELECT 明细科目 FROM data WHERE 总账科目 = '%1' ORDER BY rowid").arg(subject);
  const QString lines_path = books + "/" + subject + "fzpz.edb";
  const QString template_path = books + "/" + subject + "fzpzmb.edb";

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Points the child at this test's books; without it the child would not work on the files
  // checked below.
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const int kills = 60;
  QStringList orders_seen;
  // The books are not restored between rounds: each child starts from what the killed one before
  // it left.
  for (int round = 0; round < kills; ++round) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(tessaro_test::built_program("book_save_child"), {subject});
    ASSERT_TRUE(child.waitForStarted(120000));
    // Waits for the child's first output, so that the random delay of up to 0.4 seconds does not
    // run out during its start-up.
    ASSERT_TRUE(child.waitForReadyRead(120000)) << child.readAllStandardError().toStdString();
    QThread::usleep(QRandomGenerator::global()->bounded(0, 400000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. It must be gone before its
    // files are read.
    ASSERT_TRUE(child.waitForFinished(120000));
    SCOPED_TRACE(round + 1);
    for (const QString& f : QDir(books).entryList({u("*.edb")}, QDir::Files))
      ASSERT_EQ(tessaro_test::sqlite_rows(books + "/" + f, "PRAGMA integrity_check"), QStringList{"ok"}) << f.toStdString();
    // Either column order is accepted, but the list, the template and the lines table must agree
    // on it, names and sequence alike.
    const QStringList list = tessaro_test::sqlite_rows(books + "/dlkm.edb", list_sql);
    ASSERT_EQ(columns_of(template_path), list);
    ASSERT_EQ(columns_of(lines_path), list);
    ASSERT_EQ(tessaro_test::sqlite_rows(lines_path, "SELECT count(*) FROM data"), QStringList{"5000"});
    ASSERT_EQ(tessaro_test::sqlite_rows(lines_path, "SELECT count(*) FROM data WHERE A = 号 * 10 + 1 AND B = 号 * 10 + 2 "
                                                    "AND C = 号 * 10 + 3"),
              QStringList{"5000"});
    orders_seen << list.join("");
  }
  // Printed for the reader and not asserted: it shows which orders the kills left behind, ABC for
  // example.
  orders_seen.removeDuplicates();
  std::printf("%d kills, orders left: %s\n", kills, qPrintable(orders_seen.join(" ")));
}

}  // namespace
