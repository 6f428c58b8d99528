#include "documents/posting/checkout_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "document_test_support.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting/statement_records.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/print_snapshot.h"
#include "documents/printing/receipt_content.h"
#include "documents/printing/receipt_print.h"
#include "partners/account_postings.h"
#include "partners/points_rule.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "posting_fixture.h"
#include "print_test_documents.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace documents;
using documents_test::DocumentDataTest;

using documents_test::state;

class CheckoutWindowTest : public DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    open(core::DocumentFamily::kSales);
    ASSERT_TRUE(documents_test::make_plain_goods_table(path("spk\\spkc.edb"), state().table_password,
                                                       {{"A001", 20}, {"B002", 10}}, 40));
  }
  // A sale of `lines` to the first customer, as 结账 leaves it for the checkout.
  void start(int type, const QList<QStringList>& lines) {
    ASSERT_TRUE(documents_test::start_document(state(), type, lines));
    // A customer paying cash only.
    state().form.panel.may_points.clear();
    state().form.panel.may_credit.clear();
    state().form.panel.card_balance = u("0");
    // An order as its workflow lets it be posted.
    if (type == 3) state().form.toolbar[kCheckoutButton] = u("结账");
    ASSERT_EQ(check_and_open_checkout(state()).route, CheckoutRoute::kCheckout);
  }
  // A wholesale of 200 to a customer owing 300 within a credit limit of 1000, the
  // checkout proposing it all on credit; its number.
  QString start_on_credit() {
    start(2, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
    MemberPanel& p = state().form.panel;
    p.may_credit = kPointsRight;
    p.credit_limit = u("1000");
    p.owed = u("300");
    return state().form.header[0][3];
  }
  // The card balance of the document's customer, in the panel and as stored.
  void give_card_balance(double balance) {
    state().form.panel.card_balance = platform::text::to_text(balance);
    platform::db::Table t(state().customer_table_path, state().table_password);
    ASSERT_TRUE(t.find(platform::db::eq(u("单位编号"), state().form.panel.partner_number.toInt())));
    ASSERT_TRUE(t.set(u("储值金额"), balance));
  }
  int posted(const QString& number) {
    platform::db::Table headers(state().header_table_path, state().table_password);
    return headers.count(platform::db::eq(u("单据号"), number));
  }
};

// Cash received, Enter: the change is shown, the sale is posted and the window
// closes; the document window is told to start the next document.
TEST_F(CheckoutWindowTest, EnterOnTheCashReceivedSettlesAndPosts) {
  start(1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
  const QString number = state().form.header[0][3];
  int after_posting = 0;
  QPointer<CheckoutWindow> window = new CheckoutWindow({{}, {}, [&] { ++after_posting; }});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  EXPECT_EQ(window->应收标签->text(), u("应收金额"));
  EXPECT_EQ(window->结账应收金额->text(), u("200"));
  EXPECT_EQ(window->结账现收金额->text(), u("200"));
  EXPECT_TRUE(window->结账挂账金额->isReadOnly());
  EXPECT_EQ(window->收现标签->text(), u("收现"));
  // While the cash typed is short there is no change, never a negative one.
  QTest::keyClicks(window->实收框, u("25"));
  EXPECT_EQ(window->找零框->text(), QString());
  QTest::keyClicks(window->实收框, u("0"));
  EXPECT_EQ(window->找零框->text(), u("50"));
  platform::ui::DialogScript script;
  const QString said = u("商品零售单已过账，单据编号：") + number;
  script.press_on(said, platform::ui::MessageAnswer::kOk);
  QTest::keyClick(window->实收框, Qt::Key_Return);
  QApplication::processEvents();
  // Settling says what was posted, by its number, as an information.
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(script.shown_texts(), QStringList{said});
  EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kInformation);
  EXPECT_EQ(after_posting, 1);
  EXPECT_TRUE(window.isNull()) << "the window closes after a complete posting";
  EXPECT_EQ(posted(number), 1);
  EXPECT_EQ(state().payment.cash_amount, 200);
  EXPECT_TRUE(state().form.lines.isEmpty());
}

// Keys of a fraction of a cent in the gift box: the box keeps "0.00" and its tip
// says why, naming it; the sale posts a voucher whose sides meet at 100.
TEST_F(CheckoutWindowTest, AFractionOfACentTypedIntoTheGiftIsRefusedNamingTheBox) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  QString tip;
  QObject::connect(window->结账赠送金额, &QLineEdit::inputRejected, window, [&] {
    if (tip.isEmpty()) tip = QToolTip::text();
  });
  window->结账赠送金额->setFocus();
  window->结账赠送金额->selectAll();
  QTest::keyClicks(window->结账赠送金额, u("0.004"));
  EXPECT_EQ(window->结账赠送金额->text(), u("0.00"));
  EXPECT_EQ(tip, u("赠送金额最多只能有两位小数"));
  EXPECT_EQ(window->结账现收金额->text(), u("100"));

  platform::ui::DialogScript script;
  script.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  window->实收框->setFocus();
  QTest::keyClicks(window->实收框, u("100"));
  QTest::keyClick(window->实收框, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(posted(number), 1);
  platform::db::Table vouchers(state().voucher_table_path, state().table_password);
  const auto sale = platform::db::eq(u("来源单号"), number) && platform::db::eq(u("号"), 1);
  EXPECT_EQ(vouchers.sum(u("借方金额"), sale), 100);
  EXPECT_EQ(vouchers.sum(u("贷方金额"), sale), 100);
}

