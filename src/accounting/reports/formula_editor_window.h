#pragma once

// The formula editor (800 × 213, caption "当前设置对象：" + statement): edits the
// current cell of a template grid of the report item window. Text cells are
// typed; formulas are composed term by term from the chart of subjects or from
// the statement's own rows, and "添加(F5)" writes the cell and steps down.

#include <QPointer>
#include <QString>
#include <QStringList>

#include "accounting/reports/formula_editor.h"
#include "core/shared/references.h"
#include "platform/ui/form_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform::ui {
class ComboBox;
class Grid;
}  // namespace platform::ui

namespace accounting {

inline const QString kFormulaEditorCaption = QStringLiteral("当前设置对象：");

class FormulaEditorWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  FormulaEditorWindow(const QString& books_folder, const QString& password, QWidget* parent = nullptr);
  ~FormulaEditorWindow() override;

  QLineEdit* 结果编辑框;
  QLabel* 快捷标签;
  QLineEdit* 快捷编辑框;
  QListWidget* 项目显示列表框;
  QLabel* 一级科目标签;
  QComboBox* 一级科目;
  QLabel* 二级科目标签;
  platform::ui::ComboBox* 二级科目;
  QListWidget* 明细列表框;
  QLabel* 加减符号标签;
  QComboBox* 加减符号框;
  QLabel* 统计形式标签;
  QComboBox* 统计形式框;
  QLabel* 方向标签;
  QComboBox* 方向框;
  QLabel* 未知科目标签;  // the terms of the cell naming no subject of the chart
  QPushButton* 按钮1;  // 添加(F5)
  QPushButton* 按钮2;  // 重设
  QPushButton* 按钮3;  // ↑
  QPushButton* 按钮5;  // ↓
  QPushButton* 按钮4;  // ←
  QPushButton* 按钮6;  // →

  // The editor on the current cell of `grid`, a grid of `statement`; the
  // captions are the statement's rows an in-table term can name.
  void open_on(platform::ui::Grid* grid, StatementKind statement, const QStringList& left_captions,
               const QStringList& right_captions);
  const FormulaEditorState& state() const { return state_; }

  void add();
  void reset();
  void move_cell(int rows, int columns);
  void pick_from_list(bool by_enter);
  void pick_detail();
  void fill_detail_drop_down();
  void pick_detail_from_drop_down();

 protected:
  void on_created() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing with a cell's text typed or composed and not added asks: add it,
  // drop it, or stay.
  bool may_close() override;

 private:
  void statistic_form_changed();
  void show_form_choice();
  void apply_mode();
  void load_current_cell();
  void shortcut_search(const QString& typed);
  void show_message(const QString& text);
  void show_unknown_terms();
  // 重设 empties what 统计形式框 and 加减符号框 show, not the form and sign chosen:
  // a term added after it takes those, and the lists show them again, so that no
  // term goes without its sign.
  void show_kept_choices();
  // A subject, detail or partner renamed while the editor is open: the formula
  // being built and the chart it offers are the chart's of now.
  void carry_rename(core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after);
  // The subject list and the chart as stored now, `chosen` shown in 一级科目.
  void read_chart(const QString& chosen);
  // Writes the result into the target cell; false (said) when the text is refused.
  bool write_cell();
  // The result box holds typing or terms the cell does not hold yet.
  bool typing_pending() const;
  // With typing pending, asks add, drop or stay; false to stay.
  bool settle_typing();

  QString books_folder_;
  QString password_;
  QPointer<platform::ui::Grid> grid_;
  QStringList left_captions_;
  QStringList right_captions_;
  FormulaEditorState state_;
  // The result box as the current cell loaded it: what differs is the user's.
  QString loaded_result_;
  SubjectChart chart_;
  bool choices_set_ = false;
  // 项目显示列表框 lists first-level subjects (a shortcut search), not the captions
  // of an in-table sum: a rename is carried into it.
  bool subjects_listed_ = false;
  int rename_listener_ = 0;
};

}  // namespace accounting
