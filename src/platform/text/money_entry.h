#pragma once

#include <QString>
#include <optional>

// A typed amount of money: the one rule every box that takes money holds its text
// to (checkout parts, deposits, balances, top-ups, vouchers, allocations, finance
// documents, opening balances, wages), so that what is stored, posted, printed and
// spelled in capitals is one number.
namespace platform::text {

// The largest amount either way: twelve digits of yuan and the fen. The capital
// amount text spells it, a double holds its fen exactly, and sums of many such
// amounts still show to the fen within the 15 digits to_text writes.
inline constexpr double kLargestMoney = 999999999999.99;

// Whether an amount may be below zero (a balance may; a payment, a deposit or a
// top-up may not).
enum class MoneySign { kEither, kNotNegative };

// What a text says as an amount of money.
struct MoneyEntry {
  std::optional<double> amount;  // set when the text is an amount of money
  QString refusal;               // else why not, naming the box
};

// The amount a text holds wholly: blanks around it, an optional "-", digits with at
// most one decimal point, nothing else. An exponent ("1e6"), a "+", a group
// separator ("1,000") or any other character is refused, never read as some other
// number. At most two decimals, within kLargestMoney either way, and not below zero
// under MoneySign::kNotNegative. An empty (or blank) text is 0 when `empty_is_zero`,
// else refused as no number. The refusal names the box: "<box>只能填写数字",
// "<box>最多只能有两位小数", "<box>不能超过999999999999.99", "<box>不能为负数".
MoneyEntry read_money(const QString& text, const QString& box, bool empty_is_zero = true,
                      MoneySign sign = MoneySign::kEither);

// The same rule for a number already read (a part worked out, a figure from a
// table): true when it has at most two decimals and lies within kLargestMoney.
bool is_money(double value);

}  // namespace platform::text
