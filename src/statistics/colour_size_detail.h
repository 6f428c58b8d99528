#pragma once

// The drill-down of the statistics below the goods statistics table: the colour ×
// size detail (second level, a row per goods × colour × size item with its sums)
// and the single goods summary (third level, the document lines of one item).
// Each detail window reads a detail table of its own, lsk\lstjmxk with a suffix of
// its own, which its opener writes from its statistics window's full copy (or from
// the year tables, for a barcode) as one sorted copy inside the record database;
// the detail then counts its lines in one pass, and its summaries read the same
// table.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/shared/session.h"
#include "platform/db/condition.h"
#include "statistics/statistics_choices.h"

namespace statistics {

inline const QString kDetailWindowCaption = QStringLiteral("颜色尺码明细统计");
inline const QString kSecondLevelSuffix = QStringLiteral("二级统计表");
inline const QString kSummaryWindowCaption = QStringLiteral("单一商品汇总");
inline const QString kThirdLevelSuffix = QStringLiteral("三级统计表");
inline const QString kTotalsCaption = QStringLiteral("累计");
inline constexpr int kDetailColumns = 13;
inline constexpr int kSummaryColumns = 10;
// The period line, the range (object) line and the header row come first.
inline constexpr int kHeadingRows = 3;

// The detail table of 明细按钮: the lines of the full copy that the statistics grid
// counts (`lines`: a class, a goods, a partner or all), ordered by 名称.
[[nodiscard]] bool write_all_goods_detail(const QString& full_copy_path, const QString& detail_table_path,
                                          const QString& password, const platform::db::Condition& lines,
                                          QString* error);
// The detail table of a goods row: those of the grid's lines whose 编号 is the goods
// number (exactly), ordered by 颜色.
[[nodiscard]] bool write_goods_detail(const QString& full_copy_path, const QString& detail_table_path,
                                      const QString& password, const platform::db::Condition& lines,
                                      const QString& goods_number, QString* error);

// The axis captions of the colour × size matrix, 颜色 and 尺码 when the session
// gives none.
QString row_axis_caption(const core::Session& session);
QString column_axis_caption(const core::Session& session);

// What a colour × size detail window opens with; it keeps all of it, so what its
// statistics window does next never changes it.
struct DetailSetup {
  QString table_path;  // its own detail table, written by the opener; removed when it closes
  QString password;
  QDate start;  // the period its lines were gathered for
  QDate end;
  QString mode;         // the statistics mode of the range line
  QString object;       // the statistics object of the range line
  QString range_title;  // "商品零售区段" and the like
  QString row_caption = QStringLiteral("颜色");
  QString column_caption = QStringLiteral("尺码");
};

// 明细按钮 opens a detail only over a goods statistics table: more than 2 rows and
// more than 8 columns (purchases: 6); the partner ranking is narrower.
bool grid_holds_goods_table(StatisticsKind kind, int rows, int columns);
// A double-click on row `row` of the statistics grid opens the detail of its goods:
// a goods row, neither the caption row nor the last (累计) row, and in the sales
// window a grid of at least 10 columns (the partner ranking has fewer; the
// purchase window opens a detail without items for a ranking row).
bool goods_row_opens_detail(StatisticsKind kind, int row, int rows, int columns);

// "时间区段：" and the dates, joined by `dash` ("——" for the detail, "—— " for
// the summary's period line).
QString detail_period_text(const QDate& start, const QDate& end, const QString& dash);
// "统计范围：" + mode + "      统计对象：" + object.
QString detail_range_text(const QString& mode, const QString& object);
// The object line of a single goods summary.
QString summary_object_text(const QString& goods_number, const QString& goods_name, const QString& row_caption,
                            const QString& colour, const QString& column_caption, const QString& size);

// Row 2 of the detail grid; columns 3 and 4 carry the axis captions.
QStringList colour_size_detail_headers(const QString& row_caption, const QString& column_caption);
// The column widths in per cent of the grid's width (0 hides a column).
QList<int> colour_size_detail_widths(bool purchase);

// The item rows and the totals row of the detail grid, 13 cells each: one row per
// item (实际编号 with its goods number, colour and size, since 实际编号 alone may
// name two items) in the order of its first line, the texts from that line and the sums
// of 数量, 金额 (sales: also 利润, and 成本 = 金额 − 利润) over all its lines; the
// goods name only where it differs from the row before; 均价 = 金额 ÷ 数量 to 2
// decimals, empty for a quantity of 0 or less. Purchases leave 成本 and 利润 empty.
[[nodiscard]] bool fill_colour_size_detail(const QString& detail_table_path, const QString& password, bool purchase,
                                           QList<QStringList>* rows, QString* error);

// What a double-click on a detail item hands the single goods summary, which keeps
// it.
struct SummaryRequest {
  QString table_path;  // the detail window's own table
  QString key_field = QStringLiteral("实际编号");
  QString key_value;
  // The item's goods, colour and size (when the goods number is given): 实际编号
  // alone may name items of two goods ("S1" + "1" + "11" and "S11" + "1" + "1").
  QString goods_number;
  QString colour;
  QString size;
  int left = 0;
  int top = 0;
  int width = 800;
  int height = 500;
  QString range_title;
  QString period_text;
  QString object_text;
  int purchase_flag = 0;
  QString row_caption = QStringLiteral("颜色");
  QString column_caption = QStringLiteral("尺码");
};

QStringList single_goods_summary_headers(const QString& row_caption, const QString& column_caption);
QList<int> single_goods_summary_widths(bool purchase);
// The line rows and the totals row of the summary, 10 cells each: the records of
// the request's table whose key field equals the key value exactly (and, with a
// goods number, whose 编号, 颜色 and 尺码 are the item's), in table order; 成本 = 金额 − 利润 line by line. No match gives the totals row alone,
// with zero sums.
[[nodiscard]] bool fill_single_goods_summary(const SummaryRequest& request, const QString& password,
                                             QList<QStringList>* rows, QString* error);

}  // namespace statistics
