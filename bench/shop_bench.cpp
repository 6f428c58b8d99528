// A shop at scale: N goods (default 20,000) with colour x size matrices in three
// warehouses and commission rates, made through the goods routines, with Y years
// of posted sales behind it (default 5: 2,000 documents of 20 lines a year, with
// their statement records and vouchers) and C customers (default N / 5), and the
// operations a user runs on it in the goods and the customer windows, each beside
// raw SQLite doing the same work on the same files in the same run.
//
//   shop_bench [--goods N] [--years Y] [--customers C] [CASE...]  the table of cases, each ending
//                             in a ratio line; with CASE names only those (to
//                             repeat a noisy one)
//   shop_bench --memory [--goods N]  peak memory of listing every goods in the
//                             goods browser, then in the stock overview
//   shop_bench --make DIR [N] only the shop, in DIR, to be opened by the program
//                             (TESSARO_HOME=DIR) and measured as a user sees it
//   shop_bench --shop DIR [CASE...]  the cases on a shop made before by --make
//                             (to repeat or profile one without making the shop
//                             again; the cases change its files)
//
// Each figure is the median of several runs; the two sides run alternately, and
// every change is committed to its file inside the time measured. The goods
// windows' cases run warm on both sides (the warehouse module holds the program's
// tables, raw SQLite keeps its connections across runs), the customer windows'
// cases cold on both (each run opens its files). Where a case
// needs a routine of the program on both sides, the raw side calls it too. The
// export's raw side is libxlsxwriter itself, called on the same rows.
#include <malloc.h>
#include <sqlite3.h>
#include <time.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/matrix_text.h"
#include "goods/goods_browser.h"
#include "goods/goods_browser_window.h"
#include "goods/goods_classes.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "partners/card_passwords.h"
#include "partners/customer_queries.h"
#include "partners/customer_records.h"
#include "partners/customer_table.h"
#include "partners/partner_accounts.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/grid.h"
#include "platform/ui/tree.h"
#include "raw_sqlite.h"
#include "shop_history.h"

using namespace goods;
using platform::db::Table;

namespace {

// ---- the shop ----------------------------------------------------------------

const QString kTop = QStringLiteral("服装");
const QStringList kSubClasses = {QStringLiteral("上衣"), QStringLiteral("裤装"), QStringLiteral("外套"),
                                 QStringLiteral("内衣")};
const QStringList kColours = {QStringLiteral("白色"), QStringLiteral("黑色"), QStringLiteral("蓝色")};
const QStringList kSizes = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"),
                            QStringLiteral("XXL")};
const QStringList kWarehouseCodes = {QStringLiteral("401"), QStringLiteral("402"), QStringLiteral("403")};

// A class of a quarter of the goods, and a class of 3/32 of them below it.
QString big_class() { return kTop + "\\" + kSubClasses[0]; }
QString small_class() { return big_class() + QStringLiteral("\\衬衫"); }

QString class_of(int i) {
  const QString sub = kTop + "\\" + kSubClasses[i % 4];
  return sub + ((i / 4) % 8 < 3 ? QStringLiteral("\\衬衫") : QStringLiteral("\\其他"));
}
QString number_of(int i) { return QString::number(100000 + i); }
QString plain_barcode_of(int i) { return QStringLiteral("692%1").arg(i, 10, 10, QLatin1Char('0')); }
bool has_barcode_matrix(int i) { return i % 5 == 0; }

quint32 g_seed = 12345;
int next_random(int below) {
  g_seed = g_seed * 1103515245u + 12345u;
  return static_cast<int>((g_seed >> 8) % static_cast<quint32>(below));
}

// A matrix named by its corner, filled by `cell(colour, size)`, with row and
// column totals when `totals`.
QString matrix(const QString& corner, const std::function<QString(int, int)>& cell, bool totals) {
  core::MatrixText m = core::MatrixText::parse(build_empty_matrix(kColours, kSizes));
  m.set_cell(0, 0, corner);
  const int last_row = static_cast<int>(kColours.size()) + 1;
  const int last_col = static_cast<int>(kSizes.size()) + 1;
  std::vector<double> col_sum(last_col + 1, 0);
  double grand = 0;
  for (int r = 0; r < kColours.size(); ++r) {
    double row_sum = 0;
    for (int c = 0; c < kSizes.size(); ++c) {
      const QString v = cell(r, c);
      m.set_cell(r + 1, c + 1, v);
      row_sum += v.toDouble();
      col_sum[c + 1] += v.toDouble();
    }
    if (totals) m.set_cell(r + 1, last_col, QString::number(row_sum));
    grand += row_sum;
  }
  if (totals) {
    for (int c = 1; c < last_col; ++c) m.set_cell(last_row, c, QString::number(col_sum[c]));
    m.set_cell(last_row, last_col, QString::number(grand));
  }
  return m.text();
}

GoodsRecord make_goods(int i) {
  GoodsRecord g;
  g.class_path = class_of(i);
  g.size_class_path = QStringLiteral("服装/尺码");
  g.number = number_of(i);
  g.name = QStringLiteral("商品%1").arg(i);
  g.quick_code = QStringLiteral("SP%1").arg(i);
  g.stock_upper = 200;
  g.stock_lower = 10;
  g.units = QStringLiteral("件");
  g.extension_flags = has_barcode_matrix(i) ? QStringLiteral("1|1|1|0|1") : QStringLiteral("1|1|1|0|0");
  g.row_col = build_row_col_text(static_cast<int>(kColours.size()), static_cast<int>(kSizes.size()));
  g.stopped = kOnSale;
  const double price = 50 + next_random(300);
  std::vector<std::vector<std::vector<int>>> q(3, std::vector<std::vector<int>>(3, std::vector<int>(5)));
  for (auto& w : q)
    for (auto& row : w)
      for (int& v : row) v = next_random(9);
  for (int w = 0; w < 3; ++w) {
    g.stock.append({kWarehouseCodes[w],
                    matrix(QStringLiteral(" 数量 "), [&](int r, int c) { return QString::number(q[w][r][c]); }, true),
                    matrix(QStringLiteral(" 金额 "),
                           [&](int r, int c) { return QString::number(q[w][r][c] * price * 0.6); }, true)});
  }
  auto total = [&](int r, int c) { return q[0][r][c] + q[1][r][c] + q[2][r][c]; };
  g.total_quantity =
      matrix(QStringLiteral(" 数量 "), [&](int r, int c) { return QString::number(total(r, c)); }, true);
  g.total_amount = matrix(QStringLiteral(" 金额 "),
                          [&](int r, int c) { return QString::number(total(r, c) * price * 0.6); }, true);
  g.price = matrix(QStringLiteral(" 价格 "), [&](int, int) { return QString::number(price); }, false);
  g.barcode = has_barcode_matrix(i)
                  ? matrix(QStringLiteral(" 条码 "),
                           [&](int r, int c) { return plain_barcode_of(i) + QString::number(r * 5 + c); }, false)
                  : plain_barcode_of(i);
  return g;
}

void copy_tree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(p);
    if (QFileInfo(p).isDir()) {
      QDir().mkpath(target);
    } else {
      QDir().mkpath(QFileInfo(target).path());
      QFile::copy(p, target);
    }
  }
}

core::Session shop_session(const QString& dir) {
  core::Session c;
  c.goods_folder = dir + "/spk";
  c.books_folder = dir + "/hsk";
  c.supplier_folder = dir + "/gyk";
  c.customer_folder = dir + "/khk";
  c.settings_name = QStringLiteral("vmd");
  c.table_password = platform::settings::table_password();
  c.settings_password = platform::settings::settings_password();
  c.operator_name = QStringLiteral("系统管理员");
  c.company_name = QStringLiteral("基准服饰");
  c.matrix_row_caption = QStringLiteral("颜色");
  c.matrix_column_caption = QStringLiteral("尺码");
  return c;
}

void make_customers(const QString& dir, int count);

