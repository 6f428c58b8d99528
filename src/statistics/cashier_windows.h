#pragma once

#include <optional>
#include <utility>

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/shared/session.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "statistics/cashier_handover.h"

namespace statistics {

// "收银明细统计表": one cashier's records of a statement-layout table (the live
// statement table from the handover, the receipt history's work table from the
// history), with a "合计" row, printed under its caption. Everything it lists is
// read when it is created, from its constructor's arguments.
class CashierDetailWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  CashierDetailWindow(const QString& table_path, bool received, const QString& cashier, const QString& title_suffix,
                      const QString& password, QWidget* parent = nullptr);

  QPushButton* 按钮1;
  platform::ui::Grid* 收银明细统计表;

  void print_detail();

 protected:
  void on_size_changed() override;

 private:
  void set_column_widths();
};

// "收银交班表": each cashier's takings not yet handed over (收银表), the detail of
// one cashier, and the handover panel 图片框1 with its entry row 交班表. The
// statement table, the archive and the operator table are named by the session
// the window opened with; whether the operator may see other cashiers' details is
// given when it opens.
class CashierHandoverWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  CashierHandoverWindow(const core::Session& session, bool administrator, QWidget* parent = nullptr);

  const HandoverFiles& files() const { return files_; }
  // The 收银表 row of the cashier chosen as 交班人; 0 for none.
  int handover_row() const { return handover_row_; }
  const QStringList& cashier_names() const { return cashier_names_; }
  const QStringList& operator_names() const { return operator_names_; }

  QLabel* 标签1;
  platform::ui::Grid* 收银表;
  QFrame* 外形框1;
  QPushButton* 按钮2;
  QPushButton* 按钮1;
  QPushButton* 按钮3;
  QFrame* 图片框1;
  QLabel* 交班标题;
  platform::ui::Grid* 交班表;
  QFrame* 交班框;
  QPushButton* 按钮5;
  QPushButton* 按钮4;
  QPushButton* 按钮6;

  void fill_cashier_summary();
  void collect_handover_names();
  void hand_over_takings();
  void show_cashier_detail();
  // The three handlers of 交班表: editing ended, editing begins, current cell changed.
  void fill_handover_amounts(int column);
  void prepare_handover_cell_edit(int column);
  void set_handover_cell_editable(int column);
  void layout_cashier_handover();

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  void reset_entry_row();
  // The operator table's names as they are now (the 接班人 list).
  void collect_operator_names();
  // The sums 收银表 shows in row `row` (zeros for row 0).
  CashierSums shown_sums(int row) const;

  const core::Session session_;
  const bool administrator_;
  const HandoverFiles files_;
  QStringList cashier_names_;
  QStringList operator_names_;
  int handover_row_ = 0;
};

// "  历史收款查询": the handover archive summed per cashier (收银查询) or per
// successor (交班汇总) over a date range, printed, and the detail of one cashier of
// the last 收银查询 from the window's own work table lsk\lsglk. The title of its
// last query is its own; it also leaves it in the module state for the next window.
class ReceiptHistoryWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit ReceiptHistoryWindow(const core::Session& session, QWidget* parent = nullptr);

  const QString& work_table() const { return work_table_; }
  // The title of the window's last query (its print and its detail follow it).
  const QString& history_title() const { return history_title_; }
  // The title the grid prints under: the query title and the period of the rows shown
  // (the date boxes' period before the first query).
  QString print_title() const;

  QLabel* 标签1;
  QFrame* 外形框1;
  QDateEdit* 日期框1;
  QDateEdit* 日期框2;
  platform::ui::ComboBox* 组合框1;
  QPushButton* 按钮2;
  QPushButton* 按钮3;
  QPushButton* 按钮1;
  QPushButton* 历史明细;
  platform::ui::Grid* 历史表;

  // 收银查询 (false) or 交班汇总 (true).
  void run_history_query(bool received);
  void print_history();
  void show_history_detail();

 protected:
  void on_created() override;
  void on_size_changed() override;
  void on_about_to_destroy() override;

 private:
  const core::Session session_;
  const QString archive_;
  const QString work_table_;
  QString history_title_;
  // The period of the query whose rows the grid shows, whatever the date boxes say now.
  std::optional<std::pair<QDate, QDate>> shown_period_;
};

}  // namespace statistics
