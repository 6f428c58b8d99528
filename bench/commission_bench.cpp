// The commission statistics over a busy shop's year: 500,000 posted sales lines
// in 100,000 documents (retail, wholesale and 10 % customer returns) of 20
// commission persons, each case beside raw SQLite doing the same work on the same
// files in the same run.
// - CommissionByGoodsYear: 按商品汇总 for all persons: the year's lines copied into
//   the work table with the returns negated, grouped by person and goods name into
//   the grouped table, and read back into the report's rows.
// - CommissionByDocumentYear: 按单据统计 for all persons: the year's headers copied
//   with the returns negated, then read once into the report's rows per person.
// - TierByGoodsYear: the tier window's 按商品汇总 for all persons, the same grouping.
// - ShareByGoodsYear: the business-extra 按商品汇总 for all ten linked persons:
//   the lines grouped by 提成关联 and goods name.
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "bench_support.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"
#include "statistics/commission_statistics.h"
#include "statistics/tier_statistics.h"

using namespace platform::db;

namespace {

constexpr int kLines = 500000;
constexpr int kLinesPerDocument = 5;
constexpr int kYear = 2026;
const char* kPassword = "bench";

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}
QString file(const QString& name) { return dir().path() + "/" + name; }

void bind_text(sqlite3_stmt* st, int column, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  sqlite3_bind_text(st, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The sales folder with the year's header and line tables, filled once.
const QString& sales_folder() {
  static const QString folder = [] {
    const QString xsk = file("xsk");
    must(QDir().mkpath(xsk));
    const QDate year(kYear, 1, 1);
    const QString headers = xsk + "/" + documents::document_header_table_name(year);
    const QString lines = xsk + "/" + documents::document_line_table_name(year);
    must(create_table(headers, documents::document_header_fields(), kPassword));
    must(create_table(lines, documents::document_line_fields(), kPassword));
    close_all_tables();
    sqlite3* db = raw_open(lines);
    must(raw_exec(db, QString("ATTACH '%1' AS h").arg(headers)));
    must(raw_exec(db, "BEGIN"));
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO main.data VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &line,
                       nullptr);
    sqlite3_stmt* header = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO h.data VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &header, nullptr);
    static const char* kPrefixes[10] = {"LS", "LS", "LS", "LS", "LS", "PF", "PF", "XD", "LS", "XT"};
    const QDateTime first(QDate(kYear, 1, 1), QTime(8, 0));
    for (int d = 0; d < kLines / kLinesPerDocument; ++d) {
      const QDateTime when = first.addSecs(qint64(d) * 315);
      const QString number = QString("%1%2t%3").arg(kPrefixes[d % 10], when.toString("yyMMdd")).arg(d);
      const QString partner = QString("客户%1").arg(d % 300);
      const QString person = QString("员工%1").arg(d % 20);
      const QString date = when.toString("yyyy-MM-dd HH:mm:ss");
      double amount = 0, commission = 0;
      for (int k = 0; k < kLinesPerDocument; ++k) {
        const int i = d * kLinesPerDocument + k;
        const double line_amount = 59.5 * (1 + i % 5);
        bind_text(line, 1, date);
        sqlite3_bind_int(line, 2, when.date().month());
        bind_text(line, 3, number);
        bind_text(line, 4, partner);
        bind_text(line, 5, "主仓库");
        bind_text(line, 6, QString("A%1").arg(i % 5000, 5, 10, QChar('0')));
        bind_text(line, 7, "A");
        bind_text(line, 8, QString("商品%1").arg(i % 2000));
        bind_text(line, 9, "红色");
        bind_text(line, 10, "XL");
        sqlite3_bind_double(line, 11, 1 + i % 5);
        bind_text(line, 12, "件");
        sqlite3_bind_double(line, 13, 59.5);
        sqlite3_bind_double(line, 14, line_amount);
        sqlite3_bind_double(line, 15, 12.25);
        bind_text(line, 16, "服装\\男装");
        bind_text(line, 17, person);
        sqlite3_bind_double(line, 18, 0.02);
        sqlite3_bind_double(line, 19, line_amount * 0.02);
        bind_text(line, 20, QString("关联%1").arg(d % 10));
        must(sqlite3_step(line) == SQLITE_DONE);
        sqlite3_reset(line);
        amount += line_amount;
        commission += line_amount * 0.02;
      }
      bind_text(header, 1, date);
      sqlite3_bind_int(header, 2, when.date().month());
      bind_text(header, 3, number);
      bind_text(header, 4, partner);
      bind_text(header, 5, "主仓库");
      bind_text(header, 6, "华东");
      sqlite3_bind_double(header, 7, amount);
      sqlite3_bind_double(header, 8, 60);
      bind_text(header, 9, person);
      sqlite3_bind_double(header, 10, commission);
      bind_text(header, 11, "");
      bind_text(header, 12, "");
      bind_text(header, 13, QString("%1$%1$0$0$0$0").arg(amount));
      bind_text(header, 14, date);
      sqlite3_bind_double(header, 15, 0);
      sqlite3_bind_int(header, 16, 0);
      bind_text(header, 17, "");
      must(sqlite3_step(header) == SQLITE_DONE);
      sqlite3_reset(header);
    }
    sqlite3_finalize(line);
    sqlite3_finalize(header);
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    return xsk;
  }();
  return folder;
}

