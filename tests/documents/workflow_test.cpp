/*
 * Checks that a review step, chosen by the caption on the form's workflow button, moves the stored
 * record, the lists and the form together, and leaves them as they were when it is cancelled or
 * refused. The tests work on the global DocumentsState: open picks the family, make_document
 * stores a retained record and leaves it open in the form, and process_workflow_action takes the
 * step. Results are read from that state and from the table itself. The reason box and the bill
 * printer are passed in as callables, so a test supplies the answer and counts the calls.
 */
#include "documents/editor/workflow.h"

#include <gtest/gtest.h>

#include "documents/editor/document_lists.h"
#include "documents/editor/retained_documents.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "today_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::db::eq;
using platform::db::Table;

using documents_test::kToday;

// The helpers that read or write the review state open the retained table afresh by path and
// password, so they see what was stored and not what the form or the lists still hold.
class WorkflowTest : public documents_test::TodayDocumentTest {
 protected:
  // A document of the family's type at `position` with one line, saved under
  // `number` as the detail entry leaves it; orders dated `date` and ending `end`.
  void make_document(int position, const QString& number, const QDate& date = kToday, const QDate& end = kToday) {
    DocumentsState& s = documents::documents;
    // The position is an index into the family's own types, not the type number, and it must be
    // set before apply_document_type, which works from it.
    s.form.type_position = position;
    apply_document_type(s);
    // header[0][3] is the number, [0][5] the document date, [1][1] the partner and [1][5] the end
    // date. The lists show these texts back, so the dates go in as yyyy-MM-dd.
    s.form.header[0][3] = number;
    s.form.header[0][5] = date.toString(u("yyyy-MM-dd"));
    s.form.header[1][1] = u("默认");
    s.form.header[1][5] = end.toString(u("yyyy-MM-dd"));
    s.form.deposit_box = u("200");
    ASSERT_TRUE(append_retained_document(s, number));
    // Set only once a record stands under this number. A step taken later works on the record
    // named here.
    s.form.editing_number = number;
    s.retained_loaded = true;
    s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
    // A save reports in two ways, by the notices it returns and by step_ok in the shared state, so
    // both are checked.
    EXPECT_TRUE(save_retained_document(s).isEmpty());
    ASSERT_TRUE(s.step_ok);
  }
  // The stored review state as the tests meet it: 0 freshly saved, 1 order executed, 2 pending
  // review, 3 return asked for, 4 rejected. A missing record is reported with EXPECT, because
  // ASSERT cannot be used in a function that returns a value.
  double review_of(const QString& number) {
    Table t(documents::documents.retained_table_path, documents::documents.table_password);
    t.first();
    EXPECT_TRUE(t.find(eq(u("单据号"), number)));
    return t.number(u("审核"));
  }
  QString note_of(const QString& number) {
    Table t(documents::documents.retained_table_path, documents::documents.table_password);
    t.first();
    EXPECT_TRUE(t.find(eq(u("单据号"), number)));
    return t.text(u("审核意见"));
  }
  // Puts a record into a state without taking the steps that lead there. This writes only the
  // table; the review lists in DocumentsState learn of it when the caller runs fill_review_lists.
  void set_review(const QString& number, int state, const QString& note = QString()) {
    Table t(documents::documents.retained_table_path, documents::documents.table_password);
    t.first();
    ASSERT_TRUE(t.find(eq(u("单据号"), number)));
    ASSERT_TRUE(t.set_values({{u("审核"), state}, {u("审核意见"), note}}));
    ASSERT_TRUE(t.commit());
  }
  // Stands in for the reason box. std::nullopt means the box was cancelled, while a present but
  // empty QString means it was confirmed with nothing typed. The counter is captured as a pointer,
  // so it must outlive the returned callable.
  static AskReason answer(std::optional<QString> reason, int* asked = nullptr) {
    return [reason, asked](const QString&, const QString&) {
      if (asked) ++*asked;
      return reason;
    };
  }
  static PrintBill no_print() { return [] {}; }
};

