// The ledgers' table work on a book of five years of vouchers (100,000 lines, 300
// subjects, half of the lines detail lines), beside raw SQLite doing the same
// work on the same files:
// - LedgerPages: the year snapshot of pz.edb, then the first-level page of one
//   subject and the detail page of one detail subject for a month: the grouped
//   sums of the December balance rows and of the earlier months, the month's
//   sums and its lines copied sorted by 号 and read.
// - MultiColumnPage: the page of a multi-column subject whose book holds 20,000
//   rows over the five years: the month's book rows, the month's detail lines
//   spread into their columns, the copy by 号 and the sums of the year so far.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/multi_column_ledger.h"
#include "accounting/setup/multi_column_books.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kYears = 5;
constexpr int kLinesPerYear = 20000;
constexpr int kSubjects = 300;
constexpr int kDetails = 5;
constexpr int kCurrentYear = 2026;
constexpr int kMonth = 6;
const QString kSubject = QStringLiteral("科目007");
const QString kDetailSubject = QStringLiteral("科目008");
const QString kDetail = QStringLiteral("明细3");

QString password() { return book_fixture::shipped_password(); }
using book_fixture::scratch_path;

QString subject_name(int i) { return QString("科目%1").arg(i % kSubjects, 3, 10, QChar('0')); }

const accounting::LedgerFiles& files() {
  static accounting::LedgerFiles f = [] {
    accounting::LedgerFiles v{scratch_path("hsk"), scratch_path("lsk/ledger"), password()};
    book_fixture::make_folders(book_fixture::scratch().path(), {"hsk", "lsk/ledger", "raw"});
    for (const char* table : {"pz.edb", "bb.edb", "mxbb.edb"})
      book_fixture::make_like_shipped(v.books_folder + "/" + table, QString("hsk/") + table, password());
    close_all_tables();
    sqlite3* db = raw_open(v.voucher_table());
    must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(v.books_folder + "/bb.edb")));
    must(raw_exec(db, QString("ATTACH '%1' AS mxbb").arg(v.books_folder + "/mxbb.edb")));
    must(raw_exec(db, "BEGIN"));
    {
      book_fixture::RecordWriter pz(db, "data", book_fixture::kVoucherFields);
      for (int y = 0; y < kYears; ++y) {
        const int year = kCurrentYear - kYears + 1 + y;
        for (int i = 0; i < kLinesPerYear; ++i) {
          const int month = i * 12 / kLinesPerYear + 1;
          const bool detail = i % 2 == 1;
          core::VoucherLine l =
              book_fixture::voucher_line(year, month, 15, i / 4 + 1, i % 4 + 1, "日常收支",
                                         subject_name(i / 2), i % 3 ? 100.0 : 0.0, i % 3 ? 0.0 : 100.0, "真");
          if (detail) {
            l.ledger_subject.clear();
            l.detail_subject = QString("明细%1").arg(i / 2 % kDetails);
          }
          l.attachments = 1;
          l.system_made = false;
          pz.add(l);
        }
      }
    }
    for (int s = 0; s < kSubjects; ++s) {
      for (int y = kCurrentYear - kYears; y < kCurrentYear; ++y) {
        must(raw_exec(db, QString("INSERT INTO bb.data (年, 月, 总账科目, 借方金额, 贷方金额, 方向) VALUES "
                                  "(%1, 12, '%2', 1000, 400, '真')")
                              .arg(y)
                              .arg(subject_name(s))));
        for (int d = 0; d < kDetails; ++d) {
          must(raw_exec(db, QString("INSERT INTO mxbb.data (年, 月, 总账科目, 明细科目, 借方金额, 贷方金额, 方向) "
                                    "VALUES (%1, 12, '%2', '明细%3', 100, 40, '真')")
                                .arg(y)
                                .arg(subject_name(s))
                                .arg(d)));
        }
      }
    }
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    close_all_tables();
    return v;
  }();
  return f;
}

void BM_LedgerPages_Table(benchmark::State& state) {
  const accounting::LedgerFiles& f = files();
  const accounting::LedgerPeriod period{kCurrentYear, kMonth};
  for (auto _ : state) {
    QString error;
    must(accounting::load_ledger_year(f, QString::number(kCurrentYear), &error));
    const auto first = accounting::build_first_level_page(f, kSubject, "真", period, &error);
    const auto detail = accounting::build_detail_page(f, kDetailSubject, kDetail, "真", period, &error);
    if (!first || !detail || first->rows.size() < 4 || detail->rows.size() < 4) std::abort();
    benchmark::DoNotOptimize(first->rows.size() + detail->rows.size());
  }
}

// A work table made on the connection: `path` := the select's rows.
void raw_make(sqlite3* db, const QString& path, const QString& select) {
  QFile::remove(path);
  must(raw_exec(db, QString("ATTACH '%1' AS w").arg(path)));
  must(raw_exec(db, "BEGIN"));
  must(raw_exec(db, "CREATE TABLE w.data AS " + select));
  must(raw_exec(db, "COMMIT"));
  must(raw_exec(db, "DETACH w"));
}

