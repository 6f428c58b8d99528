// The voucher window's table work on a book of five years of vouchers (100,000
// lines, 20,000 of them in the current year), beside raw SQLite doing the same
// work on the same files:
// - VoucherOpenMonth: opening the window and selecting a month: the year copy of
//   pz.edb, the month copy sorted by 号 and the month's voucher numbers.
// - VoucherSave: saving a new 10-line voucher with one multi-column line (the
//   duplicate check, the lines into pz, the allocation row into the subject's
//   book, the year and month work copies made again from pz); raw SQLite does the
//   same writes in one transaction over the attached files.
// Both cases run cold on both sides: every open, save and copy opens its files.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFile>

#include "accounting/books/subject_files.h"
#include "accounting/books/voucher_save.h"
#include "accounting/books/voucher_table.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "core/shared/voucher_line.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kYears = 5;
constexpr int kLinesPerYear = 20000;
constexpr int kLinesPerVoucher = 4;
constexpr int kCurrentYear = 2026;
constexpr int kMonth = 3;

using book_fixture::scratch_path;
QString password() { return book_fixture::shipped_password(); }

accounting::VoucherFiles& files() {
  static accounting::VoucherFiles f = [] {
    accounting::VoucherFiles v{scratch_path("hsk"), scratch_path("lsk"), scratch_path("ftk"), password()};
    book_fixture::make_folders(book_fixture::scratch().path(), {"hsk", "lsk", "ftk", "raw"});
    book_fixture::make_like_shipped(v.voucher_table(), "hsk/pz.edb", password());
    close_all_tables();
    sqlite3* db = raw_open(v.voucher_table());
    must(raw_exec(db, "BEGIN"));
    {
      book_fixture::RecordWriter pz(db, "data", book_fixture::kVoucherFields);
      for (int y = 0; y < kYears; ++y) {
        const int year = kCurrentYear - kYears + 1 + y;
        for (int i = 0; i < kLinesPerYear; ++i) {
          const int voucher = i / kLinesPerVoucher;
          const int month = voucher * 12 / (kLinesPerYear / kLinesPerVoucher) + 1;
          const int line = i % kLinesPerVoucher + 1;
          core::VoucherLine l = book_fixture::voucher_line(
              year, month, 15, voucher + 1, line, "日常收支", line % 2 ? "现金" : "营业收入",
              line % 2 ? 100.0 : 0.0, line % 2 ? 0.0 : 100.0, line % 2 ? "真" : "假");
          l.attachments = 1;
          l.system_made = false;
          pz.add(l);
        }
      }
    }
    must(raw_exec(db, "COMMIT"));
    sqlite3_close(db);
    QString error;
    must(accounting::ensure_voucher_index(v, &error));
    close_all_tables();
    return v;
  }();
  return f;
}

void BM_VoucherOpenMonth_Table(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  for (auto _ : state) {
    QString error;
    must(accounting::make_year_copy(f, kCurrentYear, &error));
    must(accounting::make_month_copy(f, kMonth, &error));
    const QStringList numbers = accounting::month_voucher_numbers(f, &error);
    if (numbers.isEmpty()) std::abort();
    benchmark::DoNotOptimize(numbers.size());
  }
}

// The same two copies into new files (in table order, the month by 号) and the
// distinct numbers, on one connection.
void BM_VoucherOpenMonth_Raw(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  const QString year_copy = scratch_path("raw/dnpzxsk.edb");
  const QString month_copy = scratch_path("raw/dypzxsk.edb");
  for (auto _ : state) {
    QFile::remove(year_copy);
    QFile::remove(month_copy);
    sqlite3* db = raw_open(year_copy);
    must(raw_exec(db, QString("ATTACH '%1' AS pz").arg(f.voucher_table())));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, "CREATE TABLE main.data AS SELECT * FROM pz.data WHERE 0"));
    must(raw_exec(db, QString("INSERT INTO main.data SELECT * FROM pz.data WHERE 年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 "
                              "ORDER BY rowid")
                          .arg(kCurrentYear)));
    must(raw_exec(db, "COMMIT"));
    must(raw_exec(db, QString("ATTACH '%1' AS m").arg(month_copy)));
    must(raw_exec(db, "BEGIN"));
    must(raw_exec(db, "CREATE TABLE m.data AS SELECT * FROM main.data WHERE 0"));
    must(raw_exec(db, QString("INSERT INTO m.data SELECT * FROM main.data WHERE 月 BETWEEN %1 - 1e-7 AND %1 + 1e-7 "
                              "ORDER BY 号, rowid")
                          .arg(kMonth)));
    must(raw_exec(db, "COMMIT"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT DISTINCT 号 FROM m.data ORDER BY 号", -1, &st, nullptr);
    int numbers = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++numbers;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (numbers == 0) std::abort();
    benchmark::DoNotOptimize(numbers);
  }
}

