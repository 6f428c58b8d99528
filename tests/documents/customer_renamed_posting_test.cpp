// A customer or supplier renamed while a document is open: the document is kept
// and posted to him by his number, under his name of now (and a customer's area
// of now), and the customer list shows the new name. No write of the document
// puts back a name the rename carried away.

#include <gtest/gtest.h>

#include "core/shared/detail_subjects.h"
#include "document_test_support.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/editor/workflow.h"
#include "documents/posting/checkout.h"
#include "documents/posting/posting_sequence.h"
#include "partners/account_postings.h"
#include "partners/customer_queries.h"
#include "partners/customer_records.h"
#include "partners/member_levels.h"
#include "partners/partner_accounts.h"
#include "partners/sales_areas.h"
#include "partners/supplier_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "posting_fixture.h"
#include "support/kept_document_fields.h"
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
  // The document every case starts from, one line of A001 (2 at 100): a sale to
  // 王丽华, or a purchase from the first supplier.
  void start(core::DocumentFamily family) {
    open(family);
    const bool sale = family == core::DocumentFamily::kSales;
    const int row = sale ? customer_row(u("王丽华")) : (state().supplier_rows.isEmpty() ? 0 : 1);
    ASSERT_GT(row, 0);
    ASSERT_TRUE(documents_test::start_document(state(), sale ? 1 : 5,
                                               {documents_test::plain_goods_line(u("A001"), 2, 100, 40)}, row));
  }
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
  void rename_supplier(const QString& number, const QString& from, const QString& to) {
    ASSERT_TRUE(platform::db::make_table_if_missing(state().subject_table_path, core::detail_subject_fields(),
                                                    password()));
    ASSERT_TRUE(partners::add_partner_sub_account(state().subject_table_path, password(),
                                                  partners::PartnerKind::kSupplier, from)
                    .ok);
    partners::SupplierForm form;
    form.number = number;
    form.name = to;
    const partners::PartnerOutcome renamed =
        partners::modify_supplier({state().supplier_table_path, state().subject_table_path, password()},
                                  {number, from}, form, std::nullopt);
    ASSERT_TRUE(renamed.ok) << renamed.messages.value(0).text.toStdString();
  }
  void rename_area(const QString& from, const QString& to) {
    const partners::SalesAreaTables tables{path("khk\\fqsz.edb"), state().customer_table_path,
                                           path("tck\\tcb.edb"), password()};
    QList<partners::SalesArea> areas;
    QString error;
    ASSERT_TRUE(partners::load_areas(tables.area_table, password(), &areas, &error));
    for (const partners::SalesArea& area : areas) {
      if (area.name != from) continue;
      ASSERT_TRUE(partners::rename_area(tables, area, to).ok);
      return;
    }
    FAIL() << "no area " << from.toStdString();
  }
  // Renamed in 客户级别设置 (its ratio set anew in the same save), its customers along.
  void rename_level(const QString& from, const QString& to, const QString& ratio) {
    const partners::LevelsLoad load = partners::load_levels(state().level_table_path, password());
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    QList<partners::LevelRow> rows = load.rows;
    QStringList loaded_names;
    bool found = false;
    for (partners::LevelRow& row : rows) {
      loaded_names << row.value(partners::kLevelNameColumn);
      if (row.value(partners::kLevelNameColumn) != from) continue;
      row[partners::kLevelNameColumn] = to;
      row[partners::kDiscountColumn] = ratio;
      found = true;
    }
    ASSERT_TRUE(found) << from.toStdString();
    const partners::SaveResult saved = partners::save_levels(state().level_table_path, state().customer_table_path,
                                                             password(), rows, nullptr, loaded_names);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
  }
  // The kept record of `number`: its 单位名 and the header's name, number and area.
  QStringList kept(const QString& number) {
    Table t(state().retained_table_path, password());
    if (!t.find(platform::db::eq(u("单据号"), number))) return {};
    RetainedHeader h;
    if (!parse_retained_header_text(t.text(u("基本")), &h)) return {t.text(u("单位名"))};
    return {t.text(u("单位名")), h.partner_name, h.partner_number, h.area};
  }
};

// The bill or receipt printed before a save, the customer renamed since he was
// chosen: it names him as the save and the posting would, by his name of now, and
// the form takes it too. A posted document shown prints as it was posted.
TEST_F(CustomerRenamedPosting, ABillPrintedBeforeASaveNamesTheCustomerOfNow) {
  ASSERT_NO_FATAL_FAILURE(start(core::DocumentFamily::kSales));
  DocumentsState& s = state();
  const QString number = s.form.panel.partner_number;
  ASSERT_FALSE(number.isEmpty());
  rename_customer(number, u("王丽华"), u("王丽花"));
  s.form.posted_view = true;
  EXPECT_EQ(print_snapshot_of_now(s).partner, u("王丽华"));
  s.form.posted_view = false;
  EXPECT_EQ(print_snapshot_of_now(s).partner, u("王丽花"));
  EXPECT_EQ(s.form.header[1][1], u("王丽花"));
}

