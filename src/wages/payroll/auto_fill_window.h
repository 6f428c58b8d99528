#pragma once

// The auto-fill window "自动填列数据": fills one column of the wage window's edited
// sheet at once and moves on to the next item column. Closing it, by any path,
// totals the sheet (the wage window connects to `closing`). It is the wage window's
// child and closes with it; should the sheet still be gone, it fills nothing and
// closes.

#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/form_window.h"
#include "wages/payroll/wage_fill.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace wages {

// What the wage window hands the auto-fill window when it opens it.
struct AutoFillJob {
  QPointer<platform::ui::Grid> sheet;
  int column = 0;  // the auto-fill column
  QString year_text;
  QString month_text;
  QString sales_folder;
  QString password;
  CommissionSource commission;
  // Whether `sheet` is still the sheet the opener shows for the structure and
  // month the window was opened on (empty: always).
  std::function<bool()> still_shown;
};

// The year's sales lines could not be read whole: no commission is filled, since
// sums of part of the lines would pass for the month's.
inline const QString kCommissionSalesUnreadableMessage = QStringLiteral("销售记录%1无法读取，提成没有计算：%2");
inline const QString kAutoFillSheetGoneMessage = QStringLiteral("工资表已更换，请关闭本窗口后重新打开");

class AutoFillWindow : public platform::ui::FormWindow {
  Q_OBJECT
 public:
  explicit AutoFillWindow(const AutoFillJob& job, QWidget* parent = nullptr);

  QLabel* 标签4;
  QComboBox* 组合框1;
  QLineEdit* 编辑框1;
  QLineEdit* 编辑框2;
  QPushButton* 按钮1;

  int fill_column() const { return job_.column; }
  void auto_fill_column();

 signals:
  void closing();
  // A column was written into the sheet: the wage window's typing from then on.
  void column_filled();

 protected:
  void on_created() override;
  void on_about_to_destroy() override;

 private:
  void fill_commission();
  WageSheet sheet() const;
  void show_sheet(const WageSheet& sheet, int column);
  // Says so and is true when the sheet it was opened on is no longer shown.
  bool sheet_gone() const;

  AutoFillJob job_;
};

}  // namespace wages
