#include "documents/posting/checkout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/shared/money_total.h"
#include "core/shared/settings_ini.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/printing/document_print_settings.h"
#include "partners/customer_table.h"
#include "platform/db/table.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

using platform::text::num_greater;
using platform::text::num_less;
using platform::text::round_to;
using platform::text::to_number;
using platform::text::to_text;

double money(double x) { return core::money_total(x); }

// The most, to the cent, that `held` covers: a balance or a headroom stored with a
// fraction of a cent (an older version's 150.005) rounds up to a part the posting
// refuses as more than is held.
double money_within(double held) {
  const double cents = money(held);
  return num_greater(cents, held) ? money(cents - 0.01) : cents;
}

bool is_sale(int type) { return type >= 1 && type <= 3; }

// The part the rebalancing of an edit of `box` changes.
CheckoutBox absorbing_box(CheckoutBox box) { return box == kCashBox ? kCreditBox : kCashBox; }

void close_box(Checkout& c, CheckoutBox box, bool zero = true) {
  c.open[box] = false;
  if (zero) c.boxes[box] = QStringLiteral("0");
}

// The limits below are differences of parts: taken to the fen, as a box set to one
// shows it (73.34 less 63.48 is 9.860000000000007 as a difference of doubles).
// The round-off limit for the parts as they stand.
double gift_limit_now(const Checkout& c) {
  const double room = money(c.total() - c.value(kPointsBox) - c.value(kCardBox) - c.value(kCreditBox));
  return num_greater(c.gift_limit, room) ? room : c.gift_limit;
}
// The card part may not exceed the card balance nor what the points leave to pay.
double card_limit_now(const Checkout& c) { return std::min(c.card_cap, money(c.total() - c.value(kPointsBox))); }

Notice notice(const QString& text) { return Notice{text, QString(), false}; }

// An amount begun and given up: a box left holding only "-" or "." holds nothing,
// as a box emptied does (0), and is no reason to refuse the settle.
bool amount_only_begun(const QString& text) {
  const QString t = text.trimmed();
  return t == u"-" || t == u"." || t == u"-.";
}

// Why the text of a box is no amount of money, naming the box; empty when it is one.
QString amount_refusal(const QString& text, const QString& box) {
  if (amount_only_begun(text)) return QString();
  return platform::text::read_money(text, box).refusal;
}

// An amount in the one plain form the boxes, the receipt and the posting share
// ("050" is "50", " 12.50 " is "12.5"); a text that is no amount stays as it is, for
// the check that reads it to refuse, and an empty box, or one holding an amount only
// begun, is empty.
QString plain_amount(const QString& text) {
  if (amount_only_begun(text)) return QString();
  if (text.trimmed().isEmpty()) return text;
  const std::optional<double> amount = platform::text::read_money(text, QString()).amount;
  return amount ? to_text(*amount) : text;
}

// An amount typed into `box` was held to `bound`: said where it happens, naming why.
Notice bound_notice(const Checkout& c, CheckoutBox box, double bound, const QString& why, bool lowest = false) {
  return notice(QStringLiteral("%1%2%3元（%4），已改为%3")
                    .arg(checkout_box_name(c, box), lowest ? QStringLiteral("不能少于") : QStringLiteral("不能超过"),
                         to_text(money(bound)), why));
}

// The least amount in cents that, converted at `ratio` and rounded to the cent,
// is not short of `cash`.
double covering_amount(double cash, double ratio) {
  const auto covers = [cash, ratio](double cents) { return !num_less(money(cents / 100 * ratio), cash); };
  // What rounds up to the cash is enough: below a ratio of 1 that may be several
  // cents less than the cash divided by the ratio. A cent either way for the
  // binary fractions of the division.
  double cents = std::max(0.0, std::ceil((cash - 0.005) / ratio * 100) - 1);
  for (int step = 0; step < 3 && !covers(cents); ++step) cents += 1;
  if (!covers(cents)) cents = std::ceil(cash / ratio * 100);
  if (cents >= 1 && covers(cents - 1)) cents -= 1;
  return cents / 100;
}

