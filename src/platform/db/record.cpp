/*
 * Reads the columns of the SQLite row a statement stands on and converts each stored value to the
 * kind asked for, by the type in the schema. A field name first becomes a 1-based position; the
 * readers check that position, the row and the schema, and give an empty value when one of them is
 * missing. Some readers build on others: a number from a date goes through date(), a logical
 * through text() or number(). The statement belongs to the caller and must stay on its row
 * meanwhile.
 */
#include "platform/db/record.h"

#include "platform/db/connection.h"
#include "platform/text/dates.h"
#include "platform/text/gbk.h"

namespace platform::db {

using detail::Schema;

namespace {

QString column_string(sqlite3_stmt* st, int col) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                           sqlite3_column_bytes(st, col));
}

}  // namespace

int Record::position(const QString& field) const {
  if (schema_ == nullptr) return 0;
  // An unknown field is found at -1 and becomes 0, a position the readers refuse as out of range.
  return schema_->find(field) + 1;
}

QVariant Record::value(int position) const {
  if (row_ == nullptr || schema_ == nullptr || position < 1 || position > schema_->fields.size()) return {};
  // With `SELECT rowid, *` the first column is 1, so position 3 reads column 3, past the rowid.
  return detail::field_value(schema_->fields[position - 1], sqlite3_column_value(row_, first_column_ + position - 1));
}

QString Record::text(int position) const {
  if (row_ == nullptr || schema_ == nullptr || position < 1 || position > schema_->fields.size()) return {};
  const FieldDef& f = schema_->fields[position - 1];
  const int col = first_column_ + position - 1;
  switch (f.type) {
    case FieldType::kText:
    case FieldType::kMemo:
      return column_string(row_, col);
    case FieldType::kLogical:
      return sqlite3_column_int64(row_, col) != 0 ? "真" : "假";
    case FieldType::kDateTime: {
      const char* s = reinterpret_cast<const char*>(sqlite3_column_text(row_, col));
      // SQLite gives a null pointer for a NULL column; it is read as an empty text.
      return detail::stored_date_text(s ? s : "", sqlite3_column_bytes(row_, col));
    }
    case FieldType::kBinary:
      return text::from_gbk(bytes(position));
    default:
      return detail::number_text(sqlite3_column_double(row_, col), f.type);
  }
}

double Record::number(int position) const {
  if (row_ == nullptr || schema_ == nullptr || position < 1 || position > schema_->fields.size()) return 0;
  const FieldDef& f = schema_->fields[position - 1];
  const int col = first_column_ + position - 1;
  switch (f.type) {
    case FieldType::kText:
    case FieldType::kMemo:
      return detail::leading_number(column_string(row_, col));
    case FieldType::kDateTime:
      // Noon of a day gives .5, since 43200 of its 86400 seconds have passed.
      return detail::zero_date().secsTo(date(position)) / 86400.0;
    case FieldType::kBinary:
      return 0;
    case FieldType::kLogical:
      return sqlite3_column_int64(row_, col) != 0 ? 1 : 0;
    default:
      return sqlite3_column_double(row_, col);
  }
}

bool Record::logical(int position) const {
  if (row_ == nullptr || schema_ == nullptr || position < 1 || position > schema_->fields.size())
    return false;
  const FieldDef& f = schema_->fields[position - 1];
  if (f.type == FieldType::kText || f.type == FieldType::kMemo) {
    // A text is true as "真", as "true" in either case, or when it begins with a number other than
    // 0.
    const QString s = text(position).trimmed();
    return s == "真" || s.compare("true", Qt::CaseInsensitive) == 0 || detail::leading_number(s) != 0;
  }
  return number(position) != 0;
}

QDateTime Record::date(int position) const {
  if (row_ == nullptr || schema_ == nullptr || position < 1 || position > schema_->fields.size()) {
    return detail::zero_date();
  }
  const int col = first_column_ + position - 1;
  const FieldDef& f = schema_->fields[position - 1];
  // A numeric field is taken as a day count, the reverse of what number() does with a date.
  if (is_numeric(f.type)) {
    return platform::text::from_day_count(sqlite3_column_double(row_, col));
  }
  const char* s = reinterpret_cast<const char*>(sqlite3_column_text(row_, col));
  return detail::stored_date(s ? s : "", sqlite3_column_bytes(row_, col));
}

QByteArray Record::bytes(int position) const {
  if (row_ == nullptr || schema_ == nullptr || position < 1 || position > schema_->fields.size()) return {};
  const int col = first_column_ + position - 1;
  // The pointer is fetched before the length, the order SQLite asks for.
  const void* p = sqlite3_column_blob(row_, col);
  return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(row_, col));
}

}  // namespace platform::db
