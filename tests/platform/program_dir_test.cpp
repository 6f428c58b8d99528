#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>

#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"

using tessaro_test::ProgramDirTest;
using platform::files::resolve_path;

// What the program makes is the shop's alone: its owner's, or its program
// folder's group's when that folder is shared with its group.
TEST_F(ProgramDirTest, FoldersAndFilesMadeAfterwardsArePrivateToTheShop) {
  struct Case {
    QFile::Permissions program_folder;
    QFile::Permissions folder;
    QFile::Permissions file;
  };
  const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
  const auto group = QFile::ReadGroup | QFile::WriteGroup;
  const auto run = QFile::ExeOwner | QFile::ExeUser;
  const Case cases[] = {
      {owner | run | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther, owner | run, owner},
      {owner | run | group | QFile::ExeGroup, owner | run | group | QFile::ExeGroup, owner | group},
  };
  const mode_t before = ::umask(022);
  for (const Case& c : cases) {
    ASSERT_TRUE(QFile::setPermissions(dir_, c.program_folder));
    platform::files::keep_shop_files_private();
    const QString folder = dir_ + "/spk" + QString::number(int(c.file));
    ASSERT_TRUE(platform::files::make_folder(folder));
    ASSERT_TRUE(platform::files::write_file(folder + "/a.ini", "x"));
    ASSERT_TRUE(platform::db::create_table(folder + "/t.edb", {{"a", platform::db::FieldType::kInt}}, "p"));
    EXPECT_EQ(QFile::permissions(folder), c.folder);
    EXPECT_EQ(QFile::permissions(folder + "/a.ini"), c.file);
    EXPECT_EQ(QFile::permissions(folder + "/t.edb"), c.file);
    // A copy is a new file of the shop, whatever the source's mode.
    for (const char* name : {"a.ini", "t.edb"}) {
      ASSERT_TRUE(QFile::setPermissions(folder + "/" + name, owner | QFile::ReadGroup | QFile::ReadOther));
      ASSERT_TRUE(platform::files::copy_file(folder + "/" + name, folder + "/copy-" + name));
      EXPECT_EQ(QFile::permissions(folder + "/copy-" + name), c.file) << name;
    }
  }
  ::umask(before);
}

// In a program folder shared with its group (2770), everything the first run
// copies from ys is the group's to write, and another account of the group writes
// the customer table.
TEST_F(ProgramDirTest, AnotherAccountOfTheGroupWritesWhatTheFirstRunCopied) {
  const gid_t group = 65534;
  const uid_t other = 65534;
  ASSERT_EQ(::chmod(QFile::encodeName(dir_).constData(), 02770), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(QFile::encodeName(dir_).constData(), ::geteuid(), group), 0);
  }
  const mode_t before = ::umask(022);
  platform::files::keep_shop_files_private();
  ASSERT_TRUE(platform::files::copy_folder_tree(tessaro_test::ys_dir(), dir_));
  QDirIterator it(dir_, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const auto group_rw = QFile::ReadGroup | QFile::WriteGroup;
    EXPECT_EQ(info.permissions() & group_rw, group_rw) << info.filePath().toStdString();
    files += info.isFile();
  }
  EXPECT_GT(files, 20);
  ::umask(before);
  if (!root) GTEST_SKIP() << "another account of the group can be played by root only";
  QProcess child;
  child.setChildProcessModifier([] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(other) != 0) ::_exit(9);
  });
  child.start(tessaro_test::built_program("db_crash_child"), {"--append", path("khk/khsz.edb"), platform::settings::table_password()});
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

TEST_F(ProgramDirTest, ResolvePathMatchesExistingNamesWithoutAsciiCase) {
  QDir(dir_).mkpath("SPK");
  QFile f(dir_ + "/SPK/Spkc.EDT");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QDir(dir_).mkpath("软件说明");

  struct Case {
    const char* in;
    QString out;
  } cases[] = {
      {"spk\\spkc.edt", dir_ + "/SPK/Spkc.EDT"},
      {"SPK/SPKC.edt", dir_ + "/SPK/Spkc.EDT"},
      {"spk\\NEW.edb", dir_ + "/SPK/new.edb"},
      {"Lsk\\A\\B.ini", dir_ + "/lsk/a/b.ini"},
      {"软件说明", dir_ + "/软件说明"},
      {"", dir_},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_path(QString::fromUtf8(c.in)), c.out) << c.in;
  }
  // Absolute paths outside the program directory are used as given.
  EXPECT_EQ(resolve_path("/tmp/Backup\\X.zip"), "/tmp/Backup/X.zip");
  EXPECT_EQ(resolve_path(dir_ + "\\spk\\spkc.edt"), dir_ + "/SPK/Spkc.EDT");
}

// Windows of every kind take their scratch names from one serial: windows opened
// in any order never share a name, even two kinds that end their names alike.
TEST(WindowSuffix, NoTwoWindowsOfARunShareAName) {
  const QString tags[] = {"_xs", "-", "总账-", "_xs", "-", "-", "总账-", "_mx"};
  QSet<QString> taken;
  for (int round = 0; round < 3; ++round) {
    for (const QString& tag : tags) {
      const QString suffix = platform::files::new_window_suffix(tag);
      EXPECT_TRUE(suffix.startsWith(tag)) << suffix.toStdString();
      bool numeric = false;
      EXPECT_GT(suffix.mid(tag.size()).toInt(&numeric), 0) << suffix.toStdString();
      EXPECT_TRUE(numeric) << suffix.toStdString();
      EXPECT_FALSE(taken.contains(suffix)) << suffix.toStdString();
      taken.insert(suffix);
    }
  }
}
