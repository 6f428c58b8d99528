// A scanner read at the counter: a barcode found in a goods table of 20,000 goods
// and the document line filled from the goods' matrices, beside raw SQLite finding
// the same barcode through an index on 总条码 and reading the same fields, in the
// same run. Every goods keeps its stock per colour × size; a fifth of them keep a
// barcode per colour × size, and the barcodes scanned are cells of those matrices,
// spread over the table. Raw SQLite finds them through a table of every barcode
// with an index, made once beside the goods.
// Ends with "BM_BarcodeLineFill: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include "bench_support.h"
#include "core/shared/matrix_text.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/documents_state.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "platform/db/table.h"

using namespace platform::db;

namespace {

constexpr int kGoods = 20000;
const char* kPassword = "bench";
const QStringList kColours = {QStringLiteral("白色"), QStringLiteral("黑色"), QStringLiteral("蓝色")};
const QStringList kSizes = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")};

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

QString plain_barcode(int i) { return QStringLiteral("692%1").arg(i, 10, 10, QLatin1Char('0')); }
bool barcode_matrix(int i) { return i % 5 == 0; }
QString matrix_barcode(int i, int r, int c) { return QString::number(i * 100.0 + r * 10 + c); }

// A 3 × 4 matrix named by its corner, every cell `cell(r, c)`, with totals.
QString matrix(const QString& corner, const std::function<double(int, int)>& cell) {
  core::MatrixText m = core::MatrixText::parse(goods::build_empty_matrix(kColours, kSizes));
  m.set_cell(0, 0, corner);
  const int last_row = 4;
  const int last_column = 5;
  double grand = 0;
  std::vector<double> column_sums(last_column, 0);
  for (int r = 1; r < last_row; ++r) {
    double row_sum = 0;
    for (int c = 1; c < last_column; ++c) {
      const double v = cell(r, c);
      m.set_cell(r, c, QString::number(v));
      row_sum += v;
      column_sums[c] += v;
    }
    m.set_cell(r, last_column, QString::number(row_sum));
    grand += row_sum;
  }
  for (int c = 1; c < last_column; ++c) m.set_cell(last_row, c, QString::number(column_sums[c]));
  m.set_cell(last_row, last_column, QString::number(grand));
  return m.text();
}

QString goods_table_path() {
  static const QString path = [] {
    const QString file = dir().path() + "/spk/spkc.edb";
    must(QDir().mkpath(dir().path() + "/spk"));
    FieldList fields = goods::build_goods_field_list();
    must(create_table(file, fields, kPassword));
    Table table(file, kPassword);
    for (int i = 0; i < kGoods; ++i) {
      goods::GoodsRecord g;
      g.class_path = QStringLiteral("服装\\上衣");
      g.number = QString::number(100000 + i);
      g.name = QStringLiteral("商品%1").arg(i);
      g.quick_code = QStringLiteral("SP%1").arg(i);
      g.units = QStringLiteral("件");
      g.extension_flags = barcode_matrix(i) ? QStringLiteral("1|1|1|0|1") : QStringLiteral("1|1|1|0|0");
      g.row_col = goods::build_row_col_text(3, 4);
      const double price = 50 + i % 300;
      g.total_quantity = matrix(QStringLiteral(" 数量 "), [i](int r, int c) { return (i + r * c) % 9; });
      g.total_amount =
          matrix(QStringLiteral(" 金额 "), [i, price](int r, int c) { return (i + r * c) % 9 * price * 0.6; });
      g.price = matrix(QStringLiteral(" 价格 "), [price](int, int) { return price; });
      g.barcode = barcode_matrix(i) ? matrix(QStringLiteral(" 条码 "), [i](int r, int c) { return i * 100.0 + r * 10 + c; })
                                    : plain_barcode(i);
      // The matrix helper fills the totals: a barcode matrix has none.
      if (barcode_matrix(i)) {
        core::MatrixText m = core::MatrixText::parse(g.barcode);
        for (int r = 0; r < 5; ++r) m.set_cell(r, 5, r == 0 ? QStringLiteral("累计") : QString());
        for (int c = 1; c < 6; ++c) m.set_cell(4, c, QString());
        g.barcode = m.text();
      }
      g.stock = {{QStringLiteral("401"), g.total_quantity, g.total_amount}};
      must(goods::append_goods_record(table, g));
      if (i % 2000 == 1999) must(table.commit());
    }
    must(table.close());
    close_all_tables();
    // Raw SQLite's side gets its barcode table: each barcode, or each cell of a
    // barcode matrix, with its goods.
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN; CREATE TABLE raw_barcodes(code TEXT PRIMARY KEY, goods INTEGER) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO raw_barcodes VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kGoods; ++i) {
      QStringList codes;
      if (barcode_matrix(i)) {
        for (int r = 1; r <= 3; ++r)
          for (int c = 1; c <= 4; ++c) codes << matrix_barcode(i, r, c);
      } else {
        codes << plain_barcode(i);
      }
      for (const QString& code : codes) {
        const QByteArray bytes = code.toUtf8();
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, i + 1);
        sqlite3_step(insert);
      }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

// Cells of barcode matrices spread over the whole table.
QStringList scanned_barcodes() {
  QStringList codes;
  for (int i = 5; i < kGoods; i += 995) codes << matrix_barcode(i - i % 5, 1 + i % 3, 1 + i % 4);
  return codes;
}

void BM_BarcodeLineFill_Table(benchmark::State& state) {
  documents::DocumentsState& s = documents::documents;
  s.reset();
  s.goods_table_path = goods_table_path();
  s.table_password = kPassword;
  s.commission_folder = dir().path();
  s.family = core::DocumentFamily::kSales;
  s.document_type = 1;
  s.warehouse_code = QStringLiteral("401");
  s.form.editing_number = QStringLiteral("LS260310t1");
  documents::start_detail_entry(s);
  const QStringList codes = scanned_barcodes();
  const documents::AskYesNo yes = [](const QString&, const QString&) { return true; };
  // The first scan of the window builds its barcode index.
  documents::DetailMessages messages;
  must(documents::add_line_by_barcode(s, codes.first(), yes, &messages));
  int k = 0;
  for (auto _ : state) {
    s.detail.lines.clear();
    if (!documents::add_line_by_barcode(s, codes[k++ % codes.size()], yes, &messages)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(s.detail.lines);
  }
  documents::hand_back_detail_lines(s);
}
BENCHMARK(BM_BarcodeLineFill_Table)->Unit(benchmark::kMicrosecond);

// The same read through SQLite: the goods of the barcode by its index, the
// fields a line takes (the line's cells set from them as the tessaro side does),
// and the same matrix work: the scanned cell's colour, size, price and stock.
void BM_BarcodeLineFill_Raw(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(goods_table_path().toUtf8().constData(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT \"分类\", \"商品编号\", \"商品名称\", \"单位\", \"扩展方式\", \"停售\", \"合计数量\", "
                     "\"合计金额\", \"价格\", \"行列\", \"K401数量\", \"K401金额\", \"总条码\" FROM data "
                     "WHERE rowid = (SELECT goods FROM raw_barcodes WHERE code = ?)",
                     -1, &st, nullptr);
  const QStringList codes = scanned_barcodes();
  int k = 0;
  for (auto _ : state) {
    const QByteArray code = codes[k++ % codes.size()].toUtf8();
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, code.constData(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW) {
      state.SkipWithError("not found");
      break;
    }
    auto text = [st](int c) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    QStringList line(documents::kLineColumns, QString());
    for (int c = 0; c < 12; ++c) line[c] = text(c);
    // The matrix work the program does: the scanned cell found in the barcode
    // matrix, its colour and size named, and its price and stock read from theirs.
    const core::MatrixText barcodes = core::MatrixText::parse(text(12));
    const QString scanned = QString::fromUtf8(code);
    for (int r = 1; r < barcodes.row_count(); ++r) {
      for (int c = 1; c < barcodes.column_count(); ++c) {
        if (barcodes.cell(r, c) != scanned) continue;
        line[documents::kColour] = barcodes.cell(r, 0);
        line[documents::kSize] = barcodes.cell(0, c);
        line[documents::kPrice] = core::MatrixText::parse(text(8)).cell(r, c);
        line[documents::kQuantity] = core::MatrixText::parse(text(10)).cell(r, c);
        line[documents::kMatrixRow] = QString::number(r);
        line[documents::kMatrixColumn] = QString::number(c);
      }
    }
    benchmark::DoNotOptimize(line);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_BarcodeLineFill_Raw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
