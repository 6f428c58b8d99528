#include "documents/posting/checkout.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "document_test_support.h"
#include "documents/editor/document_texts.h"
#include "platform/settings/ini_file.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "properties/property_run.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using documents_test::DocumentDataTest;

using documents_test::state;

class CheckoutTest : public DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    open(core::DocumentFamily::kSales);
    state().currency_list = {{u("元"), u("1")}, {u("美元"), u("6.5")}};
  }
  // A document of `type` worth `amount`, for a customer whose level allows points
  // and credit as given, with the card balance, points value, credit limit and
  // credit outstanding given.
  Checkout open_for(int type, double amount, bool points, bool credit, double card, double points_cash,
                    double limit = 0, double owed = 0) {
    DocumentsState& s = state();
    s.document_type = type;
    s.form.bottom[0][3] = QString::number(amount);
    s.form.deposit_box.clear();
    MemberPanel& p = s.form.panel;
    p.may_points = points ? kPointsRight : QString();
    p.may_credit = credit ? kPointsRight : QString();
    p.card_balance = QString::number(card);
    p.points_cash = QString::number(points_cash);
    p.credit_limit = QString::number(limit);
    p.owed = QString::number(owed);
    p.last_number = u("LS260301t1");
    return open_checkout(s);
  }
  static QStringList amounts(const Checkout& c) {
    return {c.boxes[kPointsBox], c.boxes[kCardBox], c.boxes[kCreditBox], c.boxes[kGiftBox], c.boxes[kCashBox]};
  }
};

// The split proposed when the checkout opens, within the customer's limits.
TEST_F(CheckoutTest, TheProposedSplitTakesPointsCardAndCreditBeforeCash) {
  struct Case {
    const char* what;
    bool points, credit;
    double card, points_cash, limit, owed;
    QStringList split;  // points, card, credit, gift, cash
    std::array<bool, 3> open;  // points, card, credit
  };
  const Case cases[] = {
      {"cash only", false, false, 0, 0, 0, 0, {"0", "0", "0", "", "100"}, {false, false, false}},
      {"points and card", true, false, 30, 10, 0, 0, {"10", "30", "0", "", "60"}, {true, true, false}},
      {"credit headroom", false, true, 0, 0, 500, 450, {"0", "0", "50", "", "50"}, {false, false, true}},
      {"points beyond the total", true, false, 0, 150, 0, 0, {"100", "0", "0", "", "0"}, {true, false, false}},
      {"card beyond the rest", true, false, 500, 10, 0, 0, {"10", "90", "0", "", "0"}, {true, true, false}},
      {"no headroom", false, true, 0, 0, 500, 500, {"0", "0", "0", "", "100"}, {false, false, false}},
  };
  for (const Case& c : cases) {
    const Checkout checkout = open_for(1, 100, c.points, c.credit, c.card, c.points_cash, c.limit, c.owed);
    EXPECT_EQ(amounts(checkout), c.split) << c.what;
    EXPECT_EQ(checkout.open[kPointsBox], c.open[0]) << c.what;
    EXPECT_EQ(checkout.open[kCardBox], c.open[1]) << c.what;
    EXPECT_EQ(checkout.open[kCreditBox], c.open[2]) << c.what;
    EXPECT_EQ(checkout.captions.received, u("收现"));
    EXPECT_TRUE(settle_refusal(checkout).isEmpty()) << c.what;
  }
}

