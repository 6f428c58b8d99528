/*
 * Builds a two-sided balance table from the voucher lines of a period, with subjects of one 方向 on
 * the left and of the other on the right. build_balance_table collects records into SideRecords,
 * first the grouped voucher lines and then, for the cumulative kind, last December's balances.
 * fill_balance_side merges each side's records into one row per subject and adds a total.
 * balance_row_cells then turns a row number of the finished table into cell texts. A read that
 * fails ends the build with the error text and no rows.
 */
#include "accounting/reports/trial_balance.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "accounting/reports/period_boxes.h"
#include "accounting/setup/first_level_subjects.h"
#include "core/shared/money_total.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

using core::money_total_text;
using platform::db::Condition;
using platform::db::eq;
using platform::db::le;
using platform::db::ne;
using platform::db::Table;
using platform::text::to_text;

// For the period 2024/3, kMonth takes March, kYearCumulative takes January to March, and
// kYearActual takes every month of 2024, those after March included. Lines with an empty subject
// or another 方向 are left out.
Condition period_lines(const LedgerPeriod& period, BalanceKind kind) {
  Condition lines = ne(subject_field::kSubject, QString()) && eq(kFieldYear, period.year) &&
                    platform::db::one_of(subject_field::kDirection, {kAssetDirection, kLiabilityDirection});
  if (kind == BalanceKind::kMonth) lines = lines && eq(kFieldMonth, period.month);
  if (kind == BalanceKind::kYearCumulative) lines = lines && le(kFieldMonth, period.month);
  return lines;
}

struct SideRecords {
  std::vector<BalanceWorkRow> debit;   // 方向 "真"
  std::vector<BalanceWorkRow> credit;  // 方向 "假"

  // A record of 方向 "真" or "假" to the end of its side.
  void add(const platform::db::Record& r) {
    (r.text(subject_field::kDirection) == kAssetDirection ? debit : credit)
        .push_back({r.text(subject_field::kSubject), r.number(subject_field::kDebit), r.number(subject_field::kCredit)});
  }
};

// The period's lines grouped by subject and 方向 in one read of the voucher table,
// each group to the side of its 方向 in the order of its first line. A missing
// voucher table has no lines.
bool read_period_groups(const VoucherFiles& files, const LedgerPeriod& period, BalanceKind kind, SideRecords* sides,
                        QString* error) {
  const QString voucher_table = files.voucher_table();
  if (!platform::db::table_file_exists(voucher_table)) return true;
  Table pz(voucher_table, files.password);
  // The group key includes 方向, so a subject with lines of both directions gives one record on each
  // side.
  const bool read =
      pz.is_open() &&
      pz.for_each_group(period_lines(period, kind),
                        {{subject_field::kSubject, QString()},
                         {subject_field::kDebit, QString()},
                         {subject_field::kCredit, QString()},
                         {subject_field::kDirection, QString()}},
                        {subject_field::kSubject, subject_field::kDirection},
                        {subject_field::kDebit, subject_field::kCredit}, {}, [&](const platform::db::Record& r) {
                          sides->add(r);
                          return true;
                        });
  if (!read) *error = unreadable_table_message(QStringLiteral("凭证"), voucher_table, pz.error());
  return read;
}

// Last December's rows of bb.edb, in record order, after each side's groups.
bool add_carried_forward(const VoucherFiles& files, const LedgerPeriod& period, SideRecords* sides, QString* error) {
  const QString balances = files.books_folder + QStringLiteral("/") + kBalanceTableName;
  if (!platform::db::table_file_exists(balances)) return true;
  Table bb(balances, files.password);
  // The row wanted is month 12 of the year before: for any month of 2024 it is 2023/12.
  const Condition last_december = ne(subject_field::kSubject, QString()) && eq(kFieldYear, period.year - 1) &&
                                  eq(kFieldMonth, 12) &&
                                  platform::db::one_of(subject_field::kDirection, {kAssetDirection, kLiabilityDirection});
  const bool read = bb.is_open() && bb.for_each(last_december, [&](const platform::db::Record& r) {
    // The subject may already be on this side from the voucher lines; fill_balance_side adds the
    // two records together.
    sides->add(r);
    return true;
  });
  if (!read) *error = unreadable_table_message(QStringLiteral("余额"), balances, bb.error());
  return read;
}

}  // namespace

