#pragma once

// Posting a goods document: the open document of the documents module becomes
// stored data in four steps, partner account and statement record, stock, voucher
// lines, the per-year document files. All of it is one atomic change of the record
// database over every table file the posting writes: a failed step, a crash or a
// kill leaves every file as it was before, so the document is either wholly posted
// or not at all and stays in the window to be corrected and posted again.

#include <QStringList>
#include <functional>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/partner_account.h"
#include "documents/posting/stock_posting.h"
#include "documents/posting/goods_vouchers.h"

namespace documents {

inline const QString kPartnerStepFailed = QStringLiteral("处理往来数据失败");
inline const QString kStatementStepFailed = QStringLiteral("处理对账数据失败");
inline const QString kStockStepFailed = QStringLiteral("处理仓库数据失败");
inline const QString kVoucherStepFailed = QStringLiteral("处理财务凭证失败");
inline const QString kDocumentFilesStepFailed = QStringLiteral("处理保留单据失败");

// What the steps take from the open document (the window's cells, boxes and
// labels and the module state), each step's input in its own terms.
PostedDocument posted_document(const DocumentsState& s);
PartnerAccountPosting partner_account_posting(const DocumentsState& s);
StockPosting stock_posting(const DocumentsState& s);
VoucherDocument voucher_document(const DocumentsState& s);
DocumentFilePaths posting_file_paths(const DocumentsState& s);

// Every table file the posting of the open document writes, in step order: the
// partner table and the statement table (types with a partner step), the goods
// table, the voucher table (not for replenishment), the saved copies (when the
// table exists) and the year's two document files.
QStringList posting_files(const DocumentsState& s);

// Why the open document may not be posted at all: no lines, no number, or a
// number the year's header table `header_table` already holds (posted once is
// enough). Empty when it may.
QString posting_refusal(const DocumentsState& s, const QString& header_table);

struct PostingOutcome {
  bool ok = false;
  // What the window shows, in order, in plain boxes: a step's own reason (as
  // "编号不存在" from the stock step) and then the step's failure message.
  Notices notices;
  // On success, what the window says once the form shows the next document: the
  // document posted, by its caption and number.
  QString posted_message;
};

// Posts the open document of `s` (its type already mapped from an order, its
// payment split set by the checkout or emptied for the types posted at once).
// Success: the partner lists of the window take the partner's new figures, the
// bill is printed by `print_bill` when 立即打印 of the document folder's settings
// is "是" (with the document still open), the window is reset for the next
// document and the family's default type is chosen. Failure: nothing of the
// posting stays, the document and the partner lists are as they were. Sets step_ok.
PostingOutcome post_goods_document(DocumentsState& s, const std::function<void()>& print_bill = {});

// The checkout's settle: posts the open document with `split` only when it is still
// the document the checkout was opened over (`opened`); otherwise refuses with
// kDocumentChangedMessage and writes nothing.
PostingOutcome settle_goods_document(DocumentsState& s, const CheckoutDocument& opened, const PaymentSplit& split,
                                     const std::function<void()>& print_bill = {});

}  // namespace documents
