#pragma once

// The shop's points rule, the first record of jfsz.edb: a sales amount A earns P
// points, and Q points are worth C yuan. So a sale of S earns S × P ÷ A points, H
// points pay H ÷ Q × C yuan and M yuan paid with points cost M × Q ÷ C points. No
// widgets.

#include <QString>
#include <optional>

#include "partners/save_result.h"
#include "platform/db/field.h"

namespace platform::db {
class LoadedCounts;
}

namespace partners {

inline const QString kPointsTableName = QStringLiteral("jfsz.edb");
inline const QString kCashValueField = QStringLiteral("抵扣金额");
inline const QString kCashPointsField = QStringLiteral("抵扣积分");

inline const QString kSalesAmountZeroMessage = QStringLiteral("销售金额换分公式的金额不能为0，请重新填写");
inline const QString kCashPointsZeroMessage = QStringLiteral("积分抵扣金额公式的积分不能为0，请重新填写");

struct PointsRule {
  double sales_amount = 0;  // field 1, A
  double sales_points = 0;  // field 2, P
  double cash_value = 0;    // field 3 抵扣金额, C
  double cash_points = 0;   // field 4 抵扣积分, Q

  double points_for_sale(double sale) const { return sale * sales_points / sales_amount; }
  double cash_for_points(double points) const { return points / cash_points * cash_value; }
  double points_for_cash(double cash) const { return cash * cash_points / cash_value; }

  friend bool operator==(const PointsRule&, const PointsRule&) = default;
};

// The four number fields, in order.
platform::db::FieldList points_table_fields();
QString points_table_path(const QString& customer_folder);

struct PointsRuleLoad {
  bool ok = false;
  std::optional<PointsRule> rule;  // none while the table is empty
  QString error;
};
PointsRuleLoad load_points_rule(const QString& points_table_path, const QString& password);

// The four boxes of the rule's window, in field order, as refusals name them: the
// amounts are money, the points plain numbers (fractions too), none below zero.
inline constexpr double kLargestPoints = 999999999999;
inline const QString kRuleBoxCaptions[4] = {
    QStringLiteral("销售金额换分公式的金额"), QStringLiteral("销售金额换分公式的积分"),
    QStringLiteral("积分抵扣金额公式的金额"), QStringLiteral("积分抵扣金额公式的积分")};
struct TypedPointsRule {
  std::optional<PointsRule> rule;  // set when every box holds what it takes
  QString refusal;                 // else why not, naming the box
  int box = -1;                    // and which, 0..3 in field order
};
// With `shown` (the rule as the window showed it), a box still holding the text it
// was shown with gives the stored number whatever its form (1.5 points, an amount
// of three decimals written before amounts were checked): only typing is judged.
TypedPointsRule read_points_rule(const QString& sales_amount, const QString& sales_points,
                                 const QString& cash_value, const QString& cash_points,
                                 const std::optional<PointsRule>& shown = std::nullopt);

// The refusal for a rule that would divide by zero (the sales amount or the points
// of the cash value being 0); empty when the rule is sound. With `stored` (the rule
// as the window showed it), a divisor still as stored passes: an older rule kept
// with a 0 there (the readers then move no points) does not block a change of
// another box; only a 0 typed is refused.
QString points_rule_refusal(const PointsRule& rule, const std::optional<PointsRule>& stored = std::nullopt);

inline const QString kPointsRuleChangedMessage = QStringLiteral("积分设置已在别处修改，请关闭本窗口后重新打开");

// Refuses a rule that divides by zero (`stored` as for points_rule_refusal), with its message; otherwise rewrites the
// first record, or appends it to an empty table, and commits: success only when the
// rule is stored. The table holds one record after. With `loaded` (the table's change
// count taken when the window read it), a table changed since (another window saved)
// is refused with kPointsRuleChangedMessage, nothing written.
SaveResult save_points_rule(const QString& points_table_path, const QString& password,
                            const PointsRule& rule, const platform::db::LoadedCounts* loaded = nullptr,
                            const std::optional<PointsRule>& stored = std::nullopt);

}  // namespace partners
