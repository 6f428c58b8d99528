/*
 * Turns the detail columns of the subjects' books back into debit and credit amounts. It collects
 * the subject names, opens each one's book in turn, and appends one entry for every non-zero
 * column of the rows in the period. The sign of a column and the side its row was booked on
 * together decide where the amount goes.
 */
#include "accounting/books/book_columns.h"

#include "accounting/books/subject_files.h"
#include "accounting/books/subject_lists.h"
#include "accounting/books/voucher_table.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

// The book's fields before its detail columns (年 … 方向).
constexpr int kAllocatedBookFixedFields = 10;
// A month-total row is the ledger's, never an allocation.
const QString kAllocatedBookMonthTotal = QStringLiteral("本月合计");

}  // namespace

// Entries are appended to whatever `amounts` already holds, and those added before a failure stay
// there, so the list is complete only when the result is true. Both month bounds are included.
bool read_book_column_amounts(const QString& books_folder, const QString& password, int year, int first_month,
                              int last_month, QList<BookColumnAmount>* amounts, QString* error) {
  using platform::db::eq;
  using platform::db::ge;
  using platform::db::le;
  using platform::db::ne;
  QStringList subjects;
  for (const SubjectRecord& r : read_subject_records(books_folder + QStringLiteral("/dlkm.edb"), password)) {
    // A subject listed more than once is kept once; otherwise its book would be read again and its
    // amounts counted twice.
    if (!subjects.contains(r.subject)) subjects << r.subject;
  }
  for (const QString& subject : subjects) {
    const std::optional<QString> book = subject_file_path(books_folder, subject, kBookSuffix);
    if (!book || !platform::db::table_file_exists(*book)) continue;
    platform::db::Table t(*book, password);
    if (!t.is_open()) {
      if (error) *error = t.error();
      return false;
    }
    const platform::db::FieldList fields = t.fields();
    const bool read = t.for_each(
        eq(kFieldYear, year) && ge(kFieldMonth, first_month) && le(kFieldMonth, last_month) &&
            ne(QStringLiteral("摘要"), kAllocatedBookMonthTotal),
        [&](const platform::db::Record& r) {
          const QString direction = r.text(subject_field::kDirection);
          const bool asset = direction == kAssetDirection;
          // One side only: the allocation refuses a line with both amounts.
          const bool debit_side = platform::text::is_zero(r.number(subject_field::kCredit));
          // Record fields are numbered from 1 while the `fields` list starts at 0: the first
          // detail column is field 11, named by fields[10].
          for (int f = kAllocatedBookFixedFields + 1; f <= fields.size(); ++f) {
            const double part = r.number(f);
            if (platform::text::is_zero(part)) continue;
            // The column holds the amount on the subject's side.
            const double debit = debit_side ? (asset ? part : -part) : 0;
            // A credit line of 100 on an asset subject stands in its column as -100 and comes back
            // as a credit of 100; on the other side the column holds 100 and is taken as it is.
            const double credit = debit_side ? 0 : (asset ? -part : part);
            amounts->append({subject, fields[f - 1].name, debit, credit, direction});
          }
          return true;
        });
    if (!read) {
      if (error) *error = t.error();
      return false;
    }
  }
  return true;
}

}  // namespace accounting
