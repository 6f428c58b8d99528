#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "goods/size_details.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace goods {
namespace {

using platform::db::FieldType;
using platform::db::Table;
using Kind = SizeDetailRow::Kind;

class SizeDetailTitlesTest : public tessaro_test::ProgramDirTest {
 protected:
  // The line of the key as the file holds it.
  QString stored_line(const QString& key) {
    QFile file(path("cspz.ini"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n")) {
      if (line.startsWith(key + "=")) return line;
    }
    return QString();
  }
};

// The value is stored as it reads back: an empty fifth title is an empty last
// piece, with no blank after it that reading would drop.
TEST_F(SizeDetailTitlesTest, EmptyFifthTitleIsStoredAsItReadsBack) {
  ASSERT_TRUE(save_detail_titles("服装", {"型号", "身高", "胸围", "腰围", ""}));
  EXPECT_EQ(stored_line("服装"), "服装=型号/身高/胸围/腰围/");
  const QStringList titles = read_detail_titles("服装", 1);
  EXPECT_EQ(titles, (QStringList{"型号", "身高", "胸围", "腰围", ""}));
  // Saving what was read back stores the same value again.
  ASSERT_TRUE(save_detail_titles("服装", titles));
  EXPECT_EQ(stored_line("服装"), "服装=型号/身高/胸围/腰围/");
}

// A title holding "/" would split into two when read back, and the fifth would be
// lost; a class title the settings line cannot hold as its key is no key.
TEST_F(SizeDetailTitlesTest, TitlesAndClassNamesThatBreakTheLineAreRefused) {
  struct Case {
    const char* class_title;
    QStringList titles;
  };
  const Case cases[] = {
      {"服装", {"型号", "身高/cm", "胸围", "腰围", "臀围"}},
      {"[特价]", {"型号", "身高", "胸围", "腰围", "臀围"}},
      {"S=M", {"型号", "身高", "胸围", "腰围", "臀围"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.class_title);
    EXPECT_FALSE(detail_titles_refusal(QString::fromUtf8(c.class_title), c.titles).isEmpty());
    EXPECT_FALSE(save_detail_titles(QString::fromUtf8(c.class_title), c.titles));
  }
  EXPECT_FALSE(QFile::exists(path("cspz.ini")));
  // Class titles are told apart by case: "S" and "s" are two classes.
  ASSERT_TRUE(save_detail_titles("S", {"a", "b", "c", "d", "e"}));
  ASSERT_TRUE(save_detail_titles("s", {"v", "w", "x", "y", "z"}));
  EXPECT_EQ(read_detail_titles("S", 1), (QStringList{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(read_detail_titles("s", 1), (QStringList{"v", "w", "x", "y", "z"}));
}

TEST_F(SizeDetailTitlesTest, StoredValuesAreReadAsFiveTitles) {
  ASSERT_TRUE(platform::settings::ini_write(path("cspz.ini"), "配置", "鞋子", "脚长/鞋宽"));
  ASSERT_TRUE(platform::settings::ini_write(path("cspz.ini"), "配置", "帽子", "a/b/c/d/e/f/g"));
  EXPECT_EQ(read_detail_titles("鞋子", 1), (QStringList{"脚长", "鞋宽", "", "", ""}));
  EXPECT_EQ(read_detail_titles("帽子", 1), (QStringList{"a", "b", "c", "d", "e"}));
  // No key: the industry's default list.
  EXPECT_EQ(read_detail_titles("裤子", 1), (QStringList{"型号", "身高", "胸围", "腰围", "臀围"}));
  EXPECT_EQ(read_detail_titles("裤子", 3), (QStringList{"型号", "重量", "长", "宽", "高"}));
  EXPECT_EQ(read_detail_titles("裤子", 7), (QStringList{"型号", "身高", "胸围", "腰围", "臀围"}));
}

TEST_F(SizeDetailTitlesTest, ReservedKeysAreRefused) {
  const QString subjects = "资产类,现金,借/资产类,银行存款,借";
  ASSERT_TRUE(platform::settings::ini_write(path("cspz.ini"), "配置", "明细", subjects));
  for (const QString& key : {QString("明细"), QString("一级")}) {
    EXPECT_TRUE(is_reserved_title_key(key));
    EXPECT_FALSE(save_detail_titles(key, {"型号", "身高", "胸围", "腰围", "臀围"}));
    // A class of that name reads the default titles, never the subject list.
    EXPECT_EQ(read_detail_titles(key, 1), (QStringList{"型号", "身高", "胸围", "腰围", "臀围"}));
  }
  EXPECT_EQ(platform::settings::ini_read(path("cspz.ini"), "配置", "明细"), subjects);
  EXPECT_FALSE(is_reserved_title_key("明细表"));
}

TEST_F(SizeDetailTitlesTest, ListGroupsSizesUnderTitlesAndClasses) {
  const QString password = platform::settings::table_password();
  const QString sizes = path("spcm.edb");
  ASSERT_TRUE(platform::db::create_table(sizes,
                                         {{"一", FieldType::kText, 120},
                                          {"二", FieldType::kText, 20},
                                          {"三", FieldType::kText, 20},
                                          {"四", FieldType::kText, 120}},
                                         password));
  {
    Table t(sizes, password);
    ASSERT_TRUE(t.append({"服装/女士服装", "中码", "", "&160&84&64&88"}));
    ASSERT_TRUE(t.append({"服装/女士服装", "小码"}));
    ASSERT_TRUE(t.append({"服装/男士服装", "小码", "", "&165&84&75&88"}));
    ASSERT_TRUE(t.append({"服装/男士服装", "中码"}));
  }
  QDir().mkpath(path("lsk"));
  const QList<SizeWithDetails> read = read_sizes_with_details(sizes, path("lsk/lscmk.edb"), password);
  ASSERT_EQ(read.size(), 2);
  const QList<SizeDetailRow> rows = build_size_detail_rows(read, 1);
  const QList<SizeDetailRow> expected{
      {Kind::kTitles, {"服装", "型号", "身高", "胸围", "腰围", "臀围"}},
      {Kind::kClass, {"男士服装", "", "", "", "", ""}},
      {Kind::kSize, {"小码", "", "165", "84", "75", "88"}},
      {Kind::kClass, {"女士服装", "", "", "", "", ""}},
      {Kind::kSize, {"中码", "", "160", "84", "64", "88"}},
  };
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace goods
