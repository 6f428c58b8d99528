#include "goods/warehouse_table.h"

#include <QFile>
#include <QStringList>
#include <cmath>

#include "core/shared/detail_subjects.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/matrix_text.h"
#include "core/shared/messages.h"
#include "core/shared/settings_ini.h"
#include "goods/goods_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace goods {

using platform::db::eq;
using platform::db::Table;
using platform::text::is_zero;
using platform::text::to_number;

namespace {

const QString kEmptyContent = QStringLiteral("内容不能为空");
const QString kCodeNotInRange = QStringLiteral("仓库编号必须是401到499之间的整数");
const QString kDuplicateCode = QStringLiteral("编号重复，请修改");
const QString kDuplicateName = QStringLiteral("仓库名称重复，请修改");
const QString kDefaultNotDeletable = QStringLiteral("默认仓库不能删除");
const QString kWarehouseHoldsStock = QStringLiteral("该仓库尚有余额，只有仓库余额为0时才能删除仓库");

// The code as the table stores it, read back as a number.
double code_number(const QString& code_text) { return to_number(code_text); }

bool has_code(Table& table, const QString& field, double code) { return table.count(eq(field, code)) > 0; }

// The table refuses a text longer than its field; two long names cut to one width
// would be one name.
Refusal overlong_text(Table& table, const QString& name, const QString& keeper) {
  for (const platform::db::FieldDef& field : table.fields()) {
    const QString* text = field.name == kFieldWarehouseName     ? &name
                          : field.name == kFieldWarehouseKeeper ? &keeper
                                                                : nullptr;
    if (text && !platform::db::text_fits(field, *text))
      return {platform::db::too_long_message(field.name, field.width), true};
  }
  return {};
}

}  // namespace

QString next_free_code(Table& table, const QString& field, int first, int last, bool* used_up) {
  if (used_up) *used_up = false;
  // Every gap of the range counts, also below the smallest code in use.
  for (int code = first; code <= last; ++code) {
    if (!has_code(table, field, code)) return QString::number(code);
  }
  if (used_up) *used_up = true;
  return {};
}

bool is_warehouse_code(const QString& code_text) {
  bool ok = false;
  const int code = platform::text::trim_blanks(code_text).toInt(&ok);
  return ok && code >= kFirstWarehouseCode && code <= kLastWarehouseCode;
}

Refusal check_new_warehouse(Table& table, const QString& code_text, const QString& name, const QString& keeper) {
  if (name.isEmpty()) return {kEmptyContent, false};
  if (const Refusal r = overlong_text(table, name, keeper); r.refused()) return r;
  if (!is_warehouse_code(code_text)) return {kCodeNotInRange, true};
  if (has_code(table, kFieldWarehouseCode, code_number(code_text))) return {kDuplicateCode, true};
  if (table.count(eq(kFieldWarehouseName, name)) > 0) return {kDuplicateName, true};
  return {};
}

bool append_warehouse(Table& table, const QString& code_text, const QString& name, const QString& keeper) {
  return table.append({code_number(code_text), name, keeper});
}

Refusal check_modify_warehouse(Table& table, const QString& code_text, const QString& name,
                               const QString& keeper) {
  if (name.isEmpty()) return {kEmptyContent, false};
  if (const Refusal r = overlong_text(table, name, keeper); r.refused()) return r;
  const double code = code_number(code_text);
  const int same_name = table.count(eq(kFieldWarehouseName, name) && !eq(kFieldWarehouseCode, code));
  if (same_name > 0) return {kDuplicateName, true};
  return {};
}

bool modify_warehouse(Table& table, const QString& code_text, const QString& name, const QString& keeper) {
  table.first();
  if (!table.find(eq(kFieldWarehouseCode, code_number(code_text)))) return false;
  return table.set_values({{kFieldWarehouseName, name}, {kFieldWarehouseKeeper, keeper}});
}

namespace {

const QString kRenameFailed = QStringLiteral("修改失败");

// The fixed warehouses of the settings file naming the warehouse `code` take its
// new name; the code stays what ties them to it.
bool carry_settings_name(const WarehouseNameFiles& files, double code, const QString& old_name,
                         const QString& new_name) {
  namespace keys = core::general_settings;
  if (files.settings_file.isEmpty() || !QFile::exists(files.settings_file)) return true;
  QList<core::SettingsEntry> entries;
  for (const auto& [name_key, code_key] : {std::pair{&keys::kRetailWarehouseName, &keys::kRetailWarehouseCode},
                                           std::pair{&keys::kPurchaseWarehouseName, &keys::kPurchaseWarehouseCode}}) {
    const QString stored_code = core::settings_ini_read(files.settings_file, files.settings_password, *code_key);
    const QString stored_name = core::settings_ini_read(files.settings_file, files.settings_password, *name_key);
    bool numeric = false;
    const double stored = platform::text::trim_blanks(stored_code).toDouble(&numeric);
    if (!numeric || std::fabs(stored - code) > 1e-7 || stored_name != old_name) continue;
    entries.append({QString::fromUtf8(name_key->section), QString::fromUtf8(name_key->key), new_name});
  }
  return entries.isEmpty() || core::settings_ini_write(files.settings_file, files.settings_password, entries);
}

}  // namespace

