#pragma once

// The import of another accounting unit's settings into the current books: the
// chart of subjects (zzkm.edb and slkm.edb) or the report templates (bbbj.ini),
// copied from the books folder of a unit of vmd\hsdw.edb (hsk\ + the unit's code).
// Widget-free: the import window lists the units and shows the notice returned.

#include <QList>
#include <QString>
#include <optional>

#include "accounting/setup/settings_frame.h"

namespace accounting {

// What an opener asks the import window to copy.
inline constexpr int kImportSubjects = 1;
inline constexpr int kImportReportTemplates = 2;

inline const QString kAccountingUnitTableName = QStringLiteral("hsdw.edb");
inline const QString kReportTemplateFileName = QStringLiteral("bbbj.ini");

inline const QString kImportDoneMessage = QStringLiteral("导入成功");
inline const QString kImportFailedMessage = QStringLiteral("导入失败");
inline const QString kImportNoUnitMessage = QStringLiteral("请选择一个被导入单位");
inline const QString kImportPurposeMessage = QStringLiteral("发生错误,导入失败");
// A source file that is no table of the program's (another format, another
// password), one that lacks a field of the table it would replace (%2 the fields),
// and a template file that is no settings text of report templates: %1 the file.
inline const QString kImportNotOurTableMessage = QStringLiteral("导入失败：%1 不是本系统的表格文件");
inline const QString kImportMissingFieldsMessage = QStringLiteral("导入失败：%1 缺少字段 %2");
inline const QString kImportNotTemplatesMessage = QStringLiteral("导入失败：%1 不是报表模板文件");
// A template file whose "$" formulas name a subject or detail the chart does not
// hold, or hold a term that names none (terms our template holds already aside):
// %1 the file, %2 the first terms.
inline const QString kImportUnknownTermsMessage =
    QStringLiteral("导入失败：%1 的报表公式中有本单位科目表中没有的科目或写法不对的项目（报表中将按0计算）：%2");
inline constexpr int kImportTermsShown = 5;
// A subject name of the source that the chart's add refuses: %1 the name, %2 why.
inline const QString kImportRefusedMessage = QStringLiteral("导入失败：科目“%1”不能导入，%2");
// A subject or detail of the current chart the source lacks while the books
// (voucher lines, wage structures, multi-column books, balances) still name it:
// %1 what holds it ("科目“营业费用”仍被凭证、工资结构使用，不能删除").
inline const QString kImportStillNamedMessage = QStringLiteral("导入失败：%1");

// One accounting unit of hsdw.edb: its name and its code as text.
struct AccountingUnit {
  QString name;
  QString code;
  friend bool operator==(const AccountingUnit&, const AccountingUnit&) = default;
};

// The program directory's settings folder (the session's settings base name, vmd
// when none) + "\hsdw.edb".
QString accounting_unit_table_path();
// The units in table order; a missing or unreadable table gives none.
QList<AccountingUnit> read_accounting_units();

struct ImportOutcome {
  bool done = false;
  Notice notice;
  // The purpose is none the window knows: it closes after the notice.
  bool close_window = false;
  // Why the import failed, for the log (the user sees the notice).
  QString reason;
};

// Copies the settings of `purpose` from the unit with code `unit_code` (none:
// nothing chosen) into the current books. The subjects go as one atomic change:
// the current zzkm.edb and slkm.edb both take the source's records, and a detail
// the source lacks takes what it owns (its unit's partner information in dwxx.edb)
// with it, or nothing changes. bbbj.ini is written beside and renamed into place. A code that is no
// plain folder name, and a source folder that is the current books folder itself,
// are refused before anything is written; so is a source whose chart holds a
// subject name the chart's add refuses (kImportRefusedMessage), a source table
// that is no table of ours or lacks a field of the current one, a template file
// that is no text of report templates, and one whose formulas name what the
// chart does not hold (kImportUnknownTermsMessage; each naming the file).
ImportOutcome import_accounting_settings(int purpose, const std::optional<QString>& unit_code);

}  // namespace accounting