TEST_F(CheckoutTest, EditsStayWithinTheirBoundsAndTheDifferenceGoesToCashOrCredit) {
  Checkout c = open_for(1, 100, true, true, 30, 10, 500, 400);
  ASSERT_EQ(amounts(c), QStringList({"10", "30", "60", "", "0"}));
  EXPECT_EQ(c.credit_cap, 100);
  edit_checkout_amount(c, kPointsBox, u("5"));
  EXPECT_EQ(amounts(c), QStringList({"5", "30", "60", "", "5"}));
  // Lowering the cash raises the credit; the cash cannot go above its room.
  edit_checkout_amount(c, kCashBox, u("0"));
  EXPECT_EQ(amounts(c), QStringList({"5", "30", "65", "", "0"}));
  edit_checkout_amount(c, kCashBox, u("80"));
  EXPECT_EQ(amounts(c), QStringList({"5", "30", "0", "", "65"}));
  // Credit above its cap, points above their value, a card part above the card
  // balance or a negative part are held back; a credit part that leaves the cash
  // negative is refused when settling.
  edit_checkout_amount(c, kCreditBox, u("500"));
  EXPECT_EQ(amounts(c), QStringList({"5", "30", "100", "", "-35"}));
  EXPECT_EQ(settle_refusal(c), kSplitOutOfBoundsMessage);
  edit_checkout_amount(c, kCashBox, u("65"));
  EXPECT_EQ(amounts(c), QStringList({"5", "30", "0", "", "65"}));
  edit_checkout_amount(c, kPointsBox, u("50"));
  EXPECT_EQ(amounts(c), QStringList({"10", "30", "0", "", "60"}));
  edit_checkout_amount(c, kCardBox, u("80"));
  EXPECT_EQ(c.boxes[kCardBox], u("30"));
  edit_checkout_amount(c, kCardBox, u("-20"));
  EXPECT_EQ(amounts(c), QStringList({"10", "0", "0", "", "90"}));
  EXPECT_TRUE(settle_refusal(c).isEmpty()) << settle_refusal(c).toStdString();

  // Without credit the cash cannot go below what the other parts leave.
  Checkout cash_only = open_for(1, 100, false, false, 0, 0);
  edit_checkout_amount(cash_only, kCashBox, u("60"));
  EXPECT_EQ(cash_only.boxes[kCashBox], u("100"));
  EXPECT_EQ(cash_only.boxes[kCreditBox], u("0"));
}

TEST_F(CheckoutTest, TheGiftIsHeldToTheRoundOffLimit) {
  set_setting("金额控制", "抹尾限额", "5");
  Checkout c = open_for(1, 100, false, false, 0, 0);
  const Notices notices = edit_checkout_amount(c, kGiftBox, u("8"));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, kGiftAboveLimitMessage);
  EXPECT_EQ(amounts(c), QStringList({"0", "0", "0", "5", "95"}));
  EXPECT_TRUE(edit_checkout_amount(c, kGiftBox, u("3")).isEmpty());
  EXPECT_EQ(amounts(c), QStringList({"0", "0", "0", "3", "97"}));
}

