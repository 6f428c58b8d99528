#pragma once

// Wage strips: one strip of four rows per staff member of a sheet (the group
// header, the item names, the member's values, a cut line), for printing and
// cutting apart.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "wages/payroll/wage_sheet.h"

namespace wages {

inline const QString kCutLine = QStringLiteral("----裁剪线") + QString(55, u'-');
inline constexpr int kStripRows = 4;

// The strips of the sheet's member rows (none for a sheet of three rows or fewer).
QVector<QStringList> strip_rows(const WageSheet& sheet);
// The strip columns in the sheet columns' exact proportions of 97.5 % of the
// strip grid's width.
QList<int> strip_column_widths(const QList<int>& sheet_widths, int strip_width);

}  // namespace wages
