// Card passwords of 100,000 customers kept as text, upgraded at an opening (the
// field widened, every password hashed, one atomic change), and one check of a
// typed card password at the counter; beside raw SQLite doing the same on a copy of
// the same file: the passwords read, hashed by the same routine on as many threads,
// written back with the field's new width in one transaction; the check reads the
// customer's stored hash and verifies it; and the check every start makes of an
// up-to-date table (StartCheck). Ends with "UpgradeCards: tessaro / raw SQLite =
// <ratio>" and the same for CheckCard and StartCheck.
#include <sodium.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "partners/card_passwords.h"
#include "partners/customer_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"

using namespace platform::db;

namespace {

constexpr int kCustomers = 100000;
constexpr int kChecked = 850000;  // the customer whose card is checked
const char* kPassword = "bench";

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}
QString file(const char* name) { return dir().path() + "/" + name; }
QString card_password_of(int number) { return QString::number(1000 + number % 9000); }

// The customer table as an older version left it: 储值卡密码 20 wide, as text.
const QString& old_table() {
  static const QString path = [] {
    const QString p = file("old.edb");
    FieldList fields = partners::customer_table_fields();
    for (FieldDef& f : fields) {
      if (f.name == partners::customer_field::kCardPassword) f.width = 20;
    }
    must(create_table(p, fields, kPassword));
    {
      AtomicChange change({p});
      Table t(p, kPassword);
      for (int i = 0; i < kCustomers; ++i) {
        const int number = 800000 + i;
        must(t.append({number, QString("客户%1").arg(i), QString("KH%1").arg(i), QString(), QString(), QString(),
                       QString(), QString(), QString(), 0, QString("C%1").arg(number), card_password_of(number),
                       100.0}));
      }
      must(change.commit());
    }
    must(partners::ensure_customer_indexes(p, kPassword).ok);
    close_all_tables();
    return p;
  }();
  return path;
}

void fresh_copy(const QString& to) {
  close_all_tables();
  QFile::remove(to);
  must(QFile::copy(old_table(), to));
}

void BM_UpgradeCards_Table(benchmark::State& state) {
  const QString p = file("upgrade.edb");
  for (auto _ : state) {
    state.PauseTiming();
    fresh_copy(p);
    state.ResumeTiming();
    QString error;
    must(partners::upgrade_card_passwords(p, kPassword, &error));
  }
  Table t(p, kPassword);
  t.first();
  if (!t.find(eq(partners::customer_field::kNumber, kChecked)) ||
      !partners::verify_card_password(t.text(partners::customer_field::kCardPassword), card_password_of(kChecked)))
    state.SkipWithError("the passwords were not upgraded");
  state.SetItemsProcessed(state.iterations() * kCustomers);
}

void BM_UpgradeCards_Raw(benchmark::State& state) {
  const QString p = file("upgrade_raw.db");
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_copy(p);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(p.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr,
                 nullptr, nullptr);
    std::vector<std::pair<qint64, QString>> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, \"储值卡密码\" FROM data WHERE \"储值卡密码\" <> ''", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.emplace_back(sqlite3_column_int64(st, 0), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    std::vector<QByteArray> hashes(rows.size());
    const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
      threads.emplace_back([&, w] {
        for (size_t i = w; i < rows.size(); i += workers) hashes[i] = partners::hash_card_password(rows[i].second).toLatin1();
      });
    }
    for (std::thread& t : threads) t.join();
    ok = sqlite3_exec(db, "BEGIN; UPDATE fields SET width = 128 WHERE name = '储值卡密码'", nullptr, nullptr, nullptr) ==
             SQLITE_OK && ok;
    sqlite3_prepare_v2(db, "UPDATE data SET \"储值卡密码\" = ? WHERE rowid = ?", -1, &st, nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, hashes[i].constData(), static_cast<int>(hashes[i].size()), SQLITE_STATIC);
      sqlite3_bind_int64(st, 2, rows[i].first);
      ok = sqlite3_step(st) == SQLITE_DONE && ok;
    }
    sqlite3_finalize(st);
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
  }
  if (!ok) state.SkipWithError("the raw upgrade failed");
  state.SetItemsProcessed(state.iterations() * kCustomers);
}

const QString& upgraded_table() {
  static const QString path = [] {
    const QString p = file("checked.edb");
    fresh_copy(p);
    QString error;
    must(partners::upgrade_card_passwords(p, kPassword, &error));
    close_all_tables();
    return p;
  }();
  return path;
}

void BM_CheckCard_Table(benchmark::State& state) {
  Table t(upgraded_table(), kPassword);
  bool ok = true;
  for (auto _ : state) {
    t.first();
    ok = t.find(eq(partners::customer_field::kNumber, kChecked)) &&
         partners::verify_card_password(t.text(partners::customer_field::kCardPassword), card_password_of(kChecked)) &&
         ok;
  }
  if (!ok) state.SkipWithError("the card did not open");
}

void BM_CheckCard_Raw(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(upgraded_table().toUtf8().constData(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT \"储值卡密码\" FROM data WHERE \"单位编号\" = ?", -1, &st, nullptr);
  const QByteArray typed = card_password_of(kChecked).toUtf8();
  bool ok = true;
  for (auto _ : state) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, kChecked);
    ok = sqlite3_step(st) == SQLITE_ROW &&
         crypto_pwhash_str_verify(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), typed.constData(),
                                  static_cast<unsigned long long>(typed.size())) == 0 &&
         ok;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("the raw check failed");
}

// What every start runs over an up-to-date customer table: nothing to upgrade, so
// the file is opened, the field's width read and the passwords kept as text
// counted, none found. Both sides open the file afresh, as a start does.
void BM_StartCheck_Table(benchmark::State& state) {
  const QString p = upgraded_table();
  for (auto _ : state) {
    QString error;
    must(partners::upgrade_card_passwords(p, kPassword, &error));
    close_all_tables();
  }
}

void BM_StartCheck_Raw(benchmark::State& state) {
  const QByteArray p = upgraded_table().toUtf8();
  bool ok = true;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT width FROM fields WHERE name = '储值卡密码'", -1, &st, nullptr);
    ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == partners::kCardPasswordWidth && ok;
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM data WHERE \"储值卡密码\" <> '' AND "
                       "substr(\"储值卡密码\", 1, 10) <> '$argon2id$'",
                       -1, &st, nullptr);
    ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0 && ok;
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  if (!ok) state.SkipWithError("the raw check found passwords kept as text");
}

}  // namespace

BENCHMARK(BM_UpgradeCards_Table)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_UpgradeCards_Raw)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CheckCard_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCard_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCheck_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCheck_Raw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
