#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "platform/ui/form_window.h"
#include "platform/ui/units.h"

namespace maintenance {

inline constexpr const char* kCleanupTitle = "数据清理";

// "数据清理": the full initialisation with its undo (page 0), the voucher page
// (page 1, shown with its subject lists; the voucher cleanup is not offered) and the
// documents cleanup of a date range within one year (page 2).
class CleanupWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // `books_folder`: the folder of zzkm.edb and slkm.edb.
  CleanupWindow(const QString& books_folder, const QString& password, QWidget* parent = nullptr);

  QLabel* 标签4;
  QTabWidget* 数据清理选择夹;
  QLabel* 标签13;
  QPushButton* 大清理按钮;
  QPushButton* 按钮1;
  QRadioButton* 单选框5;
  QRadioButton* 单选框6;
  QRadioButton* 单选框8;
  QDateEdit* 日期框2;
  QLabel* 标签26;
  QDateEdit* 日期框6;
  QLabel* 标签7;
  QComboBox* 组合框70;
  QLabel* 标签8;
  platform::ui::ComboBox* 组合框8;
  QLabel* 标签21;
  QPushButton* 按钮2;
  QLabel* 标签14;
  QDateEdit* 日期框3;
  QLabel* 标签12;
  QDateEdit* 日期框4;
  QLabel* 标签22;
  QPushButton* 按钮3;
  QTimer* 时钟1;

 protected:
  void on_created() override;

 private:
  void fill_detail_subjects();
  // True when the documents range lies in one year; else says so and moves the
  // end into the start's year.
  bool keep_end_in_start_year();
  void clean_documents();
  void initialise();
  void undo();

  QString books_folder_;
  QString password_;
};

}  // namespace maintenance
