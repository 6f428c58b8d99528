// The ledgers at five years of vouchers (five_year_books.h: a current year of
// 50,000 vouchers, four earlier years, 300 subjects, 2,000 detail subjects),
// beside raw SQLite doing the same sums straight from the stored files (pz through
// the indexes the ledger window makes in it, bb and mxbb through theirs), every
// figure of the pages checked equal. Both sides warm, as a ledger window runs:
// it holds pz, bb and mxbb open while it lives (hold_ledger_sources) and its
// pages read through the tables it holds, opening nothing, their statements kept
// with the held connections; so the program holds them from the first case on,
// and raw SQLite keeps one connection and every statement it prepares from its
// first run on. The program's pages are their cells' texts; raw SQLite only reads
// the numbers and texts they are made of (the check makes its texts, untimed).
// - LedgerPages (June), LedgerPagesJanuary, LedgerPagesDecember: with the year
//   taken once (prepare_ledger, which makes the indexes when missing, before the
//   runs), the first-level page of one subject and the detail page of one
//   detail subject: last December's row of the balance table, the debit and
//   credit of the earlier months and of the month, and the month's lines by 号.
//   Raw SQLite with the fewest walks: last December's row, one aggregate query
//   that takes the earlier months' and the month's sums together, and the month's
//   lines by ORDER BY 号. The run ends with the program's December
//   page over its January page: a page costs its month, not the months before it.
// - MultiColumnPage: the page of a multi-column subject whose book holds 20,000
//   rows over the five years: the month's book rows and the month's detail lines
//   spread into their columns, by 号, their sums, and the sums of the year so far.
//   Raw SQLite, writing nothing: the book's rows of the month and the subject's
//   detail lines of the year up to the month read in stored order, the entries
//   sorted by 号 and added up, the book's sums of the year by one aggregate query
//   (the year's sums of the lines also checked against aggregate queries). The
//   window holds the book of the subject it shows open (hold_multi_column_book)
//   beside pz, bb and mxbb, so the program reads it through a warm connection and
//   raw SQLite keeps it attached to pz's connection from page to page (both
//   sides warm).
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/multi_column_ledger.h"
#include "accounting/setup/multi_column_books.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "five_year_books.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kYears = five_year_books::kYears;
constexpr int kCurrentYear = 2026;
constexpr int kMonth = 6;  // the month of the multi-column page
// 科目007 has details (明细0140 … 明细0159) and hand-entered header lines; 科目008 is
// on the credit side.
constexpr int kSubjectIndex = 7;
constexpr int kDetailSubjectIndex = 8;
constexpr int kDetailIndex = 8 * 20 + 8;

QString password() { return book_fixture::shipped_password(); }
using book_fixture::scratch_path;

QString subject_of(int i) { return QString::fromUtf8(five_year_books::subject_name(i)); }
const QString kSubject = subject_of(kSubjectIndex);
const QString kSubjectDirection = QString::fromUtf8(five_year_books::direction_of(kSubjectIndex));
const QString kDetailSubject = subject_of(kDetailSubjectIndex);
const QString kDetailDirection = QString::fromUtf8(five_year_books::direction_of(kDetailSubjectIndex));
const QString kDetail = QString::fromUtf8(five_year_books::detail_name(kDetailIndex));

const accounting::LedgerFiles& files() {
  static accounting::LedgerFiles f = [] {
    const accounting::VoucherFiles v =
        five_year_books::make(book_fixture::scratch().path(), kCurrentYear, password());
    book_fixture::make_folders(book_fixture::scratch().path(), {"lsk/ledger"});
    return accounting::LedgerFiles{v.books_folder, scratch_path("lsk/ledger"), password()};
  }();
  return f;
}

struct Pages {
  accounting::LedgerPage first;
  accounting::LedgerPage detail;
};

