// The ledgers at five years of vouchers (five_year_books.h: a current year of
// 50,000 vouchers, four earlier years, 300 subjects, 2,000 detail subjects),
// beside raw SQLite doing the same work straight from the stored files (pz through
// the indexes the ledger window makes in it, bb and mxbb through theirs), every
// text of the pages checked equal. Both sides warm, as a ledger window runs:
// it holds pz, bb and mxbb open while it lives (hold_ledger_sources) and its
// pages read through the tables it holds, opening nothing, their statements kept
// with the held connections; so the program holds them from the first case on,
// and raw SQLite keeps one connection and every statement it prepares from its
// first run on. A page is its texts: both sides make the cells' texts with the
// same number formatting (ledger_amount_text and to_text), which is no database
// work but is the page's work.
// Both sides keep what a page needs besides its month's lines under the same
// regime: a subject's (or detail's) debit and credit of the year month by month,
// read by one aggregate query grouped by 月 when missing, and last December's
// row of the balance table. The program keeps them until the file's change count
// moves; raw SQLite until it sees a change of the file (PRAGMA data_version for
// another connection's, a count of the changes it wrote for its own).
// - LedgerPages (June), LedgerPagesJanuary, LedgerPagesDecember: with the year
//   taken once (prepare_ledger, which makes the indexes when missing, before the
//   runs), the first-level page of one subject and the detail page of one
//   detail subject, the kept figures warm: last December's row, the debit and
//   credit of the earlier months and of the month from the kept monthly sums,
//   and the month's lines by 号. The run ends with the program's December page
//   over its January page: a page costs its month, not the months before it.
// - LedgerPagesCold: the June pages right after each side wrote one record of
//   pz through its own connection (untimed), so that every run reads the
//   monthly sums again on both sides (the balance tables' rows stay kept).
// - MultiColumnPage: the page of a multi-column subject whose book holds 20,000
//   rows over the five years: the month's book rows and the month's detail lines
//   spread into their columns, by 号, their sums, and the sums of the year so far.
//   Raw SQLite, writing nothing: the book's rows of the month and the subject's
//   detail lines of the year up to the month read in stored order, the entries
//   sorted by 号 and added up, the book's sums of the year by one aggregate query
//   (the year's sums of the lines also checked against aggregate queries), and
//   the page's texts: each entry's cells with the balance after it, and both
//   total rows (every one of them checked equal to the program's). The
//   window holds the book of the subject it shows open (hold_multi_column_book)
//   beside pz, bb and mxbb, so the program reads it through a warm connection and
//   raw SQLite keeps it attached to pz's connection from page to page (both
//   sides warm).
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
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
void make_book();

// Made first: making the multi-column book closes every table, which would leave
// the program's side cold for every later case.
platform::db::HeldTables* held_sources() {
  static auto* held = [] {
    make_book();
    return new platform::db::HeldTables(accounting::hold_ledger_sources(files()));
  }();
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

// What raw SQLite reads for a page, and the page's texts it makes of them.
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
  // The texts, as the program's page shows them.
  QString earlier_debit_text, earlier_credit_text, start_balance;
  double month_end_balance = 0;
  std::vector<QStringList> rows;
};

double side(const QString& direction, double debit, double credit) {
  return direction == "真" ? debit - credit : credit - debit;
}

// Figures raw SQLite keeps, each with the state of its file it was read at: the
// file's data_version (moved by another connection's commit) and the number of
// raw SQLite's own writes to it (sqlite3_total_changes counts every file of the
// connection at once, so a write to pz would drop what was read from bb).
struct RawKept {
  qint64 version = -1;
  qint64 changes = -1;
  std::vector<double> values;
};
std::map<QString, RawKept>& raw_kept() {
  static std::map<QString, RawKept> kept;
  return kept;
}
std::map<QString, qint64>& raw_own_writes() {
  static std::map<QString, qint64> writes;
  return writes;
}

