/*
 * Checks how retained and posted documents are turned into the editor's lists and how a chosen row
 * is opened on the form. Tests write records into the database tables, directly or through the
 * editor's own append function, call the list and open functions, then compare the rows, form
 * cells, toolbar texts and stamps. The steps share one global DocumentsState, so order matters:
 * open() selects the family first, a list is filled before its current row is set, and only then
 * is the row opened. Expected dates and day counts rest on kToday being 2026-03-10.
 */
#include "documents/editor/document_lists.h"

#include <gtest/gtest.h>

#include "documents/editor/document_editor.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/checkout.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbering.h"
#include "documents/printing/receipt_content.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "today_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::db::Table;

using documents_test::kToday;

// Supplies the two kinds of stored record the lists read: retained ones, still in work, and posted
// headers. Both helpers use ASSERT, which leaves only the helper on failure; the calling test runs
// on, so a failed setup is reported first and list mismatches after it follow from it.
class DocumentListsTest : public documents_test::TodayDocumentTest {
 protected:
  // A retained record: number, date, partner, end date, deposit, state, note.
  void retain(const char* number, int state, const QDate& end = kToday, const char* note = "") {
    DocumentsState& s = documents::documents;
    ASSERT_TRUE(ensure_retained_table(s.retained_table_path, s.table_password));
    Table t(s.retained_table_path, s.table_password);
    // The values are matched to the columns by position, so the two empty strings must stay to
    // keep the partner in fifth place. The deposit is fixed at 100, which the deadline lists show
    // as "100".
    ASSERT_TRUE(t.append({QDateTime(kToday, QTime(0, 0)), u(number), QString(), QString(), u("王丽华"),
                          QDateTime(end, QTime(0, 0)), 100.0, state, u(note)}));
    ASSERT_TRUE(t.commit());
  }
  // A posted header of <Y>spltt.edb in the document folder.
  void post(const QString& number, const QDate& date,
            const QString& settlement = QStringLiteral("120$100$20$0$0$0"),
            const QString& preparer = QStringLiteral("管理员")) {
    DocumentsState& s = documents::documents;
    // The date picks the file: a header dated 2025-12-30 goes into another year's table than one
    // dated 2026-03-10.
    const DocumentFilePaths paths = document_file_paths(s.document_folder, date, s.table_password);
    ASSERT_TRUE(prepare_document_files(paths).isEmpty());
    DocumentHeader h;
    h.date = QDateTime(date, QTime(0, 0));
    h.month = date.month();
    h.number = number;
    h.partner = u("王丽华");
    h.warehouse = u("总仓");
    h.area = u("东区");
    h.amount = 120;
    h.person = u("张晓燕");
    // All twelve cells start as "x" so that a cell not set below is still recognisable once shown;
    // the profit column is later expected to read "x". Cells 4, 6, 7 and 8 agree with the header
    // amount: 2 x 60 x 1 = 120.
    QStringList cells(12, u("x"));
    cells[0] = u("A001");
    cells[4] = u("2");
    cells[6] = u("60");
    cells[7] = u("1");
    cells[8] = u("120");
    h.content = join_lines_text({cells});
    // The parts are positional too. When the document is shown, 800002 comes back as the partner
    // number, 401 as the warehouse code and 送货 in the bottom grid.
    h.general = join_general(
        {u("张晓燕"), preparer, u("送货"), u("对账"), u("13800000000"), u("1"), u("800002"), u("401")});
    h.settlement = settlement;
    h.commission_link = u("团购客户维护");
    Table t(paths.header, s.table_password);
    ASSERT_TRUE(t.append(document_header_values(h)));
    ASSERT_TRUE(t.commit());
  }
};

