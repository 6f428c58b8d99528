#pragma once

// Stock posting: the lines of a posted document move the stock of their goods in
// the goods table spkc.edb, per colour x size cell for goods kept so (the warehouse's
// K<no>数量 / K<no>金额 matrices and the totals over all warehouses 合计数量 /
// 合计金额, each cell with its colour's 累计, its size's 合计 and the grand total),
// as plain numbers for the others. Sales, stock-in returns and losses take stock
// out, customer returns, purchases, stock-in and gains bring it in, a transfer
// moves it between two warehouses and leaves the totals alone, replenishment only
// checks that its goods exist.

#include <QString>

#include "core/shared/matrix_text.h"
#include "documents/posting/document_files.h"

namespace documents {

inline const QString kGoodsNumberMissingMessage = QStringLiteral("编号不存在");
inline const QString kNoMatrixLayoutMessage = QStringLiteral("没有设置扩展尺码信息，请修改");
inline const QString kGoodsLayoutChangedMessage = QStringLiteral("商品%1的颜色尺码设置已在别处修改，请删除该行后重新录入");

enum class StockDirection { kNone, kAdd, kSubtract, kMove };
// 1, 2, 9, 11 subtract; 4, 5, 8, 12 add; 10 moves; 7 (and anything else) none.
// Orders are posted as what they become: 3 as 2, 6 as 5.
StockDirection stock_direction(int document_type);

// What the stock step takes: the document's type and warehouses, its lines and the
// goods table.
struct StockPosting {
  int document_type = 0;
  QString warehouse_number;          // the document's warehouse (调出仓库 of a transfer)
  QString partner_warehouse_number;  // 调入仓库 of a transfer, 报溢仓库 of a gain
  LineRows lines;
  QString goods_table_path;
  QString password;
};

// Moves the stock of every line. A line whose goods is not in the goods table fails
// the step with kGoodsNumberMissingMessage, one entered as a plain number for a goods
// kept by colour x size now (or the other way round) with kGoodsLayoutChangedMessage, a colour x size line whose goods has no
// matrix for the warehouse nor a total matrix to take the layout from, or whose cell
// lies outside the stored matrix, with kNoMatrixLayoutMessage; a failed write with
// the table's error. Writes within the caller's atomic change when one is open (it
// must name the goods table), else in one of its own: all lines or nothing.
WriteResult update_stock_from_lines(const StockPosting& posting);

// Adds (`direction` 1) or subtracts (2) `value` at the cell of a line, (row, column)
// as the line grid's 行 and 列 count (from 1: the first colour row and the first
// size column are 2), and at its row total, its column total and the grand total
// of the warehouse matrix and, when it is not empty, of the total matrix. False, and
// neither matrix changed, when the cell is not a colour x size cell of both.
bool apply_matrix_quantity(core::MatrixText* warehouse, core::MatrixText* total, int row, int column, double value,
                           int direction);

}  // namespace documents
