#pragma once

// The two-sided balance tables of the first-level subjects ("资产负债试算平衡表"):
// the subjects whose voucher lines carry 方向 "真" on the left (balance = debit −
// credit), those of "假" on the right (balance = credit − debit), each side
// closing with "累计：" and its totals, so the sides can be compared.
//
//   当月合计  the lines of the month
//   本年实际  the lines of the whole year, whatever the month
//   本年累计  the lines of months 1 to the month, and last December's rows of
//             hsk\bb.edb carried forward
//
// Each side's records (BalanceWorkRow: 总账科目, 借方金额, 贷方金额) are the
// period's lines of its 方向 grouped by subject in one read of pz.edb, followed for
// 本年累计 by the carried-forward rows; they live in memory, since no other
// routine or later run reads them. Nothing is written.

#include <QString>
#include <QStringList>
#include <vector>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/voucher_table.h"

namespace accounting {

inline const QString kBalanceTotalText = QStringLiteral("累计：");
// The grid's nine captions: the left side, an empty separator, the right side.
inline const QStringList kBalanceCaptions = QStringLiteral(
                                                "资产科目，借方金额，贷方金额，余额，，负债权益科目，借方金额，贷方金额，余额")
                                                .split(QStringLiteral("，"));
inline constexpr int kBalanceSeparatorColumn = 4;
inline constexpr int kBalanceRightColumn = 5;

enum class BalanceKind { kMonth, kYearActual, kYearCumulative };

// One record of a side, in the order read.
struct BalanceWorkRow {
  QString subject;
  double debit = 0;
  double credit = 0;
};

// The title of a table: the boxes' texts and the kind's suffix
// (2024年5月本年累计试算平衡表).
QString balance_title(const QString& year_text, const QString& month_text, BalanceKind kind);

// One row of a side: subject, debit, credit, balance as plain number texts.
struct TrialBalanceRow {
  QString subject;
  double debit = 0;
  double credit = 0;
  double balance = 0;
};
struct TrialBalanceSide {
  std::vector<TrialBalanceRow> rows;  // in the order of each subject's first record
  TrialBalanceRow total;              // "累计："
};

struct TrialBalance {
  QString error;  // a source table that could not be read; no rows then
  TrialBalanceSide left;
  TrialBalanceSide right;
  int row_count = 0;  // of the grid: header, subject rows, "累计："
};

TrialBalance show_month_balance(const VoucherFiles& files, const LedgerPeriod& period);
TrialBalance show_year_actual_balance(const VoucherFiles& files, const LedgerPeriod& period);
TrialBalance show_year_cumulative_balance(const VoucherFiles& files, const LedgerPeriod& period);
TrialBalance build_balance_table(const VoucherFiles& files, const LedgerPeriod& period, BalanceKind kind);

// The distinct 总账科目 of a side's records.
int count_distinct_subjects(const std::vector<BalanceWorkRow>& records);
// One side from its records: each subject once, in the order of its first record,
// with its records added up; `debit_side` takes debit − credit as the balance,
// else credit − debit.
TrialBalanceSide fill_balance_side(const std::vector<BalanceWorkRow>& records, bool debit_side);

// The cells of grid row `row` (1 … row_count − 1) of a table: nine texts, empty
// where a side has no subject on that row.
QStringList balance_row_cells(const TrialBalance& table, int row);

}  // namespace accounting
