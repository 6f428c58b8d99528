// A document number belongs to one document for good: whatever still holds it (a
// retained document, the statement, a posted header, a voucher's source number)
// keeps it from a typed or automatic number, and an order renumbered takes its
// state and its statement entries along.

#include <gtest/gtest.h>

#include <functional>

#include "core/shared/voucher_line.h"
#include "document_test_support.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/retained_documents.h"
#include "documents/editor/workflow.h"
#include "documents/posting/checkout.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/document_numbers.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "posting_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using platform::db::Table;

class DocumentNumberHolders : public documents_test::DocumentDataTest {
 public:
  void SetUp() override {
    DocumentDataTest::SetUp();
    open(core::DocumentFamily::kSales);
  }
  QString password() const { return documents::documents.table_password; }

  // A new document of `type` dated 2026-03-10, not saved yet, typed numbering.
  void start(int type) {
    DocumentsState& s = documents::documents;
    s.auto_numbering = false;
    s.form.header[0][5] = u("2026-03-10");
    set_year_table_paths(s);
    s.form.type_position = family_types(s).indexOf(type);
    apply_document_type(s);
    s.form.header[1][1] = u("王丽华");
    s.form.header[1][5] = u("2099-12-31");  // in term whatever the day the test runs
    s.form.header[2][1] = u("主仓库");
    s.form.editing_number.clear();
    s.form.header[0][3].clear();
  }

  // The statement entries (number, partner, cash) in record order.
  QList<std::pair<QString, double>> statement_entries() {
    QList<std::pair<QString, double>> list;
    Table t(documents::documents.statement_table_path, password());
    for (t.first(); !t.eof(); t.next()) list.append({t.text(QStringLiteral("单据编号")), t.number(QStringLiteral("现收金额"))});
    return list;
  }

  void put_statement_entry(const QString& number) {
    DocumentsState& s = documents::documents;
    ASSERT_TRUE(platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), password()));
    Table table(s.statement_table_path, password());
    StatementRecord r;
    r.date = QDate(2026, 3, 1);
    r.document_number = number;
    r.partner = u("王丽华");
    r.cash = 70;
    ASSERT_TRUE(table.append(statement_record_values(r)) && table.commit()) << table.error().toStdString();
  }
  // A cashier's handover moves the statement's records into the archive beside it.
  void put_archive_entry(const QString& number) {
    DocumentsState& s = documents::documents;
    const QString archive =
        s.statement_table_path.left(s.statement_table_path.size() - kSalesStatementTable.size()) +
        kHandoverArchiveTable;
    ASSERT_TRUE(platform::db::make_table_if_missing(archive, statement_record_fields(), password()));
    Table table(archive, password());
    StatementRecord r;
    r.date = QDate(2026, 3, 1);
    r.document_number = number;
    r.partner = u("王丽华(删单)");
    r.cash = -30;
    ASSERT_TRUE(table.append(statement_record_values(r)) && table.commit()) << table.error().toStdString();
  }
  void put_posted_header(const QString& number) {
    const QString path = documents::documents.header_table_path;
    ASSERT_TRUE(platform::db::make_table_if_missing(path, document_header_fields(), password()));
    Table table(path, password());
    DocumentHeader h;
    h.number = number;
    h.date = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    ASSERT_TRUE(table.append(document_header_values(h)) && table.commit()) << table.error().toStdString();
  }
  void put_voucher_source(const QString& number) {
    const QString path = documents::documents.voucher_table_path;
    ASSERT_TRUE(platform::db::make_table_if_missing(path, core::voucher_table_fields(), password()));
    Table table(path, password());
    core::VoucherLine line = core::system_voucher_head(QDate(2026, 3, 10), 90, u("管理员"));
    line.line_no = 1;
    line.summary = u("零售");
    line.source_number = number;
    ASSERT_TRUE(table.append(core::voucher_line_values(line)) && table.commit()) << table.error().toStdString();
  }
  void put_retained(const QString& number) {
    DocumentsState& s = documents::documents;
    ASSERT_TRUE(append_retained_document(s, number));
  }

  void set_review(const QString& number, int state) {
    Table t(documents::documents.retained_table_path, password());
    ASSERT_TRUE(t.replace(platform::db::eq(QStringLiteral("单据号"), number), QStringLiteral("审核"), state) &&
                t.commit());
    t.close();
    // As the window's own step leaves it: showing the document in that state.
    note_retained_shown(documents::documents, number);
  }
};

struct Holder {
  const char* what;
  void (DocumentNumberHolders::*put)(const QString&);
};