// The customer's level renamed in 客户级别设置 while a sale to him is open: the
// bill and receipt name the level by its name of now, while the document stays
// priced as it was (its rights are not read again mid-document, though the same
// save changed them). A customer moved to another level meanwhile prints under the
// level the document was priced by. Chosen again, he is priced by his level of now.
TEST_F(CustomerRenamedPosting, ALevelRenamedWhileASaleIsOpenIsPrintedUnderItsNameOfNow) {
  ASSERT_NO_FATAL_FAILURE(start(core::DocumentFamily::kSales));
  DocumentsState& s = state();
  ASSERT_EQ(s.form.panel.level, u("金卡会员"));
  ASSERT_EQ(s.form.panel.discount_ratio, u("0.88"));
  const QString number = s.form.panel.partner_number;
  const auto move_customer = [&](const QString& level) {
    Table khsz(s.customer_table_path, password());
    ASSERT_TRUE(khsz.find(platform::db::eq(u("单位编号"), number.toInt())));
    ASSERT_TRUE(khsz.set_values({{u("级别"), level}}));
    ASSERT_TRUE(khsz.close());
  };
  ASSERT_NO_FATAL_FAILURE(move_customer(u("银卡会员")));
  EXPECT_EQ(print_snapshot_of_now(s).customer_level, u("金卡会员"));
  ASSERT_NO_FATAL_FAILURE(move_customer(u("金卡会员")));

  ASSERT_NO_FATAL_FAILURE(rename_level(u("金卡会员"), u("钻石会员"), u("0.85")));
  const DocumentPrintSnapshot printed = print_snapshot_of_now(s);
  EXPECT_EQ(printed.customer_level, u("钻石会员"));
  EXPECT_EQ(printed.member_level, u("钻石会员"));
  EXPECT_EQ(printed.discount_ratio, u("0.88"));

  load_customer_rows(s);
  const int row = customer_row(u("王丽华"));
  ASSERT_GT(row, 0);
  show_partner_details(s, row);
  EXPECT_EQ(s.form.panel.level, u("钻石会员"));
  EXPECT_EQ(s.form.panel.discount_ratio, u("0.85"));
}

TEST_F(CustomerRenamedPosting, TheDocumentPostsToTheCustomerByNumberUnderHisNameOfNow) {
  ASSERT_NO_FATAL_FAILURE(start(core::DocumentFamily::kSales));
  DocumentsState& s = state();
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

// A document kept before the rename of its customer and his area is kept again
// (a line changed, 修改, a workflow step): it stays with the names of now, which
// the renames carried into it, instead of writing the ones it was opened with.
TEST_F(CustomerRenamedPosting, AKeptDocumentSavedAgainKeepsTheNamesOfNow) {
  ASSERT_NO_FATAL_FAILURE(start(core::DocumentFamily::kSales));
  DocumentsState& s = state();
  ASSERT_NE(check_and_open_checkout(s).route, CheckoutRoute::kNone);
  const QString number = s.form.header[0][3];
  ASSERT_FALSE(number.isEmpty());
  const QString customer = s.form.panel.partner_number;
  ASSERT_EQ(s.form.panel.area, u("城东片区"));
  ASSERT_TRUE(append_retained_document(s, number));
  s.form.editing_number = number;
  ASSERT_EQ(kept(number), (QStringList{u("王丽华"), u("王丽华"), customer, u("城东片区")}));

  rename_customer(customer, u("王丽华"), u("王丽花"));
  rename_area(u("城东片区"), u("城东新区"));
  ASSERT_EQ(kept(number), (QStringList{u("王丽花"), u("王丽花"), customer, u("城东新区")}));
  s.form.lines[0][kQuantity] = "3";
  const Notices notices = save_retained_document(s);
  ASSERT_TRUE(notices.isEmpty()) << notices[0].text.toStdString();
  EXPECT_EQ(kept(number), (QStringList{u("王丽花"), u("王丽花"), customer, u("城东新区")}));
  EXPECT_EQ(s.form.header[1][1], u("王丽花"));
  EXPECT_EQ(s.form.member_grid[0][5], u("城东新区"));
  ASSERT_TRUE(rewrite_retained_document(s, number));
  EXPECT_EQ(kept(number), (QStringList{u("王丽花"), u("王丽花"), customer, u("城东新区")}));
}

// An order executed, then deleted, after its customer was renamed: the
// statement's "(定金)" and "(删单)" entries name him by his name of now, as the
// kept order does, so his statement shows both.
TEST_F(CustomerRenamedPosting, AnOrdersDepositEntriesNameTheCustomerOfNow) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  ASSERT_TRUE(documents_test::start_document(s, 3, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)},
                                             customer_row(u("王丽华"))));
  const QString customer = s.form.panel.partner_number;
  const QString number = u("XD260310t1");
  s.form.header[0][3] = number;
  s.form.deposit_box = u("50");
  ASSERT_TRUE(append_retained_document(s, number));
  s.form.editing_number = number;
  s.form.toolbar[kWorkflowButton] = u("执行订货");
  const auto entries = [&] {
    QStringList partners;
    Table t(s.statement_table_path, password());
    for (t.first(); !t.eof(); t.next()) partners << t.text(u("往来单位")) + " " + t.text(u("现收金额"));
    return partners;
  };

  rename_customer(customer, u("王丽华"), u("王丽花"));
  const Notices done = process_workflow_action(
      s, [](const QString&, const QString&) { return std::optional<QString>(); }, {});
  ASSERT_EQ(done.size(), 1);
  ASSERT_EQ(done[0].text, u("处理成功"));
  EXPECT_EQ(entries(), QStringList({u("王丽花(定金) 50")}));

  // The order opened again, then the customer renamed again and the order deleted.
  s.form.editing_number = number;
  open_retained_document(s);
  s.retained_loaded = true;
  ASSERT_EQ(s.form.header[1][1], u("王丽花"));
  rename_customer(customer, u("王丽花"), u("王丽"));
  ASSERT_TRUE(delete_retained_document(s, number));
  EXPECT_EQ(entries(), QStringList({u("王丽花(定金) 50"), u("王丽(删单) -50")}));
  // The renames this run noted end with the case: the next starts from 王丽华 again.
  partners::forget_customer_renames(customer);
}