FieldList book_fields() { return accounting::build_multi_column_book_fields({"房租", "水电"}); }

const QString kSubject = QStringLiteral("管理费用");

// The subject tables and the multi-column book the saves use.
void make_books(const accounting::VoucherFiles& f) {
  static bool made = false;
  if (made) return;
  made = true;
  must(create_table(f.first_level_subjects(), accounting::first_level_subject_fields(), password()));
  must(create_table(f.multi_column_details(),
                    {{"总账科目", FieldType::kText, 30}, {"明细科目", FieldType::kText, 40}, {"方向", FieldType::kText, 4}},
                    password()));
  Table details(f.multi_column_details(), password());
  must(details.append({kSubject, "房租", "真"}) && details.append({kSubject, "水电", "真"}) && details.close());
  must(create_table(f.books_folder + "/" + kSubject + accounting::kBookTemplateSuffix, book_fields(), password()));
  must(create_table(f.books_folder + "/" + kSubject + accounting::kBookSuffix, book_fields(), password()));
  close_all_tables();
}

accounting::VoucherEntryLine entry(const QString& kind, const QString& subject, double debit, double credit, int no) {
  accounting::VoucherEntryLine l;
  l[accounting::kColKind] = kind;
  l[accounting::kColSummary] = QStringLiteral("日常费用");
  l[accounting::kColLedger] = subject;
  l[accounting::kColAccount] = subject;
  l.set_amount(accounting::kColDebit, QString::number(debit));
  l.set_amount(accounting::kColCredit, QString::number(credit));
  l[accounting::kColDirection] = QStringLiteral("真");
  l[accounting::kColLineNo] = QString::number(no);
  l[accounting::kColSystemMade] = QStringLiteral("假");
  return l;
}

// A new voucher of 10 lines, line 1 multi-column and allocated.
void enter_voucher(accounting::VoucherEditorState& s) {
  must(accounting::new_voucher(s, QDate(kCurrentYear, kMonth, 10)).isEmpty());
  s.lines = {entry("真假", kSubject, 90, 0, 1)};
  for (int i = 2; i <= 9; ++i) s.lines.push_back(entry("假", "现金", 10, 0, i));
  s.lines.push_back(entry("假", "营业收入", 0, 170, 10));
  const QString work = *accounting::subject_file_path(s.files.allocation_folder, kSubject,
                                                      accounting::kAllocationWorkSuffix);
  must(create_table(work, book_fields(), password()));
  Table t(work, password());
  must(t.append({kCurrentYear, kMonth, 10, 0, "日常费用", 90, 0, 0, 1, "真", 60, 30}) && t.close());
}

void BM_VoucherSave_Table(benchmark::State& state) {
  accounting::VoucherFiles f = files();
  make_books(f);
  accounting::VoucherEditorState s;
  accounting::open_voucher_editor(s, f, QStringLiteral("李会计"), QDate(kCurrentYear, kMonth, 10));
  for (auto _ : state) {
    state.PauseTiming();
    enter_voucher(s);
    state.ResumeTiming();
    const accounting::SaveOutcome out = accounting::save_voucher(s);
    if (!out.saved) {
      for (const auto& m : out.messages) std::fprintf(stderr, "%s\n", qPrintable(m.text));
      std::abort();
    }
  }
}

