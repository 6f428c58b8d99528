/*
 * Turns the gathered lines of the work table into the rows of a statistics grid, one row per goods
 * or one per partner. Both fill functions take the same path: group_copy_to writes grouped and
 * summed records to the sorted table, start_grid lays the caption row, and read_groups walks the
 * sorted table while a callback adds rows and running totals for the closing 累计 row. Both write
 * the same sorted table, so it holds the groups of the fill that ran last. The condition functions
 * choose which lines a goods table counts, and the caption functions word the period and object
 * for the printed report.
 */
#include "statistics/goods_statistics.h"

#include <functional>

#include "core/shared/money_total.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using core::money_total_text;
using platform::db::Table;
using platform::text::sum_text;
using platform::text::to_text;

namespace {

// The fill functions write cells by fixed index, so the order of a column table and the indexes
// used in its fill function must change together. A column of width 0 still takes its index.
struct Column {
  const char* caption;
  int width_percent;
};

// The goods statistics table; the purchase table ends after 金额.
constexpr Column kGoodsColumns[] = {{"序号", 5},  {"商品编号", 17}, {"商品名称", 24}, {"颜色", 0},
                                    {"尺码", 0},  {"数量", 8},      {"单位", 8},      {"均价", 8},
                                    {"金额", 10}, {"成本", 8},      {"利润", 8},      {"实际编号", 0}};
// A count takes the leading part of kGoodsColumns, so columns shown for sales alone must stay at
// the end: 9 keeps indexes 0 to 8, through 金额.
constexpr int kSalesGoodsColumns = 12;
constexpr int kPurchaseGoodsColumns = 9;

constexpr Column kPartnerColumns[] = {
    {"序号", 5}, {"单位名称", 30}, {"金额合计", 10}, {"成本合计", 10}, {"利润合计", 10}};
// Cut the same way: purchases keep indexes 0 to 2, and the cost and profit columns lie past their
// end.
constexpr int kSalesPartnerColumns = 5;
constexpr int kPurchasePartnerColumns = 3;

// The caption row and the widths of the first `count` columns.
template <size_t N>
void start_grid(const Column (&columns)[N], int count, StatisticsGrid* grid) {
  // Clearing both lists lets a caller pass a grid that was filled before. The fill functions come
  // here after the grouping has succeeded, so a failed grouping leaves the old grid as it was.
  grid->width_percents.clear();
  grid->rows.clear();
  QStringList captions;
  for (int i = 0; i < count; ++i) {
    grid->width_percents << columns[i].width_percent;
    captions << QString::fromUtf8(columns[i].caption);
  }
  // With the captions in place rows.size() is 1, which the fill functions use directly as the
  // number of the first line.
  grid->rows << captions;
}

// The grouped records of the sorted copy, first to last.
bool read_groups(const StatisticsFiles& files, const std::function<void(Table&)>& row, QString* error) {
  // The callback receives the table standing on the current record. It should read fields and not
  // move the position, since the loop itself advances with next() until eof().
  Table sorted;
  if (!sorted.open(files.sorted_table_path, files.password)) return fail(error, sorted.error());
  for (sorted.first(); !sorted.eof(); sorted.next()) row(sorted);
  return true;
}

QString period_text(const QDate& start, const QDate& end, const QString& separator) {
  return platform::text::date_text(start.startOfDay()) + separator + platform::text::date_text(end.startOfDay());
}

}  // namespace

platform::db::Condition class_lines(const QString& class_path) {
  return platform::db::path_under(kClassField, class_path, u'\\');
}

platform::db::Condition goods_lines(const QString& goods_number) { return platform::db::eq(kGoodsField, goods_number); }

platform::db::Condition partner_lines(const QString& partner) { return platform::db::eq(kPartnerField, partner); }

QString goods_name_of_item(const QString& item, const QString& goods_number) {
  const QString lead = goods_number + u'/';
  // Without the test for an empty number the lead would be a bare "/", and "/A/B" would give "A/B"
  // instead of the last part, "B".
  if (!goods_number.isEmpty() && item.startsWith(lead)) return item.mid(lead.size());
  return item.section(u'/', -1);
}