// The pages as a ledger window builds them: through the tables it holds.
Pages table_pages(int month, platform::db::HeldTables* held) {
  const accounting::LedgerFiles& f = files();
  const accounting::LedgerPeriod period{kCurrentYear, month};
  QString error;
  auto first = accounting::build_first_level_page(f, kSubject, kSubjectDirection, period, &error, held);
  auto detail = accounting::build_detail_page(f, kDetailSubject, kDetail, kDetailDirection, period, &error, held);
  if (!first || !detail) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    std::abort();
  }
  return {std::move(*first), std::move(*detail)};
}

void check_ledger_pages(int month);

// pz, bb and mxbb held as a ledger window holds them while it lives: from the
// first case on, as raw SQLite keeps its connection and statements.
platform::db::HeldTables* held_sources() {
  static auto* held = new platform::db::HeldTables(accounting::hold_ledger_sources(files()));
  return held;
}

void table_pages_case(benchmark::State& state, int month) {
  check_ledger_pages(month);
  for (auto _ : state) {
    const Pages pages = table_pages(month, held_sources());
    benchmark::DoNotOptimize(pages.first.rows.size() + pages.detail.rows.size());
  }
}

// Raw SQLite's statements, each prepared at its first run and kept, reset after
// each use, as the table layer keeps the statements of the files a window holds
// open: both sides prepare once and read warm.
struct KeptStatement {
  KeptStatement(sqlite3* db, const QString& sql) {
    static std::map<std::pair<sqlite3*, QString>, sqlite3_stmt*> kept;
    sqlite3_stmt*& found = kept[{db, sql}];
    if (found == nullptr &&
        sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &found, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
      std::abort();
    }
    st = found;
  }
  ~KeptStatement() { sqlite3_reset(st); }
  KeptStatement(const KeptStatement&) = delete;
  KeptStatement& operator=(const KeptStatement&) = delete;
  sqlite3_stmt* st = nullptr;
};

// What raw SQLite reads for a page.
struct RawLine {
  double month = 0, day = 0, number = 0;
  QString summary;
  double debit = 0, credit = 0, balance = 0;
};
struct RawPage {
  double opening_debit = 0, opening_credit = 0;
  double earlier_debit = 0, earlier_credit = 0;
  double month_debit = 0, month_credit = 0;
  std::vector<RawLine> lines;
};

// The four totals of a query's one row: the earlier months' debit and credit,
// the month's debit and credit.
void totals(sqlite3* db, const QString& sql, RawPage* page) {
  KeptStatement st(db, sql);
  if (sqlite3_step(st.st) != SQLITE_ROW) std::abort();
  page->earlier_debit = sqlite3_column_double(st.st, 0);
  page->earlier_credit = sqlite3_column_double(st.st, 1);
  page->month_debit = sqlite3_column_double(st.st, 2);
  page->month_credit = sqlite3_column_double(st.st, 3);
}

void opening(sqlite3* db, const QString& sql, RawPage* page) {
  KeptStatement st(db, sql);
  if (sqlite3_step(st.st) != SQLITE_ROW) std::abort();
  page->opening_debit = sqlite3_column_double(st.st, 0);
  page->opening_credit = sqlite3_column_double(st.st, 1);
}

std::vector<RawLine> lines(sqlite3* db, const QString& sql) {
  std::vector<RawLine> out;
  KeptStatement st(db, sql);
  while (sqlite3_step(st.st) == SQLITE_ROW) {
    RawLine l;
    l.month = sqlite3_column_double(st.st, 0);
    l.day = sqlite3_column_double(st.st, 1);
    l.number = sqlite3_column_double(st.st, 2);
    l.summary = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 3)));
    l.debit = sqlite3_column_double(st.st, 4);
    l.credit = sqlite3_column_double(st.st, 5);
    l.balance = sqlite3_column_double(st.st, 6);
    out.push_back(l);
  }
  return out;
}

QString near(const QString& field, int value) {
  return QString("%1 BETWEEN %2 - 1e-7 AND %2 + 1e-7").arg(field).arg(value);
}

