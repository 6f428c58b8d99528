// The year-end carry-forward for December at five years of vouchers (100,000
// lines, 300 first-level subjects, 2,000 detail subjects), beside raw SQLite doing
// the same work on the same files: last December's rows of bb and mxbb and the
// year's lines of pz into the four work tables, the grouped sums replacing the
// work tables' records, and the period's rows of bb and mxbb replaced in one
// transaction.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_table.h"
#include "bench_support.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kYears = 5;
constexpr int kLinesPerYear = 20000;
constexpr int kSubjects = 300;
constexpr int kDetailSubjects = 2000;
constexpr int kSubjectsWithDetails = 100;  // 20 details each
constexpr int kCurrentYear = 2026;
constexpr int kMonth = 12;

QString password() { return platform::settings::table_password(); }

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

QByteArray subject_name(int i) { return QString("科目%1").arg(i, 3, 10, QChar('0')).toUtf8(); }
QByteArray detail_name(int i) { return QString("明细%1").arg(i, 4, 10, QChar('0')).toUtf8(); }
const char* direction_of(int subject) { return subject % 3 == 2 ? "假" : "真"; }

// The voucher files: pz with five years of lines (every fourth voucher entered by
// hand: a header line and its detail line; the rest system lines, a detail on
// those of the subjects that have details), bb and mxbb with last December's rows
// of every subject and detail subject.
accounting::VoucherFiles& files() {
  static accounting::VoucherFiles f = [] {
    const QString root = dir().path();
    qputenv("TESSARO_HOME", root.toUtf8());
    accounting::VoucherFiles v = accounting::voucher_files(root + "/hsk", password());
    for (const char* folder : {"hsk", "lsk", "raw"}) must(QDir().mkpath(root + "/" + folder));
    const QString ys = platform::files::ys_dir() + "/hsk/";
    must(create_table_like(v.voucher_table(), ys + "pz.edb", password()));
    must(create_table_like(v.books_folder + "/bb.edb", ys + "bb.edb", password()));
    must(create_table_like(v.books_folder + "/mxbb.edb", ys + "mxbb.edb", password()));
    close_all_tables();

    sqlite3* db = raw_open(v.voucher_table());
    must(raw_exec(db, "BEGIN"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO data VALUES (?,?,15,?,?,?,'日常',?,?,?,?,?,?,0,0,1,'','','','李会计',0,'','','',?)",
        -1, &st, nullptr);
    auto line = [&](int year, int month, int number, int line_no, const char* kind, const QByteArray& ledger,
                    const QByteArray& account, const QByteArray& detail, double debit, double credit,
                    const char* direction, int system) {
      sqlite3_reset(st);
      sqlite3_bind_double(st, 1, year);
      sqlite3_bind_double(st, 2, month);
      sqlite3_bind_int(st, 3, number);
      sqlite3_bind_int(st, 4, line_no);
      sqlite3_bind_text(st, 5, kind, -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 6, ledger.constData(), ledger.size(), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 7, account.constData(), account.size(), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 8, detail.constData(), detail.size(), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 9, debit);
      sqlite3_bind_double(st, 10, credit);
      sqlite3_bind_text(st, 11, direction, -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 12, system);
      sqlite3_step(st);
    };
    int seed = 1;
    auto next = [&seed](int n) {
      seed = seed * 1103515245 + 12345;
      return ((seed >> 8) & 0x7fffff) % n;
    };
    for (int y = 0; y < kYears; ++y) {
      const int year = kCurrentYear - kYears + 1 + y;
      int written = 0;
      for (int voucher = 1; written < kLinesPerYear; ++voucher) {
        const int month = written * 12 / kLinesPerYear + 1;
        const double amount = 1 + next(100000) / 100.0;
        int line_no = 0;
        for (const bool debit : {true, false}) {
          const int s = next(kSubjects);
          const QByteArray subject = subject_name(s);
          const QByteArray detail = s < kSubjectsWithDetails ? detail_name(s * 20 + next(20)) : QByteArray();
          const double d = debit ? amount : 0;
          const double c = debit ? 0 : amount;
          if (voucher % 4 == 0 && !detail.isEmpty()) {
            line(year, month, voucher, ++line_no, "真", subject, subject, "", d, c, direction_of(s), 0);
            line(year, month, voucher, ++line_no, "假", "", subject, detail, d, c, direction_of(s), 1);
            written += 2;
          } else {
            line(year, month, voucher, ++line_no, "假", subject, subject, detail, d, c, direction_of(s), 1);
            written += 1;
          }
        }
      }
    }
    sqlite3_finalize(st);
    must(raw_exec(db, "COMMIT"));
    const QString last = QString::number(kCurrentYear - 1);
    must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(v.books_folder + "/bb.edb")));
    must(raw_exec(db, QString("ATTACH '%1' AS mx").arg(v.books_folder + "/mxbb.edb")));
    must(raw_exec(db, "BEGIN"));
    for (int s = 0; s < kSubjects; ++s) {
      must(raw_exec(db, QString("INSERT INTO bb.data VALUES (%1, 12, 31, '%2', %3, %4, %5, '%6')")
                            .arg(last, QString::fromUtf8(subject_name(s)))
                            .arg(50000 + s)
                            .arg(40000 + s)
                            .arg(QString::fromUtf8(direction_of(s)) == "真" ? 10000 : -10000)
                            .arg(QString::fromUtf8(direction_of(s)))));
    }
    for (int d = 0; d < kDetailSubjects; ++d) {
      const int s = d / 20;
      must(raw_exec(db, QString("INSERT INTO mx.data VALUES (%1, 12, 31, '%2', '%3', %4, %5, %6, '%7')")
                            .arg(last, QString::fromUtf8(subject_name(s)), QString::fromUtf8(detail_name(d)))
                            .arg(2500)
                            .arg(2000)
                            .arg(500)
                            .arg(QString::fromUtf8(direction_of(s)))));
    }
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    // The voucher window keeps a year index in pz: a book of several years has it.
    QString error;
    must(accounting::ensure_voucher_index(v, &error));
    close_all_tables();
    return v;
  }();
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
  const QString raw = dir().path() + "/raw/";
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

BENCHMARK(BM_CarryForward_Table)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CarryForward_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