TEST_F(DocumentListsTest, TheListsAreBuiltFromTheReviewStates) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  // State 0 belongs to none of the four lists, so a table holding only this record must leave them
  // all empty.
  retain("CG260310t1", 0);
  fill_order_deadline_lists(s);
  fill_review_lists(s);
  for (const ListRows* list : {&s.lists.in_term, &s.lists.overdue, &s.lists.pending, &s.lists.returned})
    EXPECT_TRUE(list->rows.isEmpty());

  // The state chooses the list, and for state 1 the end date chooses between two: 2026-03-07 is
  // before today and goes to overdue, while 2026-03-11 below is still in term. State 2 is pending;
  // states 3 and 4 are both returned.
  retain("CD260310t2", 1, kToday.addDays(-3));
  retain("CG260310t3", 2);
  retain("CG260310t4", 3, kToday, "少一箱");
  retain("CD260310t5", 1, kToday.addDays(1));
  retain("CG260310t6", 4, kToday, "不合格品");
  fill_order_deadline_lists(s);
  fill_review_lists(s);
  // The last column counts days from today to the end date: 11 - 10 = 1.
  EXPECT_EQ(s.lists.in_term.rows,
            (QVector<QStringList>{{u("1"), u("CD260310t5"), u("2026-03-10"), u("2026-03-11"), u("100"), u("1")}}));
  // Overdue days are counted the other way round and stay positive: 10 - 7 = 3.
  EXPECT_EQ(s.lists.overdue.rows,
            (QVector<QStringList>{{u("1"), u("CD260310t2"), u("2026-03-10"), u("2026-03-07"), u("100"), u("3")}}));
  EXPECT_EQ(s.lists.pending.rows,
            (QVector<QStringList>{{u("1"), u("CG260310t3"), u("王丽华"), u("2026-03-10"), u("待审"), QString()}}));
  // Serial numbers start at 1 in each list and count listed rows, not records: the fifth and sixth
  // records retained become rows 1 and 2 here only if the list skips the others. States 3 and 4
  // differ in the status text, and the record's note fills the last column.
  EXPECT_EQ(s.lists.returned.rows,
            (QVector<QStringList>{{u("1"), u("CG260310t4"), u("王丽华"), u("2026-03-10"), u("申请退回"), u("少一箱")},
                                  {u("2"), u("CG260310t6"), u("王丽华"), u("2026-03-10"), u("不合格"), u("不合格品")}}));
}

TEST_F(DocumentListsTest, RowsOfThePendingAndReturnedListsOpenOnlyWithDirectStockIn) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  retain("CG260310t3", 2);
  retain("CG260310t4", 3);
  fill_review_lists(s);
  s.direct_stock_in = false;
  // Both lists have a row and it is selected, so the refusals below can come only from
  // direct_stock_in being off.
  s.lists.pending.current = 0;
  s.lists.returned.current = 0;
  // A marker in the number cell: if a refused opening touched the form, this text would be gone.
  s.form.header[0][3] = u("未动");
  EXPECT_FALSE(open_pending_document(s));
  EXPECT_FALSE(open_returned_document(s));
  EXPECT_EQ(s.form.header[0][3], u("未动"));

  s.direct_stock_in = true;
  // -1 means no row is selected, which refuses the opening even with direct stock-in on.
  s.lists.pending.current = -1;
  EXPECT_FALSE(open_pending_document(s));
  s.lists.pending.current = 0;
  ASSERT_TRUE(open_pending_document(s));
  EXPECT_EQ(s.form.header[0][3], u("CG260310t3"));
  // The workflow button offers the next step for the state: a pending document can be asked back,
  // a returned one submitted again. Changing the goods is blocked while pending and allowed again
  // once returned.
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], u("申请退回"));
  for (int button : {kDetailButton, kModifyButton, kDeleteButton}) EXPECT_EQ(s.form.toolbar[button], u("不可用"));
  EXPECT_EQ(s.form.execution_stamp, Stamp::kExecuting);
  // Opened straight over the pending document, without a reset between, so the buttons disabled
  // above must be enabled again by this call.
  ASSERT_TRUE(open_returned_document(s));
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], u("重新提交"));
  EXPECT_EQ(s.form.toolbar[kModifyButton], u("修改"));
  EXPECT_EQ(s.form.toolbar[kDetailButton], u("商品明细"));
}

