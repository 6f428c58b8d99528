#pragma once

// Saving the voucher on screen: as a new voucher (保存) or in place of the voucher
// loaded (修改). The checks come first and write nothing; the write is one atomic
// change over pz.edb and every multi-column book (<S>fzpz.edb) the voucher's
// multi-column lines, old and new, touch: the voucher's lines and their
// allocation rows are stored wholly or not at all. The year and month work copies
// are made again from pz.edb afterwards, saved or not.

#include "accounting/books/voucher_editor.h"

namespace accounting {

// A voucher with no line that names a subject.
inline const QString kNoLinesMessage = QStringLiteral("凭证没有会计科目，不能保存");
// A save refused because what the window loaded changed since (nothing written).
inline const QString kVoucherSubjectsChangedMessage = QStringLiteral("会计科目已在别处修改，请关闭本窗口后重新打开");
inline const QString kVoucherChangedMessage = QStringLiteral("凭证已在别处修改，请关闭本窗口后重新打开");

// A 附件 count stored otherwise than the voucher table takes one (2.5, from a file
// another program wrote): shown and passed as stored, it cannot be written back
// by a 修改 (%1 the count).
inline const QString kStoredAttachmentsMessage =
    QStringLiteral("凭证表只能保存整数的附件张数，请把附件框中的“%1”改为整数后再保存");

struct SaveOutcome {
  bool saved = false;
  VoucherMessages messages;
};

// 保存: nothing while the button is disabled.
SaveOutcome save_voucher(VoucherEditorState& s);
// 修改: nothing while the button is disabled.
SaveOutcome modify_voucher(VoucherEditorState& s);

}  // namespace accounting
