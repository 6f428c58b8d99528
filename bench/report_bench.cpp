// The subject summary of a month of 5,000 vouchers and the trial balance 本年累计
// at five years of vouchers (100,000 lines, 300 first-level subjects), beside raw
// SQLite doing the same work on the same files: the grouped copy into the work
// tables, their last changes, and the rows read back.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>

#include "accounting/books/voucher_table.h"
#include "accounting/reports/trial_balance.h"
#include "accounting/reports/voucher_summary.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kYears = 5;
constexpr int kLinesPerYear = 20000;
constexpr int kSubjects = 300;
constexpr int kCurrentYear = 2026;
// The current year's December holds 5,000 vouchers of two lines; months 1 to 11
// share the year's other 10,000 lines.
constexpr int kMonth = 12;
constexpr int kMonthVouchers = 5000;

QString password() { return book_fixture::shipped_password(); }
using book_fixture::scratch_path;

// Every voucher debits one subject and credits another by the same amount; a
// third of the subjects are on the credit side.
accounting::VoucherFiles& files() {
  static accounting::VoucherFiles f = [] {
    const QString root = book_fixture::scratch().path();
    qputenv("TESSARO_HOME", root.toUtf8());
    accounting::VoucherFiles v = accounting::voucher_files(root + "/hsk", password());
    book_fixture::make_folders(root, {"hsk", "lsk", "raw"});
    book_fixture::make_like_shipped(v.voucher_table(), "hsk/pz.edb", password());
    book_fixture::make_like_shipped(v.books_folder + "/bb.edb", "hsk/bb.edb", password());
    close_all_tables();

    sqlite3* db = raw_open(v.voucher_table());
    const QString subject = "'科目' || printf('%03d', k)";
    const QString direction = "CASE WHEN k % 3 = 2 THEN '假' ELSE '真' END";
    must(raw_exec(
        db, QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1), "
                    "g AS (SELECT i, i / %2 AS y, i % %2 AS j, (i / 2 * 7919 + i % 2 * 131) % %3 AS k, "
                    "1 + (i / 2 * 37 % 100000) / 100.0 AS a FROM n) "
                    "INSERT INTO data(年, 月, 日, 号, 行次, 颜色, 摘要, 总账科目, 核算科目, 明细科目, 借方金额, "
                    "贷方金额, 方向, 制单, 系统生成) "
                    "SELECT %4 + y, CASE WHEN y = %5 - 1 AND j >= %2 - %6 THEN %7 "
                    "WHEN y = %5 - 1 THEN j * 11 / (%2 - %6) + 1 ELSE j * 12 / %2 + 1 END, 15, "
                    "CASE WHEN y = %5 - 1 AND j >= %2 - %6 THEN (j - (%2 - %6)) / 2 + 1 ELSE j / 2 + 1 END, "
                    "i % 2 + 1, '假', '日常', %8, %8, '', CASE WHEN i % 2 = 0 THEN a ELSE 0 END, "
                    "CASE WHEN i % 2 = 1 THEN a ELSE 0 END, %9, '李会计', 1 FROM g")
                .arg(kYears * kLinesPerYear)
                .arg(kLinesPerYear)
                .arg(kSubjects)
                .arg(kCurrentYear - kYears + 1)
                .arg(kYears)
                .arg(2 * kMonthVouchers)
                .arg(kMonth)
                .arg(subject, direction)));
    must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(v.books_folder + "/bb.edb")));
    must(raw_exec(
        db, QString("WITH RECURSIVE s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k < %1 - 1) "
                    "INSERT INTO bb.data(年, 月, 总账科目, 借方金额, 贷方金额, 余额, 方向) "
                    "SELECT %2, 12, %3, 50000 + k, 40000 + k, 0, %4 FROM s")
                .arg(kSubjects)
                .arg(kCurrentYear - 1)
                .arg(subject, direction)));
    sqlite3_close(db);
    // The voucher window keeps a year index in pz: a book of several years has it.
    QString error;
    must(accounting::ensure_voucher_index(v, &error));
    close_all_tables();
    return v;
  }();
  return f;
}

