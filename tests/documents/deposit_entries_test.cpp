#include "documents/editor/deposit_entries.h"

#include <gtest/gtest.h>

#include <QFile>

#include "document_test_support.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/db/table.h"
#include "posting_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::db::Table;

struct Entry {
  QString number;
  QString partner;
  QString maker;
  double amount;
};

class DepositEntriesTest : public documents_test::DocumentDataTest {
 protected:
  // An order of the family with a deposit of 100, saved as a retained document.
  void make_order(DocumentFamily family, const QString& number) {
    open(family);
    DocumentsState& s = documents::documents;
    s.form.type_position = family == DocumentFamily::kSales ? 2 : 1;
    apply_document_type(s);
    s.form.header[1][1] = family == DocumentFamily::kSales ? u("王丽华") : u("默认");
    s.form.header[1][5] = u("2026-04-01");
    s.form.deposit_box = u("100");
    s.form.header[0][3] = number;
    ASSERT_TRUE(append_retained_document(s, number));
    s.form.editing_number = number;
    s.retained_loaded = true;
  }
  QList<Entry> entries() {
    QList<Entry> list;
    Table t(documents::documents.statement_table_path, documents::documents.table_password);
    for (t.first(); !t.eof(); t.next())
      list.append({t.text(2), t.text(3), t.text(4), t.number(6)});
    return list;
  }
};

TEST_F(DepositEntriesTest, AnExecutedOrderRecordsItsDepositAndItsDeletionCarriesItBack) {
  make_order(DocumentFamily::kSales, u("XD260310t1"));
  DocumentsState& s = documents::documents;
  const DepositEntry entry = capture_deposit_entry(s);
  ASSERT_TRUE(has_deposit(entry));
  ASSERT_TRUE(append_deposit_entry(s, entry));
  // The record is deleted first; only then is the deletion entry written.
  const DepositEntry deleted = capture_deposit_entry(s);
  ASSERT_TRUE(remove_retained_document(s, deleted.number));
  ASSERT_TRUE(write_deletion_statement(s, deleted));
  const QList<Entry> list = entries();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].number, u("XD260310t1"));
  EXPECT_EQ(list[0].partner, u("王丽华(定金)"));
  EXPECT_EQ(list[0].maker, u("管理员"));
  EXPECT_DOUBLE_EQ(list[0].amount, 100);
  EXPECT_EQ(list[1].partner, u("王丽华(删单)"));
  EXPECT_DOUBLE_EQ(list[1].amount, -100);
  Table t(s.statement_table_path, s.table_password);
  t.first();
  EXPECT_EQ(t.date(1).date(), QDate(2026, 3, 10));
}

TEST_F(DepositEntriesTest, APurchaseOrderPaysItsDepositOut) {
  make_order(DocumentFamily::kPurchase, u("CD260310t1"));
  DocumentsState& s = documents::documents;
  EXPECT_EQ(s.document_type, 6);
  EXPECT_TRUE(s.statement_table_path.endsWith(u("gjdzd.edb")));
  ASSERT_TRUE(append_deposit_entry(s, capture_deposit_entry(s)));
  ASSERT_TRUE(write_deletion_statement(s, capture_deposit_entry(s)));
  const QList<Entry> list = entries();
  ASSERT_EQ(list.size(), 2);
  EXPECT_DOUBLE_EQ(list[0].amount, -100);
  EXPECT_DOUBLE_EQ(list[1].amount, 100);
}

