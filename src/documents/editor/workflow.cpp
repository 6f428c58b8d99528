#include "documents/editor/workflow.h"

#include "documents/editor/deposit_entries.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/statement_records.h"
#include "documents/printing/document_print_settings.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::eq;
using platform::db::Table;

namespace {

const QString kWorkflowNumber = QStringLiteral("单据号");

}  // namespace

std::optional<WorkflowStep> workflow_step(const QString& caption) {
  if (caption == QStringLiteral("执行订货")) return WorkflowStep{kReviewExecuted, ListKind::kOrders, {}, {}, {}};
  if (caption == QStringLiteral("交库验收") || caption == QStringLiteral("重新提交"))
    return WorkflowStep{kReviewPending, ListKind::kPending, {}, {}, {}};
  if (caption == QStringLiteral("申请退回"))
    return WorkflowStep{kReviewReturnAsked, ListKind::kReturned, QStringLiteral("自退"),
                        QStringLiteral("请简要填写申请原因"), QStringLiteral("申请退回采购报库单")};
  if (caption == QStringLiteral("审验驳回"))
    return WorkflowStep{kReviewRejected, ListKind::kReturned, QStringLiteral("驳回"),
                        QStringLiteral("请简要填写驳回原因"), QStringLiteral("驳回采购报库单")};
  return std::nullopt;
}

bool step_starts_from(const QString& caption, int type, int state) {
  if (caption == QStringLiteral("执行订货")) return state == kReviewSaved && (type == 3 || type == 6);
  if (caption == QStringLiteral("交库验收"))
    return (state == kReviewSaved && type == 5) || (state == kReviewExecuted && type == 6);
  if (caption == QStringLiteral("重新提交")) return state == kReviewReturnAsked || state == kReviewRejected;
  if (caption == QStringLiteral("申请退回") || caption == QStringLiteral("审验驳回")) return state == kReviewPending;
  return false;
}

bool set_review_state(DocumentsState& s, int state, ListKind list, const QString& label, const QString& reason) {
  take_partner_of_now(s);
  const QString number = s.form.editing_number;
  const DocumentForm& f = s.form;
  QList<std::pair<QString, QVariant>> values{{QStringLiteral("审核"), state},
                                             {QStringLiteral("基本"), compose_retained_header(s)},
                                             {QStringLiteral("单位名"), f.header[1][1]}};
  // The execution books the deposit it stores. A later step keeps the deposit
  // stored and booked then: a box typed over since and not saved (修改) would
  // leave the order holding a deposit the statement never received.
  if (state == kReviewExecuted) values.append({QStringLiteral("定金"), platform::text::to_number(f.deposit_box)});
  if (s.document_type == 3 || s.document_type == 6)
    values.append({QStringLiteral("结束日期"), platform::text::to_date(f.header[1][5])});
  if (!reason.isEmpty()) values.append({QStringLiteral("审核意见"), reason});
  Table table;
  bool ok = !number.isEmpty() && table.open(s.retained_table_path, s.table_password);
  int written = 0;
  if (ok) {
    for (table.first(); ok && table.find(eq(kWorkflowNumber, number)); table.next()) {
      ok = table.set_values(values);
      ++written;
    }
    ok = ok && written > 0 && table.commit();
  }
  if (ok) {
    table.first();
    table.find(eq(kWorkflowNumber, number));
    switch (list) {
      case ListKind::kOrders:
        add_to_order_lists(s.lists, table);
        break;
      case ListKind::kPending:
        add_to_pending_list(s.lists, table, QStringLiteral("待审"));
        // A purchase order handed to the warehouse leaves the order lists.
        if (s.document_type == 6 && !remove_list_row(s.lists.in_term, number)) remove_list_row(s.lists.overdue, number);
        break;
      case ListKind::kReturned:
        add_to_returned_list(s.lists, table, label, reason);
        break;
    }
  }
  table.close();
  s.step_ok = ok;
  if (ok) note_retained_shown(s, number);
  return ok;
}

Notice report_processing_result(const DocumentsState& s) {
  return s.step_ok ? Notice{kProcessedMessage, QString(), true, true} : Notice{kProcessingFailedMessage, QString(), false};
}

