#pragma once

// The formula editor without its window: which cell of which template grid it
// edits, text or formula mode by column, the composing choices (form, sign,
// kind letter), the result text, and how subject terms ("+现金y",
// "+应收账款/华联商厦y") and in-table terms ("+07应收账款") are appended.
//
// A formula cell is loaded without its leading "$" or "%": the form is the
// choice of 统计形式, and "添加" writes the form before the result, so editing a
// formula again never doubles its sign.

#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/reports/formula_evaluation.h"
#include "accounting/reports/report_templates.h"

namespace accounting {

inline const QString kBlankDetail = QStringLiteral("留空");
inline const QString kSubjectFormCaption = QStringLiteral("科目余额计算");
inline const QString kInTableFormCaption = QStringLiteral("表内合计");
inline const QStringList kSignChoices = {QStringLiteral("+"), QStringLiteral("-")};
inline const QStringList kKindChoices = {QStringLiteral("借方数"), QStringLiteral("贷方数"), QStringLiteral("余额数")};
inline const QString kChooseFormMessage = QStringLiteral("请选选择项目统计形式");
inline const QString kChooseSignMessage = QStringLiteral("请选选择添加符号");
inline const QString kChooseSignOrKindMessage = QStringLiteral("请选选择添加符号或资金类型");
inline const QString kChooseDataSignMessage = QStringLiteral("请选择数据符号");
inline const QString kRowOutOfRangeMessage = QStringLiteral("表格行数超出范围");
inline const QString kChooseFirstLevelMessage = QStringLiteral("请选择一级科目");
// A subject picked from the list that the chart does not hold (a caption listed
// for an in-table sum, the form switched since): no term is composed of it.
inline const QString kNotAFirstLevelSubjectMessage = QStringLiteral("“%1”不是科目表中的一级科目，请重新选择");

// "$" for 科目余额计算, "%" for 表内合计, "" for no choice.
QString form_of_caption(const QString& caption);
// "j", "d", "y" for 借方数, 贷方数, 余额数; "" otherwise.
QString kind_of_caption(const QString& caption);

struct FormulaEditorState {
  StatementKind statement = StatementKind::kBalanceSheet;
  int row = 1;        // the target grid's current cell
  int column = 0;
  int last_row = 1;   // the grid's last row
  int last_column = 0;
  bool formula_mode = false;
  QString form;   // formula_form
  QString sign;   // formula_sign
  QString kind;   // formula_kind
  QString result;
};

// The editor on a cell holding `text`: formula mode on a formula column (the
// text without its leading "$" or "%" in the result, the form taken from it, an
// empty cell with no form chosen taking "$"), text mode elsewhere (form "").
void load_editor_cell(FormulaEditorState* editor, int row, int column, const QString& text);

// 统计形式 chosen: a formula holds terms of one form, so another form than the
// result's starts a new formula (the result emptied, true returned); the
// evaluation would count the other form's terms as 0.
bool choose_form(FormulaEditorState* editor, const QString& form);

// The text "添加" writes into the cell: the form, then the result.
QString editor_cell_text(const FormulaEditorState& editor);

// Where "添加" moves: one row down unless on the last row.
int row_after_add(const FormulaEditorState& editor);
// Where an arrow moves, -1/+1 rows or columns within the body rows 1..last.
std::pair<int, int> moved_cell(const FormulaEditorState& editor, int rows, int columns);

// Appends `term`, joined by "，".
void append_term(FormulaEditorState* editor, const QString& term);

// A subject term of the state's sign and kind letter: `subject`, then "/" and
// `detail` unless it is empty or 留空. A name holding "，" or "。" is refused
// (the message names it); nothing is appended then.
QString add_subject_term(FormulaEditorState* editor, const QString& subject, const QString& detail);
// An in-table term for row `row` (from 1) with its caption as listed: the sign,
// the row as two digits, the caption. kChooseDataSignMessage without a sign,
// kRowOutOfRangeMessage past row 99, a refusal for a caption holding a
// separator; nothing appended then.
QString add_in_table_term(FormulaEditorState* editor, int row, const QString& caption);

// The subjects whose 快捷方式 begins with `typed` (GBK bytes), in table order.
QStringList subjects_by_typed_shortcut(const QString& books_folder, const QString& password, const QString& typed);
// 留空, then the details of `subject` in slkm.edb, then in dlkm.edb.
QStringList detail_choices(const QString& books_folder, const QString& password, const QString& subject);
// The 总账科目 of zzkm.edb in table order.
QStringList first_level_subject_names(const QString& books_folder, const QString& password);

// What the editor says of the cell as it stands: the terms of a "$" formula
// naming a subject the chart does not hold ("科目表中没有：+生产成本j"), which
// would count 0; empty when there is none.
QString unknown_terms_notice(const FormulaEditorState& editor, const SubjectChart& chart);

}  // namespace accounting