// The limit as the settings window takes it: a number written as people write it
// ("10,000", full-width digits, blanks, three decimals an older program stored)
// holds the gift to what it says, to the fen it covers. A limit that is no number
// (or below 0) allows no gift, and the gift box says why: never a gift held to
// some other amount without a word.
TEST_F(CheckoutTest, TheRoundOffLimitIsReadAsTheSettingsWindowTakesIt) {
  const struct {
    const char* stored;
    const char* typed;
    QStringList split;  // points, card, credit, gift, cash
    bool unreadable;
  } cases[] = {
      {"10,000", "80", {"0", "0", "0", "80", "20"}, false},
      {"１０", "80", {"0", "0", "0", "10", "90"}, false},
      {" 10 ", "80", {"0", "0", "0", "10", "90"}, false},
      {"+10", "80", {"0", "0", "0", "10", "90"}, false},
      {"5.005", "8", {"0", "0", "0", "5", "95"}, false},
      {"-0", "8", {"0", "0", "0", "0", "100"}, false},
      {"1e300", "80", {"0", "0", "0", "80", "20"}, false},
      {"一万", "8", {"0", "0", "0", "0", "100"}, true},
      {"10元", "8", {"0", "0", "0", "0", "100"}, true},
      {"-5", "8", {"0", "0", "0", "0", "100"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    set_setting("金额控制", "抹尾限额", c.stored);
    Checkout checkout = open_for(1, 100, false, false, 0, 0);
    const Notices notices = edit_checkout_amount(checkout, kGiftBox, u(c.typed));
    EXPECT_EQ(amounts(checkout), c.split);
    if (c.unreadable) {
      ASSERT_EQ(notices.size(), 1);
      EXPECT_EQ(notices[0].text, kGiftLimitUnreadableMessage.arg(u(c.stored)));
    }
    EXPECT_TRUE(settle_refusal(checkout).isEmpty()) << settle_refusal(checkout).toStdString();
  }
}

TEST_F(CheckoutTest, CashReceivedGivesTheChangeInTheChosenCurrency) {
  Checkout c = open_for(1, 100, false, false, 0, 0);
  set_received_amount(c, u("120"));
  EXPECT_EQ(c.change, u("20"));
  Notices notices;
  EXPECT_TRUE(check_received_amount(c, &notices));
  EXPECT_EQ(c.change, u("20"));

  // The change in cents, not the rest of a binary fraction.
  c.boxes[kCashBox] = u("1240.64");
  set_received_amount(c, u("1300"));
  EXPECT_EQ(c.change, u("59.36"));
  EXPECT_TRUE(check_received_amount(c, &notices));
  EXPECT_EQ(c.change, u("59.36"));
  c.boxes[kCashBox] = u("100");

  set_received_amount(c, u("20"));
  c.currency = 1;  // 美元 at 6.5
  EXPECT_TRUE(check_received_amount(c, &notices));
  EXPECT_EQ(c.change, u("30"));

  set_received_amount(c, u("10"));
  EXPECT_FALSE(check_received_amount(c, &notices));
  ASSERT_EQ(notices.size(), 1);
  // 15.38 美元 would convert to 99.97: 5.39 more covers the 100.
  EXPECT_EQ(notices[0].text, kPaymentShortMessage + u("5.39美元"));

  // A ratio of 0 or not a number is refused rather than divided by.
  for (const char* ratio : {"0", "abc", "-2"}) {
    c.currencies[1][1] = u(ratio);
    notices.clear();
    EXPECT_FALSE(check_received_amount(c, &notices)) << ratio;
    EXPECT_EQ(notices.value(0).text, kCurrencyRatioMessage) << ratio;
  }
}

// Cash typed in a currency worth more than the first may come to more than an
// amount holds: refused naming the box, no change shown or printed past it.
TEST_F(CheckoutTest, CashReceivedThatComesToMoreThanAnAmountHoldsIsRefused) {
  Checkout c = open_for(1, 100, false, false, 0, 0);
  c.currency = 1;  // 美元 at 6.5
  for (const char* typed : {"999999999999", "200000000000"}) {
    set_received_amount(c, u(typed));
    Notices notices;
    EXPECT_FALSE(check_received_amount(c, &notices)) << typed;
    EXPECT_EQ(notices.value(0).text, u("收现折合后不能超过999999999999.99")) << typed;
    EXPECT_TRUE(c.change.isEmpty()) << typed;
  }
  set_received_amount(c, u("153846153846"));
  EXPECT_TRUE(check_received_amount(c, nullptr));
  EXPECT_EQ(c.change, u("999999999899"));
}

TEST_F(CheckoutTest, ReturnsNothingToPayAndThePurchaseFamilyOpenAsTheirTypesSay) {
  // A return takes off at most the credit outstanding and the document amount.
  Checkout back = open_for(4, 100, true, true, 50, 10, 500, 30);
  EXPECT_EQ(back.captions.due, u("应付金额"));
  EXPECT_EQ(back.captions.cash, u("现付金额"));
  EXPECT_EQ(back.captions.credit, u("抵扣挂账"));
  EXPECT_EQ(back.captions.received, u("付现"));
  EXPECT_FALSE(back.open[kPointsBox]);
  EXPECT_FALSE(back.open[kCardBox]);
  EXPECT_EQ(back.credit_cap, 30);
  EXPECT_EQ(open_for(4, 20, false, true, 0, 0, 500, 30).credit_cap, 20);

  Checkout nothing = open_for(2, 0, false, false, 0, 0);
  EXPECT_FALSE(nothing.amounts_enabled);
  EXPECT_FALSE(nothing.settle_enabled);

  open(core::DocumentFamily::kPurchase);
  Checkout purchase = open_for(5, 100, false, false, 0, 0);
  EXPECT_EQ(purchase.captions.gift, u("受赠金额"));
  EXPECT_EQ(purchase.credit_cap, 100);
  EXPECT_TRUE(purchase.open[kCreditBox]);
  EXPECT_FALSE(purchase.open[kCardBox]);
  EXPECT_EQ(amounts(purchase), QStringList({"", "", "", "", "100"}));
  edit_checkout_amount(purchase, kCashBox, u("40"));
  EXPECT_EQ(checkout_split(purchase).credit_amount, 60);
  EXPECT_EQ(checkout_split(purchase).checkout_total, 100);
}

// The balances of the statement hint are money: to the cent, never the leftover of
// the subtraction (100.3 - 100.2 is 0.0999999999999943 as doubles).
TEST_F(CheckoutTest, TheStatementHintShowsBalancesToTheCent) {
  const Checkout c = open_for(4, 100.2, false, true, 0, 0, 500, 100.3);
  ASSERT_EQ(c.boxes[kCreditBox], u("100.2"));
  EXPECT_EQ(c.hint, u("\r\n上次单据号：LS260301t1，上次应收账：100.3元，应收账累计：0.1元，\r\n"));
}

TEST_F(CheckoutTest, SettlingChecksTheSplitAgainAndCarriesTheStatementHint) {
  Checkout c = open_for(1, 100, true, true, 30, 10, 500, 400);
  EXPECT_EQ(c.hint, u("\r\n上次单据号：LS260301t1，上次应收账：400元，应收账累计：460元，\r\n"));
  const PaymentSplit split = checkout_split(c);
  EXPECT_EQ(split.points_amount, 10);
  EXPECT_EQ(split.card_amount, 30);
  EXPECT_EQ(split.credit_amount, 60);
  EXPECT_EQ(split.statement_hint, c.hint);
  struct Case {
    CheckoutBox box;
    const char* text;
  };
  for (const Case& bad : {Case{kCashBox, "-5"}, Case{kCardBox, "40"}, Case{kCreditBox, "200"}, Case{kPointsBox, "11"},
                          Case{kCashBox, "1"}}) {
    Checkout broken = c;
    broken.boxes[bad.box] = u(bad.text);
    EXPECT_EQ(settle_refusal(broken), kSplitOutOfBoundsMessage) << bad.box << " " << bad.text;
  }
}

// Every part is money to the fen, refused naming its box where it is typed and
// again at settling: a fraction of a cent would reach one side of the voucher only.
TEST_F(CheckoutTest, APartIsMoneyToTheFenOrRefusedNamingItsBox) {
  const struct {
    CheckoutBox box;
    const char* typed;
    const char* refusal;
  } cases[] = {
      {kGiftBox, "0.004", "赠送金额最多只能有两位小数"},
      {kGiftBox, "1e2", "赠送金额只能填写数字"},
      {kGiftBox, "+5", "赠送金额只能填写数字"},
      {kCashBox, "1,000", "现收金额只能填写数字"},
      {kCashBox, "99.999", "现收金额最多只能有两位小数"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    Checkout c = open_for(1, 100, false, false, 0, 0);
    const auto before = c.boxes;
    const Notices said = edit_checkout_amount(c, k.box, u(k.typed));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].text, u(k.refusal));
    EXPECT_EQ(c.boxes, before);
    // Set past the box (a text the program was handed), settling refuses it.
    c.boxes[k.box] = u(k.typed);
    EXPECT_EQ(settle_refusal(c), u(k.refusal));
  }
  // The gift of a fraction of a cent with the cash making up the rest.
  Checkout c = open_for(1, 100, false, false, 0, 0);
  c.boxes[kGiftBox] = u("0.004");
  c.boxes[kCashBox] = u("99.996");
  EXPECT_EQ(settle_refusal(c), u("赠送金额最多只能有两位小数"));
  // A box left holding a lone "-" or "." holds nothing, as an emptied one does.
  for (const char* begun : {"-", ".", "-.", " . "}) {
    Checkout typing = open_for(1, 100, false, false, 0, 0);
    EXPECT_TRUE(edit_checkout_amount(typing, kGiftBox, u(begun)).isEmpty()) << begun;
    EXPECT_EQ(typing.boxes[kGiftBox], QString()) << begun;
    EXPECT_TRUE(settle_refusal(typing).isEmpty()) << begun;
  }
}

// An order's deposit came in when the order was taken: the checkout asks for the
// rest only, and the split carries the deposit beside what is paid now.
TEST_F(CheckoutTest, AnOrdersDepositIsNotAskedForAgain) {
  DocumentsState& s = state();
  s.document_type = 2;
  s.form.bottom[0][3] = u("1000");
  s.form.deposit_box = u("300");
  Checkout c = open_checkout(s);
  EXPECT_EQ(c.boxes[kDueBox], u("700"));
  EXPECT_EQ(c.boxes[kDepositBox], u("300"));
  EXPECT_EQ(c.boxes[kCashBox], u("700"));
  set_received_amount(c, u("700"));
  Notices notices;
  EXPECT_TRUE(check_received_amount(c, &notices));
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(settle_refusal(c).isEmpty()) << settle_refusal(c).toStdString();
  const PaymentSplit split = checkout_split(c);
  EXPECT_EQ(split.checkout_total, 1000);
  EXPECT_EQ(split.deposit_amount, 300);
  EXPECT_EQ(split.cash_amount, 700);
  // Paying the whole document again is more than is due.
  edit_checkout_amount(c, kCashBox, u("1000"));
  EXPECT_EQ(c.boxes[kCashBox], u("700"));
}

// The part an edit moves to another box is money to the fen as well: a purchase
// of 1914.58 with 1814.63 on credit leaves 99.95 in cash (once 99.9499999999998,
// which the settle then refused as more than two decimals).
TEST_F(CheckoutTest, ThePartAnEditMovesIsMoneyToTheFen) {
  const struct {
    int type;
    double amount;
    bool credit;
    double card;
    CheckoutBox box;
    const char* typed;
    CheckoutBox other;
    const char* rest;
  } cases[] = {
      {5, 1914.58, true, 0, kCreditBox, "1814.63", kCashBox, "99.95"},
      {1, 1914.58, true, 0, kCreditBox, "1814.63", kCashBox, "99.95"},
      {1, 0.3, false, 1000, kCardBox, "0.1", kCashBox, "0.2"},
      {5, 1914.58, true, 0, kCashBox, "99.95", kCreditBox, "1814.63"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    Checkout c = open_for(k.type, k.amount, false, k.credit, k.card, 0, 100000, 0);
    if (k.box == kCashBox) edit_checkout_amount(c, kCreditBox, u(k.rest));
    edit_checkout_amount(c, k.box, u(k.typed));
    EXPECT_EQ(c.boxes[k.box], u(k.typed));
    EXPECT_EQ(c.boxes[k.other], u(k.rest));
    EXPECT_TRUE(settle_refusal(c).isEmpty()) << settle_refusal(c).toStdString();
  }
}

// Money is settled at the cent: a total the document window rounded, and parts
// that add up to it at the cent, settle; a cent short does not.
TEST_F(CheckoutTest, TheSplitIsCheckedAtTheCent) {
  Checkout c = open_for(1, 84.92, false, false, 0, 0);
  EXPECT_EQ(c.boxes[kCashBox], u("84.92"));
  EXPECT_TRUE(settle_refusal(c).isEmpty()) << settle_refusal(c).toStdString();
  // A part is money to the fen: more decimals are no part at all.
  c.boxes[kCashBox] = u("84.919999999");
  EXPECT_EQ(settle_refusal(c), u("现收金额最多只能有两位小数"));
  c.boxes[kCashBox] = u("84.91");
  EXPECT_EQ(settle_refusal(c), kSplitOutOfBoundsMessage);
  // A hint holding "$" would shift the posted document's stored parts.
  Checkout hinted = open_for(1, 100, false, false, 0, 0);
  hinted.hint = u("本店$欢迎");
  EXPECT_EQ(settle_refusal(hinted), separator_refusal(hinted.hint, u("往来对账提示")));
}

// A text that is no number never stands in an amount box: the box keeps what it
// held, names itself in the refusal, and neither the settle nor the change takes
// letters for a zero.
TEST_F(CheckoutTest, ATextThatIsNoNumberIsRefusedNamingItsBox) {
  struct Case {
    CheckoutBox box;
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {kPointsBox, "xy", "积分支付"}, {kCardBox, "3a", "储卡支付"},     {kCreditBox, "1,5", "挂账金额"},
      {kGiftBox, "零", "赠送金额"},   {kCashBox, "29.9bc", "现收金额"}, {kCashBox, "1.2.3", "现收金额"},
  };
  for (const Case& k : cases) {
    Checkout c = open_for(1, 100, true, true, 30, 10, 500, 400);
    const QStringList before = amounts(c);
    const Notices notices = edit_checkout_amount(c, k.box, u(k.text));
    ASSERT_EQ(notices.size(), 1) << k.text;
    EXPECT_EQ(notices[0].text, u(k.name) + u("只能填写数字")) << k.text;
    EXPECT_EQ(amounts(c), before) << k.text;
    EXPECT_TRUE(settle_refusal(c).isEmpty()) << k.text;
    // A box that came to hold one all the same is refused at the settle.
    c.boxes[k.box] = u(k.text);
    EXPECT_EQ(settle_refusal(c), u(k.name) + u("只能填写数字")) << k.text;
  }
  // Entries on the way to a number are taken.
  Checkout c = open_for(1, 100, false, false, 0, 0);
  for (const char* typing : {"", "-", ".", "5.", " 5 "})
    EXPECT_TRUE(edit_checkout_amount(c, kGiftBox, u(typing)).isEmpty()) << typing;

  set_received_amount(c, u("abc"));
  EXPECT_TRUE(c.change.isEmpty());
  Notices notices;
  EXPECT_FALSE(check_received_amount(c, &notices));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("收现只能填写数字"));
}

}  // namespace

