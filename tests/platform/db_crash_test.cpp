#include <signal.h>
#include <cstdio>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/folder_replacement.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using tessaro_test::ProgramDirTest;

namespace {

// Opens the file as the next program start would (rolling back a hot journal) and
// returns the failure, or "" when the file is whole and holds whole steps only.
QString check_whole(const QString& path, int* steps) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "open failed";
  }
  auto one = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    QString out = "<error>";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
  };
  QString why;
  const QString integrity = one("PRAGMA integrity_check");
  const int counter = one("SELECT 值 FROM data ORDER BY rowid LIMIT 1").toInt();
  const int records = one("SELECT count(*) FROM data").toInt();
  const int top = one("SELECT coalesce(max(号), 0) FROM data").toInt();
  const int broken = one("SELECT count(*) FROM (SELECT 号 FROM data WHERE rowid > 1 GROUP BY 号 "
                         "HAVING count(*) <> 3)")
                         .toInt();
  sqlite3_close(db);
  if (integrity != "ok") return "integrity: " + integrity;
  if (records != 1 + 3 * counter || top != counter || broken != 0) {
    return QString("half a step: counter %1, records %2, top %3, broken %4")
        .arg(counter)
        .arg(records)
        .arg(top)
        .arg(broken);
  }
  *steps = counter;
  return QString();
}

// The two sources of the copy kill tests: lines (号 1 to 600, 名称) and more
// (号 -1 to -400, 品名).
void make_lines_and_more(const QString& lines, const QString& more) {
  ASSERT_TRUE(create_table(lines, {{"号", FieldType::kInt}, {"名称", FieldType::kText, 20}}, "pw"));
  ASSERT_TRUE(create_table(more, {{"号", FieldType::kInt}, {"品名", FieldType::kText, 20}}, "pw"));
  {
    AtomicChange fill({lines, more});
    Table l(lines, "pw"), m(more, "pw");
    for (int i = 1; i <= 600; ++i) ASSERT_TRUE(l.append({i, QString("第%1行").arg(i)}));
    for (int i = 1; i <= 400; ++i) ASSERT_TRUE(m.append({-i, QString("补%1").arg(i)}));
    ASSERT_TRUE(fill.commit()) << fill.error().toStdString();
  }
  close_all_tables();
}

}  // namespace

TEST_F(ProgramDirTest, DbKilledWriterLeavesWholeFileAtStepBoundary) {
  const QString file = path("crash.edb");
  ASSERT_TRUE(create_table(
      file, {{"号", FieldType::kInt}, {"值", FieldType::kInt}, {"名称", FieldType::kText, 20}}, "pw"));
  {
    Table t(file, "pw");
    ASSERT_TRUE(t.append({0, 0, "计数"}));
  }
  close_all_tables();
  int steps = 0;
  tessaro_test::KillRounds rounds(10, 10);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(tessaro_test::built_program("db_crash_child"), {file, "pw"});
    ASSERT_TRUE(kill.started) << kill.error.toStdString();
    rounds.add(kill);
    int now = 0;
    const QString why = check_whole(file, &now);
    ASSERT_TRUE(why.isEmpty()) << "round " << round << ": " << why.toStdString();
    EXPECT_GE(now, steps);
    steps = now;
  }
  EXPECT_GT(steps, 0);
}

