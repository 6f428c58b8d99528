#pragma once

// Documents ready to post, for the posting tests, the posting crash child and the
// posting benchmark: goods kept as plain numbers in warehouses 401 and 402, their
// lines, and a document of a type started in the module state as the window would
// leave it.

#include <QDate>
#include <QString>
#include <QVector>

#include "core/shared/session.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/documents_state.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_table.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"

namespace documents_test {

inline const QDate kPostingDate(2026, 3, 10);

// The session the main window hands a module, over the program directory `dir`
// with the sample data.
inline core::Session shop_session(const QString& dir) {
  core::Session c;
  c.table_password = platform::settings::table_password();
  c.settings_password = platform::settings::settings_password();
  c.settings_name = QStringLiteral("vmd");
  c.goods_folder = dir + "/spk";
  c.sales_folder = dir + "/xsk";
  c.purchase_folder = dir + "/cgk";
  c.books_folder = dir + "/hsk";
  c.customer_folder = dir + "/khk";
  c.supplier_folder = dir + "/gyk";
  c.staff_folder = dir + "/rsk";
  c.commission_folder = dir + "/tck";
  c.jgk_folder = dir + "/jgk";
  c.operator_name = QStringLiteral("管理员");
  c.matrix_row_caption = QStringLiteral("颜色");
  c.matrix_column_caption = QStringLiteral("尺码");
  return c;
}

// Replaces the goods table at `path` with the goods named, each holding its
// quantity at `unit_cost` a piece in warehouse 401 and none in 402.
[[nodiscard]] inline bool make_plain_goods_table(const QString& path, const QString& password,
                                                 const QList<std::pair<QString, double>>& goods_quantities,
                                                 double unit_cost) {
  platform::db::FieldList fields = goods::build_goods_field_list();
  fields.append({QStringLiteral("K402数量"), platform::db::FieldType::kMemo, 0});
  fields.append({QStringLiteral("K402金额"), platform::db::FieldType::kMemo, 0});
  if (!platform::db::create_table(path, fields, password)) return false;
  platform::db::Table t(path, password);
  for (const auto& [number, quantity] : goods_quantities) {
    const QString q = QString::number(quantity), a = QString::number(quantity * unit_cost);
    if (!t.append({}) || !t.set_values({{goods::kFieldGoodsNumber, number},
                                        {goods::kFieldExtensionFlags, QStringLiteral("0|0|0|0|0")},
                                        {goods::kFieldTotalQuantity, q},
                                        {goods::kFieldTotalAmount, a},
                                        {QStringLiteral("K401数量"), q},
                                        {QStringLiteral("K401金额"), a},
                                        {QStringLiteral("K402数量"), QStringLiteral("0")},
                                        {QStringLiteral("K402金额"), QStringLiteral("0")}}))
      return false;
  }
  return true;
}

// A complete line of a plain goods.
inline QStringList plain_goods_line(const QString& number, double quantity, double price, double cost) {
  QStringList cells(documents::kLineColumns, QString());
  cells[documents::kGoodsNumber] = number;
  cells[documents::kGoodsName] = QStringLiteral("衬衫");
  cells[documents::kColour] = QStringLiteral("均色");
  cells[documents::kSize] = QStringLiteral("均码");
  cells[documents::kQuantity] = QString::number(quantity);
  cells[documents::kUnit] = QStringLiteral("件");
  cells[documents::kPrice] = QString::number(price);
  cells[documents::kDiscount] = QStringLiteral("1");
  cells[documents::kAmount] = QString::number(quantity * price);
  cells[documents::kExtensionFlags] = QStringLiteral("0|0|0|0|0");
  cells[documents::kActualNumber] = number + "11";
  cells[documents::kMatrixRow] = QStringLiteral("1");
  cells[documents::kMatrixColumn] = QStringLiteral("1");
  cells[documents::kBaseQuantity] = QString::number(quantity);
  cells[documents::kBaseUnit] = QStringLiteral("件");
  cells[documents::kBasePrice] = QString::number(price);
  cells[documents::kBaseCost] = QString::number(cost);
  return cells;
}

// Starts a document of `type` dated `date` with `lines` in warehouse 401, for
// partner `partner_row` of the family's list (the warehouse 402 for a transfer),
// as the window leaves it when the user has chosen them. False when the type is
// not one of the family's.
inline bool start_document(documents::DocumentsState& s, int type, const QList<QStringList>& lines,
                           int partner_row = 1, const QDate& date = kPostingDate) {
  using namespace documents;
  s.form.header[0][5] = date.toString(QStringLiteral("yyyy-MM-dd"));
  set_year_table_paths(s);
  s.form.type_position = family_types(s).indexOf(type);
  apply_document_type(s);
  if (s.document_type != type) return false;
  // Warehouses 401 and 402 under their names of now, as the window's lists choose them.
  s.warehouse_code = QStringLiteral("401");
  s.form.header[2][1] = current_warehouse_name(s, s.warehouse_code, QStringLiteral("总仓"));
  s.warehouse_read_at = s.partner_warehouse_read_at = goods::warehouse_history().now();
  if (type == 10) {
    s.partner_warehouse_code = QStringLiteral("402");
    s.form.header[1][1] = current_warehouse_name(s, s.partner_warehouse_code, QStringLiteral("分仓"));
  } else {
    show_partner_details(s, partner_row);
    const LookupRows& partners = type <= 4 ? s.customer_rows : s.supplier_rows;
    s.form.header[1][1] = partners.value(partner_row - 1).value(0);
  }
  s.form.bottom[1][5] = QStringLiteral("管理员");
  s.form.lines = QVector<QStringList>(lines.begin(), lines.end());
  recalculate_document_totals(s);
  return true;
}

}  // namespace documents_test
