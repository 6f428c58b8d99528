#include "goods/goods_table_rebuild.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "core/shared/detail_subjects.h"
#include "core/shared/messages.h"
#include "core/shared/references.h"
#include "core/shared/settings_ini.h"
#include "goods/goods_table.h"
#include "goods/stock_print.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk_text.h"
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

QStringList warehouses_whose_stock_would_go(Table& goods_table, const FieldList& fields) {
  QStringList codes;
  for (const FieldDef& field : goods_table.fields()) {
    const bool kept = std::any_of(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.name == field.name; });
    if (kept || !field.name.startsWith(u'K') || field.name.size() < 4) continue;
    const QString code = field.name.mid(1, field.name.size() - 3);
    if (field.name != warehouse_quantity_field(code) && field.name != warehouse_amount_field(code)) continue;
    if (codes.contains(code)) continue;
    for (goods_table.first(); !goods_table.eof(); goods_table.next()) {
      if (stock_text_holds_value(goods_table.text(field.name))) {
        codes << code;
        break;
      }
    }
  }
  return codes;
}

QString stock_without_warehouse_message(const QStringList& codes) {
  return QStringLiteral("仓库表中没有仓库%1，商品表中却有它的库存：请在 仓库增减 中以这个编号重新建立仓库，库存随即找回")
      .arg(codes.join(QStringLiteral("、")));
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
    ok = change.ok() && write(cksz) && add_warehouse_fields(fields, w.warehouse_table_path, w.table_password);
    // Stock of a warehouse the warehouse table lacks stays with the goods until
    // the warehouse is made again.
    if (const QStringList lost = ok ? warehouses_whose_stock_would_go(goods_table, fields) : QStringList();
        !lost.isEmpty()) {
      *error = stock_without_warehouse_message(lost);
      ok = false;
    }
    ok = ok && goods_table.change_fields(fields) && ensure_goods_number_index(goods_table) && change.commit();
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

// Whether 存货 already has the detail `name` (refused in `error`): the warehouse
// given it would take over the stock money the books keep under it, a deleted
// warehouse's or another's. A books folder without the table has none.
bool stock_detail_taken(const QString& name, QString* error) {
  const WarehouseState& w = warehouse;
  if (w.books_folder.isEmpty()) return false;
  const QString subject_table = core::detail_subject_table_path(w.books_folder);
  if (!platform::db::table_file_exists(subject_table)) return false;
  Table details(subject_table, w.table_password);
  if (details.count(platform::db::eq(core::detail_subject_field::kSubject, kStockSubject) &&
                    platform::db::eq(core::detail_subject_field::kDetail, name)) == 0)
    return false;
  *error = QStringLiteral("存货科目已有明细科目“%1”，请换一个仓库名称").arg(name);
  return true;
}

}  // namespace

bool add_warehouse_with_goods_fields(const QString& code, const QString& typed_name, const QString& keeper,
                                     QString* error) {
  // Blanks typed at the ends make no other name: stored without them, the name
  // meets the books' details and the other warehouses as it reads.
  const QString name = platform::text::trim_blanks(typed_name);
  if (stock_detail_taken(name, error)) return false;
  if (const QString named = warehouse_code_named_refusal(code); !named.isEmpty()) return (*error = named, false);
  // The new warehouse takes the place after the last: a stock print tick stored
  // there (a shorter list was put back since) is none of its own.
  int count = 0;
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    count = cksz.count();
  }
  if (!cut_stock_print_warehouses(platform::files::program_dir() + u'/' + kStockPrintSettingsFile, count))
    return (*error = kStockPrintSettingsFile + QStringLiteral("：") + platform::settings::ini_last_error(), false);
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

namespace {

core::ReferencePasswords reference_passwords() { return {warehouse.table_password, warehouse.settings_password}; }

// The warehouse `code`'s name as stored now; empty when there is none.
QString stored_warehouse_name(const QString& code) {
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  if (!cksz.find(platform::db::eq(kFieldWarehouseCode, platform::text::to_number(code)))) return {};
  return cksz.text(kFieldWarehouseName);
}

}  // namespace

QString next_unnamed_warehouse_code(bool* used_up) {
  if (used_up) *used_up = false;
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  for (int code = kFirstWarehouseCode; code <= kLastWarehouseCode; ++code) {
    if (cksz.count(platform::db::eq(kFieldWarehouseCode, code)) > 0) continue;
    // A code a kept document or a setting still names would hand their stock
    // and their documents to the new warehouse.
    if (core::code_still_named(core::RecordKind::kWarehouse, QString::number(code), reference_passwords())) continue;
    return QString::number(code);
  }
  if (used_up) *used_up = true;
  return {};
}

QString warehouse_code_named_refusal(const QString& code) {
  if (!core::code_still_named(core::RecordKind::kWarehouse, code, reference_passwords())) return {};
  const QStringList holders = core::holders_naming(core::RecordKind::kWarehouse, {code, {}, {}}, reference_passwords(),
                                                   /*with_history=*/true);
  return QStringLiteral("仓库编号%1仍被%2使用，请换一个编号")
      .arg(platform::text::trim_blanks(code), holders.isEmpty() ? QStringLiteral("单据") : holders.join(QStringLiteral("、")));
}

