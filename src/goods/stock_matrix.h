#pragma once

// The stock of one goods in one warehouse, as the stock matrix editor shows and
// stores it: reading the six stock texts of a goods record, the arithmetic of the
// colour x size matrices (edited cells, row and column totals, unit prices) and
// saving a warehouse's stock back into the goods table with the totals over all
// warehouses recomputed. No windows here.

#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "core/shared/matrix_text.h"
#include "goods/goods_table.h"

namespace platform::db {
class Table;
}

namespace goods {

// Corner captions of the editor's matrices; a saved matrix keeps its caption.
inline const QString kWarehouseQuantityTitle = QStringLiteral("单库数量");
inline const QString kTotalQuantityTitle = QStringLiteral("库存总量");
inline const QString kWarehouseAmountTitle = QStringLiteral("单库金额");
inline const QString kTotalAmountTitle = QStringLiteral("库存总额");
// The layout of the totals shown for a warehouse that has no amount matrix yet.
inline const QString kAmountLayoutTitle = QStringLiteral("库存金额");
inline const QString kLabelPriceTitle = QStringLiteral("标签价格");
inline const QString kBarcodeTitle = QStringLiteral("商品条码");
inline const QString kUnitPriceTitle = QStringLiteral("库存单价");

inline const QString kQuantityKind = QStringLiteral("数量");
inline const QString kAmountKind = QStringLiteral("金额");

inline const QString kStockNothingToSaveMessage = QStringLiteral("没有数据可保存");
inline const QString kStockSaveFailedMessage = QStringLiteral("保存失败");
inline const QString kStockSaveDoneMessage = QStringLiteral("保存成功");
inline const QString kStockWarehouseGoneMessage = QStringLiteral("该仓库已被删除，保存失败");
inline const QString kGoodsChangedElsewhereMessage = QStringLiteral("商品已在别处修改，请关闭本窗口后重新打开");
// The goods was deleted or renumbered elsewhere since the editor read it.
inline const QString kStockGoodsGoneMessage = QStringLiteral("该商品已在别处删除或改号，未保存，请关闭本窗口后重新打开");
// Its 扩展方式, or its colours or sizes (their number or names), changed since it was read.
inline const QString kStockGoodsChangedMessage =
    QStringLiteral("该商品的扩展方式或颜色、尺码已被修改，未保存，请重新录入");

// The extension flags as every reader of stored goods takes them: split at "|"
// (empty parts kept), a text of exactly five parts gives its flags (a part is on
// only when it is exactly "1"), any other text (empty included) five cleared
// flags.
ExtensionFlags read_extension_flags(const QString& text);

// A matrix text with its numbers taken out, for a label price or barcode matrix
// started from the layout of the quantities: the header row stays whole (size
// names such as 36 or 39.5 included) and so does every row's first cell; every
// other cell that reads as a number other than 0 becomes empty.
QString clear_matrix_numbers(const QString& text);
// The layout of a quantity or amount matrix for a warehouse that has no matrix
// of its own yet: the header row and the colour names stay, every other cell
// (values, 合计 row, 累计 column) is empty.
core::MatrixText matrix_layout(const core::MatrixText& matrix);


// The first cell of the grid whose text holds a matrix separator ("!" or "&"),
// which would shift the cells after it once stored: its row and column, or
// {-1, -1}.
struct GridCell {
  int row = -1;
  int column = -1;
};
GridCell first_cell_with_separator(const core::MatrixText& matrix);
// "…第r行第c列的“text”不能含有“!”或“&”" for that cell of a grid shown under `title`.
QString separator_in_cell_message(const QString& title, const core::MatrixText& matrix, GridCell cell);

// Total amount / total quantity rounded to 2 decimals, as text; empty when the
// quantity is 0 (within 1e-7).
QString unit_price_text(double amount, double quantity);

// The unit-price matrix of a goods: header row and colour column from the total
// quantities, every other cell (the 合计 row and 累计 column included) the unit
// price of the amount and quantity cells at the same position, or empty. The
// corner reads "库存单价".
core::MatrixText unit_price_matrix(const core::MatrixText& total_quantities,
                                   const core::MatrixText& total_amounts);

// Sets every row total (last column) and column total (last row) of a quantity or
// amount matrix from its value cells, summed in double precision. Matrices
// smaller than 3 x 3 hold no values and stay as they are.
void recompute_matrix_totals(core::MatrixText* matrix);

// A value cell of a warehouse matrix changed from `old_text` to its present text:
// the same cell of the totals over all warehouses moves by the difference, and
// the row and column totals of both matrices follow. Cells outside the value
// area change nothing.
void apply_cell_edit(core::MatrixText* warehouse_matrix, core::MatrixText* total_matrix, int row, int column,
                     const QString& old_text);

// The stock texts of one goods for one warehouse.
struct StockTexts {
  QString goods_number;
  // The goods' record in the goods table (its row id; 0 when read from elsewhere):
  // a number may be given to another goods while the editor shows this one.
  qint64 goods_record = 0;
  QString goods_name;
  QString flags_text;  // 扩展方式
  ExtensionFlags flags;
  QString row_col;  // 行列
  int rows = 0;  // from 行列
  int columns = 0;
  QString units;       // 单位
  QString quantities;  // K<code>数量
  QString total_quantities;
  QString amounts;  // K<code>金额
  QString total_amounts;
  QString label_prices;  // 价格
  QString barcodes;      // 总条码
};

// The stock texts of the current record of a goods table for the warehouse `code`.
StockTexts read_stock_texts(platform::db::Table& table, const QString& code);

// The grand total of a quantity or amount text: its last cell, as a number.
double matrix_grand_total(const QString& text);

// The unit the stock windows show for a units text: the base unit (the entry of
// value 1) when the goods has several units, else the text itself.
QString current_unit(const QString& units, bool several_units);

// The stock texts the editor shows for the goods `number` and the warehouse
// `code`: as the goods table holds them now; the work table's record
// `work_record` (counted from 1) only when the goods has gone from the goods
// table since the overview listed it (a save then fails). Empty texts when
// neither table opens.
StockTexts read_editor_stock(const QString& goods_table_path, const QString& work_table_path,
                             const QString& password, const QString& number, int work_record,
                             const QString& code);

// The matrices of the stock matrix editor: this warehouse's four, which are typed
// into, and the three shown to browse.
enum StockMatrix : int {
  kStockQuantities,
  kStockAmounts,
  kStockLabelPrices,
  kStockBarcodes,
  kStockTotalQuantities,
  kStockTotalAmounts,
  kStockUnitPrices,
  kStockMatrixCount
};
// The figures kept as one value when their matrix is switched off, in the
// editor's boxes.
enum class StockFigure { kQuantity, kAmount, kLabelPrice, kBarcode };

// Whether the flags keep that matrix (else the figure is one value).
bool stock_matrix_on(const ExtensionFlags& flags, StockMatrix which);

// What the stock matrix editor shows for one goods and one warehouse, laid out as
// its grids and boxes draw it. The window draws from it, hands it what is typed
// and asks it for what to store.
struct StockMatrixState {
  StockTexts texts;
  // Each matrix as its grid shows it; a matrix switched off by the flags is empty.
  std::array<core::MatrixText, kStockMatrixCount> matrices;
  // The boxes: a figure's single value, or the grand total of its matrix.
  QString quantity;
  QString total_quantity;
  QString amount;
  QString total_amount;
  QString label_price;
  QString barcode;
  QString unit;  // the base unit shown beside the quantities
  // This warehouse's four figures as shown when the goods was read or last
  // saved (matrix texts where their flag is on, else the single values).
  std::array<QString, 4> shown;
  // The same four as the goods table held them then: a single value is shown as
  // a plain number ("" as 0, "30.00" as 30) and a box left as it showed it
  // stores nothing, whatever the stored form.
  std::array<QString, 4> stored;
  // The single values typed changes are counted from.
  double quantity_before = 0;
  double total_quantity_before = 0;
  double amount_before = 0;
  double total_amount_before = 0;

