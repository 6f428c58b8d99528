/*
 * Reduces a table of debit and credit records to one summary record per key, in place. Both public
 * functions differ only in the key fields they hand to sum_balances(), which groups into a scratch
 * table, finishes the rows there and then moves that file over the source. The source is only read
 * until that last move.
 */
#include "accounting/books/balance_sums.h"

#include <QStringList>
#include <tuple>

#include "accounting/books/voucher_table.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace accounting {

namespace {

using platform::db::Table;

const QString kSumsBalanceField = QStringLiteral("余额");

// Each Table lives in its own block, so the source is let go before the scratch table is opened,
// and both before the move. `error` may be null.
bool sum_balances(const QString& table_path, const QString& password, int year, int month,
                  const QStringList& keys, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString scratch = balance_sums_scratch_path();
  if (!platform::files::make_folder(platform::files::program_dir() + QStringLiteral("/lsk")))
    return fail(platform::files::last_error());
  {
    Table source(table_path, password);
    if (!source.is_open()) return fail(source.error());
    // One grouped pass: the sums per key in order of first appearance, the other
    // fields (方向 among them) from the key's first record.
    if (!source.group_copy_to(scratch, keys, {subject_field::kDebit, subject_field::kCredit}))
      return fail(source.error());
  }
  {
    Table sums(scratch, password);
    // The steps run in order and stop at the first failure. The balance is computed after
    // grouping, from the summed fields: debits of 100 and credits of 30 give 70 under
    // kAssetDirection and -70 under kLiabilityDirection.
    const bool summed =
        sums.is_open() &&
        sums.remove(
            !platform::db::one_of(subject_field::kDirection, {kAssetDirection, kLiabilityDirection})) &&
        sums.replace({}, kFieldYear, year) && sums.replace({}, kFieldMonth, month) &&
        sums.replace({}, kSumsBalanceField, platform::db::ValueFn([](const platform::db::Record& r) {
                       const double debit = r.number(subject_field::kDebit);
                       const double credit = r.number(subject_field::kCredit);
                       return QVariant(r.text(subject_field::kDirection) == kAssetDirection ? debit - credit
                                                                                            : credit - debit);
                     })) &&
        sums.commit();
    if (!summed) {
      // The reason is copied before the table is closed and its file deleted, as either step could
      // replace it.
      const QString why = sums.error();
      sums.close();
      // The scratch table is made anew by the next call.
      std::ignore = platform::db::table_file_delete(scratch);
      return fail(why);
    }
  }
  // The summaries take the source's place in one rename: the source is whole at any stop.
  if (!platform::db::table_file_move(scratch, table_path)) {
    const QString why = platform::db::last_error();
    std::ignore = platform::db::table_file_delete(scratch);
    return fail(why);
  }
  return true;
}

}  // namespace

// Both reductions write to this one path, so they have to run one after the other.
QString balance_sums_scratch_path() {
  return platform::files::program_dir() + QStringLiteral("/lsk/lsjg.edb");
}

bool sum_first_level_balances(const QString& table_path, const QString& password, int year, int month,
                              QString* error) {
  return sum_balances(table_path, password, year, month, {subject_field::kSubject}, error);
}

// With two keys, the same detail name under two subjects stays two summaries.
bool sum_subject_balances(const QString& table_path, const QString& password, int year, int month,
                          QString* error) {
  return sum_balances(table_path, password, year, month, {subject_field::kSubject, subject_field::kDetail},
                      error);
}

}  // namespace accounting
