/*
 * Turns a template cell into an editable state and back, with no widget involved. Loading splits
 * the cell text into form and result, each added term is joined to the result, and writing puts
 * the form in front again. Sign and kind letter are taken from the state, so they have to be set
 * before a term is added. The other functions read the subject tables for the names a term can be
 * built from, and list terms the chart does not hold.
 */
#include "accounting/reports/formula_editor.h"

#include "accounting/books/ledger_pages.h"
#include "accounting/books/subject_lists.h"
#include "accounting/reports/report_items.h"

namespace accounting {

namespace {

// Terms are joined by one of these separators, so a name holding one could not be told from two
// terms. An empty return means the name can be used.
QString separator_refusal(const QString& what, const QString& name) {
  if (!name.contains(kCaptionSeparator) && !name.contains(kFormulaSeparator)) return QString();
  return QStringLiteral("%1“%2”含有“，”或“。”，不能写入公式").arg(what, name);
}

}  // namespace

QString form_of_caption(const QString& caption) {
  if (caption == kSubjectFormCaption) return kSubjectFormula;
  if (caption == kInTableFormCaption) return kInTableFormula;
  return QString();
}

QString kind_of_caption(const QString& caption) {
  // The letters run parallel to kKindChoices, so the two lists have to change together: 余额数 is at
  // index 2 and gives y.
  static const QStringList letters = {QStringLiteral("j"), QStringLiteral("d"), QStringLiteral("y")};
  const int at = static_cast<int>(kKindChoices.indexOf(caption));
  return at < 0 ? QString() : letters[at];
}

void load_editor_cell(FormulaEditorState* editor, int row, int column, const QString& text) {
  editor->row = row;
  editor->column = column;
  // The column decides the mode, not the text: a text cell that happens to begin with "$" keeps it
  // in the result.
  editor->formula_mode = is_formula_column(editor->statement, column);
  if (!editor->formula_mode) {
    editor->form.clear();
    editor->result = text;
    return;
  }
  // "$+现金y" is split into form "$" and result "+现金y"; editor_cell_text joins the two again.
  if (text.startsWith(kSubjectFormula) || text.startsWith(kInTableFormula)) {
    editor->form = text.left(1);
    editor->result = text.mid(1);
    return;
  }
  // A form already chosen is kept, so after a "%" cell an empty formula cell starts as "%" too. A
  // text cell in between clears the form, and "$" is taken then.
  if (editor->form.isEmpty()) editor->form = kSubjectFormula;
  editor->result = text;
}

bool choose_form(FormulaEditorState* editor, const QString& form) {
  // Compared before the form is overwritten below. Clearing the choice, or choosing a first form,
  // does not count as a change and keeps the result.
  const bool other = editor->formula_mode && !editor->form.isEmpty() && !form.isEmpty() && form != editor->form &&
                     !editor->result.isEmpty();
  editor->form = form;
  if (other) editor->result.clear();
  return other;
}

QString editor_cell_text(const FormulaEditorState& editor) { return editor.form + editor.result; }

int row_after_add(const FormulaEditorState& editor) {
  return editor.row < editor.last_row ? editor.row + 1 : editor.row;
}

std::pair<int, int> moved_cell(const FormulaEditorState& editor, int rows, int columns) {
  int row = editor.row + rows;
  int column = editor.column + columns;
  // Row 0 is the caption row, so 1 is the lowest row. Each direction is checked by itself, and a
  // step out of range leaves that coordinate unchanged: from the last row, down stays there.
  if (row < 1 || row > editor.last_row) row = editor.row;
  if (column < 0 || column > editor.last_column) column = editor.column;
  return {row, column};
}

void append_term(FormulaEditorState* editor, const QString& term) {
  editor->result = editor->result.isEmpty() ? term : editor->result + kCaptionSeparator + term;
}

QString add_subject_term(FormulaEditorState* editor, const QString& subject, const QString& detail) {
  const bool with_detail = !detail.isEmpty() && detail != kBlankDetail;
  QString refusal = separator_refusal(QStringLiteral("科目"), subject);
  if (refusal.isEmpty() && with_detail) refusal = separator_refusal(QStringLiteral("明细科目"), detail);
  if (!refusal.isEmpty()) return refusal;
  // With sign "-", subject 现金, detail 留空 and kind "j" the term is "-现金j"; the slash appears only
  // together with a detail.
  append_term(editor, editor->sign + subject + (with_detail ? QStringLiteral("/") + detail : QString()) + editor->kind);
  return QString();
}

QString add_in_table_term(FormulaEditorState* editor, int row, const QString& caption) {
  if (editor->sign.isEmpty()) return kChooseDataSignMessage;
  // The term has two digits for the row: 7 is written as 07, and 100 would not fit.
  if (row > 99) return kRowOutOfRangeMessage;
  const QString refusal = separator_refusal(QStringLiteral("项目"), caption);
  if (!refusal.isEmpty()) return refusal;
  append_term(editor, editor->sign + QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')) + caption);
  return QString();
}

QStringList subjects_by_typed_shortcut(const QString& books_folder, const QString& password, const QString& typed) {
  const QList<LedgerSubject> subjects = read_first_level_subjects(books_folder, password);
  QStringList names;
  // The search returns positions in `subjects`, which are turned into names here.
  for (int i : subjects_by_shortcut(subjects, typed)) names << subjects[i].name;
  return names;
}

QStringList detail_choices(const QString& books_folder, const QString& password, const QString& subject) {
  // The blank entry has to stay first: the editor window takes position 0 as "no detail".
  QStringList choices = {kBlankDetail};
  for (const char* table : {"/slkm.edb", "/dlkm.edb"}) {
    for (const SubjectRecord& r : read_subject_records(books_folder + QString::fromUtf8(table), password)) {
      if (r.subject == subject) choices << r.detail;
    }
  }
  return choices;
}

QStringList first_level_subject_names(const QString& books_folder, const QString& password) {
  QStringList names;
  for (const LedgerSubject& s : read_first_level_subjects(books_folder, password)) names << s.name;
  return names;
}

QString unknown_terms_notice(const FormulaEditorState& editor, const SubjectChart& chart) {
  if (!editor.formula_mode) return QString();
  const QStringList unknown = unknown_subject_terms(editor_cell_text(editor), chart);
  return unknown.isEmpty() ? QString() : QStringLiteral("科目表中没有：") + unknown.join(kCaptionSeparator);
}

}  // namespace accounting