// Cash received in another currency and found short: the shortfall said is what is
// still to pay in that currency. Received plus the shortfall covers the cash part
// once converted to the cent, and a cent less does not (100 at 6.5 is 15.39, not the
// 15.38 that converts to 99.97).
TEST_F(CheckoutTest, TheShortfallInAnotherCurrencyIsWhatStillCoversTheCash) {
  const Checkout opened = open_for(1, 100, false, false, 0, 0);
  const auto said_short = [](Checkout c, double received) -> std::optional<double> {
    c.received = platform::text::to_text(received);
    Notices notices;
    if (check_received_amount(c, &notices)) return std::nullopt;
    const QString text = notices.value(0).text;
    const QString currency = c.currencies[c.currency].value(0);
    if (!text.startsWith(kPaymentShortMessage) || !text.endsWith(currency)) return -1;
    return platform::text::parse_number(text.mid(kPaymentShortMessage.size(), text.size() -
                                                     kPaymentShortMessage.size() - currency.size()))
        .value_or(-1);
  };
  Checkout c = opened;
  c.currency = 1;  // 美元 at 6.5
  c.boxes[kCashBox] = u("100");
  EXPECT_EQ(said_short(c, 10), 5.39);
  EXPECT_EQ(said_short(c, 15.38), 0.01);
  EXPECT_EQ(said_short(c, 15.39), std::nullopt);

  property_run::check("CheckoutTest/a cash part, a ratio and an amount received short of it", 100, 0, [&] {
    const int64_t cash_cents = *rc::gen::inRange<int64_t>(1, 10000000000LL);
    const char* const ratios[] = {"6.5", "0.13", "7.1234", "3", "1", "0.0007", "1234.5", "0.333"};
    Checkout k = opened;
    k.currency = 1;
    k.currencies[1][1] = u(ratios[*rc::gen::inRange(0, 8)]);
    k.boxes[kCashBox] = platform::text::to_text(static_cast<double>(cash_cents) / 100);
    const double ratio = platform::text::to_number(k.currencies[1][1]);
    const int64_t most = static_cast<int64_t>(std::ceil(static_cast<double>(cash_cents) / ratio)) + 2;
    const double received = static_cast<double>(*rc::gen::inRange<int64_t>(0, most)) / 100;
    const std::optional<double> shortfall = said_short(k, received);
    if (!shortfall) return;
    RC_ASSERT(*shortfall >= 0.01);
    const double enough = platform::text::round_to(received + *shortfall, 2);
    RC_ASSERT(!said_short(k, enough));
    RC_ASSERT(said_short(k, platform::text::round_to(enough - 0.01, 2)).has_value());
  });
}

