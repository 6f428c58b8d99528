/*
 * Works on the goods tables for the browser. The work copy is first filled with one class's goods,
 * then walked record by record, and each record can be turned into the cells of a row. Barcode
 * completion stands apart from this path: it goes through the main goods table and writes to it.
 */
#include "goods/goods_browser.h"

#include "core/shared/matrix_text.h"
#include "goods/stock_matrix.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"

namespace goods {

using core::MatrixText;
using platform::db::Table;

bool fill_goods_work_copy(const QString& class_path) {
  Table work(warehouse.goods_work_table_path, warehouse.table_password);
  if (!work.is_open()) return false;
  // A plain prefix would also take the goods of a sibling class whose name begins
  // with this one's ("服装\男士" and "服装\男士休闲").
  const platform::db::Condition in_class = platform::db::path_under(kFieldClassPath, class_path, u'\\');
  return work.replace_from(warehouse.goods_table_path, warehouse.table_password, in_class);
}

GoodsBrowserRow browser_row_of(const GoodsRecord& record) {
  GoodsBrowserRow row;
  row.number = record.number;
  row.name = record.name;
  row.quick_code = record.quick_code;
  const ExtensionFlags flags = parse_extension_flags(record.extension_flags);
  row.quantity_matrix = flags.quantity_matrix;
  row.amount_matrix = flags.amount_matrix;
  row.price_matrix = flags.price_matrix;
  row.barcode_matrix = flags.barcode_matrix;
  // A single-unit goods has no conversion value to find: its unit is the base.
  row.base_unit =
      record.units.contains(u'|') ? core::find_matrix_flag_row(record.units, u'/', u'|') : record.units;
  row.unit_names = unit_names(record.units);
  row.stopped = record.stopped == kSaleStopped;
  return row;
}

void walk_goods_work_copy(const std::function<void(const GoodsRecord&)>& fn, GoodsRead read) {
  Table work(warehouse.goods_work_table_path, warehouse.table_password);
  // The field positions are looked up once and reused for every record of the walk.
  const GoodsFieldPositions positions = goods_field_positions(work);
  for (work.first(); !work.eof(); work.next()) {
    // The record is a temporary that ends with this call, so fn must copy what it wants to keep.
    fn(read == GoodsRead::kWhole ? read_goods_record(work, positions) : read_goods_list_fields(work, positions));
  }
}

int complete_goods_barcodes() {
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  int completed = 0;
  for (goods.first(); !goods.eof(); goods.next()) {
    if (!parse_extension_flags(goods.text(kFieldExtensionFlags)).barcode_matrix) continue;
    // A filled barcode is left alone, so a goods completed earlier is neither rewritten nor
    // counted again.
    if (!goods.text(kFieldBarcode).isEmpty()) continue;
    QString source = goods.text(kFieldPrice);
    // Fewer than two rows counts as no matrix: a price of one row falls back to the quantity, and
    // if that has one row too the goods is skipped.
    if (MatrixText::parse(source).row_count() < 2) source = goods.text(kFieldTotalQuantity);
    if (MatrixText::parse(source).row_count() < 2) continue;
    if (goods.set(kFieldBarcode, clear_matrix_numbers(source))) ++completed;
  }
  return completed;
}

}  // namespace goods
