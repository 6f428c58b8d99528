#include <QDir>
#include <QFile>

#include "platform/files/program_dir.h"
#include "support/program_dir_fixture.h"

using tessaro_test::ProgramDirTest;
using platform::files::resolve_path;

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
