// The record database beside raw SQLite doing the same work on the same data:
// each BM_*_Table figure is also given as a ratio to its BM_*_Raw neighbour.
// Both sides of a pair run warm alike: the table read or written is held open
// across the iterations on both (a Table and a connection); a file made or
// appended from in an iteration is opened in it on both.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"

using namespace platform::db;

namespace {

// Rows written by fill_table and the raw append; i runs from 0 to 199,999. Both scan benchmarks
// report their items from it too, so the scans count on data_file() holding exactly this many.
constexpr int kRecords = 200000;
const char* kPassword = "bench";

QTemporaryDir& dir() {
  // Made on first use and deleted with its contents when the process ends. All benchmarks share
  // it, so each needs file names of its own.
  static QTemporaryDir d;
  return d;
}
QString file(const char* name) { return dir().path() + "/" + name; }

const FieldList& fields() {
  // The order matters: the append lists fill these fields by position, and BM_ScanSum_Raw reads 金额
  // by its column number.
  static const FieldList f = {{"编号", FieldType::kInt},    {"名称", FieldType::kText, 20},
                              {"类别", FieldType::kInt},    {"数量", FieldType::kInt},
                              {"金额", FieldType::kDouble}, {"日期", FieldType::kDateTime}};
  return f;
}

// The same six columns in the same order as fields(), so that inserts without column names and
// SELECT * between two files line up.
const char* kRawSchema =
    "CREATE TABLE data(\"编号\" INTEGER NOT NULL DEFAULT 0, \"名称\" TEXT NOT NULL DEFAULT '', "
    "\"类别\" INTEGER NOT NULL DEFAULT 0, \"数量\" INTEGER NOT NULL DEFAULT 0, \"金额\" REAL NOT NULL "
    "DEFAULT 0, "
    "\"日期\" TEXT NOT NULL DEFAULT '1899-12-30 00:00:00')";

sqlite3* raw_open(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  // A negative cache_size is in KiB, so this is a cache of 8 MiB. The DELETE journal with FULL
  // sync makes each commit wait for the disk. The caller closes the connection.
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192", nullptr,
               nullptr, nullptr);
  return db;
}

void fill_table(const QString& path) {
  must(create_table(path, fields(), kPassword));
  // One change, as the raw side's one transaction: each write alone would commit.
  AtomicChange change({path});
  Table t(path, kPassword);
  // For i = 5,007 the loop writes 名称 商品7, 类别 7, 数量 2, 金额 1251.75 and a 日期 5,007 minutes after the
  // start, 2026-01-04 11:27. BM_Append_Raw builds the same values, so a change to one loop belongs
  // in the other.
  const QDateTime day(QDate(2026, 1, 1), QTime(0, 0));
  for (int i = 0; i < kRecords; ++i) {
    must(t.append({i, QString("商品%1").arg(i % 5000), i % 50, i % 7, i * 0.25, day.addSecs(i * 60)}));
  }
  must(change.commit());
  t.close();
}

// The shared data set: 200,000 records with an index on 类别.
const QString& data_file() {
  // A static local, so the file is built on the first call and reused by every later one. The
  // benchmarks call data_file() before their timed loops, which keeps the building out of the
  // figures.
  static const QString path = [] {
    const QString p = file("data.edb");
    fill_table(p);
    Table t(p, kPassword);
    must(t.create_index("lb", "类别"));
    t.close();
    // The raw benchmarks open this same file with a plain SQLite connection, so the program's own
    // hold on it is let go first. The index made above is in the file for both sides.
    close_all_tables();
    return p;
  }();
  return path;
}