Refusal rename_warehouse(const WarehouseNameFiles& files, const QString& code_text, const QString& name,
                         const QString& keeper, bool* renamed) {
  namespace field = core::detail_subject_field;
  if (renamed) *renamed = false;
  const double code = code_number(code_text);
  const QString details_path = core::detail_subject_table_path(files.books_folder);
  const bool has_details = platform::db::table_file_exists(details_path);
  QString old_name;
  {
    Table cksz;
    if (!cksz.open(files.warehouse_table, files.password)) return {kRenameFailed, true};
    if (const Refusal r = check_modify_warehouse(cksz, code_text, name, keeper); r.refused()) return r;
    cksz.first();
    if (!cksz.find(eq(kFieldWarehouseCode, code))) return {QStringLiteral("没有这个仓库：") + code_text, true};
    old_name = cksz.text(kFieldWarehouseName);
  }
  const auto stock_detail = [](const QString& detail) {
    return eq(field::kSubject, core::kStockSubject) && eq(field::kDetail, detail);
  };
  if (has_details && name != old_name) {
    Table details;
    if (!details.open(details_path, files.password)) return {kRenameFailed, true};
    // Two warehouses' stock under one detail could no longer be told apart.
    if (details.count(stock_detail(name)) > 0)
      return {QStringLiteral("存货科目已有明细科目“%1”，请换一个仓库名称").arg(name), true};
  }
  QString folder = files.books_folder;
  if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
  const QList<core::DetailHistoryFile> history =
      name == old_name ? QList<core::DetailHistoryFile>()
                       : core::detail_history_files(files.books_folder, folder + QStringLiteral("pz.edb"));
  QStringList paths = {files.warehouse_table};
  if (has_details && name != old_name) paths << details_path;
  for (const core::DetailHistoryFile& file : history) paths << file.path;
  {
    platform::db::AtomicChange change(paths);
    if (!change.ok()) return {kRenameFailed + QStringLiteral("：") + change.error(), true};
    Table cksz;
    if (!cksz.open(files.warehouse_table, files.password) || !modify_warehouse(cksz, code_text, name, keeper))
      return {kRenameFailed + QStringLiteral("：") + cksz.error(), true};
    if (has_details && name != old_name) {
      Table details;
      if (!details.open(details_path, files.password) ||
          !details.replace(stock_detail(old_name), field::kDetail, name))
        return {kRenameFailed + QStringLiteral("：") + details.error(), true};
    }
    for (const core::DetailHistoryFile& file : history) {
      QString error;
      if (!core::carry_detail_name(file, files.password, {core::kStockSubject}, old_name, name, &error))
        return {kRenameFailed + QStringLiteral("：") + error, true};
    }
    if (!change.commit()) return {kRenameFailed + QStringLiteral("：") + change.error(), true};
  }
  if (renamed) *renamed = true;
  if (name != old_name && !carry_settings_name(files, code, old_name, name))
    return {QStringLiteral("仓库已改名，但综合设置中固定仓库的名称未能改为“%1”，请到综合设置中重新选择").arg(name),
            true};
  return {};
}

bool stock_text_holds_value(const QString& text) {
  if (!text.contains(core::kMatrixCellSeparator) && !text.contains(core::kMatrixRowSeparator)) return !is_zero(to_number(text));
  // A matrix: every value cell counts, not only the grand total, so stock of one
  // size is not hidden by a negative quantity of another.
  const core::MatrixText matrix = core::MatrixText::parse(text);
  for (int r = 1; r < matrix.row_count(); ++r) {
    for (int c = 1; c < matrix.row(r).size(); ++c) {
      if (!is_zero(matrix.number(r, c))) return true;
    }
  }
  return false;
}

Refusal check_delete_warehouse(Table& goods_table, const QString& code_text) {
  if (code_text == QString::number(kDefaultWarehouseCode)) return {kDefaultNotDeletable, false};
  const QString quantity_field = warehouse_quantity_field(code_text);
  const QString amount_field = warehouse_amount_field(code_text);
  // Without the goods table nothing shows the warehouse empty.
  if (!goods_table.is_open()) return {core::kDeleteFailed, true};
  if (!goods_table.has_field(quantity_field)) return {};
  goods_table.first();
  while (!goods_table.eof()) {
    if (stock_text_holds_value(goods_table.text(quantity_field)) ||
        stock_text_holds_value(goods_table.text(amount_field))) {
      return {kWarehouseHoldsStock, true};
    }
    goods_table.next();
  }
  return {};
}

bool delete_warehouse(Table& table, const QString& code_text) {
  table.first();
  if (!table.find(eq(kFieldWarehouseCode, code_number(code_text)))) return false;
  return table.remove() && table.pack();
}

}  // namespace goods
