#pragma once

// The raw SQLite side of the benchmarks: a connection with the journal and sync
// settings the table files use, and statements run with their error on stderr.

#include <sqlite3.h>

#include <QString>
#include <cstdio>

inline sqlite3* raw_open(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr, nullptr,
               nullptr);
  return db;
}

inline bool raw_exec(sqlite3* db, const QString& sql) {
  char* message = nullptr;
  const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "%s\n", message ? message : "?");
  sqlite3_free(message);
  return ok;
}