TEST_F(DepositEntriesTest, SavingAgainRewritesTheEntryInsteadOfAddingOne) {
  make_order(DocumentFamily::kSales, u("XD260310t1"));
  DocumentsState& s = documents::documents;
  // Not executed yet: saving writes nothing.
  ASSERT_TRUE(update_deposit_statement(s, {}));
  EXPECT_TRUE(entries().isEmpty());
  // Executed (listed among the orders): the first save appends, the next rewrites.
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  s.form.deposit_box = u("150");
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  EXPECT_TRUE(s.step_ok);
  const QList<Entry> list = entries();
  ASSERT_EQ(list.size(), 1);
  EXPECT_DOUBLE_EQ(list[0].amount, 150);
  // A document that is no order has no entry to write.
  s.form.type_position = 1;
  apply_document_type(s);
  EXPECT_TRUE(capture_deposit_entry(s).number.isEmpty());
  // Deleting an order that never had an entry writes none.
  EXPECT_TRUE(write_deletion_statement(s, {QDate(2026, 3, 10), u("XD260310t9"), u("王丽华"), u("管理员"), 50}));
  EXPECT_EQ(entries().size(), 1);
}

// The deletion carries back what the statement booked for the order, not what the
// deposit box was changed to afterwards: nothing is left on the statement.
TEST_F(DepositEntriesTest, TheDeletionCarriesBackTheBookedDepositNotTheBox) {
  make_order(DocumentFamily::kSales, u("XD260310t1"));
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(append_deposit_entry(s, capture_deposit_entry(s)));
  s.form.deposit_box = u("80");
  const DepositEntry deleted = capture_deposit_entry(s);
  ASSERT_TRUE(remove_retained_document(s, deleted.number));
  ASSERT_TRUE(write_deletion_statement(s, deleted));
  const QList<Entry> list = entries();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].partner, u("王丽华(删单)"));
  EXPECT_DOUBLE_EQ(list[1].amount, -100);
  EXPECT_DOUBLE_EQ(list[0].amount + list[1].amount, 0);
}

// A cashier's handover moves his statement records, an order's deposit entry among
// them, into the handover archive beside the statement and carries his takings on.
// Saving the order again with a higher deposit records only what came in since, and
// deleting it carries back the whole deposit booked: the cash of the order counts
// once, whichever side of the handover it came in.
TEST_F(DepositEntriesTest, AnEntryHandedOverIsCountedOnceWhenTheOrderChangesOrGoes) {
  make_order(DocumentFamily::kSales, u("XD260310t1"));
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  const QString archive = s.statement_table_path.left(s.statement_table_path.size() - kSalesStatementTable.size()) +
                          u("cxdzd.edb");
  const auto hand_over = [&] {
    ASSERT_TRUE(platform::db::make_table_if_missing(archive, statement_record_fields(), s.table_password));
    Table statement(s.statement_table_path, s.table_password);
    Table archived(archive, s.table_password);
    double cash = 0;
    for (statement.first(); !statement.eof(); statement.next()) {
      if (statement.text(u("收款人")) != u("管理员")) continue;
      QVariantList values;
      for (int i = 1; i <= statement.field_count(); ++i) values << statement.value(i);
      ASSERT_TRUE(archived.append(values));
      cash += statement.number(6);
    }
    ASSERT_TRUE(statement.remove(platform::db::eq(u("收款人"), u("管理员"))));
    ASSERT_TRUE(statement.append(statement_record_values(
        {QDate(2026, 3, 11), u("交班移交"), u("管理员"), u("收银员"), 0, cash, 0, 0, 0, 0, true})));
  };
  // What the order's number holds, in the statement and in the archive.
  const auto booked = [&] {
    double sum = 0;
    for (const QString& table : {s.statement_table_path, archive}) {
      if (!platform::db::table_file_exists(table)) continue;
      Table t(table, s.table_password);
      sum += t.sum(u("现收金额"), platform::db::eq(u("单据编号"), u("XD260310t1")));
    }
    return sum;
  };
  hand_over();
  ASSERT_EQ(booked(), 100);
  s.form.deposit_box = u("150");
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  EXPECT_EQ(booked(), 150);
  // Saved again unchanged, or lowered: still what the box says, once.
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  EXPECT_EQ(booked(), 150);
  hand_over();
  s.form.deposit_box = u("120");
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  EXPECT_EQ(booked(), 120);
  hand_over();
  const DepositEntry deleted = capture_deposit_entry(s);
  ASSERT_TRUE(remove_retained_document(s, deleted.number));
  ASSERT_TRUE(write_deletion_statement(s, deleted));
  EXPECT_EQ(booked(), 0);
}

