#include "wages/payroll/wage_posting.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "wages/roster/roster_tables.h"

namespace wages {

using platform::db::eq;
using platform::db::Table;
using platform::files::resolve_path;

namespace {

// The verdict with its cause on the next line: one message for one failure.
WageOutcome save_failed(const QString& cause) {
  return {false, cause.isEmpty() ? kWageSaveFailedMessage : kWageSaveFailedMessage + QStringLiteral("\n") + cause, true};
}

// The wage records as they stand, in a short text: a new sheet file waits beside
// its place under a name that carries the records its save commits, so that the
// next start can tell whether that commit happened.
QString records_digest(const QString& records_table, const QString& password, bool* ok) {
  Table records;
  *ok = records.open(records_table, password);
  if (!*ok) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const int fields = records.field_count();
  *ok = records.for_each({}, [&](const platform::db::Record& r) {
    for (int i = 1; i <= fields; ++i) {
      hash.addData(r.text(i).toUtf8());
      hash.addData(QByteArrayView("\x1f", 1));
    }
    hash.addData(QByteArrayView("\x1e", 1));
    return true;
  });
  return QString::fromLatin1(hash.result().toHex().left(16));
}

// "<sheet>.<digest>.new" for a sheet waiting on the commit of `digest`.
QString pending_sheet_path(const QString& sheet, const QString& digest) {
  return sheet + QLatin1Char('.') + digest + QStringLiteral(".new");
}

const QString kSheetTimeField = QStringLiteral("时间");

// A moment as gzsj.edb holds it (as the roster's note of renames does): texts in
// this form compare as the moments do.
QString sheet_time_text(const QDateTime& at) {
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// gzsj.edb's layout, the structure's name as wide as jg.edb holds it; made the
// first time a month is saved.
bool make_sheet_time_table(const WageFiles& files) {
  bool ok = false;
  const platform::db::FieldList members = platform::db::table_fields(files.members, files.password, &ok);
  if (!ok) return false;
  int width = 40;
  for (const platform::db::FieldDef& f : members)
    if (f.name == kStructureField && f.width > 0) width = f.width;
  return platform::db::make_table_if_missing(files.sheet_times,
                                             {{kStructureField, platform::db::FieldType::kText, width},
                                              {kYearField, platform::db::FieldType::kLong, 0},
                                              {kMonthField, platform::db::FieldType::kLong, 0},
                                              {kSheetTimeField, platform::db::FieldType::kText, 23}},
                                             files.password);
}

// The month's time of saving replaced by `at`, in the open change.
bool note_sheet_time(const WageFiles& files, const QString& structure, int year, int month_no, const QDateTime& at) {
  Table times(files.sheet_times, files.password);
  if (!times.remove(eq(kYearField, year) && eq(kMonthField, month_no) && eq(kStructureField, structure)))
    return false;
  return times.append({structure, year, month_no, sheet_time_text(at)});
}

bool rename_synced(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
  platform::files::sync_folder(QFileInfo(to).absolutePath());
  return true;
}

// The structure's wage records of the month replaced by the sheet's, in the open change.
bool post_wage_records(Table& records, const WageSheet& sheet, const QString& structure, int year, int month_no,
                       double total) {
  if (!records.remove(eq(kYearField, year) && eq(kMonthField, month_no) && eq(kStructureField, structure)))
    return false;
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    const double net = platform::text::to_number(sheet.text(r, sheet.net_column()));
    if (!records.append({true, structure, year, month_no, sheet.text(r, 0), net})) return false;
  }
  return records.append({false, structure, year, month_no, kMonthTotalName, total});
}

// The fund type (方向) the chart of first-level subjects gives `subject`: its lines
// are booked on that side, as the voucher window books them, or the balances and
// the trial balance would count a liability such as 应付工资 among the assets. A
// subject held without a fund type keeps the debit side. `held` false for a
// subject the chart does not hold (none without a chart); false returned when the
// chart cannot be read.
bool chart_direction(const WageFiles& files, const QString& subject, QString* direction, bool* held) {
  *direction = QStringLiteral("真");
  *held = false;
  if (!platform::db::table_file_exists(files.first_subjects)) return true;
  Table chart;
  if (!chart.open(files.first_subjects, files.password)) return false;
  if (!chart.find(eq(QStringLiteral("总账科目"), subject))) return chart.error().isEmpty();
  *held = true;
  const QString fund_type = chart.text(QStringLiteral("方向"));
  if (fund_type == QStringLiteral("真") || fund_type == QStringLiteral("假")) *direction = fund_type;
  return true;
}

// The voucher and wage records of the month in the open change; `direction` is
// the wage subject's fund type.
bool post_wage_month(const WageFiles& files, const WageMonth& month, const WageSheet& sheet, int year, int month_no,
                     const QDate& today, const QString& direction) {
  const WageStructure s =
      posting_subjects(month.structure.name, month.structure.first_subject, month.structure.detail_subject);
  const double total = platform::text::to_number(sheet.text(sheet.total_row(), sheet.net_column()));
  Table vouchers(files.vouchers, files.password);
  Table records(files.records, files.password);
  const platform::db::Condition in_month = eq(kYearField, year) && eq(kMonthField, month_no);
  if (!vouchers.remove(in_month && eq(kVoucherStructureField, s.name))) return false;
  // Nothing to pay books nothing: a voucher of zeros is one the voucher window
  // itself would refuse, and a saved month paid before loses its voucher here.
  if (platform::text::is_zero(total)) return post_wage_records(records, sheet, s.name, year, month_no, total);

  // Today's day, but never past the month's end (no 2月31日).
  const QDate day(year, month_no, std::min(today.day(), QDate(year, month_no, 1).daysInMonth()));
  core::VoucherLine head =
      core::system_voucher_head(day, core::next_voucher_number(vouchers, year, month_no), month.operator_name);
  head.spare_amount1 = total;
  head.spare_amount2 = total;
  head.spare_text = s.name;
  const QString summary = kVoucherSummaryPrefix + s.name + u')';
  for (const core::VoucherLine& line : core::voucher_lines(head, {{summary, s.first_subject, s.detail_subject, total, 0, direction},
                                                                  {summary, kCashSubject, {}, 0, total}})) {
    if (!core::append_voucher_line(vouchers, line)) return false;
  }

  return post_wage_records(records, sheet, s.name, year, month_no, total);
}

}  // namespace

bool month_numbers(const QString& year_text, const QString& month_text, int* year, int* month) {
  return typed_whole_number(year_text, 1, 9999, year) && typed_whole_number(month_text, 1, 12, month);
}

QString month_sheet_path(const WageFiles& files, const QString& structure, int year, int month) {
  return folder_file(files.wages_folder, month_sheet_name(structure, year, month));
}

WageOutcome save_wage_month(const WageFiles& files, const WageMonth& shown_month, const WageSheet& sheet,
                            const SheetFileWriter& write_sheet, const QDate& today, WageSheet* totalled,
                            const platform::db::LoadedCounts* loaded, const SheetOpened* opened) {
  int year = 0;
  int month_no = 0;
  if (!month_numbers(shown_month.year_text, shown_month.month_text, &year, &month_no))
    return {false, kFillInDateMessage, false};
  if (shown_month.structure.name.isEmpty()) return {false, kNoStructureMessage, false};
  // The structure's subjects as stored now, not as the window listed them: a
  // subject renamed in the books since is posted under its name of now.
  WageMonth month = shown_month;
  if (const std::optional<WageStructure> stored = stored_wage_structure(files, month.structure.name))
    month.structure = *stored;
  // A subject kept in details takes the money on one of its details, as the
  // voucher window books it: on the first level alone, its balance would not be
  // the sum of its details'.
  const WageStructure subjects =
      posting_subjects(month.structure.name, month.structure.first_subject, month.structure.detail_subject);
  // Posted under a subject the chart does not hold, the wages would stand in no
  // ledger and no statement.
  QString direction;
  bool held = false;
  if (!chart_direction(files, subjects.first_subject, &direction, &held)) return save_failed(platform::db::last_error());
  if (!held) return {false, kWageSubjectGoneMessage.arg(subjects.name, subjects.first_subject), false};
  const QStringList details = detail_subject_names(files, subjects.first_subject);
  if (!details.isEmpty() && !details.contains(subjects.detail_subject))
    return {false, kWageDetailSubjectMessage.arg(subjects.first_subject), false};
  // Every typed amount by the books' money rule: the sheet, the records and the
  // voucher then hold one number.
  // An amount shown as the month was stored passes as stored, whatever its form
  // (an older sheet's three decimals): only what the user typed is judged.
  const auto as_shown = [&](int r, int c) {
    return opened && r < opened->shown.rows() && opened->shown.columns() == sheet.columns() &&
           opened->shown.text(r, 0) == sheet.text(r, 0) && opened->shown.text(r, c) == sheet.text(r, c);
  };
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    for (int c = 1; c <= sheet.pay + sheet.deductions; ++c) {
      if (as_shown(r, c)) continue;
      const platform::text::MoneyEntry entry = platform::text::read_money(sheet.text(r, c), sheet.caption(c).trimmed());
      if (!entry.amount) return {false, sheet.text(r, 0).trimmed() + QStringLiteral("的") + entry.refusal, false};
    }
  }
  // The structure as the sheet was drawn from it; no table is written between this
  // look and the change below.
  if (loaded && !loaded->unchanged()) return {false, kStructureChangedMessage, true};
  const QString path = resolve_path(month_sheet_path(files, month.structure.name, year, month_no));
  // Only what the user changed since the sheet was opened lands on the month as
  // it is saved now (by another window meanwhile, perhaps).
  WageSheet saved = sheet;
  if (opened) {
    std::optional<WageSheet> stored;
    if (QFile::exists(path)) {
      stored = opened->read_sheet ? opened->read_sheet(path) : std::nullopt;
      if (!stored) return save_failed(QStringLiteral("无法读取工资表 %1").arg(path));
    }
    const std::optional<WageSheet> merged = merge_sheet_edits(opened->shown, sheet, stored ? &*stored : nullptr);
    if (!merged) return {false, kWageSheetChangedMessage, true};
    saved = *merged;
  }
  // The voucher, the records and the file all carry what the sheet's own columns say.
  total_sheet(saved);
  if (totalled) *totalled = saved;