bool fill_goods_statistics_table(const StatisticsFiles& files, StatisticsKind kind,
                                 const platform::db::Condition& lines, StatisticsGrid* grid, QString* error) {
  const bool sales = kind == StatisticsKind::kSales;
  QStringList fields = {kGoodsField,     QStringLiteral("实际编号"), QStringLiteral("名称"), QStringLiteral("颜色"),
                        QStringLiteral("尺码"), kQuantityField,      QStringLiteral("单位"), kAmountField};
  // Fields named here are added up over the group; each must also be among the copied fields, or
  // the callback below could not read it.
  QStringList sums = {kQuantityField, kAmountField};
  if (sales) {
    fields << kProfitField << QStringLiteral("日期") << QStringLiteral("单据号");
    sums << kProfitField;
  }
  Table work;
  // The grouping runs only when the open succeeded, so work.error() belongs to whichever of the
  // two steps failed.
  if (!work.open(files.work_table_path, files.password) ||
      !work.group_copy_to(files.sorted_table_path, kGoodsField, sums, lines, fields, {{kGoodsField}}))
    return fail(error, work.error());
  work.close();

  const int columns = sales ? kSalesGoodsColumns : kPurchaseGoodsColumns;
  start_grid(kGoodsColumns, columns, grid);
  double total_quantity = 0, total_amount = 0, total_cost = 0, total_profit = 0;
  const bool read = read_groups(
      files,
      [&](Table& goods) {
        const double quantity = goods.number(kQuantityField);
        const double amount = goods.number(kAmountField);
        // The purchase copy has no 利润 field, so it is not read there; the cost then equals the
        // amount and is not shown.
        const double profit = sales ? goods.number(kProfitField) : 0;
        // Cost is derived, not stored: an amount of 120 with a profit of 45 gives 75. A return
        // with amount -120 and profit -45 gives -75.
        const double cost = amount - profit;
        // Cells start empty and some stay so: 颜色 and 尺码 (3 and 4) are never filled, and 均价 (7) is
        // filled only for a quantity above the tolerance.
        QStringList row(columns);
        row[0] = QString::number(grid->rows.size());
        row[1] = goods.text(kGoodsField);
        row[2] = goods.text(QStringLiteral("名称"));
        row[5] = sum_text(quantity);
        row[6] = goods.text(QStringLiteral("单位"));
        // Sales and returns that cancel out, or returns beyond the sales, have no price.
        if (quantity > platform::text::kTolerance) row[7] = to_text(platform::text::round_to(amount / quantity, 2));
        row[8] = money_total_text(amount);
        if (sales) {
          row[9] = money_total_text(cost);
          row[10] = money_total_text(profit);
          row[11] = goods.text(QStringLiteral("实际编号"));
        }
        grid->rows << row;
        // The totals add the numbers read from the table, not the texts shown in the cells.
        total_quantity += quantity;
        total_amount += amount;
        total_cost += cost;
        total_profit += profit;
      },
      error);
  if (!read) return false;
  // As wide as the other rows, so every row keeps a cell per column. 序号, 单位 and 均价 stay empty,
  // since a total over mixed goods has no single unit or price.
  QStringList totals(columns);
  totals[1] = QStringLiteral("累计");
  totals[5] = sum_text(total_quantity);
  totals[8] = money_total_text(total_amount);
  if (sales) {
    totals[9] = money_total_text(total_cost);
    totals[10] = money_total_text(total_profit);
  }
  grid->rows << totals;
  return true;
}

bool fill_partner_ranking(const StatisticsFiles& files, StatisticsKind kind, StatisticsGrid* grid, QString* error) {
  const bool sales = kind == StatisticsKind::kSales;
  QStringList fields = {kPartnerField, kAmountField};
  if (sales) fields << kProfitField;
  Table work;
  // fields.mid(1) is every copied field but the partner name, so all of them are summed; a field
  // that cannot be summed must not simply be appended to the list. The empty condition takes all
  // gathered lines.
  if (!work.open(files.work_table_path, files.password) ||
      !work.group_copy_to(files.sorted_table_path, kPartnerField, fields.mid(1), {}, fields, {{kPartnerField}}))
    return fail(error, work.error());
  work.close();

  const int columns = sales ? kSalesPartnerColumns : kPurchasePartnerColumns;
  start_grid(kPartnerColumns, columns, grid);
  double total_amount = 0, total_cost = 0, total_profit = 0;
  const bool read = read_groups(
      files,
      [&](Table& partner) {
        const double amount = partner.number(kAmountField);
        QStringList row(columns);
        // The number follows the partner name order of the sorted table, not the size of the
        // amount.
        row[0] = QString::number(grid->rows.size());
        row[1] = partner.text(kPartnerField);
        row[2] = money_total_text(amount);
        total_amount += amount;
        // Needed for purchases twice over: their copy has no 利润 field, and their row has three
        // cells, so indexes 3 and 4 would be out of range.
        if (sales) {
          const double profit = partner.number(kProfitField);
          row[3] = money_total_text(amount - profit);
          row[4] = money_total_text(profit);
          total_cost += amount - profit;
          total_profit += profit;
        }
        grid->rows << row;
      },
      error);
  if (!read) return false;
  QStringList totals(columns);
  totals[1] = QStringLiteral("累计");
  totals[2] = money_total_text(total_amount);
  if (sales) {
    totals[3] = money_total_text(total_cost);
    totals[4] = money_total_text(total_profit);
  }
  grid->rows << totals;
  return true;
}

bool partner_items(StatisticsKind kind, const QString& partner_table_path, const QString& password,
                   QStringList* items, QString* error) {
  items->clear();
  if (kind == StatisticsKind::kSales) *items << kDefaultPartner;
  // A missing partner table counts as success and leaves the list with 默认 for sales or empty for
  // purchases.
  if (!platform::db::table_file_exists(partner_table_path)) return true;
  Table partners;
  if (!partners.open(partner_table_path, password)) return fail(error, partners.error());
  for (partners.first(); !partners.eof(); partners.next()) *items << partners.text(QStringLiteral("单位名称"));
  return true;
}

// For 全部商品 over a period S to E, sales give "S-E全部商品统计", while purchases give "S-E", six spaces
// and "统计对象：全部商品".
QString class_entry_caption(StatisticsKind kind, const QString& entry, const QDate& start, const QDate& end) {
  const QString object = kind == StatisticsKind::kSales ? entry + QStringLiteral("统计")
                                                        : QStringLiteral("      统计对象：") + entry;
  return period_text(start, end, QStringLiteral("-")) + object;
}

QString detail_item_caption(StatisticsKind kind, const QString& mode, const QDate& start, const QDate& end,
                            const QString& object) {
  // These two defaults serve sales in every mode; purchases replace the separator in each mode.
  QString separator = QStringLiteral("——");
  QString label = QStringLiteral("      统计对象：");
  if (kind == StatisticsKind::kPurchase) {
    if (mode == kClassMode) {
      separator = QStringLiteral("到");
    } else if (mode == kGoodsMode) {
      separator = QStringLiteral("-");
    } else {
      // Reached by 单位排行 and any mode text not named above; this label has seven leading spaces
      // where the others have six.
      separator = QStringLiteral("—");
      label = QStringLiteral("       统计对象：");
    }
  }
  return period_text(start, end, separator) + label + object;
}

}  // namespace statistics
