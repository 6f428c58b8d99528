#include "platform/db/field.h"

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

}  // namespace platform::db
