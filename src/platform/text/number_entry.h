#pragma once

#include <QString>
#include <optional>

// What a number box lets the user type: an optional sign, digits and at most one
// decimal point, and nothing else ("", "-", "." and "12." are entries on the way
// to a number). A box of the grid's number cells holds its text to this rule
// (platform/ui/number_box.h), and what reads a box's text checks it again. Money
// has a stricter rule of its own (money_entry.h); points and counts take whole
// numbers (read_whole).
namespace platform::text {

inline constexpr const char* kNumberEntryPattern = R"([-+]?\d*\.?\d*)";

// The text is such an entry, blanks around it allowed; to_number reads it.
bool is_number_entry(const QString& text);
// What a box named `name` says of a text that is no such entry.
QString number_entry_refusal(const QString& name);

// A number as people type it ("1,000", "８００", " 2000 ", "+50", "１２．５" from a
// Chinese input method) in the one plain form a box shows and a table stores
// ("1000"): full-width forms as their ASCII characters, blanks at the ends gone,
// group separators gone where they group thousands, a leading "+" gone. A text
// that is then no entry of "-", digits and one decimal point (letters, an
// exponent, a blank text) stays as typed, for the check that reads it to refuse
// naming its box.
QString plain_number_text(const QString& typed);

// Whether a number written with an exponent ("1e3", "2e-2") is read as the number
// it writes. A box whose check reads the text as an entry of plain_number_text
// keeps it as typed, so that check names it; a box whose check runs before and
// has refused what it must not take (money refuses exponents) reads it.
enum class ExponentForm { kKeptAsTyped, kRead };

// A typed number in the one plain form a table stores and the program compares:
// plain_number_text, then the number's own text ("1,000.50", "+3", "３", " 3.000 "
// are "1000.5", "3", "3", "3"; to_text's 15 significant digits). A text that holds
// no number (a blank one included) stays as typed, for the check to refuse or
// for the caller to take as empty.
QString plain_number(const QString& typed, ExponentForm exponent);

// Why a typed number cannot be stored as typed, naming the box; empty when it can.
// What plain_number_text makes of it must be an entry of "-", digits and one
// decimal point (an exponent, "1e300", is refused, never read as a number of 301
// digits), lie within ±largest, and come back whole from the 15 significant digits
// a table's text takes ("12345678901234567890" would be stored as
// "12345678901234600000"). A blank text is the caller's to take as empty.
// "<box>只能填写数字", "<box>不能超过<largest>", "<box>不能小于-<largest>",
// "<box>最多只能有15位有效数字".
QString exact_number_refusal(const QString& typed, const QString& box, double largest);

// What a text says as a whole number (points, a count).
struct WholeEntry {
  std::optional<qint64> number;  // set when the text is a whole number within the bounds
  QString refusal;               // else why not, naming the box
};

// The whole number a text holds wholly: blanks around it, an optional "-" and
// digits, nothing else ("12abc", "1e6", "1,000", "1.5" and "+3" are refused, never
// read as some other number), within [low, high]. An empty (or blank) text is 0
// when `empty_is_zero`. The refusal names the box: "<box>只能填写整数",
// "<box>不能超过<high>", "<box>不能小于<low>".
WholeEntry read_whole(const QString& text, const QString& box, qint64 low, qint64 high, bool empty_is_zero = true);

}  // namespace platform::text
