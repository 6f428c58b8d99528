#pragma once

#include <QString>
#include <limits>
#include <optional>

// Numbers as the shop's data holds them: amounts and quantities are doubles,
// read from and written to texts. Rounding and formatting work on the decimal
// text of a double, 15 significant digits, so 2.675 rounds to 2.68 and
// sums such as 0.1 + 0.2 show as 0.3, as the user expects of money.
namespace platform::text {

// Two numbers closer than this are the same amount.
inline constexpr double kTolerance = 1e-7;

inline bool is_zero(double x) { return x <= kTolerance && x >= -kTolerance; }
inline bool num_equal(double a, double b) { return is_zero(a - b); }
inline bool num_less(double a, double b) { return a - b < -kTolerance; }
inline bool num_greater(double a, double b) { return a - b > kTolerance; }

// The number the text begins with: leading blanks skipped, then an optional sign,
// digits with at most one decimal point, and an optional exponent ("1e3") when
// digits follow it. Whatever follows is ignored; a text without a leading number
// gives 0 ("07" 7, " 12.5元" 12.5, "*" 0, "" 0, "-3.5x" -3.5, "1,234" 1), and so
// does a number beyond the range of a double. Never -0.
double to_number(const QString& text);

// The number a text holds wholly, blanks around it allowed, as to_number reads
// it; nullopt for an empty text, a text with anything else in it ("0.02&0.05",
// "5%", "1,234", "abc") and a number beyond the range of a double.
std::optional<double> parse_number(const QString& text);

// Plain decimal text: no grouping, no exponent, no trailing zeros, no "-0"
// (1200.5, -1000.5, 0, 3). Shows 15 significant digits.
QString to_text(double value);
// A sum of amounts as text: within kTolerance of 0 it is "0" (amounts that
// cancel, 10.1 + 20.2 − 30.3, leave a residue near 1e-15, not an amount), else
// as to_text.
QString sum_text(double sum);

// Rounded half away from zero to `decimals` places and written with exactly that
// many (0 writes no point); with `thousands_separators` the whole part is grouped
// by three with "," ("1,234.50").
QString number_to_formatted_text(double value, int decimals, bool thousands_separators);

// Rounds half away from zero to `decimals` places (negative: to tens, hundreds
// ...), deciding on the decimal digits (15 significant, as to_text shows them):
// 2.675 -> 2.68, 1.005 -> 1.01,
// -2.675 -> -2.68.
double round_to(double value, int decimals);

// Drops the fraction, toward zero (-2.7 -> -2).
double truncate_toward_zero(double value);
// The value truncated toward zero and held within [low, high] (NaN gives low): a
// number typed into a setting never reaches an int conversion out of its range.
// Without bounds, the range of int: a stored number passed along as an int.
int clamped_whole(double value, int low = std::numeric_limits<int>::min(),
                  int high = std::numeric_limits<int>::max());
// The value truncated toward zero when that lies within [low, high]; nullopt for
// NaN, the infinities and anything beyond, so a damaged stored number (a row of
// "1e20") counts as no number instead of reaching an int conversion.
std::optional<int> whole_within(double value, int low, int high);
// The value when it is a whole number within [low, high] (a box that takes a
// year or a count: "2024", not "2024.5" nor "1e20"), else nullopt.
std::optional<int> exact_whole(double value, int low, int high);

// The amount in Chinese capital figures as written on bills and vouchers, after
// rounding to fen: 壹佰元零伍分, 壹仟零肆元整, 负叁元贰角整, 零元整. Amounts of
// 1e16 yuan and more, and non-numbers, give an empty text.
QString to_capital_amount(double value);

}  // namespace platform::text
