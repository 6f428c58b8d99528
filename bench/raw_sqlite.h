#pragma once

// The raw SQLite side of the benchmarks: a connection with the journal and sync
// settings the table files use, and statements run with their error on stderr.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>

// Opened without SQLite's lock around every call, as the table layer opens its
// files (a connection used by one thread at a time).
inline sqlite3* raw_open(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr, nullptr,
               nullptr);
  return db;
}

// A new file made as the program makes every new table file (a copy, a work
// table, an emptied one made again): written without a journal, since nobody
// reads it before it is whole, synced once when its transaction commits, and its
// folder synced after (raw_sync_folder) so that its name lasts too. Writes into
// the file after it is made take the journal again (raw_journal_again), as the
// program's writes into a table it made do.
inline sqlite3* raw_open_new(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + "-journal");
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr,
               nullptr, nullptr);
  return db;
}

// The same for a new file attached as `alias` (removed before it is attached).
inline void raw_attach_new(sqlite3* db, const QString& path, const QString& alias) {
  QFile::remove(path);
  QFile::remove(path + "-journal");
  const QString sql =
      QString("ATTACH '%1' AS %2; PRAGMA %2.journal_mode=OFF; PRAGMA %2.synchronous=FULL").arg(path, alias);
  sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

inline void raw_journal_again(sqlite3* db, const QString& alias = QStringLiteral("main")) {
  sqlite3_exec(db, QString("PRAGMA %1.journal_mode=DELETE").arg(alias).toUtf8().constData(), nullptr, nullptr,
               nullptr);
}

inline void raw_sync_folder(const QString& file) {
  const int fd =
      ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

inline bool raw_exec(sqlite3* db, const QString& sql) {
  char* message = nullptr;
  const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "%s\n", message ? message : "?");
  sqlite3_free(message);
  return ok;
}

// Steps a query through its rows, reading every column as text; the rows read.
inline int raw_read(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    std::abort();
  }
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}
