#include "accounting/reports/partner_details.h"

#include <QSet>

#include "accounting/books/balance_sums.h"
#include "accounting/setup/first_level_subjects.h"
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

const QString kBalanceField = QStringLiteral("余额");

// The voucher fields wl.edb is copied with; 核算科目 then takes the name 总账科目.
const QStringList kLineFields = {kFieldYear,           kFieldMonth,          subject_field::kAccountSubject,
                                 subject_field::kDetail, subject_field::kDebit, subject_field::kCredit,
                                 kBalanceField,        subject_field::kDirection};

PartnerReport report_failed(const QString& why) { return {ReportNotice::kError, why, {}}; }

// wl.edb := the lines of `subject` that name a detail subject, from January of
// the period's year up to its month, keyed by their 核算科目 as 总账科目. A
// balance is last December's plus every line of the year so far, as the ledgers
// and the carry-forward count it.
bool copy_year_lines(const VoucherFiles& files, const LedgerPeriod& period, const QString& subject,
                      QString* error) {
  const QString work = partner_work_table(files);
  const QString voucher_table = files.voucher_table();
  if (!platform::db::table_file_exists(voucher_table)) {
    if (platform::db::create_table(work, voucher_fields({kFieldYear, kFieldMonth, subject_field::kSubject, subject_field::kDetail,
                                                        subject_field::kDebit, subject_field::kCredit, kBalanceField,
                                                        subject_field::kDirection}), files.password)) return true;
    *error = platform::db::last_error();
    return false;
  }
  {
    Table pz(voucher_table, files.password);
    if (!pz.is_open()) {
      *error = unreadable_table_message(QStringLiteral("凭证"), voucher_table, pz.error());
      return false;
    }
    const Condition lines = eq(kFieldYear, period.year) && le(kFieldMonth, period.month) &&
                            eq(subject_field::kAccountSubject, subject) && ne(subject_field::kDetail, QString());
    if (!pz.copy_to(work, lines, kLineFields)) {
      *error = pz.error();
      return false;
    }
  }
  Table wl(work, files.password);
  if (wl.is_open() && wl.rename_field(subject_field::kAccountSubject, subject_field::kSubject) && wl.commit())
    return true;
  *error = wl.error();
  return false;
}

// Last December's rows of `subject` in mxbb.edb appended to wl.edb.
bool add_carried_forward(const VoucherFiles& files, const LedgerPeriod& period, const QString& subject,
                         QString* error) {
  const QString balances = files.books_folder + QStringLiteral("/") + kDetailBalanceTableName;
  if (!platform::db::table_file_exists(balances)) return true;
  Table wl(partner_work_table(files), files.password);
  if (!wl.is_open()) {
    *error = wl.error();
    return false;
  }
  const Condition last_december =
      eq(subject_field::kSubject, subject) && eq(kFieldYear, period.year - 1) && eq(kFieldMonth, 12);
  if (wl.append_from(balances, files.password, last_december) && wl.commit()) return true;
  *error = unreadable_table_message(QStringLiteral("余额"), balances, wl.error());
  return false;
}

}  // namespace

QString sorted_details_work_table(const VoucherFiles& files) { return files.work_folder + QStringLiteral("/px3.edb"); }

QString partner_work_table(const VoucherFiles& files) { return files.work_folder + QStringLiteral("/wl.edb"); }

PartnerSubjects read_partner_subjects(const VoucherFiles& files) {
  const QString details = files.three_column_details();
  if (!platform::db::table_file_exists(details)) return {};
  const QString sorted = sorted_details_work_table(files);
  if (!platform::files::make_folder(files.work_folder)) return {{}, platform::files::last_error()};
  {
    Table slkm(details, files.password);
    if (!slkm.is_open()) return {{}, unreadable_table_message(QStringLiteral("科目"), details, slkm.error())};
    if (!slkm.copy_to(sorted, {}, {}, {{subject_field::kSubject}})) return {{}, slkm.error()};
  }
  PartnerSubjects found;
  QSet<QString> met;
  Table px3(sorted, files.password);
  const bool read = px3.is_open() && px3.for_each({}, [&](const platform::db::Record& r) {
    const QString subject = r.text(subject_field::kSubject);
    if (!met.contains(subject)) {
      met.insert(subject);
      found.subjects << subject;
    }
    return true;
  });
  if (!read) return {{}, px3.error()};
  return found;
}

ReportPeriodCheck read_partner_period(const QString& year_text, const QString& month_text) {
  if (year_text.trimmed().isEmpty() || month_text.trimmed().isEmpty()) return {std::nullopt, kFillPeriodMessage};
  return read_report_period(year_text, month_text);
}

PartnerReport build_partner_detail(const VoucherFiles& files, const LedgerPeriod& period, const QString& subject) {
  if (subject.isEmpty()) return {ReportNotice::kInformation, kChooseSubjectMessage, {}};
  QString error;
  if (!platform::files::make_folder(files.work_folder)) return report_failed(platform::files::last_error());
  if (!copy_year_lines(files, period, subject, &error) || !add_carried_forward(files, period, subject, &error))
    return report_failed(error);
  const QString work = partner_work_table(files);
  if (!sum_subject_balances(work, files.password, period.year, period.month, &error)) return report_failed(error);

  PartnerReport report;
  double total = 0;
  Table wl(work, files.password);
  const bool read = wl.is_open() && wl.for_each({}, [&](const platform::db::Record& r) {
    const double balance = r.number(kBalanceField);
    report.rows.push_back({r.text(subject_field::kSubject), r.text(subject_field::kDetail),
                           platform::text::to_text(balance), false});
    total += balance;
    return true;
  });
  if (!read) return report_failed(wl.error());
  if (!platform::text::is_zero(total))
    report.rows.push_back({QString(), kPartnerTotalText, platform::text::to_text(total), true});
  return report;
}

PartnerReport build_continuous_partner_report(const VoucherFiles& files, const LedgerPeriod& period,
                                              const QStringList& subjects) {
  PartnerReport all;
  for (const QString& subject : subjects) {
    PartnerReport one = build_partner_detail(files, period, subject);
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