TEST_F(DocumentListsTest, UntickingATypeRemovesOnlyItsRetainedNumbers) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  retain("LS260310t1", 0);
  retain("PF260310t2", 0);
  retain("LS260310t3", 0);
  // The second argument is a zero-based position among the family's types: 0 selects the LS
  // numbers, 1 the PF numbers. A newly ticked type is appended behind what is already listed.
  list_retained_by_type(s, 0, true);
  EXPECT_EQ(s.queries.retained_numbers, (QStringList{u("LS260310t1"), u("LS260310t3")}));
  list_retained_by_type(s, 1, true);
  EXPECT_EQ(s.queries.retained_numbers, (QStringList{u("LS260310t1"), u("LS260310t3"), u("PF260310t2")}));
  list_retained_by_type(s, 0, false);
  EXPECT_EQ(s.queries.retained_numbers, QStringList{u("PF260310t2")});
  // Ticking again puts the LS numbers at the end, so the list keeps the order of ticking rather
  // than sorting by type or number.
  list_retained_by_type(s, 0, true);
  EXPECT_EQ(s.queries.retained_numbers, (QStringList{u("PF260310t2"), u("LS260310t1"), u("LS260310t3")}));
}

TEST_F(DocumentListsTest, PostedNumbersAreListedWithinTheQueryDatesOfOneYear) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  post(u("PF260301t1"), QDate(2026, 3, 1));
  post(u("PF260305t1"), QDate(2026, 3, 5));
  post(u("PF260306t1"), QDate(2026, 3, 6));
  // Stored in the 2025 table, so the first query, which is for 2026, cannot meet it.
  post(u("PF251230t1"), QDate(2025, 12, 30));
  s.queries.from = QDate(2026, 3, 1);
  s.queries.to = QDate(2026, 3, 5);
  ASSERT_TRUE(list_posted_by_type(s, 1, true));
  // Both days included; the day after the end is not.
  EXPECT_EQ(s.queries.posted_numbers,
            (QList<CheckedNumber>{{u("PF260301t1"), false}, {u("PF260305t1"), false}}));

  // The year of the query dates names the table, whatever year the window shows.
  s.queries.from = QDate(2025, 12, 1);
  s.queries.to = QDate(2025, 12, 31);
  // The same type listed again replaces its earlier numbers: the two from March 2026 are gone
  // afterwards.
  ASSERT_TRUE(list_posted_by_type(s, 1, true));
  EXPECT_EQ(s.queries.posted_numbers, (QList<CheckedNumber>{{u("PF251230t1"), false}}));

  s.queries.from = QDate(2025, 12, 20);
  s.queries.to = QDate(2026, 1, 5);
  // Only sixteen days apart, but in two calendar years, and one query reads the table of one year.
  EXPECT_FALSE(same_query_year(s.queries));
  // Even unticking is refused across two years, and a refused call leaves the listed numbers as
  // they were.
  EXPECT_FALSE(list_posted_by_type(s, 1, false));
  EXPECT_EQ(s.queries.posted_numbers, (QList<CheckedNumber>{{u("PF251230t1"), false}}));

  // 全选 and 全取消.
  EXPECT_EQ(toggle_all_results(s, true), u("全取消"));
  // The text returned is the button's next caption, naming the opposite action: once all are
  // ticked it offers 全取消.
  EXPECT_TRUE(s.queries.posted_numbers[0].ticked);
  EXPECT_EQ(toggle_all_results(s, false), u("全选"));
  EXPECT_FALSE(s.queries.posted_numbers[0].ticked);
}

