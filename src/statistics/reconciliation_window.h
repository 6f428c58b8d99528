#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/shared/session.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "statistics/reconciliation_summary.h"

namespace statistics {

// "对账提示汇总": the sales documents of a period, of a customer or of both, with
// the reconciliation note of each and their total, printed as "对账提示内容汇总表".
// The window keeps its year, its document table and its own work table lsk\zztj
// with a suffix of its own.
class ReconciliationWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit ReconciliationWindow(const core::Session& session, QWidget* parent = nullptr);

  const QString& work_table() const { return work_table_; }
  const QString& header_table() const { return header_table_; }

  QLabel* 标签4;
  QFrame* 对账操作框;
  QCheckBox* 选择框1;  // 是否指定时间
  QCheckBox* 选择框2;  // 是否指定客户
  QDateEdit* 日期框1;
  QDateEdit* 日期框2;
  platform::ui::ComboBox* 客户名称框;
  QPushButton* 统计;
  QPushButton* 打印按钮;
  platform::ui::Grid* 对账查询表;

  void run_summary();
  void print_summary();
  void layout_summary_window();

 protected:
  void on_created() override;
  void on_size_changed() override;
  void on_about_to_destroy() override;

 private:
  void date_filter_clicked();
  void customer_filter_clicked();

  const core::Session session_;
  const QString work_table_;
  int year_ = 0;
  QString header_table_;
};

}  // namespace statistics