// The sample shop's folders with its goods replaced by `n` generated ones in
// three warehouses, and a commission rate entry per goods.
void make_shop(const QString& dir, int n, int years, int customers) {
  copy_tree(platform::files::ys_dir(), dir);
  platform::files::set_program_dir(dir);
  set_warehouse_session(shop_session(dir));
  const WarehouseState& w = warehouse;
  {
    Table cksz(w.warehouse_table_path, w.table_password);
    must(cksz.append({403, QStringLiteral("北门店仓库"), QStringLiteral("王芳")}));
  }
  {
    // The class tree holds the goods' classes, so that windows can list them.
    QList<ClassItem> items = {{kTop, 0, 0, 0, 1}};
    for (const QString& sub : kSubClasses) {
      items.append({sub, 0, 0, 0, 2});
      items.append({QStringLiteral("衬衫"), 0, 0, 0, 3});
      items.append({QStringLiteral("其他"), 0, 0, 0, 3});
    }
    QList<int> depths;
    for (const ClassItem& item : items) depths << item.depth;
    QStringList codes;
    number_classes(depths, &codes);
    must(write_tree_table(w.class_table_path, w.table_password, items, &codes));
  }
  platform::db::FieldList fields = build_goods_field_list();
  must(add_warehouse_fields(fields, w.warehouse_table_path, w.table_password));
  must(platform::db::create_table(w.goods_table_path, fields, w.table_password));
  const QString rates_path = platform::files::program_dir() + "/tck/tcb.edb";
  Table goods_table(w.goods_table_path, w.table_password);
  Table rates(rates_path, w.table_password);
  must(rates.zap());
  for (int from = 0; from < n; from += 2000) {
    platform::db::AtomicChange change({w.goods_table_path, rates_path});
    for (int i = from; i < std::min(n, from + 2000); ++i) {
      const GoodsRecord g = make_goods(i);
      must(append_goods_record(goods_table, g));
      must(rates.append(
          {g.class_path, g.number, g.name, i % 3 ? QStringLiteral("0.02&0.02&0.03") : QStringLiteral("&& ")}));
    }
    must(change.commit());
  }
  goods_table.close();
  rates.close();
  platform::db::close_all_tables();
  make_customers(dir, customers);
  if (years > 0 && n > 0) {
    const QDate today = QDate::currentDate();
    bench_history::write_sales_history({dir + "/dzk/spdzd.edb", dir + "/hsk/pz.edb", dir + "/xsk"}, w.table_password,
                                       today.addYears(-years), today, 2000 * years, 2000,
                                       [n](int k) { return number_of(k % n); });
  }
}

// ---- raw SQLite --------------------------------------------------------------

QString real(const QString& path) { return platform::files::resolve_path(path); }

