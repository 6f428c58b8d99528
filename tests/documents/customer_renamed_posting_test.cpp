// A customer renamed while a sales document is open: the document posts to him by
// his number, under his name of now, and the customer list shows the new name.

#include <gtest/gtest.h>

#include "core/shared/detail_subjects.h"
#include "document_test_support.h"
#include "documents/editor/document_editor.h"
#include "documents/posting/checkout.h"
#include "documents/posting/posting_sequence.h"
#include "partners/customer_queries.h"
#include "partners/customer_records.h"
#include "partners/partner_accounts.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "posting_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using documents_test::state;
using platform::db::Table;

class CustomerRenamedPosting : public documents_test::DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    ASSERT_TRUE(
        documents_test::make_plain_goods_table(path("spk\\spkc.edb"), password(), {{"A001", 20}}, 40));
  }
  QString password() const { return state().table_password; }
  // Renamed as the customer editor does, his sub-account and books along.
  void rename_customer(const QString& number, const QString& from, const QString& to) {
    ASSERT_TRUE(platform::db::make_table_if_missing(state().subject_table_path, core::detail_subject_fields(),
                                                    password()));
    ASSERT_TRUE(partners::add_partner_sub_account(state().subject_table_path, password(),
                                                  partners::PartnerKind::kCustomer, from)
                    .ok);
    const partners::CustomerTables tables{state().customer_table_path, state().subject_table_path,
                                          password()};
    const std::optional<QStringList> row =
        partners::read_customer_row(tables.customer_table, password(), number);
    ASSERT_TRUE(row);
    partners::CustomerForm form = partners::customer_form_from_row(*row);
    ASSERT_EQ(form.name, from);
    const partners::CustomerForm loaded = form;
    form.name = to;
    const partners::CustomerOutcome renamed = partners::modify_customer(tables, {number, from}, form, loaded);
    ASSERT_TRUE(renamed.ok) << renamed.messages.value(0).text.toStdString();
  }
};

TEST_F(CustomerRenamedPosting, TheDocumentPostsToTheCustomerByNumberUnderHisNameOfNow) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  const int row = customer_row(u("王丽华"));
  ASSERT_GT(row, 0);
  ASSERT_TRUE(
      documents_test::start_document(s, 1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)}, row));
  const CheckoutEntry entry = check_and_open_checkout(s);
  ASSERT_NE(entry.route, CheckoutRoute::kNone);
  const QString number = s.form.panel.partner_number;
  ASSERT_FALSE(number.isEmpty());
  s.payment.checkout_total = 200;
  s.payment.cash_amount = 200;

  rename_customer(number, u("王丽华"), u("王丽花"));
  // Opened again, the customer list shows the name of now.
  const QStringList listed = unit_picker_entries(s);
  EXPECT_TRUE(listed.contains(u("王丽花")));
  EXPECT_FALSE(listed.contains(u("王丽华")));

  const QString document = s.form.header[0][3];
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << (outcome.notices.isEmpty() ? "" : outcome.notices[0].text.toStdString());
  Table khsz(s.customer_table_path, password());
  ASSERT_TRUE(khsz.find(platform::db::eq(u("单位编号"), number.toInt())));
  EXPECT_EQ(khsz.text(u("上次单据号")), document);
  Table header(path("xsk") + "\\" + s.year_letters + u("spltt.edb"), password());
  ASSERT_TRUE(header.find(platform::db::eq(u("单据号"), document)));
  EXPECT_EQ(header.text(u("单位名")), u("王丽花"));
}

}  // namespace