// The limit as the settings window takes it: a number as people write it ("10,000",
// "１００", a form an older program stored), held to the fen it covers. One that is
// no number, or below 0, allows no gift at all, and the gift box says why when
// something is typed into it.
void read_gift_limit(Checkout& c, const QString& stored) {
  const std::optional<double> limit =
      platform::text::parse_number(platform::text::plain_number(stored, platform::text::ExponentForm::kRead));
  if (limit && std::isfinite(*limit) && !num_less(*limit, 0)) {
    c.gift_limit = money_within(std::clamp(*limit, 0.0, platform::text::kLargestMoney));
    return;
  }
  c.gift_limit = 0;
  c.gift_limit_refusal = kGiftLimitUnreadableMessage.arg(stored);
}

}  // namespace

double Checkout::value(CheckoutBox box) const { return to_number(boxes[box]); }
double Checkout::total() const { return value(kDueBox); }
double Checkout::document_amount() const { return money(value(kDueBox) + value(kDepositBox)); }

QString checkout_box_name(const Checkout& c, CheckoutBox box) {
  switch (box) {
    case kPointsBox:
      return QStringLiteral("积分支付");
    case kCardBox:
      return QStringLiteral("储卡支付");
    case kCreditBox:
      return c.captions.credit;
    case kGiftBox:
      return c.captions.gift;
    case kCashBox:
      return c.captions.cash;
    case kDepositBox:
      return QStringLiteral("定金抵扣");
    default:
      return c.captions.due;
  }
}

CheckoutCaptions checkout_captions(int type, bool sales_family) {
  if (type == 4) return {"应付金额", "赠送金额", "现付金额", "抵扣挂账", "付现"};
  if (type == 5 || type == 6 || type == 8) return {"应付金额", "受赠金额", "现付金额", "挂账金额", "付现"};
  if (type == 9) return {"应退总额", "受赠金额", "现收金额", "抵扣挂账", "付现"};
  return {"应收金额", "赠送金额", "现收金额", "挂账金额", sales_family ? "收现" : "付现"};
}

void take_card_balance_of_now(DocumentsState& s) {
  MemberPanel& p = s.form.panel;
  if (s.family != core::DocumentFamily::kSales || p.partner_number.isEmpty()) return;
  // A member renamed since he was chosen is still the one the card belongs to.
  take_partner_of_now(s);
  platform::db::Table customers;
  if (!customers.open(s.customer_table_path, s.table_password)) return;
  namespace f = partners::customer_field;
  const QString number = p.partner_number;
  customers.first();
  if (!customers.find(platform::db::where(
          [&number](const platform::db::Record& r) { return r.text(f::kNumber) == number; })) ||
      customers.text(f::kName) != s.form.header[1][1])
    return;
  p.card_balance = to_text(customers.number(f::kCardBalance));
  s.form.member_grid[1][3] = p.card_balance;
}

