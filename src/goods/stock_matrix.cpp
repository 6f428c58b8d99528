#include "goods/stock_matrix.h"

#include <QStringList>
#include <algorithm>

#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace goods {

using core::MatrixText;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

ExtensionFlags read_extension_flags(const QString& text) {
  if (text.split(u'|', Qt::KeepEmptyParts).size() != 5) return {};
  return parse_extension_flags(text);
}

QString clear_matrix_numbers(const QString& text) {
  MatrixText m = MatrixText::parse(text);
  for (int r = 1; r < m.row_count(); ++r) {
    for (int c = 1; c < m.row(r).size(); ++c) {
      if (!platform::text::is_zero(m.number(r, c))) m.set_cell(r, c, QString());
    }
  }
  return m.text();
}

QString unit_price_text(double amount, double quantity) {
  if (platform::text::is_zero(quantity)) return QString();
  return to_text(platform::text::round_to(amount / quantity, 2));
}

MatrixText unit_price_matrix(const MatrixText& total_quantities, const MatrixText& total_amounts) {
  MatrixText prices = total_quantities;
  for (int r = 0; r < prices.row_count(); ++r) {
    for (int c = 0; c < prices.row(r).size(); ++c) {
      if (r == 0 || c == 0) continue;
      prices.set_cell(r, c, unit_price_text(total_amounts.number(r, c), total_quantities.number(r, c)));
    }
  }
  if (!prices.empty()) prices.set_cell(0, 0, kUnitPriceTitle);
  return prices;
}

namespace {

// Sets the total cells of row `r` and column `c` of a matrix at least 3 x 3.
void update_totals_through(MatrixText* m, int r, int c) {
  const int last_row = m->row_count() - 1;
  const int last_column = m->column_count() - 1;
  double row_sum = 0;
  for (int j = 1; j < last_column; ++j) row_sum += m->number(r, j);
  m->set_cell(r, last_column, to_text(row_sum));
  for (int column : {c, last_column}) {
    double column_sum = 0;
    for (int i = 1; i < last_row; ++i) column_sum += m->number(i, column);
    m->set_cell(last_row, column, to_text(column_sum));
  }
}

bool has_value_area(const MatrixText& m) { return m.row_count() >= 3 && m.column_count() >= 3; }

}  // namespace

void recompute_matrix_totals(MatrixText* m) {
  if (!has_value_area(*m)) return;
  m->resize(m->row_count(), m->column_count());
  for (int r = 1; r < m->row_count() - 1; ++r) update_totals_through(m, r, 1);
  for (int c = 1; c < m->column_count() - 1; ++c) update_totals_through(m, 1, c);
}

void apply_cell_edit(MatrixText* w, MatrixText* t, int r, int c, const QString& old_text) {
  if (!has_value_area(*w) || r < 1 || c < 1 || r >= w->row_count() - 1 || c >= w->column_count() - 1) {
    return;
  }
  w->resize(w->row_count(), w->column_count());
  if (has_value_area(*t) && r < t->row_count() - 1 && c < t->column_count() - 1) {
    t->resize(t->row_count(), t->column_count());
    t->set_cell(r, c, to_text(t->number(r, c) - to_number(old_text) + w->number(r, c)));
    update_totals_through(t, r, c);
  }
  update_totals_through(w, r, c);
}

GridCell first_cell_with_separator(const MatrixText& matrix) {
  for (int r = 0; r < matrix.row_count(); ++r) {
    for (int c = 0; c < matrix.row(r).size(); ++c) {
      const QString text = matrix.cell(r, c);
      if (text.contains(QChar(core::kMatrixRowSeparator)) || text.contains(QChar(core::kMatrixCellSeparator)))
        return {r, c};
    }
  }
  return {};
}

QString separator_in_cell_message(const QString& title, const MatrixText& matrix, GridCell cell) {
  return QStringLiteral("%1第%2行第%3列的“%4”不能含有“!”或“&”")
      .arg(title)
      .arg(cell.row + 1)
      .arg(cell.column + 1)
      .arg(matrix.cell(cell.row, cell.column));
}

StockTexts read_stock_texts(Table& t, const QString& code) {
  StockTexts s;
  s.goods_number = t.text(kFieldGoodsNumber);
  s.goods_name = t.text(kFieldGoodsName);
  s.flags_text = t.text(kFieldExtensionFlags);
  s.flags = read_extension_flags(s.flags_text);
  s.row_col = t.text(kFieldRowCol);
  const core::MatrixShape shape = core::matrix_shape(s.row_col);
  s.rows = shape.rows;
  s.columns = shape.columns;
  s.units = t.text(kFieldUnits);
  s.quantities = t.text(warehouse_quantity_field(code));
  s.total_quantities = t.text(kFieldTotalQuantity);
  s.amounts = t.text(warehouse_amount_field(code));
  s.total_amounts = t.text(kFieldTotalAmount);
  s.label_prices = t.text(kFieldPrice);
  s.barcodes = t.text(kFieldBarcode);
  return s;
}