sqlite3* open_shop_file(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open(real(path).toUtf8().constData(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr,
               nullptr, nullptr);
  return db;
}

void run_sql(sqlite3* db, const QString& sql) { sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

// The goods windows run while the warehouse module holds the program's tables
// open (prepare_warehouse_module): their cases find the program warm. Raw SQLite's
// side of those cases keeps its connections open across runs in the same way,
// opened at first use; the cases that replace the files (rebuild, hub start)
// close them first, as the program's are released there. The customer windows
// hold nothing: both sides of their cases open their files for each run (cold).
std::map<QString, sqlite3*>& raw_held_files() {
  static std::map<QString, sqlite3*> held;
  return held;
}

sqlite3* held_shop_file(const QString& path) {
  std::map<QString, sqlite3*>& held = raw_held_files();
  const auto found = held.find(path);
  if (found != held.end()) return found->second;
  sqlite3* db = open_shop_file(path);
  held.emplace(path, db);
  return db;
}

void drop_held_files() {
  for (const auto& [path, db] : raw_held_files()) sqlite3_close(db);
  raw_held_files().clear();
}

QString q(const QString& name) { return '"' + name + '"'; }

QString column_text(sqlite3_stmt* st, int col) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

void bind_text(sqlite3_stmt* st, int index, const QString& text) {
  const QByteArray u = text.toUtf8();
  sqlite3_bind_text(st, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// Rows of the query handed over one at a time.
void raw_rows(sqlite3* db, const QString& sql, const QStringList& binds,
              const std::function<void(sqlite3_stmt*)>& fn) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
  for (int i = 0; i < binds.size(); ++i) bind_text(st, i + 1, binds[i]);
  while (sqlite3_step(st) == SQLITE_ROW) fn(st);
  sqlite3_finalize(st);
}

QString under_sql(const QString& column) {
  return QString("(%1 = ?1 OR substr(%1, 1, length(?1) + 1) = ?1 || '\\')").arg(column);
}

// Empties the work table and copies the goods of a class into it (all goods for
// an empty path), as one statement.
void raw_fill_work(const QString& work_path, const QString& class_path) {
  // The goods attached for the copy, as the program attaches them for its own.
  sqlite3* db = held_shop_file(work_path);
  run_sql(db, QString("ATTACH '%1' AS g").arg(real(warehouse.goods_table_path)));
  run_sql(db, "BEGIN IMMEDIATE");
  run_sql(db, "DELETE FROM main.data");
  sqlite3_stmt* st = nullptr;
  const QString where = class_path.isEmpty() ? QString("1") : under_sql(q(kFieldClassPath));
  sqlite3_prepare_v2(db, ("INSERT INTO main.data SELECT * FROM g.data WHERE " + where + " ORDER BY rowid").toUtf8(),
                     -1, &st, nullptr);
  if (!class_path.isEmpty()) bind_text(st, 1, class_path);
  sqlite3_step(st);
  sqlite3_finalize(st);
  run_sql(db, "COMMIT");
  run_sql(db, "DETACH g");
}

// ---- cases -------------------------------------------------------------------

// The browser's rows of a class: the work copy filled, every goods turned into
// its row.
QList<GoodsBrowserRow> tessaro_browser(const QString& class_path) {
  QList<GoodsBrowserRow> rows;
  must(fill_goods_work_copy(class_path));
  walk_goods_work_copy([&rows](const GoodsRecord& r) { rows << browser_row_of(r); }, GoodsRead::kListFields);
  return rows;
}

QList<GoodsBrowserRow> raw_browser(const QString& class_path) {
  QList<GoodsBrowserRow> rows;
  raw_fill_work(warehouse.goods_work_table_path, class_path);
  sqlite3* db = held_shop_file(warehouse.goods_work_table_path);
  // The fields the browser reads of each goods.
  raw_rows(db,
           QString("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM data ORDER BY rowid")
               .arg(q(kFieldGoodsNumber), q(kFieldGoodsName), q(kFieldQuickCode), q(kFieldExtensionFlags),
                    q(kFieldUnits), q(kFieldStopped), q(kFieldClassPath), q(kFieldSizeClassPath),
                    q(kFieldStockUpper))
               .arg(q(kFieldStockLower), q(kFieldRowCol)),
           {}, [&rows](sqlite3_stmt* st) {
             GoodsRecord r;
             r.number = column_text(st, 0);
             r.name = column_text(st, 1);
             r.quick_code = column_text(st, 2);
             r.extension_flags = column_text(st, 3);
             r.units = column_text(st, 4);
             r.stopped = sqlite3_column_int(st, 5);
             r.class_path = column_text(st, 6);
             r.size_class_path = column_text(st, 7);
             r.stock_upper = sqlite3_column_int(st, 8);
             r.stock_lower = sqlite3_column_int(st, 9);
             r.row_col = column_text(st, 10);
             rows << browser_row_of(r);
           });
  return rows;
}

// The overview's rows for a warehouse: the work table filled, each goods's cells.
QList<QStringList> tessaro_overview(const QString& class_path, const QString& code) {
  QList<QStringList> rows;
  must(fill_stock_work_table(warehouse.goods_table_path, warehouse.stock_work_table_path,
                             warehouse.table_password, class_path));
  Table work(warehouse.stock_work_table_path, warehouse.table_password);
  const GoodsFieldPositions positions = goods_field_positions(work);
  for (work.first(); !work.eof(); work.next()) rows << stock_row_cells(read_goods_record(work, positions), code);
  return rows;
}

QList<QStringList> raw_overview(const QString& class_path, const QString& code) {
  QList<QStringList> rows;
  raw_fill_work(warehouse.stock_work_table_path, class_path);
  sqlite3* db = held_shop_file(warehouse.stock_work_table_path);
  raw_rows(db,
           QString("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM data ORDER BY rowid")
               .arg(q(kFieldGoodsNumber), q(kFieldGoodsName), q(kFieldExtensionFlags), q(kFieldStockUpper),
                    q(kFieldStockLower), q(kFieldBarcode), q(warehouse_quantity_field(code)),
                    q(warehouse_amount_field(code)), q(kFieldTotalQuantity))
               .arg(q(kFieldTotalAmount), q(kFieldUnits)),
           {}, [&](sqlite3_stmt* st) {
             GoodsRecord r;
             r.number = column_text(st, 0);
             r.name = column_text(st, 1);
             r.extension_flags = column_text(st, 2);
             r.stock_upper = sqlite3_column_int(st, 3);
             r.stock_lower = sqlite3_column_int(st, 4);
             r.barcode = column_text(st, 5);
             r.stock.append({code, column_text(st, 6), column_text(st, 7)});
             r.total_quantity = column_text(st, 8);
             r.total_amount = column_text(st, 9);
             r.units = column_text(st, 10);
             rows << stock_row_cells(r, code);
           });
  return rows;
}

// The cells of the listed goods in another warehouse. Both sides read the same file
// through one connection with the same journal, sync and page cache settings, both
// find the goods through the number index and turn them into cells with the same
// routine; raw SQLite reads only the four fields it needs in the index's order,
// while the program reads whole records in record order (its walks promise that
// order, and it sorts the rowids to keep it), so the program's side does no less.
QHash<QString, QStringList> raw_warehouse_change(const QStringList& numbers, const QString& code) {
  QHash<QString, QStringList> cells;
  QJsonArray list;
  for (const QString& n : numbers) list.append(n);
  sqlite3* db = held_shop_file(warehouse.goods_table_path);
  raw_rows(db,
           QString("SELECT %1, %2, %3, %4 FROM data WHERE %1 IN (SELECT value FROM json_each(?))")
               .arg(q(kFieldGoodsNumber), q(kFieldExtensionFlags), q(warehouse_quantity_field(code)),
                    q(warehouse_amount_field(code))),
           {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}, [&](sqlite3_stmt* st) {
             GoodsRecord r;
             r.extension_flags = column_text(st, 1);
             r.stock.append({code, column_text(st, 2), column_text(st, 3)});
             QString quantity, amount;
             if (warehouse_stock_cells(r, code, &quantity, &amount))
               cells.insert(column_text(st, 0), {quantity, amount});
           });
  return cells;
}

// A table file made again with the schema of another, without its records: a new
// file without a journal, synced once, as the program makes its new tables.
void raw_create_like(sqlite3* source, const QString& path) {
  sqlite3* db = raw_open_new(real(path));
  run_sql(db, "BEGIN");
  raw_rows(source, "SELECT sql FROM sqlite_master WHERE type = 'table'", {},
           [db](sqlite3_stmt* st) { run_sql(db, column_text(st, 0)); });
  run_sql(db, QString("ATTACH '%1' AS s").arg(QString::fromUtf8(sqlite3_db_filename(source, "main"))));
  run_sql(db, "INSERT INTO main.meta SELECT * FROM s.meta; INSERT INTO main.fields SELECT * FROM s.fields");
  run_sql(db, "COMMIT");
  run_sql(db, "DETACH s");
  sqlite3_close(db);
  raw_sync_folder(real(path));
}

void raw_rebuild() {
  drop_held_files();
  const QString goods_path = real(warehouse.goods_table_path);
  const QString backup = real(warehouse.goods_work_table_path);
  QFile::remove(backup);
  QFile::copy(goods_path, backup);
  QFile::remove(goods_path);
  sqlite3* b = open_shop_file(backup);
  sqlite3* db = open_shop_file(goods_path);
  run_sql(db, "BEGIN");
  raw_rows(b, "SELECT sql FROM sqlite_master WHERE type = 'table'", {},
           [db](sqlite3_stmt* st) { run_sql(db, column_text(st, 0)); });
  run_sql(db, "COMMIT");
  run_sql(db, QString("ATTACH '%1' AS b").arg(backup));
  run_sql(db, "BEGIN");
  for (const char* t : {"meta", "fields", "indexes", "data"})
    run_sql(db, QString("INSERT INTO main.%1 SELECT * FROM b.%1 ORDER BY rowid").arg(t));
  raw_rows(b, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", {},
           [db](sqlite3_stmt* st) { run_sql(db, column_text(st, 0)); });
  run_sql(db, "COMMIT");
  run_sql(db, "DETACH b");
  raw_create_like(db, warehouse.goods_work_table_path);
  raw_create_like(db, warehouse.stock_work_table_path);
  sqlite3_close(db);
  sqlite3_close(b);
}

void raw_rename(const QString& from, const QString& to) {
  for (const QString& path : {warehouse.goods_table_path, warehouse.commission_rates_path}) {
    sqlite3* db = held_shop_file(path);
    sqlite3_stmt* st = nullptr;
    const QString c = q(kFieldClassPath);
    sqlite3_prepare_v2(
        db, QString("UPDATE data SET %1 = ?2 || substr(%1, length(?1) + 1) WHERE %2").arg(c, under_sql(c)).toUtf8(),
        -1, &st, nullptr);
    bind_text(st, 1, from);
    bind_text(st, 2, to);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }
}

// The rows written with libxlsxwriter alone: the cells of the number columns
// below the header that hold a number as numbers, every other non-empty cell as
// text, as the export writes them.
void raw_export(const QList<QStringList>& rows, const QString& path) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, kExcelSheetName.toUtf8().constData());
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      const QString& cell = rows[r][c];
      if (cell.isEmpty()) continue;
      const std::optional<double> number = r >= kStockHeaderRows && kStockNumberColumns.contains(c)
                                               ? platform::text::parse_number(cell)
                                               : std::nullopt;
      if (number) {
        worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c), *number, nullptr);
      } else {
        worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), cell.toUtf8().constData(), nullptr);
      }
    }
  }
  if (workbook_close(book) != LXW_NO_ERROR) must(false);
}

