#pragma once

#include <QList>
#include <QString>

namespace platform::db {

// The kinds of field a table file holds. Texts have a width in GBK bytes; a
// longer text is refused by every record write (a copy between layouts cuts it
// at the last whole character that fits).
enum class FieldType {
  kByte,
  kShort,
  kInt,
  kLong,
  kFloat,
  kDouble,
  kLogical,
  kDateTime,
  kText,
  kBinary,
  kMemo
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::kText;
  int width = 0;  // GBK bytes, texts only

  friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

using FieldList = QList<FieldDef>;

// "byte short int long float double bool datetime text binary memo": the names the
// sample data files use.
QString field_type_name(FieldType type);
bool parse_field_type(const QString& name, FieldType* type);

bool is_numeric(FieldType type);  // byte to double

// Whether `text` fits the field: always for a field that is not a text of a width.
bool text_fits(const FieldDef& field, const QString& text);
// The refusal of a text longer than `width` GBK bytes for the entry `entry`
// (a field name or a window's caption of it).
QString too_long_message(const QString& entry, int width);

bool is_integer(FieldType type);  // byte to long
// Whether an integer field holds `number` as it is: a whole number (within 1e-7)
// inside the field's range. Always for a field that is no integer field.
bool number_fits(const FieldDef& field, double number);
// The refusal of a number an integer field cannot hold, for the entry `entry`.
QString whole_number_message(const QString& entry, FieldType type);

}  // namespace platform::db
