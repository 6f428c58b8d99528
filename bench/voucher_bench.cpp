// The voucher window's table work on a book of five years of vouchers (100,000
// lines, 20,000 of them in the current year), beside raw SQLite doing the same
// work on the same files:
// - VoucherOpenMonth: opening the window and selecting a month: the year copy of
//   pz.edb, the month copy sorted by 号 and the month's voucher numbers.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "accounting/books/voucher_table.h"
#include "bench_support.h"
#include "core/shared/voucher_line.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kYears = 5;
constexpr int kLinesPerYear = 20000;
constexpr int kLinesPerVoucher = 4;
constexpr int kCurrentYear = 2026;
constexpr int kMonth = 3;
const char* kPassword = "bench";

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

FieldList voucher_fields() {
  FieldList fields;
  for (const char* name : core::kVoucherFieldNames) {
    const QString n = QString::fromUtf8(name);
    FieldType type = FieldType::kText;
    int width = 30;
    if (n == "年" || n == "月" || n == "日" || n.endsWith("金额") || n.startsWith("备用金额") || n == "余额")
      type = FieldType::kDouble;
    if (n == "号" || n == "行次" || n == "附件") type = FieldType::kInt;
    if (n == "系统生成") type = FieldType::kLogical;
    if (n == "对账信息") width = 60;
    fields.append({n, type, type == FieldType::kText ? width : 0});
  }
  return fields;
}

accounting::VoucherFiles& files() {
  static accounting::VoucherFiles f = [] {
    accounting::VoucherFiles v{dir().path() + "/hsk", dir().path() + "/lsk", dir().path() + "/ftk", kPassword};
    for (const char* folder : {"hsk", "lsk", "ftk", "raw"}) must(QDir().mkpath(dir().path() + "/" + folder));
    must(create_table(v.voucher_table(), voucher_fields(), kPassword));
    close_all_tables();
    sqlite3* db = raw_open(v.voucher_table());
    must(raw_exec(db, "BEGIN"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO data VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,1,'','','','李会计',0,'','','',0)", -1,
                       &st, nullptr);
    for (int y = 0; y < kYears; ++y) {
      const int year = kCurrentYear - kYears + 1 + y;
      for (int i = 0; i < kLinesPerYear; ++i) {
        const int voucher = i / kLinesPerVoucher;
        const int month = voucher * 12 / (kLinesPerYear / kLinesPerVoucher) + 1;
        const int line = i % kLinesPerVoucher + 1;
        sqlite3_reset(st);
        sqlite3_bind_double(st, 1, year);
        sqlite3_bind_double(st, 2, month);
        sqlite3_bind_double(st, 3, 15);
        sqlite3_bind_int(st, 4, voucher + 1);
        sqlite3_bind_int(st, 5, line);
        sqlite3_bind_text(st, 6, "假", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "日常收支", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, line % 2 ? "现金" : "营业收入", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, line % 2 ? "现金" : "营业收入", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 10, "", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 11, line % 2 ? 100.0 : 0.0);
        sqlite3_bind_double(st, 12, line % 2 ? 0.0 : 100.0);
        sqlite3_bind_text(st, 13, line % 2 ? "真" : "假", -1, SQLITE_STATIC);
        sqlite3_step(st);
      }
    }
    sqlite3_finalize(st);
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    QString error;
    must(accounting::ensure_voucher_index(v, &error));
    close_all_tables();
    return v;
  }();
  return f;
}

void BM_VoucherOpenMonth_Table(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  for (auto _ : state) {
    QString error;
    must(accounting::make_year_copy(f, kCurrentYear, &error));
    must(accounting::make_month_copy(f, kMonth, &error));
    const QStringList numbers = accounting::month_voucher_numbers(f, &error);
    if (numbers.isEmpty()) std::abort();
    benchmark::DoNotOptimize(numbers.size());
  }
}

// The same two copies into new files (in table order, the month by 号) and the
// distinct numbers, on one connection.
void BM_VoucherOpenMonth_Raw(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  const QString year_copy = dir().path() + "/raw/dnpzxsk.edb";
  const QString month_copy = dir().path() + "/raw/dypzxsk.edb";
  for (auto _ : state) {
    QFile::remove(year_copy);
    QFile::remove(month_copy);
    sqlite3* db = raw_open(year_copy);
    must(raw_exec(db, QString("ATTACH '%1' AS pz").arg(f.voucher_table())));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, "CREATE TABLE main.data AS SELECT * FROM pz.data WHERE 0"));
    must(raw_exec(db, QString("INSERT INTO main.data SELECT * FROM pz.data WHERE 年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 "
                              "ORDER BY rowid")
                          .arg(kCurrentYear)));
    must(raw_exec(db, "COMMIT"));
    must(raw_exec(db, QString("ATTACH '%1' AS m").arg(month_copy)));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, "CREATE TABLE m.data AS SELECT * FROM main.data WHERE 0"));
    must(raw_exec(db, QString("INSERT INTO m.data SELECT * FROM main.data WHERE 月 BETWEEN %1 - 1e-7 AND %1 + 1e-7 "
                              "ORDER BY 号, rowid")
                          .arg(kMonth)));
    must(raw_exec(db, "COMMIT"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT DISTINCT 号 FROM m.data ORDER BY 号", -1, &st, nullptr);
    int numbers = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++numbers;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (numbers == 0) std::abort();
    benchmark::DoNotOptimize(numbers);
  }
}

}  // namespace

BENCHMARK(BM_VoucherOpenMonth_Table)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_VoucherOpenMonth_Raw)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