// Any run of edits of the parts, each typed in cents: every part the boxes show is
// money to the fen, the points, card, credit and gift parts stay within their
// limits and never below 0, the five parts add up to the amount due at the cent,
// and a split whose cash part is not negative settles.
TEST_F(CheckoutTest, EditsInAnyOrderKeepTheSplitWholeAndWithinItsLimits) {
  set_setting("金额控制", "抹尾限额", "20");
  // A case costs about 10 ms: a thousand of them stand well above the cases a part
  // left short of the fen needed to show (docs/architecture.md, "Tests").
  property_run::check("CheckoutTest/edits of the parts of a sale or a return", 1000, 0, [&] {
    const int type = *rc::gen::element(1, 2, 4);
    const int amount_cents = *rc::gen::inRange(0, 100000);
    const double amount = static_cast<double>(amount_cents) / 100;
    const bool points = *rc::gen::arbitrary<bool>();
    const bool credit = *rc::gen::arbitrary<bool>();
    // A balance or limit within a yuan of the amount half the time, else any: the
    // bounds that are the amount less another part are met only when they bind.
    const auto balance = [amount_cents](int most_cents) {
      const int cents = *rc::gen::arbitrary<bool>() ? amount_cents + *rc::gen::inRange(-100, 101)
                                                    : *rc::gen::inRange(0, most_cents);
      return static_cast<double>(std::max(0, cents)) / 100;
    };
    const double card = balance(60000);
    const double points_cash = balance(60000);
    const double limit = balance(100000);
    const double owed = static_cast<double>(*rc::gen::inRange(0, 100000)) / 100;
    Checkout c = open_for(type, amount, points, credit, card, points_cash, limit, owed);
    const auto cents = [](const QString& text) { return std::llround(platform::text::to_number(text) * 100); };
    const auto check = [&](const char* when) {
      RC_LOG() << when << ": " << amounts(c).join(u" ").toStdString() << "\n";
      for (const QString& part : amounts(c)) RC_ASSERT(platform::text::read_money(part, u("金额")).amount.has_value());
      const int64_t sum = cents(c.boxes[kPointsBox]) + cents(c.boxes[kCardBox]) + cents(c.boxes[kCreditBox]) +
                          cents(c.boxes[kGiftBox]) + cents(c.boxes[kCashBox]);
      RC_ASSERT(sum == cents(c.boxes[kDueBox]));
      for (CheckoutBox box : {kPointsBox, kCardBox, kCreditBox, kGiftBox}) RC_ASSERT(c.value(box) >= 0);
      RC_ASSERT(c.value(kPointsBox) <= c.points_value + 1e-7);
      RC_ASSERT(c.value(kCardBox) <= c.card_cap + 1e-7);
      RC_ASSERT(c.value(kCreditBox) <= c.credit_cap + 1e-7);
      RC_ASSERT(c.value(kGiftBox) <= 20 + 1e-7);
      if (c.value(kCashBox) >= 0) RC_ASSERT(settle_refusal(c).isEmpty());
    };
    check("opened");
    const int edits = *rc::gen::inRange(0, 8);
    for (int i = 0; i < edits && c.amounts_enabled; ++i) {
      const auto box = static_cast<CheckoutBox>(*rc::gen::inRange(static_cast<int>(kPointsBox), kCashBox + 1));
      if (!c.open[box]) continue;
      // Half the edits type a figure the checkout holds (the amount, a part, a
      // limit: where the bounds are met) or a cent beside it, else any amount.
      const double held[] = {c.value(kDueBox), c.value(kPointsBox), c.value(kCardBox), c.value(kCreditBox),
                             c.value(kCashBox), c.points_value, c.card_cap, c.credit_cap};
      const int64_t typed_cents =
          *rc::gen::arbitrary<bool>()
              ? std::max<int64_t>(0, std::llround(held[*rc::gen::inRange(0, 8)] * 100) + *rc::gen::inRange(-1, 2))
              : *rc::gen::inRange(0, 120000);
      const QString typed = platform::text::to_text(static_cast<double>(typed_cents) / 100);
      edit_checkout_amount(c, box, typed);
      check(qPrintable(checkout_box_name(c, box) + u(" ") + typed));
    }
  });
}