TEST_F(DocumentListsTest, ATickedPostedDocumentIsShownReadOnly) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.commission_link_names = {u("团购客户维护")};
  post(u("PF260305t1"), QDate(2026, 3, 5));
  s.queries.from = QDate(2026, 3, 1);
  s.queries.to = QDate(2026, 3, 31);
  ASSERT_TRUE(list_posted_by_type(s, 1, true));
  // Being the current row is not enough: the number must also be ticked, so this first opening is
  // refused and the marker stays.
  s.queries.posted_current = 0;
  s.form.header[0][3] = u("未动");
  EXPECT_FALSE(open_posted_document(s));
  EXPECT_EQ(s.form.header[0][3], u("未动"));

  s.queries.posted_numbers[0].ticked = true;
  ASSERT_TRUE(open_posted_document(s));
  const DocumentForm& f = s.form;
  // document_type counts from 1 while the list position counts from 0, so position 1 gives type 2.
  EXPECT_EQ(s.document_type, 2);
  EXPECT_EQ(f.header[0][1], u("商品批发"));
  EXPECT_EQ(f.header[0][3], u("PF260305t1"));
  EXPECT_EQ(f.header[1][1], u("王丽华"));
  EXPECT_EQ(f.header[1][3], u("张晓燕"));
  EXPECT_EQ(f.header[2][1], u("总仓"));
  EXPECT_EQ(f.header[2][3], u("团购客户维护"));
  EXPECT_EQ(f.panel.area, u("东区"));
  EXPECT_EQ(f.panel.partner_number, u("800002"));
  EXPECT_EQ(f.bottom[3][1], u("送货"));
  EXPECT_EQ(s.warehouse_code, u("401"));
  // An ASSERT rather than an EXPECT, because the checks below index lines[0].
  ASSERT_EQ(f.lines.size(), 1);
  EXPECT_EQ(f.lines[0][kAmount], u("120"));
  // Only the goods cells (商品编号 to 利润) are shown.
  EXPECT_EQ(f.lines[0][kProfit], u("x"));
  EXPECT_TRUE(f.lines[0][kClassName].isEmpty());
  EXPECT_EQ(f.lines[0].size(), kLineColumns);
  EXPECT_EQ(f.bottom[0][3], u("120"));
  EXPECT_EQ(f.amount_due, u("120"));
  EXPECT_EQ(f.amount_received, u("100"));
  // The credit part is kept in queries.posted_payment; the form's own fields hold the amount due
  // and the cash received. From "120$100$20$0$0$0" these are 120, 100 and 20.
  EXPECT_EQ(s.queries.posted_payment.credit, u("20"));
  for (int button : {kWorkflowButton, kCheckoutButton, kDetailButton, kModifyButton, kDeleteButton})
    EXPECT_EQ(f.toolbar[button], u("不可用"));
  EXPECT_EQ(f.warehouse_stamp, Stamp::kWarehouseChecked);
  EXPECT_EQ(f.execution_stamp, Stamp::kExecuted);
  // editing_number names the retained record being edited; a posted document on view has none.
  EXPECT_TRUE(f.editing_number.isEmpty());
}

// A posted document another operator made, shown, names him as its 制单人; the
// next document, started by a type chosen or after the view, is made by the one
// logged in, never under the maker of the document shown before.
TEST_F(DocumentListsTest, TheDocumentAfterAPostedOneShownIsMadeByTheOperator) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  // The maker differs from the logged-in operator, 管理员; with the default maker the two could not
  // be told apart below.
  post(u("PF260305t1"), QDate(2026, 3, 5), QStringLiteral("120$100$20$0$0$0"), u("李会计"));
  s.queries.from = QDate(2026, 3, 1);
  s.queries.to = QDate(2026, 3, 31);
  ASSERT_TRUE(list_posted_by_type(s, 1, true));
  s.queries.posted_current = 0;
  s.queries.posted_numbers[0].ticked = true;
  ASSERT_TRUE(open_posted_document(s));
  EXPECT_EQ(document_maker(s.form), u("李会计"));
  // The next document is started by the type choice alone, without reset_document_form, so
  // apply_document_type itself has to replace the maker.
  s.form.type_position = 0;
  apply_document_type(s);
  EXPECT_EQ(document_maker(s.form), u("管理员"));
  EXPECT_EQ(s.form.bottom[1][5], u("管理员"));
}

// The receipt of a posted document shown in the window prints the six parts of
// its payment as the window's boxes show them, not 0 for the four beyond cash.
TEST_F(DocumentListsTest, TheReceiptOfAShownPostedDocumentPrintsItsWholePayment) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  // The parts are amount due, cash, credit, card, points and gift, and 50 + 20 + 30 + 15 + 5 =
  // 120. Every amount is different, so two parts swapped on the receipt would fail the check.
  post(u("PF260305t1"), QDate(2026, 3, 5), u("120$50$20$30$15$5"));
  s.queries.from = QDate(2026, 3, 1);
  s.queries.to = QDate(2026, 3, 31);
  ASSERT_TRUE(list_posted_by_type(s, 1, true));
  s.queries.posted_current = 0;
  s.queries.posted_numbers[0].ticked = true;
  ASSERT_TRUE(open_posted_document(s));
  const DocumentPrintSnapshot shown = print_snapshot(s);
  const ReceiptContent receipt =
      make_receipt_content(shown, shown.payment, read_receipt_settings(QString()), ReceiptSource::kDocumentWindow);
  for (const char* line : {"应收金额：120元", "现收金额：50元", "挂账金额：20元", "赠送金额：5元", "卡抵金额：30元",
                           "分抵金额：15元"})
    EXPECT_TRUE(receipt.payment_lines.contains(u(line))) << line << " in " << receipt.payment_lines.join(u'|').toStdString();
  // A new document after it has no part of that payment.
  reset_document_form(s, false);
  const DocumentPrintSnapshot fresh = print_snapshot(s);
  const ReceiptContent next =
      make_receipt_content(fresh, fresh.payment, read_receipt_settings(QString()), ReceiptSource::kDocumentWindow);
  for (const char* line : {"挂账金额：0元", "赠送金额：0元", "卡抵金额：0元", "分抵金额：0元"})
    EXPECT_TRUE(next.payment_lines.contains(u(line))) << line << " in " << next.payment_lines.join(u'|').toStdString();
}