void BM_Append_Table(benchmark::State& state) {
  for (auto _ : state) {
    // Creating, filling and closing the table are all inside the timed iteration, as the raw side
    // times its schema, inserts and sqlite3_close.
    fill_table(file("append.edb"));
    close_all_tables();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Append_Raw(benchmark::State& state) {
  for (auto _ : state) {
    // The file of the last iteration has to go: on an old one CREATE TABLE would fail and the rows
    // would pile up.
    QFile::remove(file("append_raw.db"));
    sqlite3* db = raw_open(file("append_raw.db"));
    sqlite3_exec(db, kRawSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO data VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    const QDateTime day(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRecords; ++i) {
      const QByteArray name = QString("商品%1").arg(i % 5000).toUtf8();
      const QByteArray when = day.addSecs(i * 60).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
      sqlite3_bind_int(st, 1, i);
      // SQLITE_TRANSIENT has SQLite copy the text at once. The byte array dies at the end of this
      // pass while the binding stays in the statement.
      sqlite3_bind_text(st, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 3, i % 50);
      sqlite3_bind_int(st, 4, i % 7);
      sqlite3_bind_double(st, 5, i * 0.25);
      sqlite3_bind_text(st, 6, when.constData(), static_cast<int>(when.size()), SQLITE_TRANSIENT);
      sqlite3_step(st);
      // A statement that has been stepped refuses new bindings until it is reset. The old bindings
      // stay, but all six are set again for each record.
      sqlite3_reset(st);
    }
    // Statements are finalized before sqlite3_close, which refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ScanSum_Table(benchmark::State& state) {
  Table t(data_file(), kPassword);
  for (auto _ : state) {
    double sum = 0;
    // 金额 is looked up by name at every record, while the raw side takes its column by number; that
    // lookup is part of what the pair compares.
    for (t.first(); !t.eof(); t.next()) sum += t.number("金额");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ScanSum_Raw(benchmark::State& state) {
  sqlite3* db = raw_open(data_file());
  for (auto _ : state) {
    double sum = 0;
    sqlite3_stmt* st = nullptr;
    // With rowid as column 0, the fields start at 1, so 金额, the fifth field, is column 5 in the
    // step loop.
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM data ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 5);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ConditionalSum_Table(benchmark::State& state) {
  Table t(data_file(), kPassword);
  // 类别 is i % 50, so 7 matches one record in fifty: 4,000 of them, with a sum of 99,982,000. Both
  // sides can use the index that data_file() made.
  for (auto _ : state) benchmark::DoNotOptimize(t.sum("金额", eq("类别", 7)));
}

void BM_ConditionalSum_Raw(benchmark::State& state) {
  sqlite3* db = raw_open(data_file());
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // total() gives 0.0 where sum() would give NULL for no rows. The statement is prepared in each
    // iteration, so parsing and planning are timed, as the whole t.sum call is.
    sqlite3_prepare_v2(db, "SELECT total(\"金额\") FROM data WHERE \"类别\" = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, 7);
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

void BM_CopyWithCondition_Table(benchmark::State& state) {
  Table t(data_file(), kPassword);
  // 数量 is i % 7, so "less than 3" keeps the remainders 0, 1 and 2: 85,716 of the 200,000 records.
  for (auto _ : state) must(t.copy_to(file("copy.edb"), lt("数量", 3)));
}

void BM_CopyWithCondition_Raw(benchmark::State& state) {
  sqlite3* db = raw_open(data_file());
  for (auto _ : state) {
    QFile::remove(file("copy_raw.db"));
    // The target gets its table through a connection of its own, closed again before the file is
    // attached; the INSERT below needs dst.data to exist.
    sqlite3* out = raw_open(file("copy_raw.db"));
    sqlite3_exec(out, kRawSchema, nullptr, nullptr, nullptr);
    sqlite3_close(out);
    const QByteArray attach = QString("ATTACH '%1' AS dst").arg(file("copy_raw.db")).toUtf8();
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "BEGIN; INSERT INTO dst.data SELECT * FROM main.data WHERE \"数量\" < 3 ORDER BY rowid; COMMIT",
        nullptr, nullptr, nullptr);
    // Detached after the COMMIT, since a database still in a transaction is locked. This frees the
    // name dst and lets go of the file before the next iteration removes it.
    sqlite3_exec(db, "DETACH dst", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// ---- wide records: 24 fields, about 1 KB each ----------------------------------

constexpr int kWideRecords = 20000;
// Twelve texts beside the five leading fields and seven doubles give the 24 fields. wide_fields
// and wide_row both loop to this count, which keeps names and values in step.
constexpr int kWideTexts = 12;

FieldList wide_fields() {
  // wide_row lists its values in this order; a field added or moved here needs the same change
  // there.
  FieldList f = {{"编号", FieldType::kText, 20}, {"分类", FieldType::kMemo}, {"数量", FieldType::kInt},
                 {"金额", FieldType::kDouble},   {"日期", FieldType::kDateTime}};
  for (int i = 0; i < kWideTexts; ++i) f.append({QString("矩阵%1").arg(i), FieldType::kMemo});
  for (int i = 0; i < 7; ++i) f.append({QString("值%1").arg(i), FieldType::kDouble});
  return f;
}

QString wide_text(int i, int k) {
  // Each arg() fills the lowest marker left, so i % 9 goes to %1, k to %2 and i % 7 to %3. For i =
  // 10 and k = 2 the white row starts 1!2!3 and the total row starts 3!8.
  return QString(" 数量 !S!M!L!XL!累计&白色!%1!%2!3!4!10&黑色!5!6!7!8!26&合计!%3!8!10!12!36").arg(i % 9).arg(k).arg(i % 7);
}

QVariantList wide_row(int i) {
  // The C++ type of each value counts, as BM_WideAppend_Raw picks its bind call by it: 编号 is a
  // text although it looks like a number, i % 50 an int, i * 0.5 a double. The eight classes of i
  // % 8 hold 2,500 records each.
  QVariantList v = {QString::number(100000 + i), QString("服装\\上衣\\类%1").arg(i % 8), i % 50, i * 0.5,
                    QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i)};
  for (int k = 0; k < kWideTexts; ++k) v << wide_text(i, k);
  for (int k = 0; k < 7; ++k) v << i * 0.1 + k;
  return v;
}

const QString& wide_file() {
  static const QString path = [] {
    const QString p = file("wide.edb");
    must(create_table(p, wide_fields(), kPassword));
    // One change around all the appends, so that 20,000 records are committed once and not one by
    // one.
    AtomicChange change({p});
    Table t(p, kPassword);
    for (int i = 0; i < kWideRecords; ++i) must(t.append(wide_row(i)));
    must(change.commit());
    t.close();
    close_all_tables();
    return p;
  }();
  return path;
}

// Every field of every wide record read, by position.
void BM_WideScan_Table(benchmark::State& state) {
  Table t(wide_file(), kPassword);
  const int n = t.field_count();
  for (auto _ : state) {
    qsizetype bytes = 0;
    for (t.first(); !t.eof(); t.next()) {
      // Positions start at 1. Numbers and dates are read as text too, so their formatting is
      // timed. The total counts QString units, not stored bytes, and serves only to keep the reads
      // from being optimized away.
      for (int k = 1; k <= n; ++k) bytes += t.text(k).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kWideRecords);
}

void BM_WideScan_Raw(benchmark::State& state) {
  sqlite3* db = raw_open(wide_file());
  for (auto _ : state) {
    qsizetype bytes = 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM data ORDER BY rowid", -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Column 0 is the rowid, which the table side does not read, so k starts at 1 and stops
      // before n.
      for (int k = 1; k < n; ++k) {
        // sqlite3_column_text turns a stored number into text, and fromUtf8 builds a QString from
        // it, so that this side also ends with a string for each field.
        bytes += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                   sqlite3_column_bytes(st, k))
                     .size();
      }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kWideRecords);
}

void BM_WideAppend_Table(benchmark::State& state) {
  for (auto _ : state) {
    const QString p = file("wide_append.edb");
    must(create_table(p, wide_fields(), kPassword));
    AtomicChange change({p});
    Table t(p, kPassword);
    // wide_row runs inside the timed loop on both sides, so the cost of making the values is in
    // both figures and draws the ratio a little towards 1.
    for (int i = 0; i < kWideRecords; ++i) must(t.append(wide_row(i)));
    must(change.commit());
    t.close();
    close_all_tables();
  }
  state.SetItemsProcessed(state.iterations() * kWideRecords);
}

void BM_WideAppend_Raw(benchmark::State& state) {
  for (auto _ : state) {
    const QString p = file("wide_append_raw.db");
    QFile::remove(p);
    sqlite3* db = raw_open(p);
    QStringList columns, marks;
    // Names and question marks come from wide_fields(), so the raw table follows it when a field
    // is added. The columns have no type, and SQLite then stores each value as it was bound.
    for (const FieldDef& f : wide_fields()) {
      columns << '"' + f.name + '"';
      marks << "?";
    }
    sqlite3_exec(db, ("CREATE TABLE data(" + columns.join(", ") + ")").toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO data VALUES (" + marks.join(", ") + ")").toUtf8().constData(), -1, &st,
                       nullptr);
    for (int i = 0; i < kWideRecords; ++i) {
      const QVariantList v = wide_row(i);
      for (int k = 0; k < v.size(); ++k) {
        // Values are bound by their variant type, at k + 1 because parameters count from 1. A date
        // is formatted by hand, since the variant's own text for it is in ISO form with a T.
        if (v[k].typeId() == QMetaType::Double) {
          sqlite3_bind_double(st, k + 1, v[k].toDouble());
        } else if (v[k].typeId() == QMetaType::Int) {
          sqlite3_bind_int(st, k + 1, v[k].toInt());
        } else {
          const QByteArray u = v[k].typeId() == QMetaType::QDateTime
                                   ? v[k].toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8()
                                   : v[k].toString().toUtf8();
          sqlite3_bind_text(st, k + 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        }
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The results of the inserts are not looked at one by one, so the count after the COMMIT is
    // what shows a failure. A run that wrote less would look fast.
    sqlite3_prepare_v2(db, "SELECT count(*) FROM data", -1, &st, nullptr);
    const int appended = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (appended != kWideRecords) state.SkipWithError("the raw records were not appended");
  }
  state.SetItemsProcessed(state.iterations() * kWideRecords);
}

// The wide records of one class appended to an emptied table whose fields come in
// another order.
FieldList shuffled_wide_fields() {
  FieldList f = wide_fields();
  // Reversed, 编号 goes from first to last, so a copy that went by position would put values into
  // the wrong fields; it has to match them by name.
  std::reverse(f.begin(), f.end());
  return f;
}

void BM_WideAppendFrom_Table(benchmark::State& state) {
  const QString p = file("wide_to.edb");
  must(create_table(p, shuffled_wide_fields(), kPassword));
  Table t(p, kPassword);
  for (auto _ : state) {
    // Emptied before each copy, so the count after the loop is that of a single copy, however many
    // iterations ran.
    must(t.zap());
    // The class itself, or anything below it. The closing backslash of the prefix keeps a class
    // such as 类30 out. In this data the records with i % 8 == 3 match, all through the equality.
    must(t.append_from(wide_file(), kPassword, eq("分类", "服装\\上衣\\类3") || starts_with("分类", "服装\\上衣\\类3\\")));
  }
  // 20,000 records over eight classes leave 2,500 for this one.
  if (t.count() != kWideRecords / 8) state.SkipWithError("append_from did not copy the class");
  state.SetItemsProcessed(state.iterations() * kWideRecords / 8);
}

void BM_WideAppendFrom_Raw(benchmark::State& state) {
  const QString p = file("wide_to_raw.db");
  QFile::remove(p);
  sqlite3* db = raw_open(p);
  QStringList columns;
  for (const FieldDef& f : shuffled_wide_fields()) columns << '"' + f.name + '"';
  sqlite3_exec(db, ("CREATE TABLE data(" + columns.join(", ") + ")").toUtf8().constData(), nullptr, nullptr,
               nullptr);
  // The source attached for each copy: the program opens it for each (only the
  // table copied into is held, on both sides).
  const QByteArray sql = QString(
                             "ATTACH '%2' AS src; BEGIN; DELETE FROM main.data; INSERT INTO main.data(%1) SELECT %1 "
                             "FROM src.data WHERE \"分类\" = '服装\\上衣\\类3' OR substr(\"分类\", 1, 9) = "
                             "'服装\\上衣\\类3\\' ORDER BY rowid; COMMIT; DETACH src")
                             .arg(columns.join(", "), wide_file())
                             .toUtf8();
  for (auto _ : state) sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  // A statement that failed would time nothing and make the ratio meaningless.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM main.data", -1, &st, nullptr);
  const int copied = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (copied != kWideRecords / 8) state.SkipWithError("the raw copy did not copy the class");
  state.SetItemsProcessed(state.iterations() * kWideRecords / 8);
}

// One change of 20 records over 6 files: 12 records appended and 8 rewritten,
// committed at once. The tables stay open across changes, as a window's do.
constexpr int kChangeFiles = 6;
constexpr int kChangeRecords = 20;

QString change_file(int i, const char* side) { return file(QString("change_%1_%2.edb").arg(side).arg(i).toUtf8()); }

void BM_AtomicChange_Table(benchmark::State& state) {
  QStringList paths;
  std::vector<Table> tables;
  for (int i = 0; i < kChangeFiles; ++i) {
    paths << change_file(i, "table");
    must(create_table(paths.back(), fields(), kPassword));
    tables.emplace_back(paths.back(), kPassword);
    // A first record for the rewrites to land on. The list has five values for six fields; the
    // date is left out, and the raw side gets its default there.
    must(tables.back().append({0, "起始", 0, 0, 0.0}));
  }
  int n = 0;
  for (auto _ : state) {
    AtomicChange change(paths);
    for (int k = 0; k < kChangeRecords; ++k) {
      // The writes go round the files: k = 0 to 11 append two records to each, and k = 12 to 19
      // rewrite twice in files 0 and 1 and once in the other four.
      Table& t = tables[k % kChangeFiles];
      if (k < 12) {
        must(t.append({++n, "记录", k, 1, 2.5}));
      } else {
        // The record to rewrite is chosen anew each time, so the rewrite does not depend on where
        // the earlier writes left the cursor.
        t.first();
        must(t.set("金额", t.number("金额") + 1));
      }
    }
    if (!change.commit()) state.SkipWithError(change.error().toUtf8().constData());
  }
  state.SetItemsProcessed(state.iterations() * kChangeRecords);
}

// The record the raw side's inserts write: {n, "记录", k, 1, 2.5}.
void bind_record(sqlite3_stmt* st, int n, int k) {
  sqlite3_bind_int(st, 1, n);
  // SQLITE_STATIC makes no copy, which a string literal allows as it lives as long as the program.
  // The sixth column is not bound here: the date is written out in the INSERT statements.
  sqlite3_bind_text(st, 2, "记录", -1, SQLITE_STATIC);
  sqlite3_bind_int(st, 3, k);
  sqlite3_bind_int(st, 4, 1);
  sqlite3_bind_double(st, 5, 2.5);
}

void BM_AtomicChange_Raw(benchmark::State& state) {
  sqlite3* db = nullptr;
  for (int i = 0; i < kChangeFiles; ++i) {
    const QString p = change_file(i, "raw");
    QFile::remove(p);
    sqlite3* one = raw_open(p);
    sqlite3_exec(one, kRawSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(one, "INSERT INTO data(\"编号\", \"名称\") VALUES (0, '起始')", nullptr, nullptr, nullptr);
    sqlite3_close(one);
    // The first file is the connection's main database and the others are attached as f2 to f6, so
    // that one transaction can span all six.
    if (i == 0) {
      db = raw_open(p);
    } else {
      const QByteArray attach = QString("ATTACH '%1' AS f%2").arg(p).arg(i + 1).toUtf8();
      sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    }
  }
  // Must give the names used in ATTACH above: 0 is main, 1 is f2, 5 is f6.
  auto schema = [](int i) { return i == 0 ? QString("main") : QString("f%1").arg(i + 1); };
  // One insert and one update for each file, at the file's own index. They are prepared once and
  // kept for all iterations, as the tables on the other side stay open.
  std::vector<sqlite3_stmt*> inserts, updates;
  for (int i = 0; i < kChangeFiles; ++i) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       QString("INSERT INTO %1.data VALUES (?, ?, ?, ?, ?, '1899-12-30 00:00:00')")
                           .arg(schema(i))
                           .toUtf8()
                           .constData(),
                       -1, &st, nullptr);
    inserts.push_back(st);
    // The lowest rowid is the starting record, the one that first() finds on the table side.
    sqlite3_prepare_v2(db,
                       QString("UPDATE %1.data SET \"金额\" = \"金额\" + 1 WHERE rowid = "
                               "(SELECT min(rowid) FROM %1.data)")
                           .arg(schema(i))
                           .toUtf8()
                           .constData(),
                       -1, &st, nullptr);
    updates.push_back(st);
  }
  int n = 0;
  bool ok = true;
  for (auto _ : state) {
    // IMMEDIATE takes the write lock now and not at the first insert. The call stands before "&&
    // ok" so that it still runs after an earlier failure, while ok, once false, stays false.
    ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    for (int k = 0; k < kChangeRecords; ++k) {
      sqlite3_stmt* st = k < 12 ? inserts[k % kChangeFiles] : updates[k % kChangeFiles];
      sqlite3_reset(st);
      if (k < 12) bind_record(st, ++n, k);
      ok = sqlite3_step(st) == SQLITE_DONE && ok;
    }
    // With a rollback journal SQLite ties the commit of several files together through one more
    // journal, so this is more work than six plain commits side by side.
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  }
  for (sqlite3_stmt* st : inserts) sqlite3_finalize(st);
  for (sqlite3_stmt* st : updates) sqlite3_finalize(st);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("the raw change failed");
  state.SetItemsProcessed(state.iterations() * kChangeRecords);
}

// Single writes outside a change, as a window's one-record save: each commits
// (and so syncs) before it returns, as raw SQLite's statements in autocommit do.
constexpr int kSingleWrites = 20;

void BM_SingleWrite_Table(benchmark::State& state) {
  const QString p = file("single.edb");
  must(create_table(p, fields(), kPassword));
  Table t(p, kPassword);
  must(t.append({0, "起始", 0, 0, 0.0}));
  int n = 0;
  for (auto _ : state) {
    for (int k = 0; k < kSingleWrites; ++k) {
      if (k % 2 == 0) {
        must(t.append({++n, "记录", k, 1, 2.5}));
      } else {
        // Odd k rewrites the first record, after go(1) has moved to it from wherever the append
        // left off. An iteration is ten appends and ten rewrites, twenty commits in all.
        must(t.go(1));
        must(t.set("金额", t.number("金额") + 1));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kSingleWrites);
}

void BM_SingleWrite_Raw(benchmark::State& state) {
  const QString p = file("single_raw.db");
  QFile::remove(p);
  sqlite3* db = raw_open(p);
  sqlite3_exec(db, kRawSchema, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "INSERT INTO data(\"编号\", \"名称\") VALUES (0, '起始')", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO data VALUES (?, ?, ?, ?, ?, '1899-12-30 00:00:00')", -1, &insert, nullptr);
  // The starting record is the first row of a new table, so its rowid is 1, matching go(1) on the
  // table side.
  sqlite3_prepare_v2(db, "UPDATE data SET \"金额\" = \"金额\" + 1 WHERE rowid = 1", -1, &update, nullptr);
  int n = 0;
  bool ok = true;
  for (auto _ : state) {
    for (int k = 0; k < kSingleWrites; ++k) {
      sqlite3_stmt* st = k % 2 == 0 ? insert : update;
      sqlite3_reset(st);
      if (k % 2 == 0) bind_record(st, ++n, k);
      // With no BEGIN each step is its own transaction, and the commit is done by the time it
      // returns SQLITE_DONE.
      ok = sqlite3_step(st) == SQLITE_DONE && ok;
    }
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(update);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("the raw writes failed");
  state.SetItemsProcessed(state.iterations() * kSingleWrites);
}

}  // namespace

BENCHMARK(BM_Append_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSum_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSum_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConditionalSum_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConditionalSum_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWithCondition_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWithCondition_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideAppend_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideAppend_Raw)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered. This one builds wide_file() before its loop,
// and so ahead of BM_WideAppendFrom_Table, which asks for it inside the timed part.
BENCHMARK(BM_WideScan_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideScan_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideAppendFrom_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideAppendFrom_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicChange_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicChange_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleWrite_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleWrite_Raw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
