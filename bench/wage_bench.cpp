// The commission column of a wage sheet (自动填数 with 计算提成): 30 staff over a
// year's sales line table of 500,000 lines, the sums of one month per 提成人 and
// each person's commission under the scheme by sales total and by the lines'
// commission amounts, beside raw SQLite summing 金额 and 提成金额 per 提成人 for
// the month on the same file in the same run.
// Ends with "CommissionMonth: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>

#include "bench_support.h"
#include "book_fixture.h"
#include "documents/posting/document_files.h"
#include "raw_sqlite.h"
#include "wages/payroll/wage_fill.h"

using namespace platform::db;

namespace {

constexpr int kLines = 500000;
constexpr int kStaff = 30;
constexpr int kMonth = 6;
const char* kPassword = "bench";

QString staff_name(int i) { return QString::fromUtf8("员工%1").arg(i); }

// The year's line table, filled once in one transaction: lines spread over the
// twelve months and the 30 staff, one in five sold through a commission link.
const QString& lines_table() {
  static const QString path = [] {
    const QString xsk = book_fixture::scratch_path("xsk");
    must(QDir().mkpath(xsk));
    const QString lines = wages::sales_lines_table(xsk, "2026");
    book_fixture::write_document_lines(lines, kPassword, kLines, [](int i) {
      documents::DocumentLine l;
      l.month = 1 + i % 12;
      l.date = QDateTime(QDate(2026, l.month, 15), QTime(10, 0));
      // One line in fifty a customer return, counted negated.
      l.number = QString(i % 50 == 0 ? "XT%1" : "LS%1").arg(i);
      l.goods_number = QString("A%1").arg(i % 5000);
      l.amount = 50 + i % 400;
      l.person = staff_name(i % kStaff);
      l.commission_amount = (50 + i % 400) * 0.02;
      l.commission_link = i % 5 == 0 ? staff_name((i + 1) % kStaff) : QString();
      return l;
    });
    return lines;
  }();
  return path;
}

void BM_CommissionMonth_Table(benchmark::State& state) {
  const QString lines = lines_table();
  wages::CommissionSource source{"1", {{"0", "100000", "0.01"}, {"100000", "1000000", "0.02"}}, 0.5, {}};
  for (auto _ : state) {
    const QHash<QString, wages::MonthSales> sales = core::month_sales_by_person(lines, kPassword, kMonth);
    QStringList column;
    for (int i = 0; i < kStaff; ++i) {
      source.mode = "1";
      column << wages::staff_commission(source, sales, staff_name(i));
      source.mode = "2";
      column << wages::staff_commission(source, sales, staff_name(i));
    }
    benchmark::DoNotOptimize(column);
    close_all_tables();
  }
}

void BM_CommissionMonth_Raw(benchmark::State& state) {
  const QString lines = lines_table();
  for (auto _ : state) {
    sqlite3* db = raw_open(lines);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT 提成人, sum(iif(单据号 LIKE 'XT%', -金额, 金额)) FILTER (WHERE 提成关联 = ''), "
                       "sum(iif(单据号 LIKE 'XT%', -金额, 金额)) FILTER (WHERE 提成关联 <> ''), "
                       "sum(iif(单据号 LIKE 'XT%', -提成金额, 提成金额)) FROM data WHERE 月 = ? GROUP BY 提成人",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kMonth);
    double total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_double(st, 1) + sqlite3_column_double(st, 3);
    benchmark::DoNotOptimize(total);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_CommissionMonth, 5);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
