#include "goods/warehouse_table.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/shared/document_separators.h"
#include "core/shared/matrix_text.h"
#include "core/shared/messages.h"
#include "core/shared/references.h"
#include "goods/goods_table.h"
#include "platform/db/record_edits.h"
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

// Whether a warehouse other than `code` is named `name`, blanks at the ends
// aside: " 主仓库" would stand in every list beside 主仓库 as the same name.
bool name_taken(Table& table, const QString& name, std::optional<double> code = std::nullopt) {
  const QString wanted = platform::text::trim_blanks(name);
  for (table.first(); !table.eof(); table.next()) {
    if (code && platform::text::num_equal(table.number(kFieldWarehouseCode), *code)) continue;
    if (platform::text::trim_blanks(table.text(kFieldWarehouseName)) == wanted) return true;
  }
  return false;
}

// The table refuses a text longer than its field; two long names cut to one width
// would be one name. The name is judged as it is stored, without the blanks typed
// at its ends.
Refusal overlong_text(Table& table, const QString& typed_name, const QString& keeper) {
  const QString name = platform::text::trim_blanks(typed_name);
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
  if (platform::text::trim_blanks(name).isEmpty()) return {kEmptyContent, false};
  // The name stands inside the "$"-separated header texts of the kept documents.
  if (const QString refusal = core::document_separator_refusal(name, QStringLiteral("仓库名称")); !refusal.isEmpty())
    return {refusal, true};
  if (const Refusal r = overlong_text(table, name, keeper); r.refused()) return r;
  if (!is_warehouse_code(code_text)) return {kCodeNotInRange, true};
  if (has_code(table, kFieldWarehouseCode, code_number(code_text))) return {kDuplicateCode, true};
  if (name_taken(table, name)) return {kDuplicateName, true};
  return {};
}

bool append_warehouse(Table& table, const QString& code_text, const QString& name, const QString& keeper) {
  return table.append({code_number(code_text), name, keeper});
}

Refusal check_modify_warehouse(Table& table, const QString& code_text, const QString& name,
                               const QString& keeper, const QString& shown_name) {
  if (platform::text::trim_blanks(name).isEmpty()) return {kEmptyContent, false};
  // The name left as shown is stored already: an older version may have stored
  // it with a separator, or beside a like name, and it passes as stored.
  const bool renamed = shown_name.isEmpty() || name != shown_name;
  // The name stands inside the "$"-separated header texts of the kept documents.
  if (const QString refusal = core::document_separator_refusal(name, QStringLiteral("仓库名称"));
      renamed && !refusal.isEmpty())
    return {refusal, true};
  if (const Refusal r = overlong_text(table, renamed ? name : QString(), keeper); r.refused()) return r;
  // A report formula naming its stock detail takes the new name: "，" and "。"
  // would split it. The formulas name the warehouse as stored now, which is not
  // the name shown when none was given or another window renamed it since.
  if (const QString refusal =
          renamed ? core::formula_name_refusal(core::RecordKind::kWarehouse,
                                               {code_text, stored_warehouse(table, code_text).value_or(
                                                               ShownWarehouse{shown_name, {}}).name, {}},
                                               name, QStringLiteral("仓库名称"))
                  : QString();
      !refusal.isEmpty())
    return {refusal, true};
  const double code = code_number(code_text);
  if (renamed && name_taken(table, name, code)) return {kDuplicateName, true};
  return {};
}

std::optional<ShownWarehouse> stored_warehouse(Table& table, const QString& code_text) {
  table.first();
  if (!table.find(eq(kFieldWarehouseCode, code_number(code_text)))) return std::nullopt;
  return ShownWarehouse{table.text(kFieldWarehouseName), table.text(kFieldWarehouseKeeper)};
}

bool modify_warehouse(Table& table, const QString& code_text, const QString& name, const QString& keeper,
                      const std::optional<ShownWarehouse>& shown, bool* changed_elsewhere) {
  table.first();
  if (!table.find(eq(kFieldWarehouseCode, code_number(code_text)))) return false;
  if (!shown) return table.set_values({{kFieldWarehouseName, name}, {kFieldWarehouseKeeper, keeper}});
  // A field only another window changed stays as it stored it.
  platform::db::RecordEdits edits;
  edits.load(code_text, {{kFieldWarehouseName, shown->name}, {kFieldWarehouseKeeper, shown->keeper}});
  edits.edit(code_text, kFieldWarehouseName, name);
  edits.edit(code_text, kFieldWarehouseKeeper, keeper);
  const auto values = edits.merged(code_text, [&table](const QString& field) { return table.value(field); });
  if (!values) {
    if (changed_elsewhere) *changed_elsewhere = true;
    return false;
  }
  return values->isEmpty() || table.set_values(*values);
}

Refusal shown_warehouse_refusal(Table& table, const QString& code_text, const ShownWarehouse& shown) {
  const std::optional<ShownWarehouse> now = stored_warehouse(table, code_text);
  if (now && now->name == shown.name && now->keeper == shown.keeper) return {};
  return {kWarehouseChangedMessage, true};
}

void WarehouseHistory::renamed(const QString& code, const QString& from, const QString& to) {
  if (from != to) events_.append({code_number(code), from, to});
}

void WarehouseHistory::deleted(const QString& code, const QString& name) {
  events_.append({code_number(code), name, QString()});
}

std::optional<QString> WarehouseHistory::followed(const WarehouseAsShown& shown) const {
  const double code = code_number(shown.code);
  QString name = shown.name;
  for (qsizetype i = static_cast<qsizetype>(std::min<quint64>(shown.read_at, now())); i < events_.size();
       ++i) {
    const Event& e = events_[i];
    if (!platform::text::num_equal(e.code, code) || e.from != name) continue;
    if (e.to.isEmpty()) return std::nullopt;
    name = e.to;
  }
  return name;
}

WarehouseHistory& warehouse_history() {
  static WarehouseHistory history;
  return history;
}

std::optional<QString> warehouse_name_of_now(Table& table, const WarehouseHistory& history,
                                             const WarehouseAsShown& shown) {
  if (shown.code.isEmpty()) return std::nullopt;
  const std::optional<ShownWarehouse> stored = stored_warehouse(table, shown.code);
  return warehouse_name_of_now(stored ? std::optional<QString>(stored->name) : std::nullopt, history, shown);
}

std::optional<QString> warehouse_name_of_now(const std::optional<QString>& stored_name,
                                             const WarehouseHistory& history, const WarehouseAsShown& shown) {
  if (shown.code.isEmpty() || !stored_name) return std::nullopt;
  const std::optional<QString> followed = history.followed(shown);
  if (!followed || *stored_name != *followed) return std::nullopt;
  return stored_name;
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