TEST_F(WorkflowTest, AnExecutedOrderIsListedByTheDaysLeftFromToday) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  struct Case {
    const char* number;
    QDate date;
    QDate end;
    bool overdue;
    const char* days;
  };
  // The days count from today, not from the order's date: an order written a
  // month ago whose end came two days ago is overdue by two days.
  const Case cases[] = {{"XD260310t1", kToday, kToday, false, "0"},
                        {"XD260210t2", kToday.addMonths(-1), kToday.addDays(-2), true, "2"},
                        {"XD260301t3", QDate(2026, 3, 1), kToday.addDays(5), false, "5"},
                        {"XD260310t4", kToday, kToday.addDays(-3), true, "3"}};
  // The state is not reset between the orders, so the lists gather all four: t1 and t3 end today
  // or later and stay in term, t2 and t4 are overdue.
  for (const Case& c : cases) {
    make_document(2, u(c.number), c.date, c.end);
    ASSERT_EQ(s.form.toolbar[kWorkflowButton], u("执行订货"));
    // std::nullopt would cancel a step that needs a reason, as 申请退回 shows below. Executing an
    // order succeeds with it.
    const Notices notices = process_workflow_action(s, answer(std::nullopt), no_print());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, u("处理成功"));
    EXPECT_TRUE(notices[0].question);
    EXPECT_EQ(review_of(u(c.number)), 1);
    // The window starts a new document.
    EXPECT_TRUE(s.form.lines.isEmpty());
    EXPECT_TRUE(s.form.editing_number.isEmpty());
  }
  // A copy, because fill_order_deadline_lists rewrites s.lists and the rows kept up by the steps
  // are then compared with the rebuilt ones.
  const DocumentLists after_steps = s.lists;
  ASSERT_EQ(after_steps.in_term.rows.size(), 2);
  ASSERT_EQ(after_steps.overdue.rows.size(), 2);
  EXPECT_EQ(after_steps.in_term.rows[0],
            (QStringList{u("1"), u("XD260310t1"), u("2026-03-10"), u("2026-03-10"), u("200"), u("0")}));
  EXPECT_EQ(after_steps.in_term.rows[1].value(5), u("5"));
  // The columns are row number, document number, order date, end date, deposit and days. The end
  // 2026-03-08 against today, 2026-03-10, gives 2, without a sign even though it is overdue.
  EXPECT_EQ(after_steps.overdue.rows[0],
            (QStringList{u("1"), u("XD260210t2"), u("2026-02-10"), u("2026-03-08"), u("200"), u("2")}));
  EXPECT_EQ(after_steps.overdue.rows[1].value(5), u("3"));

  // Rebuilt from the table, the lists are the same; as days pass an order falls due.
  fill_order_deadline_lists(s);
  EXPECT_EQ(s.lists.in_term.rows, after_steps.in_term.rows);
  EXPECT_EQ(s.lists.overdue.rows, after_steps.overdue.rows);
  // Only 22.5 hours pass, from 09:30 to 08:00 the next day, yet every count moves by a whole day,
  // so calendar dates are compared. t1 goes from 0 days left to 1 overdue, and t3 from 5 left to
  // 4.
  platform::text::set_clock_for_tests(QDateTime(kToday.addDays(1), QTime(8, 0)));
  fill_order_deadline_lists(s);
  ASSERT_EQ(s.lists.in_term.rows.size(), 1);
  EXPECT_EQ(s.lists.in_term.rows[0].value(1), u("XD260301t3"));
  EXPECT_EQ(s.lists.in_term.rows[0].value(5), u("4"));
  ASSERT_EQ(s.lists.overdue.rows.size(), 3);
  EXPECT_EQ(s.lists.overdue.rows[0].value(1), u("XD260310t1"));
  EXPECT_EQ(s.lists.overdue.rows[0].value(5), u("1"));
  EXPECT_EQ(s.lists.overdue.rows[2].value(0), u("3"));
}

