#pragma once

// The roster's printed forms: the staff card "人  事  档  案  卡" (also the card
// view of page "档案卡片 ") and the blank job application form "应聘登记表", both
// 44 rows by 7 columns on A4, and the settings of the list print (section
// "人事表" of the staff folder's dycc.ini).

#include <QString>

#include "core/shared/print_settings.h"
#include "platform/print/report.h"
#include "wages/roster/roster_tables.h"

namespace wages {

inline const QString kRosterPrintSection = QStringLiteral("人事表");
inline const QString kRosterPrintWindowCaption = QStringLiteral("花名册打印设置");
inline const QString kZoomSection = QStringLiteral("缩放");
inline const QString kZoomKey = QStringLiteral("比例");
inline const QString kStaffCardTitle = QStringLiteral("人  事  档  案  卡");
inline const QString kApplicationFormTitle = QStringLiteral("应聘登记表");

// The defaults the roster passes for section "人事表": `title` is the roster title.
core::PrintSettingsDefaults roster_print_defaults(const QString& title);
// 打印字段 as stored (or its default), one flag per list column.
QStringList roster_print_flags(const QString& settings_file);

// The staff card with the record's values (none when `staff` is null): an
// empty date stays empty, an empty photo leaves the block blank.
platform::print::Report staff_card_report(const RosterRow* staff);
platform::print::Report application_form_report();
// A4 portrait with the forms' margins of 100.
platform::print::PageSetup roster_form_page();

}  // namespace wages