namespace {

// One query's first column of every row, the file opened as the next program
// start would (a hot journal rolled back, or dropped when its super-journal is
// gone because the change had committed).
QStringList raw_rows(const QString& path, const char* sql) {
  QStringList out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    } else {
      out << QString("<%1>").arg(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// "" when the four files are whole and agree: the two accounts still hold the
// starting total, what left account a is the sum of the amounts logged, and the
// two logs hold the same records.
QString check_agree(const QStringList& files, int total, int* changes) {
  for (const QString& f : files) {
    const QStringList integrity = raw_rows(f, "PRAGMA integrity_check");
    if (integrity != QStringList{"ok"}) return f + ": " + integrity.join(" ");
  }
  const int a = raw_rows(files[0], "SELECT 金额 FROM data").value(0).toInt();
  const int b = raw_rows(files[1], "SELECT 金额 FROM data").value(0).toInt();
  const QStringList c = raw_rows(files[2], "SELECT 步 || ':' || 金额 FROM data ORDER BY rowid");
  const QStringList d = raw_rows(files[3], "SELECT 步 || ':' || 金额 FROM data ORDER BY rowid");
  int moved = 0;
  for (const QString& r : c) moved += r.section(':', 1).toInt();
  if (a + b != total) return QString("accounts %1 + %2 != %3").arg(a).arg(b).arg(total);
  if (a != total / 2 - moved) return QString("account a %1, logged %2").arg(a).arg(moved);
  if (c != d) return QString("logs differ: %1 / %2 records").arg(c.size()).arg(d.size());
  *changes = static_cast<int>(c.size());
  return QString();
}

}  // namespace

// Each mode: every file opened by the change alone (attached without a handle of
// its own), and two of the four held open between changes (joined through their
// own handles) beside two opened by the change alone.
TEST_F(ProgramDirTest, DbKilledAtomicChangeLeavesFourFilesAgreeing) {
  for (const QString mode : {"--change", "--change-held"}) {
    SCOPED_TRACE(mode.toStdString());
    const QString tag = mode.mid(2);
    const QStringList files{path(tag + "-a.edb"), path(tag + "-b.edb"), path(tag + "-c.edb"),
                            path(tag + "-d.edb")};
    const int total = 1000000;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(create_table(files[i], {{"金额", FieldType::kInt}}, "pw"));
      Table t(files[i], "pw");
      ASSERT_TRUE(t.append({total / 2}));
    }
    for (int i = 2; i < 4; ++i)
      ASSERT_TRUE(create_table(files[i], {{"步", FieldType::kInt}, {"金额", FieldType::kInt}}, "pw"));
    close_all_tables();
    int changes = 0;
    tessaro_test::KillRounds rounds(120, 80);
    for (int round = 0; rounds.more(); ++round) {
      const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(
          tessaro_test::built_program("db_crash_child"), QStringList{mode} + files + QStringList{"pw"});
      ASSERT_TRUE(kill.started) << kill.error.toStdString();
      rounds.add(kill);
      int now = 0;
      const QString why = check_agree(files, total, &now);
      ASSERT_TRUE(why.isEmpty()) << "kill " << round + 1 << ": " << why.toStdString();
      EXPECT_GE(now, changes);
      changes = now;
    }
    // Most kills must land inside a change, or the test proves little.
    std::printf("%s: %d kills, %d inside a change (%.0f s), %d changes kept\n", qPrintable(mode),
                rounds.kills(), rounds.inside(), rounds.seconds(), changes);
    EXPECT_TRUE(rounds.landed());
    // A kill between the super-journal and the members naming it leaves it behind:
    // the next start removes it once the members are rolled back.
    recover_table_folder(dir_);
    EXPECT_TRUE(QDir(dir_).entryList({"*-mj*"}, QDir::Files).isEmpty())
        << QDir(dir_).entryList(QDir::Files).join(" ").toStdString();
    std::string why = check_agree(files, total, &changes).toStdString();
    EXPECT_EQ(why, "");
  }
}

// One start after a kill inside an atomic change over tables of four folders
// leaves nothing beside the tables: no journal, no super-journal (a kill between
// one member's journal turning hot and the next one's left the super-journal for
// a second start), and the four files agreeing.
TEST_F(ProgramDirTest, DbOneStartAfterAKilledAtomicChangeLeavesNothingBeside) {
  // The super-journal goes beside the first file; the others lie in folders the
  // start walks before it and after it.
  const QStringList files{path("khk/a.edb"), path("hsk/b.edb"), path("spk/c.edb"), path("xsk/d.edb")};
  const int total = 1000000;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(files[i]).path()));
    if (i < 2) {
      ASSERT_TRUE(create_table(files[i], {{"金额", FieldType::kInt}}, "pw"));
      Table t(files[i], "pw");
      ASSERT_TRUE(t.append({total / 2}));
    } else {
      ASSERT_TRUE(create_table(files[i], {{"步", FieldType::kInt}, {"金额", FieldType::kInt}}, "pw"));
    }
  }
  close_all_tables();
  const auto left_beside = [&] {
    QStringList left;
    for (const char* folder : {"khk", "hsk", "spk", "xsk"}) {
      for (const QString& name : QDir(path(folder)).entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(".edb")) left << QString(folder) + "/" + name;
      }
    }
    return left;
  };
  int changes = 0, supers = 0;
  tessaro_test::KillRounds rounds(120, 80);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(
        tessaro_test::built_program("db_crash_child"), QStringList{"--change"} + files + QStringList{"pw"});
    ASSERT_TRUE(kill.started) << kill.error.toStdString();
    rounds.add(kill);
    if (!left_beside().filter("-mj").isEmpty()) ++supers;
    ASSERT_TRUE(platform::files::recover_after_stop(dir_));
    close_all_tables();
    const QStringList left = left_beside();
    ASSERT_TRUE(left.isEmpty()) << "kill " << round + 1 << ": " << left.join(" ").toStdString();
    int now = 0;
    const QString why = check_agree(files, total, &now);
    ASSERT_TRUE(why.isEmpty()) << "kill " << round + 1 << ": " << why.toStdString();
    EXPECT_GE(now, changes);
    changes = now;
  }
  std::printf("%d kills, %d inside a change (%.0f s), %d left a super-journal, %d changes kept\n", rounds.kills(),
              rounds.inside(), rounds.seconds(), supers, changes);
  EXPECT_TRUE(rounds.landed());
}

