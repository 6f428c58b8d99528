/*
 * Puts a typed amount into the member rows of one sheet column, and works out a person's
 * commission text from a month's sales. fill_column doesn't judge the amount, so
 * fill_amount_refusal has to be asked first. Commission goes person by person through
 * staff_commission, whose text the caller places in the sheet.
 */
#include "wages/payroll/wage_fill.h"

#include "core/shared/year_letters.h"
#include "platform/db/table.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "wages/roster/roster_tables.h"

namespace wages {

using platform::text::round_to;
using platform::text::to_number;
using platform::text::to_text;

QString fill_amount_refusal(FillMode mode, const QString& amount) {
  if (mode == FillMode::kCommission) return {};
  // The books' money rule; only 全额填列 takes an empty box (it empties the column).
  return platform::text::read_money(amount, kAmountCaption, mode == FillMode::kFull).refusal;
}

void fill_column(WageSheet& sheet, int column, FillMode mode, const QString& amount) {
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    switch (mode) {
      case FillMode::kFull:
        sheet.set_text(r, column, amount);
        break;
      case FillMode::kIncrease:
        // Starts from the cell's present value, so raising 3000 by 50 twice gives 3100.
        sheet.set_text(r, column,
                       amount_sum_text(sheet_amount(sheet.text(r, column)) + to_number(amount),
                                       {sheet.text(r, column), amount}));
        break;
      case FillMode::kDecrease:
        sheet.set_text(r, column,
                       amount_sum_text(sheet_amount(sheet.text(r, column)) - to_number(amount),
                                       {sheet.text(r, column), amount}));
        break;
      // Commission differs by person, so the column is left untouched here.
      case FillMode::kCommission:
        break;
    }
  }
}

QString commission_by_sales_total(const MonthSales& sales, const core::CommissionTiers& tiers, double reduction) {
  const double total = sales.own + sales.linked;
  // Returns can outweigh sales: own 500 with linked -600 totals -100 and gives empty text.
  if (!platform::text::num_greater(total, 0)) return {};
  double rate = 0;
  const int tier = core::find_commission_tier(tiers, total);
  // A total outside the tiers keeps rate 0.
  if (tier >= 0) rate = to_number(tiers[tier][2]);
  // Rounded apart, 10.40 own and 10.40 linked at rate 0.01 and reduction 1 give 0.10 + 0.10 =
  // 0.20, where rounding the sum would give 0.21.
  return to_text(round_to(sales.own * rate, 2) + round_to(sales.linked * rate * reduction, 2));
}

QString staff_commission(const CommissionSource& source, const QHash<QString, MonthSales>& sales,
                         const QString& name) {
  QString mode = source.mode;
  // Both schemes in use: each person follows their own 方案.
  if (mode == QStringLiteral("4")) mode = QString::number(source.schemes.value(name, 0));
  const MonthSales s = sales.value(name);
  if (mode == QStringLiteral("1")) return commission_by_sales_total(s, source.tiers, source.reduction);
  if (mode == QStringLiteral("2")) return to_text(s.commission);
  return {};
}

QString sales_lines_table(const QString& sales_folder, const QString& year_text) {
  return folder_file(sales_folder, core::year_letters(year_text) + QStringLiteral("spltw.edb"));
}

}  // namespace wages