// Reads every row of a work table.
int raw_scan(sqlite3* db, const QString& path) {
  must(raw_exec(db, QString("ATTACH '%1' AS r").arg(path)));
  const int rows = raw_read(db, "SELECT * FROM r.data");
  must(raw_exec(db, "DETACH r"));
  return rows;
}

QString near(const QString& field, int value) {
  return QString("%1 BETWEEN %2 - 1e-7 AND %2 + 1e-7").arg(field).arg(value);
}

// The same copies, GROUP BY sums and sorted scans on one connection.
void BM_LedgerPages_Raw(benchmark::State& state) {
  const accounting::LedgerFiles& f = files();
  const QString raw = scratch_path("raw/");
  const QString snapshot = raw + "bnpzsjk.edb";
  for (auto _ : state) {
    QFile::remove(snapshot);
    sqlite3* db = raw_open(snapshot);
    must(raw_exec(db, QString("ATTACH '%1' AS pz").arg(f.voucher_table())));
    must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(f.books_folder + "/bb.edb")));
    must(raw_exec(db, QString("ATTACH '%1' AS mxbb").arg(f.books_folder + "/mxbb.edb")));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, "CREATE TABLE main.data AS SELECT * FROM pz.data WHERE 0"));
    must(raw_exec(db, "INSERT INTO main.data SELECT * FROM pz.data WHERE " + near("年", kCurrentYear) +
                          " ORDER BY rowid"));
    must(raw_exec(db, "COMMIT"));
    const QString year = near("年", kCurrentYear) + " AND ";
    // The first-level page.
    raw_make(db, raw + "fljs.edb",
             QString("SELECT 总账科目, sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额, 方向 FROM bb.data WHERE %1 "
                     "AND %2 AND 总账科目 = '%3' GROUP BY 总账科目")
                 .arg(near("年", kCurrentYear - 1), near("月", 12), kSubject));
    raw_make(db, raw + "fljs1.edb",
             QString("SELECT 总账科目, sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额 FROM main.data WHERE %1 月 "
                     "< %2 - 1e-7 AND 总账科目 = '%3' GROUP BY 总账科目")
                 .arg(year)
                 .arg(kMonth)
                 .arg(kSubject));
    raw_make(db, raw + "lspz.edb",
             QString("SELECT 月, 日, 号, 总账科目, 摘要, 借方金额, 贷方金额, 余额, 方向 FROM main.data WHERE %1 %2 AND "
                     "总账科目 = '%3' ORDER BY 号, rowid")
                 .arg(year, near("月", kMonth), kSubject));
    int rows = raw_scan(db, raw + "fljs.edb") + raw_scan(db, raw + "fljs1.edb") + raw_scan(db, raw + "lspz.edb");
    // The detail page.
    const QString of_detail = QString("核算科目 = '%1' AND 明细科目 = '%2' AND 颜色 <> '真'").arg(kDetailSubject, kDetail);
    raw_make(db, raw + "mxfljs.edb",
             QString("SELECT 明细科目, sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额, 方向 FROM mxbb.data WHERE "
                     "%1 AND %2 AND 总账科目 = '%3' AND 明细科目 = '%4' GROUP BY 明细科目")
                 .arg(near("年", kCurrentYear - 1), near("月", 12), kDetailSubject, kDetail));
    raw_make(db, raw + "mxfljs1.edb",
             QString("SELECT 明细科目, sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额 FROM main.data WHERE %1 月 < "
                     "%2 - 1e-7 AND %3 GROUP BY 明细科目")
                 .arg(year)
                 .arg(kMonth)
                 .arg(of_detail));
    raw_make(db, raw + "fljs2.edb",
             QString("SELECT 明细科目, sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额 FROM main.data WHERE %1 %2 "
                     "AND %3 GROUP BY 明细科目")
                 .arg(year, near("月", kMonth), of_detail));
    raw_make(db, raw + "slpzpx.edb",
             QString("SELECT 月, 日, 号, 摘要, 核算科目, 明细科目, 借方金额, 贷方金额, 余额, 方向 FROM main.data WHERE "
                     "%1 %2 AND %3 ORDER BY 号, rowid")
                 .arg(year, near("月", kMonth), of_detail));
    rows += raw_scan(db, raw + "mxfljs.edb") + raw_scan(db, raw + "mxfljs1.edb") + raw_scan(db, raw + "fljs2.edb") +
            raw_scan(db, raw + "slpzpx.edb");
    sqlite3_close(db);
    if (rows < 4) std::abort();
    benchmark::DoNotOptimize(rows);
  }
}


