// The documents cleanup of one month from a year of 500,000 sales lines beside raw
// SQLite deleting the same rows of the same five files in one transaction; and the
// data repair over 20,000 goods without faults (3 × 5 matrices, two
// warehouses) beside raw SQLite counting the warehouses, reading the same fields
// and running the same record check on them. Both sides open their files for each
// run (cold).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench_support.h"
#include "maintenance/cleanup.h"
#include "maintenance/repair.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "raw_sqlite.h"

namespace {

constexpr int kGoods = 20000;
const QString kPassword = QStringLiteral("bench");

// Builds three rows joined by '&', each with five copies of the cell joined by '!'. matrix("3")
// gives 3!3!3!3!3&3!3!3!3!3&3!3!3!3!3, which agrees with the "3&5" stored in 行列.
QString matrix(const QString& cell) {
  QStringList rows;
  for (int r = 0; r < 3; ++r) rows << QStringList(5, cell).join('!');
  return rows.join('&');
}

// The goods data both repair benchmarks read. The constructor creates the goods and warehouse
// tables; for khsz.edb it only sets a path.
struct Shop {
  QTemporaryDir dir;
  maintenance::RepairFiles files;
  Shop() {
    platform::files::set_program_dir(dir.path());
    QDir(dir.path()).mkpath("spk");
    files = {dir.path() + "/spk/spkc.edb", dir.path() + "/spk/cksz.edb", dir.path() + "/khk/khsz.edb",
             dir.path() + "/数据修复错误记录.txt", kPassword};
    using platform::db::FieldType;
    platform::db::FieldList fields;
    // These fields get the memo type because matrix text can outgrow the 40 given to the others:
    // matrix("30") has 30 digits and 14 separators, 44 characters.
    const QStringList memo = {"分类", "单位", "合计数量", "合计金额", "价格", "总条码", "K401数量", "K401金额", "K402数量", "K402金额"};
    for (const char* field : {"分类", "小分类", "商品编号", "商品名称", "助记码", "库存上限", "库存下限", "单位", "扩展方式", "综合",
                                "合计数量", "合计金额", "价格", "停售", "行列", "图片", "总条码", "K401数量", "K401金额",
                                "K402数量", "K402金额"}) {
      const QString name = QString::fromUtf8(field);
      fields.append({name, memo.contains(name) ? FieldType::kMemo : FieldType::kText, 40});
    }
    must(platform::db::create_table(files.goods_table, fields, kPassword));
    must(platform::db::create_table(files.warehouse_table, {{"仓库编号", FieldType::kText, 10}}, kPassword));
    platform::db::Table list(files.warehouse_table, kPassword);
    must(list.append({"401"}) && list.append({"402"}));
    platform::db::AtomicChange change({files.goods_table});
    platform::db::Table goods(files.goods_table, kPassword);
    const QString quantities = matrix("3");
    for (int i = 0; i < kGoods; ++i) {
      // Values follow the field order above. Cells agree with each other: quantity 3 at price 10
      // makes amount 30.
      must(goods.append({"服装", "", QString("G%1").arg(i), QString("商品%1").arg(i), "", "", "", "件", "1|1|1|0|0", "",
                         quantities, matrix("30"), matrix("10"), "", "3&5", "", "", quantities, matrix("30"), quantities,
                         matrix("30")}));
    }
    must(change.commit());
    // Closed here so that the first measured run does not find the tables still open from the
    // setup.
    platform::db::close_all_tables();
  }
};

// Built on the first call, before the caller's timed loop, and shared by both repair benchmarks.
// The temporary folder lives until the program exits.
Shop& shop() {
  static Shop s;
  return s;
}

void BM_RepairWithoutFaults_Table(benchmark::State& state) {
  Shop& s = shop();
  for (auto _ : state) {
    const maintenance::RepairRun run = maintenance::run_repair(s.files);
    must(run.ok && run.log.isEmpty());
  }
}

void BM_RepairWithoutFaults_Raw(benchmark::State& state) {
  Shop& s = shop();
  // The empty first entry makes the positions count from 1, so names[3] is 商品编号 and names[21] is
  // K402金额.
  QStringList names = {QString()};
  for (const char* name : {"分类", "小分类", "商品编号", "商品名称", "助记码", "库存上限", "库存下限", "单位", "扩展方式", "综合",
                           "合计数量", "合计金额", "价格", "停售", "行列", "图片", "总条码", "K401数量", "K401金额", "K402数量",
                           "K402金额"}) {
    names << QString::fromUtf8(name);
  }
  // Positions, counted from 1, of the columns in the SELECT below, in the same order: column 0
  // goes to fields[3], column 12 to fields[21]. Change the two together.
  const QList<int> read = {3, 4, 8, 9, 11, 12, 13, 15, 17, 18, 19, 20, 21};
  for (auto _ : state) {
    // The warehouses counted first, as the repair counts them to know how many
    // stock fields each goods keeps.
    sqlite3* list = raw_open(s.files.warehouse_table);
    int warehouses = 0;
    sqlite3_stmt* counted = nullptr;
    sqlite3_prepare_v2(list, "SELECT count(*) FROM data", -1, &counted, nullptr);
    if (sqlite3_step(counted) == SQLITE_ROW) warehouses = sqlite3_column_int(counted, 0);
    sqlite3_finalize(counted);
    sqlite3_close(list);
    must(warehouses == 2);
    // Each warehouse adds a quantity and an amount after field 17, so two warehouses end at 17 + 2
    // * 2 = 21.
    const int last_warehouse_field = 17 + 2 * warehouses;
    sqlite3* db = raw_open(s.files.goods_table);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT 商品编号, 商品名称, 单位, 扩展方式, 合计数量, 合计金额, 价格, 行列, 总条码, K401数量, K401金额, "
                       "K402数量, K402金额 FROM data ORDER BY rowid",
                       -1, &st, nullptr);
    int faults = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Indexes 0 to 21; the positions not read stay empty strings.
      QStringList fields(22);
      for (int c = 0; c < read.size(); ++c) {
        fields[read[c]] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      }
      QStringList labels;
      faults += static_cast<int>(maintenance::check_goods_record(fields, names, last_warehouse_field, &labels).size());
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    must(faults == 0);
  }
}


