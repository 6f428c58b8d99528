#pragma once

// The report item window "会计报表项目设置": the templates of the four statements
// in four grids, edited row by row, saved back into bbbj.ini one statement at a
// time, printed, set up for printing and imported from another accounting
// unit. A double click below a grid's header opens the formula editor on the
// grid's current cell; the window takes no input while the editor is open.
// Two windows may be open: a save refuses a statement another window saved
// since this one read it.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

#include "accounting/reports/formula_editor_window.h"
#include "accounting/reports/report_items.h"
#include "accounting/reports/statement_pages.h"
#include "core/shared/references.h"
#include "platform/ui/form_window.h"

class QLabel;
class QTabWidget;

namespace platform::ui {
class Grid;
class ToolBar;
}  // namespace platform::ui

namespace accounting {

class ReportItemsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  ReportItemsWindow(const QString& books_folder, const QString& password, QWidget* parent = nullptr);
  ~ReportItemsWindow() override;

  QLabel* 标题标签;
  QTabWidget* 选择夹1;
  platform::ui::Grid* 资产表;
  platform::ui::Grid* 利润表;
  platform::ui::Grid* 利润分配表;
  platform::ui::Grid* 现金流量表;
  platform::ui::ToolBar* 工具条1;

  // Rebuilds the four grids from bbbj.ini (also after an import).
  void load_report_item_grids();
  void select_current_report();
  StatementKind current_report() const { return current_report_; }
  platform::ui::Grid* current_report_grid() const { return grid_of(current_report_); }
  const QStringList& left_item_captions() const { return left_item_captions_; }
  const QStringList& right_item_captions() const { return right_item_captions_; }
  FormulaEditorWindow* formula_editor() const { return editor_; }
  // The formula editor is open on one of the grids.
  bool editing() const { return !editor_.isNull() && editor_->isVisible(); }

  void insert_row();
  void delete_row();
  void save_report_template();
  void reset_report();
  void print_report();
  void open_report_print_setup();
  // "会计设置导入" in report-template mode, modal; the grids reload as it closes.
  void import_report_templates();
  void open_formula_editor(platform::ui::Grid* grid);

 protected:
  void on_created() override;
  void on_size_changed() override;
  // Closing with grids changed since they were read or saved asks: save them,
  // drop the changes, or stay.
  bool may_close() override;

 private:
  platform::ui::Grid* grid_of(StatementKind kind) const { return statement_grid(grids_, kind); }
  StatementKind kind_of(const platform::ui::Grid* grid) const;
  void set_column_widths(StatementKind kind);
  void hide_unprinted_columns();

  void set_units_enabled(bool enabled);
  // Writes the statement's grid into bbbj.ini; the outcome for the caller to say.
  TemplateSave save_statement(StatementKind kind);
  // The statements whose grids differ from what was read or last saved; with any,
  // asks save, drop or stay (false: stay).
  bool settle_unsaved_statements();
  // A subject, detail or partner renamed while the window is open: the formulas it
  // shows, and the keys it read (the file's carry of them is no other window's
  // save), name the record as it is called now.
  void carry_rename(core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after);
  // The in-table terms of the grid's formulas follow the rows a row inserted at or
  // deleted from `row` moves; false (said to the user) when refused.
  using RowsFollow = QString (*)(StatementKind, QList<QStringList>*, int);
  bool follow_moved_rows(platform::ui::Grid* grid, RowsFollow follow, int row);
  void take_item_captions(const platform::ui::Grid* grid);
  core::GridReportRequest print_request() const;

  StatementGrids grids_{};
  // Each statement's keys as this window read or last saved them.
  std::array<QStringList, kStatementCount> read_keys_;
  // Each grid's rows as read or last saved: what differs is the user's, unsaved.
  std::array<QList<QStringList>, kStatementCount> shown_rows_;
  // For each row of a grid, the index in shown_rows_ of the row it was shown as
  // (-1: inserted since), following inserted and deleted rows.
  std::array<QList<int>, kStatementCount> shown_origin_;
  void show_rows_as_saved(StatementKind kind, const QList<QStringList>& rows);
  QList<QStringList> rows_as_shown(StatementKind kind, qsizetype row_count) const;
  QString books_folder_;
  QString password_;
  StatementKind current_report_ = StatementKind::kBalanceSheet;
  QStringList left_item_captions_;
  QStringList right_item_captions_;
  QPointer<FormulaEditorWindow> editor_;
  QPointer<QObject> editor_object_;  // the same editor, safe to compare while it is destroyed
  int rename_listener_ = 0;
};

}  // namespace accounting