TEST_F(WorkflowTest, AReturnAskedWithoutReasonIsListedAsSelfReturned) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  make_document(0, u("CG260310t1"));
  set_review(u("CG260310t1"), 2, u("旧意见"));
  fill_review_lists(s);
  ASSERT_EQ(s.lists.pending.rows.size(), 1);
  s.lists.pending.current = 0;
  // The step is picked by this caption, so a test writes it by hand instead of opening the
  // document from a list.
  s.form.toolbar[kWorkflowButton] = u("申请退回");
  int asked = 0;
  // QString() arrives as an optional that holds an empty string, so the step goes ahead;
  // std::nullopt here would have cancelled it.
  const Notices notices = process_workflow_action(s, answer(QString(), &asked), no_print());
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("处理成功"));
  EXPECT_EQ(review_of(u("CG260310t1")), 3);
  // An empty reason does not wipe the note already stored. The returned list, though, shows the
  // reason of this step, hence the empty last column below.
  EXPECT_EQ(note_of(u("CG260310t1")), u("旧意见"));
  EXPECT_TRUE(s.lists.pending.rows.isEmpty());
  ASSERT_EQ(s.lists.returned.rows.size(), 1);
  EXPECT_EQ(s.lists.returned.rows[0],
            (QStringList{u("1"), u("CG260310t1"), u("默认"), u("2026-03-10"), u("自退"), QString()}));
}

// A reason longer than 审核意见 holds is refused by its length and moves nothing;
// one of 30 Chinese characters, the field's 60 bytes, goes through whole.
TEST_F(WorkflowTest, AReasonLongerThanTheFieldIsRefusedByItsLength) {
  open(DocumentFamily::kStorage);
  DocumentsState& s = documents::documents;
  make_document(0, u("RK260310t1"));
  set_review(u("RK260310t1"), 2, u("旧意见"));
  fill_review_lists(s);
  s.form.toolbar[kWorkflowButton] = u("审验驳回");
  // 31 characters at two bytes each make 62, one character over the field's 60.
  const QString too_long = QString(u("数")).repeated(31);
  const Notices refused = process_workflow_action(s, answer(too_long), no_print());
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].text.contains(u("审核意见"))) << refused[0].text.toStdString();
  // The notice names the field that is too small; the general failure text would not tell the user
  // what to shorten.
  EXPECT_FALSE(refused[0].text.contains(u("单据处理失败")));
  EXPECT_FALSE(refused[0].done);
  EXPECT_EQ(review_of(u("RK260310t1")), 2);
  EXPECT_EQ(note_of(u("RK260310t1")), u("旧意见"));
  ASSERT_EQ(s.lists.pending.rows.size(), 1);

  // The caption is not set again: the refusal left the form as it was, so the same step can be
  // retried with a shorter reason.
  const QString whole = QString(u("数")).repeated(30);
  const Notices done = process_workflow_action(s, answer(whole), no_print());
  ASSERT_EQ(done.size(), 1);
  EXPECT_EQ(done[0].text, u("处理成功"));
  EXPECT_TRUE(done[0].done);
  EXPECT_EQ(review_of(u("RK260310t1")), 4);
  EXPECT_EQ(note_of(u("RK260310t1")), whole);
}

