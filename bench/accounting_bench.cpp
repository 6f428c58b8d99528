// The accounting set-up over five years of vouchers: 100,000 voucher lines of
// which 20,000 book on the subject renamed, with 200 of its detail subjects and a
// year of its balances, each case beside raw SQLite doing the same work on the same
// files in the same run.
// - RenameDetail: a three-column detail used by 10,000 voucher lines renamed (and
//   back): its record, 明细科目 of its lines; raw SQLite runs the same UPDATEs.
// - RebuildBook: a multi-column subject's book of 20,000 lines saved with its
//   columns in another order (and back): the list, both book tables rebuilt with
//   the lines copied by column name; raw SQLite makes the new table, copies with
//   INSERT … SELECT, drops the old one and renames, for both tables, in one
//   transaction.
// - OpenOpeningPeriod: page 一级科目余额结转 opened on this year's figures (the
//   subjects without details listed, the first-level opening lines read through
//   the tables) and a subject's detail opening lines loaded on page 明细科目余额结转,
//   the files held open as the window holds them; raw SQLite selects the same
//   opening lines over one connection kept open.
// - RenameSubject: a first-level subject renamed (and back again, alternately):
//   its record, 总账科目 of its detail subjects and balances, and 总账科目 and
//   核算科目 of its voucher lines, in one atomic change; raw SQLite runs the same
//   UPDATEs over the attached files in one transaction.
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting/setup/opening_balances.h"
#include "accounting/setup/three_column_details.h"
#include "bench_support.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "raw_sqlite.h"

using namespace platform::db;

