/*
 * Checks reading and writing single keys in settings files, comparing whole files byte by byte as
 * well as the values read back. Input files are written raw, so their encoding, blanks and line
 * ends are exactly known. Reading accepts GBK or marked UTF-8, while each successful write leaves
 * the whole file as marked UTF-8 with CR LF. Writes that could not be read back, or that the disk
 * refuses, must leave the old bytes in place and set an error text.
 */
#include "platform/settings/ini_file.h"

#include <QFile>

#include "platform/files/files.h"
#include "platform/settings/encrypted_file.h"
#include "platform/settings/settings_text.h"
#include "platform/text/gbk.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

using platform::settings::ini_read;
using platform::settings::ini_write;
using tessaro_test::ProgramDirTest;

namespace {

// A missing file and an empty one both give an empty array.
QByteArray file_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces any earlier content. The assertion needs a void function and, when it fails, leaves
// only this helper, not the calling test.
void put_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST_F(ProgramDirTest, IniReadFindsKeysByProfileRules) {
  // The mark at the start, the blanks around the section and key, and a second "title" under
  // another section each test one reading rule. The value itself contains "=", so splitting at the
  // last one would lose part of it.
  put_file(path("a.ini"),
      "\xEF\xBB\xBF"
      " [Print] \r\n"
      "  Title  =  月报表 = 2  \r\n"
      "纸型=A4\r\n"
      "\r\n"
      "[other]\r\n"
      "title=wrong\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"print", "TITLE", "月报表 = 2"},  // names without ASCII case, value after the first "="
      {" PRINT ", " title ", "月报表 = 2"},
      {"Print", "纸型", "A4"},
      {"print", "none", "默认"},     // missing key
      {"missing", "title", "默认"},  // missing section
      {"other", "TITLE", "wrong"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini_read("a.ini", QString::fromUtf8(c.section), QString::fromUtf8(c.key), "默认"),
              QString::fromUtf8(c.want))
        << c.section << "/" << c.key;
  }
  // A missing file behaves like a missing key: the caller's default comes back, or an empty text
  // if none was given.
  EXPECT_EQ(ini_read("nothere.ini", "print", "title", "默认"), "默认");
  EXPECT_EQ(ini_read("nothere.ini", "print", "title"), "");
}

TEST_F(ProgramDirTest, IniWritePlacesKeysAndKeepsTheRest) {
  // The path resolves to new.ini, the name the following writes use, so they must all land in one
  // file.
  ASSERT_TRUE(ini_write("sub/../new.ini", "打印", "标题", "销售单"));  // creates the file
  ASSERT_TRUE(ini_write("new.ini", "打印", "纸型", "9"));
  ASSERT_TRUE(ini_write("new.ini", "其他", "x", "1"));
  // A key missing from the first section goes before the next section, after the
  // section's last entry.
  ASSERT_TRUE(ini_write("new.ini", "打印", "行数", "30"));
  ASSERT_TRUE(ini_write("NEW.ini", "打印", "标题", "采购单"));  // replaces
  EXPECT_EQ(file_bytes(path("new.ini")),
            QByteArray("\xEF\xBB\xBF[打印]\r\n标题=采购单\r\n纸型=9\r\n行数=30\r\n[其他]\r\nx=1\r\n"));

  // The file has no mark, but its ASCII text reads the same in GBK; the first write adds the mark.
  put_file(path("b.ini"), "[A]\r\nKey = old \r\n\r\n[B]\r\nk=1\r\n");
  // Only what follows "=" is replaced. "Key = old " becomes "Key =new": the name keeps its
  // spelling and the blank before "=", while the blanks around the old value go.
  ASSERT_TRUE(ini_write("b.ini", "a", "KEY", "new"));
  // The new key goes right after the last entry of [A], before the blank line that separates it
  // from [B].
  ASSERT_TRUE(ini_write("b.ini", "a", "second", "2"));
  EXPECT_EQ(file_bytes(path("b.ini")),
            QByteArray("\xEF\xBB\xBF[A]\r\nKey =new\r\nsecond=2\r\n\r\n[B]\r\nk=1\r\n"));
  EXPECT_EQ(ini_read("b.ini", "A", "key"), "new");
}

TEST_F(ProgramDirTest, IniWriteRefusesWhatCannotBeReadBack) {
  ASSERT_TRUE(ini_write("c.ini", "s", "k", "v"));
  const QByteArray before = file_bytes(path("c.ini"));
  // Each case would change meaning on the way back: a line break splits the entry, "a=b" would be
  // read as key "a", and an empty section or a blank key names nothing. The blank ending one of
  // the values is the full-width one, which counts as a blank too.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"s", "k", "two\r\nlines"}, {"s", "k", "line\nbreak"}, {"s", "a=b", "v"}, {"", "k", "v"},
      {"s", "  ", "v"},           {"s\nt", "k", "v"},
      // Read back without the blanks at their ends, or as a section header.
      {"s", "k", " v"},           {"s", "k", "v "},           {"s", "k", "v　"},
      {"s", "[特价]", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ini_write("c.ini", QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                           QString::fromUtf8(c.value)))
        << c.section << "/" << c.key << "/" << c.value;
    EXPECT_FALSE(platform::settings::ini_last_error().isEmpty());
  }
  // One comparison after the loop is enough, since a change made by any of the refused writes
  // would still show.
  EXPECT_EQ(file_bytes(path("c.ini")), before);
  EXPECT_EQ(ini_read("c.ini", "s", "k"), "v");
}

