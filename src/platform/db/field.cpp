/*
 * Maps field types to the names the data files use and back, and decides whether a text or a
 * number can be stored in a field. Each check passes fields it does not concern, so a caller can
 * run both on one value without looking at the type first. The message functions word the refusal
 * once a check has said no. Nothing here keeps state or touches a file.
 */
#include "platform/db/field.h"

#include <cmath>
#include <limits>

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
  // A type missing from the table is named as a text, so the result is not empty.
  return "text";
}

// Letter case does not matter, so "INT" gives kInt; without a match `*type` keeps what it held.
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
  // 11 characters in a width of 30 may take 33 bytes, so they are counted here; 10 characters were
  // passed above.
  return text::gbk_length(text) <= field.width;
}

// A width of 20 is told as 20 letters or 10 Chinese characters, at two bytes each in GBK.
QString too_long_message(const QString& entry, int width) {
  return QStringLiteral("%1太长，最多%2个字母或数字（%3个汉字）").arg(entry).arg(width).arg(width / 2);
}

bool is_integer(FieldType type) {
  return type == FieldType::kByte || type == FieldType::kShort || type == FieldType::kInt || type == FieldType::kLong;
}

namespace {

struct Range {
  double low;
  double high;
};

Range integer_range(FieldType type) {
  switch (type) {
    case FieldType::kByte:
      return {0, 255};
    case FieldType::kShort:
      return {-32768, 32767};
    case FieldType::kInt:
      return {-2147483648.0, 2147483647.0};
    default:
      // The doubles nearest the 64-bit limits that a 64-bit integer still holds.
      return {-9223372036854774784.0, 9223372036854774784.0};
  }
}

}  // namespace

bool number_fits(const FieldDef& field, double number) {
  if (!is_integer(field.type)) return true;
  if (!std::isfinite(number)) return false;
  const double whole = std::nearbyint(number);
  // 2.00000001 passes as 2; 2.5 lies 0.5 from its nearest whole number and is refused.
  if (std::fabs(number - whole) > 1e-7) return false;
  const Range range = integer_range(field.type);
  return whole >= range.low && whole <= range.high;
}

QString whole_number_message(const QString& entry, FieldType type) {
  const Range range = integer_range(type);
  return QStringLiteral("%1只能是%2到%3之间的整数")
      .arg(entry)
      .arg(static_cast<qint64>(range.low))
      .arg(static_cast<qint64>(range.high));
}

}  // namespace platform::db
