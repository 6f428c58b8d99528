#pragma once

#include <QList>
#include <QString>

namespace platform::db {

// The kinds of field a table file holds. Texts have a width in GBK bytes; a
// longer text is cut at the last whole character that fits.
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

}  // namespace platform::db