WarehouseDeletion delete_unused_warehouse(const QString& code) {
  {
    Table goods_table(warehouse.goods_table_path, warehouse.table_password);
    if (const Refusal refusal = check_delete_warehouse(goods_table, code); refusal.refused()) return {false, refusal};
  }
  if (const QString fixed = fixed_warehouse_refusal(code); !fixed.isEmpty()) return {false, {fixed, true}};
  const QString name = stored_warehouse_name(code);
  if (const QString named = core::delete_refusal(core::RecordKind::kWarehouse, {code, name, {}}, reference_passwords());
      !named.isEmpty())
    return {false, {named, true}};
  // Its place in the table's order, which the stock print's stored ticks follow.
  int position = -1;
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    int at = 0;
    for (cksz.first(); !cksz.eof(); cksz.next(), ++at) {
      if (platform::text::num_equal(platform::text::to_number(cksz.text(kFieldWarehouseCode)),
                                    platform::text::to_number(code)))
        position = at;
    }
  }
  QString error;
  if (!delete_warehouse_with_goods_fields(code, &error))
    return {false, {core::kDeleteFailed + QStringLiteral("：") + error, true}};
  // The warehouses after it move up one place in the print window's list: its tick
  // goes, or the next warehouse would take it.
  if (position >= 0 &&
      !drop_stock_print_warehouse(platform::files::program_dir() + u'/' + kStockPrintSettingsFile, position))
    return {true, {QStringLiteral("仓库已删除，但库存打印的仓库选择未能更新，请在库存打印中重新勾选仓库"), false}};
  return {true, {}};
}

namespace {

QString general_settings_file() {
  return platform::files::program_dir() + u'/' + warehouse.settings_name + QStringLiteral(".ini");
}

// The general settings' fixed sales and purchase warehouses that stand for the
// warehouse `code` (by code, as the documents take their stock), each with its
// name as stored now. A settings file that does not open names none.
QList<core::SettingsEntry> fixed_warehouse_names(const QString& code) {
  namespace keys = core::general_settings;
  const QString file = general_settings_file();
  QList<core::SettingsEntry> names;
  for (const auto& [name_key, code_key] : {std::pair{keys::kRetailWarehouseName, keys::kRetailWarehouseCode},
                                           std::pair{keys::kPurchaseWarehouseName, keys::kPurchaseWarehouseCode}}) {
    const QString stored_code = core::settings_ini_read(file, warehouse.settings_password, code_key);
    if (stored_code.trimmed().isEmpty() ||
        !platform::text::num_equal(platform::text::to_number(stored_code), platform::text::to_number(code)))
      continue;
    names.append({QString::fromUtf8(name_key.section), QString::fromUtf8(name_key.key),
                  core::settings_ini_read(file, warehouse.settings_password, name_key)});
  }
  return names;
}

}  // namespace

void settle_fixed_warehouse_names(const QString& warehouse_table, const QString& table_password,
                                  const QString& settings_file, const QString& settings_password) {
  settle_fixed_warehouse_names(warehouse_table, table_password, core::settings_ini_lines(settings_file, settings_password),
                               settings_file, settings_password);
}

void settle_fixed_warehouse_names(const QString& warehouse_table, const QString& table_password,
                                  const std::optional<QStringList>& settings_lines, const QString& settings_file,
                                  const QString& settings_password) {
  namespace keys = core::general_settings;
  if (!settings_lines) return;
  // Only what the file holds itself: a missing key names nothing to put right.
  const auto held = [&settings_lines](const keys::Key& key) {
    return core::settings_lines_read(*settings_lines, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                     QString());
  };
  struct Fixed {
    QString code;
    QString stored_name;
    const keys::Key* name_key;
  };
  QList<Fixed> fixed;
  for (const auto& [name_key, code_key] : {std::pair{&keys::kRetailWarehouseName, &keys::kRetailWarehouseCode},
                                           std::pair{&keys::kPurchaseWarehouseName, &keys::kPurchaseWarehouseCode}}) {
    const QString code = held(*code_key);
    const QString stored = held(*name_key);
    if (code.trimmed().isEmpty() || stored.isEmpty()) continue;
    fixed.append({code, stored, name_key});
  }
  if (fixed.isEmpty() || !platform::db::table_file_exists(warehouse_table)) return;
  Table cksz;
  if (!cksz.open(warehouse_table, table_password)) return;
  QList<core::SettingsEntry> names;
  for (const Fixed& f : fixed) {
    cksz.first();
    if (!cksz.find(platform::db::eq(kFieldWarehouseCode, platform::text::to_number(f.code)))) continue;
    const QString name = cksz.text(kFieldWarehouseName);
    if (name.isEmpty() || f.stored_name == name) continue;
    names.append({QString::fromUtf8(f.name_key->section), QString::fromUtf8(f.name_key->key), name});
  }
  cksz.close();
  if (!names.isEmpty()) std::ignore = core::settings_ini_write(settings_file, settings_password, names);
}