void remove_from_history_list(DocumentsState& s) {
  QueryPanelState& q = s.queries;
  const qsizetype i = q.retained_numbers.indexOf(s.form.editing_number);
  if (i < 0) return;
  q.retained_numbers.removeAt(i);
  if (q.retained_current >= q.retained_numbers.size()) q.retained_current = -1;
}

Notices process_workflow_action(DocumentsState& s, const AskReason& ask_reason, const PrintBill& print_bill) {
  DocumentForm& f = s.form;
  s.step_ok = false;
  if (f.header[0][1].isEmpty()) return {{QStringLiteral("请选择单据类型"), QString(), true}};
  if (f.lines.isEmpty()) return {};
  if (const QString refused = deposit_refusal(f.deposit_box); !refused.isEmpty()) return {{refused, QString(), false}};
  const std::optional<WorkflowStep> step = workflow_step(f.toolbar[kWorkflowButton]);
  if (!step) return {};
  // What the record says now, not what the buttons were given: a document reopened
  // after its step, or moved on meanwhile, is not moved again.
  const std::optional<int> from = retained_review_state(s, f.editing_number);
  if (!from) return {report_processing_result(s)};
  if (!step_starts_from(f.toolbar[kWorkflowButton], s.document_type, *from))
    return {{kStateChangedMessage, QString(), false}};
  // The step writes the header too: never under a warehouse other than the one chosen.
  if (std::optional<Notice> refused = take_warehouses_of_now(s)) return {*refused};
  // Nor under a link or a handler gone since they were chosen.
  if (const QString gone = gone_choice_refusal(s); !gone.isEmpty()) return {{gone, QString(), false}};
  QString reason;
  if (!step->prompt.isEmpty()) {
    const std::optional<QString> typed = ask_reason(step->prompt, step->title);
    if (!typed) return {};
    reason = *typed;
    // A reason the field cannot hold whole is refused by its length, not left to
    // fail the write as "单据处理失败".
    if (const QString refused = platform::db::text_refusal(s.retained_table_path, s.table_password,
                                                           QStringLiteral("审核意见"), reason, QStringLiteral("审核意见"));
        !refused.isEmpty())
      return {{refused, QString(), false}};
  }
  // An order executed takes its deposit: the state and the statement's "(定金)"
  // entry are written in one change, so an order is never executed without its
  // deposit booked, nor booked again by a later step of its way. The entry names
  // the customer as the header the step writes does, by his name of now.
  take_partner_of_now(s);
  const DepositEntry deposit = capture_deposit_entry(s);
  const bool books_deposit = step->state == kReviewExecuted && has_deposit(deposit);
  QStringList files{s.retained_table_path};
  if (books_deposit) {
    // The statement of a fresh program folder is made before the change takes it in.
    if (!platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(),
                                             s.table_password)) {
      s.step_ok = false;
      return {report_processing_result(s)};
    }
    files << deposit_entry_tables(s);
  }
  const DocumentLists lists_before = s.lists;
  bool done = false;
  {
    platform::db::AtomicChange change(files);
    done = change.ok() && set_review_state(s, step->state, step->list, step->label, reason) &&
           (!books_deposit || append_deposit_entry(s, deposit)) && change.commit();
    if (!done) change.abort();
  }
  if (!done) {
    s.lists = lists_before;
    note_retained_shown(s, f.editing_number);
    s.step_ok = false;
    return {report_processing_result(s)};
  }

  Notices notices{report_processing_result(s)};
  if (read_bill_settings(document_print_settings_file(s.document_folder)).print_at_once == QStringLiteral("是") &&
      print_bill)
    print_bill();
  const QString number = f.editing_number;
  switch (step->state) {
    case kReviewExecuted:
      remove_from_history_list(s);
      break;
    case kReviewPending:
      // A resubmitted document leaves the returned list it was opened from.
      remove_list_row(s.lists.returned, number);
      break;
    default:
      remove_list_row(s.lists.pending, number);
      break;
  }
  reset_document_form(s, false);
  s.lines_text.clear();
  s.retained_loaded = false;
  return notices;
}

}  // namespace documents