QByteArray unzipped(const QString& zip, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", zip, member});
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// What the hub's start does to the tables: the safety copy, three empty work
// tables, the module's tables opened, the warehouse list and class codes read.
void raw_hub_start() {
  drop_held_files();
  const WarehouseState& w = warehouse;
  QFile::remove(real(w.goods_safety_copy_path));
  QFile::copy(real(w.goods_table_path), real(w.goods_safety_copy_path));
  sqlite3* goods_db = open_shop_file(w.goods_table_path);
  sqlite3* sizes = open_shop_file(w.size_table_path);
  raw_create_like(sizes, w.size_work_table_path);
  raw_create_like(goods_db, w.goods_work_table_path);
  raw_create_like(goods_db, w.stock_work_table_path);
  sqlite3_close(sizes);
  sqlite3_close(goods_db);
  std::vector<sqlite3*> open;
  for (const QString& path : {w.goods_table_path, w.warehouse_table_path, w.class_table_path, w.units_table_path,
                              w.size_class_table_path, w.size_table_path, w.colour_class_table_path,
                              w.colour_table_path, w.goods_work_table_path, w.stock_work_table_path,
                              w.size_work_table_path, w.supplier_table_path, w.commission_rates_path}) {
    sqlite3* db = open_shop_file(path);
    raw_rows(db, "SELECT name, type, width FROM fields ORDER BY pos", {}, [](sqlite3_stmt*) {});
    raw_rows(db, "SELECT key, value FROM meta", {}, [](sqlite3_stmt*) {});
    open.push_back(db);
  }
  QStringList seen;
  raw_rows(open[1], "SELECT * FROM data ORDER BY rowid", {}, [&](sqlite3_stmt* st) { seen << column_text(st, 1); });
  raw_rows(open[2], "SELECT \"编号\" FROM data ORDER BY rowid", {}, [&](sqlite3_stmt* st) { seen << column_text(st, 0); });
  for (sqlite3* db : open) sqlite3_close(db);
}

// ---- customers -----------------------------------------------------------------

const QStringList kAreas = {QStringLiteral("城东片区"), QStringLiteral("城西片区"),
                            QStringLiteral("城南片区")};
const QStringList kLevels = {QStringLiteral("普通会员"), QStringLiteral("银卡会员"),
                             QStringLiteral("金卡会员")};

QString customers_path(const QString& dir) { return partners::customer_table_path(dir + "/khk"); }

QString subjects_path(const QString& dir) { return core::detail_subject_table_path(dir + "/hsk"); }

// `count` customers after the sample's own, in the three areas and levels, with
// shortcut codes "KH" + a number (so "KH12" finds about one in a hundred), each
// with its sub-account in the books' detail subjects, and the customer table's
// indexes, as the program keeps them.
void make_customers(const QString& dir, int count) {
  const QString path = customers_path(dir);
  const QString password = platform::settings::table_password();
  QStringList refused;
  QString error;
  if (!core::build_detail_subjects_from_ini(subjects_path(dir), dir + "/cspz.ini", password, &refused, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    std::abort();
  }
  Table customers(path, password);
  Table subjects(subjects_path(dir), password);
  for (int from = 0; from < count; from += 5000) {
    platform::db::AtomicChange change({path, subjects_path(dir)});
    for (int i = from; i < std::min(count, from + 5000); ++i) {
      must(subjects.append({QVariant(), QVariant(), partners::partner_subject(partners::PartnerKind::kCustomer),
                            QStringLiteral("客户%1").arg(i), QVariant(),
                            partners::partner_direction(partners::PartnerKind::kCustomer)}));
      const QDateTime opened(QDate(2021, 1, 1).addDays(i % 1500), QTime(0, 0));
      must(customers.append(
          {900000 + i, QStringLiteral("客户%1").arg(i), QStringLiteral("KH%1").arg(i),
           QStringLiteral("联系人%1").arg(i % 97), QStringLiteral("0571-8%1").arg(i, 7, 10, QLatin1Char('0')),
           QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("文一路%1号").arg(i % 500),
           kAreas[i % 3], kLevels[(i / 3) % 3], (i * 7) % 3000, QString(), QString(), 0, QString(),
           (i % 11) * 10.5, opened, QString(), i % 13 ? QString() : QStringLiteral("常买童装"),
           i % 3 ? 1.0 : 0.95}));
    }
    must(change.commit());
  }
  customers.close();
  subjects.close();
  const partners::SaveResult indexed = partners::ensure_customer_indexes(path, password);
  if (!indexed.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(indexed.error));
    std::abort();
  }
}

// The customer list as the list window reads it: every field of every customer as
// its cell text. Both sides format numbers and dates with the program's own text
// routines, so the figure compares the reading.
partners::CustomerList raw_customer_list(const QString& path) {
  partners::CustomerList list;
  sqlite3* db = open_shop_file(path);
  QList<platform::db::FieldType> types;
  raw_rows(db, "SELECT name, type FROM fields ORDER BY pos", {}, [&](sqlite3_stmt* st) {
    list.header << column_text(st, 0);
    const QString type = column_text(st, 1);
    types << (type == "datetime" ? platform::db::FieldType::kDateTime
              : type == "text"   ? platform::db::FieldType::kText
                                 : platform::db::FieldType::kDouble);
  });
  const int password_column = list.header.indexOf(partners::customer_field::kCardPassword);
  raw_rows(db, "SELECT * FROM data ORDER BY rowid", {}, [&](sqlite3_stmt* st) {
    QStringList row;
    for (int c = 0; c < types.size(); ++c) {
      if (types[c] == platform::db::FieldType::kDateTime) {
        // Stored as "yyyy-MM-dd HH:mm:ss": read by position.
        const QString stored = column_text(st, c);
        const QDateTime date(QDate(stored.left(4).toInt(), stored.mid(5, 2).toInt(), stored.mid(8, 2).toInt()),
                             QTime(stored.mid(11, 2).toInt(), stored.mid(14, 2).toInt(), stored.mid(17, 2).toInt()));
        row << (!date.isValid() || platform::text::is_empty_date(date) ? QString()
                                                                       : platform::text::date_text(date));
      } else if (c == password_column) {
        row << partners::shown_card_password(column_text(st, c));
      } else if (types[c] == platform::db::FieldType::kText) {
        row << column_text(st, c);
      } else {
        row << platform::text::to_text(sqlite3_column_double(st, c));
      }
    }
    list.rows << row;
  });
  sqlite3_close(db);
  list.ok = true;
  return list;
}

QList<partners::PartnerMatch> raw_quick_query(const QString& path, const QString& query) {
  QList<partners::PartnerMatch> matches;
  sqlite3* db = open_shop_file(path);
  raw_rows(db,
           QString("SELECT %1, %2 FROM data WHERE substr(%3, 1, ?1) = ?2 ORDER BY rowid")
               .arg(q(partners::customer_field::kNumber), q(partners::customer_field::kName),
                    q(partners::customer_field::kShortcut)),
           {QString::number(query.size()), query}, [&](sqlite3_stmt* st) {
             matches.append({platform::text::to_text(sqlite3_column_double(st, 0)), column_text(st, 1)});
           });
  sqlite3_close(db);
  return matches;
}

// The result table of a class search made again, with the customers of each
// value of `field` in turn: as the program makes it, a new file without a journal
// holding the customers of the first value, made in one transaction and synced
// once, then those of the others appended with the journal.
void raw_query_result(const QString& path, const QString& result, const QString& field,
                      const QStringList& values) {
  sqlite3* db = raw_open_new(real(result));
  run_sql(db, QString("ATTACH '%1' AS s").arg(real(path)));
  QStringList tables;
  raw_rows(db, "SELECT sql FROM s.sqlite_master WHERE type = 'table'", {},
           [&tables](sqlite3_stmt* st) { tables << column_text(st, 0); });
  const auto append = [&](const QString& value) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       QString("INSERT INTO main.data SELECT * FROM s.data WHERE %1 = ? ORDER BY rowid")
                           .arg(q(field))
                           .toUtf8(),
                       -1, &st, nullptr);
    bind_text(st, 1, value);
    sqlite3_step(st);
    sqlite3_finalize(st);
  };
  run_sql(db, "BEGIN");
  for (const QString& table : tables) run_sql(db, table);
  run_sql(db, "INSERT INTO main.meta SELECT * FROM s.meta; INSERT INTO main.fields SELECT * FROM s.fields");
  if (!values.isEmpty()) append(values.first());
  run_sql(db, "COMMIT");
  raw_sync_folder(real(result));
  if (values.size() > 1) {
    raw_journal_again(db);
    run_sql(db, "BEGIN IMMEDIATE");
    for (const QString& value : values.mid(1)) append(value);
    run_sql(db, "COMMIT");
  }
  run_sql(db, "DETACH s");
  sqlite3_close(db);
}

