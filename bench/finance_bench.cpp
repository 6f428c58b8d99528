// Saving a finance document at shop scale (100,000 voucher lines, 2,000
// customers, 5,000 finance documents in the year): a 收货款 posted with its
// checks (number not yet used, the customer as stored), its two voucher lines
// numbered in their month, the customer's balance and last number, the statement
// record and the document row, beside raw SQLite doing the same reads and writes
// in one transaction over the same files (copies of them). Both sides are cold:
// the program opens its tables for each save (no window holds them), and raw
// SQLite opens its connection and attaches the files for each save.
// Ends with "FinanceSave: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

// Two lines to a voucher, so these are 50,000 vouchers.
constexpr int kVoucherLines = 100000;
constexpr int kCustomers = 2000;
constexpr int kDocuments = 5000;
constexpr int kYear = 2026;
// The month of the receipts saved. The raw INSERT spells out year, month and day as 2026,3,5, so a
// change here or in kYear has to be made there too.
constexpr int kMonth = 3;

QString password() { return book_fixture::shipped_password(); }

QString customer_name(int i) { return QStringLiteral("客户%1").arg(i); }

// The data set, made once, with a copy for raw SQLite under raw/.
const accounting::FinanceBook& book() {
  // Built on the first call only. Both benchmarks call book() before their loops, so the building
  // is not timed.
  static accounting::FinanceBook b = [] {
    const QString root = book_fixture::scratch().path();
    accounting::FinanceBook f;
    f.run_dir = root;
    f.session.table_password = password();
    f.session.books_folder = root + "/hsk";
    f.session.customer_folder = root + "/khk";
    f.session.supplier_folder = root + "/gyk";
    f.session.goods_folder = root + "/spk";
    f.session.staff_folder = root + "/rsk";
    f.session.finance_documents_folder = root + "/cwk";
    f.session.operator_name = QStringLiteral("收银");
    book_fixture::make_folders(root, {"hsk", "khk", "spk", "cwk", "lsk", "raw"});
    book_fixture::make_like_shipped(f.voucher_table(), "hsk/pz.edb", password());
    book_fixture::make_like_shipped(f.customer_table(), "khk/khsz.edb", password());
    book_fixture::make_like_shipped(f.statement_table(), "spk/spdzd.edb", password());
    QString error;
    must(accounting::ensure_finance_document_table(f.document_table(kYear), password(), &error));
    // The tables were made by the program and are filled through plain SQLite below, so the
    // program lets go of them first.
    close_all_tables();

    sqlite3* db = raw_open(f.voucher_table());
    // The files are attached to one connection so that a single transaction fills them all; a
    // commit for each row would take far longer.
    must(raw_exec(db, QString("ATTACH '%1' AS kh").arg(f.customer_table())));
    must(raw_exec(db, QString("ATTACH '%1' AS doc").arg(f.document_table(kYear))));
    must(raw_exec(db, "BEGIN"));
    {
      // The inner block ends the writer's life here, well before the connection it writes through
      // is closed.
      book_fixture::RecordWriter pz(db, "main.data", book_fixture::kVoucherFields);
      for (int i = 0; i < kVoucherLines; ++i) {
        const int voucher = i / 2;
        core::VoucherLine l = book_fixture::voucher_line(
            2022 + i * 5 / kVoucherLines, voucher % 12 + 1, 15, voucher / 12 % 400 + 1, i % 2 + 1, "日常收支",
            i % 2 ? "营业收入" : "现金", i % 2 ? 0.0 : 100.0, i % 2 ? 100.0 : 0.0, "真");
        l.kind.clear();
        l.system_made = false;
        pz.add(l);
      }
    }
    sqlite3_stmt* st = nullptr;
    // Every customer starts with 上次金额 at 0, which is also where the balances of
    // BM_FinanceSave_Table start.
    sqlite3_prepare_v2(db, "INSERT INTO kh.data (单位编号, 单位名称, 快捷方式, 上次单据号, 上次金额) VALUES (?,?,?,'',0)", -1,
                       &st, nullptr);
    for (int i = 0; i < kCustomers; ++i) {
      sqlite3_reset(st);
      sqlite3_bind_int(st, 1, 100000 + i);
      book_fixture::bind_text(st, 2, customer_name(i));
      book_fixture::bind_text(st, 3, QStringLiteral("KH%1").arg(i));
      sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO doc.data VALUES (?, ?, '客户', 10, '对账', '$M$$0')", -1, &st, nullptr);
    // Twenty documents share each step of i / 20: for i = 45 the number is SH26012t6. No two are
    // alike, and none begins like the SH260305t numbers of receipt(), so the check for a used
    // number has rows to search but finds none.
    for (int i = 0; i < kDocuments; ++i) {
      sqlite3_reset(st);
      sqlite3_bind_double(st, 1, 46000 + i / 20);
      book_fixture::bind_text(st, 2, QStringLiteral("SH2601%1t%2").arg(i / 20).arg(i % 20 + 1));
      sqlite3_step(st);
    }
    sqlite3_finalize(st);
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    // Copied after the COMMIT and the close, so the copies are complete and both sides start from
    // the same contents. QFile::copy does not overwrite, so a file left in raw/ would stop the
    // run.
    for (const QString& file : {f.voucher_table(), f.customer_table(), f.statement_table(), f.document_table(kYear)})
      must(QFile::copy(file, root + "/raw/" + QFileInfo(file).fileName()));
    return f;
  }();
  return b;
}

// The n-th save: a payment of 1 from customer n mod 2,000.
accounting::FinanceDraft receipt(int n, double balance) {
  accounting::FinanceDraft d;
  d.type_index = accounting::kFinanceReceipt;
  d.date = QDateTime(QDate(kYear, kMonth, 5), QTime(10, 0));
  // n + 1 keeps the numbers apart, while the customers come round again. Save 2,005 is
  // SH260305t2006 for customer 5, whose stored number is 100005.
  d.number = QStringLiteral("SH260305t%1").arg(n + 1);
  d.counterpart_name = customer_name(n % kCustomers);
  d.counterpart_number = QString::number(100000 + n % kCustomers);
  d.amount = QStringLiteral("1");
  d.funds_account = accounting::kCashAccount;
  d.maker = QStringLiteral("M");
  d.last_balance = platform::text::to_text(balance);
  d.new_balance = platform::text::to_text(balance - 1);
  // The statement text and then the key are taken from the draft as it stands, so the fields above
  // are filled in first.
  d.statement = accounting::finance_statement_text(d);
  d.made_out = d.key();
  return d;
}

void BM_FinanceSave_Table(benchmark::State& state) {
  const accounting::FinanceBook& b = book();
  // Keeps what each customer's stored balance should be, because a draft states the balance it
  // starts from. Customer 3 is drafted with 0 at n = 3 and with -1 at n = 2,003.
  std::vector<double> balances(kCustomers, 0);
  // The count starts at 0 in each call, but saved documents stay in the files. A second call in
  // one process would use SH260305t1 again, so this relies on running once, as the raw side does.
  int n = 0;
  for (auto _ : state) {
    const accounting::FinanceDraft d = receipt(n, balances[n % kCustomers]);
    if (!accounting::post_finance_document(d, b).saved) std::abort();
    balances[n % kCustomers] -= 1;
    ++n;
  }
}

void BM_FinanceSave_Raw(benchmark::State& state) {
  const QString raw = book_fixture::scratch_path("raw/");
  // Called for its effect: it makes the files under raw/ that the loop opens.
  book();
  int n = 0;
  for (auto _ : state) {
    // Opened for each save, as the program opens its tables for each (both cold).
    sqlite3* db = raw_open(raw + "pz.edb");
    must(raw_exec(db, QString("ATTACH '%1' AS kh").arg(raw + "khsz.edb")));
    must(raw_exec(db, QString("ATTACH '%1' AS dz").arg(raw + "spdzd.edb")));
    must(raw_exec(db, QString("ATTACH '%1' AS doc").arg(raw + QFileInfo(book().document_table(kYear)).fileName())));
    // The draft supplies the number, the name and the statement text. Its balance of 0 is not what
    // gets stored: the raw side reads the balance from kh.data and writes that less 1.
    const accounting::FinanceDraft d = receipt(n, 0);
    const QString number = d.number;
    const int customer = 100000 + n % kCustomers;
    must(raw_exec(db, "BEGIN"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM doc.data WHERE 单据号 = ?", -1, &st, nullptr);
    // The UTF-8 bytes are a temporary that ends with this statement, so SQLite has to take its own
    // copy.
    sqlite3_bind_text(st, 1, number.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    if (sqlite3_column_int(st, 0) != 0) std::abort();
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT 单位名称, 上次金额 FROM kh.data WHERE 单位编号 = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, customer);
    if (sqlite3_step(st) != SQLITE_ROW) std::abort();
    const double balance = sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    // The highest number in the month plus one. The filled data reaches 400 in March, so the first
    // save gets 401 and the next 402. With no rows max() is NULL, which reads as 0 and gives 1.
    sqlite3_prepare_v2(db, "SELECT max(号) FROM main.data WHERE 月 = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kMonth);
    sqlite3_step(st);
    const int voucher = sqlite3_column_int(st, 0) + 1;
    sqlite3_finalize(st);
    const QByteArray statement = d.statement.toUtf8().left(60);
    // The two lines balance: 1 on 现金 in the first amount, then 1 on 应收账款 in the second. Only the
    // second names the customer. The INSERT is prepared anew for each.
    for (int line = 1; line <= 2; ++line) {
      sqlite3_prepare_v2(db,
                         "INSERT INTO main.data VALUES (2026,3,5,?,?,'','',?,?,?,?,?,'真',0,0,0,'','','','收银',0,?,?,'',1)",
                         -1, &st, nullptr);
      sqlite3_bind_int(st, 1, voucher);
      sqlite3_bind_int(st, 2, line);
      sqlite3_bind_text(st, 3, line == 1 ? "现金" : "应收账款", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, line == 1 ? "现金" : "应收账款", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, line == 1 ? "" : d.counterpart_name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 6, line == 1 ? 1 : 0);
      sqlite3_bind_double(st, 7, line == 1 ? 0 : 1);
      sqlite3_bind_text(st, 8, statement.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 9, number.toUtf8().constData(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_finalize(st);
    }
    must(raw_exec(db, QString("UPDATE kh.data SET 上次金额 = %1, 上次单据号 = '%2' WHERE 单位编号 = %3")
                          .arg(balance - 1)
                          .arg(number)
                          .arg(customer)));
    must(raw_exec(db, QString("INSERT INTO dz.data (日期, 摘要, 流水号, 单位名, 实收金额, 收款人) "
                              "VALUES (46086, '收货款', '%1', '%2', 1, 'M')")
                          .arg(number, d.counterpart_name)));
    sqlite3_prepare_v2(db, "INSERT INTO doc.data VALUES (46086.4, ?, ?, 1, ?, '$M$$0')", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, number.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, d.counterpart_name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, d.statement.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    // The voucher lines, the balance, the statement record and the document row become permanent
    // together, across four files. Closing the connection afterwards is what makes the next save
    // start cold.
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    ++n;
  }
}

}  // namespace

// Takes the part of the name that the two functions above share, without _Table or _Raw.
TESSARO_RATIO_BENCHMARK(BM_FinanceSave, 30);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