// A table file being made when the program is killed is either missing afterwards
// or whole, never a cut-off file that every later open would refuse.
TEST_F(ProgramDirTest, DbKilledCreateLeavesTheFileMissingOrWhole) {
  const QString file = path("xsk/lsmx2026.edb");
  int made = 0;
  tessaro_test::KillRounds rounds(150, 50);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(tessaro_test::built_program("db_crash_child"), {"--create", file, "pw"});
    ASSERT_TRUE(kill.started) << kill.error.toStdString();
    rounds.add(kill);
    recover_table_folder(path("xsk"));
    if (!QFileInfo::exists(file)) continue;
    ++made;
    bool read = false;
    const FieldList fields = table_fields(file, "pw", &read);
    ASSERT_TRUE(read) << "kill " << round + 1 << ": " << last_error().toStdString();
    ASSERT_EQ(fields.size(), 3);
    close_all_tables();
  }
  std::printf("%d kills, %d inside the making (%.0f s), %d files whole\n", rounds.kills(), rounds.inside(),
              rounds.seconds(), made);
  EXPECT_TRUE(rounds.landed());
  EXPECT_TRUE(QDir(path("xsk")).entryList({"*.new*"}, QDir::Files).isEmpty());
  // Whatever the last kill left, the file can be made and written.
  ASSERT_TRUE(make_table_if_missing(file, {{"日期", FieldType::kDateTime}, {"单据号", FieldType::kText, 20}}, "pw"));
  Table t(file, "pw");
  EXPECT_TRUE(t.append({QDateTime::currentDateTime(), "LS1"})) << t.error().toStdString();
}

// A copy built from two tables, killed while it is made again, leaves the last
// whole copy or the new whole one: every record of both sources under the copy's
// field names, never the first table's records alone. A work table, placed
// without syncs, is as whole after a kill (only a power cut may cut it off).
TEST_F(ProgramDirTest, DbKilledBuiltCopyLeavesTheOldOrTheWholeCopy) {
  const QString lines = path("lsk/lines.edb"), more = path("lsk/more.edb"), target = path("lsk/built.edb");
  ASSERT_NO_FATAL_FAILURE(make_lines_and_more(lines, more));
  for (const QString& placing : {QString("durable"), QString("work")}) {
    tessaro_test::KillRounds rounds(100, 30, 60000);
    for (int round = 0; rounds.more(); ++round) {
      const tessaro_test::KillOutcome kill =
          tessaro_test::kill_inside_operation(tessaro_test::built_program("db_crash_child"), {"--build-copy", lines, more, target, "pw", placing});
      ASSERT_TRUE(kill.started) << kill.error.toStdString();
      rounds.add(kill);
      recover_table_folder(path("lsk"));
      bool read = false;
      const FieldList fields = table_fields(target, "pw", &read);
      ASSERT_TRUE(read) << "kill " << round + 1 << ": " << last_error().toStdString();
      ASSERT_EQ(fields.size(), 2);
      ASSERT_EQ(fields[1].name, "品名");
      Table t(target, "pw");
      ASSERT_EQ(t.count(), 1000) << "kill " << round + 1;
      ASSERT_EQ(t.count(lt("号", 0)), 400) << "kill " << round + 1;
      ASSERT_EQ(t.count(eq("品名", "")), 0) << "kill " << round + 1;
      t.close();
      close_all_tables();
    }
    std::printf("%s: %d kills, %d inside the copy (%.0f s)\n", qPrintable(placing), rounds.kills(), rounds.inside(),
                rounds.seconds());
    EXPECT_TRUE(rounds.landed()) << placing.toStdString();
    EXPECT_TRUE(QDir(path("lsk")).entryList({"*.new*"}, QDir::Files).isEmpty()) << placing.toStdString();
  }
}

