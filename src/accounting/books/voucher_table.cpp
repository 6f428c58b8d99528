/*
 * Cuts the voucher table into ever smaller copies: a year's lines from pz.edb, a month's lines
 * from the year copy, one voucher's lines from the month copy. Each copy is read from the one
 * before it, so make_year_copy, make_month_copy and load_voucher_lines have to run in that order,
 * and a change in pz.edb shows after the copies are made again. The reason for a failure goes into
 * the error argument. The allocation work folder is emptied and listed here too.
 */
#include "accounting/books/voucher_table.h"

#include "accounting/books/subject_files.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace accounting {

using platform::db::eq;
using platform::db::Table;

namespace {

// Returns false so that a caller can store the reason and leave in one statement; with a null
// error the reason is dropped.
bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The index made when it is missing.
bool has_year_index(Table& pz) {
  return pz.has_index(kVoucherYearIndex) || (pz.create_index(kVoucherYearIndex, kFieldYear) && pz.commit());
}

}  // namespace

VoucherFiles voucher_files(const QString& books_folder, const QString& password) {
  const QString run = platform::files::program_dir();
  return {books_folder, run + QStringLiteral("/lsk"), run + QStringLiteral("/ftk"), password};
}

bool ensure_voucher_index(const VoucherFiles& files, QString* error) {
  Table pz;
  if (!pz.open(files.voucher_table(), files.password) || !has_year_index(pz)) return fail(error, pz.error());
  // A file that cannot take them is read all the same, only through the year index.
  for (const QStringList& fields : {kFirstLevelPageIndex, kDetailPageIndex}) {
    if (!pz.ensure_search_index(fields) || !pz.commit()) break;
  }
  return true;
}

bool copy_voucher_year(const QString& voucher_table, const QString& password, double year, const QString& target,
                       QString* error) {
  Table pz;
  if (!pz.open(voucher_table, password) || !has_year_index(pz)) return fail(error, pz.error());
  if (!pz.copy_to(target, eq(kFieldYear, year))) return fail(error, pz.error());
  return true;
}

bool make_year_copy(const VoucherFiles& files, int year, QString* error) {
  return copy_voucher_year(files.voucher_table(), files.password, year, files.year_copy(), error);
}

bool make_month_copy(const VoucherFiles& files, int month, QString* error) {
  Table year;
  if (!year.open(files.year_copy(), files.password)) return fail(error, year.error());
  // The sort by 号 is a precondition of month_voucher_numbers, which compares a number with its
  // neighbour alone.
  if (!year.copy_to(files.month_copy(), eq(kFieldMonth, month), {}, {{kFieldNumber}})) return fail(error, year.error());
  return true;
}

QStringList month_voucher_numbers(const VoucherFiles& files, QString* error) {
  QStringList numbers;
  Table month;
  if (!month.open(files.month_copy(), files.password)) {
    fail(error, month.error());
    return numbers;
  }
  // Sorted by 号, so a number differs from the one before it exactly when it is new.
  QString last;
  // As last starts empty, this flag lets a first line without a number be listed too. Lines
  // numbered 1, 1, 2 give 1 and 2.
  bool any = false;
  std::ignore = month.for_each({}, [&](const platform::db::Record& r) {
    const QString n = r.text(kFieldNumber);
    if (!any || n != last) numbers << n;
    last = n;
    any = true;
    return true;
  });
  return numbers;
}

std::vector<VoucherCells> load_voucher_lines(const VoucherFiles& files, int number, QString* error) {
  std::vector<VoucherCells> lines;
  Table month;
  if (!month.open(files.month_copy(), files.password)) {
    fail(error, month.error());
    return lines;
  }
  // The copy below is written into lsk, which may not exist yet.
  if (!platform::files::is_folder(files.work_folder)) std::ignore = platform::files::make_folder(files.work_folder);
  if (!month.copy_to(files.voucher_copy(), eq(kFieldNumber, number), {}, {{kFieldLineNo}})) {
    fail(error, month.error());
    return lines;
  }
  Table voucher;
  if (!voucher.open(files.voucher_copy(), files.password)) {
    fail(error, voucher.error());
    return lines;
  }
  // By name: the table's own field order is the writer's business.
  QList<int> positions;
  for (const char* name : core::kVoucherFieldNames) {
    int position = 0;
    for (int i = 1; i <= voucher.field_count(); ++i) {
      if (voucher.field_name(i) == QString::fromUtf8(name)) position = i;
    }
    // Field numbers count from 1, so 0 marks a name the table lacks; that cell then stays an empty
    // text in every line.
    positions << position;
  }
  std::ignore = voucher.for_each({}, [&](const platform::db::Record& r) {
    VoucherCells cells;
    for (int i = 0; i < kVoucherFields; ++i) {
      if (positions[i] > 0) cells[i] = r.text(positions[i]);
    }
    lines.push_back(cells);
    return true;
  });
  return lines;
}

bool clear_allocation_folder(const VoucherFiles& files, QString* error) {
  // The folder's tables are let go first, since Windows refuses to remove a folder while a file in
  // it is open.
  platform::db::release_table_folder(files.allocation_folder);
  if (!platform::files::remove_folder(files.allocation_folder) ||
      !platform::files::make_folder(files.allocation_folder))
    return fail(error, platform::files::last_error());
  return true;
}

QStringList allocation_work_tables(const VoucherFiles& files) {
  QStringList paths;
  for (const QString& name : platform::files::list_files(files.allocation_folder, QStringLiteral("*.edb"))) {
    // Other .edb files in the folder are passed over; the suffix matches in upper or lower case.
    if (name.endsWith(kAllocationWorkSuffix, Qt::CaseInsensitive))
      paths << files.allocation_folder + QStringLiteral("/") + name;
  }
  return paths;
}

}  // namespace accounting