statistics::CommissionPeriod year_period() {
  return {sales_folder(), kPassword, QDate(kYear, 1, 1), QDate(kYear, 12, 31), file("lssjk.edb"),
          file("lszsjk.edb")};
}

QString year_table(bool headers) {
  const QDate year(kYear, 1, 1);
  return sales_folder() + "/" +
         (headers ? documents::document_header_table_name(year) : documents::document_line_table_name(year));
}

void run_case(benchmark::State& state, statistics::CommissionMethod method) {
  const statistics::CommissionPeriod period = year_period();
  qsizetype rows = 0;
  for (auto _ : state) {
    statistics::CommissionReport report;
    QString error;
    if (!statistics::run_commission_report(period, method, std::nullopt, &report, &error))
      state.SkipWithError(error.toUtf8().constData());
    rows = report.rows.size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * kLines);
}

// A new work file with `columns`, filled with the year's records of `source`
// and the returns' amounts negated, as the statistics copy it.
bool raw_copy(const QString& source, const QString& target, const QString& columns, const QString& negated) {
  QFile::remove(target);
  sqlite3* db = raw_open(target);
  bool ok = raw_exec(db, "CREATE TABLE data(" + columns + ")");
  QStringList names;
  for (const QString& column : columns.split(", ")) names << column.section(' ', 0, 0);
  ok = raw_exec(db, QString("ATTACH '%1' AS src").arg(source)) && ok;
  ok = raw_exec(db, QString("INSERT INTO data SELECT %1 FROM src.data WHERE \"日期\" >= '2026-01-01' AND "
                            "\"日期\" < '2027-01-01' ORDER BY rowid")
                        .arg(names.join(", "))) &&
       ok;
  for (const QString& field : negated.split(','))
    ok = raw_exec(db, QString("UPDATE data SET \"%1\" = -\"%1\" WHERE substr(\"单据号\", 1, 2) = 'XT' AND "
                              "abs(\"%1\") > 1e-7")
                          .arg(field)) &&
         ok;
  sqlite3_close(db);
  return ok;
}

void BM_CommissionByGoodsYear_Table(benchmark::State& state) {
  run_case(state, statistics::CommissionMethod::kByGoods);
}

