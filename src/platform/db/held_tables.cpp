/*
 * Opens those of the given files that exist, keeps the ones that opened, and finds a kept table
 * again by the path it was opened with.
 */
#include "platform/db/held_tables.h"

#include "platform/db/table.h"
#include "platform/db/table_files.h"

namespace platform::db {

HeldTables::HeldTables(const QStringList& paths, const QString& password) {
  for (const QString& path : paths) {
    if (path.isEmpty() || !table_file_exists(path)) continue;
    auto table = std::make_unique<Table>();
    if (table->open(path, password)) tables_.push_back(std::move(table));
  }
}

Table* HeldTables::find(const QString& path) const {
  for (const auto& table : tables_) {
    if (table->path() == path) return table.get();
  }
  return nullptr;
}

// Defaulted here, where Table is a complete type: destroying a unique_ptr to it needs that.
HeldTables::~HeldTables() = default;
HeldTables::HeldTables(HeldTables&&) noexcept = default;
HeldTables& HeldTables::operator=(HeldTables&&) noexcept = default;

}  // namespace platform::db
