#include "core/shared/money_total.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
  double sum;
  const char* shown;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.sum << " -> " << c.shown; }

class MoneyTotalTest : public ::testing::TestWithParam<Case> {};

TEST_P(MoneyTotalTest, RoundsToTheCent) {
  EXPECT_EQ(core::money_total_text(GetParam().sum), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyTotalTest,
    ::testing::Values(
        // Half away from zero on the decimal value: the doubles nearest 1.005 and
        // 2.675 lie below them, a rounding of the binary value would give 1 and 2.67.
        Case{1.005, "1.01"}, Case{2.675, "2.68"}, Case{-2.675, "-2.68"}, Case{-0.125, "-0.13"},
        Case{0.125, "0.13"}, Case{1.004999, "1"}, Case{12.3449, "12.34"},
        // Sums of three-decimal amounts.
        Case{1.125 + 2.333, "3.46"}, Case{0.333 * 3, "1"}, Case{19.999 + 0.002, "20"},
        // A long addition leaves its leftover below the half cent it sums to.
        Case{3.458 + 10.1 + 20.2 - 30.3 - 0.333, "3.13"},
        Case{-(3.458 + 10.1 + 20.2 - 30.3 - 0.333), "-3.13"},
        // Float leftovers: amounts that cancel show 0, never "-0"; 0.1 + 0.2 is 0.3.
        Case{10.1 + 20.2 - 30.3, "0"}, Case{-3.5527136788005e-15, "0"}, Case{-0.004, "0"},
        Case{0.1 + 0.2, "0.3"},
        // Already on the cent, written plain: no trailing zeros, no grouping, no exponent.
        Case{1200.5, "1200.5"}, Case{-1000.5, "-1000.5"}, Case{0, "0"},
        Case{999999999999.99, "999999999999.99"}, Case{123456789.125, "123456789.13"}));

TEST(MoneyTotal, NumberEqualsItsText) {
  for (double sum : {1.005, 2.675, -0.125, 10.1 + 20.2 - 30.3, 3.4567})
    EXPECT_EQ(core::money_total(sum), platform::text::to_number(core::money_total_text(sum))) << sum;
}

}  // namespace
