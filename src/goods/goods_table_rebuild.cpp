#include "goods/goods_table_rebuild.h"

#include <functional>
#include <tuple>

#include "goods/goods_table.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace goods {

using platform::db::FieldDef;
using platform::db::FieldList;
using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageIcon;

namespace {

// The new goods table is built here and put in place only when complete.
QString fresh_goods_path(const QString& goods_path) { return goods_path.chopped(4) + "_new.edb"; }

void remove_last_warehouse() {
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  // Should this fail, the next opening finds the goods table's warehouse columns
  // differ from the warehouse table and builds the goods table again.
  if (cksz.last()) std::ignore = cksz.remove();
  cksz.close();
}

}  // namespace

FieldList build_goods_field_list() {
  const FieldType memo = FieldType::kMemo;
  return {
      {kFieldClassPath, memo, 0},
      {kFieldSizeClassPath, FieldType::kText, 30},
      {kFieldGoodsNumber, FieldType::kText, 20},
      {kFieldGoodsName, FieldType::kText, 20},
      {kFieldQuickCode, FieldType::kText, 10},
      {kFieldStockUpper, FieldType::kInt, 0},
      {kFieldStockLower, FieldType::kInt, 0},
      {kFieldUnits, memo, 0},
      {kFieldExtensionFlags, FieldType::kText, 20},
      {kFieldMisc, FieldType::kBinary, 0},
      {kFieldTotalQuantity, memo, 0},
      {kFieldTotalAmount, memo, 0},
      {kFieldPrice, memo, 0},
      {kFieldStopped, FieldType::kInt, 0},
      {kFieldRowCol, FieldType::kText, 20},
      {kFieldPicture, FieldType::kBinary, 0},
      {kFieldBarcode, memo, 0},
      {warehouse_quantity_field(QString::number(kDefaultWarehouseCode)), memo, 0},
      {warehouse_amount_field(QString::number(kDefaultWarehouseCode)), memo, 0},
  };
}

bool add_warehouse_fields(FieldList& fields, const QString& warehouse_table_path, const QString& password) {
  Table cksz;
  if (!cksz.open(warehouse_table_path, password)) return false;
  bool empty = false;
  // The default warehouse's pair is among the fixed fields wherever its record is.
  for (const WarehouseEntry& entry : read_warehouse_list(cksz, &empty)) {
    if (empty || entry.code == QString::number(kDefaultWarehouseCode)) continue;
    fields.append({warehouse_quantity_field(entry.code), FieldType::kMemo, 0});
    fields.append({warehouse_amount_field(entry.code), FieldType::kMemo, 0});
  }
  cksz.close();
  return true;
}

bool goods_fields_differ_from_warehouses(const QString& goods_path, const QString& warehouse_table_path,
                                         const QString& password) {
  FieldList wanted = build_goods_field_list();
  bool ok = false;
  const FieldList have = platform::db::table_fields(goods_path, password, &ok);
  return ok && add_warehouse_fields(wanted, warehouse_table_path, password) && have != wanted;
}

bool create_goods_table(const QString& path, const QString& password, const FieldList& fields) {
  if (platform::db::create_table(path, fields, password)) return true;
  platform::ui::message_box(platform::db::last_error());
  return false;
}

bool import_goods_records(const QString& goods_path, const QString& backup_path, const QString& password) {
  Table goods_table;
  bool ok = goods_table.open(goods_path, password) && goods_table.append_from(backup_path, password) &&
            ensure_goods_number_index(goods_table);
  goods_table.close();
  platform::db::close_all_tables();
  return ok;
}

namespace {

// One atomic change of the warehouse table (`write` adds or deletes the record)
// and of the goods table's fields, made to match the warehouse table as it is
// inside the change; then the work copies of the goods table again.
bool change_warehouses_with_goods_fields(const std::function<bool(Table&)>& write, QString* error) {
  const WarehouseState& w = warehouse;
  platform::ui::set_wait_cursor();
  bool ok = false;
  {
    platform::db::AtomicChange change({w.warehouse_table_path, w.goods_table_path});
    Table cksz(w.warehouse_table_path, w.table_password), goods_table(w.goods_table_path, w.table_password);
    FieldList fields = build_goods_field_list();
    // The field list is read back from the warehouse table inside the change, in
    // table order.
    ok = change.ok() && write(cksz) && add_warehouse_fields(fields, w.warehouse_table_path, w.table_password) &&
         goods_table.change_fields(fields) && ensure_goods_number_index(goods_table) && change.commit();
    if (!ok) {
      for (const QString& why : {cksz.error(), goods_table.error(), change.error(), platform::db::last_error()}) {
        if (error->isEmpty()) *error = why;
      }
    }
  }
  if (ok) {
    release_warehouse_tables();
    platform::db::close_all_tables();
    // Scratch copies: one that could not be made fails the editor's writes into it.
    std::ignore = platform::db::create_table_like(w.goods_work_table_path, w.goods_table_path, w.table_password);
    std::ignore = platform::db::create_table_like(w.stock_work_table_path, w.goods_table_path, w.table_password);
    open_warehouse_tables();
    load_warehouse_list();
  }
  platform::ui::set_normal_cursor();
  return ok;
}

}  // namespace

bool add_warehouse_with_goods_fields(const QString& code, const QString& name, const QString& keeper,
                                     QString* error) {
  return change_warehouses_with_goods_fields(
      [&](Table& cksz) { return append_warehouse(cksz, code, name, keeper); }, error);
}

bool delete_warehouse_with_goods_fields(const QString& code, QString* error) {
  return change_warehouses_with_goods_fields(
      [&](Table& cksz) {
        if (delete_warehouse(cksz, code)) return true;
        if (cksz.error().isEmpty()) *error = QStringLiteral("没有这个仓库：") + code;
        return false;
      },
      error);
}

bool rebuild_goods_table(WarehouseChange change) {
  const WarehouseState& w = warehouse;
  release_warehouse_tables();
  platform::db::close_all_tables();
  platform::ui::set_wait_cursor();

  // The goods table is never emptied in place: a kill or power cut at any moment
  // leaves the old table or the complete new one, which replaces it by a rename.
  const QString fresh = fresh_goods_path(w.goods_table_path);
  FieldList fields = build_goods_field_list();
  bool ok = add_warehouse_fields(fields, w.warehouse_table_path, w.table_password) &&
            create_goods_table(fresh, w.table_password, fields) &&
            import_goods_records(fresh, w.goods_table_path, w.table_password);
  if (ok) {
    const int before = Table(w.goods_table_path, w.table_password).count();
    ok = Table(fresh, w.table_password).count() == before;
    platform::db::close_all_tables();
  }
  ok = ok && platform::db::table_file_move(fresh, w.goods_table_path);
  if (ok) {
    // Scratch copies: one that could not be made fails the editor's writes into it.
    std::ignore = platform::db::create_table_like(w.goods_work_table_path, w.goods_table_path, w.table_password);
    std::ignore = platform::db::create_table_like(w.stock_work_table_path, w.goods_table_path, w.table_password);
    open_warehouse_tables();
    load_warehouse_list();
  } else {
    if (change == WarehouseChange::kAdded) remove_last_warehouse();
    // A table left at the fresh path is replaced by the next rebuild.
    if (platform::db::table_file_exists(fresh)) std::ignore = platform::db::table_file_delete(fresh);
    open_warehouse_tables();
    platform::ui::message_box(kCreateFailedMessage, QString(), MessageIcon::kError);
  }
  platform::ui::set_normal_cursor();
  return ok;
}

}  // namespace goods