Checkout open_checkout(const DocumentsState& s) {
  const MemberPanel& p = s.form.panel;
  Checkout c;
  c.document_type = s.document_type;
  c.sales_family = s.family == core::DocumentFamily::kSales;
  c.currencies = s.currency_list;
  if (c.currencies.isEmpty()) c.currencies = {{QStringLiteral("元"), QStringLiteral("1")}};
  read_gift_limit(c, core::settings_ini_read(s.settings_file, s.settings_password, QStringLiteral("金额控制"),
                                            QStringLiteral("抹尾限额"), QStringLiteral("10000000")));
  const double amount = to_number(s.form.bottom[0][3]);
  const double deposit = to_number(s.form.deposit_box);
  c.boxes[kDepositBox] = to_text(deposit);
  // The deposit was received with the order: only the rest is paid now.
  c.boxes[kDueBox] = to_text(money(amount - deposit));
  c.captions = checkout_captions(c.document_type, c.sales_family);
  c.open = {false, true, true, true, true, true, false};
  c.points_value = to_number(p.points_cash);
  c.card_balance = to_number(p.card_balance);
  const double total = c.total();
  const bool may_points = p.may_points == kPointsRight;
  const bool may_credit = p.may_credit == kPointsRight;
  const double owed = to_number(p.owed);
  const int type = c.document_type;

  if (c.sales_family && is_sale(type)) {
    if (!may_points || !num_greater(c.points_value, 0)) close_box(c, kPointsBox);
    const double headroom = to_number(p.credit_limit) - owed;
    if (may_credit && num_greater(headroom, 0)) {
      c.credit_cap = std::min(money_within(headroom), total);
    } else {
      close_box(c, kCreditBox);
      c.credit_cap = 0;
    }
    if (!num_greater(c.card_balance, 0)) close_box(c, kCardBox);
  } else if (c.sales_family && type == 4) {
    close_box(c, kPointsBox);
    close_box(c, kCardBox);
    // A return takes off at most what the customer owes, and never more than
    // the document is worth.
    c.credit_cap = may_credit ? std::max(0.0, std::min(total, money_within(owed))) : 0;
    if (!num_greater(c.credit_cap, 0)) close_box(c, kCreditBox);
  } else {
    close_box(c, kPointsBox, false);
    close_box(c, kCardBox, false);
    c.credit_cap = total;
  }

  if (c.sales_family) {
    c.points_cap = money(c.points_value);
    if (c.open[kPointsBox]) {
      c.boxes[kPointsBox] = num_less(c.points_cap, total) ? to_text(c.points_cap) : c.boxes[kDueBox];
    }
    c.card_cap = money_within(c.card_balance);
    if (c.open[kCardBox]) {
      const double rest = total - c.value(kPointsBox);
      c.boxes[kCardBox] = num_less(c.card_cap, rest) ? to_text(c.card_cap) : to_text(money(rest));
    }
    if (c.open[kCreditBox]) {
      const double rest = total - c.value(kPointsBox) - c.value(kCardBox);
      c.boxes[kCreditBox] = num_less(c.credit_cap, rest) ? to_text(c.credit_cap) : to_text(money(rest));
    }
  }
  c.boxes[kCashBox] = to_text(money(total - c.value(kPointsBox) - c.value(kCardBox) - c.value(kCreditBox) -
                                    c.value(kGiftBox)));
  if (platform::text::is_zero(total) && (type == 1 || type == 2 || type == 4)) {
    c.amounts_enabled = false;
    c.settle_enabled = false;
  }
  c.hint = checkout_statement_hint(s, c);
  c.snapshot = c.boxes;
  c.ready = true;
  return c;
}

