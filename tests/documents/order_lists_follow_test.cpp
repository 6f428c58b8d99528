// The order lists show what the retained documents hold: an order posted leaves
// them, an order renumbered shows its new number, and a row whose order is gone
// opens nothing.

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/retained_documents.h"
#include "documents/editor/workflow.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "platform/db/table.h"
#include "posting_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using documents_test::state;

class OrderListsFollow : public documents_test::DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    open(core::DocumentFamily::kSales);
    ASSERT_TRUE(documents_test::make_plain_goods_table(path("spk\\spkc.edb"), state().table_password,
                                                       {{"A001", 20}}, 40));
  }
  // An executed customer order typed `number`, in term, listed in 期内表格.
  void executed_order(const char* number) {
    DocumentsState& s = state();
    ASSERT_TRUE(documents_test::start_document(s, 3, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)}));
    s.form.header[1][5] = u("2099-12-31");
    s.form.header[0][3] = u(number);
    ASSERT_TRUE(append_retained_document(s, u(number)));
    s.form.editing_number = u(number);
    platform::db::Table t(s.retained_table_path, s.table_password);
    ASSERT_TRUE(t.replace(platform::db::eq(u("单据号"), u(number)), u("审核"), kReviewExecuted) && t.commit());
    t.close();
    // As the window's own step leaves it: showing the order executed.
    note_retained_shown(s, u(number));
    fill_order_deadline_lists(s);
    ASSERT_EQ(listed(), QStringList{u(number)});
  }
  QStringList listed() const {
    QStringList numbers;
    for (const QStringList& row : state().lists.in_term.rows) numbers << row.value(1);
    return numbers;
  }
};

TEST_F(OrderListsFollow, AnOrderPostedLeavesTheListAndItsStaleRowOpensNothing) {
  DocumentsState& s = state();
  executed_order("XD8812");
  const ListRows shown = s.lists.in_term;  // as another window still shows it
  s.form.toolbar[kCheckoutButton] = u("结账");
  ASSERT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  s.payment.checkout_total = 100;
  s.payment.cash_amount = 100;
  ASSERT_TRUE(post_goods_document(s).ok);
  EXPECT_TRUE(listed().isEmpty());

  // The stale row clicked: no empty form under the posted number, the list drawn anew.
  s.lists.in_term = shown;
  s.lists.in_term.current = 0;
  Notices notices;
  EXPECT_TRUE(open_current_order(s, &notices));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, kRetainedGoneMessage.arg(u("XD8812")));
  EXPECT_NE(s.form.header[0][3], u("XD8812"));
  EXPECT_NE(s.form.editing_number, u("XD8812"));
  EXPECT_TRUE(listed().isEmpty());
}

TEST_F(OrderListsFollow, AnOrderRenumberedByModifyIsListedUnderItsNewNumber) {
  DocumentsState& s = state();
  executed_order("XD8812");
  s.form.header[0][3] = u("8813");
  const Notices notices = modify_retained_document(s, {u("XD8812")});
  ASSERT_TRUE(s.step_ok) << (notices.isEmpty() ? "" : notices[0].text.toStdString());
  EXPECT_EQ(listed(), QStringList{u("XD8813")});
}

}  // namespace