QString balance_title(const QString& year_text, const QString& month_text, BalanceKind kind) {
  // Indexed by the integer value of the kind, so the order here must follow BalanceKind.
  static const QString kSuffixes[] = {QStringLiteral("月当月实际发生余额表(不含上年结转)"),
                                      QStringLiteral("月本年实际发生平衡表"), QStringLiteral("月本年累计试算平衡表")};
  return year_text + QStringLiteral("年") + month_text + kSuffixes[static_cast<int>(kind)];
}

// Gives the same number as the rows fill_balance_side makes from these records, since both count a
// subject once.
int count_distinct_subjects(const std::vector<BalanceWorkRow>& records) {
  QSet<QString> subjects;
  for (const BalanceWorkRow& r : records) subjects.insert(r.subject);
  return static_cast<int>(subjects.size());
}

// Rows keep the order in which subjects first appear, so subjects found only in the carried
// balances come after those with voucher lines. Records of 100/30 and 50/0 for one subject give
// debit 150, credit 30 and balance 120 on the debit side; the credit side would show -120.
TrialBalanceSide fill_balance_side(const std::vector<BalanceWorkRow>& records, bool debit_side) {
  TrialBalanceSide side;
  // Holds row indexes rather than pointers, because side.rows may move its elements as it grows.
  QHash<QString, int> row_of;
  for (const BalanceWorkRow& r : records) {
    auto found = row_of.constFind(r.subject);
    if (found == row_of.constEnd()) {
      found = row_of.insert(r.subject, static_cast<int>(side.rows.size()));
      side.rows.push_back({r.subject, 0, 0, 0});
    }
    TrialBalanceRow& row = side.rows[*found];
    row.debit += r.debit;
    row.credit += r.credit;
  }
  side.total.subject = kBalanceTotalText;
  // Balances wait for this second pass, when all records of a subject have been added up.
  for (TrialBalanceRow& row : side.rows) {
    row.balance = debit_side ? row.debit - row.credit : row.credit - row.debit;
    side.total.debit += row.debit;
    side.total.credit += row.credit;
  }
  side.total.balance = debit_side ? side.total.debit - side.total.credit : side.total.credit - side.total.debit;
  return side;
}

TrialBalance build_balance_table(const VoucherFiles& files, const LedgerPeriod& period, BalanceKind kind) {
  TrialBalance table;
  SideRecords sides;
  QString error;
  // The carried balances are read only for the cumulative kind and only after the voucher read
  // succeeded, so error holds the first failure.
  if (!read_period_groups(files, period, kind, &sides, &error) ||
      (kind == BalanceKind::kYearCumulative && !add_carried_forward(files, period, &sides, &error))) {
    table.error = error;
    return table;
  }
  table.left = fill_balance_side(sides.debit, true);
  table.right = fill_balance_side(sides.credit, false);
  // The 2 are the header row and the totals row. With 5 subjects on the left and 3 on the right
  // there are 7 rows: 0 the header, 1 to 5 the subjects, 6 the totals. Without any records 2 rows
  // remain.
  table.row_count = std::max(count_distinct_subjects(sides.debit), count_distinct_subjects(sides.credit)) + 2;
  return table;
}

TrialBalance show_month_balance(const VoucherFiles& files, const LedgerPeriod& period) {
  return build_balance_table(files, period, BalanceKind::kMonth);
}

// The month of the period has no effect on the lines read here.
TrialBalance show_year_actual_balance(const VoucherFiles& files, const LedgerPeriod& period) {
  return build_balance_table(files, period, BalanceKind::kYearActual);
}

TrialBalance show_year_cumulative_balance(const VoucherFiles& files, const LedgerPeriod& period) {
  return build_balance_table(files, period, BalanceKind::kYearCumulative);
}

// Row 0 yields empty texts, as the captions are not filled in here. On the shorter side the rows
// between its last subject and the totals stay empty, so both totals stand on the same last row.
QStringList balance_row_cells(const TrialBalance& table, int row) {
  QStringList cells(kBalanceCaptions.size());
  // Fills four cells from the given column, so kBalanceCaptions must have at least four entries
  // from kBalanceRightColumn on.
  auto put = [&cells](const TrialBalanceRow& r, int column) {
    cells[column] = r.subject;
    cells[column + 1] = money_total_text(r.debit);
    cells[column + 2] = money_total_text(r.credit);
    cells[column + 3] = money_total_text(r.balance);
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
