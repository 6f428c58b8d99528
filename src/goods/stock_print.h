#pragma once

// The stock report "商品库存量价表": per goods, the chosen warehouses' quantities
// and amounts, the totals over all warehouses, the unit prices and the label
// prices, each as one line or as a bordered table of the goods' matrix; and the
// choices of the stock print window kept in cspz.ini. No windows here.

#include <QList>
#include <QString>
#include <QStringList>

#include "goods/warehouse_table.h"
#include "platform/print/report.h"
#include "platform/settings/section_edits.h"

namespace goods {

inline const QString kStockPrintSettingsFile = QStringLiteral("cspz.ini");
inline const QString kStockPrintSection = QStringLiteral("仓库打印");
inline const QString kStockPrintContentsKey = QStringLiteral("表");
inline const QString kStockPrintMethodKey = QStringLiteral("方法");
inline const QString kStockPrintWarehousesKey = QStringLiteral("仓库");
inline const QString kStockPrintPortraitKey = QStringLiteral("方向");

inline const QString kStockReportTitle = QStringLiteral("商品库存量价表");

// The six contents of the report, in the order of the window's list.
enum StockPrintContent : int {
  kPrintWarehouseQuantities = 0,  // 库存数量表
  kPrintTotalQuantities = 1,      // 库存总量表
  kPrintWarehouseAmounts = 2,     // 库存金额表
  kPrintTotalAmounts = 3,         // 库存总额表
  kPrintUnitPrices = 4,           // 库存单价表
  kPrintLabelPrices = 5,          // 标签价格表
};
QStringList stock_print_content_names();
// "当前商品", "全部商品".
QStringList stock_print_method_names();

// A list value of the settings: "1" or "0" per item joined by "|". Reading cuts
// or pads it to `count` items; an item is ticked exactly when its part is "1".
QList<bool> read_checklist_flags(const QString& text, int count);
QString join_checklist_flags(const QList<bool>& ticked);

struct StockPrintOptions {
  QList<bool> contents;    // six, by StockPrintContent
  QList<bool> methods;     // current goods, all goods
  QList<bool> warehouses;  // one per warehouse of the list
  bool portrait = true;

  bool current_goods() const { return methods.value(0); }
  bool all_goods() const { return methods.value(1); }
};

// The choices of [仓库打印] in `settings_file`: all six contents, "全部商品" and
// only the first warehouse, portrait, where the section says nothing.
StockPrintOptions read_stock_print_options(const QString& settings_file, int warehouse_count);
// The warehouse at `position` (from 0, in the warehouse table's order) was deleted:
// its tick leaves the stored list, so the ticks after it stay with their own
// warehouses. A list without that position is left alone. False when the file
// cannot be written.
[[nodiscard]] bool drop_stock_print_warehouse(const QString& settings_file, int position);
// The stored ticks past the first `count` places stand for no warehouse (the list
// was put back shorter by a restore or the initialisation): they go, so a warehouse
// added at such a place starts unticked. False when the file cannot be written.
[[nodiscard]] bool cut_stock_print_warehouses(const QString& settings_file, int count);
// Every choice in one replacement of the file, or nothing (`error` says why).
[[nodiscard]] bool save_stock_print_options(const QString& settings_file, const StockPrintOptions& options,
                                            QString* error = nullptr);
// The warehouse ticks are stored by place in the warehouse table's order, and a
// window keeps the list it read: where each warehouse it lists (by code and name
// as shown, followed through the renames since) stands in the list of now, -1 for
// one deleted since or whose code another warehouse holds now; and how many the
// list of now holds.
struct WarehousePlaces {
  QList<int> places;
  int count_now = 0;

  // A window whose list is the list of now.
  static WarehousePlaces same(int count);
};
WarehousePlaces warehouse_places_of_now(const QList<WarehouseEntry>& now,
                                        const QList<WarehouseAsShown>& listed,
                                        const WarehouseHistory& history);

// What the window's 保存设置 stores: each choice its user changed (`typed` against
// `shown`, the window's lists as filled from `loaded`; each tick of a list a choice
// of its own, though the list is one key) onto the section as read
// now, every other choice as the window showed it unless it was changed elsewhere
// meanwhile; refused with `refusal`, nothing written, when a choice the user
// changed was changed elsewhere too. The window's warehouse ticks go to the places
// `warehouses` gives them; those of a warehouse gone are dropped, and a warehouse
// the window does not list keeps its tick as stored.
[[nodiscard]] platform::settings::SectionSave save_stock_print_edits(
    const QString& settings_file, const WarehousePlaces& warehouses, const StockPrintOptions& loaded,
    const StockPrintOptions& shown, const StockPrintOptions& typed, const QString& refusal);

// What a stock report is made from.
struct StockReportRequest {
  StockPrintOptions options;
  QList<WarehouseEntry> warehouses;  // names and codes, in the order of options.warehouses
  QString goods_number;              // the goods of the stock matrix editor
  int goods_columns = 0;             // column count of its quantity grid
  QString work_table_path;
  QString password;
  QString currency;
  QString operator_name;
};

// Builds the report: the title, one block per goods (the editor's goods, or every
// goods of the work table in record order when "全部商品" is ticked), the footer
// with the print date and the operator. The report has as many columns as the
// widest matrix it prints, so no goods' table is cut.
bool build_stock_report(const StockReportRequest& request, platform::print::Report* report,
                        platform::print::PageSetup* page, QString* error = nullptr);

}  // namespace goods