Notices edit_checkout_amount(Checkout& c, CheckoutBox box, const QString& text) {
  Notices notices;
  if (const QString refused = amount_refusal(text, checkout_box_name(c, box)); !refused.isEmpty()) {
    notices.append(notice(refused));
    return notices;
  }
  c.boxes[box] = plain_amount(text);
  const double entry = c.value(box);
  const double total = c.total();
  // No part is ever negative.
  if (box != kCashBox && num_less(entry, 0)) {
    c.boxes[box] = QStringLiteral("0");
    notices.append(bound_notice(c, box, 0, QStringLiteral("支付金额不能为负数"), true));
  }
  // Every bound applied to what was typed is said: the rest of the amount moves to
  // another part, which the user must know before settling.
  switch (box) {
    case kPointsBox:
      if (platform::text::is_zero(c.points_value)) {
        c.boxes[box] = QStringLiteral("0");
        if (num_greater(entry, 0)) notices.append(bound_notice(c, box, 0, QStringLiteral("没有可抵现金的积分")));
      } else if (num_greater(entry, c.points_value)) {
        c.boxes[box] = num_greater(c.points_value, c.value(kDueBox)) ? c.boxes[kDueBox] : to_text(c.points_value);
        notices.append(bound_notice(c, box, c.value(box),
                                    num_greater(c.points_value, c.value(kDueBox)) ? QStringLiteral("应收金额")
                                                                                  : QStringLiteral("积分可抵现金")));
      }
      break;
    case kCardBox:
      if (num_greater(entry, card_limit_now(c))) {
        c.boxes[box] = to_text(std::max(0.0, card_limit_now(c)));
        notices.append(bound_notice(c, box, c.value(box),
                                    num_less(c.card_cap, c.total() - c.value(kPointsBox))
                                        ? QStringLiteral("储值卡余额")
                                        : QStringLiteral("应收金额减积分支付")));
      }
      break;
    case kCreditBox:
      if (num_greater(entry, c.credit_cap)) {
        c.boxes[box] = to_text(c.credit_cap);
        notices.append(bound_notice(c, box, c.credit_cap, QStringLiteral("挂账限额尚余的额度，且不超过应收金额")));
      }
      break;
    case kGiftBox: {
      const double limit = gift_limit_now(c);
      if (num_greater(entry, limit)) {
        notices.append(Notice{c.gift_limit_refusal.isEmpty() ? kGiftAboveLimitMessage : c.gift_limit_refusal,
                              QString(), false});
        c.boxes[box] = to_text(std::max(0.0, limit));
      }
      break;
    }
    case kCashBox: {
      const double room = money(total - c.value(kPointsBox) - c.value(kCardBox) - c.value(kGiftBox));
      // The credit part takes what the cash leaves of the room, within 0 and its
      // cap. Other parts beyond the amount (points or card typed high) leave no
      // room at all: the cash then stays at the room, never the credit below 0.
      const double lowest = num_less(room, 0) ? room : num_greater(c.credit_cap, room) ? 0 : money(room - c.credit_cap);
      if (num_greater(entry, room)) {
        c.boxes[box] = to_text(room);
        notices.append(bound_notice(c, box, room, QStringLiteral("应收金额减其他支付")));
      }
      if (num_less(c.value(box), lowest)) {
        c.boxes[box] = to_text(lowest);
        notices.append(bound_notice(c, box, lowest,
                                    num_greater(c.credit_cap, 0)
                                        ? c.captions.credit + QStringLiteral("最多") + to_text(c.credit_cap) +
                                              QStringLiteral("元，其余须付现")
                                        : QStringLiteral("不能挂账，其余须付现"),
                                    true));
      }
      break;
    }
    default:
      return notices;
  }
  c.received.clear();
  c.change.clear();
  if (!c.ready) return notices;
  const CheckoutBox other = absorbing_box(box);
  // Money to the fen, as every part: a sum of doubles left as it comes out
  // (99.9499999999998) is a part the settle refuses.
  const double absorbed = money(to_number(c.snapshot[box]) + to_number(c.snapshot[other]) - c.value(box));
  c.snapshot[box] = c.boxes[box];
  c.snapshot[other] = to_text(absorbed);
  c.boxes = c.snapshot;
  return notices;
}

void set_received_amount(Checkout& c, const QString& text) {
  c.received = plain_amount(text).trimmed().isEmpty() ? QString() : text;
  c.change.clear();
  // While the cash typed is still short there is no change to show.
  if (!c.received.isEmpty() && amount_refusal(c.received, c.captions.received).isEmpty() && c.currency == 0) {
    const double change = money(to_number(c.received) - c.value(kCashBox));
    if (!num_less(change, 0)) c.change = to_text(change);
  }
}

bool check_received_amount(Checkout& c, Notices* notices) {
  if (c.received.isEmpty()) return true;
  if (const QString refused = amount_refusal(c.received, c.captions.received); !refused.isEmpty()) {
    if (notices) notices->append(notice(refused));
    return false;
  }
  const QStringList currency = c.currencies.value(c.currency);
  const std::optional<double> ratio = platform::text::parse_number(currency.value(1));
  if (!ratio || !std::isfinite(*ratio) || !num_greater(*ratio, 0)) {
    if (notices) notices->append(notice(kCurrencyRatioMessage));
    return false;
  }
  const double cash = c.value(kCashBox);
  const double received = to_number(c.received);
  const double converted = money(received * *ratio);
  // Typed in a currency worth more than the first, the amount may come to more than
  // an amount holds: the change would be printed past it.
  if (!std::isfinite(converted) || converted > platform::text::kLargestMoney) {
    if (notices) {
      notices->append(notice(c.captions.received + QStringLiteral("折合后不能超过") +
                             to_text(platform::text::kLargestMoney)));
    }
    return false;
  }
  if (num_greater(converted, cash)) {
    c.change = to_text(money(converted - cash));
    return true;
  }
  if (!num_less(converted, cash)) {
    c.change = QStringLiteral("0");
    return true;
  }
  // Short in this currency: the change of another one chosen before is none of it.
  c.change.clear();
  // What is still to pay in that currency: received plus it covers the cash once
  // converted. The cash divided by the ratio and rounded to the cent may fall short
  // by a cent (100 at 6.5 would be 15.38, which converts to 99.97).
  if (notices) {
    notices->append(
        notice(kPaymentShortMessage + to_text(money(covering_amount(cash, *ratio) - received)) + currency.value(0)));
  }
  return false;
}

