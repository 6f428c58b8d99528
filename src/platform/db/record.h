#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace platform::db {

namespace detail {
struct Schema;
}

// A read-only view of one record, handed to condition tests and computed values.
// Valid only during the call it is handed to. Fields by name or by 1-based
// position; an unknown field reads as empty (QVariant(), "", 0, false).
class Record {
 public:
  Record(const detail::Schema* schema, sqlite3_stmt* row, int first_column)
      : schema_(schema), row_(row), first_column_(first_column) {}

  // Numbers as double (integer kinds as qlonglong), logical as bool, date-time as
  // QDateTime, texts as QString, byte sets as QByteArray.
  QVariant value(const QString& field) const { return value(position(field)); }
  QVariant value(int position) const;
  // Numbers without trailing zeros, logical as "真"/"假", date-time as
  // "2026年1月5日" (with "9时30分0秒" when it has a time of day).
  QString text(const QString& field) const { return text(position(field)); }
  QString text(int position) const;
  // Texts give their leading number (0 when none), logical 1/0, date-time its day
  // number counted from 1899-12-30.
  double number(const QString& field) const { return number(position(field)); }
  double number(int position) const;
  bool logical(const QString& field) const { return logical(position(field)); }
  bool logical(int position) const;
  QDateTime date(const QString& field) const { return date(position(field)); }
  QDateTime date(int position) const;
  QByteArray bytes(const QString& field) const { return bytes(position(field)); }
  QByteArray bytes(int position) const;

  // 1-based position of a field, 0 when there is none.
  int position(const QString& field) const;

 private:
  const detail::Schema* schema_;
  sqlite3_stmt* row_;
  int first_column_;
};

}  // namespace platform::db
