// The accounting reports at five years of vouchers (five_year_books.h: a current
// year of 50,000 vouchers, four earlier years, 300 subjects, 2,000 detail
// subjects), beside raw SQLite doing the same sums straight from the stored files
// (pz through its year index, bb, mxbb) on a connection kept open from run to run,
// every figure checked equal before anything is timed. The program's side holds
// pz, bb and mxbb open as the report windows do while they live
// (hold_report_sources), so both read through warm caches:
// - VoucherSummary: the subject summary of December's vouchers, all of them: the
//   month's largest 号, one GROUP BY by subject in the order of each subject's
//   first line, the zero rows out and "合计" in.
// - TrialBalance: the trial balance 本年累计 of December: one GROUP BY by subject
//   and 方向 over the year's lines, last December's rows of bb on each side, each
//   side's subjects added up in the order of their first record.
// - PartnerDetail: the partner detail of a subject with 20 detail subjects for
//   December: one GROUP BY by detail subject over the year's lines, last
//   December's rows of mxbb, the balances by each detail's 方向 and their total.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QHash>
#include <cstdio>

#include "accounting/reports/partner_details.h"
#include "accounting/reports/period_boxes.h"
#include "accounting/reports/trial_balance.h"
#include "accounting/reports/voucher_summary.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "five_year_books.h"
#include "platform/db/held_tables.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kCurrentYear = 2026;
constexpr int kMonth = 12;
// 科目005: a debit-side subject with the details 明细0100 … 明细0119.
const QString kPartnerSubject = QString::fromUtf8(five_year_books::subject_name(5));

QString password() { return book_fixture::shipped_password(); }

accounting::VoucherFiles& files() {
  static accounting::VoucherFiles f =
      five_year_books::make(book_fixture::scratch().path(), kCurrentYear, password());
  return f;
}

// A connection on pz, with the balance table `file` attached as `alias` when
// given; each case opens its own at its first run and keeps it.
sqlite3* raw_connection(const char* alias = nullptr, const char* file = nullptr) {
  sqlite3* db = raw_open(files().voucher_table());
  if (alias) must(raw_exec(db, QString("ATTACH '%1' AS %2").arg(files().books_folder + file, alias)));
  return db;
}

const QString kYear = QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear);
const QString kLastDecember =
    QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 AND 月 BETWEEN 12 - 1e-7 AND 12 + 1e-7").arg(kCurrentYear - 1);
const QString kMonthIs = QString("月 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kMonth);
const QString kUpToMonth = QString("月 <= %1 + 1e-7").arg(kMonth);

// Stops the run when a figure of the program differs from raw SQLite's.
void expect_same(const char* what, const QStringList& ours, const QStringList& raw) {
  if (ours == raw) return;
  std::fprintf(stderr, "%s differ: tessaro %lld rows, raw SQLite %lld\n", what, static_cast<long long>(ours.size()),
               static_cast<long long>(raw.size()));
  for (qsizetype i = 0; i < std::max(ours.size(), raw.size()); ++i) {
    const QString a = i < ours.size() ? ours[i] : QString();
    const QString b = i < raw.size() ? raw[i] : QString();
    if (a != b) {
      std::fprintf(stderr, "  row %lld: tessaro %s, raw SQLite %s\n", static_cast<long long>(i), qPrintable(a),
                   qPrintable(b));
      break;
    }
  }
  std::abort();
}

QString text_of(sqlite3_stmt* st, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

// --- The subject summary.

QStringList summary_texts(const std::vector<accounting::SummaryRow>& rows) {
  QStringList texts;
  for (const accounting::SummaryRow& r : rows) texts << r.subject + "|" + r.debit + "|" + r.credit;
  return texts;
}

std::vector<accounting::SummaryRow> table_summary() {
  const accounting::VoucherFiles& f = files();
  const int count = accounting::show_month_voucher_count(f, {kCurrentYear, kMonth}).count;
  const accounting::VoucherSummary summary =
      accounting::summarise_vouchers(f, {kCurrentYear, kMonth}, "1", QString::number(count), count);
  if (summary.notice != accounting::ReportNotice::kNone) {
    std::fprintf(stderr, "%s\n", qPrintable(summary.message));
    std::abort();
  }
  return summary.rows;
}

// The month's largest 号, the grouped sums of the vouchers 1 to it in the order
// of each subject's first line, the zero rows out and "合计" in.
std::vector<accounting::SummaryRow> raw_summary() {
  static sqlite3* db = raw_connection();
  book_fixture::Statement count(db, QString("SELECT max(号) FROM data WHERE %1 AND %2").arg(kYear, kMonthIs));
  const double largest = count.number();
  book_fixture::Statement sums(db, QString("SELECT 总账科目, total(借方金额), total(贷方金额) FROM data WHERE %1 AND %2 "
                                           "AND 号 >= 1 - 1e-7 AND 号 <= %3 + 1e-7 AND 总账科目 <> '' GROUP BY 总账科目 "
                                           "ORDER BY min(rowid)")
                                       .arg(kYear, kMonthIs)
                                       .arg(largest));
  std::vector<accounting::SummaryRow> rows;
  double debit = 0;
  double credit = 0;
  while (sqlite3_step(sums.st) == SQLITE_ROW) {
    const double d = sqlite3_column_double(sums.st, 1);
    const double c = sqlite3_column_double(sums.st, 2);
    debit += d;
    credit += c;
    if (platform::text::is_zero(d) && platform::text::is_zero(c)) continue;
    rows.push_back({text_of(sums.st, 0), accounting::ledger_amount_or_blank(d), accounting::ledger_amount_or_blank(c)});
  }
  rows.push_back({accounting::kSummaryTotalText, accounting::ledger_amount_or_blank(debit),
                  accounting::ledger_amount_or_blank(credit)});
  return rows;
}

void check_summary() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  const QStringList ours = summary_texts(table_summary());
  if (ours.size() != five_year_books::kSubjects + 1) std::abort();
  expect_same("subject summary", ours, summary_texts(raw_summary()));
}

void BM_VoucherSummary_Table(benchmark::State& state) {
  const platform::db::HeldTables held = accounting::hold_report_sources(files());
  check_summary();
  for (auto _ : state) benchmark::DoNotOptimize(table_summary().size());
}

void BM_VoucherSummary_Raw(benchmark::State& state) {
  check_summary();
  for (auto _ : state) benchmark::DoNotOptimize(raw_summary().size());
}

// --- The trial balance.

QStringList balance_texts(const accounting::TrialBalance& t) {
  using platform::text::to_text;
  QStringList texts;
  for (const accounting::TrialBalanceSide* side : {&t.left, &t.right}) {
    for (const accounting::TrialBalanceRow& r : side->rows)
      texts << r.subject + "|" + to_text(r.debit) + "|" + to_text(r.credit) + "|" + to_text(r.balance);
    texts << side->total.subject + "|" + to_text(side->total.debit) + "|" + to_text(side->total.credit) + "|" +
                 to_text(side->total.balance);
  }
  texts << QString::number(t.row_count);
  return texts;
}

accounting::TrialBalance table_balance() {
  const accounting::TrialBalance t = accounting::show_year_cumulative_balance(files(), {kCurrentYear, kMonth});
  if (!t.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(t.error));
    std::abort();
  }
  return t;
}