qint64 data_version(sqlite3* db, const char* schema) {
  KeptStatement st(db, QString("PRAGMA %1.data_version").arg(schema));
  if (sqlite3_step(st.st) != SQLITE_ROW) std::abort();
  return sqlite3_column_int64(st.st, 0);
}

// The values of `key` kept for `schema`'s file, or read by `read` (each row's
// columns in turn) and kept.
const std::vector<double>& raw_kept_values(sqlite3* db, const char* schema, const QString& key, const QString& sql) {
  const qint64 version = data_version(db, schema);
  const qint64 changes = raw_own_writes()[schema];
  RawKept& kept = raw_kept()[key];
  if (kept.version == version && kept.changes == changes) return kept.values;
  kept.values.clear();
  KeptStatement st(db, sql);
  while (sqlite3_step(st.st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st.st); ++c) kept.values.push_back(sqlite3_column_double(st.st, c));
  }
  kept.version = version;
  kept.changes = changes;
  return kept.values;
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

// The earlier months' and the month's sums out of the kept (月, debit, credit)
// rows, ascending by 月.
void month_sums(const std::vector<double>& months, int month, RawPage* page) {
  for (size_t i = 0; i + 2 < months.size(); i += 3) {
    if (months[i] > month + 1e-7) break;
    const bool earlier = months[i] < month - 1e-7;
    (earlier ? page->earlier_debit : page->month_debit) += months[i + 1];
    (earlier ? page->earlier_credit : page->month_credit) += months[i + 2];
  }
}

// The page's texts: the panel, last year's row, the lines, the month's and the
// year's totals.
void make_texts(RawPage* page, const QString& direction, bool with_balance) {
  using accounting::ledger_amount_or_blank;
  using platform::text::to_number;
  using platform::text::to_text;
  const double opening = side(direction, page->opening_debit, page->opening_credit);
  page->earlier_debit_text = to_text(page->earlier_debit);
  page->earlier_credit_text = to_text(page->earlier_credit);
  const double d2 = to_number(page->earlier_debit_text), d3 = to_number(page->earlier_credit_text);
  page->start_balance = to_text(opening + side(direction, d2, d3));
  page->month_end_balance = to_number(page->start_balance) + side(direction, page->month_debit, page->month_credit);
  const QString balance = with_balance ? accounting::ledger_amount_text(page->month_end_balance)
                                       : ledger_amount_or_blank(page->month_end_balance);
  page->rows.clear();
  page->rows.reserve(page->lines.size() + 3);
  page->rows.push_back({"", "", "", accounting::kCarriedOverText, "", "", to_text(opening)});
  for (const RawLine& l : page->lines) {
    page->rows.push_back({to_text(l.month), to_text(l.day), to_text(l.number), l.summary,
                          ledger_amount_or_blank(l.debit), ledger_amount_or_blank(l.credit),
                          with_balance ? ledger_amount_or_blank(l.balance) : QString()});
  }
  page->rows.push_back({"", "", "", accounting::kMonthTotalText, ledger_amount_or_blank(page->month_debit),
                        ledger_amount_or_blank(page->month_credit), balance});
  page->rows.push_back({"", "", "", accounting::kYearTotalText, ledger_amount_or_blank(page->month_debit + d2),
                        ledger_amount_or_blank(page->month_credit + d3), balance});
}

// pz's connection with bb and mxbb attached, opened at the first run and kept.
sqlite3* raw_books() {
  static sqlite3* db = [] {
    const accounting::LedgerFiles& f = files();
    sqlite3* d = raw_open(f.voucher_table());
    must(raw_exec(d, QString("ATTACH '%1' AS bb").arg(f.books_folder + "/bb.edb")));
    must(raw_exec(d, QString("ATTACH '%1' AS mxbb").arg(f.books_folder + "/mxbb.edb")));
    return d;
  }();
  return db;
}

