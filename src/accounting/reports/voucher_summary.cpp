/*
 * Finds the largest voucher number of a month and adds up the lines of a run of that month's
 * vouchers by subject. A caller gets the month's count from show_month_voucher_count and hands it
 * to summarise_vouchers as the upper bound of the range. Each call opens the voucher table afresh
 * and keeps nothing for the next one. Refusals and read failures come back as a notice with its
 * message, so showing them is left to the caller.
 */
#include "accounting/reports/voucher_summary.h"

#include <limits>
#include <optional>

#include "accounting/setup/first_level_subjects.h"
#include "core/shared/voucher_line.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

using platform::db::eq;
using platform::db::ge;
using platform::db::le;
using platform::db::ne;
using platform::db::Table;
using platform::text::is_zero;

// A voucher number box: a whole number, or nothing.
std::optional<int> voucher_number(const QString& text) {
  // The upper limit is the largest int, so the narrowing cast below loses nothing.
  const std::optional<qint64> n =
      platform::text::read_whole(text, QString(), 0, std::numeric_limits<int>::max(), false).number;
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

VoucherSummary refused(ReportNotice notice, const QString& message) { return {notice, message, {}}; }

}  // namespace

// The count is the month's largest 号 and not a tally of vouchers: a month holding 1, 2 and 5 gives
// 5.
MonthVoucherCount show_month_voucher_count(const VoucherFiles& files, const LedgerPeriod& period) {
  const QString path = files.voucher_table();
  if (!platform::db::table_file_exists(path)) return {0, ReportNotice::kInformation, kNoVouchersYetMessage};
  Table pz(path, files.password);
  if (!pz.is_open()) return {0, ReportNotice::kError, unreadable_table_message(QStringLiteral("凭证"), path, pz.error())};
  // A month without lines has no largest number: 0.
  const double largest = pz.max(kFieldNumber, eq(kFieldYear, period.year) && eq(kFieldMonth, period.month));
  // A failed read has to be told from an empty month by the table's error, since the number alone
  // does not show which it was.
  if (!pz.error().isEmpty())
    return {0, ReportNotice::kError, unreadable_table_message(QStringLiteral("凭证"), path, pz.error())};
  return {platform::text::clamped_whole(largest, 0, core::kLargestVoucherNumber), ReportNotice::kNone,
          QString()};
}

QString month_count_text(const QString& year_text, const QString& month_text, int count) {
  return QStringLiteral("%1年%2月共有凭证%3张").arg(year_text, month_text).arg(count);
}

VoucherSummary summarise_vouchers(const VoucherFiles& files, const LedgerPeriod& period, const QString& from_text,
                                  const QString& to_text, int month_voucher_count) {
  if (from_text.trimmed().isEmpty() || to_text.trimmed().isEmpty())
    return refused(ReportNotice::kInformation, kChooseVoucherRangeMessage);
  const std::optional<int> from = voucher_number(from_text);
  const std::optional<int> to = voucher_number(to_text);
  if (!from || !to) return refused(ReportNotice::kWarning, kVoucherNumberRefusal);
  if (*from > *to) return refused(ReportNotice::kWarning, kVoucherRangeOrderMessage);
  if (*to > month_voucher_count) return refused(ReportNotice::kInformation, kVoucherRangeEndMessage);
  if (!platform::db::table_file_exists(files.voucher_table())) return {};

  // Both ends belong to the run: 3 to 5 takes vouchers 3, 4 and 5. Lines with an empty subject are
  // left out, so they reach neither a row nor the total.
  const platform::db::Condition lines = eq(kFieldYear, period.year) && eq(kFieldMonth, period.month) &&
                                        ge(kFieldNumber, *from) && le(kFieldNumber, *to) &&
                                        ne(subject_field::kSubject, QString());
  Table pz(files.voucher_table(), files.password);
  if (!pz.is_open())
    return refused(ReportNotice::kError, unreadable_table_message(QStringLiteral("凭证"), files.voucher_table(), pz.error()));
  // One row per subject in the order of its first line; "合计" adds every line,
  // those of the subjects whose sums cancel to zero (and have no row) included.
  VoucherSummary summary;
  // The totals add the groups' numbers, not the formatted texts of the rows.
  double debit = 0;
  double credit = 0;
  const bool read = pz.for_each_group(
      lines, {{subject_field::kSubject, QString()}, {subject_field::kDebit, QString()}, {subject_field::kCredit, QString()}},
      {subject_field::kSubject}, {subject_field::kDebit, subject_field::kCredit}, {},
      [&](const platform::db::Record& r) {
        const double d = r.number(subject_field::kDebit);
        const double c = r.number(subject_field::kCredit);
        debit += d;
        credit += c;
        if (!is_zero(d) || !is_zero(c))
          summary.rows.push_back({r.text(subject_field::kSubject), ledger_amount_or_blank(d), ledger_amount_or_blank(c)});
        return true;
      });
  if (!read) return refused(ReportNotice::kError, pz.error());
  // The total row is added even when no line matched, so a completed read gives at least one row;
  // an empty list means a refusal or a missing table.
  summary.rows.push_back({kSummaryTotalText, ledger_amount_or_blank(debit), ledger_amount_or_blank(credit)});
  return summary;
}

}  // namespace accounting