// Whatever holds a number keeps it from every way a document gets one: typed at
// the detail entry, typed at 修改, typed at 结账, or handed out automatically. A
// number held as stored before typed numbers were read plain, with full-width
// digits or a blank at its end, is the number it shows and holds it the same.
TEST_F(DocumentNumberHolders, ANumberSomethingStillHoldsIsNeitherTypedNorHandedOut) {
  const Holder holders[] = {{"retained document", &DocumentNumberHolders::put_retained},
                            {"statement entry", &DocumentNumberHolders::put_statement_entry},
                            {"handed-over statement entry", &DocumentNumberHolders::put_archive_entry},
                            {"posted header", &DocumentNumberHolders::put_posted_header},
                            {"voucher source number", &DocumentNumberHolders::put_voucher_source}};
  // The form a holder stores a plain number in.
  const std::pair<const char*, std::function<QString(const QString&)>> forms[] = {
      {"as typed", [](const QString& plain) { return plain; }},
      {"full-width digits",
       [](const QString& plain) {
         QString wide = plain;
         for (QChar& c : wide)
           if (c.isDigit()) c = QChar(c.unicode() - u'0' + 0xFF10);
         return wide;
       }},
      {"blank at the end", [](const QString& plain) { return plain + u' '; }}};
  DocumentsState& s = documents::documents;
  int serial = 0;
  for (const Holder& h : holders) {
    for (const auto& [form, stored] : forms) {
      SCOPED_TRACE(std::string(h.what) + ", " + form);
      start(2);
      // PF8813 typed as "8813", and the day's next automatic number, both held.
      const QString typed = u("PF88%1").arg(10 + serial);
      ++serial;
      const QString automatic = new_document_number(s);
      (this->*h.put)(stored(typed));
      (this->*h.put)(stored(automatic));
      if (HasFatalFailure()) return;
      start(2);
      EXPECT_TRUE(document_number_taken(s, typed));

      // The detail entry's numbering.
      s.form.header[0][3] = typed.mid(2);
      EXPECT_FALSE(allocate_document_number(s));
      EXPECT_TRUE(s.form.editing_number.isEmpty());

      // 结账 of a document never saved.
      s.form.header[0][3] = typed.mid(2);
      EXPECT_FALSE(make_document_number(s));

      // An automatic number passes it by.
      s.form.header[0][3].clear();
      ASSERT_TRUE(make_document_number(s));
      EXPECT_NE(s.form.header[0][3], automatic);
      EXPECT_FALSE(document_number_taken(s, s.form.header[0][3])) << s.form.header[0][3].toStdString();

      // 修改 of a saved document renumbered to it.
      start(2);
      const QString own = u("PF7700%1").arg(serial);
      s.form.header[0][3] = own;
      ASSERT_TRUE(allocate_document_number(s));
      s.form.lines = {documents_test::line("A001", 1, 10, 1)};
      s.form.header[0][3] = typed;
      const Notices notices = modify_retained_document(s, {});
      EXPECT_FALSE(s.step_ok);
      EXPECT_EQ(notices.value(0).text, u("单据编号重复，请修改"));
      EXPECT_EQ(s.form.editing_number, own);
      EXPECT_TRUE(retained_number_exists(s, own));
    }
  }
}

// The document's own number, kept in another form, stays its own when typed plain;
// another document's it is not.
TEST_F(DocumentNumberHolders, TheDocumentsOwnNumberKeptInAnotherFormStaysItsOwn) {
  DocumentsState& s = documents::documents;
  start(2);
  put_retained(u("PF７７１"));
  s.form.editing_number = u("PF７７１");
  EXPECT_FALSE(document_number_taken(s, u("PF771")));
  s.form.editing_number.clear();
  EXPECT_TRUE(document_number_taken(s, u("PF771")));
}

// A number typed without the type's prefix is posted with it, as the detail entry
// and the save read it: the lists and statistics tell the type by the prefix.
TEST_F(DocumentNumberHolders, ANumberRetypedBeforeTheCheckoutTakesTheTypePrefix) {
  DocumentsState& s = documents::documents;
  start(2);
  s.form.header[0][3] = u("260310t1");
  ASSERT_TRUE(allocate_document_number(s));
  ASSERT_EQ(s.form.editing_number, u("PF260310t1"));
  s.form.header[0][3] = u("8813");
  ASSERT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PF8813"));
  // Its own saved number, typed again, stays its own.
  s.form.header[0][3] = u("260310t1");
  ASSERT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PF260310t1"));
}

// An executed order with its deposit booked, reopened and renumbered at the detail
// entry: it stays executed, its deposit entry follows it, and the order list shows
// the new number. Posted under another number at 结账, it would leave both behind:
// refused.
TEST_F(DocumentNumberHolders, AnExecutedOrderRenumberedTakesItsStateAndDepositAlong) {
  DocumentsState& s = documents::documents;
  start(3);
  s.form.deposit_box = u("30");
  s.form.header[0][3] = u("8812");
  ASSERT_TRUE(allocate_document_number(s));
  ASSERT_EQ(s.form.editing_number, u("XD8812"));
  set_review(u("XD8812"), kReviewExecuted);
  ASSERT_TRUE(platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), password()));
  ASSERT_TRUE(append_deposit_entry(s, capture_deposit_entry(s)));
  fill_order_deadline_lists(s);
  ASSERT_EQ(s.lists.in_term.rows.value(0).value(1), u("XD8812"));

  s.form.header[0][3] = u("8813");
  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("XD8813"));
  EXPECT_EQ(retained_review_state(s, u("XD8813")), std::optional<int>(kReviewExecuted));
  const auto entries = statement_entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].first, u("XD8813"));
  EXPECT_DOUBLE_EQ(entries[0].second, 30);
  ASSERT_EQ(s.lists.in_term.rows.size(), 1);
  EXPECT_EQ(s.lists.in_term.rows[0].value(1), u("XD8813"));

  // 结账 under yet another typed number.
  s.form.header[0][3] = u("8814");
  EXPECT_FALSE(make_document_number(s));
}