// The sums and lines of both pages, straight from pz, bb and mxbb on one
// connection, opened at the first run: per page last December's row, one walk
// for the sums of the earlier months and of the month, one for the lines.
std::pair<RawPage, RawPage> raw_pages(int month) {
  const accounting::LedgerFiles& f = files();
  static sqlite3* db = [&f] {
    sqlite3* d = raw_open(f.voucher_table());
    must(raw_exec(d, QString("ATTACH '%1' AS bb").arg(f.books_folder + "/bb.edb")));
    must(raw_exec(d, QString("ATTACH '%1' AS mxbb").arg(f.books_folder + "/mxbb.edb")));
    return d;
  }();
  const QString last_december = near("年", kCurrentYear - 1) + " AND " + near("月", 12);
  const QString year = near("年", kCurrentYear);
  const QString in_month = near("月", month);
  const QString sums = QString(
                           "SELECT total(CASE WHEN 月 < %1 - 1e-7 THEN 借方金额 END), "
                           "total(CASE WHEN 月 < %1 - 1e-7 THEN 贷方金额 END), "
                           "total(CASE WHEN %2 THEN 借方金额 END), total(CASE WHEN %2 THEN 贷方金额 END) "
                           "FROM data WHERE %3 AND 月 <= %1 + 1e-7 AND ")
                           .arg(month)
                           .arg(in_month, year);
  const QString line_fields = "SELECT 月, 日, 号, 摘要, 借方金额, 贷方金额, 余额 FROM data WHERE ";

  RawPage first;
  const QString of_subject = QString("总账科目 = '%1'").arg(kSubject);
  opening(db, "SELECT total(借方金额), total(贷方金额) FROM bb.data WHERE " + last_december + " AND " + of_subject,
          &first);
  totals(db, sums + of_subject, &first);
  first.lines = lines(db, line_fields + year + " AND " + in_month + " AND " + of_subject + " ORDER BY 号, rowid");

  // Header lines ("真") carry the sums of their detail lines: never counted.
  RawPage detail;
  const QString of_detail = QString("核算科目 = '%1' AND 明细科目 = '%2' AND 颜色 <> '真'").arg(kDetailSubject, kDetail);
  opening(db,
          "SELECT total(借方金额), total(贷方金额) FROM mxbb.data WHERE " + last_december +
              QString(" AND 总账科目 = '%1' AND 明细科目 = '%2'").arg(kDetailSubject, kDetail),
          &detail);
  totals(db, sums + of_detail, &detail);
  detail.lines = lines(db, line_fields + year + " AND " + in_month + " AND " + of_detail + " ORDER BY 号, rowid");
  return {first, detail};
}

void raw_pages_case(benchmark::State& state, int month) {
  check_ledger_pages(month);
  for (auto _ : state) {
    const auto pages = raw_pages(month);
    benchmark::DoNotOptimize(pages.first.lines.size() + pages.second.lines.size());
  }
}

void BM_LedgerPages_Table(benchmark::State& state) { table_pages_case(state, 6); }
void BM_LedgerPages_Raw(benchmark::State& state) { raw_pages_case(state, 6); }
void BM_LedgerPagesJanuary_Table(benchmark::State& state) { table_pages_case(state, 1); }
void BM_LedgerPagesJanuary_Raw(benchmark::State& state) { raw_pages_case(state, 1); }
void BM_LedgerPagesDecember_Table(benchmark::State& state) { table_pages_case(state, 12); }
void BM_LedgerPagesDecember_Raw(benchmark::State& state) { raw_pages_case(state, 12); }

// Stops the run when a figure of the program's page differs from raw SQLite's.
void expect(bool same, const char* what, const QString& ours, const QString& raw) {
  if (same) return;
  std::fprintf(stderr, "%s: tessaro %s, raw SQLite %s\n", what, qPrintable(ours), qPrintable(raw));
  std::abort();
}

