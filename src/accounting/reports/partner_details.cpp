/*
 * Sums voucher lines and December balance rows per detail subject and turns the sums into report
 * rows. Both sources feed one DetailTotals in a fixed order, and build_partner_detail then signs
 * each sum by its direction and closes with a total. Problems travel in the returned value, so a
 * caller looks at the notice or error text before using the rows. The list of subjects comes
 * another way: read_partner_subjects first writes a sorted copy into the work folder and then
 * reads that copy.
 */
#include "accounting/reports/partner_details.h"

#include <QHash>
#include <QSet>
#include <optional>

#include "accounting/setup/first_level_subjects.h"
#include "core/shared/money_total.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

using platform::db::Condition;
using platform::db::eq;
using platform::db::le;
using platform::db::ne;
using platform::db::Table;

PartnerReport report_failed(const QString& why) { return {ReportNotice::kError, why, {}}; }

// The sums of one detail subject, with the 方向 of its first record.
struct DetailSums {
  QString detail;
  QString direction;
  double debit = 0;
  double credit = 0;
};

// Each detail subject once, in the order of its first record (byte for byte: a
// trailing blank makes another), its amounts added up in record order.
class DetailTotals {
 public:
  // The index holds positions in sums_, not pointers, so it stays right when the vector
  // reallocates. The direction is taken on the first insert and later records cannot change it,
  // which makes the order of the add calls matter.
  void add(const platform::db::Record& r) {
    const QString detail = r.text(subject_field::kDetail);
    auto found = index_.constFind(detail);
    if (found == index_.constEnd()) {
      // The size before push_back is the position the new entry is about to get, so these two
      // statements must keep this order.
      found = index_.insert(detail, static_cast<int>(sums_.size()));
      sums_.push_back({detail, r.text(subject_field::kDirection), 0, 0});
    }
    sums_[*found].debit += r.number(subject_field::kDebit);
    sums_[*found].credit += r.number(subject_field::kCredit);
  }
  const std::vector<DetailSums>& sums() const { return sums_; }

 private:
  QHash<QString, int> index_;
  std::vector<DetailSums> sums_;
};

// Adds the records of `path` matching `condition`; a missing table adds none.
bool add_detail_records(DetailTotals* totals, const QString& path, const QString& password, const Condition& condition,
                 const QString& what, QString* error) {
  // Returning true here leaves `error` untouched; the caller goes on with whatever the totals
  // already hold.
  if (!platform::db::table_file_exists(path)) return true;
  Table t;
  // A failed open skips the walk, and t.error() below serves both failures. The callback returns
  // true to go on to the next record.
  const bool read = t.open(path, password) && t.for_each(condition, [&](const platform::db::Record& r) {
    totals->add(r);
    return true;
  });
  if (!read) *error = unreadable_table_message(what, path, t.error());
  return read;
}

}  // namespace

// Test the result for a value before reading it: an optional that holds false still converts to
// true.
std::optional<bool> lists_partner_subject(const VoucherFiles& files, const QString& subject, QString* error) {
  const QString details = files.three_column_details();
  if (!platform::db::table_file_exists(details)) return false;
  Table slkm;
  bool found = false;
  const bool read = slkm.open(details, files.password) &&
                    slkm.for_each(eq(subject_field::kSubject, subject), [&](const platform::db::Record&) {
                      found = true;
                      // One match settles the answer, so false ends the walk early.
                      return false;
                    });
  if (!read) {
    *error = unreadable_table_message(QStringLiteral("科目"), details, slkm.error());
    return std::nullopt;
  }
  return found;
}

QString gone_partner_subject_message(const QString& subject) {
  return QStringLiteral(
             "明细科目表中已没有“%1”的明细科目（可能已被改名或删除），科目列表已重新读取，请重新选择")
      .arg(subject);
}

QString sorted_details_work_table(const VoucherFiles& files) { return files.work_folder + QStringLiteral("/px3.edb"); }


