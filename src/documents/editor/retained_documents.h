#pragma once

// Retained documents: one record of lszdt.edb in the document folder for every goods
// document saved but not posted, holding the header state text, the lines text and
// the review state.

#include <QString>
#include <optional>

#include "documents/editor/document_editor.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/document_files.h"  // kRetainedTableName
#include "platform/db/field.h"

namespace documents {

// 日期, 单据号, 基本, 内容, 单位名, 结束日期, 定金, 审核, 审核意见.
platform::db::FieldList retained_document_fields();
// Creates the table when the file is missing; false when that failed.
[[nodiscard]] bool ensure_retained_table(const QString& path, const QString& password);

// The retained header text of the form as it stands.
QString compose_retained_header(const DocumentsState& s);
// The newest unfinished (审核 0) record of the family: its number into the editing
// box and the number cell.
void find_open_retained_document(DocumentsState& s);
// Restores the record whose number stands in the editing box: header, lines, totals,
// balance note and stamps.
void open_retained_document(DocumentsState& s);
// The header part of the above.
void restore_retained_state(DocumentsState& s, const QString& path, const QString& number);

// A number the user typed for a document of the open type: the type's prefix put in
// front unless the text already begins with it.
QString prefixed_document_number(const DocumentsState& s, const QString& typed);
// The review state 审核 of the retained record `number`; nullopt when no record
// carries it or the table cannot be read.
std::optional<int> retained_review_state(const DocumentsState& s, const QString& number);

// A write of the open document's retained record that failed.
inline const QString kSaveFailedMessage = QStringLiteral("数据保存失败");
inline const QString kEmptyNumberMessage = QStringLiteral("单据编号不能为空");

// Applies the document discount to every line, recomputes the totals and writes
// the form into its record (renamed to the number cell, which takes the type's
// prefix; an emptied cell is refused and the record keeps its number). An order's
// statement entries follow a new number in the same change. Sets step_ok.
Notices save_retained_document(DocumentsState& s);
// The window's 修改: save_retained_document and, for an order, its deposit entries
// following a new number and the deposit as the box holds it
// (update_deposit_statement, `executed_numbers` the executed orders listed; an
// order whose record says it was executed counts as listed), in
// one atomic change: the record is never saved without its deposit, nor the
// reverse. Returns the save's notices; sets step_ok.
Notices modify_retained_document(DocumentsState& s, const QStringList& executed_numbers);
// Whether the open kept document shows header choices its record does not hold
// yet: the partner, warehouse, person, link, note or discount chosen or typed
// since it was last saved, an order's deposit or end date. A partner or
// warehouse renamed elsewhere is the same one (compared by number and code).
bool retained_header_unsaved(const DocumentsState& s);
inline const QString kDocumentUnsavedQuestion = QStringLiteral("单据有未保存的修改，是否保存？");
[[nodiscard]] bool append_retained_document(DocumentsState& s, const QString& number);
bool retained_number_exists(const DocumentsState& s, const QString& number);
// The open document's records rewritten from the form under `number`, their
// review state kept. Sets step_ok.
[[nodiscard]] bool rewrite_retained_document(DocumentsState& s, const QString& number);
// rewrite_retained_document and, for an order, its statement entries following
// the new number, in one atomic change; the lists rebuilt after. Sets step_ok.
[[nodiscard]] bool renumber_retained_document(DocumentsState& s, const QString& number);
// Deletes every record with the number; sets step_ok.
[[nodiscard]] bool remove_retained_document(DocumentsState& s, const QString& number);
// What a kept document's records hold that no rename elsewhere rewrites: each
// record's key, date, review state, deposit and end date, its header's type,
// partner number, note and discount, and each line's quantity, price, discount and
// amount. Empty when no record holds the number (or the table cannot be read).
QStringList retained_record_as_stored(const DocumentsState& s, const QString& number);
// The lines the kept record of `number` holds now (none when there is no record).
QVector<QStringList> kept_lines_of(const DocumentsState& s, const QString& number);
// Its header as it holds it now; nothing when there is no record or no header.
std::optional<RetainedHeader> kept_header_of(const DocumentsState& s, const QString& number);
// Notes it as the window shows it (s.retained_shown): the opening of a kept
// document and every write of the window's own call it.
void note_retained_shown(DocumentsState& s, const QString& number);
// Whether the deposit box holds something other than the deposit the window read
// or wrote for the kept document: only then is it judged as typed. A deposit shown
// as stored (three decimals an older version wrote, say) passes as stored.
bool deposit_typed(const DocumentsState& s);
inline const QString kRetainedChangedMessage =
    QStringLiteral("单据“%1”已在别处修改或删除，不能删除；请重新打开该单据");
// The save (修改, a discount typed, the save asked for on leaving) writes over the
// document as shown only: one another program changed, deleted or replaced since
// is refused with this, nothing written, the typing left on screen.
inline const QString kRetainedChangedSaveMessage =
    QStringLiteral("单据“%1”已在别处修改或删除，不能保存；请重新打开该单据");
// The window's 删除 of the open retained document `number`, once asked: its
// records deleted and, for an order whose deposit the statement booked, the
// "(删单)" entry carrying the deposit back, in one atomic change (the order never
// goes without its deposit coming back, nor the reverse); then the number taken
// off the order and review lists and the history. Sets and returns step_ok.
// It acts on the document as shown: one another program changed, deleted or
// replaced under the number since the window read or wrote it is refused
// (kRetainedChangedMessage into *refusal), nothing written.
bool delete_retained_document(DocumentsState& s, const QString& number, QString* refusal = nullptr);

}  // namespace documents
