#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include "platform/files/folder_replacement.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

#include <sys/stat.h>

namespace files = platform::files;
using tessaro_test::ProgramDirTest;

namespace {

void put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QByteArray get(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(FilePattern, WindowsMeaningOfWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "readme", true},      {"*.*", "a.b.c", true},       {"*.*", ".hidden", true},
      {"*.edb", "spkc.edb", true},  {"*.edb", "SPKC.EDB", true},  {"*.edb", "spkc.edbx", false},
      {"*.edb", "spkc", false},     {"*.edb", "x.edt", false},    {"*.?", "202603", true},
      {"*.?", "gz.1", true},        {"*.?", "gz.a.b", true},      {"*.?", "gz.12", false},
      {"*.?", "pz.edb", false},     {"*.?", "a.", true},          {"a?c.txt", "abc.TXT", true},
      {"a?c.txt", "ac.txt", false}, {"ab?.txt", "ab.txt", true},  {"*", "x.y", true},
      {"工资*.?", "工资表3", true}, {"工资*.?", "奖金表", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::matches_pattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
        << c.pattern << " " << c.name;
  }
}

TEST_F(ProgramDirTest, ListFilesAndFolders) {
  for (const char* name : {"202601", "202602", "gz.1", "gz.edb", "notes.txt", "k.a.b"}) {
    put(path(QString("gzk/") + name), "x");
  }
  QDir(dir_).mkpath("gzk/sub");
  QDir(dir_).mkpath("gzk/.cache");
  EXPECT_EQ(files::list_files("GZK", "*.?"), QStringList({"202601", "202602", "gz.1", "k.a.b"}));
  EXPECT_EQ(files::list_files("gzk", "*.EDB"), QStringList({"gz.edb"}));
  EXPECT_EQ(files::list_files("gzk").size(), 6);  // folders are not files
  EXPECT_EQ(files::list_folders("gzk"), QStringList({"sub"}));
  EXPECT_TRUE(files::list_files("none", "*.*").isEmpty());
}

TEST_F(ProgramDirTest, FileOperationsReportSuccessAndFailure) {
  put(path("a.txt"), "one");
  put(path("b.txt"), "two");
  EXPECT_TRUE(files::copy_file("A.TXT", "b.txt"));  // replaces
  EXPECT_EQ(get(path("b.txt")), "one");
  EXPECT_FALSE(files::copy_file("missing.txt", "c.txt"));
  EXPECT_FALSE(files::last_error().isEmpty());
  EXPECT_FALSE(QFile::exists(path("c.txt")));
  EXPECT_FALSE(files::copy_file("a.txt", "nofolder/c.txt"));

  EXPECT_TRUE(files::move_file("b.txt", "a.txt"));  // rename over an existing file
  EXPECT_FALSE(files::exists("b.txt"));
  EXPECT_EQ(get(path("a.txt")), "one");
  EXPECT_FALSE(files::move_file("b.txt", "d.txt"));

  EXPECT_TRUE(files::make_folder("x\\y\\z"));
  EXPECT_TRUE(files::make_folder("X/Y"));  // existing, any ASCII case
  EXPECT_TRUE(files::is_folder("x/y/z"));
  put(path("x/y/z/f.txt"), "f");
  EXPECT_FALSE(files::make_folder("a.txt"));  // a file is in the way
  EXPECT_TRUE(files::move_file("x", "w"));
  EXPECT_EQ(get(path("w/y/z/f.txt")), "f");
  EXPECT_TRUE(files::remove_folder("w"));
  EXPECT_FALSE(files::exists("w"));

  EXPECT_TRUE(files::delete_file("a.txt"));
  EXPECT_FALSE(files::delete_file("a.txt"));

  const QByteArray bytes("\x00\xff\r\n中", 7);
  EXPECT_TRUE(files::write_file("bin.dat", bytes));
  QByteArray back;
  EXPECT_TRUE(files::read_file("BIN.dat", &back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(files::read_file("none.dat", &back));
  EXPECT_FALSE(files::write_file("nofolder/x.dat", bytes));

  files::AppendFile log;
  ASSERT_TRUE(log.open("记录.txt"));
  EXPECT_TRUE(log.append_line("第一行"));
  log.close();
  ASSERT_TRUE(log.open("记录.txt"));
  EXPECT_TRUE(log.append_line("second"));
  log.close();
  EXPECT_EQ(get(path("记录.txt")), QByteArray("第一行\r\nsecond\r\n"));
}

TEST_F(ProgramDirTest, CopyFolderTreeCopiesEverythingAndCreatesTarget) {
  put(path("ys/spk/spkc.dat"), "goods");
  put(path("ys/spk/class/a.txt"), "a");
  put(path("ys/top.txt"), "top");
  put(path("ys/.git/config"), "skip");
  QDir(dir_).mkpath("ys/empty");
  put(path("spk/spkc.dat"), "old");

  // Window events are handled during the copy, not only after it.
  bool event_handled = false;
  QTimer::singleShot(0, [&] { event_handled = true; });
  EXPECT_TRUE(files::copy_folder_tree("ys", "."));
  EXPECT_TRUE(event_handled);
  EXPECT_EQ(get(path("spk/spkc.dat")), "goods");
  EXPECT_EQ(get(path("spk/class/a.txt")), "a");
  EXPECT_EQ(get(path("top.txt")), "top");
  EXPECT_TRUE(QFileInfo(path("empty")).isDir());
  EXPECT_FALSE(QFileInfo::exists(path(".git")));

  // A target inside the source is not copied into itself.
  EXPECT_TRUE(files::copy_folder_tree("spk", "spk/copy"));
  EXPECT_EQ(get(path("spk/copy/class/a.txt")), "a");
  EXPECT_FALSE(QFileInfo::exists(path("spk/copy/copy")));

  QDir(dir_).mkpath("src_empty");
  EXPECT_TRUE(files::copy_folder_tree("src_empty", "new/deep"));
  EXPECT_TRUE(QFileInfo(path("new/deep")).isDir());
}

TEST_F(ProgramDirTest, CopyFolderTreeDoesNotDescendIntoLinkedFolders) {
  put(path("src/a.txt"), "a");
  put(path("elsewhere/b.txt"), "b");
  ASSERT_TRUE(QFile::link(path("src"), path("src/up")));  // a link back to its own parent
  ASSERT_TRUE(QFile::link(path("elsewhere"), path("src/other")));
  ASSERT_TRUE(QFile::link(path("gone"), path("src/nowhere")));  // nothing to copy, no failure either
  EXPECT_TRUE(files::copy_folder_tree("src", "dst"));
  EXPECT_EQ(get(path("dst/a.txt")), "a");
  EXPECT_FALSE(QFileInfo::exists(path("dst/up")));
  EXPECT_FALSE(QFileInfo::exists(path("dst/other")));
  EXPECT_FALSE(QFileInfo(path("dst/nowhere")).isSymLink());
}

TEST_F(ProgramDirTest, CopyFolderTreeReportsWhatCouldNotBeCopied) {
  put(path("src/a.txt"), "a");
  put(path("src/sub/b.txt"), "b");
  put(path("src/z.txt"), "z");
  // A file where the tree needs a folder, and a folder where it needs a file.
  put(path("dst/sub"), "in the way");
  QDir(dir_).mkpath("dst/a.txt");

  EXPECT_FALSE(files::copy_folder_tree("src", "dst"));
  EXPECT_FALSE(files::last_error().isEmpty());
  EXPECT_EQ(get(path("dst/z.txt")), "z");  // the rest is still copied

  EXPECT_FALSE(files::copy_folder_tree("no_such_folder", "dst2"));
  put(path("blocker"), "file");
  EXPECT_FALSE(files::copy_folder_tree("src", "blocker"));
}

namespace {

// Everything in the folder, hidden names too.
QStringList everything_in(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// A write that fails at any step before the rename leaves the old file byte-equal
// and nothing beside it, and says why; one that fails to sync the folder after the
// rename has the new bytes in place but still says it failed. The same for a copy.
TEST_F(ProgramDirTest, AFailedWholeFileWriteKeepsTheOldFileAndSaysSo) {
  using files::WriteStep;
  const QByteArray old_bytes("[备份目录]\r\n路径=/old\r\n");
  const QByteArray new_bytes(100000, 'n');
  const struct {
    const char* what;
    WriteStep step;
    bool new_in_place;
  } cases[] = {
      {"create", WriteStep::kCreate, false}, {"write", WriteStep::kWrite, false},
      {"sync", WriteStep::kSyncFile, false}, {"close", WriteStep::kClose, false},
      {"rename", WriteStep::kRename, false}, {"folder sync", WriteStep::kSyncFolder, true},
  };
  put(path("source.bin"), new_bytes);
  for (const auto& c : cases) {
    for (const bool copy : {false, true}) {
      const std::string what = std::string(c.what) + (copy ? " (copy)" : "");
      put(path("cfg/vmd.ini"), old_bytes);
      bool written = true;
      {
        const tessaro_test::WriteFailure full(c.step);
        written = copy ? files::copy_file("source.bin", "cfg/vmd.ini") : files::write_file("cfg/vmd.ini", new_bytes);
        EXPECT_EQ(full.reached(), 1) << what;
      }
      EXPECT_FALSE(written) << what;
      EXPECT_TRUE(files::last_error().contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << what << " "
                                                                                          << files::last_error().toStdString();
      EXPECT_EQ(get(path("cfg/vmd.ini")), c.new_in_place ? new_bytes : old_bytes) << what;
      EXPECT_EQ(everything_in(path("cfg")), QStringList{"vmd.ini"}) << what;
    }
  }
  // A file that was not there is still not there.
  {
    const tessaro_test::WriteFailure full(WriteStep::kWrite);
    EXPECT_FALSE(files::write_file("cfg/new.ini", new_bytes));
  }
  EXPECT_EQ(everything_in(path("cfg")), QStringList{"vmd.ini"});
  // With nothing injected the same write goes through.
  EXPECT_TRUE(files::write_file("cfg/vmd.ini", old_bytes));
  EXPECT_EQ(get(path("cfg/vmd.ini")), old_bytes);
}

// The system refusing the bytes beyond a size, as a full disk refuses them: the
// write fails, and the file keeps every old byte (not a cut-off or empty file).
TEST_F(ProgramDirTest, AWriteTheDiskRefusesLeavesTheOldFileWhole) {
  const QByteArray old_bytes(50, 'o');
  for (const qsizetype size : {qsizetype(200), qsizetype(1) << 20}) {
    put(path("vmd.ini"), old_bytes);
    bool written = true;
    {
      const tessaro_test::DiskLimit full(100);
      written = files::write_file("vmd.ini", QByteArray(size, 'n'));
    }
    EXPECT_FALSE(written) << size;
    EXPECT_EQ(get(path("vmd.ini")), old_bytes) << size;
    EXPECT_EQ(everything_in(dir_).filter("vmd"), QStringList{"vmd.ini"}) << size;
  }
}

// A rewritten file keeps its mode; a link is followed, not replaced by a file.
TEST_F(ProgramDirTest, AWholeFileWriteKeepsTheModeAndFollowsALink) {
  put(path("shared.ini"), "a");
  ASSERT_EQ(::chmod(QFile::encodeName(path("shared.ini")).constData(), 0640), 0);
  ASSERT_TRUE(files::write_file("shared.ini", "b"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path("shared.ini")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_TRUE(QFile::link(path("shared.ini"), path("link.ini")));
  ASSERT_TRUE(files::write_file("link.ini", "c"));
  EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
  EXPECT_EQ(get(path("shared.ini")), "c");
}

// What a write stopped by a kill left beside its file goes; names that only look
// like it stay.
TEST_F(ProgramDirTest, WriteLeftoversAreRecognisedAndRemoved) {
  const struct {
    const char* name;
    bool leftover;
  } names[] = {
      {".vmd.ini.writing-a1B2c3", true}, {".main.fg.writing-ZZZZZZ", true}, {".x.writing-000000", true},
      {"vmd.ini.writing-a1B2c3", false}, {".vmd.ini.writing-a1B2c", false}, {".vmd.ini.writing-a1B2c34", false},
      {".vmd.ini.writing-a1B2-3", false}, {".writing-a1B2c3", false},      {"vmd.ini", false},
  };
  for (const auto& n : names) {
    EXPECT_EQ(files::is_write_leftover(QString::fromUtf8(n.name)), n.leftover) << n.name;
    put(path(QString("lsk/") + n.name), "x");
  }
  EXPECT_TRUE(files::remove_write_leftovers(path("lsk")));
  for (const auto& n : names) EXPECT_EQ(QFileInfo::exists(path(QString("lsk/") + n.name)), !n.leftover) << n.name;
  EXPECT_FALSE(files::remove_write_leftovers(path("lsk")));
}

// The start's walk lists the program folder once: the leftovers go and the folders
// come back as list_folders gives them, links to folders among them.
TEST_F(ProgramDirTest, OneListingRemovesLeftoversAndGivesTheFolders) {
  for (const char* folder : {"walk/spk", "walk/Hsk", "walk/.replace", "walk/zz"}) QDir(dir_).mkpath(folder);
  for (const char* file : {"walk/vmd.ini", "walk/.vmd.ini.writing-a1B2c3", "walk/.hidden"}) put(path(file), "x");
  ASSERT_TRUE(QFile::link(path("walk/zz"), path("walk/linked")));
  ASSERT_TRUE(QFile::link(path("walk/vmd.ini"), path("walk/file_link")));
  ASSERT_TRUE(QFile::link(path("walk/none"), path("walk/dangling")));
  const QStringList expected{"Hsk", "linked", "spk", "zz"};
  ASSERT_EQ(files::list_folders(path("walk")), expected);
  QStringList folders{"left over from before"};
  EXPECT_TRUE(files::remove_write_leftovers(path("walk"), &folders));
  EXPECT_EQ(folders, expected);
  EXPECT_FALSE(QFileInfo::exists(path("walk/.vmd.ini.writing-a1B2c3")));
  EXPECT_TRUE(QFileInfo::exists(path("walk/.hidden")));
  EXPECT_FALSE(files::remove_write_leftovers(path("walk"), &folders));
  EXPECT_EQ(folders, expected);
  EXPECT_FALSE(files::remove_write_leftovers(path("missing"), &folders));
  EXPECT_TRUE(folders.isEmpty());
}

// The start removes what a write stopped by a kill left, in the program folder
// itself (the settings file's) and in its folders.
TEST_F(ProgramDirTest, TheStartRemovesWhatAStoppedWriteLeft) {
  put(path(".vmd.ini.writing-Ab3dE9"), "cut");
  put(path("spk/.spfl.dat.writing-000000"), "cut");
  put(path("spk/.keep"), "");
  put(path("vmd.ini"), "whole");
  EXPECT_TRUE(platform::files::recover_after_stop(dir_));
  EXPECT_EQ(everything_in(dir_), (QStringList{"spk", "vmd.ini"}));
  EXPECT_EQ(everything_in(path("spk")), QStringList{".keep"});
}
