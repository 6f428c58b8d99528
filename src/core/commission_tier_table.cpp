#include "core/commission_tier_table.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/commission_schemes.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace core {

using platform::db::FieldList;
using platform::db::FieldType;

FieldList commission_tier_fields() {
  return {{QStringLiteral("起点"), FieldType::kDouble, 0},
          {QStringLiteral("终点"), FieldType::kDouble, 0},
          {QStringLiteral("提成比例"), FieldType::kDouble, 0}};
}

namespace {

// Digits with at most one decimal point, an optional "-" before: no exponent, no
// separator, nothing after.
bool plain_decimal(const QString& text) {
  static const QRegularExpression kDecimal(
      QRegularExpression::anchoredPattern(QStringLiteral("-?(\\d+\\.?\\d*|\\.\\d+)")));
  return kDecimal.match(text).hasMatch();
}

}  // namespace

QString commission_cell_refusal(const QString& cell_text, const QString& box, bool amount) {
  const QString cell = cell_text.trimmed();
  if (cell.isEmpty()) return QString();
  const std::optional<double> number = platform::text::parse_number(cell);
  if (amount) {
    // An amount is money to the fen, nothing read as another number.
    const platform::text::MoneyEntry money = platform::text::read_money(cell, box);
    if (money.amount) return QString();
    if (!number || money.refusal.endsWith(QStringLiteral("只能填写数字")))
      return QStringLiteral("%1不是数字：%2").arg(box, cell);
    return money.refusal;
  }
  // A rate is a plain decimal: "2e-2" is not taken as a form of 0.02.
  if (!number || !plain_decimal(platform::text::plain_number_text(cell)))
    return QStringLiteral("%1不是数字：%2").arg(box, cell);
  // A rate below zero would take commission back from the person.
  if (*number < 0) return box + QStringLiteral("不能为负数");
  return QString();
}

QString commission_cell_plain(const QString& cell) {
  return platform::text::plain_number(cell, platform::text::ExponentForm::kKeptAsTyped);
}

QString commission_tier_refusal(const QList<QStringList>& rows, const QList<QStringList>& shown) {
  const FieldList fields = commission_tier_fields();
  const auto as_shown = [&shown](const QString& text, int column) {
    return std::any_of(shown.begin(), shown.end(), [&](const QStringList& row) { return row.value(column) == text; });
  };
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < fields.size(); ++c) {
      if (as_shown(rows[r].value(c), c)) continue;
      // 起点 and 终点 are sales amounts, 提成比例 a rate.
      const QString refusal =
          commission_cell_refusal(rows[r].value(c), QStringLiteral("第%1行%2").arg(r + 1).arg(fields[c].name), c < 2);
      if (!refusal.isEmpty()) return refusal;
    }
  }
  return QString();
}

bool save_commission_tier_rows(const QString& commission_folder, const QString& table_password,
                               const QList<QStringList>& rows, const QList<QStringList>* loaded, bool* moved) {
  QList<QStringList> numbers;
  for (const QStringList& row : rows) {
    QStringList values;
    for (int c = 0; c < 3; ++c) values << platform::text::to_text(platform::text::to_number(row.value(c)));
    numbers.push_back(values);
  }
  return replace_table_rows(commission_folder + QStringLiteral("/") + kCommissionTiersTable, table_password,
                            numbers, loaded, moved);
}

}  // namespace core
