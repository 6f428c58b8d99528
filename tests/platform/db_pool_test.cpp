#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using db_test::raw_query;
using tessaro_test::ProgramDirTest;

namespace {
void make_numbers(const QString& path, int n) {
  ASSERT_TRUE(create_table(path, {{"号", FieldType::kInt}, {"名称", FieldType::kText, 10}}, kPassword));
  Table t(path, kPassword);
  for (int i = 1; i <= n; ++i) ASSERT_TRUE(t.append({i, QString("第%1").arg(i)}));
}
}  // namespace

TEST_F(ProgramDirTest, DbCloseAllKeepsTablesUsable) {
  make_numbers("spk\\a.edb", 5);
  Table reader("spk\\a.edb", kPassword);
  Table writer("SPK\\A.edb", kPassword);  // same file, same connection
  ASSERT_TRUE(reader.go(3));
  ASSERT_TRUE(writer.append({6, "新"}));
  EXPECT_EQ(reader.count(), 6);  // seen at once
  close_all_tables();
  // Released: the file on disk holds the change and no journal.
  EXPECT_EQ(raw_query(path("spk/a.edb"), "SELECT count(*) FROM data"), "6");
  EXPECT_FALSE(QFile::exists(path("spk/a.edb-journal")));
  // Both reopen by path, keeping their current record.
  EXPECT_EQ(reader.recno(), 3);
  EXPECT_EQ(reader.text("名称"), "第3");
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.number("号"), 4);
  ASSERT_TRUE(writer.set("名称", "改"));
  EXPECT_EQ(writer.recno(), 6);
  writer.close();
  reader.go(6);
  EXPECT_EQ(reader.text("名称"), "改");
}

TEST_F(ProgramDirTest, DbFileCopyOfOpenTableHoldsPendingChanges) {
  make_numbers("a.edb", 2);
  Table t("a.edb", kPassword);
  ASSERT_TRUE(t.append({3, "未提交"}));
  ASSERT_TRUE(t.go(1));
  ASSERT_TRUE(t.set("名称", "改过"));
  ASSERT_TRUE(table_file_copy("a.edb", "bak\\a.edb"));
  EXPECT_EQ(raw_query(path("bak/a.edb"), "SELECT count(*) FROM data"), "3");
  EXPECT_EQ(raw_query(path("bak/a.edb"), "SELECT 名称 FROM data ORDER BY rowid LIMIT 1"), "改过");
  EXPECT_EQ(raw_query(path("bak/a.edb"), "PRAGMA integrity_check"), "ok");
  // The source stays open and usable.
  EXPECT_EQ(t.text("名称"), "改过");
  ASSERT_TRUE(t.append({4}));
  EXPECT_EQ(t.count(), 4);
}