TEST_F(WorkflowTest, ARejectionKeepsItsReasonAndAResubmissionGoesBackToPending) {
  open(DocumentFamily::kStorage);
  DocumentsState& s = documents::documents;
  make_document(0, u("RK260310t1"));
  set_review(u("RK260310t1"), 2);
  fill_review_lists(s);
  s.form.toolbar[kWorkflowButton] = u("审验驳回");
  QString prompt;
  QString title;
  // A callable of its own instead of answer(), since the texts put to the user are checked as
  // well. The title carries the name of the document type.
  process_workflow_action(
      s,
      [&](const QString& p, const QString& t) {
        prompt = p;
        title = t;
        return std::optional<QString>(u("数量不符"));
      },
      no_print());
  EXPECT_EQ(prompt, u("请简要填写驳回原因"));
  EXPECT_EQ(title, u("驳回采购报库单"));
  EXPECT_EQ(review_of(u("RK260310t1")), 4);
  EXPECT_EQ(note_of(u("RK260310t1")), u("数量不符"));
  ASSERT_EQ(s.lists.returned.rows.size(), 1);
  EXPECT_EQ(s.lists.returned.rows[0].value(4), u("驳回"));
  EXPECT_EQ(s.lists.returned.rows[0].value(5), u("数量不符"));
  // Rebuilt, the rejected document shows its state's note.
  fill_review_lists(s);
  EXPECT_EQ(s.lists.returned.rows[0].value(4), u("不合格"));

  // Opened from the returned list and submitted again.
  s.lists.returned.current = 0;
  // Imitates opening the document by filling in what a step needs: the record's number, a type
  // name and at least one line. Without a type or lines it would stop before reaching the record.
  // The record is in state 4, from which 重新提交 may start.
  s.form.editing_number = u("RK260310t1");
  s.form.header[0][1] = u("商品入库");
  s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
  s.form.toolbar[kWorkflowButton] = u("重新提交");
  process_workflow_action(s, answer(std::nullopt), no_print());
  EXPECT_EQ(review_of(u("RK260310t1")), 2);
  EXPECT_TRUE(s.lists.returned.rows.isEmpty());
  ASSERT_EQ(s.lists.pending.rows.size(), 1);
  EXPECT_EQ(s.lists.pending.rows[0].value(4), u("待审"));
}

TEST_F(WorkflowTest, ACancelledReasonBoxOrAFailedWriteChangesNothing) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  make_document(0, u("CG260310t1"));
  set_review(u("CG260310t1"), 2, u("旧意见"));
  fill_review_lists(s);
  s.form.toolbar[kWorkflowButton] = u("申请退回");
  // Copies taken before the step, because the form and lists compared below are the live ones it
  // could change.
  const DocumentForm form = s.form;
  const QVector<QStringList> pending = s.lists.pending.rows;

  // A cancelled box gives no notice at all, unlike the failed write further down, which reports
  // itself.
  EXPECT_TRUE(process_workflow_action(s, answer(std::nullopt), no_print()).isEmpty());
  EXPECT_EQ(review_of(u("CG260310t1")), 2);
  EXPECT_EQ(s.lists.pending.rows, pending);
  EXPECT_TRUE(s.lists.returned.rows.isEmpty());
  EXPECT_EQ(s.form.lines, form.lines);
  EXPECT_EQ(s.form.editing_number, form.editing_number);

  // The record went away meanwhile (another window posted it): the step fails.
  ASSERT_TRUE(remove_retained_document(s, u("CG260310t1")));
  const Notices notices = process_workflow_action(s, answer(u("破损")), no_print());
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("单据处理失败"));
  EXPECT_FALSE(s.step_ok);
  // The row stays although its record is gone: a failed step does not rebuild the lists, and the
  // form keeps its lines, header and number.
  EXPECT_EQ(s.lists.pending.rows, pending);
  EXPECT_TRUE(s.lists.returned.rows.isEmpty());
  EXPECT_EQ(s.form.lines, form.lines);
  EXPECT_EQ(s.form.header, form.header);
  EXPECT_EQ(s.form.editing_number, form.editing_number);
}

TEST_F(WorkflowTest, NothingHappensWithoutTypeLinesOrAStepCaption) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  make_document(2, u("XD260310t1"));
  int asked = 0;
  int printed = 0;
  const PrintBill print = [&] { ++printed; };

  // The caption is still that of a real step here, so the missing lines alone stop it, without a
  // notice.
  s.form.lines.clear();
  EXPECT_TRUE(process_workflow_action(s, answer(u("x"), &asked), print).isEmpty());
  s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
  for (const char* caption : {"不可用", "结账", ""}) {
    s.form.toolbar[kWorkflowButton] = u(caption);
    EXPECT_TRUE(process_workflow_action(s, answer(u("x"), &asked), print).isEmpty()) << caption;
  }
  // The caption left by the loop has just produced no notice, yet the missing type is now
  // reported, so the type is checked before the caption.
  s.form.header[0][1].clear();
  const Notices notices = process_workflow_action(s, answer(u("x"), &asked), print);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("请选择单据类型"));
  EXPECT_EQ(review_of(u("XD260310t1")), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(printed, 0);
}

