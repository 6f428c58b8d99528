#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <memory>
#include <optional>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/folder_replacement.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

using namespace platform::db;
using db_test::kPassword;
using db_test::raw_query;
using tessaro_test::ProgramDirTest;

namespace {

class AtomicChangeTest : public ProgramDirTest {
 protected:
  // Files a.edb, b.edb, c.edb ... each holding one record (号 1, 金额 100).
  void make_files(int n) {
    for (int i = 0; i < n; ++i) {
      const QString name = file(i);
      ASSERT_TRUE(create_table(name, {{"号", FieldType::kInt}, {"金额", FieldType::kDouble}}, kPassword));
      Table t(name, kPassword);
      ASSERT_TRUE(t.append({1, 100}));
      ASSERT_TRUE(t.close());
    }
  }
  static QString file(int i) { return QString("%1.edb").arg(QChar('a' + i)); }
  QStringList files(int n) const {
    QStringList out;
    for (int i = 0; i < n; ++i) out << file(i);
    return out;
  }
  // What another program reading the file would see now.
  QString on_disk(int i, const QString& sql = "SELECT count(*) || '/' || total(金额) FROM data") {
    return raw_query(path(file(i)), sql);
  }
  // A trigger that makes every append to the file fail.
  void refuse_appends(int i) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path(file(i)).toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER no_more BEFORE INSERT ON data BEGIN SELECT RAISE(ABORT, '满了'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // One record appended and the first record's amount raised in each file.
  static bool write_each(std::vector<Table>& tables) {
    for (Table& t : tables) {
      if (!t.go(1) || !t.set("金额", t.number("金额") + 5) || !t.append({2, 7})) return false;
    }
    return true;
  }
  std::vector<Table> open_all(int n) {
    std::vector<Table> out;
    for (int i = 0; i < n; ++i) out.emplace_back(file(i), kPassword);
    return out;
  }
};

}  // namespace

TEST_F(AtomicChangeTest, CommitMakesEveryFileDurableAtOnce) {
  make_files(3);
  auto tables = open_all(2);  // open before the change, and one opened inside it
  AtomicChange change(files(3));
  ASSERT_TRUE(change.ok()) << change.error();
  tables.emplace_back(file(2), kPassword);
  ASSERT_TRUE(write_each(tables));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(on_disk(i), "1/100.0") << i;  // nothing yet
  ASSERT_TRUE(change.commit()) << change.error();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(on_disk(i), "2/112.0") << i;
    EXPECT_FALSE(QFile::exists(path(file(i)) + "-journal"));
  }
  // The tables go on by themselves after the change.
  EXPECT_TRUE(tables[0].append({3, 1}));
  EXPECT_TRUE(tables[0].commit());
  EXPECT_EQ(on_disk(0), "3/113.0");
}

TEST_F(AtomicChangeTest, WhatFailsLeavesAllFilesAsBefore) {
  // Each way a change can end without its commit: the third file's write fails
  // (the routine then commits anyway, or returns), the change is aborted, or the
  // routine returns early.
  enum class End { kFailedThenCommit, kFailedThenLeave, kAbort, kLeave };
  for (End end : {End::kFailedThenCommit, End::kFailedThenLeave, End::kAbort, End::kLeave}) {
    SCOPED_TRACE(static_cast<int>(end));
    close_all_tables();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(!table_file_exists(file(i)) || table_file_delete(file(i)));
    }
    make_files(3);
    const bool third_fails = end == End::kFailedThenCommit || end == End::kFailedThenLeave;
    if (third_fails) refuse_appends(2);
    auto tables = open_all(3);
    {
      AtomicChange change(files(3));
      ASSERT_TRUE(change.ok());
      EXPECT_EQ(write_each(tables), !third_fails);
      if (third_fails) {
        EXPECT_FALSE(change.ok());
        EXPECT_TRUE(change.error().contains("满了")) << change.error();
        // Later writes of the change are refused: they would stay alone.
        EXPECT_FALSE(tables[0].append({9, 9}));
      }
      if (end == End::kFailedThenCommit) {
        EXPECT_FALSE(change.commit());
      }
      if (end == End::kAbort) change.abort();
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(on_disk(i), "1/100.0") << i;
      // The open tables read the files as they are again.
      EXPECT_EQ(tables[i].count(), 1) << i;
      ASSERT_TRUE(tables[i].go(1));
      EXPECT_EQ(tables[i].number("金额"), 100) << i;
    }
    EXPECT_TRUE(tables[0].append({3, 1}));
    EXPECT_TRUE(tables[0].commit());
  }
}

