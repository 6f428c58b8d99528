// The year-end carry-forward for December at five years of vouchers (a current
// year of 50,000 vouchers, four earlier years, 300 first-level subjects, 2,000
// detail subjects), beside raw SQLite doing
// the same work on the same files: last December's rows of bb and mxbb and the
// year's lines of pz into the four work tables, the grouped sums replacing the
// work tables' records, and the period's rows of bb and mxbb replaced in one
// transaction.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>

#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_table.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "five_year_books.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kCurrentYear = 2026;
constexpr int kMonth = 12;
constexpr int kSubjects = five_year_books::kSubjects;

QString password() { return book_fixture::shipped_password(); }

accounting::VoucherFiles& files() {
  static accounting::VoucherFiles f =
      five_year_books::make(book_fixture::scratch().path(), kCurrentYear, password());
  return f;
}

void BM_CarryForward_Table(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  for (auto _ : state) {
    const accounting::CarryForwardOutcome outcome =
        accounting::carry_forward_balances(f, {kCurrentYear, kMonth});
    if (!outcome.done) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      std::abort();
    }
  }
  close_all_tables();
  Table bb(f.books_folder + "/bb.edb", password());
  if (bb.count(eq("年", kCurrentYear) && eq("月", kMonth)) != kSubjects) std::abort();
}

// The same files on one connection: the four work tables made in one
// transaction, then the sums into the work tables and the period's rows of bb and
// mxbb in a second.
void BM_CarryForward_Raw(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  const QString raw = book_fixture::scratch_path("raw/");
  const QString first = "年, 月, 总账科目, 借方金额, 贷方金额, 余额, 方向";
  const QString detail = "年, 月, 总账科目, 明细科目, 借方金额, 贷方金额, 余额, 方向";
  const QString year = QString("BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear);
  const QString last_year = QString("BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear - 1);
  const QString month = QString("BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kMonth);
  auto sums = [](const QString& keys, const QString& key_columns) {
    return QString(
               "SELECT %1, %2, %3, d, c, CASE 方向 WHEN '真' THEN d - c ELSE c - d END, 方向 FROM (SELECT "
               "min(rowid) AS f, "
               "%3, total(借方金额) AS d, total(贷方金额) AS c, 方向 FROM %4 GROUP BY %3) WHERE 方向 IN "
               "('真', '假') "
               "ORDER BY f")
        .arg(kCurrentYear)
        .arg(kMonth)
        .arg(key_columns, keys);
  };
  for (auto _ : state) {
    for (const char* name : {"lssnzz.edb", "lssnmx.edb", "lsbyzz.edb", "lsbymx.edb"})
      QFile::remove(raw + name);
    sqlite3* db = raw_open(f.voucher_table());
    for (const auto& [file, alias] :
         {std::pair{raw + "lssnzz.edb", "snzz"}, std::pair{raw + "lssnmx.edb", "snmx"},
          std::pair{raw + "lsbyzz.edb", "byzz"}, std::pair{raw + "lsbymx.edb", "bymx"},
          std::pair{f.books_folder + "/bb.edb", "bb"}, std::pair{f.books_folder + "/mxbb.edb", "mx"}})
      must(raw_exec(db, QString("ATTACH '%1' AS %2").arg(file, alias)));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(
        db, QString("CREATE TABLE snzz.data AS SELECT %1 FROM bb.data WHERE 年 %2 AND 月 BETWEEN 12 - 1e-7 "
                    "AND 12 + 1e-7 ORDER BY rowid")
                .arg(first, last_year)));
    must(raw_exec(
        db, QString("CREATE TABLE snmx.data AS SELECT %1 FROM mx.data WHERE 年 %2 AND 月 BETWEEN 12 - 1e-7 "
                    "AND 12 + 1e-7 ORDER BY rowid")
                .arg(detail, last_year)));
    must(raw_exec(
        db, QString("CREATE TABLE byzz.data AS SELECT %1 FROM main.data WHERE 年 %2 AND 月 <= %3 + 1e-7 AND "
                    "总账科目 <> '' ORDER BY rowid")
                .arg(first, year)
                .arg(kMonth)));
    must(raw_exec(db, "INSERT INTO byzz.data SELECT * FROM snzz.data ORDER BY rowid"));
    must(raw_exec(
        db, QString("CREATE TABLE bymx.data AS SELECT 年, 月, 核算科目 AS 总账科目, 明细科目, 借方金额, "
                    "贷方金额, 余额, 方向 FROM main.data WHERE 年 %1 AND 月 <= %2 + 1e-7 AND 明细科目 <> '' "
                    "ORDER BY rowid")
                .arg(year)
                .arg(kMonth)));
    must(raw_exec(db, "INSERT INTO bymx.data SELECT * FROM snmx.data ORDER BY rowid"));
    must(raw_exec(db, "COMMIT"));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, QString("CREATE TEMP TABLE zz AS %1").arg(sums("byzz.data", "总账科目"))));
    must(raw_exec(db, QString("CREATE TEMP TABLE mxs AS %1").arg(sums("bymx.data", "总账科目, 明细科目"))));
    must(raw_exec(db, "DELETE FROM byzz.data; INSERT INTO byzz.data SELECT * FROM temp.zz ORDER BY rowid"));
    must(raw_exec(db, "DELETE FROM bymx.data; INSERT INTO bymx.data SELECT * FROM temp.mxs ORDER BY rowid"));
    must(raw_exec(db, QString("DELETE FROM bb.data WHERE 年 %1 AND 月 %2").arg(year, month)));
    must(raw_exec(db, QString("INSERT INTO bb.data(%1) SELECT * FROM temp.zz ORDER BY rowid").arg(first)));
    must(raw_exec(db, QString("DELETE FROM mx.data WHERE 年 %1 AND 月 %2").arg(year, month)));
    must(raw_exec(db, QString("INSERT INTO mx.data(%1) SELECT * FROM temp.mxs ORDER BY rowid").arg(detail)));
    must(raw_exec(db, "DROP TABLE temp.zz; DROP TABLE temp.mxs"));
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
  }
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_CarryForward, 10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
