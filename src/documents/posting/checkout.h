#pragma once

// The checkout of a goods document (window 结账) without the window: the split of
// the amount over points, stored-value card, credit, gift (round-off) and cash
// within the partner's limits, kept summing to the total while the user edits it;
// the cash received in a chosen currency and the change; the statement hint; and
// the split handed to posting when the user settles.

#include <QString>
#include <array>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/payment_split.h"
#include "documents/printing/print_snapshot.h"

namespace documents {

inline const QString kGiftAboveLimitMessage = QStringLiteral("赠送高于限额，请修改");
inline const QString kPaymentShortMessage = QStringLiteral("支付量不够，尚差");
inline const QString kCurrencyRatioMessage = QStringLiteral("货币比例不正确，请在综合设置中修改");
inline const QString kSplitOutOfBoundsMessage = QStringLiteral("支付金额为负数或超出限额，请修改");
inline const QString kGiftLimitUnreadableMessage =
    QStringLiteral("赠送与抹尾限额“%1”不是不小于0的数字，赠送按0元处理，请在综合设置中修改");

// The seven amount boxes in the order the checkout keeps them.
enum CheckoutBox {
  kDueBox = 0,  // 结账应收金额: document amount less deposit, what is paid now
  kPointsBox,   // 结账积分金额
  kCardBox,     // 结账储卡金额
  kCreditBox,   // 结账挂账金额
  kGiftBox,     // 结账赠送金额
  kCashBox,     // 结账现收金额
  kDepositBox,  // 结账定金金额
};
inline constexpr int kCheckoutBoxes = 7;

struct CheckoutCaptions {
  QString due;       // 应收标签
  QString gift;      // 赠送标签
  QString cash;      // 现收标签
  QString credit;    // 挂账标签
  QString received;  // 收现标签
};
CheckoutCaptions checkout_captions(int document_type, bool sales_family);

struct Checkout {
  int document_type = 0;
  bool sales_family = true;
  std::array<QString, kCheckoutBoxes> boxes;
  // The last consistent contents, from which an edit is rebalanced.
  std::array<QString, kCheckoutBoxes> snapshot;
  // Whether the user may type into a box (due and deposit never).
  std::array<bool, kCheckoutBoxes> open{};
  bool amounts_enabled = true;  // false for a sale or return of nothing
  bool settle_enabled = true;
  CheckoutCaptions captions;

  // From the member panel.
  double points_value = 0;  // 可抵现金标签
  double card_balance = 0;  // 储值卡余额标签
  double gift_limit = 10000000;  // 抹尾限额
  // The stored 抹尾限额 read as no amount: no gift at all, and this says why.
  QString gift_limit_refusal;
  double points_cap = 0, card_cap = 0, credit_cap = 0;
  bool ready = false;  // edits are rebalanced

  LookupRows currencies;  // name, ratio
  int currency = 0;       // the chosen one
  QString received;       // 实收框
  QString change;         // 找零框
  QString hint;           // 正式提示信息框

  double value(CheckoutBox box) const;
  double total() const;            // the amount due: what the parts add up to
  double document_amount() const;  // amount due plus deposit
};

// The caption a box is known by in messages: 积分支付, 储卡支付, then the credit,
// gift and cash captions of the type.
QString checkout_box_name(const Checkout& c, CheckoutBox box);

// The card balance of the document's customer as stored now, into the member panel:
// a card topped up since the customer was chosen pays in full. The panel stays as
// it is when the table cannot be read or the number names another customer (the
// posting judges those).
void take_card_balance_of_now(DocumentsState& s);

// The checkout as the window opens over the open document of `s`: captions, open
// boxes, limits and the proposed split, the first currency and the statement hint.
Checkout open_checkout(const DocumentsState& s);

// The user typed `text` into the points, card, credit, gift or cash box: the entry
// is held to its bounds and the difference goes into the cash box (into the credit
// box for an edit of the cash). Empties the cash received and the change. Returns
// the message to show (a gift above the limit). A text that is no number is
// refused, the box naming itself, and the box keeps what it held.
Notices edit_checkout_amount(Checkout& c, CheckoutBox box, const QString& text);

// The cash received changed: the change, when it is counted in the first currency.
void set_received_amount(Checkout& c, const QString& text);
// A currency chosen or Enter in the cash received: the received amount converted
// at the currency's ratio against the cash part. True when it covers it (the
// change shown); false with the shortfall message (no change), or with a refusal
// of a ratio that is not a number above 0, or of a received amount that is no
// number or that converts to more than an amount holds.
bool check_received_amount(Checkout& c, Notices* notices);

// The statement hint from the document folder's settings and the partner's last
// document and balance.
QString checkout_statement_hint(const DocumentsState& s, const Checkout& c);

// Why the split may not be settled: a negative part, a part above its limit (the
// points value, the card balance and total less points, the credit limit, the
// round-off limit), a box whose text is no number, parts not adding up to the
// total at the cent, or a statement hint holding a separator of the stored texts.
// Empty when it may.
QString settle_refusal(const Checkout& c);
// The amounts the checkout's receipt prints: the parts, and the cash received and
// the change as the boxes show them (实收框, 找零框), each in its plain form ("050"
// typed prints "50"), and the name of the currency chosen for the cash received
// when it is not the first.
PaymentBoxes checkout_receipt_payment(const Checkout& c, const QString& received, const QString& change);
// The split posting takes.
PaymentSplit checkout_split(const Checkout& c);

}  // namespace documents
