#pragma once

// The wage strip window "工资条打印": one strip of four rows per staff member of
// the sheet the wage window shows as it opens, printed to be cut apart.

#include <QList>

#include "platform/ui/form_window.h"
#include "wages/payroll/wage_sheet.h"

class QLabel;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace wages {

class StripWindow : public platform::ui::FormWindow {
  Q_OBJECT
 public:
  // The sheet and its grid's column widths, as they are now.
  StripWindow(const WageSheet& sheet, const QList<int>& sheet_widths, QWidget* parent = nullptr);

  QLabel* 外形框2;
  platform::ui::Grid* 打单表;
  QPushButton* 按钮1;

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  void set_column_widths();

  const WageSheet sheet_;
  const QList<int> sheet_widths_;
};

}  // namespace wages
