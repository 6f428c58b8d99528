/*
 * Checks that a year becomes letters one character at a time, 1 to 9 giving a to i and all else j,
 * so "2026" gives "bjbf".
 */
#include "core/shared/year_letters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
  const char* year;
  const char* letters;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.year << "\" -> " << c.letters; }

class YearLettersTest : public ::testing::TestWithParam<Case> {};

TEST_P(YearLettersTest, Letters) {
  // Decoding from UTF-8 first makes "二〇" two characters, hence "jj", not one letter per byte.
  EXPECT_EQ(core::year_letters(QString::fromUtf8(GetParam().year)), QString::fromUtf8(GetParam().letters));
}

INSTANTIATE_TEST_SUITE_P(Cases, YearLettersTest,
                         ::testing::Values(Case{"2011", "bjaa"}, Case{"2020", "bjbj"}, Case{"1999", "aiii"},
                                           Case{"2026", "bjbf"}, Case{"", ""},
                                           // Anything that is not a digit 1 to 9 counts as 0.
                                           Case{" 20x1", "jbjja"}, Case{"二〇", "jj"}));

}  // namespace