// The lines copied with the returns negated, grouped by owner and goods name into
// a new file in the order of each group's first line, read back by owner.
void raw_group_by_goods(benchmark::State& state, const QString& owner) {
  bool ok = true;
  qsizetype rows = 0;
  for (auto _ : state) {
    ok = raw_copy(year_table(false), file("raw_lssjk.db"),
                  QString("\"名称\" TEXT, \"金额\" REAL, \"提成金额\" REAL, \"%1\" TEXT, \"单据号\" TEXT").arg(owner),
                  "金额,提成金额") &&
         ok;
    QFile::remove(file("raw_lszsjk.db"));
    sqlite3* out = raw_open(file("raw_lszsjk.db"));
    ok = raw_exec(out, QString("CREATE TABLE data(\"名称\" TEXT, \"金额\" REAL, \"提成金额\" REAL, \"%1\" TEXT)")
                           .arg(owner)) &&
         ok;
    sqlite3_close(out);
    sqlite3* db = raw_open(file("raw_lssjk.db"));
    ok = raw_exec(db, QString("ATTACH '%1' AS dst").arg(file("raw_lszsjk.db"))) && ok;
    ok = raw_exec(db, QString("INSERT INTO dst.data SELECT \"名称\", \"金额\", \"提成金额\", \"%1\" FROM (SELECT "
                              "min(rowid) AS _first, \"名称\", total(\"金额\") AS \"金额\", total(\"提成金额\") AS "
                              "\"提成金额\", \"%1\" FROM main.data GROUP BY \"%1\", \"名称\") ORDER BY _first")
                          .arg(owner)) &&
         ok;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM dst.data ORDER BY rowid", -1, &st, nullptr);
    QHash<QString, QList<QStringList>> blocks;
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QString person = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
      blocks[person] << QStringList{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                    QString::number(sqlite3_column_double(st, 1)),
                                    QString::number(sqlite3_column_double(st, 2))};
      ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  if (!ok) state.SkipWithError("the raw grouping failed");
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_CommissionByGoodsYear_Raw(benchmark::State& state) { raw_group_by_goods(state, "提成人"); }

void BM_TierByGoodsYear_Table(benchmark::State& state) {
  const statistics::CommissionPeriod period = year_period();
  const core::CommissionTiers tiers{{"0", "100000", "0.01"}, {"100000", "10000000", "0.02"}};
  qsizetype rows = 0;
  for (auto _ : state) {
    statistics::CommissionReport report;
    QString error;
    if (!statistics::run_tier_report(period, statistics::CommissionMethod::kByGoods, std::nullopt, tiers, &report,
                                     &error))
      state.SkipWithError(error.toUtf8().constData());
    rows = report.rows.size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_TierByGoodsYear_Raw(benchmark::State& state) { raw_group_by_goods(state, "提成人"); }

void BM_ShareByGoodsYear_Table(benchmark::State& state) {
  const statistics::CommissionPeriod period = year_period();
  QList<statistics::CommissionLink> links;
  for (int i = 0; i < 10; ++i) links << statistics::CommissionLink{QString("关联%1").arg(i), "固定比例"};
  const statistics::SplitRatios ratios{"0.05", {}};
  qsizetype rows = 0;
  for (auto _ : state) {
    statistics::CommissionReport report;
    QString error;
    if (!statistics::run_share_report(period, statistics::CommissionMethod::kByGoods, std::nullopt, links, ratios,
                                      &report, &error))
      state.SkipWithError(error.toUtf8().constData());
    rows = report.rows.size();
    close_all_tables();
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ShareByGoodsYear_Raw(benchmark::State& state) { raw_group_by_goods(state, "提成关联"); }

void BM_CommissionByDocumentYear_Table(benchmark::State& state) {
  run_case(state, statistics::CommissionMethod::kByDocument);
}

void BM_CommissionByDocumentYear_Raw(benchmark::State& state) {
  bool ok = true;
  qsizetype rows = 0;
  for (auto _ : state) {
    ok = raw_copy(year_table(true), file("raw_lssjk.db"),
                  "\"单据号\" TEXT, \"单位名\" TEXT, \"金额\" REAL, \"提成额\" REAL, \"结算\" TEXT, \"提成人\" TEXT",
                  "金额,提成额") &&
         ok;
    sqlite3* db = raw_open(file("raw_lssjk.db"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM data ORDER BY rowid", -1, &st, nullptr);
    QHash<QString, QList<QStringList>> blocks;
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
      const QStringList parts = text(4).split(u'$');
      blocks[text(5)] << QStringList{text(0), text(1), QString::number(sqlite3_column_double(st, 2)),
                                     parts.value(1), parts.value(2), parts.value(5),
                                     QString::number(sqlite3_column_double(st, 3))};
      ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  if (!ok) state.SkipWithError("the raw copy failed");
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_CommissionByGoodsYear_Table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CommissionByGoodsYear_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TierByGoodsYear_Table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TierByGoodsYear_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShareByGoodsYear_Table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShareByGoodsYear_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CommissionByDocumentYear_Table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CommissionByDocumentYear_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