double side(const QString& direction, double debit, double credit) {
  return direction == "真" ? debit - credit : credit - debit;
}

void check_page(const char* which, const accounting::LedgerPage& page, const RawPage& raw, const QString& direction,
                bool with_balance) {
  using platform::text::to_text;
  using accounting::ledger_amount_or_blank;
  const double opening = side(direction, raw.opening_debit, raw.opening_credit);
  expect(page.opening_balance == opening, which, to_text(page.opening_balance), to_text(opening));
  expect(page.earlier_debit == to_text(raw.earlier_debit), which, page.earlier_debit, to_text(raw.earlier_debit));
  expect(page.earlier_credit == to_text(raw.earlier_credit), which, page.earlier_credit,
         to_text(raw.earlier_credit));
  expect(page.month_debit == raw.month_debit && page.month_credit == raw.month_credit, which,
         to_text(page.month_debit) + "/" + to_text(page.month_credit),
         to_text(raw.month_debit) + "/" + to_text(raw.month_credit));
  // The panel's texts are what the page counts on.
  const auto as_shown = [](double x) { return platform::text::to_number(to_text(x)); };
  const double start =
      as_shown(opening + side(direction, as_shown(raw.earlier_debit), as_shown(raw.earlier_credit)));
  const double end = start + side(direction, raw.month_debit, raw.month_credit);
  expect(page.month_end_balance == end, which, to_text(page.month_end_balance), to_text(end));
  expect(page.rows.size() == raw.lines.size() + 3, which, QString::number(page.rows.size()),
         QString::number(raw.lines.size() + 3));
  for (size_t i = 0; i < raw.lines.size(); ++i) {
    const auto& cells = page.rows[i + 1].cells;
    const RawLine& l = raw.lines[i];
    const QStringList ours = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]};
    const QStringList theirs = {to_text(l.month), to_text(l.day), to_text(l.number), l.summary,
                                ledger_amount_or_blank(l.debit), ledger_amount_or_blank(l.credit),
                                with_balance ? ledger_amount_or_blank(l.balance) : QString()};
    expect(ours == theirs, which, ours.join('|'), theirs.join('|'));
  }
}

// Both sides once, every figure compared, before the month's first case is timed.
void check_ledger_pages(int month) {
  static std::set<int> checked;
  if (!checked.insert(month).second) return;
  QString error;
  must(accounting::prepare_ledger(files(), &error));
  const auto raw = raw_pages(month);
  // The detail subject has no lines in some months (December among them).
  if (raw.first.lines.empty() || (month == 6 && raw.second.lines.empty())) {
    std::fprintf(stderr, "no lines in month %d: %d first-level, %d detail\n", month, int(raw.first.lines.size()),
                 int(raw.second.lines.size()));
    std::abort();
  }
  // Through the held tables and through tables opened for the page.
  for (platform::db::HeldTables* through : {held_sources(), static_cast<platform::db::HeldTables*>(nullptr)}) {
    const Pages ours = table_pages(month, through);
    check_page("first-level page", ours.first, raw.first, kSubjectDirection, false);
    check_page("detail page", ours.detail, raw.second, kDetailDirection, true);
  }
}

// The multi-column book of 科目007 with three of its details as columns; 20,000
// rows over the five years.
const QString kBookSubject = kSubject;
const QStringList kColumns = {QString::fromUtf8(five_year_books::detail_name(kSubjectIndex * 20)),
                              QString::fromUtf8(five_year_books::detail_name(kSubjectIndex * 20 + 1)),
                              QString::fromUtf8(five_year_books::detail_name(kSubjectIndex * 20 + 2))};