// A batch of two work tables, the second taking the first's new records, killed
// while it is made again: each table is its last whole copy or its new whole one,
// never cut off, never missing a source's records.
TEST_F(ProgramDirTest, DbKilledCopyBatchLeavesEachTableOldOrWhole) {
  const QString lines = path("lsk/lines.edb"), more = path("lsk/more.edb");
  const QString one = path("lsk/one.edb"), two = path("lsk/two.edb");
  ASSERT_NO_FATAL_FAILURE(make_lines_and_more(lines, more));
  tessaro_test::KillRounds rounds(100, 30);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome kill =
        tessaro_test::kill_inside_operation(tessaro_test::built_program("db_crash_child"), {"--build-batch", lines, more, one, two, "pw"});
    ASSERT_TRUE(kill.started) << kill.error.toStdString();
    rounds.add(kill);
    recover_table_folder(path("lsk"));
    struct Expected {
      QString table;
      int records, negative;
    } expected[] = {{one, 600, 0}, {two, 1000, 400}};
    for (const Expected& e : expected) {
      // The child marks before its first batch: a kill then may leave a table unmade.
      if (!QFileInfo::exists(e.table)) continue;
      Table t(e.table, "pw");
      ASSERT_TRUE(t.is_open()) << "kill " << round + 1 << ": " << t.error().toStdString();
      ASSERT_EQ(t.count(), e.records) << "kill " << round + 1;
      ASSERT_EQ(t.count(lt("号", 0)), e.negative) << "kill " << round + 1;
      ASSERT_EQ(t.count(eq("品名", "")), 0) << "kill " << round + 1;
    }
    close_all_tables();
  }
  std::printf("%d kills, %d inside the batch (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
  EXPECT_TRUE(QFileInfo::exists(one) && QFileInfo::exists(two));
  EXPECT_TRUE(QDir(path("lsk")).entryList({"*.new*"}, QDir::Files).isEmpty());
}

// An empty table file (an older version stopped while making it) is missing to the
// program: made again, not refused as damaged.
TEST_F(ProgramDirTest, DbEmptyTableFileIsMadeAgain) {
  const QString file = path("lsmx2026.edb");
  QFile empty(file);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  ASSERT_TRUE(make_table_if_missing(file, {{"号", FieldType::kInt}}, "pw"));
  {
    Table t(file, "pw");
    EXPECT_TRUE(t.append({1}));
    EXPECT_TRUE(t.close());
  }
  // A table file there is kept with its records.
  ASSERT_TRUE(make_table_if_missing(file, {{"号", FieldType::kInt}}, "pw"));
  Table t(file, "pw");
  EXPECT_EQ(t.count(), 1);
}

