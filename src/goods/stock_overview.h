#pragma once

#include <functional>
#include <optional>

// The stock overview's data: the work table it lists from, the rows it lists, the
// alarm state of a row and the spreadsheet export of the list. No windows here.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "goods/goods_table.h"

namespace platform::db {
class Table;
}

namespace goods {

inline const QString kAllGoodsCaption = QStringLiteral("全部商品");
inline const QString kWarehouseTotalsCaption = QStringLiteral("仓库合计");
inline const QString kAllGoodsTitleSuffix = QStringLiteral("商品库存明细表");
inline const QString kClassTitleInfix = QStringLiteral("商品分类库存表—");
inline const QString kStockTotalRowCaption = QStringLiteral("合计");

// Columns of the overview's grid 库存总表.
enum StockColumn : int {
  kStockColumnNumber = 0,
  kStockColumnName = 1,
  kStockColumnFlags = 2,
  kStockColumnUpper = 3,
  kStockColumnLower = 4,
  kStockColumnBarcode = 5,
  kStockColumnQuantity = 6,
  kStockColumnAmount = 7,
  kStockColumnTotalQuantity = 8,
  kStockColumnUnit = 9,
  kStockColumnTotalAmount = 10,
  kStockColumnUnitPrice = 11,
  kStockColumnCount = 12,
};
// Header rows above the first goods row.
inline constexpr int kStockHeaderRows = 2;

// Empties the work table and copies into it every goods of the goods table, or
// only those of the class `class_path` (the class itself and the classes below
// it, "\"-joined: 服装\男士 does not take 服装\男士服装). False, with `error`, when
// the work table could not be emptied or filled.
[[nodiscard]] bool fill_stock_work_table(const QString& goods_table_path, const QString& work_table_path,
                           const QString& password, const QString& class_path, QString* error = nullptr);

// Whether an extension flags text has exactly five parts: only such goods show
// stock figures.
bool has_five_flags(const QString& flags_text);

// A stock field as a number text: the matrix's grand total (its last cell) when
// the field holds a matrix, else the field itself; empty and non-numbers give "0".
QString stock_cell_value(const QString& field_text, bool matrix);

// The twelve cells of the overview row of a goods for the warehouse `code`.
// Goods whose flags are not five show no stock figures (columns 6 to 11 empty).
// The unit price stays empty: only the stock matrix editor's save writes it.
QStringList stock_row_cells(const GoodsRecord& record, const QString& code);
// Columns 6 and 7 (this warehouse's quantity and amount) of a goods; false, with
// both left alone, when its flags are not five.
bool warehouse_stock_cells(const GoodsRecord& record, const QString& code, QString* quantity,
                           QString* amount);

// A goods as an overview row lists it: its record in the goods table when the
// list was filled (0: none), and the number and name the row shows. A number
// may be given to another goods while the list stands; the record stays.
struct ListedGoods {
  qint64 record = 0;
  QString number;
  QString name;
};
// The goods a row listed is gone from the goods table since.
inline const QString kListedGoodsGoneMessage = QStringLiteral("商品“%1”（编号%2）已在别处删除，请重新列出商品");

// Gives each listed goods its record in the goods table, found by its number
// (the list was filled from the table just now).
void find_listed_records(const QString& goods_table_path, const QString& password, QList<ListedGoods>* listed);
// The goods a row listed as the goods table holds it now: its record, under the
// number and name it has now (renumbered or renamed since, or both, its old
// number perhaps another goods'). nullopt when it is gone: its record deleted (a
// goods added since takes a key of its own, never that one). A goods listed
// without a record is found by its number.
std::optional<ListedGoods> listed_goods_now(const QString& goods_table_path, const QString& password,
                                            const ListedGoods& listed);
// Columns 6 and 7 for the warehouse `code` of each listed goods, as the goods
// table holds it now, found as listed_goods_now finds it (by its record): a goods
// renumbered since shows its own stock, never that of a goods given its old
// number. In the order listed; nullopt for a goods gone. `cells` stays empty for a
// goods without five flags.
struct ListedStock {
  ListedGoods now;
  QStringList cells;  // quantity, amount
};
QList<std::optional<ListedStock>> listed_stock_now(const QString& goods_table_path, const QString& password,
                                                   const QList<ListedGoods>& listed, const QString& code);

// The work table's copy of a goods listed under `listed_number` takes the number
// and name of `now`: the stock print and the editor's save find the goods shown
// in it by the number the editor shows.
void follow_listed_goods(const QString& work_table_path, const QString& password, const QString& listed_number,
                         const ListedGoods& now);

enum class StockAlarm { kNormal, kShort, kOver };
// Above the upper limit ("超额"), below the lower limit ("不够"), or normal. An
// upper limit of 0 is no limit.
StockAlarm stock_alarm(double quantity, double upper, double lower);
// The alarm state of an overview row from its cells: its total quantity against
// its limits.
StockAlarm stock_row_alarm(const QStringList& cells);

// The columns the totals row adds up: amounts add up over the goods, quantities
// of different goods (in different units) do not.
inline const QList<int> kStockSumColumns = {kStockColumnAmount, kStockColumnTotalAmount};

// Hands `row` the goods rows of the overview for the warehouse `code`, one per
// work-table record in its order, with their alarm states, as they are read: the
// list is never held twice. Only the fields a row shows are read. False, with
// no row handed, when the work table cannot be opened.
bool walk_stock_overview_rows(const QString& work_table_path, const QString& password, const QString& code,
                              const std::function<void(const QStringList& cells, StockAlarm alarm)>& row);

inline const QString kExcelFilter = QStringLiteral("EXCEL文件|*.xlsx");
inline const QString kExcelExtension = QStringLiteral(".xlsx");
inline const QString kExcelFailedMessage = QStringLiteral("创建EXCEL文件失败。");
inline const QString kExcelFailedTitle = QStringLiteral("失败");
inline const QString kExcelSheetName = QStringLiteral("sheet1");

// The overview's columns that hold numbers (limits, quantities, amounts, unit price).
inline const QList<int> kStockNumberColumns = {kStockColumnUpper,         kStockColumnLower,
                                               kStockColumnQuantity,      kStockColumnAmount,
                                               kStockColumnTotalQuantity, kStockColumnTotalAmount,
                                               kStockColumnUnitPrice};

// Writes the cells (rows of texts) into a workbook with the one sheet "sheet1"
// and saves it under `path` as .xlsx: below the header rows, a cell of one of
// `number_columns` that holds a number is written as a number (a spreadsheet adds
// it up), every other cell as text (goods numbers keep their leading zeros).
// False, with `error`, when it cannot be written; `saved_path` tells the name used.
[[nodiscard]] bool write_stock_workbook(const QList<QStringList>& rows, const QString& path, QString* saved_path = nullptr,
                          QString* error = nullptr, const QList<int>& number_columns = kStockNumberColumns);

}  // namespace goods
