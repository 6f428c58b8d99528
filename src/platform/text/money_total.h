#pragma once

#include <QString>

#include "platform/text/numbers.h"

namespace platform::text {

// A money total as every window shows and prints it (a grid's total row, a 合计
// box, a printed total, a sum per group or per day): the sum rounded to the cent,
// half away from zero on its decimal value, never on the binary double (1.005 ->
// 1.01, 2.675 -> 2.68, -0.125 -> -0.13), so a sum of stored three-decimal amounts
// and the residue of amounts that cancel ("-0.0000000000000035") show as fen. The
// decimal value is the sum's below a millionth: what a long addition leaves there
// is binary leftover, no money (3.458 + 10.1 + 20.2 - 30.3 - 0.333 is
// 3.1249999999999947 as doubles, and 3.125 gives 3.13).
// Written as to_text writes it: no trailing zeros, no "-0". Quantities and rates are
// no money: a sum of pieces stays sum_text.
inline double money_total(double sum) { return round_to(round_to(sum, 6), 2); }
inline QString money_total_text(double sum) { return to_text(money_total(sum)); }

}  // namespace platform::text
