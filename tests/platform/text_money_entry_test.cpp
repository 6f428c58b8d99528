#include <gtest/gtest.h>

#include <QString>

#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "support/text_literal.h"

namespace {

using namespace platform::text;

// Every box of the books takes the same amounts: at most two decimals, within
// what the capital amount text spells and a double holds to the fen.
TEST(MoneyEntry, AnAmountHasAtMostTwoDecimalsAndFitsTheCapitalText) {
  const struct {
    const char* text;
    bool taken;
    double amount;
    const char* refusal;
  } cases[] = {
      {"100", true, 100, ""},
      {" 100.05 ", true, 100.05, ""},
      {"100.50", true, 100.5, ""},
      {"100.500", true, 100.5, ""},
      {"-3.2", true, -3.2, ""},
      {"0.07", true, 0.07, ""},
      {"1e3", true, 1000, ""},
      {"", true, 0, ""},
      {"999999999999.99", true, 999999999999.99, ""},
      {"-999999999999.99", true, -999999999999.99, ""},
      {"100.005", false, 0, "金额最多只能有两位小数"},
      {"0.001", false, 0, "金额最多只能有两位小数"},
      {"1e-3", false, 0, "金额最多只能有两位小数"},
      {"1e20", false, 0, "金额不能超过999999999999.99"},
      {"1000000000000", false, 0, "金额不能超过999999999999.99"},
      {"-1000000000000", false, 0, "金额不能超过999999999999.99"},
      {"12元", false, 0, "金额只能填写数字"},
      {"1,234", false, 0, "金额只能填写数字"},
      {"-", false, 0, "金额只能填写数字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const MoneyEntry e = read_money(u(c.text), u("金额"));
    EXPECT_EQ(e.amount.has_value(), c.taken);
    EXPECT_EQ(e.refusal, u(c.refusal));
    if (!e.amount) continue;
    EXPECT_EQ(*e.amount, c.amount);
    EXPECT_TRUE(is_money(*e.amount));
    // What is stored, printed and spelled is the one number.
    EXPECT_EQ(to_number(to_text(*e.amount)), *e.amount);
    EXPECT_FALSE(to_capital_amount(*e.amount).isEmpty());
  }
  EXPECT_EQ(read_money(u(" "), u("借方金额"), false).refusal, u("借方金额只能填写数字"));
  EXPECT_FALSE(is_money(0.125));
  EXPECT_FALSE(is_money(kLargestMoney * 10));
}

}  // namespace