// A year of sales: 25,000 headers and 500,000 lines (one month is a twelfth), the
// purchase and finance tables of the year small; each iteration starts from a copy.
struct Year {
  QTemporaryDir dir;
  QStringList tables;  // as the program names them
  QStringList files;   // their real paths
  // Untouched copies, at the same index as files, from which restore() puts the tables back.
  QStringList pristine;
  Year() {
    platform::files::set_program_dir(dir.path());
    for (const char* folder : {"xsk", "cgk", "cwk", "pristine"}) QDir(dir.path()).mkpath(folder);
    tables = maintenance::document_tables(2026);
    using platform::db::FieldType;
    const platform::db::FieldList fields = {{"单据编号", FieldType::kText, 20}, {"日期", FieldType::kDateTime, 0},
                                            {"商品编号", FieldType::kText, 20}, {"数量", FieldType::kDouble, 0},
                                            {"金额", FieldType::kDouble, 0},   {"摘要", FieldType::kText, 40}};
    // Row counts by table index, so they must follow the order of document_tables() and have an
    // entry for each table it returns.
    const QList<int> rows = {25000, 500000, 2000, 20000, 2000};
    for (int t = 0; t < tables.size(); ++t) {
      const QString file = dir.path() + "/" + QString(tables[t]).replace('\\', '/');
      files << file;
      pristine << dir.path() + "/pristine/" + QString::number(t) + ".edb";
      must(platform::db::create_table(file, fields, kPassword));
      // Releases the new file before the raw connection opens it.
      platform::db::close_all_tables();
      sqlite3* db = raw_open(file);
      // One transaction for the whole table; otherwise SQLite would commit each insert separately.
      raw_exec(db, "BEGIN");
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO data VALUES (?, ?, 'G1', 2, 200, '')", -1, &st, nullptr);
      for (int i = 0; i < rows[t]; ++i) {
        // Spreads the rows evenly over the year in ascending order: of 500,000 rows, row 250,000
        // falls on day 182, 2 July, and the last on 31 December. The product is an int, which
        // overflows beyond about 5.8 million rows.
        const QDate day = QDate(2026, 1, 1).addDays(i * 365 / rows[t]);
        // Twenty consecutive rows share a number, so the 500,000 lines carry 25,000 different
        // ones.
        const QByteArray number = QByteArray::number(i / 20);
        const QByteArray date = day.toString(Qt::ISODate).toUtf8() + " 10:00:00";
        sqlite3_bind_text(st, 1, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
      raw_exec(db, "COMMIT");
      sqlite3_close(db);
      QFile::copy(file, pristine.last());
    }
  }
  // Open tables are closed before their files are replaced. The removal is needed because
  // QFile::copy does not overwrite an existing file.
  void restore() {
    platform::db::close_all_tables();
    for (int t = 0; t < files.size(); ++t) {
      QFile::remove(files[t]);
      QFile::copy(pristine[t], files[t]);
    }
  }
};

Year& year() {
  static Year y;
  return y;
}

void BM_DocumentsCleanupOneMonth_Table(benchmark::State& state) {
  Year& y = year();
  // The program folder is one global setting, and Shop's constructor also changes it. It is set
  // again here because year() sets it only when first built.
  platform::files::set_program_dir(y.dir.path());
  for (auto _ : state) {
    state.PauseTiming();
    // A run deletes the March rows, 42,466 of them in the lines table, so without a fresh copy the
    // next run would have nothing to delete. The copying stays outside the timing.
    y.restore();
    state.ResumeTiming();
    must(maintenance::clean_documents(QDate(2026, 3, 1), QDate(2026, 3, 31), kPassword).ok);
  }
}

void BM_DocumentsCleanupOneMonth_Raw(benchmark::State& state) {
  Year& y = year();
  for (auto _ : state) {
    state.PauseTiming();
    y.restore();
    state.ResumeTiming();
    sqlite3* db = raw_open(y.files[0]);
    // Attaching the other files as t1, t2 and so on lets one connection delete from all of them in
    // a single transaction; the first file is main.
    for (int t = 1; t < y.files.size(); ++t) raw_exec(db, QString("ATTACH '%1' AS t%2").arg(y.files[t]).arg(t));
    raw_exec(db, "BEGIN");
    for (int t = 0; t < y.files.size(); ++t) {
      const QString schema = t == 0 ? QString("main") : QString("t%1").arg(t);
      // The dates are fixed-width text, so comparing them as text follows time order. BETWEEN
      // includes both ends.
      raw_exec(db, QString("DELETE FROM %1.data WHERE 日期 BETWEEN '2026-03-01 00:00:00' AND '2026-03-31 23:59:59'").arg(schema));
    }
    raw_exec(db, "COMMIT");
    sqlite3_close(db);
  }
}

// The functions above add _Table and _Raw to this name, so a rename must cover both and this line.
TESSARO_RATIO_BENCHMARK(BM_RepairWithoutFaults, 5);
TESSARO_RATIO_BENCHMARK(BM_DocumentsCleanupOneMonth, 10);

}  // namespace

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