// A side's rows: each subject once in the order of its first record, its sums
// added up, then the balance on the side's own side and the totals.
struct RawSide {
  QHash<QString, int> row_of;
  accounting::TrialBalanceSide side;
  void add(const QString& subject, double debit, double credit) {
    auto found = row_of.constFind(subject);
    if (found == row_of.constEnd()) {
      found = row_of.insert(subject, static_cast<int>(side.rows.size()));
      side.rows.push_back({subject, 0, 0, 0});
    }
    side.rows[*found].debit += debit;
    side.rows[*found].credit += credit;
  }
  void close(bool debit_side) {
    side.total.subject = accounting::kBalanceTotalText;
    for (accounting::TrialBalanceRow& r : side.rows) {
      r.balance = debit_side ? r.debit - r.credit : r.credit - r.debit;
      side.total.debit += r.debit;
      side.total.credit += r.credit;
    }
    side.total.balance = debit_side ? side.total.debit - side.total.credit : side.total.credit - side.total.debit;
  }
};

// The year's lines up to the month grouped by subject and 方向 in one read, then
// last December's rows of bb: each to the side of its 方向.
accounting::TrialBalance raw_balance() {
  static sqlite3* db = raw_connection("bb", "/bb.edb");
  RawSide debit, credit;
  const auto add = [&](sqlite3_stmt* st) {
    const QString direction = text_of(st, 1);
    (direction == "真" ? debit : credit)
        .add(text_of(st, 0), sqlite3_column_double(st, 2), sqlite3_column_double(st, 3));
  };
  {
    book_fixture::Statement groups(
        db, QString("SELECT 总账科目, 方向, total(借方金额), total(贷方金额) FROM data WHERE 总账科目 <> '' AND %1 AND "
                    "方向 IN ('真', '假') AND %2 GROUP BY 总账科目, 方向 ORDER BY min(rowid)")
                .arg(kYear, kUpToMonth));
    while (sqlite3_step(groups.st) == SQLITE_ROW) add(groups.st);
    book_fixture::Statement carried(db, QString("SELECT 总账科目, 方向, 借方金额, 贷方金额 FROM bb.data WHERE 总账科目 <> '' "
                                                "AND %1 AND 方向 IN ('真', '假') ORDER BY rowid")
                                            .arg(kLastDecember));
    while (sqlite3_step(carried.st) == SQLITE_ROW) add(carried.st);
  }
  debit.close(true);
  credit.close(false);
  accounting::TrialBalance t;
  t.left = debit.side;
  t.right = credit.side;
  t.row_count = static_cast<int>(std::max(t.left.rows.size(), t.right.rows.size())) + 2;
  return t;
}

