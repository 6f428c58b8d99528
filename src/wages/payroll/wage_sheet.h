#pragma once

// One month's wage sheet of a structure, as texts: rows 0 and 1 the header
// ("姓  名", "应发项目" over the pay items, "应扣项目" over the deductions,
// "应发小计"; row 1 the item names), one row per member, and the total row "合计";
// column 0 the names, then the pay items, the deductions and the net column.
// The wage window draws its grids from it and hands it back to be totalled,
// carried over to a new shape and saved.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "wages/payroll/wage_structures.h"

namespace wages {

inline const QString kNameCaption = QStringLiteral("姓  名");
inline const QString kPayCaption = QStringLiteral("应发项目");
inline const QString kDeductionCaption = QStringLiteral("应扣项目");
inline const QString kNetCaption = QStringLiteral("应发小计");
inline const QString kTotalCaption = QStringLiteral("合计");
inline constexpr int kSheetHeaderRows = 2;

struct SheetMerge {
  int top, left, bottom, right;
  friend bool operator==(const SheetMerge&, const SheetMerge&) = default;
};

struct WageSheet {
  int pay = 0;         // A: pay item columns 1 … A
  int deductions = 0;  // D: deduction columns A + 1 … A + D
  QVector<QStringList> cells;  // cells[row][column]

  int rows() const { return cells.size(); }
  int columns() const { return pay + deductions + 2; }
  int net_column() const { return columns() - 1; }
  int total_row() const { return rows() - 1; }
  QString text(int row, int column) const;
  void set_text(int row, int column, const QString& text);
  // Row 1's text, or row 0's where row 1 is empty (the name and net columns).
  QString caption(int column) const;
};

// The empty sheet of a structure with these items and members.
WageSheet build_sheet_layout(const QList<WageItem>& items, const QStringList& members);
// The merged header cells of a sheet of A pay and D deduction columns.
QList<SheetMerge> sheet_merges(int pay, int deductions);
// Column widths for a grid `grid_width` pixels wide, in proportion to the byte
// lengths of the captions (94 % of the width shared out).
QList<int> sheet_column_widths(const WageSheet& sheet, int grid_width);

// The amount a sheet cell shows. An older version kept amounts as they were
// typed ("5,000", full-width digits, blanks, "+"): each counts as the amount it
// shows, never as the digits before its first comma. A cell holding no number
// counts 0.
double sheet_amount(const QString& cell);
// Member rows named in `renames` (old name → new) take the new name.
void rename_sheet_members(WageSheet& sheet, const QHash<QString, QString>& renames);
// Every member row's net (pay minus deductions) and the total row, from the
// sheet's own columns (sheet_amount); an empty or non-numeric cell counts 0. Each is written to
// the decimals its amounts show (amount_sum_text).
void total_sheet(WageSheet& sheet);
// `sum`, a sum or difference of the amounts `terms` show, written to the most
// decimals one of them shows: 3000.1 + 200.2 − 3200.2 is "0.1", never
// "0.0999999999999091", and an amount of an older sheet's three decimals keeps them.
QString amount_sum_text(double sum, const QStringList& terms);
// The values of `old_sheet` carried into `layout`: members matched by name (the
// second row of a name with the second row of that name, and so on), columns by
// trimmed caption; then totalled.
WageSheet restructure_sheet(const WageSheet& old_sheet, const WageSheet& layout);

// The sheet to save for the month: `typed` (the sheet on screen) with each item
// amount the user changed from `shown` (the sheet as it was opened) applied onto
// `stored` (the month as saved now; nullptr while it is not), and every amount
// only others changed kept as stored: a member saved by another window stays.
// Members match by name as restructure_sheet matches them, items by trimmed caption; an
// amount compares as a number (empty is 0). nullopt when an amount the user
// changed was changed elsewhere too. Not totalled.
std::optional<WageSheet> merge_sheet_edits(const WageSheet& shown, const WageSheet& typed, const WageSheet* stored);

// The sheet of a grid's texts, its item counts read from the row 0 header
// (the deductions start under "应扣项目", else at the net column).
WageSheet sheet_from_texts(const QVector<QStringList>& cells);

// The whole number a year or month box holds as people type it (full-width
// digits from a Chinese input method, blanks at the ends, a leading zero),
// within [low, high]; false when it holds none.
bool typed_whole_number(const QString& text, int low, int high, int* out);
// Such a box's text as the program reads it (" 3", "03" and "３" are "3"), for a
// caption; a text that holds no such number as typed.
QString typed_whole_number_text(const QString& text, int low, int high);

}  // namespace wages