PartnerSubjects read_partner_subjects(const VoucherFiles& files) {
  const QString details = files.three_column_details();
  if (!platform::db::table_file_exists(details)) return {};
  const QString sorted = sorted_details_work_table(files);
  if (!platform::files::make_folder(files.work_folder)) return {{}, platform::files::last_error()};
  {
    // The inner block closes slkm before the sorted copy is opened below.
    Table slkm(details, files.password);
    if (!slkm.is_open()) return {{}, unreadable_table_message(QStringLiteral("科目"), details, slkm.error())};
    if (!slkm.copy_to(sorted, {}, {}, {{subject_field::kSubject}})) return {{}, slkm.error()};
  }
  PartnerSubjects found;
  QSet<QString> met;
  Table px3(sorted, files.password);
  const bool read = px3.is_open() && px3.for_each({}, [&](const platform::db::Record& r) {
    const QString subject = r.text(subject_field::kSubject);
    // The set drops repeats wherever they stand, so the list keeps the order in which the sorted
    // copy first shows each subject.
    if (!met.contains(subject)) {
      met.insert(subject);
      found.subjects << subject;
    }
    return true;
  });
  // A walk that breaks off returns no subjects, not the part collected so far.
  if (!read) return {{}, px3.error()};
  return found;
}

ReportPeriodCheck read_partner_period(const QString& year_text, const QString& month_text) {
  // Blanks count as empty here, but the texts go on untrimmed to read_report_period.
  if (year_text.trimmed().isEmpty() || month_text.trimmed().isEmpty()) return {std::nullopt, kFillPeriodMessage};
  return read_report_period(year_text, month_text);
}

PartnerReport build_partner_detail(const VoucherFiles& files, const LedgerPeriod& period, const QString& subject) {
  if (subject.isEmpty()) return {ReportNotice::kInformation, kChooseSubjectMessage, {}};
  // A balance is last December's plus every line of the year so far that names a
  // detail subject, as the ledgers and the carry-forward count it; a line's
  // 核算科目 is its first-level subject.
  DetailTotals totals;
  QString error;
  const Condition lines = eq(kFieldYear, period.year) && le(kFieldMonth, period.month) &&
                          eq(subject_field::kAccountSubject, subject) && ne(subject_field::kDetail, QString());
  // The year before the chosen one: for a period in 2024 this selects month 12 of 2023.
  const Condition last_december =
      eq(subject_field::kSubject, subject) && eq(kFieldYear, period.year - 1) && eq(kFieldMonth, 12);
  // Voucher lines go in first, so a detail with lines this year takes its direction from them, and
  // December's direction counts just for details without any. The || also stops at the first
  // failure, which keeps `error` on the table that failed.
  if (!add_detail_records(&totals, files.voucher_table(), files.password, lines, QStringLiteral("凭证"), &error) ||
      !add_detail_records(&totals, files.books_folder + QStringLiteral("/") + kDetailBalanceTableName, files.password,
                   last_december, QStringLiteral("余额"), &error))
    return report_failed(error);

  PartnerReport report;
  double total = 0;
  for (const DetailSums& d : totals.sums()) {
    // A detail whose first record is on neither side has no balance and no row.
    if (d.direction != kAssetDirection && d.direction != kLiabilityDirection) continue;
    // Debit 500 and credit 200 give 300 for an asset direction and -300 for a liability one.
    const double balance = d.direction == kAssetDirection ? d.debit - d.credit : d.credit - d.debit;
    report.rows.push_back({subject, d.detail, core::money_total_text(balance), false});
    // Balances are added as signed on their own side: an asset detail of 300 and a liability
    // detail of 100 make 400, not 200.
    total += balance;
  }
  // Balances of 50 and -50 cancel, so their rows appear without a total row; a report without rows
  // has none either.
  if (!platform::text::is_zero(total))
    report.rows.push_back({QString(), kPartnerTotalText, core::money_total_text(total), true});
  return report;
}

// Each subject is read and totalled on its own, so its total row stays under its details and no
// grand total follows. An empty list gives an empty report without a notice.
PartnerReport build_continuous_partner_report(const VoucherFiles& files, const LedgerPeriod& period,
                                              const QStringList& subjects) {
  PartnerReport all;
  for (const QString& subject : subjects) {
    PartnerReport one = build_partner_detail(files, period, subject);
    // Returning `one` drops the rows gathered from earlier subjects. An empty subject in the list
    // also ends here, with the information notice.
    if (one.notice != ReportNotice::kNone) return one;
    all.rows.insert(all.rows.end(), one.rows.begin(), one.rows.end());
  }
  return all;
}

QString partner_detail_title(const QString& year_text, const QString& month_text, const QString& subject) {
  return year_text + QStringLiteral("年") + month_text + QStringLiteral("月") + subject + QStringLiteral("明细报表");
}

QString continuous_report_title(const QString& year_text, const QString& month_text) {
  return year_text + QStringLiteral("年") + month_text + QStringLiteral("月往来综合明细表");
}

}  // namespace accounting
