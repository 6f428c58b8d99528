/*
 * Writes and reads the detail tables behind two drill-down grids and builds the texts, headers and
 * column widths that go with them. The write functions filter a full copy into one sorted table.
 * The colour and size fill then groups that table's lines into item rows, and the summary fill
 * lists the single lines of one chosen item. Both fills end with a totals row, and the cell
 * positions they write have to agree with the header and width lists defined beside them. Failures
 * come back as false with the table's error passed to the caller.
 */
#include "statistics/colour_size_detail.h"

#include <QHash>

#include "core/shared/money_total.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using core::money_total_text;
using platform::db::Record;
using platform::db::Table;
using platform::text::sum_text;
using platform::text::to_text;

namespace {

const QString kItemField = QStringLiteral("实际编号");
const QString kGoodsNumberField = QStringLiteral("编号");
const QString kNameField = QStringLiteral("名称");
const QString kColourField = QStringLiteral("颜色");
const QString kSizeField = QStringLiteral("尺码");
const QString kUnitField = QStringLiteral("单位");

// The record order of the target matters later: the fills read it in one pass and keep the order
// they meet, so `sort_field` decides the row order of the grid.
bool sorted_copy(const QString& source, const QString& target, const QString& password,
                 const platform::db::Condition& which, const QString& sort_field, QString* error) {
  Table t;
  if (!t.open(source, password) || !t.copy_to(target, which, {}, {{sort_field}})) return fail(error, t.error());
  t.close();
  return true;
}

QString date_of(const QDate& day) { return platform::text::date_text(QDateTime(day, QTime(0, 0))); }

}  // namespace

bool write_all_goods_detail(const QString& full_copy_path, const QString& detail_table_path, const QString& password,
                            const platform::db::Condition& lines, QString* error) {
  return sorted_copy(full_copy_path, detail_table_path, password, lines, kNameField, error);
}

bool write_goods_detail(const QString& full_copy_path, const QString& detail_table_path, const QString& password,
                        const platform::db::Condition& lines, const QString& goods_number, QString* error) {
  // The goods number narrows the caller's condition instead of replacing it, so lines the
  // statistics grid did not count stay out of the detail.
  return sorted_copy(full_copy_path, detail_table_path, password,
                     lines && platform::db::eq(kGoodsNumberField, goods_number), kColourField, error);
}

QString row_axis_caption(const core::Session& session) {
  return session.matrix_row_caption.isEmpty() ? QStringLiteral("颜色") : session.matrix_row_caption;
}

QString column_axis_caption(const core::Session& session) {
  return session.matrix_column_caption.isEmpty() ? QStringLiteral("尺码") : session.matrix_column_caption;
}

bool grid_holds_goods_table(StatisticsKind kind, int rows, int columns) {
  // More than 2 rows means at least one row between the caption row and the totals row. Sales thus
  // need 9 columns or more, purchases 7 or more.
  return rows > 2 && columns > (kind == StatisticsKind::kSales ? 8 : 6);
}

bool goods_row_opens_detail(StatisticsKind kind, int row, int rows, int columns) {
  // With 5 rows, rows 1 to 3 pass, while 0 and 4 are refused; with 2 rows or fewer nothing passes.
  if (row < 1 || row >= rows - 1) return false;
  return kind == StatisticsKind::kPurchase || columns >= 10;
}

QString detail_period_text(const QDate& start, const QDate& end, const QString& dash) {
  return QStringLiteral("时间区段：") + date_of(start) + dash + date_of(end);
}

QString detail_range_text(const QString& mode, const QString& object) {
  return QStringLiteral("统计范围：") + mode + QStringLiteral("      统计对象：") + object;
}

// Each axis is shown as caption and value around a slash, for example 颜色/红.
QString summary_object_text(const QString& goods_number, const QString& goods_name, const QString& row_caption,
                            const QString& colour, const QString& column_caption, const QString& size) {
  return QStringLiteral("商品编号：") + goods_number + QStringLiteral("    商品名称：") + goods_name +
         QStringLiteral("      ") + row_caption + u'/' + colour + QStringLiteral("  ") + column_caption + u'/' + size;
}

