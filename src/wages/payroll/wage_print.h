#pragma once

// The wage sheet as a printed report: the title, the line naming the structure
// and the month, the two-row column header and the sheet's rows, laid out by
// section "当前操作表" of the wages folder's dycc.ini.

#include <QList>
#include <QString>

#include "core/shared/print_settings.h"
#include "platform/print/report.h"
#include "wages/payroll/wage_sheet.h"

namespace wages {

inline const QString kSheetPrintSection = QStringLiteral("当前操作表");
inline const QString kSheetPrintWindowCaption = QStringLiteral("工资打印设置");

// What the print puts around the sheet.
struct SheetPrintHeading {
  QString company;
  QString structure;
  QString year_text;
  QString month_text;
};

// The report of the sheet (its grid's column widths given) and its page, from the
// settings file's section "当前操作表" (missing keys take their defaults).
platform::print::Report wage_sheet_report(const WageSheet& sheet, const QList<int>& column_widths,
                                          const SheetPrintHeading& heading, const QString& settings_file,
                                          platform::print::PageSetup* page);
// The column where the month text starts, counted from 1: half the columns, a half
// rounded up, plus one.
int month_column(const WageSheet& sheet);
// The defaults the print settings window shows for the section.
core::PrintSettingsDefaults sheet_print_defaults(const QString& company);

}  // namespace wages
