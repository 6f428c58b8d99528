// The one plain form of a typed number, over the forms people type and paste.

#include <gtest/gtest.h>

#include "platform/text/money_entry.h"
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

// A typed number is stored only as the number it writes: no exponent, within the
// bound, no digits past the 15 a stored text keeps; the forms people type pass.
TEST(ExactNumber, ANumberIsStoredAsTypedOrRefusedNamingTheBox) {
  const struct {
    const char* text;
    const char* refusal;
  } cases[] = {
      {"12", ""},
      {"1,000", ""},
      {"+7", ""},
      {"０.５", ""},
      {" 12.50 ", ""},
      {"-0", ""},
      {"007", ""},
      {"999999999999.99", ""},
      {"123456789012.345", ""},
      {"1e300", "数量只能填写数字"},
      {"1E3", "数量只能填写数字"},
      {".", "数量只能填写数字"},
      {"12abc", "数量只能填写数字"},
      {"1000000000000", "数量不能超过999999999999.99"},
      {"-1000000000000", "数量不能小于-999999999999.99"},
      {"12345678901234567890", "数量不能超过999999999999.99"},
      {"0.1234567890123456", "数量最多只能有15位有效数字"},
      {"123456789012.3456", "数量最多只能有15位有效数字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::text::exact_number_refusal(QString::fromUtf8(c.text), QStringLiteral("数量"),
                                                   platform::text::kLargestMoney),
              QString::fromUtf8(c.refusal));
  }
}

}  // namespace