// The order is that of the cell indexes in fill_colour_size_detail, so moving a header means
// moving the cell and the width too.
QStringList colour_size_detail_headers(const QString& row_caption, const QString& column_caption) {
  return {QStringLiteral("序号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), row_caption,
          column_caption,         QStringLiteral("数量"),     QStringLiteral("单位"),     QStringLiteral("均价"),
          QStringLiteral("金额"), QStringLiteral("成本"),     QStringLiteral("利润"),     QStringLiteral("编号"),
          QStringLiteral("名称")};
}

// Columns 1, 11 and 12 have width 0 but are still filled: they carry the item number, goods number
// and name of a row, the name even where column 2 leaves it blank.
QList<int> colour_size_detail_widths(bool purchase) {
  if (purchase) return {7, 0, 15, 11, 11, 11, 11, 11, 11, 0, 0, 0, 0};
  return {5, 0, 16, 8, 12, 10, 8, 9, 9, 9, 9, 0, 0};
}

bool fill_colour_size_detail(const QString& detail_table_path, const QString& password, bool purchase,
                             QList<QStringList>* rows, QString* error) {
  struct Item {
    QStringList cells;  // the texts of the item's first line
    double quantity = 0;
    double amount = 0;
    double profit = 0;
  };
  QList<Item> items;
  // Maps an item key to its position in `items`. A position stays valid when the list grows, which
  // a pointer or reference into it might not.
  QHash<QString, qsizetype> index_of;
  Table t;
  if (!t.open(detail_table_path, password)) return fail(error, t.error());
  // One pass over the lines: each item's sums grow as its lines come by, and its
  // row keeps the place of its first line.
  const bool read = t.for_each({}, [&](const Record& r) {
    const QString item_number = r.text(kItemField);
    // 实际编号 joins digits without a separator: two goods' items may share it.
    const QString key = QStringList{item_number, r.text(kGoodsNumberField), r.text(kColourField), r.text(kSizeField)}
                            .join(QChar(0x1f));
    auto found = index_of.constFind(key);
    if (found == index_of.constEnd()) {
      // The size is taken before the append, so it is the index the new item is about to get: 0
      // for the first key, 1 for the next new one.
      found = index_of.insert(key, items.size());
      // The cells are item number, name, colour, size, unit and goods number, in that order; the
      // row building below picks them by index. Later lines of the same item change only its sums.
      items.append(Item{{item_number, r.text(kNameField), r.text(kColourField), r.text(kSizeField),
                         r.text(kUnitField), r.text(kGoodsNumberField)}});
    }
    Item& item = items[*found];
    item.quantity += r.number(kQuantityField);
    item.amount += r.number(kAmountField);
    if (!purchase) item.profit += r.number(kProfitField);
    return true;
  });
  // `rows` has not been touched yet, so a failed read leaves the caller's list as it was.
  if (!read) return fail(error, t.error());
  t.close();

  rows->clear();
  double total_quantity = 0, total_amount = 0, total_cost = 0, total_profit = 0;
  QString previous_name;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    // Creates all 13 cells as empty strings, so the assignments by index are valid and skipped
    // cells stay blank.
    QStringList row(kDetailColumns);
    const QString& name = item.cells[1];
    row[0] = QString::number(i + 1);
    row[1] = item.cells[0];
    // Only the neighbouring row counts: names A, A, B, A show as A, blank, B, A.
    if (name != previous_name) {
      row[2] = name;
      previous_name = name;
    }
    row[3] = item.cells[2];
    row[4] = item.cells[3];
    // The average is taken from the texts shown, as a reader of the grid would.
    row[5] = sum_text(item.quantity);
    row[6] = item.cells[4];
    row[8] = money_total_text(item.amount);
    const double q = platform::text::to_number(row[5]);
    // An amount of 10 over a quantity of 3 gives 3.33. The threshold prevents division by zero and
    // leaves the average blank for negative quantities as well.
    if (q > 0.0000001) row[7] = to_text(platform::text::round_to(platform::text::to_number(row[8]) / q, 2));
    if (!purchase) {
      row[9] = money_total_text(item.amount - item.profit);
      row[10] = money_total_text(item.profit);
      // The totals add the numeric sums, not the cell texts, so formatting of single rows does not
      // build up in them.
      total_cost += item.amount - item.profit;
      total_profit += item.profit;
    }
    total_quantity += item.quantity;
    total_amount += item.amount;
    row[11] = item.cells[5];
    row[12] = name;
    rows->append(row);
  }
  // This row is appended even without items and is always the last one; its number, item and goods
  // cells stay blank.
  QStringList totals(kDetailColumns);
  totals[2] = kTotalsCaption;
  totals[5] = sum_text(total_quantity);
  totals[8] = money_total_text(total_amount);
  if (!purchase) {
    totals[9] = money_total_text(total_cost);
    totals[10] = money_total_text(total_profit);
  }
  rows->append(totals);
  return true;
}

