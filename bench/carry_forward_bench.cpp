// The year-end carry-forward for December of the books of bench/five_year_books.h,
// with bb and mxbb holding the rows of every month of the earlier years (a book
// carried forward every month end), beside raw SQLite doing the same sums on the
// same files, on two books: BM_CarryForward keeps five years (four earlier years),
// BM_CarryForwardManyYears the same five with twelve older years before them
// (seventeen: sixteen earlier years of 10,000 vouchers, every month of them in bb
// and mxbb). The current year is the same in both: a cost that follows the year's
// lines takes as long on either, one that read every year kept would take about
// four times as long on the larger.
// The program: carry_forward_balances: the sums per subject (and per subject and
// detail) by SQL from pz through its year index followed by last December's rows,
// then the December rows of bb and mxbb replaced in one atomic change. One run
// before the timed ones makes the index of 年 and 月 the program keeps in bb and
// mxbb (made once per book).
// Raw SQLite: a connection on pz with bb and mxbb attached (journal and sync as
// the table files use them), opened for each carry-forward as the program opens
// its tables for each (both sides cold), and an index of 年 and 月 on bb and mxbb
// (the one the program makes); in one
// transaction per table the period's rows deleted and the grouped sums of a UNION
// ALL of the year's lines up to the month and last December's rows inserted, the
// 方向 from each group's first record. After the runs the December rows both wrote
// are checked equal.
// Ends with "<case>: tessaro / raw SQLite = <ratio>" for each book, then
// "BM_CarryForward: tessaro at 17 years / at 5 years = <ratio>".
// Figures (Release build, shared 8-core machine at a load of 3-7, where one run's
// times swing from 150 to 300 ms on both sides): medians of 18 runs of ten, tessaro
// 243 ms wall / 223 ms CPU at 5 years and 232 / 215 at 17 years; ratio to raw 1.02
// wall / 1.02 CPU at 5 years, 1.05 / 1.05 at 17 years; 17 years over 5 years 0.98
// wall / 0.96 CPU. Under callgrind a timed run takes 1.383 G instructions at 5 years
// and 1.385 G at 17 (the sums 1.310 G at both); the first run, which makes the
// index, 0.34 G more at 5 years and 1.54 G more at 17.
#include <sqlite3.h>

#include <map>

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
// The years kept by the larger book: four times the earlier years of the five-year one.
constexpr int kManyYears = 1 + 4 * (five_year_books::kYears - 1);

QString password() { return book_fixture::shipped_password(); }

// The books keeping `years` years, with every month of the earlier years carried:
// last December's rows again for each of those periods. Each size in a folder of
// its own, made on first use.
const accounting::VoucherFiles& files(int years) {
  static std::map<int, accounting::VoucherFiles> made;
  const auto found = made.find(years);
  if (found != made.end()) return found->second;
  const QString root = book_fixture::scratch_path(QString("%1-years").arg(years));
  accounting::VoucherFiles v = five_year_books::make(root, kCurrentYear, password(), years);
  sqlite3* db = raw_open(v.books_folder + "/bb.edb");
  must(raw_exec(db, QString("ATTACH '%1' AS mx").arg(v.books_folder + "/mxbb.edb")));
  must(raw_exec(db, "BEGIN"));
  const int last = kCurrentYear - 1;
  for (int year = kCurrentYear - years + 1; year <= last; ++year) {
    for (int month = 1; month <= 12; ++month) {
      if (year == last && month == 12) continue;
      for (const char* table : {"main.data", "mx.data"}) {
        must(raw_exec(db, QString("INSERT INTO %1 SELECT %2, %3, 28, %4 FROM %1 WHERE 年 = %5 AND 月 = 12 "
                                  "ORDER BY rowid")
                              .arg(table)
                              .arg(year)
                              .arg(month)
                              .arg(QString(table) == "main.data"
                                       ? "总账科目, 借方金额, 贷方金额, 余额, 方向"
                                       : "总账科目, 明细科目, 借方金额, 贷方金额, 余额, 方向")
                              .arg(last)));
      }
    }
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);
  return made.emplace(years, v).first->second;
}