void make_book() {
  static bool made = false;
  if (made) return;
  made = true;
  const accounting::LedgerFiles& f = files();
  const FieldList fields = accounting::build_multi_column_book_fields(kColumns);
  must(create_table(f.books_folder + "/" + kBookSubject + "fzpzmb.edb", fields, password()));
  must(create_table(f.books_folder + "/" + kBookSubject + "fzpz.edb", fields, password()));
  close_all_tables();
  sqlite3* db = raw_open(f.books_folder + "/" + kBookSubject + "fzpz.edb");
  must(raw_exec(db, "BEGIN"));
  for (int i = 0; i < 20000; ++i) {
    must(raw_exec(db, QString("INSERT INTO data VALUES (%1, %2, 1, %3, '分摊', 90, 0, 0, 1, '真', 30, 30, 30)")
                          .arg(kCurrentYear - kYears + 1 + i / 4000)
                          .arg(i % 4000 * 12 / 4000 + 1)
                          .arg(i % 4000 + 1)));
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);
}

accounting::MultiColumnBuild table_multi_column_page();
void check_multi_column_page();

void BM_MultiColumnPage_Table(benchmark::State& state) {
  check_multi_column_page();
  held_sources();
  static auto* book = new platform::db::HeldTables(accounting::hold_multi_column_book(files(), kBookSubject));
  benchmark::DoNotOptimize(book);
  for (auto _ : state) {
    const accounting::MultiColumnBuild built = table_multi_column_page();
    benchmark::DoNotOptimize(built.page->rows.size());
  }
}

// The page as the window builds it (the ledger prepared once, when the window opens).
accounting::MultiColumnBuild table_multi_column_page() {
  accounting::MultiColumnBuild built =
      accounting::build_multi_column_page(files(), kBookSubject, kSubjectDirection, {kCurrentYear, kMonth});
  if (!built.page || built.page->rows.size() < 3) {
    std::fprintf(stderr, "%s\n", qPrintable(built.message));
    std::abort();
  }
  return built;
}

// What raw SQLite reads for the multi-column page: the month's entries by 号
// (月, 日, 号, 借方金额, 贷方金额 and the three columns, and 摘要), their sums, and the
// sums of the year so far (借方金额, 贷方金额, the three columns).
struct RawMultiColumnPage {
  struct Entry {
    std::vector<double> numbers;
    QString summary;
  };
  std::vector<Entry> entries;
  std::vector<double> month;
  std::vector<double> year;
};

// pz's connection with the book attached, both kept from run to run.
sqlite3* book_attached() {
  static sqlite3* db = [] {
    sqlite3* pz = raw_open(files().voucher_table());
    must(raw_exec(pz, QString("ATTACH '%1' AS book").arg(files().books_folder + "/" + kBookSubject + "fzpz.edb")));
    return pz;
  }();
  return db;
}

// The subject's detail lines of the year up to the month.
QString multi_column_lines() {
  return near("年", kCurrentYear) +
         QString(" AND 核算科目 = '%1' AND 明细科目 <> '' AND 月 <= %2 + 1e-7").arg(kBookSubject).arg(kMonth);
}

// The book's rows of the year up to the month.
QString multi_column_book_rows() {
  return near("年", kCurrentYear) + QString(" AND 月 <= %1 + 1e-7 AND 摘要 <> '本月合计'").arg(kMonth);
}

// The totals of a query's one row.
std::vector<double> row_totals(sqlite3* db, const QString& sql, int n) {
  KeptStatement st(db, sql);
  if (sqlite3_step(st.st) != SQLITE_ROW) std::abort();
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(sqlite3_column_double(st.st, i));
  return out;
}