double matrix_grand_total(const QString& text) { return to_number(MatrixText::last_cell(text)); }

QString current_unit(const QString& units, bool several_units) {
  // A unit text without conversions names one unit, whatever the flags say.
  if (!several_units || !units.contains(u'|')) return units;
  return core::find_matrix_flag_row(units, u'/', u'|');
}

QString rebuild_total(const GoodsRecord& record, const QString& code, const QString& kind,
                      const QString& warehouse_text, bool matrix, const QString& title) {
  const bool quantity = kind == kQuantityKind;
  if (!matrix) {
    double total = to_number(warehouse_text);
    for (const WarehouseStock& s : record.stock) {
      if (s.code != code) total += to_number(quantity ? s.quantity : s.amount);
    }
    return to_text(total);
  }
  MatrixText total = MatrixText::parse(warehouse_text);
  if (total.empty()) return QString();
  total.resize(total.row_count(), total.column_count());
  for (const WarehouseStock& s : record.stock) {
    if (s.code == code) continue;
    const MatrixText other = MatrixText::parse(quantity ? s.quantity : s.amount);
    for (int r = 1; r < std::min(other.row_count(), total.row_count()); ++r) {
      for (int c = 1; c < std::min<int>(other.row(r).size(), total.column_count()); ++c) {
        total.set_cell(r, c, to_text(total.number(r, c) + other.number(r, c)));
      }
    }
  }
  recompute_matrix_totals(&total);
  total.set_cell(0, 0, title);
  return total.text();
}

namespace {

bool find_goods(Table& table, const QString& number) {
  return table.first() && table.find(platform::db::eq(kFieldGoodsNumber, number));
}

}  // namespace

StockSaveResult save_stock_matrices(const StockEdit& edit, const QString& goods_table_path,
                                    const QString& work_table_path, const QString& password) {
  StockSaveResult result;
  Table goods_table;
  if (!goods_table.open(goods_table_path, password)) {
    result.error = goods_table.error();
    return result;
  }
  if (edit.goods_number.isEmpty() || !find_goods(goods_table, edit.goods_number)) {
    result.error = QStringLiteral("goods %1 is not in the goods table").arg(edit.goods_number);
    return result;
  }
  if (edit.warehouse_code.isEmpty() || !goods_table.has_field(warehouse_quantity_field(edit.warehouse_code))) {
    result.warehouse_gone = true;
    result.error = kStockWarehouseGoneMessage;
    return result;
  }
  const GoodsRecord fresh = read_goods_record(goods_table);
  if (fresh.extension_flags != edit.loaded_flags_text || fresh.row_col != edit.loaded_row_col) {
    result.goods_changed = true;
    result.error = kStockGoodsChangedMessage;
    return result;
  }
  result.total_quantities = rebuild_total(fresh, edit.warehouse_code, kQuantityKind, edit.quantities,
                                          edit.flags.quantity_matrix, kTotalQuantityTitle);
  result.total_amounts = rebuild_total(fresh, edit.warehouse_code, kAmountKind, edit.amounts,
                                       edit.flags.amount_matrix, kTotalAmountTitle);
  const bool written = goods_table.set_values({
      {warehouse_quantity_field(edit.warehouse_code), edit.quantities},
      {kFieldTotalQuantity, result.total_quantities},
      {warehouse_amount_field(edit.warehouse_code), edit.amounts},
      {kFieldTotalAmount, result.total_amounts},
      {kFieldPrice, edit.label_prices},
      {kFieldBarcode, edit.barcodes},
  });
  // Committed before the window says the save is done.
  if (!written || !goods_table.commit()) {
    result.error = goods_table.error();
    return result;
  }
  result.record = read_goods_record(goods_table);

  // The work copy follows the goods table whole, so that the other warehouses'
  // figures beside the new totals are the ones the totals were made from.
  // The goods table holds the stock now; the work copy is only what the overview
  // listed and is refilled at its next listing, so a copy that cannot follow
  // does not undo the save.
  result.ok = true;
  Table work;
  result.work_copy_updated = work.open(work_table_path, password) && find_goods(work, edit.goods_number) &&
                             rewrite_goods_record(work, result.record);
  return result;
}

}  // namespace goods
