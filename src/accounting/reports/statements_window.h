#pragma once

// The statements window "各类会计报表": the four statements on the pages of
// 主要报表选择夹, laid out by "打开模版", computed for the period of the boxes by
// "生成", printed by "打印" with the statement's print section of bbbj.ini and
// set up by "打印设置". The window draws its grids from a StatementsState.

#include <QDate>
#include <QString>

#include "accounting/reports/period_boxes.h"
#include "accounting/reports/statement_pages.h"
#include "accounting/reports/statements.h"
#include "platform/ui/form_window.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace platform::ui {
class Grid;
class ToolBar;
}  // namespace platform::ui

namespace accounting {

class StatementsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // `today` gives the period the boxes start with; `company` heads the print.
  StatementsWindow(const StatementFiles& files, const QString& company, const QDate& today,
                   QWidget* parent = nullptr);
  ~StatementsWindow() override;

  QLabel* 标签1;
  platform::ui::ToolBar* 工具条1;
  QTabWidget* 主要报表选择夹;
  platform::ui::Grid* 资产表;
  platform::ui::Grid* 利润表;
  platform::ui::Grid* 利润分配表;
  platform::ui::Grid* 现金流量表;
  QLabel* 标签7;
  QLineEdit* 编辑框1;
  QLabel* 标签2;
  QLineEdit* 编辑框2;
  QLabel* 标签3;

  const StatementsState& statements() const { return state_; }

  void select_current_statement();
  void lay_out_statement();
  void compute_statement();
  void print_statement();
  void open_statement_print_setup();

 protected:
  void on_created() override;
  void on_size_changed() override;
  // Closing over texts typed into a statement asks first: they are never stored,
  // so the question offers to drop them or to stay.
  bool may_close() override;

 private:
  platform::ui::Grid* grid_of(StatementKind kind) const { return statement_grid(grids_, kind); }
  void draw_sheet(StatementKind kind);
  // The texts typed into the grid since it was drawn, kept for the next draw (the
  // page then counts as typed).
  void keep_typed_texts(StatementKind kind);
  void set_column_widths(StatementKind kind);

  StatementGrids grids_{};
  StatementsState state_;
  // pz, bb and mxbb open while the window lives (hold_report_sources).
  platform::db::HeldTables held_sources_;
  QString company_;
  QDate today_;
  int rename_listener_ = 0;
};

}  // namespace accounting
