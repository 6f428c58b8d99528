// The cashier windows over a busy shop: each case beside raw SQLite doing the same
// work on the same files in the same run.
// - CashierSummary: the handover window's summary over 50,000 open statement
//   records of 20 cashiers (with carry-overs among them), read into its rows.
// - ReceiptHistoryMonth: a month's 收银查询 over a five-year handover archive of
//   500,000 records: the month's receipts copied into the work table, then summed
//   per cashier.
// Both sides are cold (each run opens its files), and both make the work table as
// a new file without a journal, synced once.
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>

#include "bench_support.h"
#include "book_fixture.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"
#include "statistics/cashier_handover.h"

using namespace platform::db;

namespace {

const char* kPassword = "bench";

QString file(const QString& name) { return book_fixture::scratch_path(name); }

// A statement-layout table of `count` records spread from `first` over `days`.
QString statement_table(const QString& name, int count, const QDate& first, int days) {
  const QString path = file(name);
  must(create_table(path, documents::statement_record_fields(), kPassword));
  close_all_tables();
  sqlite3* db = raw_open(path);
  must(raw_exec(db, "BEGIN"));
  {
    book_fixture::RecordWriter records(db, "data", book_fixture::kStatementFields);
    for (int i = 0; i < count; ++i) {
      const bool carry = i % 50 == 49;
      documents::StatementRecord r;
      r.date = first.addDays(qint64(i) * days / count);
      r.document_number = carry ? QString("交班移交") : QString("LS%1").arg(i);
      r.partner = "零售客户";
      r.payee = QString("收银员%1").arg(i % 20);
      r.amount_due = 1.5;
      r.cash = 10.0 + i % 7;
      r.credit = 4.5;
      r.card = 6;
      r.points = 7.5;
      r.gift = 9;
      r.handover = carry;
      records.add(r);
    }
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);
  return path;
}

const QString& open_statement() {
  static const QString path = statement_table("spdzd.edb", 50000, QDate(2026, 3, 1), 31);
  return path;
}

const QString& five_year_archive() {
  static const QString path = statement_table("cxdzd.edb", 500000, QDate(2022, 1, 1), 5 * 365);
  return path;
}

// The rows a raw GROUP BY gives, read into texts as the windows read theirs.
int read_grouped(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  QList<QStringList> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    QStringList row{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))};
    for (int c = 1; c < sqlite3_column_count(st); ++c) row << QString::number(sqlite3_column_double(st, c));
    rows << row;
  }
  sqlite3_finalize(st);
  return int(rows.size());
}

void BM_CashierSummary_Table(benchmark::State& state) {
  const QString path = open_statement();
  qsizetype rows = 0;
  for (auto _ : state) {
    QList<statistics::CashierSums> sums;
    QString error;
    if (!statistics::cashier_summary(path, kPassword, &sums, &error)) state.SkipWithError(error.toUtf8().constData());
    QList<QStringList> texts;
    for (const statistics::CashierSums& s : sums) texts << statistics::summary_row_texts(s);
    rows = texts.size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * 50000);
}

void BM_CashierSummary_Raw(benchmark::State& state) {
  const QString path = open_statement();
  int rows = 0;
  for (auto _ : state) {
    sqlite3* db = raw_open(path);
    rows = read_grouped(
        db,
        "SELECT 收款人, total(CASE WHEN open THEN 应收金额 END), total(CASE WHEN open THEN 现收金额 END) + "
        "total(CASE WHEN carry THEN 现收金额 END), total(CASE WHEN open THEN 挂账金额 END), total(CASE WHEN open THEN "
        "卡抵金额 END), total(CASE WHEN open THEN 分抵金额 END), total(CASE WHEN open THEN 赠送金额 END), total(CASE WHEN "
        "carry THEN 现收金额 END) FROM (SELECT *, NOT 收款 AND 单据编号 <> '交班移交' AS open, 收款 AND 单据编号 = "
        "'交班移交' AS carry FROM data) GROUP BY 收款人 ORDER BY min(rowid)");
    sqlite3_close(db);
  }
  state.counters["rows"] = rows;
  state.SetItemsProcessed(state.iterations() * 50000);
}

void BM_ReceiptHistoryMonth_Table(benchmark::State& state) {
  const QString archive = five_year_archive();
  qsizetype rows = 0;
  for (auto _ : state) {
    bool empty = false;
    QString error;
    QList<statistics::CashierSums> sums;
    const statistics::HistoryQuery query{QDate(2025, 3, 1), QDate(2025, 3, 31), false, std::nullopt};
    if (!statistics::copy_history_records(archive, file("lsglk.edb"), kPassword, query, &empty, &error) ||
        !statistics::history_summary(file("lsglk.edb"), kPassword, &sums, &error))
      state.SkipWithError(error.toUtf8().constData());
    QList<QStringList> texts;
    for (const statistics::CashierSums& s : sums) texts << statistics::history_row_texts(s);
    rows = texts.size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * 500000);
}

void BM_ReceiptHistoryMonth_Raw(benchmark::State& state) {
  const QString archive = five_year_archive();
  const QString work = file("raw_lsglk.db");
  int rows = 0;
  bool ok = true;
  for (auto _ : state) {
    // The work table a new file, made and filled in one transaction as the
    // program makes its copies.
    sqlite3* db = raw_open_new(work);
    ok = raw_exec(db, QString("ATTACH '%1' AS src").arg(archive)) && ok;
    ok = raw_exec(
             db,
             "BEGIN; CREATE TABLE data(日期 TEXT, 单据编号 TEXT, 往来单位 TEXT, 收款人 TEXT, 应收金额 REAL, "
             "现收金额 REAL, 挂账金额 REAL, 卡抵金额 REAL, 分抵金额 REAL, 赠送金额 REAL, 收款 INTEGER)") &&
         ok;
    ok =
        raw_exec(db,
                 "INSERT INTO data SELECT * FROM src.data WHERE 收款 = 0 AND 日期 >= '2025-03-01' AND 日期 < "
                 "'2025-04-01' ORDER BY rowid; COMMIT") &&
        ok;
    raw_sync_folder(work);
    rows = read_grouped(db,
                        "SELECT 收款人, total(应收金额), total(现收金额), total(挂账金额), total(卡抵金额), "
                        "total(分抵金额), total(赠送金额) FROM data GROUP BY 收款人 HAVING abs(total(现收金额)) > "
                        "1e-7 ORDER BY min(rowid)");
    sqlite3_close(db);
  }
  if (!ok) state.SkipWithError("the raw query failed");
  state.counters["rows"] = rows;
  state.SetItemsProcessed(state.iterations() * 500000);
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_CashierSummary, 10);
TESSARO_RATIO_BENCHMARK(BM_ReceiptHistoryMonth, 5);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
