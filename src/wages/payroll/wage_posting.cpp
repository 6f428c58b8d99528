#include "wages/payroll/wage_posting.h"

#include <QFile>

#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "wages/roster/roster_tables.h"

namespace wages {

using platform::db::eq;
using platform::db::Table;

namespace {

bool whole_number(const QString& text, int low, int high, int* out) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < low || value > high) return false;
  *out = value;
  return true;
}

WageOutcome save_failed() { return {false, kWageSaveFailedMessage, true}; }

// The voucher and wage records of the month in the open change.
bool post_wage_month(const WageFiles& files, const WageMonth& month, const WageSheet& sheet, int year, int month_no,
                     const QDate& today) {
  const WageStructure s =
      posting_subjects(month.structure.name, month.structure.first_subject, month.structure.detail_subject);
  const double total = platform::text::to_number(sheet.text(sheet.total_row(), sheet.net_column()));
  Table vouchers(files.vouchers, files.password);
  Table records(files.records, files.password);
  const platform::db::Condition in_month = eq(kYearField, year) && eq(kMonthField, month_no);
  if (!vouchers.remove(in_month && eq(kVoucherStructureField, s.name))) return false;

  // Today's day, but never past the month's end (no 2月31日).
  const QDate day(year, month_no, std::min(today.day(), QDate(year, month_no, 1).daysInMonth()));
  core::VoucherLine head =
      core::system_voucher_head(day, core::next_voucher_number(vouchers, year, month_no), month.operator_name);
  head.spare_amount1 = total;
  head.spare_amount2 = total;
  head.spare_text = s.name;
  const QString summary = kVoucherSummaryPrefix + s.name + u')';
  for (const core::VoucherLine& line : core::voucher_lines(head, {{summary, s.first_subject, s.detail_subject, total, 0},
                                                                  {summary, kCashSubject, {}, 0, total}})) {
    if (!core::append_voucher_line(vouchers, line)) return false;
  }

  if (!records.remove(in_month && eq(kStructureField, s.name))) return false;
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    const double net = platform::text::to_number(sheet.text(r, sheet.net_column()));
    if (!records.append({true, s.name, year, month_no, sheet.text(r, 0), net})) return false;
  }
  return records.append({false, s.name, year, month_no, kMonthTotalName, total});
}

}  // namespace

bool month_numbers(const QString& year_text, const QString& month_text, int* year, int* month) {
  return whole_number(year_text, 1, 9999, year) && whole_number(month_text, 1, 12, month);
}

QString month_sheet_path(const WageFiles& files, const QString& structure, int year, int month) {
  return folder_file(files.wages_folder, structure + QString::number(year) + QStringLiteral("年") +
                                            QString::number(month) + QStringLiteral("月"));
}

WageOutcome save_wage_month(const WageFiles& files, const WageMonth& month, const WageSheet& sheet,
                            const SheetFileWriter& write_sheet, const QDate& today, WageSheet* totalled) {
  int year = 0;
  int month_no = 0;
  if (!month_numbers(month.year_text, month.month_text, &year, &month_no)) return {false, kFillInDateMessage, false};
  if (month.structure.name.isEmpty()) return {false, kNoStructureMessage, false};
  // Every typed amount by the books' money rule: the sheet, the records and the
  // voucher then hold one number.
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    for (int c = 1; c <= sheet.pay + sheet.deductions; ++c) {
      const platform::text::MoneyEntry entry = platform::text::read_money(sheet.text(r, c), sheet.caption(c).trimmed());
      if (!entry.amount) return {false, sheet.text(r, 0).trimmed() + QStringLiteral("的") + entry.refusal, false};
    }
  }
  // The voucher, the records and the file all carry what the sheet's own columns say.
  WageSheet saved = sheet;
  total_sheet(saved);
  if (totalled) *totalled = saved;

  const QString path = month_sheet_path(files, month.structure.name, year, month_no);
  const QString fresh = path + QStringLiteral(".new");
  if (!write_sheet(saved, fresh)) {
    QFile::remove(fresh);
    return save_failed();
  }
  bool posted = false;
  {
    platform::db::AtomicChange change({files.vouchers, files.records});
    posted = change.ok() && post_wage_month(files, month, saved, year, month_no, today) && change.commit();
  }
  // The old sheet file is replaced only once the books hold the new month.
  if (!posted || !platform::files::move_file(fresh, path)) {
    QFile::remove(fresh);
    return save_failed();
  }
  return {true, kWageSavedMessage, false};
}

}  // namespace wages