  // The sheet file is written whole and durable beside its place before the
  // books change; renamed to carry the records the change commits, still before
  // the commit; and put in place after it. A stop in between leaves it beside,
  // and the next start (finish_sheet_saves) puts it in place when the books hold
  // its month, or removes it when they do not.
  // The moment the month's names are those of: renames noted after it are not in
  // the sheet (工资编辑 carries them), kept in the books' change beside the records.
  const QDateTime saved_at = QDateTime::currentDateTimeUtc();
  if (!make_sheet_time_table(files)) return save_failed(platform::db::last_error());
  const QString fresh = path + QStringLiteral(".new");
  if (!write_sheet(saved, fresh) || !platform::files::sync_file(fresh)) {
    const QString cause = platform::files::last_error();
    QFile::remove(fresh);
    return save_failed(cause);
  }
  QString pending;
  bool posted = false;
  QString cause;
  {
    platform::db::AtomicChange change({files.vouchers, files.records, files.sheet_times});
    bool ok = change.ok();
    if (!ok) cause = change.error();
    if (ok && (!post_wage_month(files, month, saved, year, month_no, today, direction) ||
               !note_sheet_time(files, month.structure.name, year, month_no, saved_at))) {
      ok = false;
      cause = platform::db::last_error();
    }
    const QString digest = ok ? records_digest(files.records, files.password, &ok) : QString();
    if (!ok && cause.isEmpty()) cause = platform::db::last_error();
    if (ok) {
      pending = pending_sheet_path(path, digest);
      ok = rename_synced(fresh, pending);
      if (!ok) cause = QString::fromLocal8Bit(std::strerror(errno));
    }
    posted = ok && change.commit();
    if (ok && !posted) cause = change.error();
  }
  if (!posted) {
    QFile::remove(fresh);
    if (!pending.isEmpty()) QFile::remove(pending);
    return save_failed(cause);
  }
  if (!rename_synced(pending, path)) {
    // The books hold the month; the sheet waits beside and the next start puts it
    // in place.
    return {false, kSheetFilePendingMessage.arg(QString::fromLocal8Bit(std::strerror(errno))), true};
  }
  return {true, kWageSavedMessage, false};
}

