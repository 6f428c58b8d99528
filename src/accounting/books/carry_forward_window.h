#pragma once

// The window "年末余额结转": the year and month to carry forward and the button
// that runs the carry-forward (carry_forward.h) behind the busy window.

#include <QDate>
#include <QString>

#include "accounting/books/voucher_table.h"
#include "platform/ui/form_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace accounting {

inline const QString kCarryForwardWindowTitle = QStringLiteral("年末余额结转");

class CarryForwardWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // The boxes start with the year and month of `today`.
  CarryForwardWindow(const VoucherFiles& files, const QDate& today, QWidget* parent = nullptr);

  QLabel* 透明标签3;
  QLineEdit* 编辑框1;
  QLabel* 透明标签1;
  QLabel* 透明标签4;
  QLineEdit* 编辑框2;
  QLabel* 透明标签2;
  QPushButton* 按钮2;
  QTimer* 时钟1;  // busy flag: period 500 while the carry-forward runs

 private:
  void start_carry_forward();

  VoucherFiles files_;
};

}  // namespace accounting
