/*
 * Checks text helpers that measure and order text by its GBK bytes, where an ASCII character takes
 * one byte and a Chinese character two. The tables hold literals that u() turns into QString,
 * while lengths, cuts and positions are given in GBK bytes, with positions counted from 1. Cutting
 * and splitting use parameterized suites, so each row runs as a test of its own. The last tests
 * cover reading text typed in full-width forms as plain ASCII.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"
#include "support/text_literal.h"

namespace {

using namespace platform::text;

// "a中b文c": a = byte 1, 中 = bytes 2-3, b = 4, 文 = 5-6, c = 7.
const char* const kMixed = "a中b文c";

struct CutCase {
  const char* text;
  int start;  // gbk_middle only
  int bytes;
  const char* left;
  const char* right;
  const char* middle;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// CutCase; without it a failing row would be printed as raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.text << " start " << c.start << " bytes " << c.bytes;
}

class GbkCutTest : public ::testing::TestWithParam<CutCase> {};

// A character cut by either edge of the range is dropped whole, so a result may be shorter than
// asked. Start 3 with 4 bytes covers bytes 3 to 6 of a中b文c: byte 3 is the second half of 中 and
// goes, leaving b文.
TEST_P(GbkCutTest, TakesOnlyWholeCharactersInsideTheByteRange) {
  const CutCase& c = GetParam();
  const QString text = u(c.text);
  EXPECT_EQ(gbk_cut(text, c.bytes), u(c.left)) << "left " << c.bytes;
  EXPECT_EQ(gbk_right(text, c.bytes), u(c.right)) << "right " << c.bytes;
  EXPECT_EQ(gbk_middle(text, c.start, c.bytes), u(c.middle)) << "middle " << c.start << "," << c.bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, GbkCutTest,
    ::testing::Values(CutCase{kMixed, 1, 0, "", "", ""},             //
                      CutCase{kMixed, 1, 1, "a", "c", "a"},          //
                      CutCase{kMixed, 1, 2, "a", "c", "a"},          // left ends in 中, right starts in 文
                      CutCase{kMixed, 2, 2, "a", "c", "中"},         //
                      CutCase{kMixed, 3, 2, "a", "c", "b"},          // starts on the second byte of 中
                      CutCase{kMixed, 3, 3, "a中", "文c", "b"},      // ends on the first byte of 文
                      CutCase{kMixed, 3, 4, "a中b", "b文c", "b文"},  //
                      CutCase{kMixed, 2, 5, "a中b", "b文c", "中b文"},       // right starts in 中
                      CutCase{kMixed, 0, 6, "a中b文", "中b文c", "a中b文"},  // start below 1 counts from 1
                      CutCase{kMixed, 1, 7, kMixed, kMixed, kMixed},        //
                      CutCase{kMixed, 7, 9, kMixed, kMixed, "c"},           //
                      CutCase{kMixed, 8, 2, "a", "c", ""},                  // middle past the end
                      CutCase{"商品", 2, 1, "", "", ""},     // one byte never holds a character
                      CutCase{"😀a", 1, 2, "😀", "a", "😀"}));  // a pair counts as one two-byte place

TEST(GbkText, CollationFollowsGbkBytesAndKeepsOtherTextsApart) {
  // The order is that of the bytes: B sorts before a, and ASCII before Chinese. The emoji rows
  // demand a nonzero answer, which a conversion turning both into a question mark couldn't give.
  struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"阿", "张", -1},  // GBK puts the common characters in pinyin order
      {"李", "王", -1}, {"B", "a", -1},      {"张", "张三", -1},
      {"a", "阿", -1},  {"商品", "商品", 0}, {"😀", "😁", -1},  // neither has a GBK form
      {"😀", "?", 1},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(gbk_compare(u(c.a), u(c.b))), c.sign) << c.a << " vs " << c.b;
    // The swapped call must give the opposite sign, or sorting with gbk_compare would depend on
    // the order of its arguments.
    EXPECT_EQ(sign(gbk_compare(u(c.b), u(c.a))), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(GbkText, LengthCountsGbkBytes) {
  EXPECT_EQ(gbk_length(u(kMixed)), 7);
  EXPECT_EQ(gbk_length(u("")), 0);
  EXPECT_EQ(gbk_length(u("￥、，。")), 8);
  EXPECT_EQ(to_gbk(u("￥")).size(), 2);
}

TEST(GbkText, BeginsWithIsByteExactOverThePrefixLength) {
  struct {
    const char* text;
    const char* prefix;
    bool expected;
  } cases[] = {
      {"商品编号", "商品", true},
      {"商品编号", "商品编号", true},
      {"商品", "商品编号", false},
      {"ABC", "ab", false},
      {"abc", "abc", true},
      {" ab", "ab", false},
      {"ab", "", true},
      {"", "", true},
      {"", "a", false},
      {"中a", "中b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(begins_with(u(c.text), u(c.prefix)), c.expected) << c.text << " / " << c.prefix;
  }
}

TEST(GbkText, FindGivesOneBasedBytePositions) {
  // A result is counted from the start of the text, wherever the search began. In 单据号XS250310t12
  // the three Chinese characters take bytes 1 to 6 and XS250310 takes 7 to 14, so t is at 15. A
  // start below 1 acts as 1, and no match gives -1.
  struct {
    const char* text;
    const char* sought;
    int start;
    int expected;
  } cases[] = {
      {"a中b中", "中", 1, 2}, {"a中b中", "中", 2, 2},  {"a中b中", "中", 3, 5},  // 3 is inside the first 中
      {"a中b中", "中", 4, 5}, {"a中b中", "中", 6, -1}, {"a中b中", "b", 1, 4},
      {"abc", "x", 1, -1},    {"abc", "", 1, -1},      {"", "a", 1, -1},
      {"abc", "a", 0, 1},     {"ABC", "abc", 1, -1},   {"单据号XS250310t12", "t", 1, 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_text(u(c.text), u(c.sought), c.start), c.expected)
        << c.text << " / " << c.sought << " from " << c.start;
  }
  EXPECT_EQ(find_last_text(u("a!b!c"), u("!")), 4);
  EXPECT_EQ(find_last_text(u("红!蓝!累计"), u("!")), 6);
  EXPECT_EQ(find_last_text(u("abc"), u("!")), -1);
  EXPECT_EQ(find_last_text(u("abc"), u("")), -1);
}

TEST(GbkText, ReplaceFirstAndAllAreCaseSensitive) {
  EXPECT_EQ(replace_first(u("a-b-c"), u("-"), u("+")), u("a+b-c"));
  EXPECT_EQ(replace_all(u("a-b-c"), u("-"), u("+")), u("a+b+c"));
  EXPECT_EQ(replace_all(u("aAa"), u("a"), u("x")), u("xAx"));
  EXPECT_EQ(replace_first(u("Aa"), u("a"), u("x")), u("Ax"));
  EXPECT_EQ(replace_all(u("红!蓝!累计"), u("!"), u("!!")), u("红!!蓝!!累计"));
  EXPECT_EQ(replace_all(u("abc"), u(""), u("x")), u("abc"));
  EXPECT_EQ(replace_first(u("abc"), u("z"), u("x")), u("abc"));
  // Replaced text isn't scanned again: the first two letters of aaa become a, the third stays, and
  // the result is aa. With rescanning, turning ! into !! above would not end.
  EXPECT_EQ(replace_all(u("aaa"), u("aa"), u("a")), u("aa"));
}

struct SplitCase {
  const char* text;
  const char* separator;
  QStringList parts;
};

// The printed case becomes part of the CTest name, where a backslash does not survive.
std::string printable(const char* s) {
  std::string out;
  for (; *s; ++s) out += *s == '\\' ? std::string("<backslash>") : std::string(1, *s);
  return out;
}

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << printable(c.text) << " at " << printable(c.separator);
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// A separator at the end closes the last part and opens no new one: 红!! gives 红 and one empty
// part, and the five signs after 24.5(cm) give four empty parts.
TEST_P(SplitTest, KeepsEmptyPartsButNoneAfterATrailingSeparator) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(split_text(u(c.text), u(c.separator)), c.parts);
  // Joining gives the text back unless it ended in the separator.
  if (!u(c.text).endsWith(u(c.separator)) || u(c.separator).isEmpty()) {
    // For 红、蓝、 the parts are 红 and 蓝, which join to 红、蓝 without the last sign, so such texts are
    // left out.
    EXPECT_EQ(join_texts(c.parts, u(c.separator)), u(c.text));
  }
}

// Separators are plain text, so |, *, $ and the backslash need no escaping as they would in a
// regular expression. The full-width comma and the ASCII one are different separators, which is
// why x,y stays whole.
INSTANTIATE_TEST_SUITE_P(
    Separators, SplitTest,
    ::testing::Values(SplitCase{"a&&b", "&", {"a", "", "b"}}, SplitCase{"&a", "&", {"", "a"}},
                      SplitCase{"0.02& & ", "&", {"0.02", " ", " "}},
                      SplitCase{"24.5(cm)&&&&&", "&", {"24.5(cm)", "", "", "", ""}},
                      SplitCase{"尺码!S!M!累计", "!", {"尺码", "S", "M", "累计"}},
                      SplitCase{"红!!", "!", {"红", ""}},
                      SplitCase{"1|0|1|0|0", "|", {"1", "0", "1", "0", "0"}},
                      SplitCase{"件|1/箱|12", "/", {"件|1", "箱|12"}},
                      SplitCase{"spk\\spkc.edb", "\\", {"spk", "spkc.edb"}},
                      SplitCase{"宋体,11", ",", {"宋体", "11"}}, SplitCase{"x,y", "，", {"x,y"}},
                      SplitCase{"收款人，交班人，，挂帐金额", "，", {"收款人", "交班人", "", "挂帐金额"}},
                      SplitCase{"3*4", "*", {"3", "4"}}, SplitCase{"行1$行2$ ", "$", {"行1", "行2", " "}},
                      SplitCase{"A001￥衬衫￥￥12.5", "￥", {"A001", "衬衫", "", "12.5"}},
                      SplitCase{"红、蓝、", "、", {"红", "蓝"}}, SplitCase{"一。二", "。", {"一", "二"}},
                      SplitCase{"XS250310t12", "t", {"XS250310", "12"}}, SplitCase{"/", "/", {""}},
                      SplitCase{"", "/", {}}, SplitCase{"abc", "", {"abc"}}));

TEST(GbkText, JoinPutsTheSeparatorBetweenParts) {
  EXPECT_EQ(join_texts({"a", "", "b"}, u("￥")), u("a￥￥b"));
  EXPECT_EQ(join_texts({}, u("&")), u(""));
  EXPECT_EQ(join_texts({""}, u("&")), u(""));
}

TEST(GbkText, TrimAndAsciiUpper) {
  EXPECT_EQ(trim_blanks(u("  a b  ")), u("a b"));
  EXPECT_EQ(trim_blanks(u("\t　中　 ")), u("中"));
  EXPECT_EQ(trim_blanks(u("   ")), u(""));
  EXPECT_EQ(trim_blanks(u("")), u(""));
  // A line break isn't one of the blanks trimmed, unlike the tab and the full-width blank above.
  EXPECT_EQ(trim_blanks(u("a\n")), u("a\n"));
  EXPECT_EQ(ascii_upper(u("abc中xyzé ｚ1")), u("ABC中XYZé ｚ1"));
}

// An input method in full-width mode types every ASCII sign in its full-width
// form: a goods number "A-01/2" typed so is the plain one, signs included; other
// characters, the full-width blank among them, stay.
TEST(GbkText, PlainAsciiFormsReadsEveryFullWidthAsciiSign) {
  // The full-width signs U+FF01 to U+FF5E mirror ASCII ! to ~ in order, and the ！～ row tests both
  // ends. The full-width blank is U+3000, outside that run, so it stays.
  const struct {
    const char* typed;
    const char* plain;
  } cases[] = {
      {"８８１３", "8813"},
      {"ＳＨａｚ", "SHaz"},
      {"Ａ－０１／２", "A-01/2"},
      {"ＸＳ＿１．５＃", "XS_1.5#"},
      {"！～", "!~"},
      {"中　文", "中　文"},
      {"ｚ１", "z1"},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_ascii_forms(u(c.typed)), u(c.plain)) << c.typed;
}

// A key typed with the input method on (full-width letters, digits, blanks) is the
// plain key; a stored code in either form begins with it.
TEST(GbkText, ATypedKeyIsReadPlainWithoutTheBlanksAroundIt) {
  EXPECT_EQ(typed_key(u("　ＳＫ０８１３ ")), u("SK0813"));
  EXPECT_EQ(typed_key(u(" ｓｋ 中 ")), u("sk 中"));
  // Both sides are read in plain form but case still counts, so ｓｋ doesn't begin SK0813. A key of
  // blanks alone begins nothing, whereas begins_with accepts an empty prefix.
  const struct {
    const char* text;
    const char* typed;
    bool begins;
  } cases[] = {{"SK0813", "ｓｋ", false}, {"SK0813", "ＳＫ０", true}, {"ＳＫ０８１３", "SK08", true},
               {"SK0813", " SK ", true},  {"SK0813", "　", false},    {"SK0813", "", false},
               {"中SK", "中Ｓ", true},    {"SK", "SK0", false}};
  for (const auto& c : cases)
    EXPECT_EQ(key_begins(u(c.text), u(c.typed)), c.begins) << c.text << " / " << c.typed;
}

}  // namespace
