// The funds document query and the reconciliation-note summary over a busy year,
// each beside raw SQLite doing the same filtered copy and read in the same run.
// - FundsMonth: the month query over a year of 50,000 finance documents: March's
//   documents copied into the window's work table, then read into the grid's rows.
// - ReconciliationSummary: 统计 over a year of 100,000 sales document headers: the
//   headers of a customer in the second quarter copied into the work table, then
//   read with their notes and total.
// Both sides are cold (each run opens its files).
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "bench_support.h"
#include "book_fixture.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"
#include "raw_sqlite.h"
#include "statistics/funds_query.h"
#include "statistics/reconciliation_summary.h"

using namespace platform::db;

namespace {

const char* kPassword = "bench";
const char* kPrefixes[] = {"SH", "ST", "ZX", "FH", "FJ", "TX", "ZY", "TJ"};

QString file(const QString& name) { return book_fixture::scratch_path(name); }
using book_fixture::bind_text;

QString day_text(int i, int count) {
  return QDate(2026, 1, 1).addDays(qint64(i) * 365 / count).toString("yyyy-MM-dd") + " 10:00:00";
}

// cwk's year table of 2026: 50,000 documents of every type over the year.
const QString& finance_year() {
  static const QString path = [] {
    const QString p = file("bjbfcwltt.edb");
    must(create_table(p,
                      {{"日期", FieldType::kDateTime, 0},
                       {"单据号", FieldType::kText, 20},
                       {"单位名", FieldType::kText, 30},
                       {"金额", FieldType::kDouble, 0},
                       {"内容", FieldType::kText, 100},
                       {"综合", FieldType::kText, 100}},
                      kPassword));
    close_all_tables();
    sqlite3* db = raw_open(p);
    must(raw_exec(db, "BEGIN"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO data(日期, 单据号, 单位名, 金额, 内容, 综合) VALUES (?,?,?,?,?,?)", -1, &st,
                       nullptr);
    const int count = 50000;
    for (int i = 0; i < count; ++i) {
      bind_text(st, 1, day_text(i, count));
      bind_text(st, 2, QString("%1%2").arg(kPrefixes[i % 8]).arg(i, 8, 10, QChar('0')));
      bind_text(st, 3, QString("往来单位%1").arg(i % 300));
      sqlite3_bind_double(st, 4, 100.0 + i % 97);
      bind_text(st, 5, QString("第%1笔款项").arg(i));
      bind_text(st, 6, QString("经手%1$制单%2$备注$%3").arg(i % 5).arg(i % 3).arg(i % 8));
      must(sqlite3_step(st) == SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    return p;
  }();
  return path;
}

// xsk's header table of 2026: 100,000 posted documents of 200 customers.
const QString& sales_headers() {
  static const QString path = [] {
    must(QDir().mkpath(file("xsk")));
    const QString p = file("xsk/") + documents::document_header_table_name(QDate(2026, 1, 1));
    constexpr int count = 100000;
    book_fixture::write_document_headers(p, kPassword, count, [](int i) {
      documents::DocumentHeader h;
      h.date = QDateTime::fromString(day_text(i, count), "yyyy-MM-dd HH:mm:ss");
      h.number = QString("PF%1").arg(i, 10, 10, QChar('0'));
      h.partner = QString("客户%1").arg(i % 200);
      h.amount = 50.0 + i % 31;
      h.general = QString("a$b$c$第%1单对账$e").arg(i);
      h.settlement = "1$2$3$4$5$6";
      return h;
    });
    return p;
  }();
  return path;
}

// A fresh work file with the listed columns, the source attached, the copy made,
// as the program makes it: a new file without a journal, synced once. The
// program's copy fills the new file before it is synced (`copied`); an empty work
// table it makes first is filled afterwards with the journal.
sqlite3* raw_copy(const QString& work, const QString& source, const char* columns, const QString& select,
                  bool copied) {
  sqlite3* db = raw_open_new(work);
  must(raw_exec(db, QString("ATTACH '%1' AS src").arg(source)));
  if (copied) {
    must(raw_exec(db, QString("BEGIN; CREATE TABLE data(%1); INSERT INTO data %2; COMMIT")
                          .arg(QString::fromUtf8(columns), select)));
    raw_sync_folder(work);
  } else {
    must(raw_exec(db, QString("CREATE TABLE data(%1)").arg(columns)));
    raw_sync_folder(work);
    raw_journal_again(db);
    must(raw_exec(db, "INSERT INTO data " + select));
  }
  return db;
}

void BM_FundsMonth_Table(benchmark::State& state) {
  const QString year = finance_year();
  qsizetype rows = 0;
  for (auto _ : state) {
    QString error;
    if (!statistics::copy_funds_month(year, kPassword, 3, QString(), file("anyt.edb"), &error))
      state.SkipWithError(error.toUtf8().constData());
    rows = statistics::read_funds_rows(file("anyt.edb"), kPassword).size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * 50000);
}

void BM_FundsMonth_Raw(benchmark::State& state) {
  const QString year = finance_year();
  int rows = 0;
  for (auto _ : state) {
    sqlite3* db = raw_copy(file("raw_anyt.db"), year,
                           "日期 TEXT, 单据号 TEXT, 单位名 TEXT, 金额 REAL, 内容 TEXT, 综合 TEXT",
                           "SELECT 日期, 单据号, 单位名, 金额, 内容, 综合 FROM src.data WHERE "
                           "substr(日期, 6, 2) = '03' ORDER BY rowid",
                           true);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM data ORDER BY rowid", -1, &st, nullptr);
    QList<QStringList> texts;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QDateTime when = QDateTime::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                                   "yyyy-MM-dd HH:mm:ss");
      QStringList row{platform::text::date_text(platform::text::date_part(when))};
      for (int c : {1, 2, 4, 5}) row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      row.insert(3, platform::text::to_text(sqlite3_column_double(st, 3)));
      texts << row;
    }
    sqlite3_finalize(st);
    rows = int(texts.size());
    sqlite3_close(db);
  }
  state.counters["rows"] = rows;
  state.SetItemsProcessed(state.iterations() * 50000);
}

void BM_ReconciliationSummary_Table(benchmark::State& state) {
  sales_headers();
  qsizetype rows = 0;
  statistics::ReconciliationFilter filter{QDate(2026, 4, 1), QDate(2026, 6, 30), QString("客户7")};
  for (auto _ : state) {
    QString error;
    if (!statistics::copy_reconciliation_records(file("xsk"), kPassword, 2026, filter, file("zztj.edb"), &error))
      state.SkipWithError(error.toUtf8().constData());
    rows = statistics::read_reconciliation_rows(file("zztj.edb"), kPassword).rows.size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_ReconciliationSummary_Raw(benchmark::State& state) {
  const QString headers = sales_headers();
  int rows = 0;
  for (auto _ : state) {
    sqlite3* db =
        raw_copy(file("raw_zztj.db"), headers, "日期 TEXT, 单据号 TEXT, 单位名 TEXT, 金额 REAL, 综合 TEXT",
                 "SELECT 日期, 单据号, 单位名, 金额, 综合 FROM src.data WHERE 日期 >= '2026-04-01' AND "
                 "日期 < '2026-07-01' AND 单位名 = '客户7' ORDER BY rowid",
                 false);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM data ORDER BY rowid", -1, &st, nullptr);
    QList<QStringList> texts;
    double total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QDateTime when = QDateTime::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                                   "yyyy-MM-dd HH:mm:ss");
      const QString amount = platform::text::to_text(sqlite3_column_double(st, 3));
      const QStringList parts = platform::text::split_text(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))), "$");
      texts << QStringList{platform::text::date_text(platform::text::date_part(when)),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))), amount,
                           parts.size() >= 5 ? parts[3] : parts.join("$")};
      total += platform::text::to_number(amount);
    }
    sqlite3_finalize(st);
    rows = int(texts.size());
    benchmark::DoNotOptimize(total);
    sqlite3_close(db);
  }
  state.counters["rows"] = rows;
  state.SetItemsProcessed(state.iterations() * 100000);
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_FundsMonth, 10);
TESSARO_RATIO_BENCHMARK(BM_ReconciliationSummary, 10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