TEST_F(WorkflowTest, TheBillIsPrintedAfterAStepOnlyWhenAskedFor) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  int printed = 0;
  const PrintBill print = [&] { ++printed; };
  make_document(2, u("XD260310t1"));
  process_workflow_action(s, answer(std::nullopt), print);
  EXPECT_EQ(printed, 0);
  // Written while the module stays open: the next step picks the setting up without reopening. The
  // first order, stepped before this, printed nothing.
  ASSERT_TRUE(platform::settings::ini_write(in_folder(s.document_folder, u("dycc.ini")), u("商品单据设置"),
                                            u("立即打印"), u("是")));
  make_document(2, u("XD260310t2"));
  process_workflow_action(s, answer(std::nullopt), print);
  EXPECT_EQ(printed, 1);
}

TEST_F(WorkflowTest, APurchaseOrderHandedToTheWarehouseLeavesTheOrderLists) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  // The end date is 2026-03-09, one day before today, so executing the order puts it in the
  // overdue list, from which it is opened below.
  make_document(1, u("CD260310t1"), kToday, kToday.addDays(-1));
  // Filled by hand, with another document first, to show that the step takes out its own number
  // and leaves the rest.
  s.queries.retained_numbers = {u("CG260310t9"), u("CD260310t1")};
  process_workflow_action(s, answer(std::nullopt), no_print());
  // An executed order leaves the list of unfinished documents for the order lists.
  EXPECT_EQ(s.queries.retained_numbers, QStringList{u("CG260310t9")});
  ASSERT_EQ(s.lists.overdue.rows.size(), 1);

  s.lists.overdue.current = 0;
  ASSERT_TRUE(open_overdue_order(s));
  EXPECT_EQ(s.form.editing_number, u("CD260310t1"));
  EXPECT_EQ(s.form.header[0][3], u("CD260310t1"));
  // The reopened order is in state 1, so the button offers the next step, the handover to the
  // warehouse, and no longer the execution.
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], u("交库验收"));
  EXPECT_EQ(s.form.toolbar[kCheckoutButton], u("直接入库"));
  ASSERT_EQ(s.form.lines.size(), 1);
  // The handover moves the record from state 1 to 2, and with it the row from the overdue list to
  // the pending one.
  process_workflow_action(s, answer(std::nullopt), no_print());
  EXPECT_EQ(review_of(u("CD260310t1")), 2);
  EXPECT_TRUE(s.lists.overdue.rows.isEmpty());
  ASSERT_EQ(s.lists.pending.rows.size(), 1);
  EXPECT_EQ(s.lists.pending.rows[0].value(1), u("CD260310t1"));
}

