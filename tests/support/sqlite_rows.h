#pragma once

// Reading a table file as the next start of the program would, for the kill tests:
// plain SQLite, a hot journal rolled back on opening.

#include <sqlite3.h>

#include <QString>
#include <QStringList>

namespace tessaro_test {

// The rows of a query, the columns of each joined by "|"; one "<error> …" row when
// the file is not a whole table file or the query fails.
inline QStringList sqlite_rows(const QString& path, const QString& sql) {
  QStringList out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
          cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        out << cells.join(u'|');
      }
    } else {
      out << "<error> " + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
  } else {
    out << "<error> open";
  }
  sqlite3_close(db);
  return out;
}

}  // namespace tessaro_test