void check_balance() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  const accounting::TrialBalance ours = table_balance();
  if (static_cast<int>(ours.left.rows.size() + ours.right.rows.size()) != five_year_books::kSubjects) std::abort();
  expect_same("trial balance", balance_texts(ours), balance_texts(raw_balance()));
}

void BM_TrialBalance_Table(benchmark::State& state) {
  const platform::db::HeldTables held = accounting::hold_report_sources(files());
  check_balance();
  for (auto _ : state) benchmark::DoNotOptimize(table_balance().row_count);
}

void BM_TrialBalance_Raw(benchmark::State& state) {
  check_balance();
  for (auto _ : state) benchmark::DoNotOptimize(raw_balance().row_count);
}

// --- The partner detail.

QStringList partner_texts(const std::vector<accounting::PartnerRow>& rows) {
  QStringList texts;
  for (const accounting::PartnerRow& r : rows)
    texts << r.subject + "|" + r.detail + "|" + r.balance + (r.total ? "|total" : "");
  return texts;
}

std::vector<accounting::PartnerRow> table_partner() {
  const accounting::PartnerReport report =
      accounting::build_partner_detail(files(), {kCurrentYear, kMonth}, kPartnerSubject);
  if (report.notice != accounting::ReportNotice::kNone) {
    std::fprintf(stderr, "%s\n", qPrintable(report.message));
    std::abort();
  }
  return report.rows;
}

// The subject's detail lines of the year up to the month grouped by detail (the
// 方向 of each one's first line) in one read, then last December's rows of mxbb;
// each detail once in the order of its first record, its balance by that 方向.
std::vector<accounting::PartnerRow> raw_partner() {
  static sqlite3* db = raw_connection("mxbb", "/mxbb.edb");
  struct Sums {
    QString detail;
    QString direction;
    double debit = 0;
    double credit = 0;
  };
  std::vector<Sums> details;
  QHash<QString, int> index_of;
  const auto add = [&](sqlite3_stmt* st) {
    const QString detail = text_of(st, 0);
    auto found = index_of.constFind(detail);
    if (found == index_of.constEnd()) {
      found = index_of.insert(detail, static_cast<int>(details.size()));
      details.push_back({detail, text_of(st, 1), 0, 0});
    }
    details[*found].debit += sqlite3_column_double(st, 2);
    details[*found].credit += sqlite3_column_double(st, 3);
  };
  {
    // With one min() in a grouped query, 方向 comes from the group's first line.
    book_fixture::Statement lines(
        db, QString("SELECT 明细科目, 方向, total(借方金额), total(贷方金额), min(rowid) AS f FROM data WHERE %1 AND %2 "
                    "AND 核算科目 = '%3' AND 明细科目 <> '' GROUP BY 明细科目 ORDER BY f")
                .arg(kYear, kUpToMonth, kPartnerSubject));
    while (sqlite3_step(lines.st) == SQLITE_ROW) add(lines.st);
    book_fixture::Statement carried(db, QString("SELECT 明细科目, 方向, 借方金额, 贷方金额 FROM mxbb.data WHERE "
                                                "总账科目 = '%1' AND %2 ORDER BY rowid")
                                            .arg(kPartnerSubject, kLastDecember));
    while (sqlite3_step(carried.st) == SQLITE_ROW) add(carried.st);
  }
  std::vector<accounting::PartnerRow> rows;
  double total = 0;
  for (const Sums& s : details) {
    if (s.direction != "真" && s.direction != "假") continue;
    const double balance = s.direction == "真" ? s.debit - s.credit : s.credit - s.debit;
    rows.push_back({kPartnerSubject, s.detail, platform::text::to_text(balance), false});
    total += balance;
  }
  if (!platform::text::is_zero(total))
    rows.push_back({QString(), accounting::kPartnerTotalText, platform::text::to_text(total), true});
  return rows;
}

void check_partner() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  const QStringList ours = partner_texts(table_partner());
  if (ours.size() != 21) std::abort();
  expect_same("partner detail", ours, partner_texts(raw_partner()));
}

void BM_PartnerDetail_Table(benchmark::State& state) {
  const platform::db::HeldTables held = accounting::hold_report_sources(files());
  check_partner();
  for (auto _ : state) benchmark::DoNotOptimize(table_partner().size());
}

void BM_PartnerDetail_Raw(benchmark::State& state) {
  check_partner();
  for (auto _ : state) benchmark::DoNotOptimize(raw_partner().size());
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_VoucherSummary, 20);
TESSARO_RATIO_BENCHMARK(BM_TrialBalance, 20);
TESSARO_RATIO_BENCHMARK(BM_PartnerDetail, 20);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
