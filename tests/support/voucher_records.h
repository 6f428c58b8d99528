#pragma once

// The voucher lines a posting wrote, every field as SQLite holds it (quote(): the
// stored type shows, '2026' apart from 2026.0), for comparing whole records.

#include <QString>
#include <QStringList>

#include "core/shared/voucher_line.h"
#include "support/sqlite_rows.h"

namespace tessaro_test {

// The lines of the voucher table `path` that `where` selects, in table order,
// their 25 fields joined by "|".
inline QStringList voucher_records(const QString& path, const QString& where) {
  QStringList columns;
  for (const char* name : core::kVoucherFieldNames) columns << QStringLiteral("quote(%1)").arg(QString::fromUtf8(name));
  return sqlite_rows(path, QStringLiteral("SELECT %1 FROM data WHERE %2 ORDER BY rowid").arg(columns.join(u','), where));
}

}  // namespace tessaro_test
