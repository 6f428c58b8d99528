// The accounting set-up over five years of vouchers: 100,000 voucher lines of
// which 20,000 book on the subject renamed, with 200 of its detail subjects and a
// year of its balances, each case beside raw SQLite doing the same work on the same
// files in the same run.
// - RenameSubject: a first-level subject renamed (and back again, alternately):
//   its record, 总账科目 of its detail subjects and balances, and 总账科目 and
//   核算科目 of its voucher lines, in one atomic change; raw SQLite runs the same
//   UPDATEs over the attached files in one transaction.
// Each ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "bench_support.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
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

void BM_RenameSubject_Table(benchmark::State& s) {
  core::Session session;
  session.books_folder = books();
  session.table_password = kPassword;
  accounting::set_accounting_session(session, {}, {.mode_flag = 1});
  accounting::state.may_change_settings = 1;
  QString from = kSubject, to = kRenamed;
  for (auto _ : s) {
    must(accounting::change_first_level_subject(from, {to, "qtyfk", false, true}).done);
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

}  // namespace

BENCHMARK(BM_RenameSubject_Table)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenameSubject_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
