#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include "support/program_dir_fixture.h"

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
  EXPECT_TRUE(files::copy_folder_tree("src", "dst"));
  EXPECT_EQ(get(path("dst/a.txt")), "a");
  EXPECT_FALSE(QFileInfo::exists(path("dst/up")));
  EXPECT_FALSE(QFileInfo::exists(path("dst/other")));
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
