#pragma once

// Saving a month's wage sheet: the sheet file, the structure's wage voucher of
// the month in the books (two lines) and its wage records (gzjl.edb), all or
// nothing.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"

namespace wages {

inline const QString kFillInDateMessage = QStringLiteral("请填写时间");
inline const QString kNoStructureMessage = QStringLiteral("还没有选择结构");
// The structure's first-level subject keeps details and none of them was chosen
// (%1: the subject).
inline const QString kWageDetailSubjectMessage =
    QStringLiteral("科目“%1”设有明细科目，请在工资模板设计中为该结构选择它的明细科目");
// The structure posts to a first-level subject the chart no longer holds (%1: the
// structure; %2: the subject): nothing is written.
inline const QString kWageSubjectGoneMessage =
    QStringLiteral("工资分类“%1”的自动核算科目“%2”已不在会计科目中，请在工资表格设计中重新选择");
inline const QString kWageSaveFailedMessage = QStringLiteral("保存失败");
inline const QString kWageSavedMessage = QStringLiteral("保持成功");
// The books were saved but the sheet file could not be put in place (%1: why).
inline const QString kSheetFilePendingMessage =
    QStringLiteral("工资凭证和工资记录已保存，但工资表文件未能放到位（%1），下次启动程序时将自动完成");
inline const QString kVoucherSummaryPrefix = QStringLiteral("发放本月工资(");
inline const QString kCashSubject = QStringLiteral("现金");

// The year and month of the boxes as whole numbers (month 1–12, year 1–9999);
// false when either is none, so "05", "５" and "5" are one month.
bool month_numbers(const QString& year_text, const QString& month_text, int* year, int* month);
// gzk\<structure><year>年<month>月.
QString month_sheet_path(const WageFiles& files, const QString& structure, int year, int month);

struct WageMonth {
  WageStructure structure;  // its posting subjects as the structure list holds them
  QString year_text;
  QString month_text;
  QString operator_name;
};

// Writes the sheet to a file (the wage window saves its grid there).
using SheetFileWriter = std::function<bool(const WageSheet& sheet, const QString& path)>;

inline const QString kWageSheetChangedMessage = QStringLiteral("工资表已在别处修改，请关闭本窗口后重新打开");

// The month's sheet as the window opened it, for a save that writes only what its
// user changed since.
struct SheetOpened {
  WageSheet shown;
  // Reads a saved month's sheet file; nullopt when it cannot be read.
  std::function<std::optional<WageSheet>(const QString& path)> read_sheet;
};

// Totals the sheet from its own columns, writes it beside its place (synced),
// replaces the structure's voucher lines and wage records of the month in one
// atomic change, and only then puts the sheet file in place; before the commit
// the waiting file is named after the records the change commits
// ("<sheet>.<digest>.new"). "保持成功" on success; "保存失败" (error) with every
// file as it was on a failure before the commit; kSheetFilePendingMessage when
// the books were saved but the sheet could not be put in place (the next start
// does it). `totalled` receives the sheet as it was saved. With `loaded` (the
// change counts of jg.edb and gzlm.edb from when the window drew the sheet), a
// structure changed since (its members or items saved in another window) is
// refused with kStructureChangedMessage before anything is written: the sheet
// would post members and items the structure no longer has. With `opened`, the
// month as saved now is read at the save (whether it is saved at all included)
// and the sheet saved is merge_sheet_edits of it: amounts another window saved
// meanwhile stay, and an amount changed both there and here refuses the save
// with kWageSheetChangedMessage, nothing written.
WageOutcome save_wage_month(const WageFiles& files, const WageMonth& month, const WageSheet& sheet,
                            const SheetFileWriter& write_sheet, const QDate& today, WageSheet* totalled = nullptr,
                            const platform::db::LoadedCounts* loaded = nullptr, const SheetOpened* opened = nullptr);

// When the month's sheet of `structure` was last saved, as the save's change noted
// it in gzsj.edb (UTC); null when none did (a sheet an earlier version saved).
QDateTime month_sheet_saved_at(const WageFiles& files, const QString& structure, int year, int month);

// For the program's start, after the table recovery: a sheet file a stopped save
// left beside its place is put in place when the wage records are those its save
// committed, and removed otherwise (its save never reached the books). So the
// month's sheet file and its books are of one save.
void finish_sheet_saves(const WageFiles& files);

}  // namespace wages
