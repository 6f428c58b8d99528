#pragma once

// The order and inspection workflow without the window: toolbar button 0 names
// the step (执行订货, 交库验收, 重新提交, 申请退回, 审验驳回); the step writes the
// review state 审核 of the open document's retained record and moves the document
// between the order and review lists (list_state.h).

#include <QString>
#include <functional>
#include <optional>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"

namespace documents {

// Review states 审核 of a retained document.
enum ReviewState { kReviewSaved = 0, kReviewExecuted = 1, kReviewPending = 2, kReviewReturnAsked = 3,
                   kReviewRejected = 4 };

// Where a document goes after a step.
enum class ListKind { kOrders = 1, kPending = 2, kReturned = 3 };

// The step a caption of button 0 starts; nullopt for any other caption.
struct WorkflowStep {
  int state = 0;
  ListKind list = ListKind::kOrders;
  QString label;   // the note of the returned list ("自退", "驳回")
  QString prompt;  // the reason box, when the step asks for a reason
  QString title;
};
std::optional<WorkflowStep> workflow_step(const QString& caption);

// Whether the step `caption` starts from review state `state` for a document of
// `type`: 执行订货 from a saved order (0), 交库验收 from a saved purchase (0) or an
// executed purchase order (1), 重新提交 from a returned or rejected document (3, 4),
// 申请退回 and 审验驳回 from a document awaiting inspection (2).
bool step_starts_from(const QString& caption, int type, int state);

inline const QString kStateChangedMessage = QStringLiteral("单据状态已改变，不能再执行此操作");

// Asks for a reason (prompt, title): the text, or nullopt when the box was cancelled.
using AskReason = std::function<std::optional<QString>(const QString& prompt, const QString& title)>;
// Prints the bill of the document as the window shows it.
using PrintBill = std::function<void()>;

inline const QString kProcessedMessage = QStringLiteral("处理成功");
inline const QString kProcessingFailedMessage = QStringLiteral("单据处理失败");

// Runs the step button 0 names, only from the review state the step starts from
// (else kStateChangedMessage and nothing written). A step that asks for a reason
// is cancelled with its box. 执行订货 of an order with a deposit books its "(定金)"
// entry in the same change as the state. On success the window learns "处理成功",
// the bill is printed when 立即打印 is "是", the lists are updated and the window
// starts a new document; a failed write says "单据处理失败" and leaves the record,
// the statement, the lists and the window as they were.
Notices process_workflow_action(DocumentsState& s, const AskReason& ask_reason, const PrintBill& print_bill);

// Writes 审核 = state into the retained record of the open document, and for the
// execution (state 1) 定金 (定金金额框), the deposit it books; a later step keeps
// the deposit stored. A non-empty reason goes into 审核意见, together with what the header
// holds now (基本, 单位名 and, for orders, 结束日期: an edit made after the detail
// entry goes with the document), all in one commit, and adds the
// record to the list of `list`. Sets and returns step_ok; false when no record
// carries the number or the write failed.
bool set_review_state(DocumentsState& s, int state, ListKind list, const QString& label, const QString& reason);

// "处理成功" or "单据处理失败" by step_ok.
Notice report_processing_result(const DocumentsState& s);

// Removes the open document's number from 历史单据组合框.
void remove_from_history_list(DocumentsState& s);

}  // namespace documents