// An order's deposit above what the order is worth could never be settled: the
// checkout is refused before the document is numbered.
TEST_F(CheckoutWindowTest, AnOrdersDepositAboveItsAmountIsRefusedBeforeTheCheckout) {
  ASSERT_TRUE(documents_test::start_document(state(), 3, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)}));
  state().form.toolbar[kCheckoutButton] = u("结账");
  state().form.deposit_box = u("300");
  const QString numbered = state().form.header[0][3];
  const CheckoutEntry entry = check_and_open_checkout(state());
  EXPECT_NE(entry.route, CheckoutRoute::kCheckout);
  ASSERT_EQ(entry.notices.size(), 1);
  EXPECT_EQ(entry.notices[0].text, u("定金金额300元超过了单据金额200元，请修改定金"));
  EXPECT_EQ(state().form.header[0][3], numbered);
  // The whole amount as deposit, taken when the order was executed, leaves nothing
  // to pay now.
  DocumentsState& s = state();
  s.form.deposit_box = u("200");
  ASSERT_TRUE(append_retained_document(s, u("XD8801")));
  s.form.editing_number = s.form.header[0][3] = u("XD8801");
  ASSERT_TRUE(platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), s.table_password));
  ASSERT_TRUE(append_deposit_entry(s, capture_deposit_entry(s)));
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
}

// Short of the cash part nothing is settled; a failed posting keeps the window
// open with its split, to be settled again.
TEST_F(CheckoutWindowTest, AShortPaymentOrAFailedPostingKeepsTheWindowOpen) {
  start(1, {documents_test::plain_goods_line(u("Z999"), 1, 100, 40)});
  const QString number = state().form.header[0][3];
  CheckoutWindow window({});
  window.show();
  {
    platform::ui::DialogScript script;
    script.press_on(kPaymentShortMessage + u("20元"), platform::ui::MessageAnswer::kOk);
    QTest::keyClicks(window.实收框, u("80"));
    QTest::keyClick(window.实收框, Qt::Key_Return);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
  EXPECT_EQ(posted(number), 0);
  // The button refuses the short cash as Enter does.
  {
    platform::ui::DialogScript script;
    script.press_on(kPaymentShortMessage + u("20元"), platform::ui::MessageAnswer::kOk);
    window.结帐按钮->click();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
  EXPECT_EQ(posted(number), 0);
  window.实收框->setFocus();
  QTest::keyClicks(window.实收框, u("100"));
  {
    platform::ui::DialogScript script;
    script.press_on(kGoodsNumberMissingMessage, platform::ui::MessageAnswer::kOk)
        .press_on(kStockStepFailed, platform::ui::MessageAnswer::kOk);
    window.结帐按钮->click();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.结账现收金额->text(), u("100"));
  EXPECT_EQ(posted(number), 0);
  EXPECT_EQ(state().form.header[0][3], number);
}

// A card payment above the card's balance, cash typed below what the other parts
// leave, points above their worth, credit above its limit: each bound applied to a
// typed amount is said where it is applied, the rest going where the message says.
TEST_F(CheckoutWindowTest, EveryBoundAppliedToATypedAmountIsSaid) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 50, 10)});
  give_card_balance(20);
  MemberPanel& p = state().form.panel;
  p.may_points = kPointsRight;
  p.points_cash = u("5");
  p.may_credit = kPointsRight;
  p.credit_limit = u("8");
  p.owed = u("0");
  CheckoutWindow window({});
  window.show();
  ASSERT_EQ(window.结账积分金额->text(), u("5"));
  ASSERT_EQ(window.结账储卡金额->text(), u("20"));
  ASSERT_EQ(window.结账挂账金额->text(), u("8"));
  ASSERT_EQ(window.结账现收金额->text(), u("17"));
  struct Case {
    QLineEdit* box;
    const char* typed;
    const char* said;
    const char* kept;
  };
  const Case cases[] = {
      {window.结账储卡金额, "30", "储卡支付不能超过20元（储值卡余额），已改为20", "20"},
      {window.结账积分金额, "9", "积分支付不能超过5元（积分可抵现金），已改为5", "5"},
      {window.结账挂账金额, "12", "挂账金额不能超过8元（挂账限额尚余的额度，且不超过应收金额），已改为8", "8"},
      {window.结账现收金额, "0", "现收金额不能少于17元（挂账金额最多8元，其余须付现），已改为17", "17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    c.box->setFocus();
    c.box->selectAll();
    QTest::keyClicks(c.box, u(c.typed));
    QTest::keyClick(c.box, Qt::Key_Return);
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown_texts().last(), u(c.said));
    EXPECT_EQ(script.shown().back().icon, platform::ui::MessageIcon::kWarning);
    EXPECT_EQ(c.box->text(), u(c.kept));
  }
  // Parts within their bounds say nothing.
  platform::ui::DialogScript quiet;
  window.结账储卡金额->setFocus();
  window.结账储卡金额->selectAll();
  QTest::keyClicks(window.结账储卡金额, u("15"));
  QTest::keyClick(window.结账储卡金额, Qt::Key_Return);
  EXPECT_TRUE(quiet.shown().empty());
  EXPECT_EQ(window.结账现收金额->text(), u("22"));
}

