#pragma once

// Filling one column of a wage sheet at once: one amount for everyone, each
// cell raised or lowered by an amount, or each staff member's commission of the
// sheet's month from the year's sales lines (xsk\<year letters>spltw.edb).

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/shared/commission_sales.h"
#include "core/shared/commission_tiers.h"
#include "wages/payroll/wage_sheet.h"

namespace wages {

enum class FillMode { kFull = 0, kIncrease = 1, kDecrease = 2, kCommission = 3 };
inline const QStringList kFillModeEntries = {QStringLiteral("全额填列"), QStringLiteral("同步增加"),
                                             QStringLiteral("同步减少"), QStringLiteral("计算提成")};
inline const QString kChooseFillModeMessage = QStringLiteral("请选择增减类型，是增加还是减少");
inline const QString kCommissionQuestion =
    QStringLiteral("本栏目将填列计算提成数据，栏中原有数据将全部替换，继续操作吗？");
inline const QString kCommissionOffMessage = QStringLiteral("提成已经关闭，如果需要，请从提成设置中打开");
inline const QString kAmountCaption = QStringLiteral("金额");

// Why the amount box's text cannot be filled in the mode: 同步增加 and 同步减少
// need a number, 全额填列 a number or nothing; empty when it can.
QString fill_amount_refusal(FillMode mode, const QString& amount);
// Modes 全额填列, 同步增加, 同步减少 over the member rows of `column`; the total
// row is left to the totals.
void fill_column(WageSheet& sheet, int column, FillMode mode, const QString& amount);

// One staff member's sales of a month (returns negated): core::month_sales_by_person,
// the sums the commission reports count too.
using MonthSales = core::PersonSales;
// Commission by sales total: the tier covering own + linked (起点 < total ≤ 终点)
// gives the rate; own × rate and linked × rate × reduction, each rounded to 2
// decimals. Empty when there were no sales.
QString commission_by_sales_total(const MonthSales& sales, const core::CommissionTiers& tiers, double reduction);

// What the commission of a column needs to know.
struct CommissionSource {
  QString mode;  // tc.ini [tcfa] xzfa
  core::CommissionTiers tiers;
  double reduction = 1;
  QHash<QString, int> schemes;  // tcyg.edb: 提成人 → 方案 (1 or 2), for mode "4"
};
// The commission text of one person under the source's mode ("1", "2", and "4"
// by the person's 方案); empty for a mode that computes none.
QString staff_commission(const CommissionSource& source, const QHash<QString, MonthSales>& sales,
                         const QString& name);

// The year's sales line table: <sales folder>\<year letters>spltw.edb.
QString sales_lines_table(const QString& sales_folder, const QString& year_text);

}  // namespace wages