// The December rows of bb and mxbb as text, numbers to the last digit.
QStringList december_rows(const accounting::VoucherFiles& f) {
  QStringList rows;
  for (const char* table : {"bb.edb", "mxbb.edb"}) {
    sqlite3* db = raw_open(f.books_folder + "/" + table);
    sqlite3_stmt* st = nullptr;
    const QString sql = QString("SELECT * FROM data WHERE 年 = %1 AND 月 = %2 ORDER BY rowid").arg(kCurrentYear).arg(kMonth);
    must(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList cells;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        cells << (sqlite3_column_type(st, c) == SQLITE_FLOAT
                      ? QString::number(sqlite3_column_double(st, c), 'g', 17)
                      : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
      }
      rows << cells.join('|');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  return rows;
}

// The December rows the program wrote, per number of years kept.
std::map<int, QStringList>& program_rows() {
  static std::map<int, QStringList> rows;
  return rows;
}

void run_program(benchmark::State& state, int years) {
  const accounting::VoucherFiles& f = files(years);
  auto carry_forward = [&f] {
    const accounting::CarryForwardOutcome outcome =
        accounting::carry_forward_balances(f, {kCurrentYear, kMonth});
    if (!outcome.done) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      std::abort();
    }
  };
  // The first carry-forward on a book makes the index of 年 and 月 of bb and mxbb,
  // once (raw SQLite makes its own before its runs too): the timed runs are the
  // ones a book that keeps it sees.
  carry_forward();
  for (auto _ : state) carry_forward();
  close_all_tables();
  Table bb(f.books_folder + "/bb.edb", password());
  if (bb.count(eq("年", kCurrentYear) && eq("月", kMonth)) != kSubjects) std::abort();
  close_all_tables();
  program_rows()[years] = december_rows(f);
}

void run_raw(benchmark::State& state, int years) {
  const accounting::VoucherFiles& f = files(years);
  // Opened for each carry-forward, as the program opens its tables for each.
  const auto connect = [&f] {
    sqlite3* d = raw_open(f.voucher_table());
    must(raw_exec(d, QString("ATTACH '%1' AS bb").arg(f.books_folder + "/bb.edb")));
    must(raw_exec(d, QString("ATTACH '%1' AS mx").arg(f.books_folder + "/mxbb.edb")));
    return d;
  };
  sqlite3* db = connect();
  must(raw_exec(db, "CREATE INDEX IF NOT EXISTS bb.\"sx_年_月\" ON data(年, 月); "
                    "CREATE INDEX IF NOT EXISTS mx.\"sx_年_月\" ON data(年, 月)"));
  sqlite3_close(db);
  const QString year = QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear);
  const QString period = year + QString(" AND 月 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kMonth);
  const QString lines = year + QString(" AND 月 <= %1 + 1e-7").arg(kMonth);
  const QString last_december =
      QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 AND 月 BETWEEN 12 - 1e-7 AND 12 + 1e-7").arg(kCurrentYear - 1);
  // The period's rows of one table replaced by the sums of the lines (keyed by
  // `subject`) and last December's rows of that table.
  auto replace = [&](const QString& table, const QString& subject, const QString& line, bool detail) {
    const QString keys = detail ? "s, d" : "s";
    const QString detail_column = detail ? "明细科目" : "''";
    const QString sql =
        QString(
            "DELETE FROM %1.data WHERE %2; "
            "INSERT INTO %1.data(年, 月, 日, 总账科目%3, 借方金额, 贷方金额, 余额, 方向) "
            "SELECT %4, %5, 0, s%6, j, c, CASE x WHEN '真' THEN j - c ELSE c - j END, x FROM ("
            "SELECT min(f) AS f, s, d, total(j) AS j, total(c) AS c, x FROM ("
            "SELECT rowid AS f, %7 AS s, %8 AS d, 借方金额 AS j, 贷方金额 AS c, 方向 AS x FROM main.data "
            "WHERE %9 AND %10 <> '' UNION ALL "
            "SELECT 281474976710656 + rowid, 总账科目, %8, 借方金额, 贷方金额, 方向 FROM %1.data WHERE %11"
            ") GROUP BY %12) WHERE x IN ('真', '假') ORDER BY f")
            .arg(table, period, detail ? ", 明细科目" : "")
            .arg(kCurrentYear)
            .arg(kMonth)
            .arg(detail ? ", d" : "", subject, detail_column, lines, line, last_december, keys);
    must(raw_exec(db, sql));
  };
  for (auto _ : state) {
    db = connect();
    must(raw_exec(db, "BEGIN"));
    replace("bb", "总账科目", "总账科目", false);
    replace("mx", "核算科目", "明细科目", true);
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
  }
  // The program's rows, when its case ran first, are the raw rows to the last digit.
  const auto ours = program_rows().find(years);
  if (ours != program_rows().end() && ours->second != december_rows(f)) {
    std::fprintf(stderr, "the December rows differ from raw SQLite\n");
    std::abort();
  }
}

void BM_CarryForward_Table(benchmark::State& state) { run_program(state, five_year_books::kYears); }
void BM_CarryForward_Raw(benchmark::State& state) { run_raw(state, five_year_books::kYears); }
void BM_CarryForwardManyYears_Table(benchmark::State& state) { run_program(state, kManyYears); }
void BM_CarryForwardManyYears_Raw(benchmark::State& state) { run_raw(state, kManyYears); }

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_CarryForward, 10);
TESSARO_RATIO_BENCHMARK(BM_CarryForwardManyYears, 10);

namespace {

// The ratio lines, then the program's time on the book of many years over its
// time on the five-year book: near 1 when the cost follows the year's lines.
class YearsReporter : public RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      const std::string base = name.substr(0, name.find('/'));
      if (base == "BM_CarryForward_Table") five_years_ = run.GetAdjustedRealTime();
      if (base == "BM_CarryForwardManyYears_Table") many_years_ = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    RatioReporter::Finalize();
    if (five_years_ <= 0 || many_years_ <= 0) return;
    GetOutputStream() << "BM_CarryForward: tessaro at " << kManyYears << " years / at "
                      << five_year_books::kYears << " years = " << many_years_ / five_years_ << "\n";
  }

 private:
  double five_years_ = 0;
  double many_years_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  YearsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  close_all_tables();
  benchmark::Shutdown();
  return 0;
}
