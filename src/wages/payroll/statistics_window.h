#pragma once

// The wage statistics window "工资分类统计": the paid wages of a year's range of
// months per structure (按分类统计) or per staff member (统计), shown and printed.

#include <QStringList>

#include "platform/ui/form_window.h"
#include "wages/payroll/wage_statistics.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform::ui {
class ComboBox;
class Grid;
class Tree;
}  // namespace platform::ui

namespace wages {

class StatisticsWindow : public platform::ui::FormWindow {
  Q_OBJECT
 public:
  // `structures`: the wage window's structure list as it is now.
  StatisticsWindow(const WageFiles& files, const QStringList& structures, QWidget* parent = nullptr);

  QLabel* 标签6;
  platform::ui::Grid* 工资查询;
  QLineEdit* 查询起年;
  QLineEdit* 查询起月;
  QLineEdit* 查询尾月;
  platform::ui::ComboBox* 组合框1;
  QListWidget* 管辖员工列表;
  QListWidget* 所有员工列表;
  platform::ui::Tree* 部门树型框;
  QPushButton* 超级按钮9;
  QPushButton* 超级按钮10;
  QPushButton* 超级按钮5;
  QPushButton* 超级按钮6;
  QPushButton* 按钮4;
  QPushButton* 按钮1;
  QPushButton* 按钮2;
  QPushButton* 按钮3;

  void count_by_structure();
  void count_by_staff();

 protected:
  void on_created() override;

 private:
  bool read_range(StatisticsRange* range);
  void show_rows(const SummaryRows& rows, const QString& title);
  QStringList chosen_staff() const;

  const WageFiles files_;
  const QStringList structures_;
};

}  // namespace wages
