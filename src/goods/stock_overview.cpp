/*
 * Copies goods records into a work table, turns them into rows of twelve texts with an alarm
 * state, and exports finished rows to a spreadsheet. fill_stock_work_table has to run before
 * walk_stock_overview_rows, which reads the copy and builds each row through stock_row_cells and
 * stock_row_alarm. The functions working on ListedGoods go back to the goods table instead, so
 * they see changes made since the copy; follow_listed_goods carries a new number and name into the
 * copy. Nothing is kept in memory between calls: each function that needs a table opens it itself.
 */
#include "goods/stock_overview.h"

#include <optional>
#include <tuple>

#include "goods/stock_matrix.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "platform/xlsx/workbook.h"

namespace goods {

using platform::db::Table;

bool fill_stock_work_table(const QString& goods_table_path, const QString& work_table_path,
                           const QString& password, const QString& class_path, QString* error) {
  Table work;
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (!work.open(work_table_path, password)) return fail(work.error());
  // A condition left as constructed filters nothing, so an empty class path copies the whole goods
  // table.
  platform::db::Condition in_class;
  if (!class_path.isEmpty()) in_class = platform::db::path_under(kFieldClassPath, class_path, u'\\');
  if (!work.replace_from(goods_table_path, password, in_class)) return fail(work.error());
  return true;
}

// Empty parts count, so "1||0||" has five parts and passes, while "1|0|1" has three and does not.
bool has_five_flags(const QString& flags_text) {
  return !flags_text.isEmpty() && flags_text.split(u'|', Qt::KeepEmptyParts).size() == 5;
}

QString stock_cell_value(const QString& field_text, bool matrix) {
  return platform::text::to_text(matrix ? matrix_grand_total(field_text)
                                        : platform::text::to_number(field_text));
}

namespace {

// The pointer leads into the record's own list, so it holds only while that list is unchanged.
// Null means the record has no entry for the code.
const WarehouseStock* stock_of(const GoodsRecord& record, const QString& code) {
  for (const WarehouseStock& s : record.stock) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

}  // namespace

bool warehouse_stock_cells(const GoodsRecord& record, const QString& code, QString* quantity,
                           QString* amount) {
  if (!has_five_flags(record.extension_flags)) return false;
  const ExtensionFlags flags = read_extension_flags(record.extension_flags);
  // A warehouse without an entry is not a failure: its empty texts become "0" in both cells. Only
  // the flags decide the return value.
  const WarehouseStock* s = stock_of(record, code);
  *quantity = stock_cell_value(s ? s->quantity : QString(), flags.quantity_matrix);
  *amount = stock_cell_value(s ? s->amount : QString(), flags.amount_matrix);
  return true;
}

QStringList stock_row_cells(const GoodsRecord& r, const QString& code) {
  // All twelve cells exist as empty strings from the start, so they can be set by index, and those
  // not set below stay empty.
  QStringList cells(kStockColumnCount);
  cells[kStockColumnNumber] = r.number;
  cells[kStockColumnName] = r.name;
  cells[kStockColumnFlags] = r.extension_flags;
  cells[kStockColumnUpper] = QString::number(r.stock_upper);
  cells[kStockColumnLower] = QString::number(r.stock_lower);
  cells[kStockColumnBarcode] = r.barcode;
  if (warehouse_stock_cells(r, code, &cells[kStockColumnQuantity], &cells[kStockColumnAmount])) {
    const ExtensionFlags flags = read_extension_flags(r.extension_flags);
    cells[kStockColumnTotalQuantity] = stock_cell_value(r.total_quantity, flags.quantity_matrix);
    cells[kStockColumnTotalAmount] = stock_cell_value(r.total_amount, flags.amount_matrix);
    cells[kStockColumnUnit] = current_unit(r.units, flags.several_units);
  }
  return cells;
}

void find_listed_records(const QString& goods_table_path, const QString& password, QList<ListedGoods>* listed) {
  Table goods;
  if (listed->isEmpty() || !goods.open(goods_table_path, password)) return;
  // Each search restarts at the first record, so the listed goods may come in any order. A number
  // not found gives record 0, which later makes go_listed_goods search by number.
  for (ListedGoods& g : *listed)
    g.record = goods.first() && goods.find(platform::db::eq(kFieldGoodsNumber, g.number)) ? goods.bookmark() : 0;
}

namespace {

// The goods table on the goods listed, as it holds it now. A record key is given
// once (the record database never hands a removed record's key to a record
// appended), so the record still there is the goods listed, whatever number and
// name it was given since.
bool go_listed_goods(Table& goods, const ListedGoods& listed) {
  // A record key that no longer leads anywhere does not fall back to the number, because that
  // number may belong to another goods by now.
  return listed.record > 0 ? goods.go_bookmark(listed.record)
                           : goods.first() && goods.find(platform::db::eq(kFieldGoodsNumber, listed.number));
}

}  // namespace

std::optional<ListedGoods> listed_goods_now(const QString& goods_table_path, const QString& password,
                                            const ListedGoods& listed) {
  Table goods;
  // A table that cannot be opened gives nullopt too, so the caller cannot tell that from a deleted
  // goods.
  if (!goods.open(goods_table_path, password) || !go_listed_goods(goods, listed)) return std::nullopt;
  return ListedGoods{goods.bookmark(), goods.text(kFieldGoodsNumber), goods.text(kFieldGoodsName)};
}

QList<std::optional<ListedStock>> listed_stock_now(const QString& goods_table_path, const QString& password,
                                                   const QList<ListedGoods>& listed, const QString& code) {
  QList<std::optional<ListedStock>> out;
  Table goods;
  // The result has either one entry per listed goods or none at all, so check its size before
  // indexing it in step with `listed`.
  if (listed.isEmpty() || !goods.open(goods_table_path, password)) return out;
  const GoodsFieldPositions p = goods_field_positions(goods);
  const GoodsFieldPositions::Stock* stock = p.stock_of(code);
  for (const ListedGoods& g : listed) {
    if (!go_listed_goods(goods, g)) {
      out << std::nullopt;
      continue;
    }
    ListedStock now{{goods.bookmark(), goods.text(p.number), goods.text(p.name)}, {}};
    GoodsRecord record;
    record.extension_flags = goods.text(p.extension_flags);
    // Flags and this one stock entry are all that warehouse_stock_cells reads, so the rest of the
    // record stays unfilled.
    if (stock) record.stock.append({code, goods.text(stock->quantity), goods.text(stock->amount)});
    QString quantity, amount;
    if (warehouse_stock_cells(record, code, &quantity, &amount)) now.cells = {quantity, amount};
    out << now;
  }
  return out;
}

void follow_listed_goods(const QString& work_table_path, const QString& password, const QString& listed_number,
                         const ListedGoods& now) {
  Table work;
  if (!work.open(work_table_path, password) || !work.find(platform::db::eq(kFieldGoodsNumber, listed_number)))
    return;
  // The outcome of the write is dropped, and a missing row returns silently above, so callers are
  // not told whether the copy was updated.
  std::ignore = work.set_values({{kFieldGoodsNumber, now.number}, {kFieldGoodsName, now.name}});
}

// A quantity at a limit, within the tolerance, is normal. With upper 10 and lower 5, 12 is over,
// 10 and 5 are normal and 4 is short; with upper 0, 12 is normal. The upper limit is tested first,
// so it wins if the limits are crossed.
StockAlarm stock_alarm(double quantity, double upper, double lower) {
  using platform::text::kTolerance;
  if (!platform::text::is_zero(upper) && quantity - upper > kTolerance) return StockAlarm::kOver;
  if (quantity - lower >= -kTolerance) return StockAlarm::kNormal;
  return StockAlarm::kShort;
}

StockAlarm stock_row_alarm(const QStringList& cells) {
  using platform::text::to_number;
  // The total over the warehouses is judged, not the chosen warehouse's quantity. An empty total
  // counts as 0.
  return stock_alarm(to_number(cells.value(kStockColumnTotalQuantity)), to_number(cells.value(kStockColumnUpper)),
                     to_number(cells.value(kStockColumnLower)));
}

bool walk_stock_overview_rows(const QString& work_table_path, const QString& password, const QString& code,
                              const std::function<void(const QStringList& cells, StockAlarm alarm)>& row) {
  Table work;
  if (!work.open(work_table_path, password)) return false;
  const GoodsFieldPositions p = goods_field_positions(work);
  const GoodsFieldPositions::Stock* stock = p.stock_of(code);
  GoodsRecord r;
  // The one stock entry is made before the loop and refilled for each record. Without fields for
  // the code the list stays empty, so stock[0] may only be touched when `stock` is set.
  if (stock) r.stock.append({code, QString(), QString()});
  for (work.first(); !work.eof(); work.next()) {
    r.number = work.text(p.number);
    r.name = work.text(p.name);
    r.extension_flags = work.text(p.extension_flags);
    r.stock_upper = platform::text::clamped_whole(work.number(p.stock_upper));
    r.stock_lower = platform::text::clamped_whole(work.number(p.stock_lower));
    r.barcode = work.text(p.barcode);
    r.units = work.text(p.units);
    r.total_quantity = work.text(p.total_quantity);
    r.total_amount = work.text(p.total_amount);
    if (stock) {
      r.stock[0].quantity = work.text(stock->quantity);
      r.stock[0].amount = work.text(stock->amount);
    }
    const QStringList cells = stock_row_cells(r, code);
    // The callback runs while the work table is still open and being stepped through.
    row(cells, stock_row_alarm(cells));
  }
  return true;
}

bool write_stock_workbook(const QList<QStringList>& rows, const QString& path, QString* saved_path,
                          QString* error, const QList<int>& number_columns) {
  platform::xlsx::Workbook book(kExcelSheetName);
  bool ok = true;
  for (int r = 0; r < rows.size() && ok; ++r) {
    for (int c = 0; c < rows[r].size() && ok; ++c) {
      const QString& cell = rows[r][c];
      if (cell.isEmpty()) continue;
      // In row 2, column 6, "12.5" is written as a number, while "007" in column 0 stays text. A
      // text in a number column that does not parse is written as text as well.
      const std::optional<double> number = r >= kStockHeaderRows && number_columns.contains(c)
                                               ? platform::text::parse_number(cell)
                                               : std::nullopt;
      ok = number ? book.write_number(r, c, *number) : book.write_text(r, c, cell);
    }
  }
  // After a failed cell the loops stop and nothing is saved. The name reported by the workbook is
  // still handed out below, so rely on the return value, not on `saved_path`.
  ok = ok && book.save(path);
  if (saved_path) *saved_path = book.saved_path();
  if (!ok && error) *error = book.last_error();
  return ok;
}

}  // namespace goods