// Changes one after the other over the same files, each file first in one and
// later in another, committed and rolled back: each one sees the files as the one
// before left them, and a table used on its own between them writes to its file
// alone.
TEST_F(AtomicChangeTest, ChangesInTurnOverTheSameFilesKeepThemApart) {
  make_files(3);
  auto tables = open_all(3);
  const struct {
    QList<int> files;
    bool commit;
  } changes[] = {{{0, 1}, true}, {{1, 0}, true}, {{0, 1}, false}, {{1, 2}, true}, {{2, 0, 1}, false},
                 {{0, 2}, true}};
  int raised[3] = {0, 0, 0};
  for (const auto& step : changes) {
    QStringList paths;
    for (int i : step.files) paths << file(i);
    {
      AtomicChange change(paths);
      ASSERT_TRUE(change.ok()) << change.error();
      for (int i : step.files) ASSERT_TRUE(tables[i].go(1) && tables[i].set("金额", tables[i].number("金额") + 1));
      if (step.commit) {
        ASSERT_TRUE(change.commit()) << change.error();
        for (int i : step.files) ++raised[i];
      }
    }
    // Alone, outside any change: only its own file moves.
    ASSERT_TRUE(tables[0].go(1));
    ASSERT_TRUE(tables[0].set("号", tables[0].number("号") + 1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(on_disk(i, "SELECT total(金额) FROM data"), QString::number(100 + raised[i]) + ".0") << i;
  }
  EXPECT_EQ(on_disk(0, "SELECT 号 FROM data"), QString::number(1 + std::size(changes)));
  EXPECT_EQ(on_disk(1, "SELECT 号 FROM data"), "1");
}

TEST_F(AtomicChangeTest, NestedEventLoopCommitsNothing) {
  make_files(2);
  auto tables = open_all(2);
  AtomicChange change(files(2));
  ASSERT_TRUE(tables[0].append({2, 1}));
  // A message box in the middle of the work: its event loop waits for the user.
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(on_disk(0), "1/100.0");
  ASSERT_TRUE(tables[1].append({2, 1}));
  ASSERT_TRUE(change.commit());
  EXPECT_EQ(on_disk(0), "2/101.0");
  EXPECT_EQ(on_disk(1), "2/101.0");
}

TEST_F(AtomicChangeTest, ReadsInsideSeeTheChangesWrites) {
  make_files(2);
  Table before(file(0), kPassword);
  AtomicChange change(files(2));
  ASSERT_TRUE(before.append({2, 50}));
  Table inside(file(0), kPassword);
  Table other(file(1), kPassword);
  ASSERT_TRUE(other.go(1));
  ASSERT_TRUE(other.set("金额", 1));
  EXPECT_EQ(inside.count(), 2);
  EXPECT_EQ(inside.sum("金额"), 150);
  EXPECT_TRUE(inside.find(eq("号", 2)));
  EXPECT_EQ(inside.number("金额"), 50);
  EXPECT_EQ(table_fields(file(0), kPassword).size(), 2);
  ASSERT_TRUE(inside.first());
  EXPECT_EQ(Table(file(1), kPassword).number("金额"), 1);
  // An append from one file of the change into another reads the change's rows.
  ASSERT_TRUE(other.append_from(file(0), kPassword, eq("号", 2)));
  EXPECT_EQ(other.count(), 2);
  ASSERT_TRUE(change.commit());
  EXPECT_EQ(on_disk(1), "2/51.0");
}

TEST_F(AtomicChangeTest, NestedChangeJoinsTheOuterOne) {
  make_files(3);
  {
    AtomicChange outer(files(1));
    Table a(file(0), kPassword);
    {
      // The inner routine names its own files; they join before the first write.
      AtomicChange inner({file(1), file(2)});
      ASSERT_TRUE(inner.ok()) << inner.error();
      Table b(file(1), kPassword), c(file(2), kPassword);
      ASSERT_TRUE(b.append({2, 1}));
      ASSERT_TRUE(c.append({2, 1}));
      ASSERT_TRUE(inner.commit());
    }
    EXPECT_EQ(on_disk(1), "1/100.0");  // the outer change commits
    ASSERT_TRUE(a.append({2, 1}));
    ASSERT_TRUE(outer.commit()) << outer.error();
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(on_disk(i), "2/101.0") << i;
  {
    AtomicChange outer(files(2));
    Table a(file(0), kPassword);
    ASSERT_TRUE(a.append({3, 1}));
    {
      AtomicChange inner({file(1)});
      Table b(file(1), kPassword);
      ASSERT_TRUE(b.append({3, 1}));
      // The inner routine fails and leaves without commit: the whole change is lost.
    }
    EXPECT_FALSE(outer.ok());
    EXPECT_FALSE(a.append({4, 1}));
    AtomicChange late({file(2)});
    EXPECT_FALSE(late.ok());
    EXPECT_FALSE(outer.commit());
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(on_disk(i), "2/101.0") << i;
}

TEST_F(AtomicChangeTest, FilesTheChangeCannotTakeAreRefused) {
  make_files(11);
  {
    AtomicChange change(files(10));
    ASSERT_TRUE(change.ok()) << change.error();
    EXPECT_FALSE(change.add(file(10)));
    EXPECT_TRUE(change.error().contains("10")) << change.error();
    EXPECT_FALSE(change.commit());
  }
  {
    AtomicChange change(files(2));
    Table a(file(0), kPassword);
    ASSERT_TRUE(a.append({2, 1}));
    EXPECT_FALSE(change.add(file(2)));  // after the first write
    EXPECT_FALSE(change.commit());
  }
  {
    // A write to a file outside the change would stay when the change is rolled
    // back; file operations on its files would not see its writes.
    AtomicChange change(files(1));
    Table a(file(0), kPassword), outside(file(1), kPassword);
    ASSERT_TRUE(a.append({2, 1}));
    EXPECT_FALSE(table_file_delete(file(0)));
    EXPECT_FALSE(table_file_copy(file(0), "copy.edb"));
    EXPECT_FALSE(create_table(file(0), {{"号", FieldType::kInt}}, kPassword));
    EXPECT_FALSE(a.copy_to("copy.edb"));
    EXPECT_TRUE(change.ok());
    EXPECT_FALSE(outside.append({2, 1}));
    EXPECT_FALSE(change.ok());
    EXPECT_FALSE(change.commit());
  }
  for (int i = 0; i < 11; ++i) EXPECT_EQ(on_disk(i), "1/100.0") << i;
  EXPECT_TRUE(table_file_copy(file(0), "copy.edb"));  // once the change is over
}

// Files no Table held when the change opened take part through the change's
// connection alone: Tables opened on them inside go on after the change, reading
// what it left, whether it committed or rolled back.
TEST_F(AtomicChangeTest, FilesOpenedInsideTheChangeGoOnAfterIt) {
  make_files(3);
  close_all_tables();
  for (const bool commit : {true, false, true}) {
    SCOPED_TRACE(commit);
    std::vector<Table> tables;
    const int before = on_disk(2, "SELECT count(*) FROM data").toInt();
    {
      AtomicChange change(files(3));
      ASSERT_TRUE(change.ok()) << change.error();
      tables = open_all(3);
      ASSERT_TRUE(write_each(tables));
      EXPECT_EQ(tables[2].count(), before + 1);  // a read inside sees the change's writes
      if (commit) {
        ASSERT_TRUE(change.commit()) << change.error();
      }
    }
    const QString stored = on_disk(2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(on_disk(i), stored) << i;
      EXPECT_EQ(QString("%1/%2.0").arg(tables[i].count()).arg(tables[i].sum("金额")), stored) << i;
      ASSERT_TRUE(tables[i].append({9, 1})) << i;  // on its own again, final at once
      EXPECT_EQ(on_disk(i, "SELECT count(*) FROM data WHERE 号 = 9"), "1") << i;
      ASSERT_TRUE(tables[i].remove(eq("号", 9)));
    }
  }
  EXPECT_EQ(on_disk(2), "3/124.0");
}

// A second file that is no table file fails the change at once and leaves nothing
// attached: the next change over the same first file takes its files.
TEST_F(AtomicChangeTest, AFileThatIsNoTableFileFailsTheChange) {
  make_files(2);
  ASSERT_TRUE(QFile::copy(path(file(0)), path("plain.edb")));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("plain.edb").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE fields", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QFile text(path("text.edb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
  }
  const struct {
    const char* file;
    const char* said;
  } cases[] = {{"missing.edb", "不存在"}, {"plain.edb", "不是有效的表格文件"}, {"text.edb", "表格文件"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    {
      AtomicChange change({file(0), c.file, file(1)});
      EXPECT_FALSE(change.ok());
      EXPECT_TRUE(change.error().contains(c.said)) << change.error();
      Table a(file(0), kPassword);
      EXPECT_FALSE(a.append({2, 1}));
      EXPECT_FALSE(change.commit());
    }
    EXPECT_FALSE(QFile::exists(path("missing.edb")));
    AtomicChange again(files(2));
    ASSERT_TRUE(again.ok()) << again.error();
    Table a(file(0), kPassword), b(file(1), kPassword);
    ASSERT_TRUE(a.append({2, 1}) && b.append({2, 1}));
    ASSERT_TRUE(a.remove(eq("号", 2)) && b.remove(eq("号", 2)));
    ASSERT_TRUE(again.commit()) << again.error();
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(on_disk(i), "1/100.0") << i;
}

namespace {

// While it lives, files of this process cannot grow past `bytes` (a full disk).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit now = old_;
    now.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

// While it lives, another program holds a read transaction on the file.
class Reader {
 public:
  explicit Reader(const QString& path) {
    sqlite3_open(path.toUtf8().constData(), &db_);
    sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM data;", nullptr, nullptr, nullptr);
  }
  ~Reader() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

TEST_F(AtomicChangeTest, AFailedCommitIsReportedAndLeavesNothing) {
  // Writes outside a change, each final when it returns, and an atomic change over
  // two files; against a file that cannot grow and a reader holding the file past
  // the busy wait.
  enum class Save { kWrites, kChange };
  enum class Obstacle { kCannotGrow, kReader };
  const struct {
    Save save;
    Obstacle obstacle;
  } cases[] = {{Save::kWrites, Obstacle::kCannotGrow},
               {Save::kChange, Obstacle::kCannotGrow},
               {Save::kWrites, Obstacle::kReader},
               {Save::kChange, Obstacle::kReader}};
  // The reader would be waited for 5 s each time: the outcome is the same sooner.
  const int busy_wait = platform::db::detail::set_busy_wait(100);
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("save %1, obstacle %2").arg(int(c.save)).arg(int(c.obstacle)).toStdString());
    close_all_tables();
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(!table_file_exists(file(i)) || table_file_delete(file(i)));
    }
    make_files(2);
    close_all_tables();
    bool saved = true;
    int written = 0;
    QString error;
    {
      std::unique_ptr<FileSizeLimit> limit;
      std::unique_ptr<Reader> reader;
      if (c.obstacle == Obstacle::kReader) reader = std::make_unique<Reader>(path(file(0)));
      std::optional<AtomicChange> change;
      if (c.save == Save::kChange) change.emplace(files(2));
      Table t(file(0), kPassword), other(file(1), kPassword);
      if (c.obstacle == Obstacle::kCannotGrow) limit = std::make_unique<FileSizeLimit>(QFile(path(file(0))).size() + 8192);
      for (int i = 0; i < 3000; ++i) {
        if (!t.append({i + 2, i})) {
          saved = false;
          error = t.error();
          break;
        }
        ++written;
      }
      if (change) {
        saved = other.append({2, 1}) && saved;
        saved = change->commit() && saved;
        error = change->error();
      }
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    if (c.save == Save::kWrites) {
      // Every write that said so is on disk, and nothing of the one that failed.
      if (c.obstacle == Obstacle::kReader) {
        EXPECT_EQ(written, 0);
      }
      EXPECT_EQ(on_disk(0, "SELECT count(*) FROM data"), QString::number(1 + written));
    } else {
      EXPECT_EQ(on_disk(0), "1/100.0");
    }
    EXPECT_EQ(on_disk(1), "1/100.0");
    EXPECT_EQ(Table(file(0), kPassword).count(), c.save == Save::kWrites ? 1 + written : 1);
  }
  platform::db::detail::set_busy_wait(busy_wait);
}

namespace {

QByteArray followed_file_text(const QString& real) {
  QFile f(real);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

}  // namespace

// A text file replaced with a change stands with the change's new bytes exactly
// when the change stands: committed, rolled back, refused at the commit, or left
// waiting by a stop between the commit and its write, which the next start
// finishes: whatever later changes wrote to the witness meanwhile, and when a
// second stop came after the recovery put the bytes in place. It drops them when
// the file was written since.
TEST_F(AtomicChangeTest, AFileReplacedWithTheChangeStandsExactlyWhenTheChangeStands) {
  enum class End {
    kCommit,
    kLeave,
    kReader,
    kUnwitnessed,
    kStopAfterCommit,
    kStopThenWitnessMoved,
    kStopThenFileWritten,
    kStopThenAnotherChangeOfTheFile,
    kStopInTheRecoveryAfterItsWrite
  };
  const struct {
    End end;
    bool saved;
    const char* after_start;  // the file once the next start ran
  } cases[] = {{End::kCommit, true, "new"},
               {End::kLeave, false, "old"},
               {End::kReader, false, "old"},
               {End::kUnwitnessed, false, "old"},
               {End::kStopAfterCommit, true, "new"},
               {End::kStopThenWitnessMoved, true, "new"},
               {End::kStopThenFileWritten, true, "other"},
               {End::kStopThenAnotherChangeOfTheFile, true, "new"},
               {End::kStopInTheRecoveryAfterItsWrite, true, "new"}};
  const int busy_wait = platform::db::detail::set_busy_wait(100);
  ASSERT_TRUE(platform::files::make_folder(path("hsk")));
  const QString text = path("hsk/f.ini");
  const QString waiting = path("hsk/.f.ini.follows");
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.end));
    close_all_tables();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(!table_file_exists(file(i)) || table_file_delete(file(i)));
    make_files(2);
    close_all_tables();
    ASSERT_TRUE(platform::files::write_file(text, "old"));
    bool saved = false;
    {
      std::unique_ptr<Reader> reader;
      if (c.end == End::kReader) reader = std::make_unique<Reader>(path(file(0)));
      AtomicChange change(files(2));
      Table t(file(0), kPassword), other(file(1), kPassword);
      ASSERT_TRUE(other.append({2, 1}));
      if (c.end != End::kUnwitnessed) {
        ASSERT_TRUE(t.append({2, 1}));
      }
      QString error;
      ASSERT_TRUE(replace_with_change(text, "new", file(0), &error)) << error.toStdString();
      // The file stays as it was until the change commits.
      EXPECT_EQ(followed_file_text(text), "old");
      if (c.end != End::kLeave) {
        std::unique_ptr<tessaro_test::WriteFailure> stop;
        // The write after the commit fails as a stop there would leave it undone.
        if (c.end >= End::kStopAfterCommit)
          stop = std::make_unique<tessaro_test::WriteFailure>(platform::files::WriteStep::kWrite, EIO, 2);
        saved = change.commit();
      }
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(followed_file_text(text), saved && c.end < End::kStopAfterCommit ? "new" : "old");
    EXPECT_EQ(QFile::exists(waiting), c.end >= End::kStopAfterCommit);
    EXPECT_EQ(file_left_waiting().isEmpty(), c.end < End::kStopAfterCommit || !saved);
    if (c.end == End::kStopThenWitnessMoved) {
      // The shop works on after the write failed: later changes write the witness
      // again, one of them putting back what it held before.
      ASSERT_TRUE(Table(file(0), kPassword).append({3, 1}));
      Table witness(file(0), kPassword);
      ASSERT_TRUE(witness.last() && witness.remove());
      ASSERT_TRUE(witness.last() && witness.remove());
    }
    if (c.end == End::kStopThenAnotherChangeOfTheFile) {
      // A second change replacing the file while it waits is refused whole.
      AtomicChange change(files(1));
      ASSERT_TRUE(Table(file(0), kPassword).append({4, 1}));
      QString error;
      EXPECT_FALSE(replace_with_change(text, "newer", file(0), &error));
      EXPECT_FALSE(change.commit());
      EXPECT_EQ(Table(file(0), kPassword).count(), 2);
    }
    if (c.end == End::kStopInTheRecoveryAfterItsWrite) {
      ASSERT_TRUE(platform::files::write_file(text, "new"));
    }
    if (c.end == End::kStopThenFileWritten) {
      ASSERT_TRUE(platform::files::write_file(text, "other"));
    }
    close_all_tables();
    ASSERT_TRUE(platform::files::recover_after_stop(dir_));
    EXPECT_EQ(followed_file_text(text), c.after_start);
    EXPECT_FALSE(QFile::exists(waiting));
  }
  platform::db::detail::set_busy_wait(busy_wait);
}

// A file waiting on a change whose witness lies on a data disk that is not
// attached (its folder gone, or left as an empty mount point) waits for the disk:
// dropped, it would leave the change's tables without the file that follows them.
// A witness deleted from a folder that is there tells the change is gone.
TEST_F(AtomicChangeTest, AFileWaitingOnAWitnessWhoseDiskIsAwayWaitsForIt) {
  enum class Away { kFolderGone, kEmptyMountPoint, kWitnessDeleted };
  ASSERT_TRUE(platform::files::make_folder(path("hsk")));
  const QString text = path("hsk/f.ini");
  const QString waiting = path("hsk/.f.ini.follows");
  for (const Away away : {Away::kFolderGone, Away::kEmptyMountPoint, Away::kWitnessDeleted}) {
    SCOPED_TRACE(int(away));
    close_all_tables();
    ASSERT_TRUE(QDir(path("lsk")).removeRecursively() && QDir(path("lsk.away")).removeRecursively());
    ASSERT_TRUE(platform::files::make_folder(path("lsk")));
    for (const char* name : {"lsk\\w.edb", "lsk\\other.edb"}) {
      ASSERT_TRUE(create_table(name, {{"号", FieldType::kInt}}, kPassword));
    }
    ASSERT_TRUE(platform::files::write_file(text, "old"));
    {
      AtomicChange change({"lsk\\w.edb"});
      ASSERT_TRUE(Table("lsk\\w.edb", kPassword).append({1}));
      QString error;
      ASSERT_TRUE(replace_with_change(text, "new", "lsk\\w.edb", &error)) << error.toStdString();
      tessaro_test::WriteFailure stop(platform::files::WriteStep::kWrite, EIO, 2);
      ASSERT_TRUE(change.commit());
    }
    ASSERT_TRUE(QFile::exists(waiting));
    close_all_tables();
    if (away == Away::kWitnessDeleted) {
      ASSERT_TRUE(QFile::remove(path("lsk/w.edb")));
      ASSERT_TRUE(platform::files::recover_after_stop(dir_));
      EXPECT_EQ(followed_file_text(text), "old");
      EXPECT_FALSE(QFile::exists(waiting));
      continue;
    }
    ASSERT_TRUE(QDir(dir_).rename("lsk", "lsk.away"));
    if (away == Away::kEmptyMountPoint) {
      ASSERT_TRUE(platform::files::make_folder(path("lsk")));
    }
    ASSERT_TRUE(platform::files::recover_after_stop(dir_));
    EXPECT_EQ(followed_file_text(text), "old");
    EXPECT_TRUE(QFile::exists(waiting));
    ASSERT_TRUE(QDir(path("lsk")).removeRecursively() && QDir(dir_).rename("lsk.away", "lsk"));
    ASSERT_TRUE(platform::files::recover_after_stop(dir_));
    EXPECT_EQ(followed_file_text(text), "new");
    EXPECT_FALSE(QFile::exists(waiting));
  }
}
