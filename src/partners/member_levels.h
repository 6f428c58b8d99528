#pragma once

// The member levels of khjb.edb and their save: the level window's grid is the
// working copy, and saving replaces the table with it and carries each level's
// discount ratio into the customers of that level. No widgets.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "partners/save_result.h"
#include "platform/db/field.h"

namespace platform::db {
class LoadedCounts;
}

namespace partners {

inline const QString kLevelTableName = QStringLiteral("khjb.edb");

namespace level_field {
inline const QString kName = QStringLiteral("级别名称");
inline const QString kMayWaive = QStringLiteral("可否免单");
inline const QString kMayDiscount = QStringLiteral("可否折扣");
inline const QString kDiscountRatio = QStringLiteral("折扣比例");
inline const QString kMayOwe = QStringLiteral("可否挂账");
inline const QString kCreditLimit = QStringLiteral("挂账限额");
inline const QString kMayEarnPoints = QStringLiteral("可否积分");
inline const QString kPointsStart = QStringLiteral("积分开始日期");
inline const QString kPointsEnd = QStringLiteral("积分结束日期");
}  // namespace level_field

inline const QString kYes = QStringLiteral("可");
inline const QString kNo = QStringLiteral("否");

// The nine fields of a level, in order; the grid's columns follow them.
platform::db::FieldList level_table_fields();
QStringList level_column_captions();

QString level_table_path(const QString& customer_folder);

// The grid's columns.
inline constexpr int kLevelColumnCount = 9;
inline constexpr int kLevelNameColumn = 0;
inline constexpr int kDiscountColumn = 3;
inline constexpr int kCreditLimitColumn = 5;
inline constexpr int kPointsRightColumn = 6;
inline constexpr int kPointsStartColumn = 7;
inline constexpr int kPointsEndColumn = 8;
// Column widths in percent of the grid's width.
inline constexpr std::array<int, kLevelColumnCount> kLevelColumnPercent = {15, 8, 8, 10, 8, 10, 8, 15, 15};
// Columns that offer the choice 可/否.
inline constexpr std::array<int, 4> kYesNoColumns = {1, 2, 4, 6};
inline constexpr int kLevelRowHeight = 22;

// One level as the grid shows it: nine cell texts in field order.
using LevelRow = QStringList;

struct LevelsLoad {
  bool ok = false;
  QList<LevelRow> rows;
  // Each row's record in the level table (Table::bookmark): a level keeps it through
  // every save that keeps the level, renamed or not (save_levels), and a record key
  // is never given again, so a window that chose a level by it finds the level
  // under its name of now, or finds it gone.
  QList<qint64> records;
  QString error;
};

// Every level in table order. The dates are shown (as "2026年3月10日") only for a
// level whose 可否积分 is exactly "可", and an empty date as an empty cell.
LevelsLoad load_levels(const QString& level_table_path, const QString& password);

inline const QString kLevelsChangedMessage = QStringLiteral("客户级别已在别处修改，请关闭本窗口后重新打开");

// The first cell the save refuses, row by row and left to right: a 可/否 cell
// (kYesNoColumns) that is neither (an empty one would be stored and read as a
// right nobody chose), or a 折扣比例 that is empty, no number, 0 or less or above 1
// (a sale to its members would be priced at nothing or above the price). `text`
// names the row (counted from 1), its level and the column; row 0 when every cell
// is sound.
struct LevelCellRefusal {
  int row = 0;
  int column = 0;
  QString text;
};
// Then a 级别名称 the map of references refuses (core::name_refusal): another row's
// (blanks at the ends not counted: customers name their level by name alone, so the
// two would share them and their terms), empty, or holding a separator of the texts
// it is stored in. Given `loaded_names` (as save_levels takes them), a row that
// still bears the name the table held for it is not judged again (two rows a table
// held under one name stay savable); the refusal names the row that took the name.
// Given `shown_rows` (`shown_rows[i]` the cells row i showed when the grid was
// filled, empty for a row added since), a 挂账限额 or a 可/否 cell that still shows
// what the table held passes as stored, whatever its form (a limit of three
// decimals an older program wrote): only what the user typed is judged.
LevelCellRefusal refused_level_cell(const QList<LevelRow>& rows, const QStringList& loaded_names = {},
                                    const QList<LevelRow>& shown_rows = {});
// Whether a 折扣比例 as the level table holds it is one the save refuses. A table
// written before the save checked its ratios may hold 0: a sale must not price by it.
bool level_ratio_refused(const QString& ratio);

// The rows with each 级别名称 as it is stored (core::name_to_store): without the
// blanks at its ends, and as the table held it (`loaded_names[i]`, as save_levels
// takes them) when typed back with blanks around it. save_levels stores them so.
QList<LevelRow> level_rows_to_store(QList<LevelRow> rows, const QStringList& loaded_names);

// Makes the table hold `rows` (in their order; a limit that is
// no number is stored as 0, a date that is no date as the empty date; a limit
// shown as stored is stored as it was), then sets
// 折扣 of every customer whose 级别 is a row's name to that row's ratio, row by row,
// so a later row of the same name wins. `loaded_names[i]` is the name row i had
// when the grid was filled (empty for a row added since): a level renamed takes
// its customers along, their 级别 set to the new name, unless some row still
// carries the old name. A row loaded from the table keeps its record (the first
// stored record of its loaded name not kept by a row before it), rewritten in its
// place; records no row keeps are removed and rows added since are appended, so a
// level chosen elsewhere by its record is found renamed, or gone when it was
// deleted, whatever now bears its old name. One atomic change: when any write fails, both tables are
// as they were. Refused, nothing written: a cell refused_level_cell refuses (a name
// another row bears included; given `shown_rows`, cells shown as stored pass); a
// stored level no row keeps (neither by name nor renamed) that customers still
// hold (level_held_message); with
// `loaded` (the level table's change count taken when the grid was filled), a
// level table changed since (another window saved, kLevelsChangedMessage).
SaveResult save_levels(const QString& level_table_path, const QString& customer_table_path,
                       const QString& password, const QList<LevelRow>& rows,
                       const platform::db::LoadedCounts* loaded = nullptr,
                       const QStringList& loaded_names = {}, const QList<LevelRow>& shown_rows = {});

// The refusal of deleting the level `name` that `customers` customers hold.
QString level_held_message(const QString& name, int customers);
// How many customers of the customer table hold the level `name` (0 when the table
// cannot be read: the save checks again).
int customers_of_level(const QString& customer_table_path, const QString& password, const QString& name);

// Sets 折扣 of every customer whose 级别 equals a row's name (byte for byte) to
// that row's ratio, row by row; stops at the first failed write. Part of save_levels.
SaveResult copy_level_discounts(const QString& customer_table_path, const QString& password,
                                const QList<LevelRow>& rows);

// Where the date box goes for the grid cell (row, column): over the cell, for the
// two date columns only (nullopt otherwise). `grid` is the grid's rectangle in
// its window.
std::optional<QPoint> level_date_box_position(int grid_left, int grid_top, int grid_width, int row,
                                              int column);

}  // namespace partners
