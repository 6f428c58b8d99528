/*
 * Exercises print settings as they pass through an ini section, and the parsers that turn the
 * stored texts into paper codes, fonts and field lists. One section is read by two readers, one
 * for the set-up window and one for the report, which share the caller's defaults but differ in
 * some margins and in how they treat empty texts. The round trip runs in a program directory
 * fixture; the parser checks need no file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <limits>

#include "core/shared/print_settings.h"
#include "matrix_test_print.h"
#include "platform/settings/ini_file.h"
#include "support/program_dir_fixture.h"

using namespace core;
using platform::settings::ini_write;

namespace {

class PrintSettingsKeysTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("tjk"));
    // Only the folder is created, so the first reads in a test find no ini file and return
    // defaults.
    file_ = path("tjk/dycc.ini");
  }
  QString file_;
};

}  // namespace

TEST_F(PrintSettingsKeysTest, KeysRoundTripAndEachReaderHasItsDefaults) {
  PrintSettingsDefaults d;
  d.title = "T";
  d.paper = "2";
  d.orientation = "0";
  d.rows = "";
  d.title_font = "黑体,12";
  d.table_font = "宋体,12";
  d.row_height = "65";
  d.fields = "1,1";

  const PrintSettings window = read_print_settings_for_window(file_, "商品统计表", d);
  EXPECT_EQ(window.preview, "真");
  EXPECT_EQ(window.title, "T");
  EXPECT_EQ(window.line_style, "1");
  EXPECT_EQ(window.serial, "假");
  EXPECT_EQ(window.select_all, "假");
  EXPECT_EQ((QStringList{window.top, window.bottom, window.left, window.right}),
            QStringList({"100", "120", "200", "30"}));
  // With nothing stored, the readers disagree on two margins: top is 100 for the window and 200
  // for the report, right is 30 against 100.
  const PrintSettings report = read_print_settings_for_report(file_, "商品统计表", d);
  EXPECT_EQ((QStringList{report.top, report.bottom, report.left, report.right}),
            QStringList({"200", "120", "200", "100"}));

  PrintSettings s = window;
  s.title = "商品销售统计";
  s.paper = "1086";
  s.rows = "";  // stays empty: no rows-per-page setting
  s.line_style = "4";
  s.serial = "真";
  s.top = "abc";  // stored as typed
  ASSERT_TRUE(write_print_settings(file_, "商品统计表", s));
  EXPECT_EQ(read_print_settings_for_window(file_, "商品统计表", d), s);

  // Empty texts in the file: the printer falls back where the window shows them as they are.
  ASSERT_TRUE(ini_write(file_, "商品统计表", kPrintKeyTitle, ""));
  ASSERT_TRUE(ini_write(file_, "商品统计表", kPrintKeyTitleFont, ""));
  ASSERT_TRUE(ini_write(file_, "商品统计表", kPrintKeyTableFont, ""));
  EXPECT_EQ(read_print_settings_for_window(file_, "商品统计表", d).title, "");
  // The empty title falls back to the caller's "T", but the empty fonts fall back to the reader's
  // own sizes 14 and 11, not to the 12 in the caller's defaults.
  const PrintSettings fallback = read_print_settings_for_report(file_, "商品统计表", d);
  EXPECT_EQ(fallback.title, "T");
  EXPECT_EQ(fallback.title_font, "黑体,14");
  EXPECT_EQ(fallback.table_font, "宋体,11");
}

TEST(PrintSettingsTexts, PaperFontAndFieldTexts) {
  struct Paper {
    const char* text;
    int code;
    int position;
  } papers[] = {{"1", 1, 0},   {"2", 2, 1}, {"8", 8, 7},  {"9", 1086, 8}, {"1086", 1086, 8},
                {"2.7", 2, 1}, {"", 0, -1}, {"x", 0, -1}, {"10", 10, -1},
                {"99999999999", std::numeric_limits<int>::max(), -1}};
  // Positions count from 0 and -1 means no entry. "2.7" is cut to 2, "9" and "1086" both give the
  // ninth entry, "10" keeps its code without a position, and a number too large for int is
  // clamped.
  for (const auto& p : papers) {
    EXPECT_EQ(paper_code_of_text(p.text), p.code) << p.text;
    EXPECT_EQ(paper_position_of_text(p.text), p.position) << p.text;
  }
  EXPECT_EQ(paper_text_of_position(8), "1086");
  EXPECT_EQ(paper_text_of_position(0), "1");
  EXPECT_EQ(print_paper_entries().size(), 9);

  struct Font {
    const char* text;
    const char* name;
    int size;
  } fonts[] = {{"黑体,14", "黑体", 14}, {"楷体,12.8", "楷体", 12}, {"", "宋体", 11},
               {"楷体", "楷体", 11},    {",16", "宋体", 16},       {"隶书,0", "隶书", 11},
               // Sizes no font has: the default, never an int conversion out of range.
               {"黑体,-12", "黑体", 11}, {"黑体,99999999999", "黑体", 11}, {"黑体,501", "黑体", 11},
               {"黑体,500", "黑体", 500}};
  // Name and size fall back separately: ",16" keeps its size and takes the default name, while
  // "黑体,501" keeps its name and takes size 11.
  for (const auto& f : fonts) {
    const PrintFont font = parse_print_font(QString::fromUtf8(f.text), "宋体", 11);
    EXPECT_EQ(font.name, QString::fromUtf8(f.name)) << f.text;
    EXPECT_EQ(font.size, f.size) << f.text;
  }
  // A plain split of an empty text would give one empty part; here it must give none.
  EXPECT_TRUE(split_print_fields("").isEmpty());
  EXPECT_EQ(split_print_fields("1,0,1"), QStringList({"1", "0", "1"}));
}
