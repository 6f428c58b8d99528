// "生成" of the balance sheet and of the income statement for June at five years
// of vouchers (a current year of 50,000 vouchers, four earlier years, 300
// subjects, 2,000 detail subjects, last December's balances carried), beside raw SQLite doing the same work in one run
// with the same durability.
// The program: the eight work tables, each a table file of its own in the
// window's folder under lsk, filled beside its place ("<name>.edb.new", no journal,
// no sync) in one batch reading pz.edb, bb.edb and mxbb.edb and renamed into place
// without a sync; then every figures table a value column reads, summed per
// subject (and detail subject); then the formulas.
// Raw SQLite: the same eight selections with the same fields, conditions and rows
// in the same order (the detail lines' 核算科目 as 总账科目, the cumulative tables'
// lines followed by last December's balances), each into a file of its own made
// as "<name>.edb.new" without journal or sync in one transaction of one
// connection on pz.edb with bb.edb and mxbb.edb attached, renamed into place
// without a sync; then one GROUP BY by subject (and detail subject) over each set
// of placed files a value column reads (the balance sheet: last December's two
// and the two cumulative ones; the income statement: the month's two and the
// month's with the earlier months').
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "accounting/reports/statements.h"
#include "bench_support.h"
#include "five_year_books.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "raw_sqlite.h"

namespace {

constexpr int kCurrentYear = 2026;
constexpr int kMonth = 6;

QString password() { return platform::settings::table_password(); }

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

// The books, and a template whose formulas name the generated subjects: each
// row of both statements three subject terms, one of them a detail term.
accounting::StatementFiles& files() {
  static accounting::StatementFiles f = [] {
    const accounting::VoucherFiles v = five_year_books::make(dir().path(), kCurrentYear, password());
    accounting::StatementFiles s = accounting::statement_files(v.books_folder, password());
    QString error;
    must(accounting::write_default_report_template(s.template_file(), &error));
    auto formulas = [](int rows, int offset) {
      QStringList list;
      for (int k = 1; k <= rows; ++k) {
        const int a = (k + offset) % five_year_books::kSubjects;
        const int d = (k + offset) % five_year_books::kSubjectsWithDetails;
        list << QString("$+%1y，-%2j，+%3/%4y")
                    .arg(QString::fromUtf8(five_year_books::subject_name(a)),
                         QString::fromUtf8(five_year_books::subject_name((a + 150) % five_year_books::kSubjects)),
                         QString::fromUtf8(five_year_books::subject_name(d)),
                         QString::fromUtf8(five_year_books::detail_name(d * 20 + k % 20)));
      }
      return list.join("。");
    };
    must(platform::settings::ini_write(s.template_file(), "zcfzb", "左项目科目", formulas(58, 0)));
    must(platform::settings::ini_write(s.template_file(), "zcfzb", "右项目科目", formulas(58, 60)));
    must(platform::settings::ini_write(s.template_file(), "lrb", "左项目科目", formulas(16, 120)));
    return s;
  }();
  return f;
}

void run_statement(benchmark::State& state, accounting::StatementKind kind) {
  accounting::StatementsState statements;
  QString error;
  must(accounting::start_statements(&statements, files(), &error));
  statements.current = kind;
  accounting::lay_out_current_statement(&statements);
  for (auto _ : state) {
    const accounting::ComputeOutcome outcome = accounting::compute_current_statement(
        &statements, QString::number(kCurrentYear), QString::number(kMonth));
    if (!outcome.computed) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      std::abort();
    }
  }
  if (statements.page(kind).sheet.text(1, 2).isEmpty()) std::abort();
}

