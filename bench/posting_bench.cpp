// Posting a 20-line retail sale (customer account and statement record, stock,
// vouchers, the year's header and lines) on a shop with one month of posted data
// and on one with five years (200,000 posted lines, 10,000 documents), each with
// 2,000 customers and 5,000 goods, beside raw SQLite doing the same writes on a
// copy of the same shop in one transaction over the same files, its statements
// prepared for each posting as the program prepares its own. Both sides are cold:
// the program opens its tables for each posting (the document window holds none),
// raw SQLite opens its connection and attaches the files for each posting. Ends with
// "PostSaleOneMonth: tessaro / raw SQLite = <ratio>" and the same for FiveYears.
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include "bench_support.h"
#include "shop_history.h"
#include "raw_sqlite.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/goods_vouchers.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting/statement_records.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "partners/customer_table.h"
#include "platform/db/table.h"

using namespace platform::db;
using bench_history::placeholders;
using bench_history::Statement;
using bench_history::voucher_values;

namespace {

constexpr int kCustomers = 2000;
constexpr int kGoods = 5000;
constexpr int kLinesPerDocument = bench_history::kLinesPerDocument;
const QDate kToday(2026, 3, 10);
const char* kPassword = "bench";

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

struct Shop {
  QString root;
  QString customers, statement, goods, vouchers, headers, lines;
};

Shop shop_paths(const QString& root) {
  return {root,
          root + "/khk/khsz.edb",
          root + "/dzk/spdzd.edb",
          root + "/spk/spkc.edb",
          root + "/hsk/pz.edb",
          root + "/xsk/" + documents::document_header_table_name(kToday),
          root + "/xsk/" + documents::document_line_table_name(kToday)};
}

FieldList voucher_fields() {
  FieldList fields;
  for (const char* name : core::kVoucherFieldNames) {
    const QString n = QString::fromUtf8(name);
    FieldType type = FieldType::kText;
    int width = 30;
    if (n == "年" || n == "月" || n == "日" || n.endsWith("金额") || n.startsWith("备用金额") || n == "余额")
      type = FieldType::kDouble;
    if (n == "号" || n == "行次" || n == "附件") type = FieldType::kInt;
    if (n == "系统生成") type = FieldType::kLogical;
    if (n == "对账信息") width = 254;
    fields.append({n, type, type == FieldType::kText ? width : 0});
  }
  return fields;
}

// A shop whose posted documents run from `first` to the day before kToday: one
// document of 20 lines every `spacing` minutes, each with its statement record
// and its voucher lines, in the document files of its year.
Shop make_shop(const QString& name, const QDate& first, int documents_count) {
  const Shop shop = shop_paths(dir().path() + "/" + name);
  for (const char* folder : {"khk", "dzk", "spk", "hsk", "xsk"}) must(QDir().mkpath(shop.root + "/" + folder));
  must(create_table(shop.customers, partners::customer_table_fields(), kPassword));
  must(create_table(shop.statement, documents::statement_record_fields(), kPassword));
  FieldList goods_fields = goods::build_goods_field_list();
  must(create_table(shop.goods, goods_fields, kPassword));
  must(create_table(shop.vouchers, voucher_fields(), kPassword));
  must(partners::ensure_customer_indexes(shop.customers, kPassword).ok);
  close_all_tables();

  sqlite3* db = raw_open(shop.customers);
  must(raw_exec(db, "BEGIN"));
  {
    Statement add(db, "INSERT INTO data VALUES (" + placeholders(19) + ")");
    for (int i = 1; i <= kCustomers; ++i) {
      add.bind({i, QString("客户%1").arg(i), QString("kh%1").arg(i), "", "", "", "", "城区", "普通", 0.0, "", "", 0.0, "",
                0.0, QDateTime(QDate(2020, 1, 1), QTime()), "", "", 1.0})
          .run();
    }
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);

  db = raw_open(shop.goods);
  must(raw_exec(db, "BEGIN"));
  {
    Statement add(db, "INSERT INTO data (商品编号, 商品名称, 扩展方式, 合计数量, 合计金额, K401数量, K401金额) "
                      "VALUES (?,?,?,?,?,?,?)");
    for (int i = 0; i < kGoods; ++i) {
      add.bind({QString("G%1").arg(i, 5, 10, QChar('0')), QString("商品%1").arg(i), "0|0|0|0|0", "1000000", "40000000",
                "1000000", "40000000"})
          .run();
    }
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);

  bench_history::write_sales_history({shop.statement, shop.vouchers, shop.root + "/xsk"}, kPassword, first, kToday,
                                     documents_count, kCustomers,
                                     [](int k) { return QString("G%1").arg(k % kGoods, 5, 10, QChar('0')); });
  return shop;
}

// The module state as the document window leaves it for a 20-line sale to a
// customer of the shop, numbered `serial`.
void start_sale(documents::DocumentsState& s, const Shop& shop, int serial) {
  using namespace documents;
  if (s.document_types.isEmpty()) {
    s.table_password = kPassword;
    s.operator_name = "管理员";
    s.family = core::DocumentFamily::kSales;
    s.document_type_list = "1/2/3/4";
    s.document_types = build_document_types();
    s.document_folder = shop.root + "/xsk";
    s.customer_table_path = shop.customers;
    s.statement_table_path = shop.statement;
    s.goods_table_path = shop.goods;
    s.voucher_table_path = shop.vouchers;
    s.settings_file = shop.root + "/vmd.ini";
  }
  DocumentForm& f = s.form;
  s.document_type = 1;
  f.header[0][1] = "商品零售";
  f.header[0][3] = "LS260310t" + QString::number(serial);
  f.header[0][5] = kToday.toString("yyyy-MM-dd");
  f.year_box = "2026";
  f.month_box = "03";
  f.day_box = "10";
  f.header[1][1] = QString("客户%1").arg(serial % kCustomers + 1);
  f.header[2][1] = "总仓";
  f.panel.partner_number = QString::number(serial % kCustomers + 1);
  f.bottom[0][3] = "2000";
  f.bottom[1][5] = "管理员";
  f.stock_cost = "800";
  s.warehouse_code = "401";
  f.lines.clear();
  for (int l = 0; l < kLinesPerDocument; ++l) {
    QStringList cells(kLineColumns, QString());
    cells[kGoodsNumber] = QString("G%1").arg((serial * 13 + l) % kGoods, 5, 10, QChar('0'));
    cells[kGoodsName] = "商品";
    cells[kColour] = "均色";
    cells[kSize] = "均码";
    cells[kQuantity] = "1";
    cells[kUnit] = "件";
    cells[kPrice] = "100";
    cells[kAmount] = "100";
    cells[kExtensionFlags] = "0|0|0|0|0";
    cells[kMatrixRow] = "1";
    cells[kMatrixColumn] = "1";
    cells[kBaseQuantity] = "1";
    cells[kBaseCost] = "40";
    f.lines.append(cells);
  }
  s.payment = PaymentSplit{2000, 1500, 0, 0, 500, 0, "对账提示", 0};
}

void post_on(benchmark::State& state, const Shop& shop) {
  documents::DocumentsState& s = documents::documents;
  s.reset();
  int serial = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    start_sale(s, shop, ++serial);
    state.ResumeTiming();
    const documents::PostingOutcome out = documents::post_goods_document(s);
    if (!out.ok) state.SkipWithError(out.notices.value(0).text.toUtf8().constData());
  }
  close_all_tables();
}

