#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace partners {

class CustomerListWindow;

inline const QString kCustomerQueryTitle = QStringLiteral("客户查询");

// The captionless query window "客户查询" over the customer list: the quick search
// by shortcut code lists matches in its own grid; a chosen match and every class
// search narrow the list window's grid.
class CustomerQueryWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Items of 分类组合框.
  enum Class { kArea = 0, kLevel = 1, kMayOwe = 2, kMayWaive = 3, kOpened = 4 };

  explicit CustomerQueryWindow(CustomerListWindow* list);

  QLabel* 标签4;
  QLineEdit* 客户查询编辑框;
  platform::ui::Grid* 客户查询表;
  QComboBox* 分类组合框;
  QComboBox* 客户区域组合框;
  QLabel* 标签1;
  QDateEdit* 日期框1;
  QLabel* 标签2;
  QDateEdit* 日期框2;
  QPushButton* 时间查询;

  void quick_query();
  void quick_search_on_enter();
  void show_queried_customer();
  void class_chosen();
  void value_chosen();
  void query_by_date();

 protected:
  void on_created() override;
  void on_destroyed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_date_units(bool shown);
  void show_result(bool ok, const QString& error);
  QString result_table() const { return result_table_; }

  CustomerListWindow* list_;
  // The window's own result table: the stock windows have their work copies in lsk
  // too, and two query windows side by side must not fill each other's list.
  QString result_table_;
};

}  // namespace partners