namespace {

constexpr int kLines = 100000;
constexpr int kSubjectLines = 20000;
const char* kPassword = "bench";
const QString kSubject = QStringLiteral("其他应付款");
const QString kRenamed = QStringLiteral("其他应付");

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

// A books folder: the chart, 200 detail subjects of the subject, its balances for
// twelve months, and the voucher lines of five years, one in five on the subject.
QString make_books(const QString& name) {
  const QString books = dir().path() + "/" + name + "/hsk";
  must(QDir().mkpath(books));
  must(create_table(books + "/zzkm.edb", accounting::first_level_subject_fields(), kPassword));
  must(create_table(books + "/slkm.edb", core::detail_subject_fields(), kPassword));
  const FieldList balance = {{"年", FieldType::kInt, 0},         {"月", FieldType::kInt, 0},
                             {"总账科目", FieldType::kText, 30}, {"借方金额", FieldType::kDouble, 0},
                             {"贷方金额", FieldType::kDouble, 0}, {"余额", FieldType::kDouble, 0},
                             {"方向", FieldType::kText, 4}};
  must(create_table(books + "/bb.edb", balance, kPassword));
  must(create_table(books + "/pz.edb", core::voucher_table_fields(), kPassword));
  AtomicChange change({books + "/zzkm.edb", books + "/slkm.edb", books + "/bb.edb", books + "/pz.edb"});
  Table zzkm(books + "/zzkm.edb", kPassword), slkm(books + "/slkm.edb", kPassword), bb(books + "/bb.edb", kPassword),
      pz(books + "/pz.edb", kPassword);
  const QStringList others = {"现金", "银行存款", "应收账款", "库存商品", "营业收入", "管理费用"};
  for (const QString& s : others) must(zzkm.append({s, "真", "x"}));
  must(zzkm.append({kSubject, "假", "qtyfk"}));
  for (int i = 0; i < 200; ++i) must(slkm.append({0, 0, kSubject, QString("单位%1").arg(i), 0, "假"}));
  for (int month = 1; month <= 12; ++month) {
    for (const QString& s : others) must(bb.append({2025, month, s, 1.0, 0.0, 1.0, "真"}));
    must(bb.append({2025, month, kSubject, 0.0, 1.0, 1.0, "假"}));
  }
  // This year's opening lines: one per other subject, and a detail line for each of
  // the subject's 200 details.
  for (const QString& other : others)
    must(pz.append({2025, 6, 1, 0, 1, "假", accounting::kOpeningSummary, other, other, QString(), 5.0, 0.0, "真"}));
  for (int i = 0; i < 200; ++i)
    must(pz.append({2025, 6, 1, 0, 1, "假", accounting::kOpeningSummary, kSubject, kSubject, QString("单位%1").arg(i), 0.0,
                    5.0, "假"}));
  for (int i = 0; i < kLines; ++i) {
    const bool on_subject = i % (kLines / kSubjectLines) == 0;
    const QString subject = on_subject ? kSubject : others[i % others.size()];
    QVariantList values = {2021 + i / 20000, 1 + (i / 1700) % 12, 1 + i % 28, i / 4, 1 + i % 4, "假", "摘要",
                           i % 2 ? QString() : subject, subject, i % 2 ? QString("单位%1").arg(on_subject ? 0 : i % 200) : QString(),
                           1.0, 0.0, "真"};
    must(pz.append(values));
  }
  must(change.commit());
  close_all_tables();
  return books;
}

const QString& books() {
  static const QString folder = make_books("table");
  return folder;
}
const QString& raw_books() {
  static const QString folder = make_books("raw");
  return folder;
}

// The settings rights a bench acts with: an operator who may change the settings.
accounting::SettingsRights settings_rights() {
  accounting::SettingsRights rights;
  rights.mode_flag = 1;
  rights.may_change_settings = 1;
  return rights;
}

void BM_RenameSubject_Table(benchmark::State& s) {
  core::Session session;
  session.books_folder = books();
  session.table_password = kPassword;
  accounting::set_accounting_session(session, {}, {.mode_flag = 1});
  QString from = kSubject, to = kRenamed;
  for (auto _ : s) {
    must(accounting::change_first_level_subject(settings_rights(), from, {to, "qtyfk", false, true}).done);
    std::swap(from, to);
  }
}

void BM_RenameSubject_Raw(benchmark::State& s) {
  sqlite3* db = raw_open(raw_books() + "/zzkm.edb");
  for (const char* table : {"slkm", "bb", "pz"})
    must(raw_exec(db, QString("ATTACH '%1/%2.edb' AS %2").arg(raw_books(), table)));
  QString from = kSubject, to = kRenamed;
  for (auto _ : s) {
    const QString sql = QString(
                            "BEGIN;"
                            "UPDATE main.data SET 总账科目 = '%2', 方向 = '假', 快捷方式 = 'qtyfk' WHERE rowid = "
                            "(SELECT rowid FROM main.data WHERE 总账科目 = '%1' LIMIT 1);"
                            "UPDATE slkm.data SET 总账科目 = '%2' WHERE 总账科目 = '%1';"
                            "UPDATE bb.data SET 总账科目 = '%2' WHERE 总账科目 = '%1';"
                            "UPDATE pz.data SET 总账科目 = '%2' WHERE 总账科目 = '%1';"
                            "UPDATE pz.data SET 核算科目 = '%2' WHERE 核算科目 = '%1';"
                            "COMMIT;")
                            .arg(from, to);
    must(raw_exec(db, sql));
    std::swap(from, to);
  }
  sqlite3_close(db);
}

void open_books(const QString& folder) {
  core::Session session;
  session.books_folder = folder;
  session.table_password = kPassword;
  accounting::set_accounting_session(session, {}, {.mode_flag = 1});
}

const QString& detail_books() {
  static const QString folder = make_books("detail");
  return folder;
}
const QString& raw_detail_books() {
  static const QString folder = make_books("raw_detail");
  return folder;
}

void BM_RenameDetail_Table(benchmark::State& s) {
  open_books(detail_books());
  QString from = "单位0", to = "单位0改";
  for (auto _ : s) {
    must(accounting::rename_three_column_detail(settings_rights(), {kSubject, from, to}).done);
    std::swap(from, to);
  }
}

void BM_RenameDetail_Raw(benchmark::State& s) {
  sqlite3* db = raw_open(raw_detail_books() + "/slkm.edb");
  must(raw_exec(db, QString("ATTACH '%1/pz.edb' AS pz").arg(raw_detail_books())));
  QString from = "单位0", to = "单位0改";
  for (auto _ : s) {
    must(raw_exec(db, QString("BEGIN;"
                              "UPDATE main.data SET 明细科目 = '%3', 方向 = '假' WHERE rowid = (SELECT rowid FROM "
                              "main.data WHERE 总账科目 = '%1' AND 明细科目 = '%2' LIMIT 1);"
                              "UPDATE pz.data SET 明细科目 = '%3' WHERE 核算科目 = '%1' AND 明细科目 = '%2';"
                              "COMMIT;")
                          .arg(kSubject, from, to)));
    std::swap(from, to);
  }
  sqlite3_close(db);
}

constexpr int kBookLines = 20000;
const QString kBookSubject = QStringLiteral("营业外支出");

QString make_book(const QString& name) {
  const QString books = dir().path() + "/" + name + "/hsk";
  must(QDir().mkpath(books));
  must(create_table(books + "/dlkm.edb",
                    {{"年", FieldType::kInt, 0}, {"月", FieldType::kInt, 0}, {"总账科目", FieldType::kText, 30},
                     {"明细科目", FieldType::kText, 40}, {"方向", FieldType::kText, 4}},
                    kPassword));
  must(create_table(books + "/slkm.edb", core::detail_subject_fields(), kPassword));
  open_books(books);
  const QStringList details = {"工资", "房租", "水电费", "办公费", "折旧费"};
  for (const QString& d : details) must(accounting::add_multi_column_detail(settings_rights(), kBookSubject, d).done);
  must(accounting::save_multi_column_book(settings_rights(), kBookSubject, details).done);
  AtomicChange change({accounting::multi_column_lines_path(kBookSubject).value_or(QString())});
  Table lines(accounting::multi_column_lines_path(kBookSubject).value_or(QString()), kPassword);
  for (int i = 0; i < kBookLines; ++i)
    must(lines.append({2026, 1 + i % 12, 1 + i % 28, i, "摘要", 10.0, 0.0, 0.0, 1, "真", 1.0, 2.0, 3.0, 4.0, 5.0}));
  must(change.commit());
  must(lines.close());
  close_all_tables();
  return books;
}

void BM_RebuildBook_Table(benchmark::State& s) {
  static const QString books = make_book("book");
  open_books(books);
  const QStringList orders[] = {{"折旧费", "工资", "房租", "水电费", "办公费"}, {"工资", "房租", "水电费", "办公费", "折旧费"}};
  int round = 0;
  for (auto _ : s) must(accounting::save_multi_column_book(settings_rights(), kBookSubject, orders[round++ % 2]).done);
}

void BM_RebuildBook_Raw(benchmark::State& s) {
  static const QString books = make_book("raw_book");
  sqlite3* db = raw_open(books + "/dlkm.edb");
  must(raw_exec(db, QString("ATTACH '%1/%2fzpzmb.edb' AS mb").arg(books, kBookSubject)));
  must(raw_exec(db, QString("ATTACH '%1/%2fzpz.edb' AS lines").arg(books, kBookSubject)));
  const QStringList orders[] = {{"折旧费", "工资", "房租", "水电费", "办公费"}, {"工资", "房租", "水电费", "办公费", "折旧费"}};
  const QString fixed = "年, 月, 日, 号, 摘要, 借方金额, 贷方金额, 余额, 行次, 方向";
  const QString fixed_types =
      "年 INTEGER NOT NULL DEFAULT 0, 月 INTEGER NOT NULL DEFAULT 0, 日 INTEGER NOT NULL DEFAULT 0, 号 INTEGER NOT "
      "NULL DEFAULT 0, 摘要 TEXT NOT NULL DEFAULT '', 借方金额 REAL NOT NULL DEFAULT 0, 贷方金额 REAL NOT NULL "
      "DEFAULT 0, 余额 REAL NOT NULL DEFAULT 0, 行次 INTEGER NOT NULL DEFAULT 0, 方向 TEXT NOT NULL DEFAULT ''";
  int round = 0;
  for (auto _ : s) {
    const QStringList& order = orders[round++ % 2];
    QString columns = fixed_types;
    for (const QString& d : order) columns += ", " + d + " REAL NOT NULL DEFAULT 0";
    QString sql = "BEGIN;DELETE FROM main.data WHERE 总账科目 = '" + kBookSubject + "';";
    for (const QString& d : order)
      sql += QString("INSERT INTO main.data VALUES (0, 0, '%1', '%2', '假');").arg(kBookSubject, d);
    for (const QString& table : {QString("mb"), QString("lines")}) {
      sql += QString("CREATE TABLE %1.fresh(%2);").arg(table, columns);
      sql += QString("INSERT INTO %1.fresh(rowid, %2, %3) SELECT rowid, %2, %3 FROM %1.data ORDER BY rowid;")
                 .arg(table, fixed, order.join(", "));
      sql += QString("DROP TABLE %1.data; ALTER TABLE %1.fresh RENAME TO data;").arg(table);
    }
    sql += "DELETE FROM mb.data; COMMIT;";
    must(raw_exec(db, sql));
  }
  sqlite3_close(db);
}

const QString& opening_books() {
  static const QString folder = make_books("opening");
  return folder;
}

void BM_OpenOpeningPeriod_Table(benchmark::State& s) {
  open_books(opening_books());
  platform::files::set_program_dir(QFileInfo(opening_books()).path());
  must(QDir().mkpath(QFileInfo(opening_books()).path() + "/lsk"));
  const accounting::BalancePeriod period{accounting::BalancePeriodKind::kThisYear, 2025, 6};
  // The files held open as the settings window holds them while its balance pages
  // are in use (raw SQLite keeps its connection across the runs alike).
  const platform::db::HeldTables held = accounting::open_held_balance_files();
  for (auto _ : s) {
    const accounting::FirstLevelBalanceSheet sheet = accounting::open_first_level_balances(period);
    const accounting::DetailBalanceLoad load = accounting::load_detail_balances(period, kSubject, "假");
    must(load.ok && load.rows.size() == 200 && sheet.left.size() + sheet.right.size() == 6);
  }
}

void BM_OpenOpeningPeriod_Raw(benchmark::State& s) {
  sqlite3* db = raw_open(opening_books() + "/pz.edb");
  must(raw_exec(db, QString("ATTACH '%1/zzkm.edb' AS zzkm; ATTACH '%1/slkm.edb' AS slkm").arg(opening_books())));
  const QString opening = "年 = 2025 AND 月 = 6 AND 号 = 0 AND 摘要 = '" + accounting::kOpeningSummary + "'";
  // Every value of the rows read, as the program reads them into its pages
  // (sqlite3_exec without a callback would step over the rows reading none).
  for (auto _ : s) {
    const int subjects = raw_read(db, "SELECT 总账科目, 方向 FROM zzkm.data WHERE 总账科目 <> '' AND 总账科目 NOT IN "
                                      "(SELECT 总账科目 FROM slkm.data) ORDER BY rowid");
    const int first_level = raw_read(db, "SELECT 年, 月, 总账科目, 借方金额, 贷方金额, 余额, 方向 FROM main.data WHERE " +
                                             opening + " AND 明细科目 = '' ORDER BY rowid");
    const int details = raw_read(db, "SELECT 年, 月, 总账科目, 明细科目, 借方金额, 贷方金额, 余额, 方向 FROM main.data WHERE " +
                                         opening + " AND 总账科目 = '" + kSubject + "' AND 明细科目 <> '' ORDER BY rowid");
    must(subjects == 6 && first_level == 6 && details == 200);
  }
  sqlite3_close(db);
}

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_OpenOpeningPeriod, 10);
TESSARO_RATIO_BENCHMARK(BM_RenameDetail, 10);
TESSARO_RATIO_BENCHMARK(BM_RebuildBook, 10);
TESSARO_RATIO_BENCHMARK(BM_RenameSubject, 10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