// The customer writes of the editor and the list window. Each writes the customer
// table and the books' detail subjects as one change: raw SQLite opens the customer
// table, attaches the subjects' file with the same journal and sync settings and
// writes both in one transaction, so that SQLite commits them together through a
// super-journal as the program's change does. The same tables carry the same
// indexes on both sides, and raw SQLite makes the same checks before it writes (a
// number or a name another customer has), with the same journal, syncs and files:
// what the program does beyond it is its own (the table password, the fields'
// widths). A change of a customer cost 1.8-2.4 times raw SQLite's CPU while the
// program read all 20,000 rowids to come back to the customer by its record number
// and opened the customer table a second time for the change; with a bookmark and
// the change on the table's own connection, at a load of 11-14 on 8 cores:
//   customer_change  wall 1.18-1.88 -> 1.06-1.38, CPU 1.82-2.37 -> 1.22-1.64
//   customer_save    wall 1.17-1.94 -> 1.08-1.28, CPU 1.81-2.03 -> 1.21-1.86
//   customer_quick   wall 0.96-1.77 -> 1.00-1.15, CPU 0.96-1.11 -> 1.10-1.17
// The change of a name carries it into the books: the change opened each file it
// attached a second time, and the voucher lines were matched against a list of
// subjects line by line. With the files attached only, and the name compared
// first on both sides, at 100,000 goods and 20,000 customers, 5 runs at a load
// of 10-11 on 8 cores (instructions counted by callgrind beside them):
//   customer_change  wall 0.96-1.17, CPU 1.03-1.22; instructions 1.36 -> 1.04
//   customer_delete  wall 1.03-1.41, CPU 0.86-1.28; instructions 1.38 -> 1.04
// The change's checks then counted the holders of the number and of the new name
// (one statement each, where the walks took up to five), lists of up to 32 values
// were bound value by value, and the change made each file's path canonical once:
// the whole run of customer_change made 295 system calls fewer (readlink 1,687 ->
// 1,487, fcntl 3,138 -> 3,058). Wall-clock stays noisy at a load of 7-9 on 8 cores,
// before (5 runs) -> after (10 runs), so the goal of 1.2 in every run is not shown:
//   customer_change  wall 1.01-1.10 -> 0.69-1.51 (8 of 10 at most 1.16), CPU 0.98-1.19 -> 0.77-1.41
//   customer_delete  wall 1.12-1.69 -> 0.95-1.27, CPU 1.05-1.51 -> 1.03-1.28
// What the program then did beyond raw SQLite, under strace and callgrind: it read
// the fields and keys of every file it opened or attached again (two statements and
// two lock cycles a file), opened slkm twice for a new name, found the books' files
// twice per change, and made a canonical path canonical again for every change
// count. With the schema taken from a file's last reading when the file is in the
// state the program read or left it, slkm opened once and the books' files found
// once, at 100,000 goods, 5 runs a side (instructions; system calls of one run):
//   customer_change  267.3M -> 264.1M, raw 257.6M (1.037 -> 1.025); 1,470 -> 1,404, raw 1,238
//   customer_delete  238.4M -> 236.0M, raw 228.5M (1.043 -> 1.033); 1,404 -> 1,345, raw 1,212
// Here the raw side writes the customer table and slkm between the program's runs,
// so those two are read again on each of them; a user changing customer after
// customer has them taken from the last reading. At a load of 14-16 on 8 cores (6
// runs) CPU 1.07-1.19 (change) and 1.04-1.50 (delete, one run at 1.50), wall-clock
// too noisy to tell. Both raw sides were read against the program's: the same
// checks, statements and files.
namespace cf = partners::customer_field;
namespace sf = core::detail_subject_field;

partners::CustomerForm customer_form(int number, const QString& name) {
  partners::CustomerForm form;
  form.number = QString::number(number);
  form.name = name;
  form.shortcut = QStringLiteral("XK%1").arg(number);
  form.contact = QStringLiteral("新联系人");
  form.phone = QStringLiteral("0571-86000000");
  form.mobile = QStringLiteral("13900000000");
  form.address = QStringLiteral("文二路1号");
  form.area = kAreas[1];
  form.level = kLevels[0];
  form.opened = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
  form.discount = QStringLiteral("1");
  form.may_owe = QStringLiteral("否");
  return form;
}

// The customer table with the subjects' file attached as "s".
sqlite3* open_customer_change(const QString& customers, const QString& subjects) {
  sqlite3* db = open_shop_file(customers);
  run_sql(db, QString("ATTACH '%1' AS s").arg(real(subjects)));
  run_sql(db, "PRAGMA s.journal_mode=DELETE; PRAGMA s.synchronous=FULL; PRAGMA s.cache_size=-8192");
  return db;
}

void close_customer_change(sqlite3* db) {
  run_sql(db, "DETACH s");
  sqlite3_close(db);
}

// The first record of the customer table meeting `where` other than `own`, 0 when
// there is none.
qint64 raw_customer_taken(sqlite3* db, const QString& where, const QVariant& value, qint64 own) {
  qint64 found = 0;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, QString("SELECT rowid FROM main.data WHERE %1 AND rowid <> ? ORDER BY rowid LIMIT 1")
                             .arg(where)
                             .toUtf8(),
                     -1, &st, nullptr);
  if (value.typeId() == QMetaType::QString) {
    bind_text(st, 1, value.toString());
  } else {
    sqlite3_bind_int64(st, 1, value.toLongLong());
  }
  sqlite3_bind_int64(st, 2, own);
  if (sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return found;
}

void raw_save_customer(const QString& customers, const QString& subjects, const partners::CustomerForm& form) {
  sqlite3* db = open_customer_change(customers, subjects);
  const qint64 number = form.number.toLongLong();
  if (raw_customer_taken(db, q(cf::kNumber) + " = ?", number, 0) == 0 &&
      raw_customer_taken(db, q(cf::kName) + " = ?", form.name, 0) == 0) {
    run_sql(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO main.data VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', '', 0, '', 0, ?, '', '', ?)",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, number);
    int i = 2;
    for (const QString& text : {form.name, form.shortcut, form.contact, form.phone, form.mobile, form.address,
                                form.area, form.level})
      bind_text(st, i++, text);
    bind_text(st, i++, form.opened.toString("yyyy-MM-dd HH:mm:ss"));
    sqlite3_bind_double(st, i, form.discount.toDouble());
    sqlite3_step(st);
    sqlite3_finalize(st);
    st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO s.data VALUES (0, 0, ?, ?, 0, ?)", -1, &st, nullptr);
    bind_text(st, 1, partners::partner_subject(partners::PartnerKind::kCustomer));
    bind_text(st, 2, form.name);
    bind_text(st, 3, partners::partner_direction(partners::PartnerKind::kCustomer));
    sqlite3_step(st);
    sqlite3_finalize(st);
    run_sql(db, "COMMIT");
  }
  close_customer_change(db);
}

// The customer `number` named `from` renamed to `to`, with a new phone number, and
// the name carried as the program carries it, in one transaction over the files
// attached (as the program's one atomic change): the customer's sub-account and its
// 储值金 detail in slkm, and the lines and rows naming it under either subject in
// pz, mxbb and dwxx (those that exist), one UPDATE each, comparing the name first
// as the program does.
void raw_change_customer(const QString& customers, const QString& subjects, qint64 number, const QString& from,
                         const QString& to, const QString& phone) {
  sqlite3* db = open_customer_change(customers, subjects);
  const QString receivable = partners::partner_subject(partners::PartnerKind::kCustomer);
  // The files that name a detail, as the program finds them.
  QStringList history;
  const QStringList paths = partners::partner_history_paths(subjects);
  for (int i = 0; i < paths.size(); ++i) {
    history << QString("h%1").arg(i);
    run_sql(db, QString("ATTACH '%1' AS %2").arg(real(paths[i]), history.last()));
    run_sql(db, QString("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL; PRAGMA %1.cache_size=-8192")
                    .arg(history.last()));
  }
  const auto exec = [db](const QString& sql, const QStringList& texts) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8(), -1, &st, nullptr);
    for (int i = 0; i < texts.size(); ++i) bind_text(st, i + 1, texts[i]);
    sqlite3_step(st);
    sqlite3_finalize(st);
  };
  qint64 own = 0;
  raw_rows(db,
           QString("SELECT rowid FROM main.data WHERE %1 = ?1 AND %2 = ?2 ORDER BY rowid LIMIT 1")
               .arg(q(cf::kNumber), q(cf::kName)),
           {QString::number(number), from}, [&own](sqlite3_stmt* st) { own = sqlite3_column_int64(st, 0); });
  if (own > 0 && raw_customer_taken(db, q(cf::kNumber) + " = ?", number, own) == 0 &&
      raw_customer_taken(db, q(cf::kName) + " = ?", to, own) == 0) {
    run_sql(db, "BEGIN IMMEDIATE");
    exec(QString("UPDATE main.data SET %1 = ?1, %2 = ?2 WHERE rowid = %3").arg(q(cf::kName), q(cf::kPhone)).arg(own),
         {to, phone});
    exec(QString("UPDATE s.data SET %1 = ?1, %2 = ?3, %3 = ?4 WHERE rowid = (SELECT rowid FROM s.data "
                 "WHERE %1 = ?1 AND %2 = ?2 ORDER BY rowid LIMIT 1)")
             .arg(q(sf::kSubject), q(sf::kDetail), q(sf::kDirection)),
         {receivable, from, to, partners::partner_direction(partners::PartnerKind::kCustomer)});
    // A 储值金 detail of the new name already there takes the money of the old one.
    int merged = 0;
    raw_rows(db, QString("SELECT count(*) FROM s.data WHERE %1 = ?1 AND %2 = ?2").arg(q(sf::kSubject), q(sf::kDetail)),
             {partners::kCardMoneySubject, to}, [&merged](sqlite3_stmt* row) { merged = sqlite3_column_int(row, 0); });
    if (merged > 0) {
      exec(QString("DELETE FROM s.data WHERE %1 = ?1 AND %2 = ?2").arg(q(sf::kSubject), q(sf::kDetail)),
           {partners::kCardMoneySubject, from});
    } else {
      exec(QString("UPDATE s.data SET %2 = ?3 WHERE %1 = ?1 AND %2 = ?2").arg(q(sf::kSubject), q(sf::kDetail)),
           {partners::kCardMoneySubject, from, to});
    }
    for (int i = 0; i < paths.size(); ++i) {
      const bool lines = paths[i].endsWith("pz.edb");
      const QString subject = lines ? q("核算科目") : q(sf::kSubject);
      const QString name = paths[i].endsWith("dwxx.edb") ? q("单位名称") : q(sf::kDetail);
      exec(QString("UPDATE %1.data SET %2 = ?3 WHERE %2 = ?2 AND %3 IN (?4, ?5)").arg(history[i], name, subject),
           {QString(), from, to, receivable, partners::kCardMoneySubject});
    }
    run_sql(db, "COMMIT");
  }
  for (const QString& schema : history) run_sql(db, "DETACH " + schema);
  close_customer_change(db);
}