TEST_F(DocumentListsTest, AnOrderOpenedFromTheInTermListIsReadyForItsNextStep) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.form.type_position = 2;
  apply_document_type(s);
  s.form.header[0][5] = u("2026-03-10");
  s.form.header[1][5] = u("2026-03-20");
  s.form.deposit_box = u("50");
  ASSERT_TRUE(append_retained_document(s, u("XD260310t1")));
  {
    // The inner scope destroys this Table before the lists are filled from the same file. first()
    // moves to the only record, the one set() then changes; state 1 is what brings the order into
    // the in-term list.
    Table t(s.retained_table_path, s.table_password);
    t.first();
    ASSERT_TRUE(t.set(u("审核"), 1));
  }
  fill_order_deadline_lists(s);
  ASSERT_EQ(s.lists.in_term.rows.size(), 1);
  // From 2026-03-10 to the end date 2026-03-20 is 10 days.
  EXPECT_EQ(s.lists.in_term.rows[0].value(5), u("10"));
  // Clears the form so that the values checked after the opening must come from the stored record,
  // not from what was typed above.
  reset_document_form(s, false);
  s.lists.in_term.current = 0;
  ASSERT_TRUE(open_current_order(s));
  EXPECT_EQ(s.document_type, 3);
  EXPECT_EQ(s.form.header[0][3], u("XD260310t1"));
  EXPECT_EQ(s.form.header[1][5], u("2026-03-20"));
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], u("不可用"));
  EXPECT_EQ(s.form.toolbar[kCheckoutButton], u("结账"));
  EXPECT_EQ(s.form.execution_stamp, Stamp::kExecuting);

  // The storage family has no orders.
  documents::documents.family = DocumentFamily::kStorage;
  // The in-term row is still listed and selected, so the family alone causes the refusal.
  EXPECT_FALSE(open_current_order(s));
}

// A posted document on view is what was posted: its header takes no input (a
// customer chosen would re-price the lines) and 结账 numbers nothing.
TEST_F(DocumentListsTest, APostedDocumentOnViewTakesNoHeaderInput) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  post(u("PF260301t3"), QDate(2026, 3, 1));
  s.queries.from = QDate(2026, 3, 1);
  s.queries.to = QDate(2026, 3, 31);
  ASSERT_TRUE(list_posted_by_type(s, 1, true));
  s.queries.posted_current = 0;
  s.queries.posted_numbers[0].ticked = true;
  ASSERT_TRUE(open_posted_document(s));
  // A copy, not a reference: it keeps the form as first shown for comparison after the attempted
  // changes.
  const DocumentForm viewed = s.form;

  // customer_row counts one higher than the index apply_unit_choice expects, hence the - 1.
  apply_unit_choice(s, customer_row(u("默认")) - 1, u("默认"));
  apply_warehouse_choice(s, 0, u("别处"));
  apply_person_choice(s, u("别人"));
  for (auto [r, c] : {std::pair{0, 3}, {0, 5}, {1, 1}, {1, 5}}) EXPECT_FALSE(header_cell_editable(s, r, c));
  for (auto [r, c] : {std::pair{1, 1}, {1, 3}, {3, 1}}) EXPECT_FALSE(bottom_cell_editable(s, r, c));
  EXPECT_EQ(s.form.header, viewed.header);
  EXPECT_EQ(s.form.bottom, viewed.bottom);
  EXPECT_EQ(s.form.lines, viewed.lines);
  EXPECT_EQ(s.form.panel.partner_number, u("800002"));

  // The checkout is refused silently: no route and no notice, and the number on the form stays the
  // posted one.
  const CheckoutEntry entry = check_and_open_checkout(s);
  EXPECT_EQ(entry.route, CheckoutRoute::kNone);
  EXPECT_TRUE(entry.notices.isEmpty());
  EXPECT_EQ(s.form.header[0][3], u("PF260301t3"));

  // A new document takes input again.
  reset_document_form(s, false);
  EXPECT_TRUE(header_cell_editable(s, 1, 1));
}

