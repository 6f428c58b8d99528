#include "platform/text/money_entry.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace platform::text {

namespace {

// Decimals of the number as to_text writes it (15 significant digits, no exponent).
int written_decimals(double value) {
  const QString text = to_text(value);
  const qsizetype point = text.indexOf(u'.');
  return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

bool within_largest(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestMoney; }

// Plain decimal digits only: what parse_number would also take as an exponent, a
// "+" or leading text is no amount the user can read back in the box.
bool is_plain_decimal(const QString& text) {
  static const QRegularExpression kPlain(QRegularExpression::anchoredPattern(
      QStringLiteral("\\s*-?(\\d+\\.?\\d*|\\.\\d+)\\s*")));
  return kPlain.match(text).hasMatch();
}

}  // namespace

bool is_money(double value) { return within_largest(value) && written_decimals(value) <= 2; }

MoneyEntry read_money(const QString& text, const QString& box, bool empty_is_zero, MoneySign sign) {
  if (text.trimmed().isEmpty() && empty_is_zero) return {0.0, QString()};
  const std::optional<double> number = parse_number(text);
  // Beyond the largest amount however written ("1e20"); else only what the box
  // shows is read.
  if (number && !within_largest(*number))
    return {std::nullopt, box + QStringLiteral("不能超过") + to_text(kLargestMoney)};
  if (!number || !is_plain_decimal(text)) return {std::nullopt, number_entry_refusal(box)};
  if (written_decimals(*number) > 2) return {std::nullopt, box + QStringLiteral("最多只能有两位小数")};
  if (sign == MoneySign::kNotNegative && *number < 0) return {std::nullopt, box + QStringLiteral("不能为负数")};
  return {*number, QString()};
}

}  // namespace platform::text
