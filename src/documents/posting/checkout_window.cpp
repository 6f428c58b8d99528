/*
 * Shows the checkout of the open document and passes the user's actions to a Checkout value, which
 * does the arithmetic; the widgets are then filled from that value again. Typing into an amount
 * box only marks it as pending, and finish_typing judges it before anything is settled or printed.
 * Settling runs through the pending amount, the refusals, the cash received and then the posting,
 * and stops at the first step that fails. The window works on the module-wide `documents` state,
 * which the hooks print from. The function at the end is the way in: it numbers and checks the
 * document, then opens this window or posts at once.
 */
#include "documents/posting/checkout_window.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "documents/editor/document_window.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "documents/printing/bill_report.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/receipt_print.h"
#include "platform/print/printing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/units.h"

namespace documents {

using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {

QLabel* caption(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  QLabel* label = unit<QLabel>(parent, name, geometry, text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// A closed box takes no typing and shows the plain arrow.
void set_open(QLineEdit* box, bool open) {
  box->setReadOnly(!open);
  box->setCursor(open ? Qt::IBeamCursor : Qt::ArrowCursor);
}

}  // namespace

CheckoutWindow::CheckoutWindow(CheckoutHooks hooks, QWidget* parent)
    : FormWindow(kCheckoutTitle, QSize(800, 346), parent), hooks_(std::move(hooks)) {
  resize(design_size());
  // Must come before open_checkout, which takes the limits and the proposed split from the member
  // panel: a balance refreshed afterwards would not reach card_cap or the split.
  take_card_balance_of_now(documents);
  checkout_ = open_checkout(documents);
  // Remembers which document the split belongs to. settle_checkout hands it to the posting, so
  // that a split taken from one document is not settled on another.
  opened_on_ = checkout_document(documents);
  const CheckoutCaptions& c = checkout_.captions;
  应收标签 = caption(this, "应收标签", QRect(20, 20, 90, 26), c.due);
  实际金额 = unit<QLineEdit>(this, "实际金额", QRect(116, 20, 130, 26));
  caption(this, "定金标签", QRect(260, 20, 90, 26), QStringLiteral("定金抵扣："));
  结账定金金额 = unit<QLineEdit>(this, "结账定金金额", QRect(356, 20, 130, 26));
  caption(this, "应收金额标签", QRect(500, 20, 90, 26), c.due + QStringLiteral("："));
  结账应收金额 = unit<QLineEdit>(this, "结账应收金额", QRect(596, 20, 160, 26));
  caption(this, "界分标签", QRect(20, 60, 90, 26), QStringLiteral("积分支付："));
  结账积分金额 = unit<QLineEdit>(this, "结账积分金额", QRect(116, 60, 130, 26));
  caption(this, "储值标签", QRect(20, 96, 90, 26), QStringLiteral("储卡支付："));
  结账储卡金额 = unit<QLineEdit>(this, "结账储卡金额", QRect(116, 96, 130, 26));
  挂账标签 = caption(this, "挂账标签", QRect(20, 132, 90, 26), c.credit);
  结账挂账金额 = unit<QLineEdit>(this, "结账挂账金额", QRect(116, 132, 130, 26));
  赠送标签 = caption(this, "赠送标签", QRect(20, 168, 90, 26), c.gift);
  结账赠送金额 = unit<QLineEdit>(this, "结账赠送金额", QRect(116, 168, 130, 26));
  现收标签 = caption(this, "现收标签", QRect(20, 204, 90, 26), c.cash);
  结账现收金额 = unit<QLineEdit>(this, "结账现收金额", QRect(116, 204, 130, 26));
  标签3 = unit<QLabel>(this, "标签3", QRect(252, 204, 40, 26), QString());
  收现标签 = caption(this, "收现标签", QRect(300, 60, 60, 40), QString());
  实收框 = unit<QLineEdit>(this, "实收框", QRect(366, 60, 200, 40));
  QFont big = 实收框->font();
  big.setPointSize(18);
  实收框->setFont(big);
  货币单位组合框 = unit<QComboBox>(this, "货币单位组合框", QRect(576, 66, 90, 28));
  caption(this, "标签26", QRect(300, 110, 60, 40), QStringLiteral("找零："));
  找零框 = unit<QLineEdit>(this, "找零框", QRect(366, 110, 200, 40));
  找零框->setFont(big);
  找零框->setReadOnly(true);
  标签4 = unit<QLabel>(this, "标签4", QRect(576, 116, 90, 28), QString());
  正式提示信息框 = unit<QLineEdit>(this, "正式提示信息框", QRect(300, 168, 456, 62));
  打印按钮 = unit<QPushButton>(this, "打印按钮", QRect(236, 280, 110, 34), QStringLiteral("打印小票&P"));
  打印按钮1 = unit<QPushButton>(this, "打印按钮1", QRect(356, 280, 110, 34), QStringLiteral("打印单据&B"));
  结帐按钮 = unit<QPushButton>(this, "结帐按钮", QRect(476, 280, 110, 34), QStringLiteral("结帐&S"));
  结帐按钮1 = unit<QPushButton>(this, "结帐按钮1", QRect(596, 280, 110, 34), QStringLiteral("退出&C"));
  // The order must be that of CheckoutBox, since box(), write_boxes and the arrow keys in
  // eventFilter index this array with its values: kDueBox (0) is the amount due, kCashBox (5) the
  // cash, kDepositBox (6) the deposit.
  boxes_ = {结账应收金额, 结账积分金额, 结账储卡金额, 结账挂账金额, 结账赠送金额, 结账现收金额, 结账定金金额};

  // List entries are added in the order of checkout_.currencies, so the index the list reports can
  // be stored as checkout_.currency unchanged. Sorting or filtering the list would pick the wrong
  // ratio.
  for (const QStringList& currency : checkout_.currencies) 货币单位组合框->addItem(currency.value(0));
  标签3->setText(货币单位组合框->itemText(0));
  标签4->setText(货币单位组合框->itemText(0));
  实际金额->setText(documents.form.bottom[0][3]);
  for (QLineEdit* b : {实际金额, 结账定金金额, 结账应收金额}) b->setReadOnly(true);
  // Runs over boxes 1 to 5, points to cash. The amount due and the deposit stay read-only and need
  // neither the filter nor the edit handlers.
  for (int i = kPointsBox; i <= kCashBox; ++i) {
    const auto which = static_cast<CheckoutBox>(i);
    set_open(box(which), checkout_.open[which]);
    box(which)->setEnabled(checkout_.amounts_enabled);
    box(which)->installEventFilter(this);
    platform::ui::take_money_only(box(which), checkout_box_name(checkout_, which), platform::text::MoneySign::kNotNegative);
    // textEdited comes from the user's typing and not from setText, so write_boxes does not mark a
    // box as pending. An amount still pending in another box is judged first; with nothing pending
    // (-1) finish_typing returns at once.
    connect(box(which), &QLineEdit::textEdited, this, [this, which] {
      if (typing_in_ != which) finish_typing();
      typing_in_ = which;
    });
    // Qt sends this on Enter as well as when the box loses the focus, so one amount can be
    // reported twice. The second call finds nothing pending and does nothing.
    connect(box(which), &QLineEdit::editingFinished, this, [this] { finish_typing(); });
  }
  结帐按钮->setEnabled(checkout_.settle_enabled);
  write_boxes();
  正式提示信息框->setText(checkout_.hint);
  // Listens to textEdited so that the setText in refresh_hint does not count as typing. Otherwise
  // the first rebuilt hint would freeze all later ones.
  connect(正式提示信息框, &QLineEdit::textEdited, this, [this] { hint_typed_ = true; });
  收现标签->setText(checkout_.captions.received);
  实收框->installEventFilter(this);
  platform::ui::take_money_only(实收框, checkout_.captions.received, platform::text::MoneySign::kNotNegative);

  connect(实收框, &QLineEdit::textEdited, this, [this](const QString& text) {
    set_received_amount(checkout_, text);
    找零框->setText(checkout_.change);
  });
  connect(实收框, &QLineEdit::returnPressed, this, [this] {
    Notices notices;
    const bool covered = check_received_amount(checkout_, &notices);
    找零框->setText(checkout_.change);
    show_notices(notices, MessageIcon::kWarning);
    // Short of the cash part, nothing is settled.
    if (covered) settle_checkout();
  });
  货币单位组合框->installEventFilter(this);
  // `activated` reports the user's choice, also when the entry already shown is chosen again;
  // filling the list above does not trigger it.
  connect(货币单位组合框, qOverload<int>(&QComboBox::activated), this, [this](int index) { choose_currency(index); });
  connect(结帐按钮, &QPushButton::clicked, this, [this] { settle_checkout(); });
  connect(结帐按钮1, &QPushButton::clicked, this, [this] { close_checkout(); });
  connect(打印按钮1, &QPushButton::clicked, this, [this] { print_bill_from_checkout(); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_checkout_receipt_now(); });
  实收框->setFocus();
}

// The undo may already have run when the window closed; left_ keeps this second call from touching
// a document that has been opened in the meantime.
CheckoutWindow::~CheckoutWindow() { on_about_to_destroy(); }

void CheckoutWindow::on_about_to_destroy() {
  // Left without posting: an order is an order again (once, as the window closes).
  if (!posted_ && !left_) undo_checkout_type_mapping(documents);
  left_ = true;
}

void CheckoutWindow::write_boxes() {
  for (int i = 0; i < kCheckoutBoxes; ++i) boxes_[i]->setText(checkout_.boxes[i]);
}

void CheckoutWindow::show_notices(const Notices& notices, MessageIcon icon) {
  for (const Notice& n : notices) platform::ui::message_box(n.text, n.title, icon);
}

bool CheckoutWindow::edit_amount(CheckoutBox which, const QString& text) {
  // With 100 due and all of it in cash, 30 typed into the card box leaves 70 in cash and the
  // credit unchanged, so the hint stands. 60 typed into the cash box moves 40 to credit, limits
  // permitting, and the hint has to be built again.
  const QString credit_before = checkout_.boxes[kCreditBox];
  const Notices notices = edit_checkout_amount(checkout_, which, text);
  // The hint tells the partner's balance with this credit part: an edit of the cash
  // moves the credit without the credit box ever having the focus.
  if (checkout_.boxes[kCreditBox] != credit_before) refresh_hint();
  write_boxes();
  box(which)->end(false);
  // edit_checkout_amount has already emptied both values in checkout_; the two boxes follow, as a
  // change worked out for the old cash part no longer holds.
  实收框->clear();
  找零框->clear();
  show_notices(notices, MessageIcon::kWarning);
  return notices.isEmpty();
}

void CheckoutWindow::refresh_hint() {
  // A typed hint is copied into checkout_ instead of being replaced, so that printing the bill
  // after this call uses the user's words.
  if (hint_typed_) {
    checkout_.hint = 正式提示信息框->text();
    return;
  }
  checkout_.hint = checkout_statement_hint(documents, checkout_);
  正式提示信息框->setText(checkout_.hint);
}

bool CheckoutWindow::finish_typing() {
  if (typing_in_ < 0) return true;
  const auto which = static_cast<CheckoutBox>(typing_in_);
  // Reset before the amount is judged: edit_amount may show a message, which takes the focus from
  // the box and can bring editingFinished back here. The nested call then finds -1 and the amount
  // is not judged twice.
  typing_in_ = -1;
  return edit_amount(which, box(which)->text());
}

void CheckoutWindow::choose_currency(int index) {
  // Set before the check, which converts the received amount at the ratio of the chosen currency.
  // The result of the check is ignored here: choosing a currency shows the change but does not
  // settle.
  checkout_.currency = index;
  Notices notices;
  check_received_amount(checkout_, &notices);
  找零框->setText(checkout_.change);
  if (!currency_by_arrow_) show_notices(notices, MessageIcon::kWarning);
}

void CheckoutWindow::settle_checkout() {
  if (posted_ || left_) return;
  // An amount the save had to correct is shown corrected before anything is posted.
  if (!finish_typing()) return;
  // The box is read directly, so the refusal below tests the very text that will be stored,
  // whether it was typed or built.
  checkout_.hint = 正式提示信息框->text();
  if (const QString refusal = settle_refusal(checkout_); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
    return;
  }
  // Cash typed short of the cash part is refused from the button as from Enter.
  Notices short_of_cash;
  if (!check_received_amount(checkout_, &short_of_cash)) {
    找零框->setText(checkout_.change);
    show_notices(short_of_cash, MessageIcon::kWarning);
    return;
  }
  // Posted only while the document is the one the split was taken from.
  const PostingOutcome outcome = settle_goods_document(documents, opened_on_, checkout_split(checkout_), hooks_.print_bill);
  show_notices(outcome.notices, MessageIcon::kWarning);
  // After a failed posting the window stays open with its split, so the user can correct it and
  // settle again. Notices are shown in either case.
  if (!outcome.ok) return;
  // Set before the hook, the message and the closing: on_about_to_destroy would otherwise map the
  // type of a posted document back, and a repeated settle would pass the guard at the top.
  posted_ = true;
  if (hooks_.after_posting) hooks_.after_posting();
  platform::ui::message_box(outcome.posted_message, QString(), MessageIcon::kInformation);
  force_close();
}

void CheckoutWindow::close_checkout() { force_close(); }

void CheckoutWindow::print_bill_from_checkout() {
  finish_typing();
  refresh_hint();
  // The print hook takes no argument and reads the hint from the module state, so it has to be put
  // there first. The pending amount is judged before that because it can change the credit part
  // the hint reports.
  documents.payment.statement_hint = checkout_.hint;
  if (hooks_.print_bill) hooks_.print_bill();
}

void CheckoutWindow::print_checkout_receipt_now() {
  finish_typing();
  if (!hooks_.print_receipt) return;
  hooks_.print_receipt(checkout_receipt_payment(checkout_, 实收框->text(), 找零框->text()));
}

bool CheckoutWindow::eventFilter(QObject* watched, QEvent* event) {
  // Coming back to the box starts the cash received afresh; the window coming back
  // (a message closed, another window left) finds what was typed still there.
  if (watched == 实收框 && event->type() == QEvent::FocusIn && !实收框->text().isEmpty() &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    // clear() does not send textEdited, so set_received_amount is not called and the two values in
    // checkout_ must be emptied by hand as well.
    实收框->clear();
    找零框->clear();
    checkout_.received.clear();
    checkout_.change.clear();
  }
  // The filter sees the focus loss before the box does, so an amount still pending is not in this
  // hint yet. When the box then reports editingFinished, edit_amount rebuilds the hint if the
  // credit part moved.
  if ((watched == 结账挂账金额 || watched == 结账赠送金额) && event->type() == QEvent::FocusOut) refresh_hint();
  if (watched == 货币单位组合框 && event->type() == QEvent::KeyPress && !currency_by_arrow_) {
    // The closed list takes the arrow as a choice; the choice is handled while the
    // key is, so it knows no message is wanted.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
        key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      currency_by_arrow_ = true;
      // The key passes through this filter a second time; the flag makes it skip this branch and
      // reach the list, which calls choose_currency before sendEvent returns. Returning true
      // afterwards keeps the list from moving two entries for one key.
      QCoreApplication::sendEvent(货币单位组合框, event);
      currency_by_arrow_ = false;
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    QWidget* next = nullptr;
    // For a widget that is no amount box this gives 7, the size of the array, which fails the
    // range test below. From the card box (2), Up leads to points (1) and Down to credit (3); Up
    // on points and Down on cash stay where they are.
    const int at = static_cast<int>(std::find(boxes_.begin(), boxes_.end(), watched) - boxes_.begin());
    if (watched == 实收框) {
      if (key == Qt::Key_Left) next = 结账赠送金额;
    } else if (at >= kPointsBox && at <= kCashBox) {
      if (key == Qt::Key_Right) next = 实收框;
      if (key == Qt::Key_Up && at > kPointsBox) next = boxes_[at - 1];
      if (key == Qt::Key_Down && at < kCashBox) next = boxes_[at + 1];
    }
    if (next) {
      next->setFocus();
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void check_and_open_checkout(DocumentWindow* window) {
  // One checkout per document: while the checkout or the detail entry holds it, 结账
  // (menu, toolbar, hot key) does nothing, and numbers nothing.
  if (window->document_held()) return;
  const CheckoutEntry entry = check_and_open_checkout(documents);
  // Drawn whatever the route is, because the call above may have numbered or changed the document
  // even when it then refuses it.
  window->draw_form();
  for (const Notice& n : entry.notices) platform::ui::message_box(n.text, n.title, MessageIcon::kQuestion);
  if (entry.incomplete_row > 0) window->物流高级表->set_current_cell(entry.incomplete_row, 0);
  const QString settings = document_print_settings_file(documents.document_folder);
  // The bill right after a posting, when 立即打印 says so, with the posted document
  // still in the window.
  auto print_bill = [window, settings] {
    // A bill that cannot be printed is said, as the receipt's failure is.
    if (!print_document_bill(print_snapshot_of_now(documents), documents.payment.statement_hint, settings, window))
      platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
  };
  if (entry.route == CheckoutRoute::kPostAtOnce) {
    const PostingOutcome outcome = post_goods_document(documents, print_bill);
    for (const Notice& n : outcome.notices) platform::ui::message_box(n.text, n.title, MessageIcon::kWarning);
    window->draw_form();
    if (outcome.ok) platform::ui::message_box(outcome.posted_message, QString(), MessageIcon::kInformation);
    return;
  }
  // What remains besides the checkout is a document that may not go on; its notices have been
  // shown above.
  if (entry.route != CheckoutRoute::kCheckout) return;
  CheckoutHooks hooks;
  hooks.print_bill = print_bill;
  hooks.print_receipt = [settings](const PaymentBoxes& boxes) {
    if (!print_checkout_receipt(print_snapshot_of_now(documents), boxes, settings))
      platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
  };
  hooks.after_posting = [window] { window->draw_form(); };
  window->hold_document(new CheckoutWindow(std::move(hooks), window));
}

}  // namespace documents
