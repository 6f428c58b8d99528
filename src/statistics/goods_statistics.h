#pragma once

// The views of the statistics grid that count the gathered lines: the goods
// statistics table (a line per goods: quantity, unit, average price, amount and,
// for sales, cost and profit) and the partner ranking (a line per partner: amount
// and, for sales, cost and profit), each closed by its 累计 line, and what the
// class and detail trees of the statistics windows ask of them.
//
// The database groups and sums: the chosen lines of the work table lsk\sjk.edb
// become one record per goods (per partner) in lsk\zztj.edb, in ascending goods
// number (partner name) order, with 数量, 金额 and 利润 summed over every line of
// the goods wherever the lines lie; the grid is read from those few records. A
// year of a busy shop is half a million lines over thousands of goods.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/condition.h"
#include "statistics/statistics_choices.h"

namespace statistics {

// What a statistics grid shows, without the grid: the column widths in per cent of
// the grid's width (0 hides a column) and the rows, row 0 the captions, the last
// row the 累计 line. Every row has a cell per column.
struct StatisticsGrid {
  QList<int> width_percents;
  QList<QStringList> rows;
};

// The work files the views read and write.
struct StatisticsFiles {
  QString work_table_path;    // lsk\sjk.edb
  QString sorted_table_path;  // lsk\zztj.edb
  QString password;
};

// The entries of the class tree and of its modes.
inline const QString kClassEntry = QStringLiteral("指定类别");
inline const QString kAllGoodsEntry = QStringLiteral("全部商品");
inline const QString kOneGoodsEntry = QStringLiteral("指定商品");
inline const QString kAllPartnersEntry = QStringLiteral("所有单位");
inline const QString kOnePartnerEntry = QStringLiteral("指定单位");
inline const QString kClassMode = QStringLiteral("分类汇总");
inline const QString kGoodsMode = QStringLiteral("商品统计");
inline const QString kPartnerMode = QStringLiteral("单位排行");
// The object line of the partner ranking.
inline const QString kPartnerRankingObject = QStringLiteral("统计对象：小类汇总");
// The sales window's partner list begins with the partner of documents without one.
inline const QString kDefaultPartner = QStringLiteral("默认");
// The purchase window's lookup prompt, never a goods.
inline const QString kLookupPrompt = QStringLiteral("请输入商品快捷方式");

// Which gathered lines a goods statistics table counts.
// A goods class: 分类 is the class path or a path below it ("服装" takes
// "服装\男装", never a sibling class "服装鞋帽").
platform::db::Condition class_lines(const QString& class_path);
// One goods: 编号 exactly, letter case included.
platform::db::Condition goods_lines(const QString& goods_number);
// One partner: 单位名 exactly.
platform::db::Condition partner_lines(const QString& partner);

// The goods name of a detail item of the quick goods lookup, goods number "/"
// goods name, whose goods number the item keeps: what follows the number and its
// "/" ("JK/01/夹克" of JK/01 is 夹克). An item that does not begin with its number
// gives the part after its last "/" (the whole text when it holds none).
QString goods_name_of_item(const QString& item, const QString& goods_number);

// Writes lsk\zztj.edb from the work table's `lines` (one record per goods, by
// goods number: 编号, 实际编号, 名称, 颜色, 尺码, 数量, 单位, 金额 and, for sales,
// 利润, 日期, 单据号; the sums over the goods' lines, the rest from its first line)
// and gives the goods statistics table: sales 12 columns, purchases 9. The average
// price is the amount over the quantity to 2 decimals, empty for a quantity of 0
// or less. False with the reason when a table could not be read or written.
[[nodiscard]] bool fill_goods_statistics_table(const StatisticsFiles& files, StatisticsKind kind,
                                               const platform::db::Condition& lines, StatisticsGrid* grid,
                                               QString* error);

// Writes lsk\zztj.edb with one record per partner (单位名, 金额 and 利润 summed over
// its lines), by partner name, and gives the ranking: sales 序号, 单位名称, 金额合计,
// 成本合计, 利润合计; purchases the first three only. Lines without a partner name
// form their own line.
[[nodiscard]] bool fill_partner_ranking(const StatisticsFiles& files, StatisticsKind kind, StatisticsGrid* grid,
                                        QString* error);

// The items of the detail tree for 指定单位: the sales window's "默认" and every
// 单位名称 of the customer table, the purchase window's every 单位名称 of the
// supplier table, in table order; a partner table that does not exist adds none.
[[nodiscard]] bool partner_items(StatisticsKind kind, const QString& partner_table_path, const QString& password,
                                 QStringList* items, QString* error);

// The report caption printed after "统计时间：": the period and the object, for a
// class tree entry (全部商品, 所有单位) and for a detail tree item in a mode.
QString class_entry_caption(StatisticsKind kind, const QString& entry, const QDate& start, const QDate& end);
QString detail_item_caption(StatisticsKind kind, const QString& mode, const QDate& start, const QDate& end,
                            const QString& object);

}  // namespace statistics
