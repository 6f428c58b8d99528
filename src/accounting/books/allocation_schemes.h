#pragma once

// Allocation schemes: named percentages, one per detail column of a multi-column
// subject, kept in fpfa.edb of the books folder (总账科目, 方案名称, 明细科目, 分配比例,
// read and written by field name; made when missing) and edited in the window
// "编辑分配方案".

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/books/voucher_table.h"

namespace accounting {

// The books folder's fpfa.edb.
QString scheme_table_path(const VoucherFiles& files);

// The detail columns of the subject's multi-column book (its template's fields
// after the ten fixed ones); nullopt when the subject has no book.
std::optional<QStringList> scheme_details(const VoucherFiles& files, const QString& subject);

// The subject's scheme names, each once, in ascending order (through lsk\lsfpfa.edb).
QStringList scheme_names(const VoucherFiles& files, const QString& subject);

struct SchemeRow {
  QString detail;
  QString ratio;  // as the grid shows it
};
// The rows of one scheme, in table order.
QList<SchemeRow> scheme_rows(const VoucherFiles& files, const QString& subject, const QString& name);

inline const QString kSchemeChangedMessage = QStringLiteral("分配方案已在别处修改，请关闭本窗口后重新打开");
// A row's column (%1) that the subject's (%2) book no longer has, or a subject
// without a book now: the window's columns are older than the book's.
inline const QString kSchemeColumnGoneMessage =
    QStringLiteral("多栏明细科目“%1”已不在“%2”的多栏账中，请关闭本窗口后重新打开");
inline const QString kSchemeBookGoneMessage = QStringLiteral("“%1”已没有多栏账，请关闭本窗口后重新打开");

// The name a scheme typed as `typed` is stored under: without the blanks typed
// around it, or the name of a scheme of the subject stored with blanks by an older
// program when the typed one is that name (its rows then replace that scheme's);
// empty for a name of blanks only.
QString scheme_name_to_store(const VoucherFiles& files, const QString& subject, const QString& typed);

// Stores a scheme under scheme_name_to_store(`name`), replacing the rows of that
// name under the same subject: the message to show ("完成" when stored). Refused:
// an empty name (blanks only), a ratio that is
// no number or is negative, ratios whose total is not 100 (within 1e-7). With
// `shown` (the scheme's rows as the window read them), a scheme stored otherwise
// now, saved or deleted elsewhere since, is refused with kSchemeChangedMessage and
// nothing is written: the window would put back what it once read. A row whose
// column the subject's book no longer has (renamed or deleted since the window
// read the columns) is refused naming it (kSchemeColumnGoneMessage), nothing written.
struct SchemeSave {
  bool saved = false;
  QString message;
  QString name = {};  // the name stored
};
SchemeSave save_scheme(const VoucherFiles& files, const QString& subject, const QString& name,
                       const QList<SchemeRow>& rows, const std::optional<QList<SchemeRow>>& shown = std::nullopt);

}  // namespace accounting
