#include "goods/stock_matrix.h"

#include <QStringList>
#include <algorithm>

#include "platform/db/record_edits.h"
#include "platform/db/table.h"
#include "platform/text/money_entry.h"
#include "platform/text/gbk_text.h"
#include "platform/text/number_entry.h"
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

MatrixText matrix_layout(const MatrixText& matrix) {
  MatrixText layout = matrix;
  for (int r = 1; r < layout.row_count(); ++r) {
    for (int c = 1; c < layout.row(r).size(); ++c) layout.set_cell(r, c, QString());
  }
  return layout;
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

StockTexts read_editor_stock(const QString& goods_table_path, const QString& work_table_path,
                             const QString& password, const QString& number, int work_record,
                             const QString& code) {
  Table goods_table(goods_table_path, password);
  if (goods_table.find(platform::db::eq(kFieldGoodsNumber, number))) {
    StockTexts texts = read_stock_texts(goods_table, code);
    texts.goods_record = goods_table.bookmark();
    return texts;
  }
  Table work(work_table_path, password);
  work.go(work_record);
  return read_stock_texts(work, code);
}

namespace {

// A matrix text as the editor shows it: `rows` x `columns` cells (none when
// either is 0), the corner replaced by `title` unless that is empty.
MatrixText sized_matrix(const QString& text, int rows, int columns, const QString& title) {
  if (rows <= 0 || columns <= 0) return {};
  MatrixText m = MatrixText::parse(text);
  m.resize(rows, columns);
  if (!title.isEmpty()) m.set_cell(0, 0, title);
  return m;
}

// The matrix shown when a goods has neither its own nor total figures.
MatrixText empty_matrix(const QString& title) {
  return sized_matrix(QStringLiteral("!累计&合计!"), 2, 2, title);
}

QString bottom_right(const MatrixText& m) {
  if (m.empty()) return QString();
  return m.cell(m.row_count() - 1, m.column_count() - 1);
}

}  // namespace

bool stock_matrix_on(const ExtensionFlags& flags, StockMatrix which) {
  switch (which) {
    case kStockQuantities:
    case kStockTotalQuantities:
      return flags.quantity_matrix;
    case kStockAmounts:
    case kStockTotalAmounts:
    case kStockUnitPrices:
      return flags.amount_matrix;
    case kStockLabelPrices:
      return flags.price_matrix;
    case kStockBarcodes:
      return flags.barcode_matrix;
    case kStockMatrixCount:
      break;
  }
  return false;
}

namespace {

// Corner titles of a warehouse matrix, of the totals' layout shown for a
// warehouse without a matrix of its own, and of the totals.
struct PairTitles {
  QString own;
  QString layout;
  QString total;
};

void load_matrix_pair(const StockTexts& s, const QString& own_text, const QString& totals_text,
                      const PairTitles& titles, MatrixText* own, MatrixText* total) {
  if (!own_text.isEmpty()) {
    *own = sized_matrix(own_text, s.rows, s.columns, titles.own);
    *total = sized_matrix(totals_text, s.rows, s.columns, titles.total);
  } else if (!totals_text.isEmpty()) {
    // The warehouse has no matrix of its own yet: the totals' layout, no values.
    *own = matrix_layout(sized_matrix(totals_text, s.rows, s.columns, titles.layout));
    *total = sized_matrix(totals_text, s.rows, s.columns, titles.total);
  } else {
    *own = empty_matrix(titles.own);
    *total = empty_matrix(titles.total);
  }
}

// The shape, colour names and size names of the quantities, for a matrix laid
// out otherwise. Quantities kept as one value leave no layout to follow: the
// other matrices keep their own, or their cells would be lost at the next save.
void shape_like_quantities(const StockMatrixState& state, MatrixText* m) {
  const MatrixText& q = state.matrices[kStockQuantities];
  if (!state.texts.flags.quantity_matrix || m->row_count() == q.row_count()) return;
  m->resize(q.row_count(), q.column_count());
  for (int r = 0; r < q.row_count(); ++r) m->set_cell(r, 0, q.cell(r, 0));
  for (int c = 0; c < q.column_count(); ++c) m->set_cell(0, c, q.cell(0, c));
}

// A label price or barcode matrix: as stored, else the layout of the total
// quantities without their numbers, else the empty matrix; without row totals.
MatrixText layout_matrix(const StockMatrixState& state, const QString& text, const QString& title) {
  const StockTexts& s = state.texts;
  MatrixText m;
  if (!text.isEmpty()) {
    m = sized_matrix(text, s.rows, s.columns, title);
    shape_like_quantities(state, &m);
  } else if (!s.total_quantities.isEmpty()) {
    m = sized_matrix(clear_matrix_numbers(s.total_quantities), s.rows, s.columns, title);
  } else {
    m = empty_matrix(title);
  }
  if (s.columns > 0 && s.columns <= m.column_count()) m.set_cell(0, s.columns - 1, QString());
  return m;
}

void refresh_unit_prices(StockMatrixState* state) {
  const MatrixText& tq = state->matrices[kStockTotalQuantities];
  state->matrices[kStockUnitPrices] =
      sized_matrix(unit_price_matrix(tq, state->matrices[kStockTotalAmounts]).text(), tq.row_count(),
                   tq.column_count(), kUnitPriceTitle);
}

// What the edit of each of this warehouse's figures counts from.
void remember_shown(StockMatrixState* state) {
  const ExtensionFlags& flags = state->texts.flags;
  const auto& m = state->matrices;
  state->shown = {flags.quantity_matrix ? m[kStockQuantities].text() : state->quantity,
                  flags.amount_matrix ? m[kStockAmounts].text() : state->amount,
                  flags.price_matrix ? m[kStockLabelPrices].text() : state->label_price,
                  flags.barcode_matrix ? m[kStockBarcodes].text() : state->barcode};
  const StockTexts& s = state->texts;
  state->stored = {s.quantities, s.amounts, s.label_prices, s.barcodes};
}

void remember_before_values(StockMatrixState* state) {
  state->quantity_before = to_number(state->quantity);
  state->total_quantity_before = to_number(state->total_quantity);
  state->amount_before = to_number(state->amount);
  state->total_amount_before = to_number(state->total_amount);
}

}  // namespace

void load_stock_state(StockMatrixState* state, const StockTexts& texts) {
  *state = StockMatrixState{};
  state->texts = texts;
  const StockTexts& s = state->texts;
  auto& m = state->matrices;

  if (s.flags.quantity_matrix) {
    load_matrix_pair(s, s.quantities, s.total_quantities,
                     {kWarehouseQuantityTitle, kTotalQuantityTitle, kTotalQuantityTitle}, &m[kStockQuantities],
                     &m[kStockTotalQuantities]);
    state->quantity = bottom_right(m[kStockQuantities]);
    state->total_quantity = bottom_right(m[kStockTotalQuantities]);
  } else {
    state->quantity = to_text(to_number(s.quantities));
    state->total_quantity = s.total_quantities;
  }

  if (s.flags.amount_matrix) {
    load_matrix_pair(s, s.amounts, s.total_amounts, {kWarehouseAmountTitle, kAmountLayoutTitle, kTotalAmountTitle},
                     &m[kStockAmounts], &m[kStockTotalAmounts]);
    shape_like_quantities(*state, &m[kStockAmounts]);
    shape_like_quantities(*state, &m[kStockTotalAmounts]);
    state->amount = bottom_right(m[kStockAmounts]);
    state->total_amount = bottom_right(m[kStockTotalAmounts]);
    refresh_unit_prices(state);
  } else {
    state->amount = to_text(to_number(s.amounts));
    state->total_amount = to_text(to_number(s.total_amounts));
  }

  if (s.flags.price_matrix) {
    m[kStockLabelPrices] = layout_matrix(*state, s.label_prices, kLabelPriceTitle);
  } else {
    state->label_price = to_text(to_number(s.label_prices));
  }
  if (s.flags.barcode_matrix) {
    m[kStockBarcodes] = layout_matrix(*state, s.barcodes, kBarcodeTitle);
  } else {
    state->barcode = s.barcodes;
  }
  state->unit = current_unit(s.units, s.flags.several_units);
  remember_before_values(state);
  remember_shown(state);
}

QList<StockMatrix> edit_stock_cell(StockMatrixState* state, StockMatrix which, int row, int column,
                                   const QString& text) {
  if (which > kStockBarcodes || !stock_matrix_on(state->texts.flags, which)) return {};
  MatrixText& m = state->matrices[which];
  if (row < 0 || column < 0 || row >= m.row_count() || column >= m.column_count()) return {};
  const QString old_text = m.cell(row, column);
  m.set_cell(row, column, text);
  if (which == kStockLabelPrices || which == kStockBarcodes) return {which};

  const bool quantities = which == kStockQuantities;
  const StockMatrix total = quantities ? kStockTotalQuantities : kStockTotalAmounts;
  apply_cell_edit(&m, &state->matrices[total], row, column, old_text);
  (quantities ? state->quantity : state->amount) = bottom_right(m);
  (quantities ? state->total_quantity : state->total_amount) = bottom_right(state->matrices[total]);
  QList<StockMatrix> changed{which, total};
  if (state->texts.flags.amount_matrix) {
    refresh_unit_prices(state);
    changed << kStockUnitPrices;
  }
  return changed;
}

void type_stock_value(StockMatrixState* state, StockFigure figure, const QString& text) {
  const ExtensionFlags& flags = state->texts.flags;
  switch (figure) {
    case StockFigure::kQuantity:
      if (flags.quantity_matrix) return;
      state->quantity = text;
      state->total_quantity = to_text(state->total_quantity_before - state->quantity_before + to_number(text));
      return;
    case StockFigure::kAmount:
      if (flags.amount_matrix) return;
      state->amount = text;
      state->total_amount = to_text(state->total_amount_before - state->amount_before + to_number(text));
      return;
    case StockFigure::kLabelPrice:
      if (!flags.price_matrix) state->label_price = text;
      return;
    case StockFigure::kBarcode:
      if (!flags.barcode_matrix) state->barcode = text;
      return;
  }
}

bool stock_has_nothing_to_save(const StockMatrixState& state) {
  const MatrixText& q = state.matrices[kStockQuantities];
  return state.texts.flags.quantity_matrix && (q.row_count() <= 2 || q.column_count() <= 2);
}

GridCell first_stock_cell_with_separator(const StockMatrixState& state, StockMatrix* which) {
  for (StockMatrix m : {kStockQuantities, kStockAmounts, kStockLabelPrices, kStockBarcodes}) {
    if (!stock_matrix_on(state.texts.flags, m)) continue;
    const GridCell cell = first_cell_with_separator(state.matrices[m]);
    if (cell.row < 0) continue;
    if (which) *which = m;
    return cell;
  }
  return {};
}

bool is_stock_value_cell(const MatrixText& matrix, int row, int column) {
  return has_value_area(matrix) && row >= 1 && column >= 1 && row < matrix.row_count() - 1 &&
         column < matrix.column_count() - 1;
}

namespace {

// An amount in stock may fall below nothing (sold at a loss); a label price may not.
platform::text::MoneySign money_sign(StockFigure figure) {
  return figure == StockFigure::kLabelPrice ? platform::text::MoneySign::kNotNegative
                                            : platform::text::MoneySign::kEither;
}

// A typed count holds to the bound money boxes hold, and is stored as typed: an
// exponent or more digits than a table's text keeps ("1e300") is refused, naming
// the box or cell, never stored as some other number.
QString stock_quantity_refusal(const QString& text, const QString& name) {
  return platform::text::exact_number_refusal(text, name, platform::text::kLargestMoney);
}

}  // namespace

GridCell first_stock_cell_not_money(const StockMatrixState& state,
                                    const std::function<QString(StockMatrix)>& title_of, StockMatrix* which,
                                    QString* refusal) {
  for (StockMatrix m : {kStockQuantities, kStockAmounts, kStockLabelPrices}) {
    if (!stock_matrix_on(state.texts.flags, m)) continue;
    const MatrixText& matrix = state.matrices[m];
    // Only what the user typed is held to the rule: a figure stored with more
    // decimals (a sale of half a unit at cost) is not his to mend, and the save
    // leaves it as stored.
    const MatrixText shown = MatrixText::parse(state.shown[m]);
    for (int r = 0; r < matrix.row_count(); ++r) {
      for (int c = 0; c < matrix.row(r).size(); ++c) {
        if (!is_stock_value_cell(matrix, r, c)) continue;
        if (r < shown.row_count() && c < shown.row(r).size() && shown.cell(r, c) == matrix.cell(r, c)) continue;
        const QString cell_name = QStringLiteral("%1第%2行第%3列").arg(title_of(m)).arg(r + 1).arg(c + 1);
        if (m == kStockQuantities) {
          // A count: a number the table stores as typed, an empty cell 0.
          const QString text = matrix.cell(r, c);
          if (text.trimmed().isEmpty()) continue;
          const QString refused = stock_quantity_refusal(text, cell_name);
          if (refused.isEmpty()) continue;
          if (which) *which = m;
          if (refusal) *refusal = refused;
          return {r, c};
        }
        // Judged in the plain form it is stored in: "+99.5", "1,200" or full-width
        // digits are the number people meant, not a refusal.
        const platform::text::MoneyEntry entry =
            platform::text::read_money(platform::text::plain_number_text(matrix.cell(r, c)), cell_name, true,
                                       money_sign(m == kStockAmounts ? StockFigure::kAmount : StockFigure::kLabelPrice));
        if (entry.amount) continue;
        if (which) *which = m;
        if (refusal) *refusal = entry.refusal;
        return {r, c};
      }
    }
  }
  return {};
}

QString plain_stock_value(StockFigure figure, const QString& text) {
  // A scan finds a goods by its whole barcode, read as the documents read a key.
  if (figure == StockFigure::kBarcode) return platform::text::typed_key(text);
  if (text.trimmed().isEmpty()) return figure == StockFigure::kLabelPrice ? QString() : QStringLiteral("0");
  return platform::text::plain_number(text, platform::text::ExponentForm::kRead);
}

bool same_stock_value(StockFigure figure, const QString& a, const QString& b) {
  return a == b || plain_stock_value(figure, a) == plain_stock_value(figure, b);
}

namespace {

// A matrix with each cell typed over what was shown in one plain form: numbers
// ("30.50" or "+30.5" as 30.5, "+5" or "05" as 5: every reader takes a cell as a
// number; the save's check has let only numbers through) and barcodes (" 6920"
// as 6920: a scan finds the cell as a whole key); a cell emptied as empty; cells
// left as shown stay as stored.
QString plain_typed_cells(const QString& typed_text, const QString& shown_text, bool barcodes) {
  MatrixText typed = MatrixText::parse(typed_text);
  const MatrixText shown = MatrixText::parse(shown_text);
  for (int r = 1; r < typed.row_count(); ++r) {
    for (int c = 1; c < typed.row(r).size(); ++c) {
      const QString cell = typed.cell(r, c);
      if (r < shown.row_count() && c < shown.row(r).size() && shown.cell(r, c) == cell) continue;
      typed.set_cell(r, c, plain_stock_value(barcodes ? StockFigure::kBarcode : StockFigure::kLabelPrice, cell));
    }
  }
  return typed.text();
}

constexpr std::array<StockMatrix, 4> kFigureMatrices = {kStockQuantities, kStockAmounts, kStockLabelPrices,
                                                        kStockBarcodes};

}  // namespace

bool stock_typing_pending(const StockMatrixState& state) {
  const std::array<const QString*, 4> values = {&state.quantity, &state.amount, &state.label_price,
                                                &state.barcode};
  for (int i = 0; i < 4; ++i) {
    const auto figure = static_cast<StockFigure>(i);
    const StockMatrix which = kFigureMatrices[i];
    if (!stock_matrix_on(state.texts.flags, which)) {
      if (!same_stock_value(figure, *values[i], state.shown[i])) return true;
      continue;
    }
    const MatrixText& now = state.matrices[which];
    const MatrixText shown = MatrixText::parse(state.shown[i]);
    for (int r = 0; r < now.row_count(); ++r) {
      for (int c = 0; c < now.row(r).size(); ++c) {
        if (is_stock_value_cell(now, r, c) && !same_stock_value(figure, now.cell(r, c), shown.cell(r, c)))
          return true;
      }
    }
  }
  return false;
}

QString stock_box_refusal(const StockMatrixState& state, StockFigure figure, const QString& text,
                          const QString& box) {
  const int i = static_cast<int>(figure);
  const bool matrix = stock_matrix_on(
      state.texts.flags, std::array{kStockQuantities, kStockAmounts, kStockLabelPrices, kStockBarcodes}[i]);
  if (matrix || figure == StockFigure::kBarcode || text == state.shown[i]) return QString();
  const QString plain = platform::text::plain_number_text(text);
  if (figure == StockFigure::kQuantity) return text.trimmed().isEmpty() ? QString() : stock_quantity_refusal(text, box);
  return platform::text::read_money(plain, box, true, money_sign(figure)).refusal;
}

StockEdit stock_edit(const StockMatrixState& state, const QString& number, const QString& code) {
  const ExtensionFlags& flags = state.texts.flags;
  StockEdit edit;
  edit.goods_number = number;
  edit.goods_record = state.texts.goods_record;
  edit.warehouse_code = code;
  edit.flags = flags;
  edit.loaded_flags_text = state.texts.flags_text;
  edit.loaded_row_col = state.texts.row_col;
  edit.loaded_total_quantities = state.texts.total_quantities;
  edit.loaded_total_amounts = state.texts.total_amounts;
  MatrixText quantities = state.matrices[kStockQuantities];
  MatrixText amounts = state.matrices[kStockAmounts];
  recompute_matrix_totals(&quantities);
  recompute_matrix_totals(&amounts);
  const std::array<bool, 4> on = {flags.quantity_matrix, flags.amount_matrix, flags.price_matrix,
                                  flags.barcode_matrix};
  const std::array<QString, 4> typed = {on[0] ? quantities.text() : state.quantity,
                                        on[1] ? amounts.text() : state.amount,
                                        on[2] ? state.matrices[kStockLabelPrices].text() : state.label_price,
                                        on[3] ? state.matrices[kStockBarcodes].text() : state.barcode};
  std::array<QString, 4> out;
  std::array<QString, 4> shown;
  for (int i = 0; i < 4; ++i) {
    if (on[i]) {
      out[i] = plain_typed_cells(typed[i], state.shown[i], kFigureMatrices[i] == kStockBarcodes);
      shown[i] = state.shown[i];
      continue;
    }
    // A single value is shown in a plain form of what is stored: left as shown,
    // it is the stored text, not a change; typed, it counts from the stored text.
    shown[i] = state.stored[i];
    out[i] = typed[i] == state.shown[i] ? state.stored[i] : plain_stock_value(static_cast<StockFigure>(i), typed[i]);
  }
  edit.quantities = out[0];
  edit.amounts = out[1];
  edit.label_prices = out[2];
  edit.barcodes = out[3];
  edit.shown_quantities = shown[0];
  edit.shown_amounts = shown[1];
  edit.shown_label_prices = shown[2];
  edit.shown_barcodes = shown[3];
  return edit;
}

void stock_saved(StockMatrixState* state, const StockEdit& edit, const StockSaveResult& result) {
  // The editor shows this warehouse as stored now, the totals as rebuilt over all
  // warehouses, and further typing counts from them.
  StockTexts texts = state->texts;
  // Stored under its number and name of now (followed by its record).
  texts.goods_number = result.record.number;
  texts.goods_name = result.record.name;
  texts.quantities = result.quantities;
  texts.amounts = result.amounts;
  texts.label_prices = result.label_prices;
  texts.barcodes = result.barcodes;
  texts.total_quantities = result.total_quantities;
  texts.total_amounts = result.total_amounts;
  texts.flags = edit.flags;
  load_stock_state(state, texts);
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

// The size names (header row) and colour names (first column) of a matrix text,
// its corner and the 合计 / 累计 captions left out; none for a single value.
QStringList colour_and_size_names(const QString& text) {
  const MatrixText m = MatrixText::parse(text);
  QStringList names;
  if (!has_value_area(m)) return names;
  for (int c = 1; c < m.column_count() - 1; ++c) names << m.value(0, c);
  names << QString();  // between the sizes and the colours
  for (int r = 1; r < m.row_count() - 1; ++r) names << m.value(r, 0);
  return names;
}

bool find_goods(Table& table, const QString& number) {
  return table.first() && table.find(platform::db::eq(kFieldGoodsNumber, number));
}

// How one of this warehouse's figures typed lands on the stored one: quantities
// and amounts as counts (moved by the difference), label prices and barcodes as
// values; a matrix cell by cell, its totals summed again.
// A label price cell is money: stored again elsewhere as "30.00" over the "30" the
// editor read, it is still the price the editor showed.
platform::db::EditMerge stock_merge(bool matrix, bool counts, StockFigure figure) {
  if (!matrix) return counts ? platform::db::EditMerge(platform::db::merge_count) : platform::db::merge_typed_value;
  return [counts, figure](const QVariant& stored, const QVariant& loaded,
                          const QVariant& typed) -> std::optional<QVariant> {
    std::optional<MatrixText> m = core::apply_matrix_changes(
        stored.toString(), MatrixText::parse(loaded.toString()), MatrixText::parse(typed.toString()), counts,
        [figure](const QString& a, const QString& b) { return same_stock_value(figure, a, b); });
    if (!m) return std::nullopt;
    if (counts) recompute_matrix_totals(&*m);
    return m->text();
  };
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
  // The goods read is followed by its record: renumbered or renamed since, the
  // typing is its stock under its number of now; its old number given to another
  // goods meanwhile never takes it. A record key is never given again, so only a
  // goods deleted is gone.
  const bool found = edit.goods_record > 0
                         ? goods_table.go_bookmark(edit.goods_record)
                         : !edit.goods_number.isEmpty() && find_goods(goods_table, edit.goods_number);
  if (!found) {
    result.goods_gone = goods_table.error().isEmpty() || edit.goods_record > 0;
    result.error = QStringLiteral("goods %1 is not in the goods table").arg(edit.goods_number);
    return result;
  }
  const QString number = goods_table.text(kFieldGoodsNumber);
  if (edit.warehouse_code.isEmpty() || !goods_table.has_field(warehouse_quantity_field(edit.warehouse_code))) {
    result.warehouse_gone = true;
    result.error = kStockWarehouseGoneMessage;
    return result;
  }
  const GoodsRecord fresh = read_goods_record(goods_table);
  // A warehouse without a matrix of its own was laid out from the totals: a colour
  // or size taken out and another put in its place since keeps 行列, and the typing
  // would be stored, and the totals made over again, under the name gone.
  if (fresh.extension_flags != edit.loaded_flags_text || fresh.row_col != edit.loaded_row_col ||
      colour_and_size_names(fresh.total_quantity) != colour_and_size_names(edit.loaded_total_quantities) ||
      colour_and_size_names(fresh.total_amount) != colour_and_size_names(edit.loaded_total_amounts)) {
    result.goods_changed = true;
    result.error = kStockGoodsChangedMessage;
    return result;
  }
  // Only what the user changed lands, on the record as stored now.
  const QString quantity_field = warehouse_quantity_field(edit.warehouse_code);
  const QString amount_field = warehouse_amount_field(edit.warehouse_code);
  platform::db::RecordEdits edits;
  edits.load(number, {{quantity_field, edit.shown_quantities},
                                 {amount_field, edit.shown_amounts},
                                 {kFieldPrice, edit.shown_label_prices},
                                 {kFieldBarcode, edit.shown_barcodes}});
  edits.edit(number, quantity_field, edit.quantities,
             stock_merge(edit.flags.quantity_matrix, true, StockFigure::kQuantity));
  edits.edit(number, amount_field, edit.amounts,
             stock_merge(edit.flags.amount_matrix, true, StockFigure::kAmount));
  // A single label price is an amount: "30" stored elsewhere as "30.00" is no other price.
  edits.edit(number, kFieldPrice, edit.label_prices,
             edit.flags.price_matrix ? stock_merge(true, false, StockFigure::kLabelPrice)
                                     : platform::db::EditMerge(platform::db::merge_typed_number));
  edits.edit(number, kFieldBarcode, edit.barcodes,
             stock_merge(edit.flags.barcode_matrix, false, StockFigure::kBarcode));
  const auto changes =
      edits.merged(number, [&goods_table](const QString& field) { return goods_table.value(field); });
  if (!changes) {
    result.changed_elsewhere = true;
    result.error = kGoodsChangedElsewhereMessage;
    return result;
  }
  QList<std::pair<QString, QVariant>> values = *changes;
  auto now = [&](const QString& field) {
    for (const auto& [name, value] : values) {
      if (name == field) return value.toString();
    }
    return goods_table.text(field);
  };
  result.quantities = now(quantity_field);
  result.amounts = now(amount_field);
  result.label_prices = now(kFieldPrice);
  result.barcodes = now(kFieldBarcode);
  result.total_quantities = rebuild_total(fresh, edit.warehouse_code, kQuantityKind, result.quantities,
                                          edit.flags.quantity_matrix, kTotalQuantityTitle);
  result.total_amounts = rebuild_total(fresh, edit.warehouse_code, kAmountKind, result.amounts,
                                       edit.flags.amount_matrix, kTotalAmountTitle);
  values.append({kFieldTotalQuantity, result.total_quantities});
  values.append({kFieldTotalAmount, result.total_amounts});
  const bool written = goods_table.set_values(values);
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
  result.work_copy_updated = work.open(work_table_path, password) && find_goods(work, number) &&
                             rewrite_goods_record(work, result.record);
  return result;
}

}  // namespace goods
