#pragma once

// The allocation of a multi-column voucher line ("真假") over its subject's detail
// columns, without the window "多栏账簿费用分摊": the checks that start it, the
// line's work record in ftk\<S>lspz.edb (the fields of the subject's book; the
// voucher save moves it into the book), the amount, the parts from a scheme of
// fpfa.edb and the correction that makes the parts add up to the amount.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "accounting/books/voucher_editor.h"

namespace accounting {

// The line being allocated.
struct AllocationLine {
  QString subject;
  double debit = 0;
  double credit = 0;
  QString direction;
  QString summary;
  int year = 0;
  int month = 0;
  int day = 0;
  int number = 0;
  int line_number = 0;
};

// The fixed fields of a work record (年 … 方向); the detail columns follow.
inline constexpr int kAllocationFixedFields = 10;
// Those of them a book row takes from its voucher line, beside 年, 月, 日, 号, 行次.
inline const QString kBookSummaryField = QStringLiteral("摘要");
inline const QString kBookDebitField = QStringLiteral("借方金额");
inline const QString kBookCreditField = QStringLiteral("贷方金额");
inline const QString kBookDirectionField = QStringLiteral("方向");

struct AllocationStart {
  std::optional<AllocationLine> line;  // set: open the window
  QString message;                     // a refusal to show ("提示" as title when `title` is set)
  QString title;
};

// start_allocation on `line` (from 0): nothing for a line that is no
// multi-column line or that heads detail lines; a refusal for no amount, both
// amounts, a system voucher or a subject without a multi-column book; else the
// line, with the subject's work table made from the book's records of the voucher
// when it is missing (the book's and its layout's change counts then join the
// state's subjects_loaded: the work record has the book's columns of now).
AllocationStart start_allocation(VoucherEditorState& s, int line);

// The amount to spread: debit − credit for a "真" subject, credit − debit for a
// "假" one; nullopt for another direction.
std::optional<double> allocation_amount(const AllocationLine& line);

// The line's work record: its fields and values, written from the line (the
// detail parts kept, zero for a new record).
struct AllocationRecord {
  QStringList fields;
  QVariantList values;
};
std::optional<AllocationRecord> open_allocation_record(const VoucherFiles& files, const AllocationLine& line,
                                                       QString* error);
// Writes the detail parts (in field order after the fixed fields) into the line's record.
[[nodiscard]] bool save_allocation_parts(const VoucherFiles& files, const AllocationLine& line,
                                         const QList<double>& parts, QString* error);

// The scheme names of `subject` in fpfa.edb (table order, once per run of records).
QStringList allocation_schemes(const VoucherFiles& files, const QString& subject);
// The parts of `amount` by the scheme's ratios for the details (0 for a detail
// the scheme lacks), each rounded to 2 decimals, then corrected.
QList<double> allocate_by_scheme(const VoucherFiles& files, const QString& subject, const QString& scheme,
                                 const QStringList& details, double amount);

// The parts typed in the detail columns named `details`, each read by the books'
// money rule (an empty cell is 0); the refusal names the first column whose text
// is no amount of money ("办公费最多只能有两位小数"), nullopt parts then.
struct AllocationParts {
  std::optional<QList<double>> parts;
  QString refusal;
};
AllocationParts read_allocation_parts(const QStringList& details, const QStringList& texts);

// Makes the parts add up to the amount when they do not (within 1e-7), working in
// the amount's sign: the first part that exceeds the difference takes it, else the
// first part. True when a part changed. No parts: false, nothing to correct.
bool correct_allocation(QList<double>& parts, double amount);

}  // namespace accounting