// The same on one connection: the duplicate check, the 10 lines, the book's rows
// of the voucher replaced, the two work copies refilled from pz, one transaction.
// Both sides are cold: the editor holds no table between saves, so the program
// opens its files for each save, and raw SQLite opens and attaches them for each.
void BM_VoucherSave_Raw(benchmark::State& state) {
  const accounting::VoucherFiles& f = files();
  make_books(f);
  const QString book = f.books_folder + "/" + kSubject + accounting::kBookSuffix;
  int number = 100000;
  for (auto _ : state) {
    ++number;
    // Opened for each save, as the program opens its tables for each.
    sqlite3* db = raw_open(f.voucher_table());
    must(raw_exec(db, QString("ATTACH '%1' AS book").arg(book)));
    must(raw_exec(db, QString("ATTACH '%1' AS dn").arg(f.year_copy())));
    must(raw_exec(db, QString("ATTACH '%1' AS dy").arg(f.month_copy())));
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO main.data VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,'','','','李会计',0,'','','',0)",
                       -1, &line, nullptr);
    must(raw_exec(db, "BEGIN"));
    sqlite3_stmt* dup = nullptr;
    sqlite3_prepare_v2(db,
                       QString("SELECT count(*) FROM main.data WHERE 年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 AND 月 "
                               "BETWEEN %2 - 1e-7 AND %2 + 1e-7 AND 号 BETWEEN %3 - 1e-7 AND %3 + 1e-7")
                           .arg(kCurrentYear)
                           .arg(kMonth)
                           .arg(number)
                           .toUtf8()
                           .constData(),
                       -1, &dup, nullptr);
    sqlite3_step(dup);
    if (sqlite3_column_int(dup, 0) != 0) std::abort();
    sqlite3_finalize(dup);
    for (int i = 1; i <= 10; ++i) {
      sqlite3_reset(line);
      sqlite3_bind_double(line, 1, kCurrentYear);
      sqlite3_bind_double(line, 2, kMonth);
      sqlite3_bind_double(line, 3, 10);
      sqlite3_bind_int(line, 4, number);
      sqlite3_bind_int(line, 5, i);
      sqlite3_bind_text(line, 6, i == 1 ? "真假" : "假", -1, SQLITE_STATIC);
      sqlite3_bind_text(line, 7, "日常费用", -1, SQLITE_STATIC);
      sqlite3_bind_text(line, 8, i == 1 ? "管理费用" : "现金", -1, SQLITE_STATIC);
      sqlite3_bind_text(line, 9, i == 1 ? "管理费用" : "现金", -1, SQLITE_STATIC);
      sqlite3_bind_text(line, 10, "", -1, SQLITE_STATIC);
      sqlite3_bind_double(line, 11, i == 10 ? 0 : i == 1 ? 90 : 10);
      sqlite3_bind_double(line, 12, i == 10 ? 170 : 0);
      sqlite3_bind_text(line, 13, "真", -1, SQLITE_STATIC);
      sqlite3_step(line);
    }
    must(raw_exec(db, QString("DELETE FROM book.data WHERE 年 = %1 AND 月 = %2 AND 号 = %3")
                          .arg(kCurrentYear)
                          .arg(kMonth)
                          .arg(number)));
    must(raw_exec(db, QString("INSERT INTO book.data VALUES (%1, %2, 10, %3, '日常费用', 90, 0, 0, 1, '真', 60, 30)")
                          .arg(kCurrentYear)
                          .arg(kMonth)
                          .arg(number)));
    must(raw_exec(db, QString("DELETE FROM dn.data; INSERT INTO dn.data SELECT * FROM main.data WHERE 年 BETWEEN "
                              "%1 - 1e-7 AND %1 + 1e-7 ORDER BY rowid")
                          .arg(kCurrentYear)));
    must(raw_exec(db, QString("DELETE FROM dy.data; INSERT INTO dy.data SELECT * FROM dn.data WHERE 月 BETWEEN "
                              "%1 - 1e-7 AND %1 + 1e-7 ORDER BY 号, rowid")
                          .arg(kMonth)));
    must(raw_exec(db, "COMMIT"));
    sqlite3_finalize(line);
    sqlite3_close(db);
  }
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_VoucherOpenMonth, 20);
TESSARO_RATIO_BENCHMARK(BM_VoucherSave, 20);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