// The reads of the program's page on pz's connection with the book attached;
// nothing is written. The book's rows of the month and the subject's detail lines of the
// year up to the month, each in stored order: the lines count in the year's sums
// (on one side only in their detail's column), those of the month are entries
// after the book's; the entries by 号 (the earlier first where two share one) and
// their sums; the book's sums of the year by one aggregate query.
RawMultiColumnPage raw_multi_column_page() {
  sqlite3* db = book_attached();
  RawMultiColumnPage page;
  const QString columns = kColumns.join(", ");
  {
    KeptStatement st(
        db, QString("SELECT 月, 日, 号, 借方金额, 贷方金额, %1, 摘要 FROM book.data WHERE %2 AND "
                    "%3 ORDER BY rowid")
                .arg(columns, near("年", kCurrentYear), near("月", kMonth)));
    while (sqlite3_step(st.st) == SQLITE_ROW) {
      RawMultiColumnPage::Entry e;
      for (int c = 0; c < 8; ++c) e.numbers.push_back(sqlite3_column_double(st.st, c));
      e.summary = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 8)));
      page.entries.push_back(std::move(e));
    }
  }
  page.year.assign(5, 0.0);
  std::vector<double> column_debits(3, 0.0), column_credits(3, 0.0);
  {
    KeptStatement st(db, "SELECT 月, 日, 号, 借方金额, 贷方金额, 明细科目, 摘要 FROM data WHERE " +
                                       multi_column_lines() + " ORDER BY rowid");
    while (sqlite3_step(st.st) == SQLITE_ROW) {
      const double debit = sqlite3_column_double(st.st, 3);
      const double credit = sqlite3_column_double(st.st, 4);
      page.year[0] += debit;
      page.year[1] += credit;
      const bool zero_debit = platform::text::is_zero(debit), zero_credit = platform::text::is_zero(credit);
      const int column = int(
          kColumns.indexOf(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 5)))));
      if (column >= 0 && zero_credit) column_debits[column] += debit;
      if (column >= 0 && zero_debit) column_credits[column] += credit;
      const double month = sqlite3_column_double(st.st, 0);
      if (month < kMonth - 1e-7 || month > kMonth + 1e-7) continue;
      RawMultiColumnPage::Entry e;
      e.numbers = {
          month, sqlite3_column_double(st.st, 1), sqlite3_column_double(st.st, 2), debit, credit, 0, 0, 0};
      if (column >= 0 && zero_debit != zero_credit)
        e.numbers[5 + column] = side(kSubjectDirection, debit, credit);
      e.summary = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 6)));
      page.entries.push_back(std::move(e));
    }
  }
  std::stable_sort(page.entries.begin(), page.entries.end(),
                   [](const auto& a, const auto& b) { return a.numbers[2] < b.numbers[2]; });
  page.month.assign(5, 0.0);
  for (const RawMultiColumnPage::Entry& e : page.entries) {
    for (int i = 0; i < 5; ++i) page.month[i] += e.numbers[3 + i];
  }
  const std::vector<double> book = row_totals(
      db,
      QString(
          "SELECT total(借方金额), total(贷方金额), total(%1), total(%2), total(%3) FROM book.data WHERE %4")
          .arg(kColumns[0], kColumns[1], kColumns[2], multi_column_book_rows()),
      5);
  page.year[0] += book[0];
  page.year[1] += book[1];
  for (int i = 0; i < 3; ++i)
    page.year[2 + i] = side(kSubjectDirection, column_debits[i], column_credits[i]) + book[2 + i];
  return page;
}

// The year's sums of the lines as aggregate queries add them up: a check that
// the sums of the lines in stored order are the same figures.
std::vector<double> sql_year_sums() {
  sqlite3* db = book_attached();
  const QString lines = multi_column_lines();
  const QString book_rows = multi_column_book_rows();
  std::vector<double> out =
      row_totals(db, "SELECT total(借方金额), total(贷方金额) FROM data WHERE " + lines, 2);
  const std::vector<double> book =
      row_totals(db, "SELECT total(借方金额), total(贷方金额) FROM book.data WHERE " + book_rows, 2);
  out[0] += book[0];
  out[1] += book[1];
  for (const QString& d : kColumns) {
    const double debit =
        row_totals(db,
                   QString("SELECT total(借方金额) FROM data WHERE %1 AND 明细科目 = '%2' AND "
                           "贷方金额 BETWEEN -1e-7 AND 1e-7")
                       .arg(lines, d),
                   1)[0];
    const double credit =
        row_totals(db,
                   QString("SELECT total(贷方金额) FROM data WHERE %1 AND 明细科目 = '%2' AND "
                           "借方金额 BETWEEN -1e-7 AND 1e-7")
                       .arg(lines, d),
                   1)[0];
    out.push_back(
        side(kSubjectDirection, debit, credit) +
        row_totals(db, QString("SELECT total(%1) FROM book.data WHERE %2").arg(d, book_rows), 1)[0]);
  }
  return out;
}