QString checkout_statement_hint(const DocumentsState& s, const Checkout& c) {
  const BillSettings settings = read_bill_settings(document_print_settings_file(s.document_folder));
  const MemberPanel& p = s.form.panel;
  const double owed = to_number(p.owed);
  const double credit = c.value(kCreditBox);
  double balance = 0;
  switch (c.document_type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
      balance = owed + credit;
      break;
    case 4:
    case 9:
      balance = owed - credit;
      break;
    default:
      break;
  }
  QString parts;
  if (settings.hint_last_number == kSettingYes) parts += QStringLiteral("上次单据号：") + p.last_number;
  if (settings.hint_last_balance == kSettingYes) {
    parts += (c.sales_family ? QStringLiteral("，上次应收账：") : QStringLiteral("，上次应付账：")) +
             core::money_total_text(owed) + QStringLiteral("元，");
  }
  if (settings.hint_new_balance == kSettingYes) {
    parts += (c.sales_family ? QStringLiteral("应收账累计：") : QStringLiteral("应付账累计：")) +
             core::money_total_text(balance) + QStringLiteral("元，");
  }
  return settings.hint_title + "\r\n" + parts + "\r\n" + settings.hint_end;
}

QString settle_refusal(const Checkout& c) {
  for (int i = 0; i < kCheckoutBoxes; ++i) {
    const auto box = static_cast<CheckoutBox>(i);
    // Every part is money to the fen: a fraction of a cent would reach the voucher
    // on one side only.
    if (const QString refused = amount_refusal(c.boxes[box], checkout_box_name(c, box)); !refused.isEmpty())
      return refused;
  }
  // The hint is kept among the posted document's "$"-separated parts.
  if (const QString refused = separator_refusal(c.hint, QStringLiteral("往来对账提示")); !refused.isEmpty())
    return refused;
  for (CheckoutBox box : {kPointsBox, kCardBox, kCreditBox, kGiftBox, kCashBox}) {
    if (num_less(c.value(box), 0)) return kSplitOutOfBoundsMessage;
  }
  const bool beyond = num_greater(c.value(kPointsBox), c.open[kPointsBox] ? c.points_value : 0) ||
                      num_greater(c.value(kCardBox), c.open[kCardBox] ? card_limit_now(c) : 0) ||
                      num_greater(c.value(kCreditBox), c.credit_cap) || num_greater(c.value(kGiftBox), gift_limit_now(c));
  const double parts =
      c.value(kPointsBox) + c.value(kCardBox) + c.value(kCreditBox) + c.value(kGiftBox) + c.value(kCashBox);
  // Money is counted in cents: parts that add up to the total at the cent settle.
  if (beyond || !platform::text::num_equal(money(parts), money(c.total()))) return kSplitOutOfBoundsMessage;
  return QString();
}

PaymentBoxes checkout_receipt_payment(const Checkout& c, const QString& received, const QString& change) {
  return PaymentBoxes{plain_amount(c.boxes[kDueBox]),
                      plain_amount(c.boxes[kCashBox]),
                      plain_amount(c.boxes[kCreditBox]),
                      plain_amount(c.boxes[kGiftBox]),
                      plain_amount(c.boxes[kCardBox]),
                      plain_amount(c.boxes[kPointsBox]),
                      plain_amount(received),
                      plain_amount(change),
                      c.currency > 0 ? c.currencies.value(c.currency).value(0) : QString()};
}

PaymentSplit checkout_split(const Checkout& c) {
  PaymentSplit split;
  split.checkout_total = c.document_amount();
  split.deposit_amount = c.value(kDepositBox);
  split.cash_amount = c.value(kCashBox);
  split.card_amount = c.value(kCardBox);
  split.points_amount = c.value(kPointsBox);
  split.credit_amount = c.value(kCreditBox);
  split.gift_amount = c.value(kGiftBox);
  split.statement_hint = c.hint;
  return split;
}

}  // namespace documents