QDateTime month_sheet_saved_at(const WageFiles& files, const QString& structure, int year, int month) {
  if (!platform::db::table_file_exists(files.sheet_times)) return {};
  Table times;
  if (!times.open(files.sheet_times, files.password) ||
      !times.find(eq(kYearField, year) && eq(kMonthField, month) && eq(kStructureField, structure)))
    return {};
  QDateTime at = QDateTime::fromString(times.text(kSheetTimeField), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  at.setTimeSpec(Qt::UTC);
  return at;
}

void finish_sheet_saves(const WageFiles& files) {
  const QString folder = resolve_path(files.wages_folder);
  bool read = false;
  QString digest;  // read at the first waiting sheet only
  static const QRegularExpression pending(QStringLiteral("^(.+)\\.([0-9a-f]{16})\\.new$"));
  // Every start lists the folder: without a name filter, which Qt would compile
  // into a regular expression each time.
  for (const QString& name : platform::files::list_files(folder, QStringLiteral("*.new"))) {
    // Table files beside their place are the table recovery's.
    if (name.endsWith(QLatin1String(".edb.new"), Qt::CaseInsensitive)) continue;
    const QString file = folder + QLatin1Char('/') + name;
    const QRegularExpressionMatch match = pending.match(name);
    if (match.hasMatch() && digest.isEmpty()) digest = records_digest(files.records, files.password, &read);
    if (match.hasMatch() && read && match.captured(2) == digest) {
      rename_synced(file, folder + QLatin1Char('/') + match.captured(1));
    } else {
      // Its books were never committed (or, without the records' mark, a sheet an
      // earlier version left, whose save cannot be told).
      QFile::remove(file);
    }
  }
  platform::db::release_table_file(files.records);
}

}  // namespace wages
