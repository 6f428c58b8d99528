/*
 * Lets test failures print Qt texts legibly, and reads one value straight from a table file
 * through SQLite, so that a check does not depend on the table layer it is testing.
 */
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "platform/db/table.h"

// Readable failure messages for Qt texts.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << s.join(" | ").toStdString(); }

namespace db_test {

inline const QString kPassword = "pw-测试";

// Reads one number from a table file with plain SQLite, beside the layer.
inline QString raw_query(const QString& path, const QString& sql) {
  sqlite3* db = nullptr;
  QString out = "<open failed>";
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    } else {
      out = QString("<%1>").arg(sqlite3_errmsg(db));
    }
    // The statement goes before the connection, since sqlite3_close refuses while one is open.
    // After a failed prepare st is null, which finalize accepts.
    sqlite3_finalize(st);
  }
  // Runs after a failed open too, because SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return out;
}

}  // namespace db_test