// Both pages, straight from pz, bb and mxbb on one connection: per page last
// December's row and the monthly sums of the year, each kept while its file
// stays unchanged, and the month's lines; then the texts.
std::pair<RawPage, RawPage> raw_pages(int month) {
  sqlite3* db = raw_books();
  const QString last_december = near("年", kCurrentYear - 1) + " AND " + near("月", 12);
  const QString year = near("年", kCurrentYear);
  const QString in_month = near("月", month);
  const QString by_month = "SELECT 月, total(借方金额), total(贷方金额) FROM data WHERE " + year + " AND ";
  const QString line_fields = "SELECT 月, 日, 号, 摘要, 借方金额, 贷方金额, 余额 FROM data WHERE ";

  RawPage first;
  const QString of_subject = QString("总账科目 = '%1'").arg(kSubject);
  const std::vector<double>& opening = raw_kept_values(
      db, "bb", "bb|" + kSubject,
      "SELECT total(借方金额), total(贷方金额) FROM bb.data WHERE " + last_december + " AND " + of_subject);
  first.opening_debit = opening[0];
  first.opening_credit = opening[1];
  month_sums(raw_kept_values(db, "main", "pz|" + kSubject,
                             by_month + of_subject + " AND 月 IS NOT NULL GROUP BY 月 ORDER BY 月"),
             month, &first);
  first.lines = lines(db, line_fields + year + " AND " + in_month + " AND " + of_subject + " ORDER BY 号, rowid");
  make_texts(&first, kSubjectDirection, false);

  // Header lines ("真") carry the sums of their detail lines: never counted.
  RawPage detail;
  const QString of_detail = QString("核算科目 = '%1' AND 明细科目 = '%2' AND 颜色 <> '真'").arg(kDetailSubject, kDetail);
  const std::vector<double>& detail_opening =
      raw_kept_values(db, "mxbb", "mxbb|" + kDetailSubject + "|" + kDetail,
                      "SELECT total(借方金额), total(贷方金额) FROM mxbb.data WHERE " + last_december +
                          QString(" AND 总账科目 = '%1' AND 明细科目 = '%2'").arg(kDetailSubject, kDetail));
  detail.opening_debit = detail_opening[0];
  detail.opening_credit = detail_opening[1];
  month_sums(raw_kept_values(db, "main", "pz|" + kDetailSubject + "|" + kDetail,
                             by_month + of_detail + " AND 月 IS NOT NULL GROUP BY 月 ORDER BY 月"),
             month, &detail);
  detail.lines = lines(db, line_fields + year + " AND " + in_month + " AND " + of_detail + " ORDER BY 号, rowid");
  make_texts(&detail, kDetailDirection, true);
  return {std::move(first), std::move(detail)};
}

void raw_pages_case(benchmark::State& state, int month) {
  check_ledger_pages(month);
  for (auto _ : state) {
    const auto pages = raw_pages(month);
    benchmark::DoNotOptimize(pages.first.rows.size() + pages.second.rows.size());
  }
}

// A record of pz no page reads (one of the earliest year), written by each side
// through its own connection before each cold run: the file changed, every kept
// monthly sum of pz is read again.
qint64 unread_record() {
  static const qint64 rowid = [] {
    KeptStatement st(raw_books(), "SELECT rowid FROM data WHERE 年 < " + QString::number(kCurrentYear - 3) + " LIMIT 1");
    if (sqlite3_step(st.st) != SQLITE_ROW) std::abort();
    return sqlite3_column_int64(st.st, 0);
  }();
  return rowid;
}

void table_write_pz(int run) {
  static Table* pz = new Table(files().voucher_table(), password());
  must(pz->go_bookmark(unread_record()) && pz->set("摘要", run % 2 ? "冷" : "热"));
}