// A cleanup takes the documents but leaves the vouchers: the day's next retail
// number passes by the source numbers they hold.
TEST_F(DocumentNumberHolders, AfterACleanupTheVouchersKeepTheirSourceNumbers) {
  DocumentsState& s = documents::documents;
  start(1);
  const QString first = new_document_number(s);
  put_voucher_source(first);
  EXPECT_NE(new_document_number(s), first);
  EXPECT_TRUE(document_number_taken(s, first));
}

// The partner chosen again or the discount edited saves the document as it stands,
// a retyped number with it: an executed order's deposit entry follows it, so that
// deleting the order carries the deposit back and leaves nothing on the statement.
TEST_F(DocumentNumberHolders, AnExecutedOrderSavedUnderARetypedNumberTakesItsDepositAlong) {
  DocumentsState& s = documents::documents;
  start(3);
  s.form.deposit_box = u("30");
  s.form.header[0][3] = u("8812");
  ASSERT_TRUE(allocate_document_number(s));
  set_review(u("XD8812"), kReviewExecuted);
  ASSERT_TRUE(
      platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), password()));
  ASSERT_TRUE(append_deposit_entry(s, capture_deposit_entry(s)));
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 1, 100, 40)};

  s.form.header[0][3] = u("8813");
  ASSERT_TRUE(save_retained_document(s).isEmpty());
  ASSERT_TRUE(s.step_ok);
  EXPECT_EQ(s.form.editing_number, u("XD8813"));
  EXPECT_EQ(retained_review_state(s, u("XD8813")), std::optional<int>(kReviewExecuted));
  auto entries = statement_entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].first, u("XD8813"));

  ASSERT_TRUE(delete_retained_document(s, u("XD8813")));
  entries = statement_entries();
  double left = 0;
  for (const auto& e : entries) left += e.second;
  EXPECT_DOUBLE_EQ(left, 0);
  EXPECT_EQ(entries.size(), 2);
}

// The checkout takes the deposit off what is paid now, as received with the order:
// a deposit no entry of the statement carries (the order executed without one, the
// box filled afterwards and not saved) was never received, and the books and the
// statement would part by it. Refused until 修改 books it or the box is emptied.
TEST_F(DocumentNumberHolders, AnOrderIsNotCheckedOutWithADepositNeverBooked) {
  DocumentsState& s = documents::documents;
  start(3);
  s.form.header[0][3] = u("8812");
  ASSERT_TRUE(allocate_document_number(s));
  set_review(u("XD8812"), kReviewExecuted);
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 1, 100, 40)};
  recalculate_document_totals(s);
  s.form.toolbar[kCheckoutButton] = u("结账");

  s.form.deposit_box = u("30");
  CheckoutEntry entry = check_and_open_checkout(s);
  EXPECT_EQ(entry.route, CheckoutRoute::kNone);
  ASSERT_EQ(entry.notices.size(), 1);
  EXPECT_EQ(entry.notices[0].text, deposit_not_booked_message(0));

  // Without a deposit it goes to the checkout.
  s.form.deposit_box.clear();
  entry = check_and_open_checkout(s);
  EXPECT_EQ(entry.route, CheckoutRoute::kCheckout);
  undo_checkout_type_mapping(s);
}

// An order executed without a deposit and past its end date is listed among the
// overdue ones: a deposit taken later and saved with 修改 is booked all the same,
// and the order then goes to the checkout with it.
TEST_F(DocumentNumberHolders, AnOverdueOrderSavedWithADepositBooksIt) {
  DocumentsState& s = documents::documents;
  start(3);
  s.form.header[1][5] = u("2026-03-01");
  s.form.header[0][3] = u("8812");
  ASSERT_TRUE(allocate_document_number(s));
  set_review(u("XD8812"), kReviewExecuted);
  fill_order_deadline_lists(s);
  ASSERT_EQ(s.lists.overdue.rows.size(), 1);
  ASSERT_TRUE(s.lists.in_term.rows.isEmpty());
  ASSERT_TRUE(
      platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), password()));
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 1, 100, 40)};

  s.form.deposit_box = u("30");
  // The executed orders the window lists in term: none.
  ASSERT_TRUE(modify_retained_document(s, {}).isEmpty());
  ASSERT_TRUE(s.step_ok);
  const auto entries = statement_entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].first, u("XD8812"));
  EXPECT_DOUBLE_EQ(entries[0].second, 30);
  s.form.toolbar[kCheckoutButton] = u("结账");
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  undo_checkout_type_mapping(s);
}

}  // namespace