QString fixed_warehouse_refusal(const QString& code) {
  namespace keys = core::general_settings;
  const QString file = general_settings_file();
  QStringList uses;
  for (const auto& [fixed_key, code_key, use] :
       {std::tuple{keys::kRetailFixedWarehouse, keys::kRetailWarehouseCode, QStringLiteral("销售时固定的出货仓库")},
        std::tuple{keys::kPurchaseFixedWarehouse, keys::kPurchaseWarehouseCode, QStringLiteral("采购时固定的入货仓库")}}) {
    if (core::settings_ini_read(file, warehouse.settings_password, fixed_key) != QStringLiteral("是")) continue;
    const QString stored_code = core::settings_ini_read(file, warehouse.settings_password, code_key);
    if (!stored_code.trimmed().isEmpty() &&
        platform::text::num_equal(platform::text::to_number(stored_code), platform::text::to_number(code)))
      uses << use;
  }
  if (uses.isEmpty()) return {};
  return QStringLiteral("该仓库是综合设置中%1，不能删除：请先在 商品管理 › 综合设置 › 出货仓库设置 中改换仓库")
      .arg(uses.join(QStringLiteral("和")));
}

bool rename_warehouse_with_its_books(const QString& code, const QString& typed_name, const QString& keeper,
                                     QString* error, const std::optional<ShownWarehouse>& shown,
                                     bool* changed_elsewhere) {
  const WarehouseState& w = warehouse;
  QString old_name;
  {
    Table cksz(w.warehouse_table_path, w.table_password);
    cksz.first();
    if (!cksz.find(platform::db::eq(kFieldWarehouseCode, platform::text::to_number(code)))) {
      *error = cksz.error().isEmpty() ? QStringLiteral("没有这个仓库：") + code : cksz.error();
      return false;
    }
    old_name = cksz.text(kFieldWarehouseName);
  }
  // A name the window showed and its user left is the name stored now; a name
  // typed is stored without the blanks at its ends. Blanks typed around the shown
  // name leave it too: else a rename made elsewhere meanwhile would stay in the
  // table while its books and settings were carried back to the shown name.
  const QString trimmed = platform::text::trim_blanks(typed_name);
  const bool left = shown && (typed_name == shown->name || trimmed == shown->name);
  const QString typed = left ? shown->name : trimmed;
  const QString name = left ? old_name : typed;
  const bool renamed = old_name != name;
  // Every table the map says names a warehouse takes part: the books' 存货 details
  // of its name are carried, and so is any holder the map gains.
  QStringList files{w.warehouse_table_path};
  if (renamed) {
    for (const QString& file : core::reference_files(core::RecordKind::kWarehouse, false)) {
      if (!files.contains(file)) files << file;
    }
  }
  // Two warehouses' stock under one detail could no longer be told apart.
  if (renamed && stock_detail_taken(name, error)) return false;
  QList<core::SettingsEntry> settings_before, settings_after;
  if (renamed) settings_before = fixed_warehouse_names(code);
  for (core::SettingsEntry entry : settings_before) {
    entry.value = name;
    settings_after << entry;
  }

  platform::db::AtomicChange change(files);
  Table cksz(w.warehouse_table_path, w.table_password);
  bool elsewhere = false;
  bool ok = change.ok() && modify_warehouse(cksz, code, typed, keeper, shown, &elsewhere);
  if (elsewhere) {
    if (changed_elsewhere) *changed_elsewhere = true;
    *error = kWarehouseChangedMessage;
    change.abort();
    return false;
  }
  if (!ok && error->isEmpty()) *error = change.error().isEmpty() ? cksz.error() : change.error();
  if (ok && renamed)
    ok = core::carry_rename(core::RecordKind::kWarehouse, {code, old_name, {}}, {code, name, {}},
                            w.table_password, error) &&
         core::carry_formula_renames(core::RecordKind::kWarehouse, {code, old_name, {}}, {code, name, {}},
                                     w.warehouse_table_path, error);
  // The settings file is no table: it is written last before the commit, and put
  // back should the commit fail, so that it never names what the tables do not.
  if (ok && !settings_after.isEmpty() &&
      !core::settings_ini_write(general_settings_file(), w.settings_password, settings_after)) {
    *error = QStringLiteral("综合设置中的固定仓库名称无法保存：") + general_settings_file();
    ok = false;
  }
  if (ok && !change.commit()) {
    *error = change.error();
    ok = false;
    if (!settings_after.isEmpty())
      std::ignore = core::settings_ini_write(general_settings_file(), w.settings_password, settings_before);
  }
  if (!ok) {
    change.abort();
    return false;
  }
  // Who holds the name not yet saved (the partner information page's 存货
  // details) takes the new one too.
  if (const QString waiting = renamed
                                  ? core::formula_renames_committed(core::RecordKind::kWarehouse,
                                                                    {code, old_name, {}}, {code, name, {}})
                                  : QString();
      !waiting.isEmpty())
    *error = waiting;
  return true;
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