  const core::MatrixText& matrix(StockMatrix which) const { return matrices[which]; }
};

// Lays out the stock texts of a goods for the editor:
// - a warehouse matrix and the totals over all warehouses each sized from 行列,
//   their corners the editor's titles; a warehouse without a matrix of its own
//   shows the totals' layout without values (corner "库存总量" / "库存金额"); with
//   neither, both are the empty matrix (corner, 累计, 合计, one empty cell);
// - the amounts, label prices set and barcodes set take the shape, colour names
//   and size names of the quantities when they differ in rows (not when the
//   quantities are one value: they keep their own cells);
// - label prices or barcodes not set yet start from the total quantities without
//   their numbers; neither has a row total;
// - the unit prices follow the totals (see unit_price_matrix);
// - a figure whose matrix is off is its single value: quantities, amounts and
//   label prices read as numbers, the total quantities and barcodes as stored.
void load_stock_state(StockMatrixState* state, const StockTexts& texts);

// Whether a cell of a matrix is typed into: the value cells only, never the
// header row, the colour column, the 合计 row or the 累计 column.
bool is_stock_value_cell(const core::MatrixText& matrix, int row, int column);

// The user typed `text` into a cell of one of this warehouse's matrices. For the
// quantities and amounts the totals over all warehouses move by the change (see
// apply_cell_edit), the boxes show the new grand totals and the unit prices
// follow. Returns the matrices redrawn.
QList<StockMatrix> edit_stock_cell(StockMatrixState* state, StockMatrix which, int row, int column,
                                   const QString& text);

// The user typed a single value into a box. A quantity or amount moves its total
// over all warehouses by the change from the value last loaded or stored.
void type_stock_value(StockMatrixState* state, StockFigure figure, const QString& text);

// A figure typed in the one plain form it is stored and compared in: a quantity,
// an amount or a label price as its number (platform::text::plain_number: "30.00",
// "+30" and "３０" are 30; a text that holds no number stays as it is), a blank
// quantity or amount as 0, a blank label price as no price; a barcode as it is.
QString plain_stock_value(StockFigure figure, const QString& text);
// Whether two texts of a figure hold the same value: alike in their plain forms.
bool same_stock_value(StockFigure figure, const QString& a, const QString& b);

// Whether the state holds typing not stored: a value cell of a matrix that is on,
// or a single value, whose value differs from the one shown when the goods was
// read or last saved (a cell typed back to it, or typed in another form of it, is
// none).
bool stock_typing_pending(const StockMatrixState& state);

// The state holds nothing to store: the quantities are a matrix without a value cell.
bool stock_has_nothing_to_save(const StockMatrixState& state);

// The first cell, in the order quantities, amounts, label prices, barcodes, of a
// matrix that is on and holds a matrix separator: the matrix in `which`.
GridCell first_stock_cell_with_separator(const StockMatrixState& state, StockMatrix* which);

// The first value cell, quantities before amounts before label prices, of a
// matrix that is on, that differs from the figure shown when the goods was read
// or saved (`shown`), and holds no number (a quantity: "." or a lone sign is
// none) or no amount of money (an amount or a label price:
// platform::text::read_money; a label price below nothing is none); an empty
// cell is 0. The matrix in `which`, why in
// `refusal`, naming the cell as `title_of(which)` + "第r行第c列". {-1, -1} when
// every typed cell holds what its matrix takes.
GridCell first_stock_cell_not_money(const StockMatrixState& state,
                                    const std::function<QString(StockMatrix)>& title_of, StockMatrix* which,
                                    QString* refusal);

// Why the box of a single value may not store `text`, naming it `box` ("" when
// it may): only what the user typed over what the box showed is judged, a
// quantity as a number, an amount or a label price as money
// (platform::text::read_money; a label price below nothing refused); a blank box
// is 0, a blank price no price. A
// figure kept as a matrix, and the barcode, are never refused here.
QString stock_box_refusal(const StockMatrixState& state, StockFigure figure, const QString& text,
                          const QString& box);

// What the editor stores for one goods and one warehouse. The flags are those the
// editor showed: a matrix text where a flag is on, a single value where it is off.
struct StockEdit {
  QString goods_number;
  // The record the editor read the goods from (0: found by its number alone).
  // The save follows it: the goods renumbered since is stored under its number
  // of now, never the goods given its old number.
  qint64 goods_record = 0;
  QString warehouse_code;
  ExtensionFlags flags;
  // 扩展方式 and 行列 as they were when the editor read the goods: the texts it
  // built are only right for a goods still laid out so.
  QString loaded_flags_text;
  QString loaded_row_col;
  // The totals over all warehouses as read: a warehouse without a matrix of its
  // own was laid out from their colours and sizes.
  QString loaded_total_quantities;
  QString loaded_total_amounts;
  QString quantities;
  QString amounts;
  QString label_prices;
  QString barcodes;
  // The same four as the editor showed them when it read the goods: what the
  // user changed is what differs from these, and only that is stored. A figure
  // kept as one value is given as the goods table held it (a box left as shown
  // gives that text back), so a stored "" or "30.00" is no change of its own.
  QString shown_quantities;
  QString shown_amounts;
  QString shown_label_prices;
  QString shown_barcodes;
};

struct StockSaveResult {
  bool ok = false;
  QString error;
  // Not written because the goods' 扩展方式 or 行列 changed since it was read.
  bool goods_changed = false;
  // Not written because the goods read was deleted since (its record is gone; a
  // goods renumbered or renamed since is followed by its record).
  bool goods_gone = false;
  // Not written because the warehouse was deleted since the editor listed it.
  bool warehouse_gone = false;
  // Not written because a label price or barcode the user changed was changed
  // elsewhere since the editor read the goods.
  bool changed_elsewhere = false;
  // This warehouse's texts as stored now.
  QString quantities;
  QString amounts;
  QString label_prices;
  QString barcodes;
  // The totals as stored (matrix texts or single values).
  QString total_quantities;
  QString total_amounts;
  // The goods record as it now stands in the goods table.
  GoodsRecord record;
  // Whether the goods' record in the work table was brought up to it.
  bool work_copy_updated = false;
};

// What the state stores for the goods `number` in the warehouse `code`: the
// matrices that are on with their row and column totals recomputed, the single
// values as typed.
StockEdit stock_edit(const StockMatrixState& state, const QString& number, const QString& code);

// A save succeeded: the state shows what was stored (this warehouse's matrices
// with their totals, the totals over all warehouses as rebuilt) and further
// typing counts from it.
void stock_saved(StockMatrixState* state, const StockEdit& edit, const StockSaveResult& result);

// The totals over all warehouses of one stock kind ("数量" or "金额"): this
// warehouse's new text plus every other warehouse's stored text of `record`,
// position by position for matrices (the header row and colour column come from
// this warehouse's matrix, the corner is `title`, row and column totals follow
// from the sums); as numbers for single values.
QString rebuild_total(const GoodsRecord& record, const QString& warehouse_code, const QString& kind,
                      const QString& warehouse_text, bool matrix, const QString& title);

// Stores the edit: re-reads the goods from the goods table by its number, refuses
// (goods_changed) when its 扩展方式 or 行列, or the colour and size names of its
// totals, differ from the loaded ones. Only what
// the user changed over what was shown is written onto the stored record: the
// quantities and amounts as counts moved by what was typed over what was shown
// (a sale posted meanwhile stays), label prices and barcodes cell by cell, a
// cell changed elsewhere refusing the save (changed_elsewhere) with nothing
// written; the totals are rebuilt over all warehouses from the result (ok when
// that is written); then brings the goods' record in the work table (found by number)
// up to the goods table's. A goods that is no longer in the goods table is not
// written.
[[nodiscard]] StockSaveResult save_stock_matrices(const StockEdit& edit, const QString& goods_table_path,
                                    const QString& work_table_path, const QString& password);

}  // namespace goods
