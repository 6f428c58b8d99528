#pragma once

// Saves run while another program reads the table file they write: a save must
// say that it failed, with the reason, and leave every file as it was; with the
// file free again the same save goes through.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"

namespace tessaro_test {

// While it lives, another program holds a read transaction on the table file, so
// no commit of the file gets through (past the busy wait).
class FileReader {
 public:
  explicit FileReader(const QString& table_path) {
    const QByteArray file = QFile::encodeName(platform::files::resolve_path(table_path));
    EXPECT_EQ(sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file.constData();
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM data;", nullptr, nullptr, nullptr), SQLITE_OK)
        << file.constData();
  }
  ~FileReader() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

 private:
  ::sqlite3* db_ = nullptr;
};

// Every record of a table file, field texts joined by "|"; the fields first.
inline QStringList table_records(const QString& table_path, const QString& password) {
  platform::db::Table table(table_path, password);
  QStringList fields, rows;
  for (int i = 1; i <= table.field_count(); ++i) fields << table.field_name(i);
  rows << fields.join('|');
  for (table.first(); !table.eof(); table.next()) {
    QStringList cells;
    for (int i = 1; i <= table.field_count(); ++i) cells << table.text(i);
    rows << cells.join('|');
  }
  return rows;
}

// A module's save outcome as the table of held saves takes it: `ok`, the texts the
// user is told (its `error`, or its `messages`) in `why`.
template <class Outcome>
bool told(const Outcome& outcome, QString* why) {
  if constexpr (requires { outcome.error; }) {
    *why = outcome.error;
  } else {
    for (const auto& m : outcome.messages) *why += m.text + '\n';
  }
  return outcome.ok;
}

struct HeldSave {
  const char* name;
  QString held;  // the table file another program reads
  // Runs the save: true when it says it was done. `why` gets what it told the user.
  std::function<bool(QString* why)> save;
  QStringList also_unchanged = {};  // further table files the save writes
};

// The save against a reader of `held`: false with a reason, and `held` and the
// others as they were. Then, the file free, it goes through.
inline void expect_refused_while_held(const HeldSave& c, const QString& password) {
  SCOPED_TRACE(c.name);
  QStringList watched = c.also_unchanged;
  watched.prepend(c.held);
  QList<QStringList> before;
  for (const QString& file : watched) before << table_records(file, password);
  platform::db::close_all_tables();
  // The wait for the reader to let go is cut short: the outcome is the same.
  const int busy_wait = platform::db::detail::set_busy_wait(100);
  {
    FileReader reader(c.held);
    QString why;
    EXPECT_FALSE(c.save(&why));
    EXPECT_FALSE(why.isEmpty()) << "a failed save names its cause";
  }
  platform::db::close_all_tables();
  platform::db::detail::set_busy_wait(busy_wait);
  for (int i = 0; i < watched.size(); ++i) EXPECT_EQ(table_records(watched[i], password), before[i]) << watched[i].toStdString();
  QString why;
  EXPECT_TRUE(c.save(&why)) << why.toStdString();
  platform::db::close_all_tables();
}

}  // namespace tessaro_test