void raw_write_pz(int run) {
  KeptStatement st(raw_books(), "UPDATE data SET 摘要 = ? WHERE rowid = ?");
  sqlite3_bind_text(st.st, 1, run % 2 ? "冷" : "热", -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(st.st, 2, unread_record());
  if (sqlite3_step(st.st) != SQLITE_DONE) std::abort();
  raw_own_writes()["main"] += sqlite3_changes64(raw_books());
}

void BM_LedgerPagesCold_Table(benchmark::State& state) {
  check_ledger_pages(6);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    table_write_pz(++run);
    state.ResumeTiming();
    const Pages pages = table_pages(6, held_sources());
    benchmark::DoNotOptimize(pages.first.rows.size() + pages.detail.rows.size());
  }
}

void BM_LedgerPagesCold_Raw(benchmark::State& state) {
  check_ledger_pages(6);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    raw_write_pz(++run);
    state.ResumeTiming();
    const auto pages = raw_pages(6);
    benchmark::DoNotOptimize(pages.first.rows.size() + pages.second.rows.size());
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

void check_page(const char* which, const accounting::LedgerPage& page, const RawPage& raw, const QString& direction) {
  using platform::text::to_text;
  const double opening = side(direction, raw.opening_debit, raw.opening_credit);
  expect(page.opening_balance == opening, which, to_text(page.opening_balance), to_text(opening));
  expect(page.earlier_debit == raw.earlier_debit_text, which, page.earlier_debit, raw.earlier_debit_text);
  expect(page.earlier_credit == raw.earlier_credit_text, which, page.earlier_credit, raw.earlier_credit_text);
  expect(page.start_balance == raw.start_balance, which, page.start_balance, raw.start_balance);
  expect(page.month_debit == raw.month_debit && page.month_credit == raw.month_credit, which,
         to_text(page.month_debit) + "/" + to_text(page.month_credit),
         to_text(raw.month_debit) + "/" + to_text(raw.month_credit));
  expect(page.month_end_balance == raw.month_end_balance, which, to_text(page.month_end_balance),
         to_text(raw.month_end_balance));
  expect(page.rows.size() == raw.rows.size(), which, QString::number(page.rows.size()),
         QString::number(raw.rows.size()));
  for (size_t i = 0; i < raw.rows.size(); ++i) {
    QStringList ours;
    for (const QString& cell : page.rows[i].cells) ours << cell;
    expect(ours == raw.rows[i], which, ours.join('|'), raw.rows[i].join('|'));
  }
}

// The sums of the page straight from the records by plain aggregate queries, the
// kept monthly sums left aside: the figures kept are the figures of the file.
void check_sums(const RawPage& raw, const QString& of_page, int month) {
  KeptStatement st(raw_books(), QString("SELECT total(CASE WHEN 月 < %1 - 1e-7 THEN 借方金额 END), "
                                        "total(CASE WHEN 月 < %1 - 1e-7 THEN 贷方金额 END), "
                                        "total(CASE WHEN %2 THEN 借方金额 END), total(CASE WHEN %2 THEN 贷方金额 END) "
                                        "FROM data WHERE %3 AND ")
                                    .arg(month)
                                    .arg(near("月", month), near("年", kCurrentYear)) +
                                    of_page);
  if (sqlite3_step(st.st) != SQLITE_ROW) std::abort();
  const double sums[] = {raw.earlier_debit, raw.earlier_credit, raw.month_debit, raw.month_credit};
  for (int i = 0; i < 4; ++i) {
    const double direct = sqlite3_column_double(st.st, i);
    expect(std::fabs(direct - sums[i]) < 1e-6, "monthly sums", QString::number(sums[i], 'f', 6),
           QString::number(direct, 'f', 6));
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
  check_sums(raw.first, QString("总账科目 = '%1'").arg(kSubject), month);
  check_sums(raw.second,
             QString("核算科目 = '%1' AND 明细科目 = '%2' AND 颜色 <> '真'").arg(kDetailSubject, kDetail), month);
  // Through the held tables and through tables opened for the page.
  for (platform::db::HeldTables* through : {held_sources(), static_cast<platform::db::HeldTables*>(nullptr)}) {
    const Pages ours = table_pages(month, through);
    check_page("first-level page", ours.first, raw.first, kSubjectDirection);
    check_page("detail page", ours.detail, raw.second, kDetailDirection);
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
  // The page's texts as the window shows them, a row per entry and the two total
  // rows: 月, 日, 号, 摘要, 借方金额, 贷方金额, the balance, the three columns.
  std::vector<QStringList> rows;
};

// A cell as the page shows it: "0" is left blank.
QString shown(const QString& text) { return text == QStringLiteral("0") ? QString() : text; }
QString amount_text(double x) { return shown(platform::text::number_to_formatted_text(x, 2, false)); }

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

  // The texts: each entry with the balance after it, counted from the year's
  // balance before the month; both total rows with the year's balance.
  using platform::text::to_text;
  const double year_balance = side(kSubjectDirection, page.year[0], page.year[1]);
  double running = year_balance - side(kSubjectDirection, page.month[0], page.month[1]);
  page.rows.reserve(page.entries.size() + 2);
  for (const RawMultiColumnPage::Entry& e : page.entries) {
    const std::vector<double>& n = e.numbers;
    running += side(kSubjectDirection, n[3], n[4]);
    page.rows.push_back({shown(to_text(n[0])), shown(to_text(n[1])), shown(to_text(n[2])), e.summary,
                         shown(to_text(n[3])), shown(to_text(n[4])), amount_text(running), amount_text(n[5]),
                         amount_text(n[6]), amount_text(n[7])});
  }
  const QString balance = shown(to_text(year_balance));
  for (const auto& [name, sums] : {std::pair{QStringLiteral("本月合计"), &page.month},
                                   std::pair{QStringLiteral("本年累计"), &page.year}}) {
    const std::vector<double>& t = *sums;
    page.rows.push_back({QString(), QString(), QString(), name, shown(to_text(t[0])), shown(to_text(t[1])), balance,
                         amount_text(t[2]), amount_text(t[3]), amount_text(t[4])});
  }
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
  // 月 … 贷方金额, the balance, the three columns.
  const auto cells = [](const QStringList& row) { return (row.mid(1, 7) + row.mid(10)).join('|'); };
  expect(ours.rows.size() == raw.rows.size() && raw.rows.size() == raw.entries.size() + 2 && !raw.entries.empty(),
         "multi-column page", QString::number(ours.rows.size()), QString::number(raw.entries.size() + 2));
  for (size_t i = 0; i < raw.rows.size(); ++i) {
    expect(cells(ours.rows[i]) == raw.rows[i].join('|'), "multi-column row", cells(ours.rows[i]),
           raw.rows[i].join('|'));
  }
  expect(raw.year == sql_year_sums(), "multi-column year sums", "stored order", "aggregate queries");
}

}  // namespace

// Each side's figure is the median of eleven repetitions, every case's
// repetitions run in random order among the others': a page takes a tenth of a
// millisecond, and a burst of the machine's other work would otherwise move one
// side's figure alone.
TESSARO_RATIO_BENCHMARK_REPEATED(BM_LedgerPages, 400, 11);
TESSARO_RATIO_BENCHMARK_REPEATED(BM_LedgerPagesJanuary, 400, 11);
TESSARO_RATIO_BENCHMARK_REPEATED(BM_LedgerPagesDecember, 400, 11);
TESSARO_RATIO_BENCHMARK_REPEATED(BM_LedgerPagesCold, 100, 11);
TESSARO_RATIO_BENCHMARK_REPEATED(BM_MultiColumnPage, 20, 11);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The repetitions interleaved unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double january = reporter.real_ms("BM_LedgerPagesJanuary_Table");
  const double december = reporter.real_ms("BM_LedgerPagesDecember_Table");
  if (january > 0 && december > 0) std::printf("LedgerPages December / January (tessaro) = %g\n", december / january);
  platform::db::close_all_tables();
  benchmark::Shutdown();
  return 0;
}
