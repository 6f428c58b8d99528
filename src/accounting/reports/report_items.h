#pragma once

// The report item window "会计报表项目设置" without its units: the four template
// grids (columns, captions, widths, the columns 打印字段 hides), their rows as
// bbbj.ini holds them, and the save of one statement's rows back into the file.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/reports/formula_evaluation.h"
#include "accounting/reports/report_templates.h"

namespace accounting {

inline const QString kReportItemsWindowTitle = QStringLiteral("会计报表项目设置");
inline const QString kSaveDoneMessage = QStringLiteral("保存完成");
inline const QString kReportItemsSaveFailedMessage = QStringLiteral("保存失败");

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

// In-table terms name the rows of their side by number, so a row inserted into or
// deleted from a template grid moves the rows the terms below it name; the terms
// follow those rows. `rows` are the grid's rows as load_report_items gives them
// (row k: rows[k - 1]); only their formula cells change.
// Before a row is inserted as row `at`: every term naming row `at` or a row below
// names the row one further down. Refused (naming the formula), nothing changed,
// when a term would name a row past 99.
QString follow_inserted_row(StatementKind kind, QList<QStringList>* rows, int at);
// Before row `row` is deleted: refused, nothing changed, while a term of another
// row names it (the refusal names those rows); else every term naming a row below
// it names the row one further up.
QString follow_deleted_row(StatementKind kind, QList<QStringList>* rows, int row);

// The columns that 打印字段 of the statement's template print section hides.
QList<int> unprinted_columns(const QString& file, StatementKind kind);

// Why a cell's text cannot be stored (the lists have no escaping): a caption or
// line number holding "，" or "。", a formula holding "。", any cell holding a
// line break (pasted text); empty when it can.
QString item_cell_refusal(StatementKind kind, int row, int column, const QString& text);

// A formula typed as people type it: blanks around it or around its terms, or an
// input method's full-width "＄" or "％" before them, are no part of it (" $+现金y"
// would otherwise count nothing, silently). Any other text comes back as typed.
QString plain_typed_formula(const QString& typed);
// `rows` with each formula cell the user typed (a text other than its own row's in
// `shown`, the rows as the window showed them, one for each of `rows`; empty for a
// row inserted since) in its plain form; texts shown as stored stay as they are.
QList<QStringList> rows_with_plain_typed_formulas(StatementKind kind, const QList<QStringList>& rows,
                                                  const QList<QStringList>& shown);

// The statement's keys as the file holds them now, in the order a save writes
// them ("\n" for a missing key): what a window read, so that its save can tell
// whether another window saved the statement meanwhile.
QStringList stored_template_keys(const QString& file, StatementKind kind);

// The positions of the formula keys in stored_template_keys.
QList<int> stored_formula_key_indexes(StatementKind kind);

// "资产负债表计算模板在本窗口读入后已被另外保存……": the refusal of a save whose
// statement changed in the file since the window read it.
QString template_changed_message(StatementKind kind);

struct TemplateSave {
  bool saved = false;
  QString message;     // kSaveDoneMessage, a refusal, or kReportItemsSaveFailedMessage and the reason
  QStringList stored;  // after a save, stored_template_keys as written
};
// Writes the rows of a statement (its grid without the header) as the keys of its
// section, an empty cell as "0", in one replacement of the file, then reads them
// back; the other sections and keys stay as the file holds them at the save. A
// refused cell writes nothing. With `read_before` (stored_template_keys as the
// window read them), a statement saved by another window since is refused with
// template_changed_message and kept. With `chart` (the chart of subjects as it is
// at the save), a subject term the chart does not hold and the statement's stored
// formulas do not hold either is refused, naming it (gone_subject_terms_message):
// a term composed for a subject that was deleted while the window held it unsaved
// would name what is gone. What is stored passes as stored.
[[nodiscard]] TemplateSave save_report_template(const QString& file, StatementKind kind,
                                                const QList<QStringList>& rows,
                                                const std::optional<QStringList>& read_before = std::nullopt,
                                                const SubjectChart* chart = nullptr);

// "以下公式项目的科目不在科目表中（可能已被删除），本次未保存：\n第3行：+差旅费y" for
// `rows` as unknown_term_rows gives them; empty for none.
QString gone_subject_terms_message(const QStringList& rows);

}  // namespace accounting
