#pragma once

// Saving a made-out finance document (保存): one voucher of two or three balanced
// lines in hsk\pz.edb, the counterpart's running balance and last document (khsz,
// gysz or yssz), a record of the statement spk\spdzd.edb and the row of the year's
// finance document table, as one atomic change: all of it is kept or nothing.
// The checks come first and write nothing.

#include <QList>

#include "accounting/finance_docs/finance_documents.h"
#include "core/shared/voucher_line.h"

namespace accounting {

inline const QString kNothingToSaveMessage = QStringLiteral("没有保存的内容");
inline const QString kFillNumberMessage = QStringLiteral("请填写单据编号");
inline const QString kDuplicateNumberMessage = QStringLiteral("编号重复，不能保存");
inline const QString kMakeOutAgainMessage = QStringLiteral("单据内容在开单后有改动，请重新开单");
// A document never made out has no statement nor new balance to book yet.
inline const QString kMakeOutFirstMessage = QStringLiteral("单据尚未开单，请先开单再保存");
inline const QString kSavedMessage = QStringLiteral("保存成功");
inline const QString kSaveFailedMessage = QStringLiteral("保存失败");

// The voucher lines of the draft (年, 月, 日, 号 and the texts of every line set),
// in 行次 order; none for a draft that cannot be posted.
QList<core::VoucherLine> finance_voucher_lines(const FinanceDraft& draft, int voucher_number,
                                               const QString& operator_name);

// Appends one voucher line with 颜色 left empty; false with the table's error.
[[nodiscard]] bool append_finance_voucher_line(platform::db::Table& vouchers, const core::VoucherLine& line);

// 综合: handler$maker$note$type index.
QString finance_document_summary(const FinanceDraft& draft);

// The signed amount of the statement record, and whether the type writes one.
bool finance_statement_amount(const FinanceDraft& draft, double* amount);

struct FinancePostOutcome {
  bool saved = false;
  FinanceMessages messages;
  QString number;  // saved: the number as stored, which the print at once states
};

// 保存: the checks, then the one change. The draft is not changed (its number is
// judged and kept as typed_key reads it: without the blanks typed around it, its
// full-width letters and digits as the plain ones; the year's stored numbers are
// read so too, documents::read_held_numbers); on success the window
// empties it (and prints it first when 立即打印 is "是"). A bank account, expense
// subject or handler the lists no longer hold is refused (gone_detail_refusal,
// gone_handler_refusal).
FinancePostOutcome post_finance_document(const FinanceDraft& draft, const FinanceBook& book);

// Whether the print set-up asks for the document to print right after its save.
bool print_after_save(const FinanceBook& book);

}  // namespace accounting
