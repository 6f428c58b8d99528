#include "accounting/reports/trial_balance.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "accounting/reports/period_boxes.h"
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
using platform::text::to_text;

Condition period_lines(const LedgerPeriod& period, BalanceKind kind) {
  Condition lines = ne(subject_field::kSubject, QString()) && eq(kFieldYear, period.year) &&
                    platform::db::one_of(subject_field::kDirection, {kAssetDirection, kLiabilityDirection});
  if (kind == BalanceKind::kMonth) lines = lines && eq(kFieldMonth, period.month);
  if (kind == BalanceKind::kYearCumulative) lines = lines && le(kFieldMonth, period.month);
  return lines;
}

// Both work tables from one grouped read of the voucher table: the groups of
// both directions go into the credit side's table, whose "真" groups then move
// to the debit side's.
bool make_side_tables(const VoucherFiles& files, const LedgerPeriod& period, BalanceKind kind, QString* error) {
  const QString debit_path = debit_side_work_table(files);
  const QString credit_path = credit_side_work_table(files);
  const QString voucher_table = files.voucher_table();
  if (!platform::db::table_file_exists(voucher_table)) {
    if (platform::db::create_table(debit_path, voucher_fields(kFirstLevelFigureFields), files.password) &&
        platform::db::create_table(credit_path, voucher_fields(kFirstLevelFigureFields), files.password))
      return true;
    *error = platform::db::last_error();
    return false;
  }
  {
    Table pz(voucher_table, files.password);
    if (!pz.is_open()) {
      *error = unreadable_table_message(QStringLiteral("凭证"), voucher_table, pz.error());
      return false;
    }
    if (!pz.group_copy_to(credit_path, {subject_field::kSubject, subject_field::kDirection},
                          {subject_field::kDebit, subject_field::kCredit}, period_lines(period, kind), kFirstLevelFigureFields)) {
      *error = pz.error();
      return false;
    }
  }
  Table credit(credit_path, files.password);
  if (credit.is_open() && credit.copy_to(debit_path, eq(subject_field::kDirection, kAssetDirection)) &&
      credit.remove(ne(subject_field::kDirection, kLiabilityDirection)) && credit.commit())
    return true;
  *error = credit.error();
  return false;
}

// Last December's rows of bb.edb of each side appended to its work table.
bool add_carried_forward(const VoucherFiles& files, const LedgerPeriod& period, QString* error) {
  const QString balances = files.books_folder + QStringLiteral("/") + kBalanceTableName;
  if (!platform::db::table_file_exists(balances)) return true;
  const Condition last_december =
      ne(subject_field::kSubject, QString()) && eq(kFieldYear, period.year - 1) && eq(kFieldMonth, 12);
  const std::pair<QString, QString> sides[] = {{debit_side_work_table(files), kAssetDirection},
                                               {credit_side_work_table(files), kLiabilityDirection}};
  for (const auto& [path, direction] : sides) {
    Table work(path, files.password);
    if (!work.is_open()) {
      *error = work.error();
      return false;
    }
    if (!work.append_from(balances, files.password, last_december && eq(subject_field::kDirection, direction)) ||
        !work.commit()) {
      *error = unreadable_table_message(QStringLiteral("余额"), balances, work.error());
      return false;
    }
  }
  return true;
}

}  // namespace

QString debit_side_work_table(const VoucherFiles& files) { return files.work_folder + QStringLiteral("/byjfbb.edb"); }

QString credit_side_work_table(const VoucherFiles& files) { return files.work_folder + QStringLiteral("/bydsbb.edb"); }

QString balance_title(const QString& year_text, const QString& month_text, BalanceKind kind) {
  static const QString kSuffixes[] = {QStringLiteral("月当月实际发生余额表(不含上年结转)"),
                                      QStringLiteral("月本年实际发生平衡表"), QStringLiteral("月本年累计试算平衡表")};
  return year_text + QStringLiteral("年") + month_text + kSuffixes[static_cast<int>(kind)];
}