// A walk-in document reopened from 历史单据组合框 after a member's shows none of the
// member's card, credit or points: the form is emptied first, as the list rows do.
// The history list keeps what it listed; a document posted (or deleted) since is
// no longer there to open. It is said so and leaves the list; the document on the
// form stays, rather than an empty form carrying the posted number, in which lines
// could be entered but never saved nor posted.
TEST_F(DocumentListsTest, AHistoryNumberWhoseRecordIsGoneLeavesTheListAndTheForm) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  retain("LS260310t1", 0);
  retain("LS260310t2", 0);
  list_retained_by_type(s, 0, true);
  ASSERT_EQ(s.queries.retained_numbers, (QStringList{u("LS260310t1"), u("LS260310t2")}));
  // Removes the record behind the list's back; retained_numbers was filled earlier and still holds
  // the number.
  ASSERT_TRUE(remove_retained_document(s, u("LS260310t1")));
  // An unrelated document is put on the form, to show that a failed opening leaves its number,
  // header and lines alone.
  s.form.header[0][3] = u("PF260310t9");
  s.form.editing_number = u("PF260310t9");
  s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
  const DocumentForm shown = s.form;

  s.queries.retained_current = 0;
  Notices notices;
  EXPECT_FALSE(open_history_document(s, &notices));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, kRetainedGoneMessage.arg(u("LS260310t1")));
  EXPECT_EQ(s.queries.retained_numbers, QStringList{u("LS260310t2")});
  // The selection is dropped with the removed number; index 0 would now point at LS260310t2, which
  // the user did not choose.
  EXPECT_EQ(s.queries.retained_current, -1);
  EXPECT_EQ(s.form.editing_number, shown.editing_number);
  EXPECT_EQ(s.form.header, shown.header);
  EXPECT_EQ(s.form.lines, shown.lines);
}

TEST_F(DocumentListsTest, AHistoryDocumentOpensIntoAnEmptiedForm) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.form.type_position = 0;
  apply_document_type(s);
  s.form.header[0][3] = u("LS260310t1");
  // Stored before the member is chosen below, so the record keeps the walk-in customer 默认 and has
  // no lines.
  ASSERT_TRUE(append_retained_document(s, u("LS260310t1")));

  apply_unit_choice(s, customer_row(u("王丽华")) - 1, u("王丽华"));
  // Guards the test itself: unless the member really filled the panel, finding it empty later
  // would prove nothing.
  ASSERT_FALSE(s.form.panel.card_balance.isEmpty());
  s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
  s.queries.retained_numbers = {u("LS260310t1")};
  s.queries.retained_current = 0;
  ASSERT_TRUE(open_history_document(s));
  EXPECT_EQ(s.form.header[1][1], u("默认"));
  for (const QString* label : {&s.form.panel.card_balance, &s.form.panel.credit_limit, &s.form.panel.may_credit,
                               &s.form.panel.points, &s.form.panel.points_cash, &s.form.panel.partner_number})
    EXPECT_TRUE(label->isEmpty()) << label->toStdString();
  EXPECT_TRUE(s.form.lines.isEmpty());
  // Goods are entered again so that a checkout can be opened on the reopened document. Caps of 0
  // for card, credit and points show that nothing of the member's means of payment carried over.
  s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
  recalculate_document_totals(s);
  const Checkout c = open_checkout(s);
  EXPECT_EQ(c.card_cap, 0);
  EXPECT_EQ(c.credit_cap, 0);
  EXPECT_EQ(c.points_cap, 0);
}

}  // namespace