// Whether the books hold the customer `name`: a voucher line under either of its
// subjects, or a carried-forward balance other than 0, as the program checks
// before it deletes (one query a file here).
bool raw_books_hold_customer(sqlite3* db, const QString& subjects, const QString& name) {
  bool held = false;
  const QString receivable = partners::partner_subject(partners::PartnerKind::kCustomer);
  const QStringList paths = partners::partner_history_paths(subjects);
  for (int i = 0; i < paths.size() && !held; ++i) {
    if (paths[i].endsWith("dwxx.edb")) continue;
    const bool lines = paths[i].endsWith("pz.edb");
    run_sql(db, QString("ATTACH '%1' AS held").arg(real(paths[i])));
    const QString balance =
        lines ? QString() : QString(" AND abs(%1) > %2").arg(q(sf::kBalance)).arg(platform::text::kTolerance);
    raw_rows(db,
             QString("SELECT EXISTS (SELECT 1 FROM held.data WHERE %2 = ?3 AND %1 IN (?1, ?2)%3)")
                 .arg(lines ? q("核算科目") : q(sf::kSubject), q(sf::kDetail), balance),
             {receivable, partners::kCardMoneySubject, name},
             [&held](sqlite3_stmt* row) { held = sqlite3_column_int(row, 0) != 0; });
    run_sql(db, "DETACH held");
  }
  return held;
}

