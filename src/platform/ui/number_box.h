#pragma once

#include <QString>

#include "platform/text/money_entry.h"

class QLineEdit;

namespace platform::ui {

// A number box of the grid: it takes only what platform::text::is_number_entry
// allows, so a letter never stands in it. With a `name`, a key it refuses is said in
// a tip beside the box (platform::text::number_entry_refusal).
//
// Each box of this file takes a number as people type it in its plain form
// (platform::text::plain_number_text): full-width digits from a Chinese input
// method ("８００" is 800), a pasted "1,000" or " 12 ".
void take_numbers_only(QLineEdit* box, const QString& name = QString());

// The amount box: every box where money is typed. A key or a paste that would make
// its text something platform::text::read_money refuses (a letter, an exponent, a
// "+", a group separator, a third decimal, a thirteenth digit of yuan, a "-" where
// the amount may not be negative) is not taken, and a tip beside the box says why,
// naming it by `caption` ("赠送金额最多只能有两位小数"). Text set by the program is
// not held to the rule: what reads the box reads it with read_money again.
void take_money_only(QLineEdit* box, const QString& caption,
                     platform::text::MoneySign sign = platform::text::MoneySign::kEither);

// The box for points and counts: digits only (and a leading "-" when `negative`),
// the refusal said as above ("累计积分只能填写整数"). Read with
// platform::text::read_whole.
void take_whole_numbers_only(QLineEdit* box, const QString& caption, bool negative = false);

}  // namespace platform::ui
