/*
 * Checks how numbers are read from text, written back, rounded, turned into ints, compared, and
 * spelled as Chinese capital amounts. Doubles are compared with exact equality, so a helper must
 * hit the very double the expected decimal stands for. That equality takes -0.0 for 0, which is
 * why the sign of zero is tested separately with signbit. The rounding cases run as a
 * parameterized suite, the others as loops or single checks.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "platform/text/numbers.h"
#include "support/text_literal.h"

namespace {

using namespace platform::text;

TEST(Numbers, ToNumberReadsTheLeadingNumber) {
  // Reading stops at the first character that can't continue the number: 1,234.50 gives 1 and
  // 12.3.4 gives 12.3. An exponent counts only with digits after it, so 3e+x is 3. With no leading
  // number, or one too large for a double such as 1e999, the answer is 0.
  struct {
    const char* text;
    double expected;
  } cases[] = {
      {"07", 7},
      {" 12.5元", 12.5},
      {"*", 0},
      {"", 0},
      {"-3.5x", -3.5},
      {"+4", 4},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"-", 0},
      {".", 0},
      {"1e3", 1000},
      {"2E-2", 0.02},
      {"1e", 1},
      {"3e+x", 3},
      {"1,234.50", 1},
      {"12.3.4", 12.3},
      {"　8", 8},
      {"\t9 件", 9},
      {"abc12", 0},
      {"1e999", 0},
      {"0.1", 0.1},
      {"-1000.5", -1000.5},
      {"１２", 0},
      {"99999999.99", 99999999.99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_number(u(c.text)), c.expected) << c.text;
  }
  EXPECT_FALSE(std::signbit(to_number("-0")));
  EXPECT_FALSE(std::signbit(to_number("-0.000")));
}

TEST(Numbers, ParseNumberTakesOnlyATextThatIsWhollyANumber) {
  // Where to_number takes 12.3 from 12.3.4, this reader refuses the text, and nullopt keeps a
  // refusal apart from a real 0. Blanks around the number are allowed, full-width ones included.
  struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"0.05", 0.05},   {" 3 ", 3},         {"　8　", 8},      {"-3", -3},          {"1e3", 1000},
      {".5", 0.5},      {"", std::nullopt}, {" ", std::nullopt}, {"0.02&0.05", std::nullopt},
      {"5%", std::nullopt}, {"abc", std::nullopt}, {"1,234", std::nullopt}, {"12.3.4", std::nullopt},
      {"1e", std::nullopt}, {"-", std::nullopt}, {"1e999", std::nullopt}, {"３", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_number(u(c.text)), c.expected) << c.text;
}

TEST(Numbers, ToTextIsPlainDecimal) {
  // As doubles, 0.1 + 0.2 is 0.30000000000000004 and 1.1 * 1.1 is slightly above 1.21; the text
  // drops that noise. Large and tiny values are written out without an exponent.
  struct {
    double value;
    const char* expected;
  } cases[] = {
      {1200.5, "1200.5"},
      {-1000.5, "-1000.5"},
      {0, "0"},
      {-0.0, "0"},
      {3, "3"},
      {0.1 + 0.2, "0.3"},
      {1.1 * 1.1, "1.21"},
      {2.675, "2.675"},
      {1e-9, "0.000000001"},
      {123456789.12, "123456789.12"},
      {1e15, "1000000000000000"},
      {-0.05, "-0.05"},
      {1234567.891, "1234567.891"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_text(c.value), u(c.expected)) << c.expected;
    // The text is read back against the expected decimal and not against c.value, since 0.1 + 0.2
    // returns as 0.3, a different double.
    EXPECT_EQ(to_number(to_text(c.value)), to_number(u(c.expected)));
  }
}

struct RoundCase {
  double value;
  int decimals;
  double rounded;
  const char* plain;    // number_to_formatted_text(value, decimals, false)
  const char* grouped;  // ... with separators
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.plain << " from " << c.value; }

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, RoundsHalfAwayFromZeroOnTheDecimalDigits) {
  const RoundCase& c = GetParam();
  // Rounding has to work on cleaned decimal digits: 1.115 * 3 is held as 3.3449999999999998, which
  // taken as it stands rounds to 3.34, but as 3.345 it gives the expected 3.35.
  const double r = round_to(c.value, c.decimals);
  EXPECT_EQ(r, c.rounded);
  // Rounding -0.004 to two places must give a plain 0, which the equality check above can't tell
  // from -0.0.
  EXPECT_FALSE(r == 0 && std::signbit(r)) << "negative zero";
  EXPECT_EQ(number_to_formatted_text(c.value, c.decimals, false), u(c.plain));
  EXPECT_EQ(number_to_formatted_text(c.value, c.decimals, true), u(c.grouped));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTest,
    ::testing::Values(
        RoundCase{2.675, 2, 2.68, "2.68", "2.68"},  // 2.67499999... in binary
        RoundCase{1.005, 2, 1.01, "1.01", "1.01"}, RoundCase{-2.675, 2, -2.68, "-2.68", "-2.68"},
        RoundCase{8.345, 2, 8.35, "8.35", "8.35"},
        RoundCase{1.115 * 3, 2, 3.35, "3.35", "3.35"},  // 3.3449999999999998 after the product
        RoundCase{1.005 * 100, 0, 101, "101", "101"},   // 100.49999999999999
        RoundCase{0.1 + 0.2, 2, 0.3, "0.30", "0.30"}, RoundCase{0.5, 0, 1, "1", "1"},
        RoundCase{-0.5, 0, -1, "-1", "-1"}, RoundCase{2.5, 0, 3, "3", "3"}, RoundCase{0.4999, 0, 0, "0", "0"},
        RoundCase{-0.004, 2, 0, "0.00", "0.00"}, RoundCase{0, 2, 0, "0.00", "0.00"},
        RoundCase{999.995, 2, 1000, "1000.00", "1,000.00"},
        RoundCase{1234.5, 2, 1234.5, "1234.50", "1,234.50"},
        RoundCase{-1234567.891, 2, -1234567.89, "-1234567.89", "-1,234,567.89"},
        RoundCase{123456, 0, 123456, "123456", "123,456"}, RoundCase{100, 3, 100, "100.000", "100.000"},
        RoundCase{12.34, 5, 12.34, "12.34000", "12.34000"}, RoundCase{1e-9, 2, 0, "0.00", "0.00"},
        RoundCase{0.000000051, 7, 0.0000001, "0.0000001", "0.0000001"},
        RoundCase{123456789.125, 2, 123456789.13, "123456789.13", "123,456,789.13"}));

TEST(Numbers, RoundToNegativeDecimalsRoundsToTensAndHundreds) {
  // With -2 decimals the unit is 100: 1250 is 12.5 units, rounds away from zero to 13 and gives
  // 1300, while 49 is under half a unit and gives 0.
  EXPECT_EQ(round_to(1234.5678, -2), 1200);
  EXPECT_EQ(round_to(1250, -2), 1300);
  EXPECT_EQ(round_to(-1250, -2), -1300);
  EXPECT_EQ(round_to(49, -2), 0);
  EXPECT_EQ(round_to(50, -2), 100);
}

TEST(Numbers, TruncateTowardZero) {
  EXPECT_EQ(truncate_toward_zero(2.7), 2);
  EXPECT_EQ(truncate_toward_zero(-2.7), -2);
  EXPECT_EQ(truncate_toward_zero(5), 5);
  // std::trunc gives -0.0 for -0.5; the helper must return a zero without the sign.
  EXPECT_FALSE(std::signbit(truncate_toward_zero(-0.5)));
}

// Stored and typed numbers reach ints only through these: a damaged "1e20" or a
// NaN must give a defined answer, and every value in range the one a cast gives.
TEST(Numbers, WholeConversionsStayDefinedForAnyDouble) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // Three answers for one value and range. clamped_whole gives low for NaN and the nearer end for
  // a value outside; whole_within cuts toward zero and then checks the range; exact_whole also
  // requires a whole number. So 5.9 in -5 to 5 gives 5, 5 and nullopt, and 6 gives 5 and two
  // nullopt.
  struct Case {
    double value;
    int low, high;
    int clamped;
    std::optional<int> within, exact;
  };
  const Case cases[] = {
      {kNan, -5, 5, -5, std::nullopt, std::nullopt},
      {kInf, -5, 5, 5, std::nullopt, std::nullopt},
      {-kInf, -5, 5, -5, std::nullopt, std::nullopt},
      {1e20, -5, 5, 5, std::nullopt, std::nullopt},
      {-1e20, -5, 5, -5, std::nullopt, std::nullopt},
      {5, -5, 5, 5, 5, 5},
      {-5, -5, 5, -5, -5, -5},
      {5.9, -5, 5, 5, 5, std::nullopt},  // truncates into range, but is not whole
      {-5.9, -5, 5, -5, -5, std::nullopt},
      {6, -5, 5, 5, std::nullopt, std::nullopt},
      {-6, -5, 5, -5, std::nullopt, std::nullopt},
      {2.7, -5, 5, 2, 2, std::nullopt},
      {-2.7, -5, 5, -2, -2, std::nullopt},
      {0.5, 1, 9, 1, std::nullopt, std::nullopt},  // toward zero: below the range
      {-0.5, 0, 9, 0, 0, std::nullopt},
      {-0.0, 0, 9, 0, 0, 0},
      // The ends of int, where a bare cast stops being defined.
      {2147483647.0, kMin, kMax, kMax, kMax, kMax},
      {2147483647.9, kMin, kMax, kMax, kMax, std::nullopt},
      {2147483648.0, kMin, kMax, kMax, std::nullopt, std::nullopt},
      {-2147483648.0, kMin, kMax, kMin, kMin, kMin},
      {-2147483648.9, kMin, kMax, kMin, kMin, std::nullopt},
      {-2147483649.0, kMin, kMax, kMin, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.low << ".." << c.high);
    EXPECT_EQ(clamped_whole(c.value, c.low, c.high), c.clamped);
    EXPECT_EQ(whole_within(c.value, c.low, c.high), c.within);
    EXPECT_EQ(exact_whole(c.value, c.low, c.high), c.exact);
  }
  // Without bounds, the range of int.
  EXPECT_EQ(clamped_whole(1e20), kMax);
  EXPECT_EQ(clamped_whole(-1e20), kMin);
  EXPECT_EQ(clamped_whole(-7.5), -7);
}

TEST(Numbers, ToleranceIsOneTenMillionth) {
  // The bound itself counts as zero. Two values within it are equal, and then neither num_less nor
  // num_greater holds, as for 1.0 and 1.0 + 1e-8.
  EXPECT_TRUE(is_zero(1e-7));
  EXPECT_TRUE(is_zero(-1e-7));
  EXPECT_TRUE(is_zero(5e-8));
  EXPECT_FALSE(is_zero(2e-7));
  EXPECT_FALSE(is_zero(-2e-7));
  EXPECT_TRUE(num_equal(1.0, 1.0 + 1e-8));
  EXPECT_TRUE(num_equal(0.1 + 0.2, 0.3));
  EXPECT_FALSE(num_equal(1.0, 1.000001));
  EXPECT_FALSE(num_less(1.0, 1.0 + 1e-8));
  EXPECT_TRUE(num_less(1.0, 1.001));
  EXPECT_FALSE(num_less(1.001, 1.0));
  EXPECT_TRUE(num_greater(1.001, 1.0));
  EXPECT_FALSE(num_greater(1.0 + 1e-8, 1.0));
  EXPECT_FALSE(num_greater(1.0, 1.001));
}

TEST(Numbers, CapitalAmountsAsOnChineseBills) {
  // The amount is rounded to fen before it is spelled, so 9.995 is ten yuan and -0.004 loses its
  // minus sign. 整 closes an amount without fen. Zeros skipped inside the yuan are read as a single
  // 零, as in 100000001, and a missing jiao before fen adds one, as in 100.05; 0.05 has no yuan
  // part and gets none. NaN and 1e16 give an empty text.
  struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "零元整"},
      {0.05, "伍分"},
      {10, "壹拾元整"},
      {100.10, "壹佰元壹角整"},
      {1004.00, "壹仟零肆元整"},
      {120000.5, "壹拾贰万元伍角整"},
      {10000000, "壹仟万元整"},
      {-3.2, "负叁元贰角整"},
      {100.05, "壹佰元零伍分"},
      {10.5, "壹拾元伍角整"},
      {1000000.01, "壹佰万元零壹分"},
      {0.5, "伍角整"},
      {0.56, "伍角陆分"},
      {1.23, "壹元贰角叁分"},
      {110, "壹佰壹拾元整"},
      {1010.01, "壹仟零壹拾元零壹分"},
      {100010, "壹拾万零壹拾元整"},
      {1000100, "壹佰万零壹佰元整"},
      {10010000, "壹仟零壹万元整"},
      {100000000, "壹亿元整"},
      {100000001, "壹亿零壹元整"},
      {100010000, "壹亿零壹万元整"},
      {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
      {1e12, "壹万亿元整"},
      {2.675, "贰元陆角捌分"},  // rounded to fen first
      {9.995, "壹拾元整"},
      {0.004, "零元整"},
      {-0.004, "零元整"},
      {-0.05, "负伍分"},
      {1e16, ""},
      {NAN, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_capital_amount(c.value), u(c.expected)) << c.value;
  }
}

}  // namespace