TEST_F(ProgramDirTest, DbCopyOverOpenTableLeavesCorrectFile) {
  make_numbers("src.edb", 3);
  make_numbers("dst.edb", 10);
  Table held("dst.edb", kPassword);
  ASSERT_TRUE(held.go(8));
  ASSERT_TRUE(held.append({11, "将被覆盖"}));  // pending in the open transaction
  ASSERT_TRUE(table_file_copy("src.edb", "dst.edb"));
  EXPECT_EQ(raw_query(path("dst.edb"), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw_query(path("dst.edb"), "SELECT count(*) FROM data"), "3");
  // The Table reopens the new file; its record is gone, so it is at the end.
  EXPECT_EQ(held.count(), 3);
  EXPECT_TRUE(held.eof());
  ASSERT_TRUE(held.first());
  EXPECT_EQ(held.text("名称"), "第1");
  ASSERT_TRUE(held.append({4, "后加"}));
  held.close();  // the last Table of the file: committed, one file again
  EXPECT_FALSE(QFile::exists(path("dst.edb-journal")));
  EXPECT_EQ(raw_query(path("dst.edb"), "SELECT count(*) FROM data"), "4");
  EXPECT_EQ(raw_query(path("src.edb"), "SELECT count(*) FROM data"), "3");
}

TEST_F(ProgramDirTest, DbTableFileOperations) {
  make_numbers("spk\\spkc.edb", 2);
  Table t("spk\\spkc.edb", kPassword);
  ASSERT_TRUE(t.append({3}));

  // Companions live inside the table file.
  EXPECT_TRUE(table_file_exists("spk\\spkc.edt"));
  EXPECT_TRUE(table_file_exists("spk\\SPKC.ENX"));
  EXPECT_TRUE(table_file_copy("spk\\spkc.edt", "bak\\spkc.edt"));
  EXPECT_FALSE(table_file_exists("spk\\other.edt"));
  EXPECT_FALSE(table_file_copy("spk\\other.edt", "bak\\other.edt"));

  ASSERT_TRUE(table_file_move("spk\\spkc.edb", "spk\\moved.edb"));
  EXPECT_FALSE(table_file_exists("spk\\spkc.edb"));
  EXPECT_EQ(raw_query(path("spk/moved.edb"), "SELECT count(*) FROM data"), "3");
  EXPECT_FALSE(t.first());  // its file is gone
  EXPECT_FALSE(t.error().isEmpty());

  ASSERT_TRUE(table_file_copy("spk\\moved.edb", "spk\\spkc.edb"));
  EXPECT_EQ(t.count(), 3);
  ASSERT_TRUE(table_file_delete("spk\\moved.edb"));
  EXPECT_TRUE(table_file_delete("spk\\moved.edt"));  // gone with its table
  EXPECT_FALSE(table_file_exists("spk\\moved.edb"));
  EXPECT_FALSE(table_file_delete("spk\\moved.edb"));
  // A journal is never copied beside a table.
  ASSERT_TRUE(t.append({4}));
  EXPECT_TRUE(table_file_copy("spk\\spkc.edb-journal", "bak\\spkc.edb-journal"));
  EXPECT_FALSE(QFile::exists(path("bak/spkc.edb-journal")));
  EXPECT_TRUE(is_table_file_path("a\\B.EDT"));
  EXPECT_TRUE(is_table_file_path("a/b.edb-journal"));
  EXPECT_FALSE(is_table_file_path("a.ini"));
}

// Every write outside an atomic change is on disk, its journal gone, when it
// returns: another program (or a power cut) sees what the caller was told.
TEST_F(ProgramDirTest, DbEveryWriteIsOnDiskWhenItReturns) {
  const QString records = "SELECT ifnull(group_concat(号 || ' ' || 名称, ','), '') FROM data";
  const struct {
    const char* name;
    std::function<bool(Table&)> write;
    QString sql;
    const char* on_disk;
  } cases[] = {
      {"append", [](Table& t) { return t.append({4, "新"}); }, records, "1 第1,2 第2,3 第3,4 新"},
      {"set", [](Table& t) { return t.go(2) && t.set("名称", "改"); }, records, "1 第1,2 改,3 第3"},
      {"set_values", [](Table& t) { return t.go(1) && t.set_values({{"号", 9}, {"名称", "九"}}); }, records,
       "9 九,2 第2,3 第3"},
      {"remove", [](Table& t) { return t.go(1) && t.remove(); }, records, "2 第2,3 第3"},
      {"remove where", [](Table& t) { return t.remove(eq("号", 2)); }, records, "1 第1,3 第3"},
      {"replace", [](Table& t) { return t.replace(eq("号", 3), "名称", "三"); }, records, "1 第1,2 第2,3 三"},
      {"replace computed",
       [](Table& t) { return t.replace({}, "号", ValueFn([](const Record& r) { return r.number("号") * 10; })); },
       records, "10 第1,20 第2,30 第3"},
      {"negate", [](Table& t) { return t.negate("号", eq("号", 1)); }, records, "-1 第1,2 第2,3 第3"},
      {"zap", [](Table& t) { return t.zap(); }, records, ""},
      {"append_from", [](Table& t) { return t.append_from("b.edb", kPassword, eq("号", 1)); }, records,
       "1 第1,2 第2,3 第3,1 第1"},
      {"rename_field", [](Table& t) { return t.rename_field("名称", "品名"); },
       "SELECT group_concat(name, ',') FROM fields", "号,品名"},
      {"change_fields", [](Table& t) { return t.change_fields({{"号", FieldType::kInt}}); },
       "SELECT group_concat(name, ',') FROM fields", "号"},
      {"create_index", [](Table& t) { return t.create_index("hh", "号"); }, "SELECT group_concat(id) FROM indexes",
       "hh"},
  };
  make_numbers("b.edb", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_numbers("a.edb", 3);
    Table t("a.edb", kPassword);
    ASSERT_TRUE(c.write(t)) << t.error().toStdString();
    EXPECT_EQ(raw_query(path("a.edb"), c.sql), c.on_disk);
    EXPECT_FALSE(QFile::exists(path("a.edb-journal")));
  }
}

// A copy that fails leaves the target as it was: it is never removed before the
// whole copy stands beside it.
TEST_F(ProgramDirTest, DbFailedFileCopyLeavesTheTargetWhole) {
  struct Case {
    const char* name;
    std::function<void()> obstacle;
    QString from;
  } cases[] = {
      {"a missing source", [] {}, "spk\\missing.edb"},
      {"the copy cannot be written",
       [this] { ASSERT_TRUE(QDir().mkpath(path("bak/a.edb.part/blocked"))); }, "spk\\a.edb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_numbers("spk\\a.edb", 7);
    make_numbers("bak\\a.edb", 3);
    c.obstacle();
    EXPECT_FALSE(table_file_copy(c.from, "bak\\a.edb"));
    Table target("bak\\a.edb", kPassword);
    ASSERT_TRUE(target.is_open()) << target.error().toStdString();
    EXPECT_EQ(target.count(), 3);
    target.close();
    QDir(path("bak/a.edb.part")).removeRecursively();
  }
}

// A file changed behind the table layer (within one tick of the clock, at the
// same size) is read as it is now at its next opening: its fields and its
// password, whether a Table opens it on its own or an atomic change attaches it,
// and when it was changed while the program held it open and wrote to it.
TEST_F(ProgramDirTest, DbFileChangedBehindIsReadAsItIsNow) {
  const QString other_password = "另一个";
  const struct {
    const char* what;
    const char* sql;  // on a.edb, with b.edb attached as "b"
    QStringList fields;
    QString password;
  } cases[] = {
      {"field renamed", "UPDATE fields SET name = '编号' WHERE pos = 1; ALTER TABLE data RENAME COLUMN 号 TO 编号",
       {"编号", "名称"}, kPassword},
      {"field added",
       "ALTER TABLE data ADD COLUMN 备注 TEXT NOT NULL DEFAULT ''; INSERT INTO fields VALUES (3, '备注', 'text', 20)",
       {"号", "名称", "备注"}, kPassword},
      {"password changed",
       "DELETE FROM meta WHERE key IN ('salt', 'verifier'); "
       "INSERT INTO meta SELECT * FROM b.meta WHERE key IN ('salt', 'verifier')",
       {"号", "名称"}, other_password},
  };
  const auto fields_of = [](Table& t) {
    QStringList names;
    for (int f = 1; f <= t.field_count(); ++f) names << t.field_name(f);
    return names;
  };
  enum class Way { kAlone, kAttached, kWrittenWhileOpen };
  for (const auto& c : cases) {
    for (const Way way : {Way::kAlone, Way::kAttached, Way::kWrittenWhileOpen}) {
      const bool attached = way == Way::kAttached;
      SCOPED_TRACE(std::string(c.what) + (attached                      ? ", attached to a change"
                                          : way == Way::kWrittenWhileOpen ? ", written while open"
                                                                          : ", opened alone"));
      close_all_tables();
      for (const char* name : {"a.edb", "b.edb", "c.edb"}) QFile::remove(path(name));
      make_numbers("a.edb", 3);
      make_numbers("c.edb", 1);
      ASSERT_TRUE(create_table("b.edb", {{"号", FieldType::kInt}, {"名称", FieldType::kText, 10}}, other_password));
      const auto opened = [&](const QString& password, QStringList* fields) {
        std::optional<AtomicChange> change;
        if (attached) change.emplace(QStringList{"c.edb", "a.edb"});
        Table t;
        const bool ok = t.open("a.edb", password);
        if (ok && fields) *fields = fields_of(t);
        return ok;
      };
      QStringList before;
      ASSERT_TRUE(opened(kPassword, &before));
      EXPECT_EQ(before, (QStringList{"号", "名称"}));
      close_all_tables();
      std::optional<Table> held;
      if (way == Way::kWrittenWhileOpen) {
        held.emplace("a.edb", kPassword);
        ASSERT_TRUE(held->append({4, "第4"}));
      }

      // The change lands within the tick of the file's last change: a file system
      // with coarse times shows the same modification time.
      struct stat was {};
      ASSERT_EQ(::stat(QFile::encodeName(path("a.edb")).constData(), &was), 0);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path("a.edb").toUtf8().constData(), &db), SQLITE_OK);
      const QString sql = QString("ATTACH '%1' AS b; %2").arg(path("b.edb"), QString::fromUtf8(c.sql));
      char* message = nullptr;
      EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
          << (message ? message : "");
      sqlite3_free(message);
      sqlite3_close(db);
      const timespec times[2] = {was.st_atim, was.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("a.edb")).constData(), times, 0), 0);
      held.reset();
      close_all_tables();

      QStringList after;
      EXPECT_TRUE(opened(c.password, &after)) << last_error();
      EXPECT_EQ(after, c.fields);
      if (c.password != kPassword) {
        EXPECT_FALSE(opened(kPassword, nullptr));
      }
    }
  }
}