// An amount is judged once the user is done with it, never between two keys: "25"
// typed into the cash box says nothing on its "2" and stands whole; a cash part
// short of what must be paid in cash is said once, when the box is left, and is
// corrected before any settle.
TEST_F(CheckoutWindowTest, AnAmountIsJudgedWhenTheUserIsDoneTypingIt) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 50, 10)});
  give_card_balance(20);
  MemberPanel& p = state().form.panel;
  p.may_points = kPointsRight;
  p.points_cash = u("5");
  p.may_credit = kPointsRight;
  p.credit_limit = u("8");
  p.owed = u("0");
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ASSERT_EQ(window->结账现收金额->text(), u("17"));
  struct Finish {
    const char* how;
    std::function<void(QLineEdit*)> act;
  };
  const Finish finishes[] = {
      {"Enter", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }},
      {"the box left by its arrow key", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Up); }},
  };
  for (const Finish& f : finishes) {
    SCOPED_TRACE(f.how);
    platform::ui::DialogScript quiet;
    window->结账现收金额->setFocus();
    window->结账现收金额->selectAll();
    QTest::keyClicks(window->结账现收金额, u("25"));
    EXPECT_TRUE(quiet.shown().empty()) << quiet.shown_texts().join(u("|")).toStdString();
    EXPECT_EQ(window->结账现收金额->text(), u("25"));
    f.act(window->结账现收金额);
    EXPECT_TRUE(quiet.shown().empty()) << quiet.shown_texts().join(u("|")).toStdString();
    EXPECT_EQ(window->结账现收金额->text(), u("25"));
    EXPECT_EQ(window->结账挂账金额->text(), u("0"));
  }

  // Short of the cash part, typed and then settled at once: said, corrected, not posted.
  platform::ui::DialogScript short_cash;
  short_cash.press_on(u("现收金额不能少于17元（挂账金额最多8元，其余须付现），已改为17"), platform::ui::MessageAnswer::kOk);
  window->结账现收金额->setFocus();
  window->结账现收金额->selectAll();
  QTest::keyClicks(window->结账现收金额, u("1"));
  window->结帐按钮->click();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(short_cash));
  EXPECT_EQ(short_cash.shown().size(), 1u);
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->结账现收金额->text(), u("17"));
  EXPECT_EQ(window->结账挂账金额->text(), u("8"));
  EXPECT_EQ(posted(number), 0);
}

