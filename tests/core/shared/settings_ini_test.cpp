// The settings routines over a real encrypted file.
#include "core/shared/settings_ini.h"

#include <QFile>

#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace {

// The helpers fix one file and one password, so a test that needs another path or a wrong password
// calls core::settings_ini_* directly.
class SettingsIniTest : public tessaro_test::ProgramDirTest {
 protected:
  QString file() const { return path("vmd.ini"); }
  QString password() const { return platform::settings::settings_password(); }
  // Returns the bytes as they lie on disk, before any decryption, so comparing two results also
  // shows a rewrite that left every setting the same.
  QByteArray raw() const {
    QByteArray bytes;
    platform::files::read_file(file(), &bytes);
    return bytes;
  }
  bool write(const QString& section, const QString& key, const QString& value) {
    return core::settings_ini_write(file(), password(), section, key, value);
  }
  // The default tells two outcomes apart: "默认" means the file was read but holds no such key,
  // while an empty result means the file itself could not be read.
  QString read(const QString& section, const QString& key, const QString& def = "默认") {
    return core::settings_ini_read(file(), password(), section, key, def);
  }
};

TEST_F(SettingsIniTest, WritesAndReadsBackEncrypted) {
  EXPECT_TRUE(write("标题控制", "横向", "尺码"));
  EXPECT_TRUE(write("标题控制", "纵向", "颜色"));
  EXPECT_TRUE(write("零售用户", "仓库名称", "主仓库"));
  // Writes the first key a second time: the reads below must give the new value and leave its
  // neighbour 纵向 alone.
  EXPECT_TRUE(write("标题控制", "横向", "型号"));
  EXPECT_EQ(read("标题控制", "横向"), "型号");
  EXPECT_EQ(read("标题控制", "纵向"), "颜色");
  EXPECT_EQ(read("零售用户", "仓库名称"), "主仓库");
  EXPECT_EQ(read("零售用户", "仓库编号"), "默认");
  // Nothing in this test stores "401", so it is the fallback that comes with the constant, used
  // when the caller passes no default.
  EXPECT_EQ(core::settings_ini_read(file(), password(), core::general_settings::kRetailWarehouseCode), "401");
  // Never stored as text.
  EXPECT_FALSE(raw().contains(QByteArray("标题控制")));
  EXPECT_FALSE(raw().contains(QByteArray("尺码")));
}

TEST_F(SettingsIniTest, RefusedValuesLeaveTheFileUntouched) {
  ASSERT_TRUE(write("备份目录", "路径", "/home/店/备份"));
  const QByteArray before = raw();
  // An entry is one line split at its "=", so a second "=" or a line break in a value would damage
  // the line; blank values are refused too.
  for (const char* value : {"", "   ", "a=b", "第一行\r\n第二行", "行\n"}) {
    EXPECT_FALSE(write("备份目录", "路径", QString::fromUtf8(value))) << value;
  }
  // Section, key and file name are checked as well as the value.
  EXPECT_FALSE(write("备份目录", "路=径", "x"));
  EXPECT_FALSE(write("", "路径", "x"));
  EXPECT_FALSE(write("备份目录", " ", "x"));
  EXPECT_FALSE(core::settings_ini_write(" ", password(), "备份目录", "路径", "x"));
  EXPECT_EQ(raw(), before);
  EXPECT_EQ(read("备份目录", "路径"), "/home/店/备份");
}

// Keys that belong together go in one save: all of them, or (one refused) none.
TEST_F(SettingsIniTest, SeveralKeysAreStoredAllOrNone) {
  ASSERT_TRUE(write("备份目录", "路径", "/旧"));
  // Entries apply in list order, so of the two values for 路径 the later "/最新" stays.
  EXPECT_TRUE(core::settings_ini_write(file(), password(),
                                       {{"备份目录", "路径", "/新"}, {"备份目录", "备份时间", "2026-03-01"},
                                        {"标题控制", "横向", "尺码"}, {"备份目录", "路径", "/最新"}}));
  EXPECT_EQ(read("备份目录", "路径"), "/最新");
  EXPECT_EQ(read("备份目录", "备份时间"), "2026-03-01");
  EXPECT_EQ(read("标题控制", "横向"), "尺码");
  const QByteArray before = raw();
  // The first entry is valid on its own; it must not be stored, because the second is refused for
  // its "=".
  EXPECT_FALSE(core::settings_ini_write(file(), password(), {{"备份目录", "路径", "/别处"}, {"备份目录", "备份时间", "a=b"}}));
  // An empty batch reports failure and does not count as a save with nothing to do.
  EXPECT_FALSE(core::settings_ini_write(file(), password(), QList<core::SettingsEntry>{}));
  EXPECT_EQ(raw(), before);
}

TEST_F(SettingsIniTest, UnreadableFileReadsEmptyWhateverTheDefault) {
  EXPECT_EQ(read("标题控制", "横向", "尺码"), "");  // missing file
  ASSERT_TRUE(write("标题控制", "横向", "型号"));
  EXPECT_EQ(core::settings_ini_read(file(), "另一个密码", "标题控制", "横向", "尺码"), "");
  EXPECT_EQ(core::settings_ini_read(file(), QString(), "标题控制", "横向", "尺码"), "");
  // A wrong password cannot write either, and the file stays readable.
  EXPECT_FALSE(core::settings_ini_write(file(), "另一个密码", "标题控制", "横向", "x"));
  EXPECT_EQ(read("标题控制", "横向"), "型号");
}

// An empty password works when writing and reading both use it; it fails only on a file written
// with another one.
TEST_F(SettingsIniTest, FlagFileWithTheEmptyPassword) {
  ASSERT_TRUE(platform::files::make_folder(path("vmd")));
  EXPECT_TRUE(core::settings_ini_write(path("vmd/vmd.ini"), QString(), "开始", "打开", "1"));
  EXPECT_EQ(core::settings_ini_read(path("vmd/vmd.ini"), QString(), "开始", "打开"), "1");
}

}  // namespace
