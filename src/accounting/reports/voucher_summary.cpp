#include "accounting/reports/voucher_summary.h"

#include <limits>
#include <optional>

#include "accounting/setup/first_level_subjects.h"
#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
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
  const std::optional<double> n = platform::text::parse_number(text.trimmed());
  if (!n) return std::nullopt;
  return platform::text::exact_whole(*n, 0, std::numeric_limits<int>::max());
}

VoucherSummary refused(ReportNotice notice, const QString& message) { return {notice, message, {}}; }

}  // namespace

QString summary_work_table(const VoucherFiles& files) {
  return files.work_folder + QStringLiteral("/科目汇总.edb");
}

MonthVoucherCount show_month_voucher_count(const VoucherFiles& files, const LedgerPeriod& period) {
  const QString path = files.voucher_table();
  if (!platform::db::table_file_exists(path)) return {0, ReportNotice::kInformation, kNoVouchersYetMessage};
  Table pz(path, files.password);
  if (!pz.is_open()) return {0, ReportNotice::kError, unreadable_table_message(QStringLiteral("凭证"), path, pz.error())};
  // A month without lines has no largest number: 0.
  const double largest = pz.max(kFieldNumber, eq(kFieldYear, period.year) && eq(kFieldMonth, period.month));
  if (!pz.error().isEmpty())
    return {0, ReportNotice::kError, unreadable_table_message(QStringLiteral("凭证"), path, pz.error())};
  return {platform::text::clamped_whole(largest, 0, core::kLargestVoucherNumber), ReportNotice::kNone,
          QString()};
}

QString month_count_text(const QString& year_text, const QString& month_text, int count) {
  return QStringLiteral("%1年%2月共有凭证%3张").arg(year_text, month_text).arg(count);
}

bool group_summary_by_subject(const QString& voucher_table, const QString& password,
                              const platform::db::Condition& lines, const QString& work_table, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  {
    Table pz(voucher_table, password);
    if (!pz.is_open()) return fail(unreadable_table_message(QStringLiteral("凭证"), voucher_table, pz.error()));
    if (!pz.group_copy_to(work_table, subject_field::kSubject, {subject_field::kDebit, subject_field::kCredit}, lines,
                          {subject_field::kSubject, subject_field::kDebit, subject_field::kCredit}))
      return fail(pz.error());
  }
  // The zero rows out and "合计" in, committed together.
  platform::db::AtomicChange change({work_table});
  Table sums(work_table, password);
  const double debit = sums.sum(subject_field::kDebit);
  const double credit = sums.sum(subject_field::kCredit);
  const bool done = sums.is_open() &&
                    sums.remove(platform::db::where([](const platform::db::Record& r) {
                      return is_zero(r.number(subject_field::kDebit)) && is_zero(r.number(subject_field::kCredit));
                    })) &&
                    sums.append({kSummaryTotalText, debit, credit});
  if (!done || !change.commit()) return fail(done ? change.error() : sums.error());
  return true;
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

  const QString work = summary_work_table(files);
  QString error;
  if (!platform::files::make_folder(files.work_folder))
    return refused(ReportNotice::kError, platform::files::last_error());
  const platform::db::Condition lines = eq(kFieldYear, period.year) && eq(kFieldMonth, period.month) &&
                                        ge(kFieldNumber, *from) && le(kFieldNumber, *to) &&
                                        ne(subject_field::kSubject, QString());
  if (!group_summary_by_subject(files.voucher_table(), files.password, lines, work, &error))
    return refused(ReportNotice::kError, error);

  VoucherSummary summary;
  Table sums(work, files.password);
  const bool read = sums.is_open() && sums.for_each({}, [&](const platform::db::Record& r) {
    summary.rows.push_back({r.text(subject_field::kSubject),
                            ledger_amount_or_blank(r.number(subject_field::kDebit)),
                            ledger_amount_or_blank(r.number(subject_field::kCredit))});
    return true;
  });
  if (!read) return refused(ReportNotice::kError, sums.error());
  return summary;
}

}  // namespace accounting
