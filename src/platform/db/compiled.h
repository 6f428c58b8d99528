#pragma once

// Internal to platform/db: a Condition turned into SQL for one table's fields.

#include <sqlite3.h>

#include <QString>
#include <QVariantList>

#include "platform/db/condition.h"
#include "platform/db/connection.h"

namespace platform::db::detail {

struct CompiledCondition {
  QString where = "1";  // SQL over the data table's columns
  QVariantList binds;   // in order of the "?" in `where`
  // Parts the SQL cannot say: rows passing `where` must also pass matches().
  bool needs_check = false;
};

bool compile(const Condition& condition, const Schema& schema, CompiledCondition* out, QString* error);
bool matches(const Condition& condition, const Record& record);
// Binds `binds` from parameter index `first` on; returns the next free index.
int bind_values(sqlite3_stmt* stmt, const QVariantList& binds, int first);

}  // namespace platform::db::detail
