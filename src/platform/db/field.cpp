#include "platform/db/field.h"

#include "platform/text/gbk.h"

namespace platform::db {

namespace {
struct TypeName {
  FieldType type;
  const char* name;
};
constexpr TypeName kTypeNames[] = {
    {FieldType::kByte, "byte"},     {FieldType::kShort, "short"},       {FieldType::kInt, "int"},
    {FieldType::kLong, "long"},     {FieldType::kFloat, "float"},       {FieldType::kDouble, "double"},
    {FieldType::kLogical, "bool"},  {FieldType::kDateTime, "datetime"}, {FieldType::kText, "text"},
    {FieldType::kBinary, "binary"}, {FieldType::kMemo, "memo"},
};
}  // namespace

QString field_type_name(FieldType type) {
  for (const auto& t : kTypeNames) {
    if (t.type == type) return t.name;
  }
  return "text";
}

bool parse_field_type(const QString& name, FieldType* type) {
  for (const auto& t : kTypeNames) {
    if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
      *type = t.type;
      return true;
    }
  }
  return false;
}

bool is_numeric(FieldType type) {
  switch (type) {
    case FieldType::kByte:
    case FieldType::kShort:
    case FieldType::kInt:
    case FieldType::kLong:
    case FieldType::kFloat:
    case FieldType::kDouble:
      return true;
    default:
      return false;
  }
}

bool text_fits(const FieldDef& field, const QString& text) {
  if (field.type != FieldType::kText || field.width <= 0) return true;
  // A character takes no more bytes in GBK than in UTF-8: most texts need no count.
  if (text.size() * 3 <= field.width) return true;
  return text::gbk_length(text) <= field.width;
}

QString too_long_message(const QString& entry, int width) {
  return QStringLiteral("%1太长，最多%2个字母或数字（%3个汉字）").arg(entry).arg(width).arg(width / 2);
}

}  // namespace platform::db
