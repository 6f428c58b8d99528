#include "documents/posting/stock_posting.h"

#include <optional>

#include "core/shared/matrix_text.h"
#include "documents/editor/detail_entry.h"
#include "goods/goods_table.h"
#include "goods/stock_matrix.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace documents {

using core::MatrixText;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

namespace {

constexpr int kAdd = 1;
constexpr int kSubtract = 2;

// A colour x size cell: neither the header row nor the colour column, nor the
// totals in the last row and column.
bool is_value_cell(const MatrixText& m, int r, int c) {
  return r >= 1 && c >= 1 && r < m.row_count() - 1 && c < m.column_count() - 1;
}

void add_at(MatrixText* m, int r, int c, double value) {
  const int last_row = m->row_count() - 1;
  const int last_column = m->column_count() - 1;
  for (const auto& [i, j] : {std::pair{r, c}, std::pair{r, last_column}, std::pair{last_row, c},
                             std::pair{last_row, last_column}}) {
    m->set_cell(i, j, to_text(m->number(i, j) + value));
  }
}

// One kind of stock ("数量" or "金额") of the current goods record.
class StockFields {
 public:
  StockFields(Table& goods, const QString& kind)
      : goods_(goods),
        kind_(kind),
        total_field_(kind == goods::kQuantityKind ? goods::kFieldTotalQuantity : goods::kFieldTotalAmount) {}

  QString warehouse_field(const QString& code) const {
    return kind_ == goods::kQuantityKind ? goods::warehouse_quantity_field(code) : goods::warehouse_amount_field(code);
  }

  // Plain numbers: the field's number moved by `value`.
  WriteResult add_number(const QString& field, double value) {
    if (goods_.set(field, to_text(to_number(goods_.text(field)) + value))) return {true, {}};
    return {false, goods_.error()};
  }

  // The warehouse's matrix moved by `value` (signed) at the line's cell, and with
  // `with_total` the matrix of the totals too. The stored texts are read afresh:
  // a transfer within one warehouse moves the same field twice.
  WriteResult add_matrix(const QString& code, bool with_total, int row, int column, double value) {
    const QString field = warehouse_field(code);
    const MatrixText stored_total = MatrixText::parse(goods_.text(total_field_));
    MatrixText warehouse = MatrixText::parse(goods_.text(field));
    if (warehouse.empty()) warehouse = goods::matrix_layout(stored_total);
    if (warehouse.empty()) return {false, kNoMatrixLayoutMessage};
    MatrixText total = with_total ? stored_total : MatrixText();
    if (!apply_matrix_quantity(&warehouse, &total, row, column, value, kAdd)) {
      return {false, kNoMatrixLayoutMessage};
    }
    if (!goods_.set(field, warehouse.text())) return {false, goods_.error()};
    if (!total.empty() && !goods_.set(total_field_, total.text())) return {false, goods_.error()};
    return {true, {}};
  }

  const QString& total_field() const { return total_field_; }

 private:
  Table& goods_;
  QString kind_;
  QString total_field_;
};

struct LineStock {
  int row = 0;
  int column = 0;
  double value = 0;  // signed: negative takes stock out
};

// One kind of stock of one line, as the direction moves it.
WriteResult post_kind(StockFields& fields, StockDirection direction, const StockPosting& p, bool matrix,
                      const LineStock& line) {
  auto move = [&](const QString& code, bool with_total, double value) -> WriteResult {
    if (matrix) return fields.add_matrix(code, with_total, line.row, line.column, value);
    WriteResult done = fields.add_number(fields.warehouse_field(code), value);
    if (done.ok && with_total) done = fields.add_number(fields.total_field(), value);
    return done;
  };
  if (direction != StockDirection::kMove) {
    const QString& code = p.document_type == 12 ? p.partner_warehouse_number : p.warehouse_number;
    return move(code, true, line.value);
  }
  const WriteResult out = move(p.warehouse_number, false, -line.value);
  return out.ok ? move(p.partner_warehouse_number, false, line.value) : out;
}

// A line keeps the row and column its colour and size had when it was entered;
// a colour or size removed from the goods since moves the others up. The line
// goes to the cell of its own colour and size in the goods' matrix as it is now,
// and to none (refused) when either is gone. A line without names, or a goods
// without a stored matrix, keeps its row and column.
void find_line_cell(const QString& matrix_text, const QString& colour, const QString& size, int* row,
                    int* column) {
  if (colour.isEmpty() || size.isEmpty()) return;
  const MatrixText m = MatrixText::parse(matrix_text);
  if (m.row_count() < 3 || m.column_count() < 3) return;
  int found_row = 0;
  int found_column = 0;
  for (int r = 1; r < m.row_count() - 1 && found_row == 0; ++r) {
    if (m.cell(r, 0) == colour) found_row = r + 1;
  }
  for (int c = 1; c < m.column_count() - 1 && found_column == 0; ++c) {
    if (m.cell(0, c) == size) found_column = c + 1;
  }
  *row = found_row;
  *column = found_column;
}

bool sales_family(int document_type) { return document_type >= 1 && document_type <= 4; }

}  // namespace