void BM_MultiColumnPage_Raw(benchmark::State& state) {
  check_multi_column_page();
  for (auto _ : state) {
    const RawMultiColumnPage page = raw_multi_column_page();
    benchmark::DoNotOptimize(page.entries.size());
  }
}

// Both sides once, every cell of the entries and of both totals compared, before
// the first case is timed.
void check_multi_column_page() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  make_book();
  QString error;
  must(accounting::prepare_ledger(files(), &error));
  const accounting::MultiColumnPage ours = *table_multi_column_page().page;
  const RawMultiColumnPage raw = raw_multi_column_page();
  using platform::text::to_text;
  const auto blank_zero = [](const QString& text) { return text == "0" ? QString() : text; };
  const auto amount = [](double x) { return platform::text::number_to_formatted_text(x, 2, false); };
  const auto cells = [](const QStringList& row) { return (row.mid(1, 6) + row.mid(10)).join('|'); };
  expect(ours.rows.size() == raw.entries.size() + 2 && !raw.entries.empty(), "multi-column page",
         QString::number(ours.rows.size()), QString::number(raw.entries.size() + 2));
  for (size_t i = 0; i < raw.entries.size(); ++i) {
    const std::vector<double>& e = raw.entries[i].numbers;
    QStringList theirs;
    for (int c = 0; c < 3; ++c) theirs << blank_zero(to_text(e[c]));
    theirs << raw.entries[i].summary << blank_zero(to_text(e[3])) << blank_zero(to_text(e[4]));
    for (int c = 5; c < 8; ++c) theirs << amount(e[c]);
    expect(cells(ours.rows[i]) == theirs.join('|'), "multi-column entry", cells(ours.rows[i]),
           theirs.join('|'));
  }
  expect(raw.year == sql_year_sums(), "multi-column year sums", "stored order", "aggregate queries");
  const QString balance = to_text(side(kSubjectDirection, raw.year[0], raw.year[1]));
  const auto total = [&](const QString& name, const std::vector<double>& sums) {
    QStringList theirs = {
        QString(), QString(), QString(), name, blank_zero(to_text(sums[0])), blank_zero(to_text(sums[1]))};
    for (int c = 2; c < 5; ++c) theirs << amount(sums[c]);
    return theirs.join('|');
  };
  const QStringList& month_row = ours.rows[ours.rows.size() - 2];
  const QStringList& year_row = ours.rows.back();
  expect(cells(month_row) == total("本月合计", raw.month) && month_row[7] == balance, "multi-column month",
         cells(month_row) + "|" + month_row[7], total("本月合计", raw.month) + "|" + balance);
  expect(cells(year_row) == total("本年累计", raw.year) && year_row[7] == balance, "multi-column year",
         cells(year_row) + "|" + year_row[7], total("本年累计", raw.year) + "|" + balance);
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_LedgerPages, 200);
TESSARO_RATIO_BENCHMARK(BM_LedgerPagesJanuary, 200);
TESSARO_RATIO_BENCHMARK(BM_LedgerPagesDecember, 200);
TESSARO_RATIO_BENCHMARK(BM_MultiColumnPage, 20);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double january = reporter.real_ms("BM_LedgerPagesJanuary_Table");
  const double december = reporter.real_ms("BM_LedgerPagesDecember_Table");
  if (january > 0 && december > 0) std::printf("LedgerPages December / January (tessaro) = %g\n", december / january);
  platform::db::close_all_tables();
  benchmark::Shutdown();
  return 0;
}
