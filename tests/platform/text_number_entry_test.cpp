// The one plain form of a typed number, over the forms people type and paste.

#include <gtest/gtest.h>

#include "platform/text/number_entry.h"
#include "support/typed_numbers.h"

namespace {

using platform::text::ExponentForm;
using platform::text::plain_number;

TEST(PlainNumber, ATypedNumberTakesItsPlainFormAndAnythingElseStaysAsTyped) {
  for (const TypedNumber& n : typed_numbers()) {
    EXPECT_EQ(plain_number(n.typed, ExponentForm::kKeptAsTyped), n.plain) << n.typed.toStdString();
    EXPECT_EQ(plain_number(n.typed, ExponentForm::kRead), n.exponent_read) << n.typed.toStdString();
    // Once plain, a number stays as it is.
    EXPECT_EQ(plain_number(n.plain, ExponentForm::kKeptAsTyped), n.plain) << n.typed.toStdString();
  }
}

}  // namespace