StockDirection stock_direction(int document_type) {
  switch (document_type) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 11:
      return StockDirection::kSubtract;
    case 4:
    case 5:
    case 6:
    case 8:
    case 12:
      return StockDirection::kAdd;
    case 10:
      return StockDirection::kMove;
    default:
      return StockDirection::kNone;
  }
}

bool apply_matrix_quantity(MatrixText* warehouse, MatrixText* total, int row, int column, double value,
                           int direction) {
  const int r = row - 1;
  const int c = column - 1;
  if (!is_value_cell(*warehouse, r, c)) return false;
  if (total != nullptr && !total->empty() && !is_value_cell(*total, r, c)) return false;
  const double signed_value = direction == kSubtract ? -value : value;
  add_at(warehouse, r, c, signed_value);
  if (total != nullptr && !total->empty()) add_at(total, r, c, signed_value);
  return true;
}

WriteResult update_stock_from_lines(const StockPosting& p) {
  platform::db::AtomicChange change({p.goods_table_path});
  if (!change.ok()) return {false, change.error()};
  Table goods;
  if (!goods.open(p.goods_table_path, p.password)) return {false, goods.error()};
  const StockDirection direction = stock_direction(p.document_type);
  StockFields quantities(goods, goods::kQuantityKind);
  StockFields amounts(goods, goods::kAmountKind);
  for (int r = 1; r <= p.lines.size(); ++r) {
    auto cell = [&](int column) { return line_grid_cell(p.lines, r, column); };
    goods.first();
    if (!goods.find(platform::db::eq(goods::kFieldGoodsNumber, cell(kGoodsNumber)))) {
      return {false, kGoodsNumberMissingMessage};
    }
    if (direction == StockDirection::kNone) continue;
    const goods::ExtensionFlags flags = goods::read_extension_flags(cell(kExtensionFlags));
    // A unit of several turns into base units by its conversion value: one an older
    // version stored at 0 or below would move no stock, or move it the wrong way.
    if (flags.several_units) {
      const std::optional<double> factor = platform::text::parse_number(cell(kFactor));
      if (!factor || !platform::text::num_greater(*factor, 0)) return {false, goods::unit_factor_refusal(cell(kUnit))};
    }
    const double sign = direction == StockDirection::kSubtract ? -1 : 1;
    const double quantity = to_number(cell(kBaseQuantity));
    // Sales move stock at cost, whatever the line was sold for: the cost the books
    // carry for the line.
    const double amount = sales_family(p.document_type) ? line_stock_cost(quantity, to_number(cell(kBaseCost)))
                                                        : to_number(cell(kAmount));
    // A damaged row or column lies outside the matrix: the posting is refused.
    int row = core::matrix_coordinate(cell(kMatrixRow));
    int column = core::matrix_coordinate(cell(kMatrixColumn));
    // The line keeps the goods' layout as it was entered; the goods editor may have
    // changed it since. A plain number written over a matrix would wipe every cell.
    const goods::ExtensionFlags stored = goods::read_extension_flags(goods.text(goods::kFieldExtensionFlags));
    if (stored.quantity_matrix != flags.quantity_matrix ||
        (flags.quantity_matrix && stored.amount_matrix != flags.amount_matrix))
      return {false, kGoodsLayoutChangedMessage.arg(cell(kGoodsNumber))};
    if (flags.quantity_matrix)
      find_line_cell(goods.text(goods::kFieldTotalQuantity), cell(kColour), cell(kSize), &row, &column);
    WriteResult done =
        post_kind(quantities, direction, p, flags.quantity_matrix, {row, column, sign * quantity});
    if (done.ok) {
      done = post_kind(amounts, direction, p, flags.quantity_matrix && flags.amount_matrix,
                       {row, column, sign * amount});
    }
    if (!done.ok) return done;
  }
  goods.close();
  if (!change.commit()) return {false, change.error()};
  return {true, {}};
}

}  // namespace documents
