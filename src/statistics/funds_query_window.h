#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "core/shared/session.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "statistics/funds_query.h"

namespace statistics {

// "资金单据查询": the finance documents of a year by month, day, type, number or
// unit, each shown with its text, handler, maker and note. The window keeps its
// year table, type filter, unit names and its own work tables (anyt, anrt, lsdh
// with a suffix of its own) as members; its queries run under the busy flag 时钟1.
class FundsQueryWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit FundsQueryWindow(const core::Session& session, QWidget* parent = nullptr);

  const FundsWorkTables& work_tables() const { return work_; }
  const QString& year_table() const { return year_table_; }
  const QString& type_filter() const { return filter_; }

  platform::ui::Grid* 商品头表;
  QLabel* 透明标签1;
  QLabel* 透明标签2;
  QPlainTextEdit* 提示信息框;
  QGroupBox* 外形框3;
  QLineEdit* 经手框;
  QLineEdit* 制单人框;
  QLineEdit* 备注框;
  QGroupBox* 外形框1;
  QSpinBox* 年编辑框;
  platform::ui::SuperButton* 超级按钮2;  // 打印
  platform::ui::List* 月列表框;
  platform::ui::List* 日列表框;
  QListWidget* 单据列表框;
  QGroupBox* 外形框2;
  QRadioButton* 单选框7;  // 所有
  QRadioButton* 单选框1;  // 收货款
  QRadioButton* 单选框2;  // 付货款
  QRadioButton* 单选框3;  // 职工借款
  QRadioButton* 单选框4;  // 日常报销
  QRadioButton* 单选框5;  // 借款报销
  QRadioButton* 单选框6;  // 银行单
  QLineEdit* 指定编号框;
  QPushButton* 按钮1;  // 编号查询
  QPushButton* 按钮3;  // 单位查询
  QRadioButton* 单选框8;  // 客户
  QRadioButton* 单选框9;  // 供应商
  platform::ui::ComboBox* 组合框1;
  QPushButton* 按钮2;  // 打印 (does nothing)
  QTimer* 时钟1;

  void open_funds_query();
  void set_funds_year();
  void query_funds_month();
  void query_funds_day();
  // After a type radio set the filter.
  void filter_funds_by_type(const QString& filter);
  void show_all_types();
  void query_funds_by_number();
  void fill_funds_unit_list();
  void query_funds_by_unit();
  void show_funds_document();
  // The grid and the number list from a work table: every document, or with
  // `only_filtered` those of the type filter.
  void fill_funds_grid(const QString& table, bool only_filtered = false);
  // The month work table of the chosen month of the year the year box shows, copied
  // again when the year changed since the month was queried.
  [[nodiscard]] bool month_table_of_shown_year(QString* error);
  // The day work table of `day` from it.
  [[nodiscard]] bool copy_funds_day_of_shown_year(int day, QString* error);
  void layout_funds_window();
  void print_funds_grid();

 protected:
  void on_created() override;
  void on_size_changed() override;
  void on_about_to_destroy() override;

 private:
  void cut_grid();
  void add_grid_row(const QStringList& cells);
  // The number of the list's current item; 0 without one.
  static int chosen_number(QListWidget* list);

  const core::Session session_;
  const FundsWorkTables work_;
  QString year_table_;
  // The year table the month work table was copied from: a day or type step after
  // the year box changed copies the month of the year shown first.
  QString month_table_source_;
  QString filter_;
  FundsPartnerNames partner_names_;
  QButtonGroup* type_group_;
  QButtonGroup* partner_group_;
};

}  // namespace statistics
