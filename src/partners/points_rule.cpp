/*
 * Reads, checks and writes the four numbers of the points rule, kept in one record.
 * read_points_rule turns the box texts into a PointsRule and judges each box alone;
 * points_rule_refusal then looks for a zero sales amount or zero cash points. save_points_rule
 * runs that second check again before it opens the table, so a caller that skips it gets the same
 * refusal. Failures are returned as text for the caller to show.
 */
#include "partners/points_rule.h"

#include "partners/paths.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace partners {

using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

platform::db::FieldList points_table_fields() {
  // The order matters: load_points_rule reads these fields by position 1 to 4, and
  // save_points_rule writes its values in the same order.
  return {FieldDef{QStringLiteral("换分金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("换分积分"), FieldType::kDouble},
          FieldDef{kCashValueField, FieldType::kDouble}, FieldDef{kCashPointsField, FieldType::kDouble}};
}

QString points_table_path(const QString& customer_folder) {
  return folder_file(customer_folder, kPointsTableName);
}

PointsRuleLoad load_points_rule(const QString& points_table_path, const QString& password) {
  PointsRuleLoad load;
  Table table;
  if (!table.open(points_table_path, password)) {
    load.error = table.error();
    return load;
  }
  // An empty table is a successful load without a rule, so ok is set before the count is looked
  // at.
  load.ok = true;
  if (table.count() == 0) return load;
  table.first();
  load.rule = PointsRule{table.number(1), table.number(2), table.number(3), table.number(4)};
  return load;
}

namespace {

// Points are counted in fractions too (a sale earns S × P ÷ A of them).
QString points_refusal(const QString& text, const QString& box, double* value) {
  *value = 0;
  // A blank box counts as 0. Whether 0 will do is decided later, in points_rule_refusal, which
  // minds it for the cash points but not for the sales points.
  if (text.trimmed().isEmpty()) return QString();
  const std::optional<double> number =
      platform::text::is_number_entry(text) ? platform::text::parse_number(text) : std::nullopt;
  if (!number) return platform::text::number_entry_refusal(box);
  if (*number < 0) return box + QStringLiteral("不能为负数");
  if (*number > kLargestPoints)
    return box + QStringLiteral("不能超过") + platform::text::to_text(kLargestPoints);
  *value = *number;
  return QString();
}

}  // namespace

TypedPointsRule read_points_rule(const QString& sales_amount, const QString& sales_points,
                                 const QString& cash_value, const QString& cash_points,
                                 const std::optional<PointsRule>& shown) {
  const QString texts[4] = {sales_amount, sales_points, cash_value, cash_points};
  double values[4] = {};
  const double stored[4] = {shown ? shown->sales_amount : 0, shown ? shown->sales_points : 0,
                            shown ? shown->cash_value : 0, shown ? shown->cash_points : 0};
  for (int i = 0; i < 4; ++i) {
    // The texts are compared, so a box retyped to exactly what it showed counts as untouched too.
    if (shown && texts[i] == platform::text::to_text(stored[i])) {
      values[i] = stored[i];
      continue;
    }
    QString refusal;
    // Indexes 0 and 2 are the money boxes, 1 and 3 the points, as in kRuleBoxCaptions.
    if (i % 2 == 0) {
      const platform::text::MoneyEntry amount =
          platform::text::read_money(texts[i], kRuleBoxCaptions[i], true, platform::text::MoneySign::kNotNegative);
      values[i] = amount.amount.value_or(0);
      refusal = amount.refusal;
    } else {
      refusal = points_refusal(texts[i], kRuleBoxCaptions[i], &values[i]);
    }
    // The first refused box ends the reading, and its index lets the window put the focus there.
    if (!refusal.isEmpty()) return {std::nullopt, refusal, i};
  }
  return {PointsRule{values[0], values[1], values[2], values[3]}, QString(), -1};
}

QString points_rule_refusal(const PointsRule& rule, const std::optional<PointsRule>& stored) {
  // With a stored amount of 0, a 0 still there passes; with 100 stored, a 0 is refused.
  if (platform::text::is_zero(rule.sales_amount) && !(stored && stored->sales_amount == rule.sales_amount))
    return kSalesAmountZeroMessage;
  if (platform::text::is_zero(rule.cash_points) && !(stored && stored->cash_points == rule.cash_points))
    return kCashPointsZeroMessage;
  return QString();
}

SaveResult save_points_rule(const QString& points_table_path, const QString& password,
                            const PointsRule& rule, const platform::db::LoadedCounts* loaded,
                            const std::optional<PointsRule>& stored) {
  if (const QString refusal = points_rule_refusal(rule, stored); !refusal.isEmpty())
    return SaveResult::failure(refusal);
  // One table, written right after this look: nothing can come between.
  if (loaded && !loaded->unchanged()) return SaveResult::failure(kPointsRuleChangedMessage);
  Table table;
  if (!table.open(points_table_path, password)) return SaveResult::failure(table.error());
  const QVariantList values = {rule.sales_amount, rule.sales_points, rule.cash_value, rule.cash_points};
  // first() selects the record that rewrite replaces, and if it fails nothing is rewritten.
  const bool written = table.count() > 0 ? table.first() && table.rewrite(values) : table.append(values);
  // Only a committed rule is saved: a reader holding the file keeps it from the disk.
  if (!written || !table.commit()) return SaveResult::failure(table.error());
  return SaveResult::success();
}

}  // namespace partners
