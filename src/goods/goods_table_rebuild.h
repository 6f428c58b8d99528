#pragma once

// Rebuilding the goods table after a warehouse was added or deleted: a table file
// cannot gain or lose fields in place, so a new goods table is built beside
// spkc.edb from a field list that matches the warehouses, the goods are imported
// into it, and only when it holds every goods does it replace spkc.edb by a
// rename. Any failure leaves spkc.edb as it was.

#include <QString>
#include <QStringList>
#include <optional>

#include "goods/warehouse_table.h"
#include "platform/db/field.h"

namespace platform::db {
class Table;
}

namespace goods {

enum class WarehouseChange { kAdded, kRemoved };

inline const QString kCreateFailedMessage = QStringLiteral("创建失败");

// The 19 fixed fields of the goods table, 分类 to K401金额.
platform::db::FieldList build_goods_field_list();
// Appends K<code>数量 and K<code>金额 for every warehouse of the warehouse table
// other than the default one, in table order. False when the table cannot be read.
[[nodiscard]] bool add_warehouse_fields(platform::db::FieldList& fields, const QString& warehouse_table_path,
                          const QString& password);
// Creates the goods table file from the field list with the password, replacing
// the file. On failure shows the table error text (no icon) and gives false.
[[nodiscard]] bool create_goods_table(const QString& path, const QString& password, const platform::db::FieldList& fields);
// Copies every record of the backup into the new goods table, field by field under
// the same names (fields only one of them has are left out or stay empty).
[[nodiscard]] bool import_goods_records(const QString& goods_path, const QString& backup_path, const QString& password);

// Whether the goods table and the warehouse table both read well and the goods
// table's fields differ from those the warehouses ask for: a warehouse added or
// deleted while the program stopped before its rebuild ended.
bool goods_fields_differ_from_warehouses(const QString& goods_path, const QString& warehouse_table_path,
                                         const QString& password);

// The codes of the warehouses whose stock fields the goods table `goods_table`
// holds, `fields` leaves out, and some goods has stock in: giving the goods table
// `fields` would take that stock away.
QStringList warehouses_whose_stock_would_go(platform::db::Table& goods_table, const platform::db::FieldList& fields);
// "仓库表中没有仓库402，…" for such codes.
QString stock_without_warehouse_message(const QStringList& codes);

// Adds a warehouse: its record in the warehouse table and its two fields in the
// goods table (empty for every goods), in one atomic change of both files, so
// that they agree at every moment. The work copies of the goods table are made
// again after it. A code something still names is refused
// (warehouse_code_named_refusal). False with the reason in `error`: neither file changed.
[[nodiscard]] bool add_warehouse_with_goods_fields(const QString& code, const QString& name, const QString& keeper,
                                                   QString* error);
// Deletes the warehouse `code` and its two goods fields, in one atomic change as
// above (the caller has checked that no goods holds stock in it). False with the
// reason in `error` (also when there is no such warehouse): neither file changed.
[[nodiscard]] bool delete_warehouse_with_goods_fields(const QString& code, QString* error);

// The code the warehouse list proposes for a new warehouse: the first of 401-499
// that no warehouse has and nothing else names (a kept or posted document, a
// setting: core/shared/references.h); empty and `used_up` when there is none.
QString next_unnamed_warehouse_code(bool* used_up = nullptr);
// Why a new warehouse may not take `code`: something still names it
// ("仓库编号402仍被保留的采购和仓储单据使用，请换一个编号"); empty when nothing does.
QString warehouse_code_named_refusal(const QString& code);

// The warehouse list's 删除 of the warehouse `code`: refused, nothing written, for
// the default warehouse, one some goods still holds stock or an amount in, one
// the general settings fix (fixed_warehouse_refusal), and one a kept document or a
// setting still names ("仓库“南门店仓库”仍被…使用，不能删除"); otherwise as
// delete_warehouse_with_goods_fields, a failure refused as "删除失败：<reason>".
struct WarehouseDeletion {
  bool done = false;
  Refusal refusal;  // why not, when not done; done, what could not follow it
};
WarehouseDeletion delete_unused_warehouse(const QString& code);

// The first-level subject under which the books keep the stock, one detail per
// warehouse, named by the warehouse's name (the documents' postings file it so).
inline const QString kStockSubject = QStringLiteral("存货");

// Gives the warehouse `code` the name and keeper. Its name stands beyond its own
// record: the books hold its stock under 存货 with the name as detail (voucher
// lines, carried-forward detail balances, the detail subject table), and the
// general settings name the fixed sales and purchase warehouses by name beside the
// code. Those follow the new name with the record, in one atomic change of the
// tables, so that the warehouse's stock in the books is never split between two
// names; a name 存货 already has as a detail (the two would merge) is refused.
// False with the reason in `error`: nothing changed. With `shown` (what the
// window showed of the warehouse), only the name or keeper typed over it is
// written onto what is stored now; one changed elsewhere too changes nothing and
// sets `changed_elsewhere`. The report templates' formulas naming its stock
// detail are carried in the same change; should they be left waiting after the
// commit, the rename stands and `error` says so (core::kFormulasNotCarriedMessage).
[[nodiscard]] bool rename_warehouse_with_its_books(const QString& code, const QString& name, const QString& keeper,
                                                   QString* error,
                                                   const std::optional<ShownWarehouse>& shown = std::nullopt,
                                                   bool* changed_elsewhere = nullptr);

// The general settings file's fixed sales and purchase warehouse names made the
// names the warehouse table gives their codes. The rename writes the file beside
// its change of the tables (the file is no table): a stop between the two leaves
// the file naming what the tables rolled back, and the next start puts it right
// here. Nothing is written when they agree, or when either file cannot be read.
void settle_fixed_warehouse_names(const QString& warehouse_table, const QString& table_password,
                                  const QString& settings_file, const QString& settings_password);
// The same over the settings file's lines as read before (nothing when it could
// not be opened): the start reads the file once for all its steps. The warehouse
// table is opened only when the lines fix a warehouse by code.
void settle_fixed_warehouse_names(const QString& warehouse_table, const QString& table_password,
                                  const std::optional<QStringList>& settings_lines, const QString& settings_file,
                                  const QString& settings_password);

// Why the warehouse `code` may not be deleted as long as the general settings fix
// it as the warehouse of sales or of purchases (the documents would take their
// stock from a warehouse that is gone, or from the next one given its code); empty
// when they do not.
QString fixed_warehouse_refusal(const QString& code);

// The whole rebuild over the module's tables (warehouse_state.h). After an added
// warehouse whose rebuild fails, the warehouse's record (the last of cksz.edb) is
// removed again; the caller removes its grid row when this gives false. Shows its
// own message ("创建失败"); leaves the module's tables open on every path.
[[nodiscard]] bool rebuild_goods_table(WarehouseChange change);

}  // namespace goods