// An executed order reopened from the list of unfinished documents gets the buttons
// of its state, and a step offered by a stale caption is refused by the record's
// state: the order is not executed (nor its deposit booked) a second time.
TEST_F(WorkflowTest, AStepRunsOnlyFromTheStateItStartsFrom) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  make_document(2, u("XD260310t1"));
  ASSERT_EQ(process_workflow_action(s, answer(std::nullopt), no_print()).value(0).text, kProcessedMessage);
  ASSERT_EQ(s.lists.in_term.rows.size(), 1);

  s.queries.retained_numbers = {u("XD260310t1")};
  s.queries.retained_current = 0;
  ASSERT_TRUE(open_history_document(s));
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], kUnavailable);
  EXPECT_EQ(s.form.toolbar[kCheckoutButton], u("结账"));
  // Puts back the caption a window would still show if the order had been executed elsewhere. The
  // check must therefore rest on the stored state, not on the button.
  s.form.toolbar[kWorkflowButton] = u("执行订货");
  const Notices refused = process_workflow_action(s, answer(std::nullopt), no_print());
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused[0].text, kStateChangedMessage);
  EXPECT_FALSE(s.step_ok);
  // Still one row: a second execution would have listed the order again.
  EXPECT_EQ(s.lists.in_term.rows.size(), 1);
  EXPECT_EQ(review_of(u("XD260310t1")), 1);
  EXPECT_EQ(s.form.editing_number, u("XD260310t1"));

  // The table of steps and the states they start from.
  struct Case {
    const char* caption;
    int type, state;
    bool starts;
  };
  // Each case gives caption, document type, stored state and whether the step may start. The state
  // needed depends on the type: 交库验收 starts from 0 for type 5, but for type 6 from 1 and not from
  // 0. 重新提交 starts from a return asked for (3) as well as from a rejection (4).
  for (const Case& c : {Case{"执行订货", 3, 0, true}, Case{"执行订货", 3, 1, false}, Case{"执行订货", 1, 0, false},
                        Case{"交库验收", 5, 0, true}, Case{"交库验收", 5, 2, false}, Case{"交库验收", 6, 1, true},
                        Case{"交库验收", 6, 0, false}, Case{"重新提交", 5, 3, true}, Case{"重新提交", 8, 4, true},
                        Case{"重新提交", 5, 2, false}, Case{"申请退回", 5, 2, true}, Case{"申请退回", 5, 3, false},
                        Case{"审验驳回", 8, 2, true}, Case{"审验驳回", 8, 0, false}})
    EXPECT_EQ(step_starts_from(u(c.caption), c.type, c.state), c.starts) << c.caption << " " << c.type << " " << c.state;
}

// What the header holds when the step runs goes with the document: a supplier chosen
// and a deadline typed after the detail entry reach the warehouse and the order lists.
TEST_F(WorkflowTest, AStepSavesTheHeaderItIsTakenWith) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  ASSERT_FALSE(s.supplier_rows.isEmpty());
  const QString supplier = s.supplier_rows[0].value(0);
  make_document(0, u("CG260310t1"));
  // Chosen after make_document has saved the record with the partner 默认, so the new supplier is so
  // far only in the form.
  apply_unit_choice(s, 0, supplier);
  const QString supplier_number = s.form.panel.partner_number;
  ASSERT_FALSE(supplier_number.isEmpty());
  ASSERT_EQ(s.form.toolbar[kWorkflowButton], u("交库验收"));
  ASSERT_EQ(process_workflow_action(s, answer(std::nullopt), no_print()).value(0).text, kProcessedMessage);

  s.direct_stock_in = true;
  ASSERT_EQ(s.lists.pending.rows.size(), 1);
  // Column 2 is the partner. It would still read 默认 if the step had moved the record's state
  // without saving the header.
  EXPECT_EQ(s.lists.pending.rows[0].value(2), supplier);
  s.lists.pending.current = 0;
  ASSERT_TRUE(open_pending_document(s));
  EXPECT_EQ(s.form.header[1][1], supplier);
  EXPECT_EQ(s.form.panel.partner_number, supplier_number);
  // Opened from the unfinished documents instead, it is just as fixed.
  s.queries.retained_numbers = {u("CG260310t1")};
  s.queries.retained_current = 0;
  ASSERT_TRUE(open_history_document(s));
  EXPECT_EQ(s.form.header[1][1], supplier);
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], u("申请退回"));
  // A document pending review can be asked back, but its lines can be neither changed nor deleted
  // from here.
  for (int button : {kDetailButton, kModifyButton, kDeleteButton}) EXPECT_EQ(s.form.toolbar[button], kUnavailable);

  make_document(1, u("CD260310t2"), kToday, kToday);
  // The record was saved with an end of today, which would list 0 days. The form now says
  // 2026-03-30, and the 20 days expected below show that the step used the form's date.
  s.form.header[1][5] = kToday.addDays(20).toString(u("yyyy-MM-dd"));
  ASSERT_EQ(process_workflow_action(s, answer(std::nullopt), no_print()).value(0).text, kProcessedMessage);
  ASSERT_EQ(s.lists.in_term.rows.size(), 1);
  EXPECT_EQ(s.lists.in_term.rows[0].value(5), u("20"));
}

}  // namespace
