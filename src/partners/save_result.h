#pragma once

#include <QString>

namespace partners {

// The outcome of a write: `ok` only when every write behind it succeeded; `error`
// holds the table's own error text (or the refusal) otherwise.
struct [[nodiscard]] SaveResult {
  bool ok = false;
  QString error;

  static SaveResult success() { return {true, QString()}; }
  static SaveResult failure(const QString& error) { return {false, error}; }
};

}  // namespace partners
