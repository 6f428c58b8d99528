// The line rules of the general settings file, on lines in memory.
#include <gtest/gtest.h>

#include <ostream>

#include "core/shared/settings_ini.h"
#include "support/case_names.h"

namespace {

// All read cases share this list, and its order matters. 仓库名称 stands under several sections with
// different values, so a read that opens the wrong section returns a recognisable wrong text.
const QStringList kFile = {
    "[零售用户]",
    "仓库名称 = 主仓库",  // blanks on both sides of "="
    "仓库名称=第二个",    // a later duplicate never wins
    "Abc=1",
    "公式=a=b",  // two "=": never read
    "",
    "[sec]",
    "仓库名称=小写节",
    " [其他] ",  // not a header that opens, but it does end a section
    "仓库名称=其他节",
    "[ 空格 ]",
    "键=值",
    "[Été]",
    "键=大写",
    "[half",  // no header: neither opens nor ends a section
    "半=一半",
    "[a]b]",
    "键=括号",
};

// The texts are UTF-8 literals that the test body converts to QString. An expected "默认" means that
// nothing was found.
struct ReadCase {
  const char* name;
  const char* section;
  const char* key;
  const char* expected;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsLinesReadTest : public ::testing::TestWithParam<ReadCase> {};

// "默认" is not a value in kFile, so getting it back can only mean the lookup fell through to the
// default.
TEST_P(SettingsLinesReadTest, Reads) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(core::settings_lines_read(kFile, QString::fromUtf8(c.section), QString::fromUtf8(c.key), "默认"),
            QString::fromUtf8(c.expected))
      << c.name;
}

// Only ASCII letters fold in section names: "ÉTé" opens "[Été]" because just T and t differ, while
// "éTÉ" also swaps É and é and finds nothing. Keys do not fold at all, so "abc" misses "Abc=1".
// Blanks before the "=" are dropped from the key, but those after it stay in the value, which
// gives " 主仓库".
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLinesReadTest,
    ::testing::Values(ReadCase{"key trimmed, value keeps its blank", "零售用户", "仓库名称", " 主仓库"},
                      ReadCase{"key letter case counts", "零售用户", "abc", "默认"},
                      ReadCase{"exact key", "零售用户", "Abc", "1"},
                      ReadCase{"two equal signs never match", "零售用户", "公式", "默认"},
                      ReadCase{"section found regardless of ASCII case", "SEC", "仓库名称", "小写节"},
                      ReadCase{"the section ends at a trimmed header", "sec", "仓库名称", "小写节"},
                      ReadCase{"a header with blanks around does not open", "其他", "仓库名称", "默认"},
                      ReadCase{"a header with blanks inside does not open", "空格", "键", "默认"},
                      ReadCase{"missing section", "无此节", "键", "默认"},
                      ReadCase{"missing key", "零售用户", "仓库编号", "默认"},
                      ReadCase{"ASCII letters fold beside others", "ÉTé", "键", "大写"},
                      ReadCase{"other letters never fold", "éTÉ", "键", "默认"},
                      ReadCase{"a line without its closing bracket opens nothing", "half", "半", "默认"},
                      ReadCase{"the header's last bracket closes it", "a]b", "键", "括号"},
                      ReadCase{"a shorter name does not open a longer header", "a]", "键", "默认"}),
    tessaro_test::CaseByIndex());

// Holds the whole list before and after the write, so a case also fails when a line it did not
// mean to touch is moved or changed.
struct WriteCase {
  const char* name;
  QStringList before;
  const char* section;
  const char* key;
  const char* value;
  QStringList after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SettingsLinesWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsLinesWriteTest, Writes) {
  const WriteCase& c = GetParam();
  // settings_lines_write edits the list it is given, and the parameter is const, so the test works
  // on a copy.
  QStringList lines = c.before;
  core::settings_lines_write(lines, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                             QString::fromUtf8(c.value));
  EXPECT_EQ(lines, c.after) << c.name;
}

// A key is matched here by the text before the first "=", unlike in reading: "x=p=q" is never
// read, yet writing x finds that line and turns it into "x=v", which can be read again. With
// duplicates only the first line changes, the one a read returns. A new key goes below any blank
// line that ends its section, so z lands at index 3, directly above "[b]".
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLinesWriteTest,
    ::testing::Values(
        WriteCase{"new key goes just above the next header",
                  {"[a]", "x=1", "", "[b]", "y=2"},
                  "a",
                  "z",
                  "3",
                  {"[a]", "x=1", "", "z=3", "[b]", "y=2"}},
        WriteCase{"new key in the last section is appended",
                  {"[a]", "x=1", "[b]", "y=2"},
                  "b",
                  "z",
                  "3",
                  {"[a]", "x=1", "[b]", "y=2", "z=3"}},
        WriteCase{"missing section is appended with the entry",
                  {"[a]", "x=1"},
                  "标题控制",
                  "横向",
                  "尺码",
                  {"[a]", "x=1", "[标题控制]", "横向=尺码"}},
        WriteCase{"empty file", {}, "开始", "打开", "1", {"[开始]", "打开=1"}},
        WriteCase{"replacing keeps the key part as written",
                  {"[a]", "x =old", "x=second"},
                  "a",
                  "x",
                  "new",
                  {"[a]", "x =new", "x=second"}},
        WriteCase{"an entry with two equal signs is replaced whole",
                  {"[a]", "x=p=q", "[b]"},
                  "a",
                  "x",
                  "v",
                  {"[a]", "x=v", "[b]"}},
        WriteCase{
            "section found regardless of ASCII case", {"[abc]", "x=1"}, "ABC", "x", "2", {"[abc]", "x=2"}}),
    tessaro_test::CaseByIndex());

}  // namespace
