#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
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
    // Copies of files readable by anyone are the shop's too.
    for (const char* name : {"a.ini", "t.edb"}) {
      ASSERT_TRUE(QFile::setPermissions(folder + "/" + name, owner | QFile::ReadGroup | QFile::ReadOther));
      ASSERT_TRUE(platform::files::copy_file(folder + "/" + name, folder + "/copy-" + name));
      EXPECT_EQ(QFile::permissions(folder + "/copy-" + name),
                owner | (c.file & group ? QFile::Permissions(QFile::ReadGroup) : QFile::Permissions()))
          << name;
    }
  }
  ::umask(before);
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