// A super-journal stays while a hot journal that could not be played back still
// names it, wherever in that journal the name lies (it is read in pieces, the
// journal being as large as its change); one no hot journal names goes.
TEST_F(ProgramDirTest, DbFolderRecoveryKeepsASuperJournalOnlyWhileAHotJournalNamesIt) {
  ASSERT_TRUE(QDir().mkpath(path("khk")));
  const QByteArray hot("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  const QByteArray super_name = QFile::encodeName(path("khk/khsz.edb-mj0A1B2C3D"));
  constexpr int kPiece = 1 << 20;
  const QByteArray pages(2 * kPiece + 100, 'p');
  const struct {
    const char* what;
    QByteArray journal;
    bool kept;
  } cases[] = {
      {"named across two pieces", hot + pages.left(kPiece - super_name.size() + 5) + super_name + pages, true},
      {"named at the very end", hot + pages + super_name, true},
      {"named at once", hot + super_name, true},
      {"not named", hot + pages, false},
      {"named but not hot", QByteArray(8, '\0') + pages + super_name, false},
  };
  for (const auto& c : cases) {
    // Its table is gone, so no rollback removes the journal.
    const QString journal = path("khk/gone.edb-journal");
    for (const auto& [file_path, bytes] :
         {std::pair{QString::fromUtf8(super_name), QFile::encodeName(journal) + '\0'}, std::pair{journal, c.journal}}) {
      QFile file(file_path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(bytes), bytes.size());
    }
    recover_table_folder(path("khk"));
    EXPECT_EQ(QFileInfo::exists(QString::fromUtf8(super_name)), c.kept) << c.what;
    EXPECT_TRUE(QFileInfo::exists(journal)) << c.what;
  }
}

// What a stop left in a data folder goes at the next start, whatever the case of
// its name; files that only look like it stay.
// A journal a stop left that is not hot (its header zeroed by the commit, or
// empty) stays through no start: it goes once its table was opened, the table
// untouched. A hot one is played back as ever.
TEST_F(ProgramDirTest, DbFolderRecoveryRemovesAJournalThatIsNotHot) {
  ASSERT_TRUE(QDir().mkpath(path("gzk")));
  for (const char* table : {"gzjl.edb", "lsbymx.edb"}) {
    ASSERT_TRUE(create_table(path("gzk/") + table, {{"号", FieldType::kInt}}, "pw"));
    Table t(path("gzk/") + table, "pw");
    ASSERT_TRUE(t.append({7}));
  }
  close_all_tables();
  const struct {
    const char* journal;
    QByteArray bytes;
  } left[] = {{"gzjl.edb-journal", QByteArray(28, '\0') + QByteArray(1000, 'x')}, {"lsbymx.edb-journal", QByteArray()}};
  for (const auto& l : left) {
    QFile file(path(QString("gzk/") + l.journal));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(l.bytes);
  }
  recover_table_folder(path("gzk"));
  for (const auto& l : left) {
    EXPECT_FALSE(QFileInfo::exists(path(QString("gzk/") + l.journal))) << l.journal;
    const QString table = path(QString("gzk/") + QString(l.journal).chopped(8));
    EXPECT_EQ(Table(table, "pw").count(), 1) << l.journal;
  }
}

TEST_F(ProgramDirTest, DbFolderRecoveryRemovesWhatAStopLeftAndNothingElse) {
  ASSERT_TRUE(QDir().mkpath(path("khk")));
  ASSERT_TRUE(create_table(path("khk/khsz.edb"), {{"号", FieldType::kInt}}, "pw"));
  {
    Table t(path("khk/khsz.edb"), "pw");
    ASSERT_TRUE(t.append({7}));
  }
  close_all_tables();
  const struct {
    const char* name;
    bool stays;
  } files[] = {
      {"lsmx.edb.new", false},          {"LSMX.EDB.NEW", false},      {"lsmx.edb.part", false},
      {"lsmx.edb.new-journal", false},  {"khsz.edb-mj1A2B3C4D", false}, {"KHSZ.EDB-MJ0F", false},
      {"lsmx.edb.newer", true},         {"lsmx.edb.new.bak", true},   {"khsz.edb-journal.txt", true},
      {"khsz.mj", true},                {"说明.txt", true},
      {".khsz.ini.writing-a1B2c3", false}, {".khsz.ini.writing-a1B2", true}, {".keep", true},
  };
  for (const auto& f : files) {
    QFile file(path(QString("khk/") + f.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A super-journal naming no journal that is there.
    file.write("/nowhere/khsz.edb-journal");
  }
  recover_table_folder(path("khk"));
  for (const auto& f : files)
    EXPECT_EQ(QFileInfo::exists(path(QString("khk/") + f.name)), f.stays) << f.name;
  Table t(path("khk/khsz.edb"), "pw");
  EXPECT_EQ(t.count(), 1);
}