// Only the mark says UTF-8: GBK bytes may happen to be valid UTF-8 ("职位").
TEST_F(ProgramDirTest, IniReadsUnmarkedFilesAsGbkAndMarkedOnesAsUtf8) {
  put_file(path("gbk.ini"), platform::text::to_gbk("[人员]\r\n职位=店长\r\n"));
  EXPECT_EQ(ini_read("gbk.ini", "人员", "职位"), "店长");
  put_file(path("utf8.ini"), QByteArray("\xEF\xBB\xBF") + QString("[人员]\r\n职位=店长\r\n").toUtf8());
  EXPECT_EQ(ini_read("utf8.ini", "人员", "职位"), "店长");
  // In GBK these two characters are D6 B0 CE BB, which also form two valid two-byte UTF-8
  // sequences. Trying UTF-8 first would therefore succeed and return the wrong text.
  EXPECT_EQ(platform::settings::decode_settings_text(platform::text::to_gbk("职位")), "职位");
  // Joined text carries the mark, so that the rule above reads it back as UTF-8.
  EXPECT_TRUE(platform::settings::join_settings_lines({"a"}).startsWith("\xEF\xBB\xBF"));
}

TEST_F(ProgramDirTest, IniKeysMatchedExactlyWhenAskedTo) {
  using platform::settings::KeyMatch;
  ASSERT_TRUE(ini_write("k.ini", "配置", "S", "a", KeyMatch::kExact));
  // With the default matching this write would find "S" and replace its value instead of adding a
  // second key.
  ASSERT_TRUE(ini_write("k.ini", "配置", "s", "b", KeyMatch::kExact));
  EXPECT_EQ(ini_read("k.ini", "配置", "S", "", KeyMatch::kExact), "a");
  EXPECT_EQ(ini_read("k.ini", "配置", "s", "", KeyMatch::kExact), "b");
  EXPECT_EQ(ini_read("k.ini", "配置", "s"), "a");  // the classic rule: the first of either case
}

TEST_F(ProgramDirTest, IniReadsGbkFilesAndRewritesThemAsUtf8) {
  put_file(path("gbk.ini"), platform::text::to_gbk("[记帐凭证]\r\n标题=记账凭证\r\n"));
  EXPECT_EQ(ini_read("gbk.ini", "记帐凭证", "标题"), "记账凭证");
  ASSERT_TRUE(ini_write("gbk.ini", "记帐凭证", "行数", "5"));
  // The title line was not part of the write but is converted too; a file half in GBK and half in
  // UTF-8 could not be decoded.
  EXPECT_EQ(file_bytes(path("gbk.ini")), QByteArray("\xEF\xBB\xBF[记帐凭证]\r\n标题=记账凭证\r\n行数=5\r\n"));
  // A file with bare LF line ends reads the same.
  put_file(path("lf.ini"), "[s]\nk=v\n");
  EXPECT_EQ(ini_read("lf.ini", "s", "k"), "v");
}

// A plain and an enciphered settings file on a disk that refuses the write: the
// save fails with the cause, and the file keeps every byte it had.
TEST_F(ProgramDirTest, ASettingsSaveOnAFullDiskKeepsTheFileAndSaysWhy) {
  using platform::files::WriteStep;
  const QString plain = path("bbbj.ini");
  // The plain file starts in GBK, so a write that went through would change every Chinese text in
  // it, not just the title.
  put_file(plain, platform::text::to_gbk(QStringLiteral("[利润打印设置]\r\n标题=利润表\r\n")));
  const QString sealed = path("vmd.ini");
  {
    platform::settings::EncryptedFile file;
    ASSERT_TRUE(file.open(sealed, "pw", platform::settings::EncryptedFile::Mode::kReadWrite));
    ASSERT_TRUE(file.append_line(QStringLiteral("[备份目录]")) && file.append_line(QStringLiteral("路径=/old")));
    ASSERT_TRUE(file.save());
  }
  // The folder sync is left out because it comes after the rename, when the new bytes are already
  // in place and the old ones could not be expected.
  for (const WriteStep step : {WriteStep::kWrite, WriteStep::kSyncFile, WriteStep::kClose, WriteStep::kRename}) {
    const QByteArray plain_before = file_bytes(plain), sealed_before = file_bytes(sealed);
    {
      // The injected failure lasts until the end of this block and covers both saves. Opening the
      // enciphered file only reads it, so that must still succeed.
      const tessaro_test::WriteFailure full(step);
      EXPECT_FALSE(ini_write(plain, QStringLiteral("利润打印设置"), QStringLiteral("标题"), QStringLiteral("新")));
      EXPECT_TRUE(platform::settings::ini_last_error().contains(plain)) << platform::settings::ini_last_error().toStdString();
      platform::settings::EncryptedFile file;
      ASSERT_TRUE(file.open(sealed, "pw", platform::settings::EncryptedFile::Mode::kReadWrite));
      ASSERT_TRUE(file.append_line(QStringLiteral("路径=/new")));
      EXPECT_FALSE(file.save());
    }
    // Compared after the block, when writes work again, and for each step against bytes taken just
    // before it.
    EXPECT_EQ(file_bytes(plain), plain_before);
    EXPECT_EQ(file_bytes(sealed), sealed_before);
  }
  EXPECT_EQ(ini_read(plain, QStringLiteral("利润打印设置"), QStringLiteral("标题"), QString()), QStringLiteral("利润表"));
}
