// The sales statistics over a busy shop's year: 500,000 posted sales lines
// (retail, wholesale, customer orders and returns) over 5,000 goods, each case
// beside raw SQLite doing the same work on the same file in the same run.
// - GatherYearAllSales: gathered for all three sales sources: the forward lines
//   into the work table, the returns into the returns table with 数量, 金额 and
//   利润 negated, the returns after the forward lines, and the full copy.
// - ColourSizeDetailYear: the colour × size detail of 明细按钮: the lines copied
//   into the detail table by goods name, then a row per item with its sums, in
//   the order of the item's first line.
// - GoodsStatisticsYear: the goods statistics table of all goods of the gathered
//   work table: one record per goods with its sums written as lsk\zztj.edb and
//   read back into the table's lines; raw SQLite runs the same GROUP BY into a
//   new file and reads it back.
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "bench_support.h"
#include "book_fixture.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/text/gbk.h"
#include "raw_sqlite.h"
#include "statistics/colour_size_detail.h"
#include "statistics/gathering.h"
#include "statistics/goods_statistics.h"

using namespace platform::db;

namespace {

constexpr int kLines = 500000;
constexpr int kYear = 2026;
const char* kPassword = "bench";

QString file(const QString& name) { return book_fixture::scratch_path(name); }

// The CREATE statement of a table file's records.
QString table_schema(const QString& path) {
  QString schema;
  sqlite3* db = raw_open(path);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'data'", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) schema = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return schema;
}

// Texts in GBK order, the order the record database sorts them in, as the shop
// reads them: raw SQLite sorts with the program's own comparison, so that both
// sides sort the same way (UTF-8 bytes would be a cheaper, other order).
int raw_gbk_order(void*, int a_length, const void* a, int b_length, const void* b) {
  return platform::text::gbk_compare_utf8(static_cast<const char*>(a), a_length, static_cast<const char*>(b),
                                          b_length);
}

// The sales folder with the year's line table, filled once in one transaction:
// 55 % retail, 25 % wholesale, 10 % customer orders, 10 % returns, spread over the
// year, 5,000 goods, 300 customers.
const QString& sales_folder() {
  static const QString folder = [] {
    const QString xsk = file("xsk");
    must(QDir().mkpath(xsk));
    static const char* kPrefixes[20] = {"LS", "LS", "LS", "LS", "LS", "LS", "LS", "LS", "LS", "LS",
                                        "LS", "PF", "PF", "PF", "PF", "PF", "XD", "XD", "XT", "XT"};
    const QDateTime first(QDate(kYear, 1, 1), QTime(8, 0));
    const QString lines = xsk + "/" + documents::document_line_table_name(QDate(kYear, 1, 1));
    book_fixture::write_document_lines(lines, kPassword, kLines, [&](int i) {
      documents::DocumentLine l;
      l.date = first.addSecs(qint64(i) * 63);  // 500,000 lines over the year
      l.month = l.date.date().month();
      l.number = QString("%1%2t%3").arg(kPrefixes[i % 20], l.date.toString("yyMMdd")).arg(i % 97 + 1);
      l.partner = QString("客户%1").arg(i % 300);
      l.warehouse = "主仓库";
      l.goods_number = QString("A%1").arg(i % 5000, 5, 10, QChar('0'));
      l.actual_number = l.goods_number + QString::number(2 + i % 4) + QString::number(2 + i % 6);
      l.name = QString("商品%1").arg(i % 5000);
      l.colour = "红色";
      l.size = "XL";
      l.quantity = 1 + i % 5;
      l.unit = "件";
      l.price = 59.5;
      l.amount = 59.5 * (1 + i % 5);
      l.profit = i % 11 == 0 ? 0.0 : 12.25 * (1 + i % 5);
      l.goods_class = "服装\\男装\\衬衫";
      l.person = "李四";
      l.commission_rate = 0.02;
      l.commission_amount = 1.19;
      return l;
    });
    return xsk;
  }();
  return folder;
}

void BM_GatherYearAllSales_Table(benchmark::State& state) {
  const statistics::Gathering gathering{sales_folder(), kPassword, QDate(kYear, 1, 1), QDate(kYear, 12, 31),
                                        file("sjk.edb"), file("ysmxk.edb"), file("fhsjk.edb")};
  for (auto _ : state) {
    QString error;
    if (!statistics::gather_sales_mixed(gathering, statistics::SalesMix::kAllThree, &error))
      state.SkipWithError(error.toUtf8().constData());
    close_all_tables();
  }
  Table work(file("sjk.edb"), kPassword);
  state.counters["lines"] = work.count();
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The same three files, each made new with the line table's layout, filled by
// INSERT … SELECT with the period and the prefixes, the returns negated by UPDATE.
void BM_GatherYearAllSales_Raw(benchmark::State& state) {
  const QString source = sales_folder() + "/" + documents::document_line_table_name(QDate(kYear, 1, 1));
  const QString schema = table_schema(source);
  const QString period = "\"日期\" >= '2026-01-01' AND \"日期\" < '2027-01-01'";
  bool ok = true;
  for (auto _ : state) {
    for (const char* name : {"raw_sjk.db", "raw_fhsjk.db", "raw_ysmxk.db"}) {
      QFile::remove(file(name));
      sqlite3* db = raw_open(file(name));
      ok = raw_exec(db, schema) && ok;
      sqlite3_close(db);
    }
    sqlite3* work = raw_open(file("raw_sjk.db"));
    ok = raw_exec(work, QString("ATTACH '%1' AS src").arg(source)) && ok;
    ok = raw_exec(work, "INSERT INTO data SELECT * FROM src.data WHERE " + period +
                            " AND substr(\"单据号\", 1, 2) IN ('LS', 'PF', 'XD') ORDER BY rowid") && ok;
    ok = raw_exec(work, QString("ATTACH '%1' AS ret").arg(file("raw_fhsjk.db"))) && ok;
    ok = raw_exec(work, "BEGIN") && ok;
    ok = raw_exec(work, "INSERT INTO ret.data SELECT * FROM src.data WHERE " + period +
                            " AND substr(\"单据号\", 1, 2) = 'XT' ORDER BY rowid") && ok;
    for (const char* field : {"数量", "金额", "利润"})
      ok = raw_exec(work, QString("UPDATE ret.data SET \"%1\" = -\"%1\" WHERE abs(\"%1\") > 1e-7").arg(field)) && ok;
    ok = raw_exec(work, "COMMIT") && ok;
    ok = raw_exec(work, "INSERT INTO data SELECT * FROM ret.data ORDER BY rowid") && ok;
    ok = raw_exec(work, QString("ATTACH '%1' AS full").arg(file("raw_ysmxk.db"))) && ok;
    ok = raw_exec(work, "INSERT INTO full.data SELECT * FROM data ORDER BY rowid") && ok;
    sqlite3_close(work);
  }
  if (!ok) state.SkipWithError("the raw gathering failed");
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The year gathered once for all three sales sources: 500,000 lines.
const QString& year_work_table() {
  static const QString work = [] {
    const statistics::Gathering gathering{sales_folder(),         kPassword,
                                          QDate(kYear, 1, 1),     QDate(kYear, 12, 31),
                                          file("year_sjk.edb"),   file("year_ysmxk.edb"),
                                          file("year_fhsjk.edb")};
    QString error;
    must(statistics::gather_sales_mixed(gathering, statistics::SalesMix::kAllThree, &error));
    close_all_tables();
    return gathering.work_table_path;
  }();
  return work;
}

void BM_GoodsStatisticsYear_Table(benchmark::State& state) {
  const statistics::StatisticsFiles files{year_work_table(), file("zztj.edb"), kPassword};
  qsizetype lines = 0;
  for (auto _ : state) {
    statistics::StatisticsGrid grid;
    QString error;
    if (!statistics::fill_goods_statistics_table(files, statistics::StatisticsKind::kSales, {}, &grid, &error))
      state.SkipWithError(error.toUtf8().constData());
    lines = grid.rows.size() - 2;
    close_all_tables();
  }
  state.counters["goods"] = double(lines);
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The same grouped records into a new file of the eleven fields, in goods number
// order (GBK, as the program sorts texts), each goods' other fields from its first
// line, then every record read.
void BM_GoodsStatisticsYear_Raw(benchmark::State& state) {
  const QString work = year_work_table();
  const QString target = file("raw_zztj.db");
  bool ok = true;
  int goods = 0;
  for (auto _ : state) {
    QFile::remove(target);
    sqlite3* out = raw_open(target);
    ok = raw_exec(out,
                  "CREATE TABLE data(\"编号\" TEXT, \"实际编号\" TEXT, \"名称\" TEXT, \"颜色\" TEXT, \"尺码\" TEXT, "
                  "\"数量\" REAL, \"单位\" TEXT, \"金额\" REAL, \"利润\" REAL, \"日期\" TEXT, \"单据号\" TEXT)") &&
         ok;
    sqlite3_close(out);
    sqlite3* db = raw_open(work);
    sqlite3_create_collation_v2(db, "RAW_GBK", SQLITE_UTF8, nullptr, raw_gbk_order, nullptr);
    ok = raw_exec(db, QString("ATTACH '%1' AS dst").arg(target)) && ok;
    ok = raw_exec(db,
                  "INSERT INTO dst.data SELECT \"编号\", \"实际编号\", \"名称\", \"颜色\", \"尺码\", \"数量\", \"单位\", "
                  "\"金额\", \"利润\", \"日期\", \"单据号\" FROM (SELECT min(rowid) AS _first, \"编号\", \"实际编号\", "
                  "\"名称\", \"颜色\", \"尺码\", total(\"数量\") AS \"数量\", \"单位\", total(\"金额\") AS \"金额\", "
                  "total(\"利润\") AS \"利润\", \"日期\", \"单据号\" FROM main.data GROUP BY \"编号\") "
                  "ORDER BY \"编号\" COLLATE RAW_GBK, _first") &&
         ok;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM dst.data ORDER BY rowid", -1, &st, nullptr);
    goods = 0;
    double totals = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c : {0, 1, 2, 6}) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      totals += sqlite3_column_double(st, 5) + sqlite3_column_double(st, 7) + sqlite3_column_double(st, 8);
      ++goods;
    }
    benchmark::DoNotOptimize(totals);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  if (!ok) state.SkipWithError("the raw goods statistics failed");
  state.counters["goods"] = goods;
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ColourSizeDetailYear_Table(benchmark::State& state) {
  const QString source = sales_folder() + "/" + documents::document_line_table_name(QDate(kYear, 1, 1));
  qsizetype items = 0;
  for (auto _ : state) {
    QString error;
    QList<QStringList> rows;
    if (!statistics::write_all_goods_detail(source, file("lstjmxk.edb"), kPassword, {}, &error) ||
        !statistics::fill_colour_size_detail(file("lstjmxk.edb"), kPassword, false, &rows, &error))
      state.SkipWithError(error.toUtf8().constData());
    items = rows.size() - 1;
    close_all_tables();
  }
  state.counters["items"] = double(items);
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The same detail file by INSERT … SELECT … ORDER BY 名称 in GBK order, then one
// GROUP BY over it read into the same rows of texts.
void BM_ColourSizeDetailYear_Raw(benchmark::State& state) {
  const QString source = sales_folder() + "/" + documents::document_line_table_name(QDate(kYear, 1, 1));
  const QString schema = table_schema(source);
  bool ok = true;
  qsizetype items = 0;
  for (auto _ : state) {
    QFile::remove(file("raw_lstjmxk.db"));
    sqlite3* db = raw_open(file("raw_lstjmxk.db"));
    sqlite3_create_collation_v2(db, "RAW_GBK", SQLITE_UTF8, nullptr, raw_gbk_order, nullptr);
    ok = raw_exec(db, schema) && ok;
    ok = raw_exec(db, QString("ATTACH '%1' AS src").arg(source)) && ok;
    ok = raw_exec(db, "INSERT INTO data SELECT * FROM src.data ORDER BY \"名称\" COLLATE RAW_GBK, rowid") && ok;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"实际编号\", \"名称\", \"颜色\", \"尺码\", \"单位\", \"编号\", total(\"数量\"), "
                       "total(\"金额\"), total(\"利润\") FROM data GROUP BY \"实际编号\" ORDER BY min(rowid)",
                       -1, &st, nullptr);
    QList<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList row;
      for (int c = 0; c < 6; ++c) row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      for (int c = 6; c < 9; ++c) row << QString::number(sqlite3_column_double(st, c));
      rows << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    items = rows.size();
  }
  if (!ok) state.SkipWithError("the raw detail failed");
  state.counters["items"] = double(items);
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_GatherYearAllSales, 5);
TESSARO_RATIO_BENCHMARK(BM_ColourSizeDetailYear, 3);
TESSARO_RATIO_BENCHMARK(BM_GoodsStatisticsYear, 5);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
