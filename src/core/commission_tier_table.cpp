#include "core/commission_tier_table.h"

#include "core/commission_schemes.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace core {

using platform::db::FieldList;
using platform::db::FieldType;

FieldList commission_tier_fields() {
  return {{QStringLiteral("起点"), FieldType::kDouble, 0},
          {QStringLiteral("终点"), FieldType::kDouble, 0},
          {QStringLiteral("提成比例"), FieldType::kDouble, 0}};
}

QString commission_tier_refusal(const QList<QStringList>& rows) {
  const FieldList fields = commission_tier_fields();
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < fields.size(); ++c) {
      const QString cell = rows[r].value(c).trimmed();
      if (cell.isEmpty()) continue;
      // 起点 and 终点 are sales amounts: money to the fen, nothing read as another number.
      const bool amount = c < 2;
      const platform::text::MoneyEntry money =
          platform::text::read_money(cell, QStringLiteral("第%1行%2").arg(r + 1).arg(fields[c].name));
      const bool no_number = amount ? !money.amount && !platform::text::parse_number(cell).has_value()
                                    : !platform::text::parse_number(cell).has_value();
      if (no_number || (amount && !money.amount && money.refusal.endsWith(QStringLiteral("只能填写数字")))) {
        return QStringLiteral("第%1行%2不是数字：%3").arg(r + 1).arg(fields[c].name, cell);
      }
      if (amount && !money.amount) return money.refusal;
    }
  }
  return QString();
}

bool save_commission_tier_rows(const QString& commission_folder, const QString& table_password,
                               const QList<QStringList>& rows) {
  QList<QStringList> numbers;
  for (const QStringList& row : rows) {
    QStringList values;
    for (int c = 0; c < 3; ++c) values << platform::text::to_text(platform::text::to_number(row.value(c)));
    numbers.push_back(values);
  }
  return replace_table_rows(commission_folder + QStringLiteral("/") + kCommissionTiersTable, table_password,
                            numbers);
}

}  // namespace core