void raw_delete_customer(const QString& customers, const QString& subjects, qint64 number, const QString& name) {
  sqlite3* db = open_customer_change(customers, subjects);
  if (raw_books_hold_customer(db, subjects, name)) {
    close_customer_change(db);
    return;
  }
  run_sql(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, QString("DELETE FROM s.data WHERE %1 = ? AND %2 = ?").arg(q(sf::kSubject), q(sf::kDetail)).toUtf8(),
                     -1, &st, nullptr);
  bind_text(st, 1, partners::partner_subject(partners::PartnerKind::kCustomer));
  bind_text(st, 2, name);
  sqlite3_step(st);
  sqlite3_finalize(st);
  const QString key = QString("%1 = ?1 AND %2 = ?2").arg(q(cf::kNumber), q(cf::kName));
  int there = 0;
  raw_rows(db, "SELECT count(*) FROM main.data WHERE " + key, {QString::number(number), name},
           [&there](sqlite3_stmt* row) { there = sqlite3_column_int(row, 0); });
  if (there > 0) {
    st = nullptr;
    sqlite3_prepare_v2(db, ("DELETE FROM main.data WHERE " + key).toUtf8(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, number);
    bind_text(st, 2, name);
    sqlite3_step(st);
    sqlite3_finalize(st);
    run_sql(db, "COMMIT");
  } else {
    run_sql(db, "ROLLBACK");
  }
  close_customer_change(db);
}

// ---- timing ------------------------------------------------------------------

// One run of `fn`: its wall-clock and its CPU milliseconds.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Timing time_once(const std::function<void()>& fn) {
  QElapsedTimer t;
  const double cpu_before = cpu_ms();
  t.start();
  fn();
  return {t.nsecsElapsed() / 1e6, cpu_ms() - cpu_before};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QStringList g_only_cases;

// The ratio line is of wall-clock medians. The CPU medians beside them tell
// what the figure is worth on a busy machine: there a case that only reads
// waits for a processor more than it works, and its wall-clock figures say more
// about the other programs than about either side.
void report(const char* name, const char* what, int runs, const std::function<void()>& tessaro,
            const std::function<void()>& raw) {
  if (!g_only_cases.isEmpty() && !g_only_cases.contains(QString::fromUtf8(name))) return;
  // Alternating runs: both sides see the same state of the caches.
  std::vector<double> wall_a, wall_b, cpu_a, cpu_b;
  for (int i = 0; i < runs; ++i) {
    const Timing a = time_once(tessaro);
    const Timing b = time_once(raw);
    wall_a.push_back(a.wall);
    wall_b.push_back(b.wall);
    cpu_a.push_back(a.cpu);
    cpu_b.push_back(b.cpu);
  }
  const double ta = median(wall_a), tb = median(wall_b), ca = median(cpu_a), cb = median(cpu_b);
  std::printf("%-24s %-44s tessaro %9.2f ms   raw SQLite %9.2f ms   CPU %8.2f / %8.2f ms = %.2f\n", name, what, ta,
              tb, ca, cb, cb > 0 ? ca / cb : 0.0);
  std::printf("%s: tessaro / raw SQLite = %.2f\n", name, tb > 0 ? ta / tb : 0.0);
  std::fflush(stdout);
}

long status_kib(const char* key) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

// The peak memory of a window listing every goods, counted from just before the
// listing, in a process that only opens the shop (made by a child process, as a
// user's program finds it).
void report_peak(const char* window, int listed) {
  std::printf("%-32s goods listed %7d   VmRSS %7ld KiB   VmHWM %7ld KiB (%.1f MiB)\n", window, listed,
              status_kib("VmRSS:"), status_kib("VmHWM:"), status_kib("VmHWM:") / 1024.0);
  std::fflush(stdout);
}

void restart_peak() {
  // Memory freed by the window before is given back first, so that it does not
  // count as this one's.
  malloc_trim(0);
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

int run_memory(int n, const QString& dir) {
  QProcess make;
  make.setProcessChannelMode(QProcess::ForwardedChannels);
  make.start(QCoreApplication::applicationFilePath(), {"--make", dir, "--goods", QString::number(n), "--years", "0"});
  if (!make.waitForFinished(-1) || make.exitCode() != 0) return 1;
  platform::files::set_program_dir(dir);
  set_warehouse_session(shop_session(dir));
  prepare_warehouse_module();
  std::printf("before listing: VmRSS %ld KiB, VmHWM %ld KiB\n", status_kib("VmRSS:"), status_kib("VmHWM:"));
  restart_peak();
  {
    GoodsBrowserWindow browser;
    browser.show();
    warehouse.browser = GoodsBrowserState();
    warehouse.browser.goods_class_path = kTop;
    must(fill_goods_work_copy(kTop));
    browser.fill_goods_browser();
    QApplication::processEvents();
    report_peak("goods browser", browser.goods_row_count());
  }
  QApplication::processEvents();
  restart_peak();
  {
    auto* overview = new StockOverviewWindow;
    overview->open_non_modal(nullptr);
    overview->open_all_goods();
    QApplication::processEvents();
    report_peak("stock overview", overview->库存总表->row_count() - kStockHeaderRows - 1);
    overview->close();
  }
  QApplication::processEvents();
  release_warehouse_tables();
  platform::db::close_all_tables();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool memory = args.removeAll("--memory") > 0;
  QString make_only;
  if (const int at = args.indexOf("--make"); at >= 0 && at + 1 < args.size()) {
    make_only = args[at + 1];
    args.remove(at, 2);
  }
  QString made_shop;
  if (const int at = args.indexOf("--shop"); at >= 0 && at + 1 < args.size()) {
    made_shop = args[at + 1];
    args.remove(at, 2);
  }
  auto take_option = [&args](const QString& name, int fallback) {
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size()) return fallback;
    const int value = args[at + 1].toInt();
    args.remove(at, 2);
    return value;
  };
  int n = take_option("--goods", 20000);
  const int years = take_option("--years", 5);
  const int customers_asked = take_option("--customers", -1);
  // The goods count may also come first, as "shop_bench N CASE...".
  bool given = false;
  if (const int asked = args.value(0).toInt(&given); given) {
    n = asked;
    args.removeFirst();
  }
  g_only_cases = args;
  const int customers = customers_asked >= 0 ? customers_asked : n / 5;
  if (!make_only.isEmpty()) {
    QDir().mkpath(make_only);
    make_shop(QDir(make_only).absolutePath(), n, years, customers);
    return 0;
  }
  QTemporaryDir temporary;
  if (memory) return run_memory(n, temporary.path());
  const QString home = made_shop.isEmpty() ? temporary.path() : QDir(made_shop).absolutePath();

  QElapsedTimer made;
  made.start();
  if (made_shop.isEmpty()) {
    make_shop(home, n, years, customers);
  } else {
    platform::files::set_program_dir(home);
    set_warehouse_session(shop_session(home));
    // The lookups pick goods among those the shop has.
    n = Table(warehouse.goods_table_path, warehouse.table_password).count();
  }
  prepare_warehouse_module();
  if (made_shop.isEmpty()) {
    std::printf("shop of %d goods in 3 warehouses, %d years of sales and %d customers made in %.1f s", n, years,
                customers, made.elapsed() / 1000.0);
  } else {
    std::printf("shop of %d goods opened in %s", n, qPrintable(home));
  }
  std::printf(", spkc.edb %.1f MB, pz.edb %.1f MB\n\n", QFileInfo(real(warehouse.goods_table_path)).size() / 1e6,
              QFileInfo(home + "/hsk/pz.edb").size() / 1e6);

  const int runs = 5;
  report("browser_all", "goods browser, every goods", runs, [] { tessaro_browser(kTop); },
         [] { raw_browser(kTop); });
  report("browser_class", "goods browser, a class of a quarter", runs, [] { tessaro_browser(big_class()); },
         [] { raw_browser(big_class()); });
  report("overview", "stock overview of a warehouse, every goods", runs, [] { tessaro_overview(QString(), "401"); },
         [] { raw_overview(QString(), "401"); });

  QStringList all_numbers, class_numbers;
  QList<ListedGoods> all_listed, class_listed;
  for (const QStringList& row : tessaro_overview(QString(), "401")) {
    all_numbers << row[kStockColumnNumber];
    all_listed.append({0, row[kStockColumnNumber], row[kStockColumnName]});
  }
  for (const QStringList& row : tessaro_overview(small_class(), "401")) {
    class_numbers << row[kStockColumnNumber];
    class_listed.append({0, row[kStockColumnNumber], row[kStockColumnName]});
  }
  find_listed_records(warehouse.goods_table_path, warehouse.table_password, &all_listed);
  find_listed_records(warehouse.goods_table_path, warehouse.table_password, &class_listed);
  const QString what_class = QString("warehouse change, %1 goods of a class listed").arg(class_numbers.size());
  report("warehouse_change_class", what_class.toUtf8().constData(), runs,
         [&] { listed_stock_now(warehouse.goods_table_path, warehouse.table_password, class_listed, "402"); },
         [&] { raw_warehouse_change(class_numbers, "402"); });
  report("warehouse_change_all", "warehouse change, every goods listed", runs,
         [&] { listed_stock_now(warehouse.goods_table_path, warehouse.table_password, all_listed, "402"); },
         [&] { raw_warehouse_change(all_numbers, "402"); });

  {
    // The same change in the window: the class listed in the stock overview, the
    // warehouse chosen in its box. Raw SQLite reads the same cells and writes
    // them into the same grid.
    auto* overview = new StockOverviewWindow;
    overview->open_non_modal(nullptr);
    overview->总分类框->select(2);  // 服装\上衣\衬衫
    overview->list_selected_class();
    const int listed = overview->库存总表->row_count() - kStockHeaderRows - 1;
    int choice = 0;
    const QString what = QString("warehouse change in the overview window, %1 goods listed").arg(listed);
    report("warehouse_change_window", what.toUtf8().constData(), runs,
           [&] { overview->仓库名称框->setCurrentIndex(++choice % 2 ? 1 : 2); },
           [&] {
             platform::ui::Grid* g = overview->库存总表;
             QStringList numbers;
             for (int row = kStockHeaderRows; row < g->row_count() - 1; ++row) numbers << g->text(row, kStockColumnNumber);
             const QHash<QString, QStringList> cells = raw_warehouse_change(numbers, "402");
             g->begin_update();
             for (int row = kStockHeaderRows; row < g->row_count() - 1; ++row) {
               const auto found = cells.constFind(g->text(row, kStockColumnNumber));
               if (found == cells.cend()) continue;
               g->set_text(row, kStockColumnQuantity, found->at(0));
               g->set_text(row, kStockColumnAmount, found->at(1));
             }
             g->end_update();
           });
    overview->close();
    delete overview;
  }

  // The export of the overview's rows (made once, as the window holds them) beside
  // libxlsxwriter called directly on the same rows; both workbooks hold the same sheet.
  const QString xlsx = home + "/export.xlsx";
  const QString raw_xlsx = home + "/export_raw.xlsx";
  const QList<QStringList> overview_rows = tessaro_overview(QString(), "401");
  report("export", "overview of every goods exported to a workbook", runs,
         [&] { must(write_stock_workbook(overview_rows, xlsx)); }, [&] { raw_export(overview_rows, raw_xlsx); });
  if (g_only_cases.isEmpty() || g_only_cases.contains("export")) {
    for (const char* member : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml"}) {
      const QByteArray ours = unzipped(xlsx, member);
      if (ours.isEmpty() || ours != unzipped(raw_xlsx, member)) {
        std::fprintf(stderr, "export: %s differs from the raw workbook's\n", member);
        std::exit(1);
      }
    }
  }

  const ClassTables tables = class_tables();
  int renames = 0;
  auto renamed = [&](int k) { return k % 2 ? big_class() + QStringLiteral("新") : big_class(); };
  report("class_rename", "rename of a class of a quarter of the goods", runs,
         [&] {
           must(carry_class_path(tables, renamed(renames), renamed(renames + 1)));
           ++renames;
         },
         [&] {
           raw_rename(renamed(renames), renamed(renames + 1));
           ++renames;
         });
  if (renames % 2) must(carry_class_path(tables, renamed(renames), renamed(renames + 1)));

  // The rebuild replaces the goods file: raw SQLite lets go of it before either side runs.
  drop_held_files();
  report("rebuild", "rebuild of the goods table", 3, [] { must(rebuild_goods_table(WarehouseChange::kRemoved)); },
         [] { raw_rebuild(); });

  report("hub_start", "warehouse hub start (tables)", runs,
         [] {
           prepare_warehouse_module();
           release_warehouse_tables();
           platform::db::close_all_tables();
         },
         [] { raw_hub_start(); });
  prepare_warehouse_module();

  QStringList numbers, barcodes;
  // Enough lookups by number that a few milliseconds of another program's work
  // do not decide the ratio.
  for (int i = 0; i < 2000; ++i) {
    int k = next_random(n);
    numbers << number_of(k);
    if (i >= 20) continue;
    while (has_barcode_matrix(k)) k = (k + 1) % n;
    barcodes << plain_barcode_of(k);
  }
  auto lookups = [](const QString& field, const QStringList& keys) {
    Table goods_table(warehouse.goods_table_path, warehouse.table_password);
    for (const QString& key : keys) {
      goods_table.first();
      if (goods_table.find(platform::db::eq(field, key))) goods_table.text(kFieldGoodsName);
    }
  };
  auto raw_lookups = [](const QString& field, const QStringList& keys) {
    sqlite3* db = held_shop_file(warehouse.goods_table_path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QString("SELECT rowid, * FROM data WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(q(field)).toUtf8(),
                       -1, &st, nullptr);
    for (const QString& key : keys) {
      sqlite3_reset(st);
      bind_text(st, 1, key);
      if (sqlite3_step(st) == SQLITE_ROW) column_text(st, 4);
    }
    sqlite3_finalize(st);
  };
  report("lookup_number", "2,000 goods found by number", runs, [&] { lookups(kFieldGoodsNumber, numbers); },
         [&] { raw_lookups(kFieldGoodsNumber, numbers); });
  report("lookup_barcode", "20 goods found by barcode", 3, [&] { lookups(kFieldBarcode, barcodes); },
         [&] { raw_lookups(kFieldBarcode, barcodes); });

  // The customer windows: the list of every customer, the quick search and the
  // class searches of the query window, which write the result table the list
  // then shows.
  const QString customer_table = customers_path(home);
  const QString result_table = home + "/lsk/lssjk.edb";
  const QString password = warehouse.table_password;
  report(
      "customer_list", "customer list, every customer", runs,
      [&] { must(partners::read_customer_list(customer_table, password).ok); },
      [&] { raw_customer_list(customer_table); });
  const QString shortcut = QStringLiteral("KH12");
  report(
      "customer_quick", "quick search of the customers by shortcut", runs,
      [&] { partners::quick_query_by_shortcut(customer_table, password, shortcut); },
      [&] { raw_quick_query(customer_table, shortcut); });
  QString error;
  report(
      "customer_area", "customers of an area into the result table", runs,
      [&] {
        must(partners::write_query_result(customer_table, password, result_table,
                                          platform::db::eq(partners::customer_field::kArea, kAreas[0]),
                                          &error));
      },
      [&] { raw_query_result(customer_table, result_table, partners::customer_field::kArea, {kAreas[0]}); });
  const QStringList levels = {kLevels[2], kLevels[1]};
  report(
      "customer_levels", "customers of two levels into the result table", runs,
      [&] {
        must(partners::write_level_query_result(customer_table, password, result_table, levels, &error));
      },
      [&] { raw_query_result(customer_table, result_table, partners::customer_field::kLevel, levels); });

  // Saving a new customer, changing one (its name and phone, as the editor writes
  // what the user changed) and deleting the new ones again. The two sides work on
  // customers of their own, so that each finds the table as the other left it.
  const partners::CustomerTables customer_tables{customer_table, subjects_path(home), password};
  auto customer_counts = [&] {
    return std::pair{Table(customer_table, password).count(), Table(customer_tables.subject_table, password).count()};
  };
  const auto counts_before = customer_counts();
  QList<partners::CustomerForm> saved[2];
  // New customers are numbered after those an earlier run on the same shop left.
  int next_customer =
      std::max(0, static_cast<int>(Table(customer_table, password).max(cf::kNumber)) -
                      990000 + 1);
  auto new_customer = [&](int side) {
    const int k = next_customer++;
    saved[side] << customer_form(990000 + k, QStringLiteral("新客户%1").arg(k));
    return saved[side].last();
  };
  report(
      "customer_save", "a new customer saved", runs,
      [&] { must(partners::save_new_customer(customer_tables, new_customer(0)).ok); },
      [&] { raw_save_customer(customer_table, customer_tables.subject_table, new_customer(1)); });
  // Customers the list shows: the 1,000th and the 1,001st of the generated ones
  // (in a shop of fewer, two in the middle), with the name and phone an earlier
  // run on the same shop left them.
  partners::CustomerForm changed[2];
  const int generated = Table(customer_table, password)
                            .count(platform::db::ge(cf::kNumber, 900000) && platform::db::lt(cf::kNumber, 990000));
  if (generated < 2) {
    std::fprintf(stderr, "the shop has %d generated customers: the changes need two\n", generated);
    return 1;
  }
  for (int side = 0; side < 2; ++side) {
    const int i = std::min(1000, (generated - 1) / 2) + side;
    Table stored(customer_table, password);
    if (!stored.find(platform::db::eq(cf::kNumber, 900000 + i)) || stored.eof()) {
      std::fprintf(stderr, "customer %d not found%s\n", 900000 + i,
                   qPrintable(stored.error().isEmpty() ? QString() : "：" + stored.error()));
      return 1;
    }
    changed[side] = customer_form(900000 + i, stored.text(cf::kName));
    changed[side].phone = stored.text(cf::kPhone);
  }
  // The lines of each side's customer in the books, to find them all under its
  // last name after the case.
  const QStringList history = partners::partner_history_paths(customer_tables.subject_table);
  auto named_lines = [&](const QString& name) {
    std::vector<int> counts;
    for (const QString& path : history) {
      const QString subject = path.endsWith("pz.edb") ? QStringLiteral("核算科目") : sf::kSubject;
      const QString field = path.endsWith("dwxx.edb") ? QStringLiteral("单位名称") : sf::kDetail;
      counts.push_back(Table(path, password).count(
          platform::db::one_of(subject, {partners::partner_subject(partners::PartnerKind::kCustomer),
                                         partners::kCardMoneySubject}) &&
          platform::db::eq(field, name)));
    }
    return counts;
  };
  const std::vector<int> lines_before[2] = {named_lines(changed[0].name), named_lines(changed[1].name)};
  auto change_of = [](const partners::CustomerForm& now) {
    partners::CustomerForm next = now;
    next.name = now.name.endsWith(QStringLiteral("改")) ? now.name.chopped(1) : now.name + QStringLiteral("改");
    next.phone = now.phone == QStringLiteral("0571-1") ? QStringLiteral("0571-2") : QStringLiteral("0571-1");
    return next;
  };
  report(
      "customer_change", "a customer's name and phone changed", runs,
      [&] {
        const partners::CustomerForm next = change_of(changed[0]);
        must(partners::modify_customer(customer_tables, {changed[0].number, changed[0].name}, next, changed[0]).ok);
        changed[0] = next;
      },
      [&] {
        const partners::CustomerForm next = change_of(changed[1]);
        raw_change_customer(customer_table, customer_tables.subject_table, changed[1].number.toLongLong(),
                            changed[1].name, next.name, next.phone);
        changed[1] = next;
      });
  // Run alone, the deletion deletes customers saved for it.
  for (int side = 0; side < 2; ++side) {
    while (saved[side].size() < runs) must(partners::save_new_customer(customer_tables, new_customer(side)).ok);
  }
  report(
      "customer_delete", "a customer deleted", runs,
      [&] {
        const partners::CustomerForm gone = saved[0].takeFirst();
        must(partners::delete_customer(customer_tables, {gone.number, gone.name}).ok);
      },
      [&] {
        const partners::CustomerForm gone = saved[1].takeFirst();
        raw_delete_customer(customer_table, customer_tables.subject_table, gone.number.toLongLong(), gone.name);
      });
  // Both sides wrote what they were to write: every customer saved is deleted
  // again, with its sub-account, and the changed ones are found by their new names.
  must(customer_counts() == std::pair{counts_before.first + static_cast<int>(saved[0].size() + saved[1].size()),
                                      counts_before.second + static_cast<int>(saved[0].size() + saved[1].size())});
  for (const partners::CustomerForm& c : changed) {
    if (c.phone.size() > 6) continue;  // not changed: the case was left out
    must(Table(customer_table, password).count(platform::db::eq(cf::kName, c.name) &&
                                               platform::db::eq(cf::kPhone, c.phone)) == 1);
  }
  for (int side = 0; side < 2; ++side) must(named_lines(changed[side].name) == lines_before[side]);

  drop_held_files();
  release_warehouse_tables();
  platform::db::close_all_tables();
  return 0;
}