int count_distinct_subjects(const QString& work_table, const QString& password) {
  Table t(work_table, password);
  QSet<QString> subjects;
  const bool read = t.is_open() && t.for_each({}, [&](const platform::db::Record& r) {
    subjects.insert(r.text(subject_field::kSubject));
    return true;
  });
  return read ? static_cast<int>(subjects.size()) : -1;
}

bool fill_balance_side(const QString& work_table, const QString& password, bool debit_side, TrialBalanceSide* side,
                       QString* error) {
  *side = TrialBalanceSide();
  Table t(work_table, password);
  QHash<QString, int> row_of;
  const bool read = t.is_open() && t.for_each({}, [&](const platform::db::Record& r) {
    const QString subject = r.text(subject_field::kSubject);
    auto found = row_of.constFind(subject);
    if (found == row_of.constEnd()) {
      found = row_of.insert(subject, static_cast<int>(side->rows.size()));
      side->rows.push_back({subject, 0, 0, 0});
    }
    TrialBalanceRow& row = side->rows[*found];
    row.debit += r.number(subject_field::kDebit);
    row.credit += r.number(subject_field::kCredit);
    return true;
  });
  if (!read) {
    if (error) *error = t.error();
    *side = TrialBalanceSide();
    return false;
  }
  side->total.subject = kBalanceTotalText;
  for (TrialBalanceRow& row : side->rows) {
    row.balance = debit_side ? row.debit - row.credit : row.credit - row.debit;
    side->total.debit += row.debit;
    side->total.credit += row.credit;
  }
  side->total.balance =
      debit_side ? side->total.debit - side->total.credit : side->total.credit - side->total.debit;
  return true;
}

TrialBalance build_balance_table(const VoucherFiles& files, const LedgerPeriod& period, BalanceKind kind) {
  TrialBalance table;
  auto failed = [&table](const QString& why) {
    table = TrialBalance();
    table.error = why;
    return table;
  };
  QString error;
  if (!platform::files::make_folder(files.work_folder)) return failed(platform::files::last_error());
  if (!make_side_tables(files, period, kind, &error)) return failed(error);
  if (kind == BalanceKind::kYearCumulative && !add_carried_forward(files, period, &error)) return failed(error);
  const int left = count_distinct_subjects(debit_side_work_table(files), files.password);
  const int right = count_distinct_subjects(credit_side_work_table(files), files.password);
  if (left < 0 || right < 0) return failed(platform::db::last_error());
  if (!fill_balance_side(debit_side_work_table(files), files.password, true, &table.left, &error) ||
      !fill_balance_side(credit_side_work_table(files), files.password, false, &table.right, &error))
    return failed(error);
  table.row_count = std::max(left, right) + 2;
  return table;
}

TrialBalance show_month_balance(const VoucherFiles& files, const LedgerPeriod& period) {
  return build_balance_table(files, period, BalanceKind::kMonth);
}

TrialBalance show_year_actual_balance(const VoucherFiles& files, const LedgerPeriod& period) {
  return build_balance_table(files, period, BalanceKind::kYearActual);
}

TrialBalance show_year_cumulative_balance(const VoucherFiles& files, const LedgerPeriod& period) {
  return build_balance_table(files, period, BalanceKind::kYearCumulative);
}

QStringList balance_row_cells(const TrialBalance& table, int row) {
  QStringList cells(kBalanceCaptions.size());
  auto put = [&cells](const TrialBalanceRow& r, int column) {
    cells[column] = r.subject;
    cells[column + 1] = to_text(r.debit);
    cells[column + 2] = to_text(r.credit);
    cells[column + 3] = to_text(r.balance);
  };
  const bool last = row == table.row_count - 1;
  const std::pair<const TrialBalanceSide*, int> sides[] = {{&table.left, 0}, {&table.right, kBalanceRightColumn}};
  for (const auto& [side, column] : sides) {
    if (last) {
      put(side->total, column);
    } else if (row >= 1 && row <= static_cast<int>(side->rows.size())) {
      put(side->rows[row - 1], column);
    }
  }
  return cells;
}

}  // namespace accounting