// An executed order's deposit was booked when it was taken. Changed in the box
// afterwards and not saved, the checkout would ask that much less and the books
// would take it as cash received that no statement holds: 结账 is refused until the
// order is saved (修改), which books the change.
TEST_F(DepositEntriesTest, TheCheckoutTakesOnlyTheDepositBooked) {
  make_order(DocumentFamily::kSales, u("XD260310t1"));
  DocumentsState& s = documents::documents;
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 3, 100, 40)};
  recalculate_document_totals(s);
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  s.form.toolbar[kCheckoutButton] = u("结账");
  const DocumentsState opened = s;
  for (const char* box : {"150", "80", ""}) {
    SCOPED_TRACE(box);
    s = opened;
    s.form.deposit_box = u(box);
    const CheckoutEntry refused = check_and_open_checkout(s);
    EXPECT_EQ(refused.route, CheckoutRoute::kNone);
    ASSERT_EQ(refused.notices.size(), 1);
    EXPECT_EQ(refused.notices[0].text, deposit_not_booked_message(100));
    EXPECT_EQ(s.document_type, 3);
  }
  s = opened;
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  // Saved with the new deposit, the change is booked and the checkout takes it.
  s = opened;
  s.form.deposit_box = u("150");
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
}

// An executed order saved (修改) under a new number: its deposit entry follows the
// number, so that deleting the order afterwards carries the deposit back, and the
// checkout of it takes the deposit booked.
TEST_F(DepositEntriesTest, AnOrderSavedUnderANewNumberKeepsItsDeposit) {
  make_order(DocumentFamily::kSales, u("XD260310t1"));
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(update_deposit_statement(s, {u("XD260310t1")}));
  const auto booked = [&](const char* number) {
    Table t(s.statement_table_path, s.table_password);
    return t.sum(u("现收金额"), platform::db::eq(u("单据编号"), u(number)));
  };
  s.form.header[0][3] = u("XD260310t5");
  s.form.deposit_box = u("120");
  // A handover archive that cannot be read: nothing of the save is stored, the
  // record, its number and its deposit entry stay as they were.
  const QString archive = s.statement_table_path.left(s.statement_table_path.size() - kSalesStatementTable.size()) +
                          kHandoverArchiveTable;
  platform::db::close_all_tables();
  const QString archive_file = platform::files::resolve_path(archive);
  {
    QFile broken(archive_file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
  }
  const DocumentsState before = s;
  modify_retained_document(s, {u("XD260310t1")});
  EXPECT_FALSE(s.step_ok);
  EXPECT_EQ(s.form.editing_number, u("XD260310t1"));
  EXPECT_EQ(booked("XD260310t1"), 100);
  {
    Table retained(s.retained_table_path, s.table_password);
    ASSERT_TRUE(retained.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    EXPECT_EQ(retained.number(u("定金")), 100);
  }
  ASSERT_TRUE(QFile::remove(archive_file));
  s = before;
  ASSERT_TRUE(modify_retained_document(s, {u("XD260310t1")}).isEmpty());
  ASSERT_TRUE(s.step_ok);
  ASSERT_EQ(s.form.editing_number, u("XD260310t5"));
  EXPECT_EQ(booked("XD260310t1"), 0);
  EXPECT_EQ(booked("XD260310t5"), 120);
  ASSERT_TRUE(delete_retained_document(s, u("XD260310t5")));
  EXPECT_EQ(booked("XD260310t5"), 0);
  EXPECT_EQ(booked("XD260310t1"), 0);
}

}  // namespace
