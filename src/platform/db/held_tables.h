#pragma once

// Table files held open while their owner (a window) lives. Whatever the owner
// runs opens its tables through the held connections and reads through their warm
// caches (schema and pages): a report run again, or a period chosen again, does
// not open each file and read it afresh, which for a year of vouchers costs more
// than the sums themselves. A file that is missing or cannot be opened is not
// held (each routine opens it as before, and says why it cannot). File operations
// on a held file still work: they close its connection, which reopens on use.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::db {

class Table;

class HeldTables {
 public:
  // Holds the table files of `paths` that exist, each opened with `password`.
  HeldTables(const QStringList& paths, const QString& password);
  ~HeldTables();
  HeldTables(HeldTables&&) noexcept;
  HeldTables& operator=(HeldTables&&) noexcept;
  HeldTables(const HeldTables&) = delete;
  HeldTables& operator=(const HeldTables&) = delete;

  // The held table of `path`, named as it was when held; null when that file is
  // not held. Its reads cost no opening, and a file operation on it meanwhile
  // only makes it reopen the file at its next read.
  Table* find(const QString& path) const;

 private:
  std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace platform::db
