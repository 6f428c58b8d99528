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
// Both sides are cold (each run opens its files) and make their work tables as
// new files without a journal, synced once, then write into them with it.
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>

#include "bench_support.h"
#include "book_fixture.h"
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

QString file(const QString& name) { return book_fixture::scratch_path(name); }

// The sales folder with the year's header and line tables, filled once.
const QString& sales_folder() {
  static const QString folder = [] {
    const QString xsk = file("xsk");
    must(QDir().mkpath(xsk));
    const QDate year(kYear, 1, 1);
    static const char* kPrefixes[10] = {"LS", "LS", "LS", "LS", "LS", "PF", "PF", "XD", "LS", "XT"};
    const QDateTime first(QDate(kYear, 1, 1), QTime(8, 0));
    // Document d's header and its lines share these.
    auto header_of = [&](int d) {
      documents::DocumentHeader h;
      h.date = first.addSecs(qint64(d) * 315);
      h.month = h.date.date().month();
      h.number = QString("%1%2t%3").arg(kPrefixes[d % 10], h.date.toString("yyMMdd")).arg(d);
      h.partner = QString("客户%1").arg(d % 300);
      h.warehouse = "主仓库";
      h.person = QString("员工%1").arg(d % 20);
      return h;
    };
    auto line_amount = [](int i) { return 59.5 * (1 + i % 5); };
    const QString lines = xsk + "/" + documents::document_line_table_name(year);
    const QString headers = xsk + "/" + documents::document_header_table_name(year);
    book_fixture::write_document_lines(lines, kPassword, kLines, [&](int i) {
      const documents::DocumentHeader h = header_of(i / kLinesPerDocument);
      documents::DocumentLine l;
      l.date = h.date;
      l.month = h.month;
      l.number = h.number;
      l.partner = h.partner;
      l.warehouse = h.warehouse;
      l.goods_number = QString("A%1").arg(i % 5000, 5, 10, QChar('0'));
      l.actual_number = "A";
      l.name = QString("商品%1").arg(i % 2000);
      l.colour = "红色";
      l.size = "XL";
      l.quantity = 1 + i % 5;
      l.unit = "件";
      l.price = 59.5;
      l.amount = line_amount(i);
      l.profit = 12.25;
      l.goods_class = "服装\\男装";
      l.person = h.person;
      l.commission_rate = 0.02;
      l.commission_amount = line_amount(i) * 0.02;
      l.commission_link = QString("关联%1").arg(i / kLinesPerDocument % 10);
      return l;
    });
    book_fixture::write_document_headers(headers, kPassword, kLines / kLinesPerDocument, [&](int d) {
      documents::DocumentHeader h = header_of(d);
      for (int k = 0; k < kLinesPerDocument; ++k) {
        h.amount += line_amount(d * kLinesPerDocument + k);
        h.commission += line_amount(d * kLinesPerDocument + k) * 0.02;
      }
      h.area = "华东";
      h.profit = 60;
      h.settlement = QString("%1$%1$0$0$0$0").arg(h.amount);
      h.end_date = h.date;
      return h;
    });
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
  // Made as the program makes the empty work table (a new file, synced once),
  // then filled and negated with the journal, as the program appends into it.
  sqlite3* db = raw_open_new(target);
  bool ok = raw_exec(db, "CREATE TABLE data(" + columns + ")");
  raw_sync_folder(target);
  raw_journal_again(db);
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
    // The grouped table a new file, made and filled in one transaction as the
    // program makes its grouped copies.
    sqlite3* db = raw_open(file("raw_lssjk.db"));
    raw_attach_new(db, file("raw_lszsjk.db"), "dst");
    ok = raw_exec(
             db,
             QString(
                 "BEGIN; CREATE TABLE dst.data(\"名称\" TEXT, \"金额\" REAL, \"提成金额\" REAL, \"%1\" TEXT)")
                 .arg(owner)) &&
         ok;
    ok = raw_exec(
             db,
             QString("INSERT INTO dst.data SELECT \"名称\", \"金额\", \"提成金额\", \"%1\" FROM (SELECT "
                     "min(rowid) AS _first, \"名称\", total(\"金额\") AS \"金额\", total(\"提成金额\") AS "
                     "\"提成金额\", \"%1\" FROM main.data GROUP BY \"%1\", \"名称\") ORDER BY _first; COMMIT")
                 .arg(owner)) &&
         ok;
    raw_sync_folder(file("raw_lszsjk.db"));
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

TESSARO_RATIO_BENCHMARK(BM_CommissionByGoodsYear, 3);
TESSARO_RATIO_BENCHMARK(BM_TierByGoodsYear, 3);
TESSARO_RATIO_BENCHMARK(BM_ShareByGoodsYear, 3);
TESSARO_RATIO_BENCHMARK(BM_CommissionByDocumentYear, 3);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