// Lowering the cash part puts the rest on credit: the statement hint, stored with
// the posted document and printed on its bill, tells the balance with that credit,
// not with the credit first proposed.
TEST_F(CheckoutWindowTest, TheStatementHintFollowsTheCreditACashEditMoves) {
  const QString number = start_on_credit();
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ASSERT_EQ(window->结账挂账金额->text(), u("200"));
  ASSERT_TRUE(window->正式提示信息框->text().contains(u("应收账累计：500元")));
  window->结账现收金额->setFocus();
  window->结账现收金额->selectAll();
  QTest::keyClicks(window->结账现收金额, u("150"));
  QTest::keyClick(window->结账现收金额, Qt::Key_Return);
  ASSERT_EQ(window->结账挂账金额->text(), u("50"));
  EXPECT_TRUE(window->正式提示信息框->text().contains(u("应收账累计：350元"))) << window->正式提示信息框->text().toStdString();

  QTest::keyClick(window->结账现收金额, Qt::Key_Right);
  platform::ui::DialogScript script;
  script.press_on(u("商品批发单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  QTest::keyClick(window->实收框, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(posted(number), 1);
  EXPECT_EQ(state().payment.credit_amount, 50);
  EXPECT_TRUE(state().payment.statement_hint.contains(u("应收账累计：350元"))) << state().payment.statement_hint.toStdString();
}

// A statement hint the user typed is his: the credit part moved afterwards, the
// credit box left and the bill printed leave it as typed, and it is posted so.
// Untyped, the hint follows the credit (above).
TEST_F(CheckoutWindowTest, AStatementHintTypedStaysAsTyped) {
  const QString number = start_on_credit();
  int bills = 0;
  QPointer<CheckoutWindow> window = new CheckoutWindow({[&] { ++bills; }, {}, {}});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ASSERT_EQ(window->结账挂账金额->text(), u("200"));
  window->正式提示信息框->setFocus();
  window->正式提示信息框->selectAll();
  tessaro_test::type_text(window->正式提示信息框, u("月底一并结清"));
  window->结账现收金额->setFocus();
  window->结账现收金额->selectAll();
  QTest::keyClicks(window->结账现收金额, u("150"));
  QTest::keyClick(window->结账现收金额, Qt::Key_Return);
  ASSERT_EQ(window->结账挂账金额->text(), u("50"));
  window->结账挂账金额->setFocus();
  window->结账现收金额->setFocus();
  EXPECT_EQ(window->正式提示信息框->text(), u("月底一并结清"));
  QTest::mouseClick(window->打印按钮1, Qt::LeftButton);
  EXPECT_EQ(bills, 1);
  EXPECT_EQ(window->正式提示信息框->text(), u("月底一并结清"));
  EXPECT_EQ(state().payment.statement_hint, u("月底一并结清"));

  platform::ui::DialogScript script;
  script.press_on(u("商品批发单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  QTest::mouseClick(window->结帐按钮, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(posted(number), 1);
  EXPECT_EQ(state().payment.statement_hint, u("月底一并结清"));
}

// An order left at the checkout is an order again.
TEST_F(CheckoutWindowTest, LeavingTheCheckoutOfAnOrderMakesItAnOrderAgain) {
  start(3, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  EXPECT_EQ(state().document_type, 2);
  {
    CheckoutWindow window({});
    window.show();
    window.结帐按钮1->click();
  }
  EXPECT_EQ(state().document_type, 3);
}

// The receipt button hands over the checkout's own amounts.
TEST_F(CheckoutWindowTest, TheReceiptPrintsTheCheckoutsAmounts) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  PaymentBoxes printed;
  CheckoutWindow window({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window.show();
  window.打印按钮->click();
  EXPECT_EQ(printed.amount_due, u("100"));
  EXPECT_EQ(printed.cash, u("100"));
  EXPECT_EQ(printed.card, u("0"));
}

// The cash the customer hands over and the change, typed and shown in the
// checkout, are on its receipt beside the cash part; without them the receipt
// says nothing of either.
TEST_F(CheckoutWindowTest, TheCheckoutReceiptShowsTheCashReceivedAndTheChange) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  PaymentBoxes printed;
  CheckoutWindow window({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window.show();
  const ReceiptSettings settings = read_receipt_settings(document_print_settings_file(path("xsk")));
  auto cash_lines = [&] {
    const QStringList lines = make_receipt_content(print_snapshot(state()), printed, settings, ReceiptSource::kCheckout)
                                  .payment_lines.filter(QRegularExpression(u("^(现收|实收|找零)")));
    return lines.join(u'|');
  };
  window.打印按钮->click();
  EXPECT_EQ(cash_lines(), u("现收金额：100元"));
  QTest::keyClicks(window.实收框, u("150"));
  window.打印按钮->click();
  EXPECT_EQ(printed.received, u("150"));
  EXPECT_EQ(printed.change, u("50"));
  EXPECT_EQ(cash_lines(), u("现收金额：100元|实收金额：150元|找零：50元"));
}

// Cash handed over in another currency is printed as that currency's money; the
// cash part and the change stay in the first currency's.
TEST_F(CheckoutWindowTest, TheReceiptNamesTheCurrencyTheCashWasReceivedIn) {
  state().currency_list = {{u("元"), u("1")}, {u("美元"), u("6.5")}};
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  PaymentBoxes printed;
  CheckoutWindow window({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window.show();
  const ReceiptSettings settings = read_receipt_settings(document_print_settings_file(path("xsk")));
  auto cash_lines = [&] {
    window.打印按钮->click();
    return make_receipt_content(print_snapshot(state()), printed, settings, ReceiptSource::kCheckout)
        .payment_lines.filter(QRegularExpression(u("^(现收|实收|找零)")))
        .join(u'|');
  };
  QTest::keyClicks(window.实收框, u("20"));
  window.货币单位组合框->setFocus();
  QTest::keyClick(window.货币单位组合框, Qt::Key_Down);
  ASSERT_EQ(window.找零框->text(), u("30"));
  EXPECT_EQ(cash_lines(), u("现收金额：100元|实收金额：20美元|找零：30元"));
  // Back to the first currency, the cash received is yuan again.
  QTest::keyClick(window.货币单位组合框, Qt::Key_Up);
  window.实收框->setText(u("120"));
  EXPECT_EQ(cash_lines(), u("现收金额：100元|实收金额：120元"));
}

// Amounts typed with a leading nought ("0100" in the cash part, "0150" received)
// are numbers in their plain form: in the box once typed, on the receipt, and in
// the posting.
TEST_F(CheckoutWindowTest, TheReceiptAndThePostingTakeTheCashTypedInItsPlainForm) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  const QString number = state().form.header[0][3];
  PaymentBoxes printed;
  QPointer<CheckoutWindow> window =
      new CheckoutWindow({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ASSERT_EQ(window->结账现收金额->text(), u("100"));
  window->结账现收金额->setFocus();
  window->结账现收金额->selectAll();
  QTest::keyClicks(window->结账现收金额, u("0100"));
  QTest::keyClick(window->结账现收金额, Qt::Key_Return);
  EXPECT_EQ(window->结账现收金额->text(), u("100"));
  QTest::keyClicks(window->实收框, u("0150"));
  EXPECT_EQ(window->找零框->text(), u("50"));
  window->打印按钮->click();
  const ReceiptSettings settings = read_receipt_settings(document_print_settings_file(path("xsk")));
  const QStringList lines =
      make_receipt_content(print_snapshot(state()), printed, settings, ReceiptSource::kCheckout)
          .payment_lines.filter(QRegularExpression(u("^(现收|实收|找零)")));
  EXPECT_EQ(lines.join(u'|'), u("现收金额：100元|实收金额：150元|找零：50元"));
  platform::ui::DialogScript script;
  script.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  QTest::keyClick(window->实收框, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(posted(number), 1);
  EXPECT_EQ(state().payment.cash_amount, 100);
}

// Cash received in another currency: arrows through the closed currency list show
// the change of each, and no change where the cash falls short, without a message
// at every key; the shortfall is said when the user settles, and the receipt never
// prints the change of a currency chosen before.
TEST_F(CheckoutWindowTest, ArrowsThroughTheCurrenciesSayNothingUntilTheUserSettles) {
  state().currency_list = {{u("元"), u("1")}, {u("美元"), u("6.5")}, {u("日元"), u("0.05")}};
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  const QString number = state().form.header[0][3];
  PaymentBoxes printed;
  QPointer<CheckoutWindow> window =
      new CheckoutWindow({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  QTest::keyClicks(window->实收框, u("150"));
  EXPECT_EQ(window->找零框->text(), u("50"));
  platform::ui::DialogScript script;
  QComboBox* currencies = window->货币单位组合框;
  currencies->setFocus();
  QTest::keyClick(currencies, Qt::Key_Down);
  EXPECT_EQ(currencies->currentIndex(), 1);
  EXPECT_EQ(window->找零框->text(), u("875"));
  QTest::keyClick(currencies, Qt::Key_Down);
  EXPECT_EQ(currencies->currentIndex(), 2);
  EXPECT_TRUE(script.shown_texts().isEmpty()) << script.shown_texts().join(u("|")).toStdString();
  EXPECT_TRUE(window->找零框->text().isEmpty());
  window->打印按钮->click();
  EXPECT_TRUE(printed.change.isEmpty());
  // Settling says what is short, in that currency.
  script.press(platform::ui::MessageAnswer::kOk);
  window->结帐按钮->click();
  QApplication::processEvents();
  ASSERT_EQ(script.shown_texts().size(), 1);
  EXPECT_TRUE(script.shown_texts()[0].startsWith(kPaymentShortMessage))
      << script.shown_texts()[0].toStdString();
  EXPECT_FALSE(window.isNull());
  EXPECT_EQ(posted(number), 0);
  window->force_close();
}

// The cash received stays when the window comes back to it (a message closed, the
// user back from another window) and is settled so; coming back to the box itself,
// by the mouse or Tab, starts it afresh.
TEST_F(CheckoutWindowTest, TheCashReceivedStaysWhenTheWindowComesBack) {
  start(1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  auto come_back = [&](Qt::FocusReason reason) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(window->实收框, &out);
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(window->实收框, &in);
  };
  QTest::keyClicks(window->实收框, u("250"));
  ASSERT_EQ(window->找零框->text(), u("50"));
  for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
    come_back(reason);
    EXPECT_EQ(window->实收框->text(), u("250")) << reason;
    EXPECT_EQ(window->找零框->text(), u("50")) << reason;
  }
  come_back(Qt::MouseFocusReason);
  EXPECT_EQ(window->实收框->text(), QString());
  EXPECT_EQ(window->找零框->text(), QString());
  // Short cash typed, the window left and come back to: Enter still finds it short.
  QTest::keyClicks(window->实收框, u("150"));
  come_back(Qt::ActiveWindowFocusReason);
  {
    platform::ui::DialogScript script;
    script.press_on(kPaymentShortMessage + u("50元"), platform::ui::MessageAnswer::kOk);
    QTest::keyClick(window->实收框, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
  EXPECT_EQ(posted(number), 0);
  ASSERT_FALSE(window.isNull());
  window->force_close();
}

// The split was taken from the document the checkout opened over: a document that
// changed meanwhile (lines, amount, partner, number) is not settled, and a checkout
// already left settles nothing.
TEST_F(CheckoutWindowTest, ASettleRefusesADocumentThatChangedUnderIt) {
  struct Change {
    const char* what;
    std::function<void(DocumentsState&)> apply;
  };
  const Change changes[] = {
      {"lines", [](DocumentsState& s) { s.form.lines[0][kQuantity] = u("4"); }},
      {"amount", [](DocumentsState& s) { s.form.bottom[0][3] = u("400"); }},
      {"partner", [](DocumentsState& s) { s.form.header[1][1] = u("王丽华"); }},
      {"number", [](DocumentsState& s) { s.form.header[0][3] = u("LS260310t99"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
    const QString number = state().form.header[0][3];
    CheckoutWindow window({});
    window.show();
    change.apply(state());
    platform::ui::DialogScript script;
    script.press_on(kDocumentChangedMessage, platform::ui::MessageAnswer::kOk);
    window.结帐按钮->click();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(posted(number), 0);
    EXPECT_EQ(posted(state().form.header[0][3]), 0);
  }

  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  const QString number = state().form.header[0][3];
  {
    CheckoutWindow window({});
    window.show();
    window.close_checkout();
    platform::ui::DialogScript script;
    window.settle_checkout();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  EXPECT_EQ(posted(number), 0);
}

// The window with the tip a refused key shows beside its box, as the user sees it.
void save_with_tip(QWidget* window, const QString& path) {
  QPixmap picture = window->grab();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) {
      QPainter painter(&picture);
      painter.drawPixmap(top->pos() - window->mapToGlobal(QPoint(0, 0)), top->grab());
    }
  }
  ASSERT_TRUE(picture.save(path));
  const QString keep = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
  if (keep.isEmpty()) return;
  QDir().mkpath(keep);
  const QString kept = keep + "/" + QFileInfo(path).fileName();
  QFile::remove(kept);
  ASSERT_TRUE(QFile::copy(path, kept));
}

// Letters typed into the amount boxes or the cash received never stand there:
// the key is refused with a tip naming the box, the split stays as it was, and
// the receipt and the posting see only numbers.
TEST_F(CheckoutWindowTest, AmountBoxesTakeNumbersOnly) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 29.9, 10)});
  state().form.panel.may_points = kPointsRight;
  state().form.panel.points_cash = u("10");
  PaymentBoxes printed;
  CheckoutWindow window({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window.show();
  ASSERT_EQ(window.结账积分金额->text(), u("10"));
  ASSERT_EQ(window.结账现收金额->text(), u("19.9"));

  window.结账积分金额->setFocus();
  window.结账积分金额->end(false);
  QTest::keyClicks(window.结账积分金额, u("xy"));
  EXPECT_EQ(window.结账积分金额->text(), u("10"));
  EXPECT_EQ(window.结账现收金额->text(), u("19.9"));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), u("积分支付只能填写数字"));
  save_with_tip(&window, path("checkout-refused-letter.png"));

  window.结账现收金额->setFocus();
  window.结账现收金额->end(false);
  QTest::keyClicks(window.结账现收金额, u("abc"));
  EXPECT_EQ(window.结账现收金额->text(), u("19.9"));
  EXPECT_EQ(QToolTip::text(), u("现收金额只能填写数字"));
  QTest::keyClicks(window.实收框, u("2x0"));
  EXPECT_EQ(window.实收框->text(), u("20"));

  window.打印按钮->click();
  for (const QString& amount :
       {printed.amount_due, printed.cash, printed.credit, printed.gift, printed.card, printed.points})
    EXPECT_TRUE(amount.isEmpty() || platform::text::parse_number(amount)) << amount.toStdString();
  EXPECT_EQ(printed.points, u("10"));
}

// A box left holding only "." (an amount begun and given up) holds nothing, as a
// box emptied does: the gift box counts 0 and the cash received is none, so the
// receipt names no cash received and the settle posts without refusing either box.
TEST_F(CheckoutWindowTest, ABoxLeftHoldingOnlyAPointIsEmpty) {
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)});
  const QString number = state().form.header[0][3];
  PaymentBoxes printed;
  QPointer<CheckoutWindow> window = new CheckoutWindow({{}, [&](const PaymentBoxes& boxes) { printed = boxes; }, {}});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  platform::ui::DialogScript script;
  window->结账赠送金额->setFocus();
  window->结账赠送金额->selectAll();
  QTest::keyClicks(window->结账赠送金额, u("."));
  QTest::keyClick(window->结账赠送金额, Qt::Key_Return);
  EXPECT_EQ(window->结账赠送金额->text(), QString());
  EXPECT_EQ(window->结账现收金额->text(), u("100"));
  window->实收框->setFocus();
  QTest::keyClicks(window->实收框, u("."));
  EXPECT_EQ(window->找零框->text(), QString());
  window->打印按钮->click();
  EXPECT_EQ(printed.received, QString());
  EXPECT_EQ(printed.gift, QString());
  EXPECT_TRUE(script.shown().empty()) << script.shown_texts().join(u("|")).toStdString();
  script.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  window->结帐按钮->click();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << script.shown_texts().join(u("|")).toStdString();
  EXPECT_EQ(posted(number), 1);
  EXPECT_EQ(state().payment.cash_amount, 100);
}

// The checkout's receipt of a sale without a gift prints the empty gift box as 0,
// read back from the printed PDF.
TEST_F(CheckoutWindowTest, TheReceiptPrintsAnEmptyAmountAsNought) {
  if (!print_test::have_pdf_tools()) GTEST_SKIP() << "pdftotext/pdfinfo not installed";
  start(1, {documents_test::plain_goods_line(u("A001"), 1, 30, 10)});
  state().form.panel.may_points = kPointsRight;
  state().form.panel.points_cash = u("4.3");
  const QString pdf = path("checkout-receipt.pdf");
  const QString settings = document_print_settings_file(state().document_folder);
  CheckoutWindow window({{},
                         [&](const PaymentBoxes& boxes) {
                           ASSERT_TRUE(print_checkout_receipt(print_snapshot(state()), boxes, settings, pdf));
                         },
                         {}});
  window.show();
  ASSERT_TRUE(window.结账赠送金额->text().isEmpty());
  window.打印按钮->click();
  print_test::keep_artefact(pdf);
  const QString text = print_test::pdf_text(pdf).simplified().remove(QLatin1Char(' '));
  EXPECT_TRUE(text.contains(u("赠送金额：0元"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u("分抵金额：4.3元"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u("现收金额：25.7元"))) << text.toStdString();
  EXPECT_FALSE(text.contains(u("：元"))) << text.toStdString();
  // A picture of the receipt, to be looked at.
  const QString keep = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
  if (!keep.isEmpty() && !QStandardPaths::findExecutable(u("pdftoppm")).isEmpty()) {
    QDir().mkpath(keep);
    QProcess render;
    render.start(u("pdftoppm"),
                 {u("-png"), u("-r"), u("110"), u("-singlefile"), pdf, keep + u("/checkout-receipt")});
    EXPECT_TRUE(render.waitForFinished(120000));
  }
}

// The customer's account as stored: 上次金额 and 累计积分.
double stored_customer_number(const QString& number, const QString& field) {
  platform::db::Table t(state().customer_table_path, state().table_password);
  return t.find(platform::db::eq(u("单位编号"), number.toInt())) ? t.number(field) : -1;
}

void store_customer_number(const QString& number, const QString& field, double value) {
  platform::db::Table t(state().customer_table_path, state().table_password);
  ASSERT_TRUE(t.find(platform::db::eq(u("单位编号"), number.toInt())));
  ASSERT_TRUE(t.set(field, value));
}

// The checkout proposed credit up to the limit over the balance the document window
// showed; another sale put more on credit meanwhile. The settle holds the credit to
// the limit over the balance stored now: refused, nothing posted, then settled with
// what the limit leaves.
TEST_F(CheckoutWindowTest, TheCreditPartIsHeldToTheLimitOverTheBalanceStoredNow) {
  start(2, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
  MemberPanel& p = state().form.panel;
  p.may_credit = kPointsRight;
  p.credit_limit = u("1000");
  p.owed = u("300");
  const QString customer = p.partner_number;
  store_customer_number(customer, u("上次金额"), 300);
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ASSERT_EQ(window->结账挂账金额->text(), u("200"));
  store_customer_number(customer, u("上次金额"), 900);  // another sale's credit

  platform::ui::DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk).press(platform::ui::MessageAnswer::kOk);
  window->结帐按钮->click();
  QApplication::processEvents();
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(script.shown_texts().join(u("|")).contains(partners::kCreditLimitShortMessage.arg(u("100"))))
      << script.shown_texts().join(u("|")).toStdString();
  EXPECT_EQ(posted(number), 0);
  EXPECT_EQ(stored_customer_number(customer, u("上次金额")), 900);

  window->结账现收金额->setFocus();
  window->结账现收金额->selectAll();
  QTest::keyClicks(window->结账现收金额, u("100"));
  QTest::keyClick(window->结账现收金额, Qt::Key_Return);
  ASSERT_EQ(window->结账挂账金额->text(), u("100"));
  platform::ui::DialogScript settled;
  settled.press_on(u("商品批发单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  window->结帐按钮->click();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(settled));
  EXPECT_EQ(posted(number), 1);
  EXPECT_EQ(stored_customer_number(customer, u("上次金额")), 1000);
}

// The points rule changed in its window after the customer was chosen: the sale
// earns points by the rule stored at the posting, not by the one the panel read.
TEST_F(CheckoutWindowTest, ASaleEarnsPointsByThePointsRuleStoredWhenItPosts) {
  start(1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
  MemberPanel& p = state().form.panel;
  p.may_points = kPointsRight;
  p.points_end = u("2099-12-31");
  p.points_cash = u("0");
  p.rule_amount = u("1");
  p.rule_points = u("1");
  p.rule_to_amount = u("10");
  p.rule_to_points = u("100");
  const QString customer = p.partner_number;
  store_customer_number(customer, u("累计积分"), 0);
  ASSERT_TRUE(partners::save_points_rule(state().points_table_path, state().table_password,
                                         partners::PointsRule{1, 3, 10, 100})
                  .ok);
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  platform::ui::DialogScript script;
  script.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  window->结帐按钮->click();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(posted(number), 1);
  EXPECT_EQ(stored_customer_number(customer, u("累计积分")), 600);
}

}  // namespace

namespace {

// The card was topped up after the customer was chosen (the customer tops up at the
// counter, then pays with it): the checkout offers the card balance stored now, and
// the sale is paid from it.
TEST_F(CheckoutWindowTest, ACardToppedUpAfterTheCustomerWasChosenPays) {
  start(1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
  const QString customer = state().form.panel.partner_number;
  ASSERT_EQ(state().form.panel.card_balance, u("0"));
  store_customer_number(customer, u("储值金额"), 150);
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  EXPECT_FALSE(window->结账储卡金额->isReadOnly());
  EXPECT_EQ(window->结账储卡金额->text(), u("150"));
  EXPECT_EQ(window->结账现收金额->text(), u("50"));
  platform::ui::DialogScript script;
  script.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  window->结帐按钮->click();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(posted(number), 1);
  EXPECT_EQ(stored_customer_number(customer, u("储值金额")), 0);
}

}  // namespace

namespace {

// A card balance or an amount owed stored with a fraction of a cent (written by an
// older version) is paid from as it is: the checkout offers no more than the card
// holds and no more credit than the limit leaves, and its own proposal settles.
TEST_F(CheckoutWindowTest, AnAccountStoredWithAFractionOfACentSettlesTheCheckoutsProposal) {
  struct Case {
    const char* name;
    const char* field;  // the customer's stored figure
    double stored;
    const char* card;  // the parts proposed
    const char* credit;
    const char* cash;
  };
  for (const Case& c : {Case{"card", "储值金额", 150.005, "150", "0", "50"},
                        Case{"credit", "上次金额", 300.005, "0", "199.99", "0.01"}}) {
    SCOPED_TRACE(c.name);
    start(2, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
    MemberPanel& p = state().form.panel;
    const QString customer = p.partner_number;
    const bool credit = QString::fromUtf8(c.field) == u("上次金额");
    store_customer_number(customer, u("储值金额"), credit ? 0 : c.stored);
    store_customer_number(customer, u("上次金额"), credit ? c.stored : 0);
    if (credit) {
      p.may_credit = kPointsRight;
      p.credit_limit = u("500");
      p.owed = platform::text::to_text(c.stored);
    }
    const QString number = state().form.header[0][3];
    QPointer<CheckoutWindow> window = new CheckoutWindow({});
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_EQ(window->结账储卡金额->text(), u(c.card));
    EXPECT_EQ(window->结账挂账金额->text(), u(c.credit));
    EXPECT_EQ(window->结账现收金额->text(), u(c.cash));
    platform::ui::DialogScript script;
    script.press_on(u("商品批发单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
    window->结帐按钮->click();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(posted(number), 1);
    EXPECT_TRUE(window.isNull());
    if (!window.isNull()) window->force_close();
    const double after = stored_customer_number(customer, u(c.field));
    if (credit) {
      EXPECT_LE(after, 500);
    } else {
      EXPECT_GE(after, 0);
      EXPECT_LE(after, 0.01);
    }
  }
}

// A card stored below nought (an older shop's data) takes no part in a sale, and
// the sale paid in cash settles: the card is judged only when it pays.
TEST_F(CheckoutWindowTest, ACardBelowNoughtDoesNotStopASalePaidOtherwise) {
  start(1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)});
  const QString customer = state().form.panel.partner_number;
  store_customer_number(customer, u("储值金额"), -20);
  const QString number = state().form.header[0][3];
  QPointer<CheckoutWindow> window = new CheckoutWindow({});
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  EXPECT_TRUE(window->结账储卡金额->isReadOnly());
  EXPECT_EQ(window->结账现收金额->text(), u("200"));
  platform::ui::DialogScript script;
  script.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
  QTest::keyClicks(window->实收框, u("200"));
  QTest::keyClick(window->实收框, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << script.shown_texts().join(u("|")).toStdString();
  EXPECT_TRUE(window.isNull());
  ASSERT_EQ(posted(number), 1);
  EXPECT_EQ(stored_customer_number(customer, u("储值金额")), -20);
}

}  // namespace

namespace {

// The points a member holds pay at most what they are worth, rounded down to the
// cent: the checkout offers that much, a larger part typed is brought back to it,
// and the sale paid with it leaves the member's points at or above nought.
TEST_F(CheckoutWindowTest, PointsPayNoMoreThanTheHeldPointsAreWorth) {
  struct Case {
    double held;
    double points_per_unit;  // 抵扣积分 for 抵扣金额 1 yuan
    const char* offered;
    double left;
  };
  for (const Case& c : {Case{10, 7, "1.42", 0.06}, Case{99.9, 100, "0.99", 0.9}}) {
    SCOPED_TRACE(c.held);
    documents::documents.reset();
    open(core::DocumentFamily::kSales);
    ASSERT_TRUE(partners::save_points_rule(state().points_table_path, state().table_password,
                                           partners::PointsRule{1, 0, 1, c.points_per_unit})
                    .ok);
    const int row = customer_row(u("王丽华"));
    ASSERT_GT(row, 0);
    const QString customer = state().customer_rows[row - 1].value(1);
    store_customer_number(customer, u("累计积分"), c.held);
    state().customer_rows[row - 1][6] = platform::text::to_text(c.held);
    ASSERT_TRUE(
        documents_test::start_document(state(), 1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)}, row));
    MemberPanel& p = state().form.panel;
    ASSERT_EQ(p.may_points, kPointsRight);  // the rule gives no points for a sale: only those spent move
    EXPECT_EQ(p.points_cash, u(c.offered));
    ASSERT_EQ(check_and_open_checkout(state()).route, CheckoutRoute::kCheckout);
    const QString number = state().form.header[0][3];
    QPointer<CheckoutWindow> window = new CheckoutWindow({});
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    {
      platform::ui::DialogScript script;
      script.press(platform::ui::MessageAnswer::kOk);
      window->结账积分金额->setFocus();
      window->结账积分金额->selectAll();
      QTest::keyClicks(window->结账积分金额, u("5"));
      QTest::keyClick(window->结账积分金额, Qt::Key_Return);
      ASSERT_EQ(script.shown_texts().size(), 1);
      EXPECT_EQ(script.shown_texts()[0],
                u("积分支付不能超过") + u(c.offered) + u("元（积分可抵现金），已改为") + u(c.offered));
      EXPECT_EQ(window->结账积分金额->text(), u(c.offered));
    }
    platform::ui::DialogScript settled;
    settled.press_on(u("商品零售单已过账，单据编号：") + number, platform::ui::MessageAnswer::kOk);
    window->结帐按钮->click();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(settled));
    ASSERT_EQ(posted(number), 1);
    EXPECT_DOUBLE_EQ(stored_customer_number(customer, u("累计积分")), c.left);
    if (window) window->close();
  }
}

}  // namespace