// The checkout of a customer renamed and his card topped up since he was chosen
// offers the card as it stands now.
TEST_F(CustomerRenamedPosting, TheCheckoutTakesTheRenamedMembersCardBalanceOfNow) {
  ASSERT_NO_FATAL_FAILURE(start(core::DocumentFamily::kSales));
  DocumentsState& s = state();
  const QString number = s.form.panel.partner_number;
  rename_customer(number, u("王丽华"), u("王丽花"));
  {
    Table khsz(s.customer_table_path, password());
    ASSERT_TRUE(khsz.find(platform::db::eq(u("单位编号"), number.toInt())));
    ASSERT_TRUE(khsz.set(u("储值金额"), 777));
  }
  take_card_balance_of_now(s);
  EXPECT_EQ(s.form.panel.card_balance, "777");
  EXPECT_EQ(s.form.header[1][1], u("王丽花"));
}

// A purchase document whose supplier was renamed after he was chosen is posted to
// him under his name of now, and kept so.
TEST_F(CustomerRenamedPosting, ThePurchasePostsToTheSupplierByNumberUnderHisNameOfNow) {
  ASSERT_NO_FATAL_FAILURE(start(core::DocumentFamily::kPurchase));
  DocumentsState& s = state();
  const QString chosen = s.form.header[1][1];
  const QString supplier = s.form.panel.partner_number;
  ASSERT_FALSE(supplier.isEmpty());
  ASSERT_NE(check_and_open_checkout(s).route, CheckoutRoute::kNone);
  const QString number = s.form.header[0][3];
  ASSERT_FALSE(number.isEmpty());
  ASSERT_TRUE(append_retained_document(s, number));
  s.form.editing_number = number;
  rename_supplier(supplier, chosen, chosen + u("新"));
  ASSERT_TRUE(save_retained_document(s).isEmpty());
  EXPECT_EQ(kept(number).value(0), chosen + u("新"));

  s.payment.checkout_total = 200;
  s.payment.cash_amount = 200;
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << (outcome.notices.isEmpty() ? "" : outcome.notices[0].text.toStdString());
  Table gysz(s.supplier_table_path, password());
  ASSERT_TRUE(gysz.find(platform::db::eq(u("单位编号"), supplier.toInt())));
  EXPECT_EQ(gysz.text(u("上次单据号")), number);
  Table header(path("cgk") + "\\" + s.year_letters + u("spltt.edb"), password());
  ASSERT_TRUE(header.find(platform::db::eq(u("单据号"), number)));
  EXPECT_EQ(header.text(u("单位名")), chosen + u("新"));
}

// The goods and partner tests lay kept documents down without this library
// (tests/support/kept_document_fields.h): their table must be the one the
// program makes, or a name they find carried may sit in a field it has not.
TEST(KeptDocumentFields, TheTestsTableIsTheOneTheProgramMakes) {
  EXPECT_EQ(tessaro_test::kept_document_fields(), retained_document_fields());
}

}  // namespace