const QString kYear = QString("BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear);
const QString kLastYear = QString("BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear - 1);
const QString kMonthIs = QString("BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kMonth);

void BM_VoucherSummary_Table(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  size_t rows = 0;
  for (auto _ : state) {
    const int count = accounting::show_month_voucher_count(f, {kCurrentYear, kMonth}).count;
    const accounting::VoucherSummary summary =
        accounting::summarise_vouchers(f, {kCurrentYear, kMonth}, "1", QString::number(kMonthVouchers), count);
    if (summary.notice != accounting::ReportNotice::kNone) {
      std::fprintf(stderr, "%s\n", qPrintable(summary.message));
      std::abort();
    }
    rows = summary.rows.size();
  }
  if (rows != kSubjects + 1) std::abort();
}

// The same on one connection: the month's count, the grouped copy into a new
// work file, the zero rows out and "合计" in, the rows read back.
void BM_VoucherSummary_Raw(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  const QString work = scratch_path("raw/科目汇总.edb");
  for (auto _ : state) {
    QFile::remove(work);
    sqlite3* db = raw_open(f.voucher_table());
    must(raw_exec(db, QString("ATTACH '%1' AS s").arg(work)));
    raw_read(db, QString("SELECT max(号) FROM data WHERE 年 %1 AND 月 %2").arg(kYear, kMonthIs));
    must(raw_exec(db, QString("CREATE TABLE s.data AS SELECT 总账科目, 借方金额, 贷方金额 FROM (SELECT min(rowid) "
                              "AS f, 总账科目, total(借方金额) AS 借方金额, total(贷方金额) AS 贷方金额 FROM data "
                              "WHERE 年 %1 AND 月 %2 AND 号 >= 1 - 1e-7 AND 号 <= %3 + 1e-7 AND 总账科目 <> '' "
                              "GROUP BY 总账科目) ORDER BY f")
                          .arg(kYear, kMonthIs)
                          .arg(kMonthVouchers)));
    must(raw_exec(db, "BEGIN; INSERT INTO s.data SELECT '合计', total(借方金额), total(贷方金额) FROM s.data; "
                      "DELETE FROM s.data WHERE abs(借方金额) <= 1e-7 AND abs(贷方金额) <= 1e-7; COMMIT"));
    if (raw_read(db, "SELECT * FROM s.data ORDER BY rowid") != kSubjects + 1) std::abort();
    sqlite3_close(db);
  }
}

void BM_TrialBalance_Table(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  for (auto _ : state) {
    const accounting::TrialBalance t = accounting::show_year_cumulative_balance(f, {kCurrentYear, kMonth});
    if (!t.error.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(t.error));
      std::abort();
    }
    if (static_cast<int>(t.left.rows.size() + t.right.rows.size()) != kSubjects) std::abort();
  }
}

// The same on one connection: both sides from one grouped copy, last December's
// rows appended per side, each side's subjects counted and summed back.
void BM_TrialBalance_Raw(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  const QString credit = scratch_path("raw/bydsbb.edb");
  const QString debit = scratch_path("raw/byjfbb.edb");
  for (auto _ : state) {
    QFile::remove(credit);
    QFile::remove(debit);
    sqlite3* db = raw_open(f.voucher_table());
    must(raw_exec(db, QString("ATTACH '%1' AS ds; ATTACH '%2' AS jf; ATTACH '%3' AS bb")
                          .arg(credit, debit, f.books_folder + "/bb.edb")));
    must(raw_exec(db, QString("CREATE TABLE ds.data AS SELECT 总账科目, 借方金额, 贷方金额, 方向 FROM (SELECT "
                              "min(rowid) AS f, 总账科目, total(借方金额) AS 借方金额, total(贷方金额) AS 贷方金额, "
                              "方向 FROM data WHERE 总账科目 <> '' AND 年 %1 AND 方向 IN ('真', '假') AND 月 <= %2 "
                              "+ 1e-7 GROUP BY 总账科目, 方向) ORDER BY f")
                          .arg(kYear)
                          .arg(kMonth)));
    must(raw_exec(db, "CREATE TABLE jf.data AS SELECT * FROM ds.data WHERE 方向 = '真' ORDER BY rowid"));
    must(raw_exec(db, "DELETE FROM ds.data WHERE 方向 <> '假'"));
    for (const char* side : {"jf", "ds"}) {
      must(raw_exec(db, QString("INSERT INTO %1.data SELECT 总账科目, 借方金额, 贷方金额, 方向 FROM bb.data WHERE "
                                "总账科目 <> '' AND 年 %2 AND 月 BETWEEN 12 - 1e-7 AND 12 + 1e-7 AND 方向 = '%3'")
                            .arg(side, kLastYear, side == QString("jf") ? "真" : "假")));
    }
    int subjects = 0;
    for (const char* side : {"jf", "ds"}) {
      raw_read(db, QString("SELECT count(DISTINCT 总账科目) FROM %1.data").arg(side));
      subjects += raw_read(db, QString("SELECT 总账科目, total(借方金额), total(贷方金额) FROM %1.data GROUP BY "
                                       "总账科目 ORDER BY min(rowid)")
                                   .arg(side));
    }
    if (subjects != kSubjects) std::abort();
    sqlite3_close(db);
  }
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_VoucherSummary, 30);
TESSARO_RATIO_BENCHMARK(BM_TrialBalance, 30);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