// The same writes in one transaction over the attached files: the customer's
// balance and last document, the statement record, each line's stock, the two
// vouchers numbered from the month's largest, the header and the 20 lines.
void raw_post_on(benchmark::State& state, const Shop& shop) {
  documents::DocumentsState& s = documents::documents;
  s.reset();
  int serial = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    start_sale(s, shop, ++serial);
    const documents::PostedDocument document = documents::posted_document(s);
    const documents::VoucherDocument voucher_document = documents::voucher_document(s);
    state.ResumeTiming();
    // Opened for each posting, as the program opens its tables for each.
    sqlite3* db = raw_open(shop.customers);
    must(raw_exec(db, QString("ATTACH '%1' AS dz").arg(shop.statement)));
    must(raw_exec(db, QString("ATTACH '%1' AS spk").arg(shop.goods)));
    must(raw_exec(db, QString("ATTACH '%1' AS pz").arg(shop.vouchers)));
    must(raw_exec(db, QString("ATTACH '%1' AS tt").arg(shop.headers)));
    must(raw_exec(db, QString("ATTACH '%1' AS tw").arg(shop.lines)));
    {
      // Prepared again for every posting, as the program prepares its own.
      Statement customer(db, "UPDATE main.data SET 上次金额 = 上次金额 + ?, 上次单据号 = ? WHERE 单位编号 = ?");
      Statement statement(db, "INSERT INTO dz.data VALUES (" + placeholders(11) + ")");
      Statement stock_read(db, "SELECT K401数量, K401金额, 合计数量, 合计金额 FROM spk.data WHERE 商品编号 = ?");
      Statement stock_write(db, "UPDATE spk.data SET K401数量 = ?, K401金额 = ?, 合计数量 = ?, 合计金额 = ? WHERE 商品编号 = ?");
      Statement voucher_number(db, "SELECT max(号) FROM pz.data WHERE 年 = ? AND 月 = ?");
      Statement voucher(db, "INSERT INTO pz.data VALUES (" + placeholders(25) + ")");
      Statement header(db, "INSERT INTO tt.data VALUES (" + placeholders(17) + ")");
      Statement line(db, "INSERT INTO tw.data VALUES (" + placeholders(20) + ")");
      must(raw_exec(db, "BEGIN"));
      customer.bind({s.payment.credit_amount, document.number, s.form.panel.partner_number.toInt()}).run();
      const auto record = documents::posting_statement_record(1, kToday, document.number, document.partner,
                                                              document.preparer, s.payment);
      statement.bind(documents::statement_record_values(*record)).run();
      for (const QStringList& cells : s.form.lines) {
        stock_read.bind({cells[documents::kGoodsNumber]});
        sqlite3_step(stock_read.st);
        const double q = sqlite3_column_double(stock_read.st, 0), a = sqlite3_column_double(stock_read.st, 1);
        const double tq = sqlite3_column_double(stock_read.st, 2), ta = sqlite3_column_double(stock_read.st, 3);
        sqlite3_reset(stock_read.st);
        stock_write.bind({QString::number(q - 1), QString::number(a - 40), QString::number(tq - 1),
                          QString::number(ta - 40), cells[documents::kGoodsNumber]})
            .run();
      }
      const int number = int(voucher_number.bind({2026.0, 3.0}).number()) + 1;
      for (const core::VoucherLine& vl : documents::sale_voucher_lines(voucher_document, number)) {
        voucher.bind(voucher_values(vl)).run();
      }
      header.bind(documents::document_header_values(documents::document_header(document, 0))).run();
      for (int row = 1; row <= document.lines.size(); ++row)
        line.bind(documents::document_line_values(documents::document_line(document, row))).run();
      must(raw_exec(db, "COMMIT"));
    }
    sqlite3_close(db);
  }
}

const Shop& one_month(bool raw) {
  static const Shop table = make_shop("month", kToday.addMonths(-1), 167);
  static const Shop copy = make_shop("month_raw", kToday.addMonths(-1), 167);
  return raw ? copy : table;
}
const Shop& five_years(bool raw) {
  static const Shop table = make_shop("years", kToday.addYears(-5), 10000);
  static const Shop copy = make_shop("years_raw", kToday.addYears(-5), 10000);
  return raw ? copy : table;
}

void BM_PostSaleOneMonth_Table(benchmark::State& state) { post_on(state, one_month(false)); }
void BM_PostSaleOneMonth_Raw(benchmark::State& state) { raw_post_on(state, one_month(true)); }
void BM_PostSaleFiveYears_Table(benchmark::State& state) { post_on(state, five_years(false)); }
void BM_PostSaleFiveYears_Raw(benchmark::State& state) { raw_post_on(state, five_years(true)); }

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_PostSaleOneMonth, 100);
TESSARO_RATIO_BENCHMARK(BM_PostSaleFiveYears, 100);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