// The raw side (see the top of the file): eight files made and placed as the
// program makes its work tables, then one GROUP BY per set of tables.
void run_raw(benchmark::State& state, const QList<QStringList>& grouped) {
  const accounting::StatementFiles& f = files();
  const QString raw = dir().path() + "/raw/";
  const QString first = "总账科目, 借方金额, 贷方金额, 方向";
  const QString detail = "核算科目 AS 总账科目, 明细科目, 借方金额, 贷方金额, 方向";
  const QString carried = "总账科目, 明细科目, 借方金额, 贷方金额, 方向";
  const QString year = QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear);
  const QString last_december =
      QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 AND 月 BETWEEN 12 - 1e-7 AND 12 + 1e-7").arg(kCurrentYear - 1);
  const QString month = QString("月 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kMonth);
  const QString earlier = QString("月 < %1 - 1e-7").arg(kMonth);
  const QString to_month = QString("月 <= %1 + 1e-7").arg(kMonth);
  const QStringList names = {"snzz", "snmx", "byzz", "bymx", "syzz", "symx", "zzlj", "mxlj"};
  for (auto _ : state) {
    sqlite3* db = raw_open(f.voucher_table());
    must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(f.first_level_balances())));
    must(raw_exec(db, QString("ATTACH '%1' AS mx").arg(f.detail_balances())));
    for (const QString& n : names) {
      QFile::remove(raw + n + ".edb.new");
      must(raw_exec(db, QString("ATTACH '%1' AS %2; PRAGMA %2.journal_mode=OFF; PRAGMA %2.synchronous=OFF")
                            .arg(raw + n + ".edb.new", n)));
    }
    // Journal-less files need no super-journal: the commit writes each file once.
    must(raw_exec(db, "BEGIN"));
    // Rows in record order: the year index finds them, and sorting their rowids
    // costs less than sorting the rows.
    auto select = [&](const QString& target, const QString& fields, const QString& source, const QString& where) {
      must(raw_exec(db, QString("CREATE TABLE %1.data AS SELECT %2 FROM %3 WHERE rowid IN (SELECT rowid FROM %3 "
                                "WHERE %4) ORDER BY rowid")
                            .arg(target, fields, source, where)));
    };
    select("snzz", first, "bb.data", last_december);
    select("snmx", carried, "mx.data", last_december);
    select("byzz", first, "main.data", year + " AND " + month + " AND 总账科目 <> ''");
    select("bymx", detail, "main.data", year + " AND " + month + " AND 明细科目 <> ''");
    select("syzz", first, "main.data", year + " AND " + earlier + " AND 总账科目 <> ''");
    select("symx", detail, "main.data", year + " AND " + earlier + " AND 明细科目 <> ''");
    select("zzlj", first, "main.data", year + " AND " + to_month + " AND 总账科目 <> ''");
    select("mxlj", detail, "main.data", year + " AND " + to_month + " AND 明细科目 <> ''");
    must(raw_exec(db, "INSERT INTO zzlj.data SELECT * FROM snzz.data ORDER BY rowid"));
    must(raw_exec(db, "INSERT INTO mxlj.data SELECT * FROM snmx.data ORDER BY rowid"));
    must(raw_exec(db, "COMMIT"));
    for (const QString& n : names) {
      must(raw_exec(db, "DETACH " + n));
      must(std::rename(QFile::encodeName(raw + n + ".edb.new").constData(),
                       QFile::encodeName(raw + n + ".edb").constData()) == 0);
    }
    sqlite3_close(db);
    // Each set of tables a value column reads, grouped by subject (and detail).
    double sum = 0;
    for (const QStringList& tables : grouped) {
      sqlite3* read = raw_open(raw + tables.first() + ".edb");
      QStringList parts = {"SELECT rowid AS r, * FROM main.data"};
      for (int k = 1; k < tables.size(); ++k) {
        must(raw_exec(read, QString("ATTACH '%1' AS %2").arg(raw + tables[k] + ".edb", tables[k])));
        parts << QString("SELECT rowid AS r, * FROM %1.data").arg(tables[k]);
      }
      const bool is_detail = tables.first().endsWith("mx") || tables.first() == "mxlj";
      const QString keys = is_detail ? "总账科目, 明细科目" : "总账科目";
      const QString sql = QString("SELECT %1, total(借方金额), total(贷方金额), 方向 FROM (%2) GROUP BY %1")
                              .arg(keys, parts.join(" UNION ALL "));
      sqlite3_stmt* st = nullptr;
      must(sqlite3_prepare_v2(read, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK);
      while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, is_detail ? 2 : 1);
      sqlite3_finalize(st);
      sqlite3_close(read);
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_BalanceSheet_Table(benchmark::State& state) { run_statement(state, accounting::StatementKind::kBalanceSheet); }
void BM_BalanceSheet_Raw(benchmark::State& state) {
  run_raw(state, {{"snzz"}, {"snmx"}, {"zzlj"}, {"mxlj"}});
}
void BM_IncomeStatement_Table(benchmark::State& state) { run_statement(state, accounting::StatementKind::kIncome); }
void BM_IncomeStatement_Raw(benchmark::State& state) {
  run_raw(state, {{"byzz"}, {"bymx"}, {"byzz", "syzz"}, {"bymx", "symx"}});
}

}  // namespace

BENCHMARK(BM_BalanceSheet_Table)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BalanceSheet_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IncomeStatement_Table)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IncomeStatement_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
