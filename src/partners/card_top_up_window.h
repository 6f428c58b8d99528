#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "partners/stored_value_cards.h"
#include "platform/ui/form_window.h"

namespace partners {

inline const QString kTopUpTitle = QStringLiteral("储值卡充值");

// "储值卡充值": tops up the card of one row of the card list. After a top-up 确定
// stays disabled until a new amount is typed, so one amount is never booked twice.
class CardTopUpWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  CardTopUpWindow(const CardTables& tables, const CardClerk& clerk, const CardRow& card, QWidget* parent = nullptr);

  QDateEdit* 日期框1;
  QLineEdit* 充值编号;
  QLineEdit* 充值卡号;
  QLineEdit* 充值卡人;
  QLineEdit* 充值当前余额;
  QLineEdit* 编辑框5;
  QLineEdit* 充值后金额;
  QPushButton* 按钮1;  // 确定

  // 充值后金额 from the current balance and the amount, both read as numbers.
  void show_balance_after();
  void post_top_up();

 signals:
  // A top-up was booked: the card's balance is another now (the list behind shows it
  // before the receipt questions are answered).
  void topped_up();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // An amount typed and not booked is asked about: 保存 books it as 确定 does.
  bool may_close() override;

 private:
  CardTables tables_;
  CardClerk clerk_;
  CardRow card_;  // the card chosen: what the top-up names
};

}  // namespace partners