// The multi-column book of 科目007: 房租, 水电, 办公费; 20,000 rows over the five years.
const QString kBookSubject = QStringLiteral("科目007");
void make_book() {
  static bool made = false;
  if (made) return;
  made = true;
  const accounting::LedgerFiles& f = files();
  const FieldList fields = accounting::build_multi_column_book_fields({"明细0", "明细1", "明细2"});
  must(create_table(f.books_folder + "/" + kBookSubject + "fzpzmb.edb", fields, password()));
  must(create_table(f.books_folder + "/" + kBookSubject + "fzpz.edb", fields, password()));
  close_all_tables();
  sqlite3* db = raw_open(f.books_folder + "/" + kBookSubject + "fzpz.edb");
  must(raw_exec(db, "BEGIN"));
  for (int i = 0; i < 20000; ++i) {
    must(raw_exec(db, QString("INSERT INTO data VALUES (%1, %2, 1, %3, '分摊', 90, 0, 0, 1, '真', 30, 30, 30)")
                          .arg(kCurrentYear - kYears + 1 + i / 4000)
                          .arg(i % 4000 * 12 / 4000 + 1)
                          .arg(i % 4000 + 1)));
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);
}

void BM_MultiColumnPage_Table(benchmark::State& state) {
  const accounting::LedgerFiles& f = files();
  make_book();
  QString error;
  must(accounting::load_ledger_year(f, QString::number(kCurrentYear), &error));
  for (auto _ : state) {
    const accounting::MultiColumnBuild built =
        accounting::build_multi_column_page(f, kBookSubject, "真", {kCurrentYear, kMonth});
    if (!built.page || built.page->rows.size() < 3) std::abort();
    benchmark::DoNotOptimize(built.page->rows.size());
  }
}

// The same copies and sums on one connection.
void BM_MultiColumnPage_Raw(benchmark::State& state) {
  const accounting::LedgerFiles& f = files();
  make_book();
  const QString raw = scratch_path("raw/");
  const QString book = f.books_folder + "/" + kBookSubject + "fzpz.edb";
  for (auto _ : state) {
    QFile::remove(raw + "snapshot.edb");
    sqlite3* db = raw_open(raw + "snapshot.edb");
    must(raw_exec(db, QString("ATTACH '%1' AS book").arg(book)));
    must(raw_exec(db, QString("ATTACH '%1' AS year").arg(f.year_snapshot())));
    const QString month = near("年", kCurrentYear) + " AND " + near("月", kMonth);
    raw_make(db, raw + "mc.edb", "SELECT * FROM book.data WHERE " + month);
    raw_make(db, raw + "mclines.edb",
             QString("SELECT 月, 日, 号, 明细科目, 摘要, 借方金额, 贷方金额, 余额, 方向 FROM year.data WHERE %1 AND "
                     "核算科目 = '%2' AND 明细科目 <> ''")
                 .arg(month, kBookSubject));
    must(raw_exec(db, QString("ATTACH '%1' AS mc").arg(raw + "mc.edb")));
    must(raw_exec(db, QString("ATTACH '%1' AS ml").arg(raw + "mclines.edb")));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, "INSERT INTO mc.data (月, 日, 号, 摘要, 借方金额, 贷方金额, 明细0) SELECT 月, 日, 号, 摘要, "
                      "借方金额, 贷方金额, 借方金额 - 贷方金额 FROM ml.data"));
    must(raw_exec(db, "COMMIT"));
    must(raw_exec(db, "DETACH ml"));
    raw_make(db, raw + "mczs.edb", "SELECT * FROM mc.data ORDER BY 号, rowid");
    must(raw_exec(db, "DETACH mc"));
    int rows = raw_scan(db, raw + "mczs.edb");
    // The month's totals, then the year's: per detail the lines on each side and the book's column.
    const QString lines = near("年", kCurrentYear) + QString(" AND 月 <= %1 + 1e-7 AND 核算科目 = '%2'")
                              .arg(kMonth)
                              .arg(kBookSubject);
    const QString book_rows = near("年", kCurrentYear) + QString(" AND 月 <= %1 + 1e-7 AND 摘要 <> '本月合计'").arg(kMonth);
    QStringList sums = {"SELECT sum(借方金额), sum(贷方金额), sum(明细0), sum(明细1), sum(明细2) FROM mc.data",
                        "SELECT sum(借方金额), sum(贷方金额) FROM year.data WHERE " + lines + " AND 明细科目 <> ''",
                        "SELECT sum(借方金额), sum(贷方金额) FROM book.data WHERE " + book_rows};
    for (int d = 0; d < 3; ++d) {
      sums << QString("SELECT sum(借方金额) FROM year.data WHERE %1 AND 明细科目 = '明细%2' AND 贷方金额 BETWEEN -1e-7 AND 1e-7")
                  .arg(lines)
                  .arg(d)
           << QString("SELECT sum(贷方金额) FROM year.data WHERE %1 AND 明细科目 = '明细%2' AND 借方金额 BETWEEN -1e-7 AND 1e-7")
                  .arg(lines)
                  .arg(d)
           << QString("SELECT sum(明细%1) FROM book.data WHERE %2").arg(d).arg(book_rows);
    }
    must(raw_exec(db, QString("ATTACH '%1' AS mc").arg(raw + "mczs.edb")));
    for (const QString& sql : sums) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW) ++rows;
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
  }
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_LedgerPages, 20);
TESSARO_RATIO_BENCHMARK(BM_MultiColumnPage, 20);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
