#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "documents/posting/checkout.h"
#include "documents/posting/document_numbering.h"
#include "documents/printing/print_snapshot.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"

namespace documents {

class DocumentWindow;

inline const QString kCheckoutTitle = QStringLiteral("结账");

// What the checkout asks of the document window: printing the open document's
// bill (with the statement hint in the module state) and its receipt (with the
// checkout's amounts), and starting the next document after a complete posting.
struct CheckoutHooks {
  std::function<void()> print_bill;
  std::function<void(const PaymentBoxes&)> print_receipt;
  std::function<void()> after_posting;
};

// "结账": settles the open document of the module state and posts it. Closes
// itself after a complete posting; left without posting, the document goes back
// to the type it was entered as. A settle refuses, writing nothing, when the
// document is no longer the one the checkout opened over.
class CheckoutWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit CheckoutWindow(CheckoutHooks hooks, QWidget* parent = nullptr);
  ~CheckoutWindow() override;

  QLabel* 应收标签;
  QLineEdit* 实际金额;
  QLineEdit* 结账定金金额;
  QLineEdit* 结账应收金额;
  QLineEdit* 结账积分金额;
  QLineEdit* 结账储卡金额;
  QLabel* 挂账标签;
  QLineEdit* 结账挂账金额;
  QLabel* 赠送标签;
  QLineEdit* 结账赠送金额;
  QLabel* 现收标签;
  QLineEdit* 结账现收金额;
  QLabel* 标签3;
  QLabel* 标签4;
  QLineEdit* 正式提示信息框;
  QLabel* 收现标签;
  QLineEdit* 实收框;
  QComboBox* 货币单位组合框;
  QLineEdit* 找零框;
  QPushButton* 打印按钮;
  QPushButton* 打印按钮1;
  QPushButton* 结帐按钮;
  QPushButton* 结帐按钮1;

  const Checkout& checkout() const { return checkout_; }
  // The user's actions, as the units call them.
  // True when the amount stood as typed (nothing refused or corrected).
  bool edit_amount(CheckoutBox box, const QString& text);
  void choose_currency(int index);
  void settle_checkout();
  void close_checkout();
  void print_bill_from_checkout();
  void print_checkout_receipt_now();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void on_about_to_destroy() override;

 private:
  QLineEdit* box(CheckoutBox which) const { return boxes_[which]; }
  void write_boxes();
  void show_notices(const Notices& notices, platform::ui::MessageIcon icon);
  // The amount typed into a box is judged and balanced once the user is done with
  // it (the box left, Enter, a settle or print): never between two keys.
  // False when that judgement corrected or refused it (the message shown).
  bool finish_typing();
  // The statement hint built again for the split as it stands (the credit part
  // moved, the bill printed), unless the user typed the hint: that stays as typed.
  void refresh_hint();

  CheckoutHooks hooks_;
  int typing_in_ = -1;  // the box whose typing is not judged yet
  Checkout checkout_;
  CheckoutDocument opened_on_;
  std::array<QLineEdit*, kCheckoutBoxes> boxes_{};
  bool posted_ = false;
  bool left_ = false;
  // An arrow key moves through the closed currency list: each currency passed shows
  // its change, and a shortfall waits for the user's Enter or settle.
  bool currency_by_arrow_ = false;
  bool hint_typed_ = false;
};

// The 结账 entry of the document window (menu 结账, toolbar button 1, hot key 7):
// numbers and checks the open document, then opens the checkout over the window
// (holding the document until it closes) or posts a document that takes no
// payment at once. Nothing while a child window holds the document.
void check_and_open_checkout(DocumentWindow* window);

}  // namespace documents