QStringList single_goods_summary_headers(const QString& row_caption, const QString& column_caption) {
  return {QStringLiteral("序号"), QStringLiteral("单据编号"), QStringLiteral("日期"), row_caption,
          column_caption,         QStringLiteral("数量"),     QStringLiteral("单位"), QStringLiteral("金额"),
          QStringLiteral("成本"), QStringLiteral("利润")};
}

// Columns 3 and 4 are hidden because the fill leaves them empty. For purchases, cost and profit
// are hidden by width alone, since the fill writes them either way.
QList<int> single_goods_summary_widths(bool purchase) {
  const int hidden_or_shown = purchase ? 0 : 9;
  return {5, 16, 30, 0, 0, 10, 8, 9, hidden_or_shown, hidden_or_shown};
}

bool fill_single_goods_summary(const SummaryRequest& request, const QString& password, QList<QStringList>* rows,
                               QString* error) {
  Table t;
  if (!t.open(request.table_path, password)) return fail(error, t.error());
  // Clearing comes before the read because the row numbers are taken from the list's size. After a
  // failure the list may hold only part of the lines, so use it only when the result is true.
  rows->clear();
  double total_quantity = 0, total_amount = 0, total_cost = 0, total_profit = 0;
  platform::db::Condition lines = platform::db::eq(request.key_field, request.key_value);
  // Without a goods number the key field alone selects the lines. With one, colour and size are
  // compared too, even when they are empty.
  if (!request.goods_number.isEmpty()) {
    lines = lines && platform::db::eq(kGoodsNumberField, request.goods_number) &&
            platform::db::eq(kColourField, request.colour) && platform::db::eq(kSizeField, request.size);
  }
  const bool read = t.for_each(lines, [&](const Record& r) {
    const double quantity = r.number(kQuantityField);
    const double amount = r.number(kAmountField);
    const double profit = r.number(kProfitField);
    QStringList row(kSummaryColumns);
    row[0] = QString::number(rows->size() + 1);
    row[1] = r.text(QStringLiteral("单据号"));
    row[2] = platform::text::date_time_text(r.date(QStringLiteral("日期")));
    row[5] = sum_text(quantity);
    row[6] = r.text(kUnitField);
    row[7] = money_total_text(amount);
    // Cost is derived for each line: an amount of 100 with a profit of 30 gives 70.
    row[8] = money_total_text(amount - profit);
    row[9] = money_total_text(profit);
    total_quantity += quantity;
    total_amount += amount;
    total_cost += amount - profit;
    total_profit += profit;
    rows->append(row);
    return true;
  });
  if (!read) return fail(error, t.error());
  t.close();
  QStringList totals(kSummaryColumns);
  totals[2] = kTotalsCaption;
  totals[5] = sum_text(total_quantity);
  totals[7] = money_total_text(total_amount);
  totals[8] = money_total_text(total_cost);
  totals[9] = money_total_text(total_profit);
  rows->append(totals);
  return true;
}

}  // namespace statistics
