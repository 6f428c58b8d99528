// Money through the whole way of a sale: lines recalculated as the detail entry
// does, the document total, the checkout's split and the posting, over documents
// generated with member discounts, prices ending in .9, order deposits, returns,
// card, points, credit and round-off parts. Whatever the mix, every figure that
// is stored is one in cents and every set of figures adds up.

#include <gtest/gtest.h>

#include <QMap>
#include <cmath>
#include <random>

#include "document_test_support.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/detail_entry.h"
#include "documents/posting/checkout.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "posting_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using platform::db::eq;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

using documents_test::state;

bool in_cents(double x) { return std::abs(x * 100 - std::round(x * 100)) < 1e-6; }
double cents(double x) { return platform::text::round_to(x, 2); }

class PostingMoney : public documents_test::DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    ASSERT_TRUE(documents_test::make_plain_goods_table(path("spk\\spkc.edb"), password(),
                                                       {{"A001", 5000}, {"B002", 5000}, {"C003", 5000}}, 12.34));
  }
  QString password() const { return state().table_password; }
};

TEST_F(PostingMoney, GeneratedSalesAddUpToTheCentEverywhere) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  const int member = customer_row(u("王丽华"));
  ASSERT_GT(member, 0);
  std::mt19937 random(40);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const goods[] = {"A001", "B002", "C003"};
  const double prices[] = {19.9, 29.9, 99.9, 129.9, 33.33, 8.9};
  const char* const discounts[] = {"0.85", "0.88", "1"};
  const int types[] = {1, 2, 3, 4, 2, 1};

  for (int n = 0; n < 36; ++n) {
    const int type = types[n % 6];
    SCOPED_TRACE(testing::Message() << "document " << n << " of type " << type);
    QList<QStringList> lines;
    for (int i = 0, count = 1 + pick(3); i < count; ++i) {
      QStringList l = documents_test::plain_goods_line(u(goods[pick(3)]), 1 + pick(3), prices[pick(6)], 12.34);
      l[kFactor] = u("1");
      l[kDiscount] = u(discounts[pick(3)]);
      l[kCommissionRate] = u("0.03");
      lines << l;
    }
    ASSERT_TRUE(documents_test::start_document(s, type, lines, member));
    // An executed order, opened from the order list, may be checked out.
    if (type == 3) s.form.toolbar[kCheckoutButton] = u("结账");
    // The detail entry's recalculation of each line, then its hand-back.
    s.detail.lines = s.form.lines;
    for (int r = 0; r < s.detail.lines.size(); ++r) {
      DetailMessages messages;
      recalculate_line(s, r, kQuantity, &messages);
      ASSERT_TRUE(messages.isEmpty());
    }
    s.form.lines = s.detail.lines;
    recalculate_document_totals(s);
    const CheckoutEntry entry = check_and_open_checkout(s);
    ASSERT_EQ(entry.route, CheckoutRoute::kCheckout);
    const QString number = s.form.header[0][3];
    const double total = to_number(s.form.bottom[0][3]);
    double lines_sum = 0;
    for (const QStringList& l : s.form.lines) lines_sum += to_number(l[kAmount]);
    ASSERT_TRUE(in_cents(total)) << total;
    ASSERT_EQ(cents(lines_sum), total);

    double deposit = 0;
    if (type == 3) {
      // The order's deposit was taken, and entered in the statement, when it was executed.
      deposit = std::floor(total * 0.3);
      s.form.deposit_box = to_text(deposit);
      ASSERT_TRUE(append_deposit_entry(
          s, DepositEntry{documents_test::kPostingDate, number, s.form.header[1][1], s.form.bottom[1][5], deposit}));
    }

    Checkout c = open_checkout(s);
    ASSERT_EQ(to_number(c.boxes[kDueBox]), cents(total - deposit));
    if (c.open[kPointsBox] && pick(2) == 0) edit_checkout_amount(c, kPointsBox, u("1.5"));
    if (c.open[kCardBox] && pick(2) == 0) edit_checkout_amount(c, kCardBox, u("10.05"));
    const double cash_cents = cents(c.value(kCashBox) - std::floor(c.value(kCashBox)));
    if (pick(2) == 0 && cash_cents > 0) edit_checkout_amount(c, kGiftBox, to_text(cash_cents));
    ASSERT_TRUE(settle_refusal(c).isEmpty()) << settle_refusal(c).toStdString();
    s.payment = checkout_split(c);
    const PaymentSplit paid = s.payment;
    ASSERT_EQ(paid.checkout_total, total);

    const PostingOutcome outcome = post_goods_document(s);
    ASSERT_TRUE(outcome.ok) << (outcome.notices.isEmpty() ? "" : outcome.notices[0].text.toStdString());

    // The posted header and lines: the total and the lines' amounts, in cents.
    const DocumentFilePaths files = document_file_paths(s.document_folder, documents_test::kPostingDate, password());
    Table headers(files.header, password());
    ASSERT_TRUE(headers.find(eq(u("单据号"), number)));
    EXPECT_EQ(headers.number(u("金额")), total);
    EXPECT_TRUE(in_cents(headers.number(u("提成额"))));
    Table posted_lines(files.lines, password());
    const double posted_sum = posted_lines.sum(u("金额"), eq(u("单据号"), number));
    EXPECT_EQ(cents(posted_sum), total);
    posted_lines.for_each(eq(u("单据号"), number), [](const platform::db::Record& r) {
      EXPECT_TRUE(in_cents(r.number(u("金额"))));
      EXPECT_TRUE(in_cents(r.number(u("提成金额"))));
      return true;
    });

    // Every voucher of the document balances to the cent.
    QMap<int, std::pair<double, double>> vouchers;
    Table voucher_lines(s.voucher_table_path, password());
    voucher_lines.for_each(eq(u("来源单号"), number), [&vouchers](const platform::db::Record& r) {
      auto& [debit, credit] = vouchers[static_cast<int>(r.number(u("号")))];
      debit += r.number(u("借方金额"));
      credit += r.number(u("贷方金额"));
      EXPECT_TRUE(in_cents(r.number(u("借方金额"))) && in_cents(r.number(u("贷方金额"))));
      return true;
    });
    EXPECT_EQ(vouchers.size(), 2);
    for (auto v = vouchers.cbegin(); v != vouchers.cend(); ++v)
      EXPECT_EQ(cents(v->first), cents(v->second)) << "voucher " << v.key();

    // The statement: what came in for a sale (the deposit's entry included) adds
    // up to the document; a return pays out what is not taken off the credit.
    Table statement(s.statement_table_path, password());
    const auto of_number = eq(u("单据编号"), number);
    const double cash = statement.sum(u("现收金额"), of_number);
    const double parts = cash + statement.sum(u("挂账金额"), of_number) + statement.sum(u("卡抵金额"), of_number) +
                         statement.sum(u("分抵金额"), of_number) + statement.sum(u("赠送金额"), of_number);
    if (type == 4) {
      EXPECT_EQ(cents(-cash), cents(total - paid.credit_amount - paid.gift_amount));
    } else {
      EXPECT_EQ(cents(parts), total);
      EXPECT_EQ(cents(cash), cents(paid.cash_amount + deposit));
    }
  }
}

}  // namespace
