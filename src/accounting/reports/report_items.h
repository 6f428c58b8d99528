#pragma once

// The report item window "会计报表项目设置" without its units: the four template
// grids (columns, captions, widths, the columns 打印字段 hides), their rows as
// bbbj.ini holds them, and the save of one statement's rows back into the file.

#include <QList>
#include <QString>
#include <QStringList>

#include "accounting/reports/report_templates.h"

namespace accounting {

inline const QString kReportItemsWindowTitle = QStringLiteral("会计报表项目设置");
inline const QString kSaveDoneMessage = QStringLiteral("保存完成");
inline const QString kSaveFailedMessage = QStringLiteral("保存失败");

// A template grid: 7 columns (left caption, line number, formula, spacer, right
// caption, line number, formula) or 3; row 0 the header.
struct ReportItemGrid {
  QStringList captions;
  QList<int> widths;  // per cent of the grid's width
};
const ReportItemGrid& report_item_grid(StatementKind kind);
inline constexpr int kLeftFormulaColumn = 2;
inline constexpr int kRightFormulaColumn = 6;
// Columns 2 and, on the seven-column grids, 6 hold formulas; the others texts.
bool is_formula_column(StatementKind kind, int column);

// The rows of a statement as its grid shows them (row k: template item k), every
// cell the item's text as stored, leading blanks kept, "0" an empty cell.
QList<QStringList> load_report_items(const QString& file, StatementKind kind);

// The columns that 打印字段 of the statement's template print section hides.
QList<int> unprinted_columns(const QString& file, StatementKind kind);

// Why a cell's text cannot be stored (the lists have no escaping): a caption or
// line number holding "，" or "。", a formula holding "。"; empty when it can.
QString item_cell_refusal(StatementKind kind, int row, int column, const QString& text);

struct TemplateSave {
  bool saved = false;
  QString message;  // kSaveDoneMessage, a refusal naming the cell, or kSaveFailedMessage and the reason
};
// Writes the rows of a statement (its grid without the header) as the keys of its
// section, an empty cell as "0", in one replacement of the file, then reads them
// back. A refused cell writes nothing.
[[nodiscard]] TemplateSave save_report_template(const QString& file, StatementKind kind,
                                                const QList<QStringList>& rows);

}  // namespace accounting
