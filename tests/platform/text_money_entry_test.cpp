#include <gtest/gtest.h>

#include <QString>

#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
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
      {"", true, 0, ""},
      {"999999999999.99", true, 999999999999.99, ""},
      {"-999999999999.99", true, -999999999999.99, ""},
      {"100.005", false, 0, "金额最多只能有两位小数"},
      {"0.001", false, 0, "金额最多只能有两位小数"},
      {"12.", true, 12, ""},
      {".5", true, 0.5, ""},
      // Only what the box shows is read: nothing that a number parser would also
      // take as some other number.
      {"1e3", false, 0, "金额只能填写数字"},
      {"1e-3", false, 0, "金额只能填写数字"},
      {"+100", false, 0, "金额只能填写数字"},
      {"1,000", false, 0, "金额只能填写数字"},
      {"1 000", false, 0, "金额只能填写数字"},
      {"0x10", false, 0, "金额只能填写数字"},
      {"inf", false, 0, "金额只能填写数字"},
      {"nan", false, 0, "金额只能填写数字"},
      {"--1", false, 0, "金额只能填写数字"},
      {".", false, 0, "金额只能填写数字"},
      {"100000000000000000000", false, 0, "金额不能超过999999999999.99"},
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
  // A payment, a deposit or a top-up is never below zero.
  EXPECT_EQ(read_money(u("-0.01"), u("充值金额"), true, MoneySign::kNotNegative).refusal, u("充值金额不能为负数"));
  EXPECT_EQ(read_money(u("0"), u("充值金额"), true, MoneySign::kNotNegative).amount, 0.0);
  EXPECT_EQ(read_money(u("1.001"), u("充值金额"), true, MoneySign::kNotNegative).refusal,
            u("充值金额最多只能有两位小数"));
  EXPECT_FALSE(is_money(kLargestMoney * 10));
}

// Points and counts: the whole number the box shows, or a refusal naming it.
TEST(WholeEntry, OnlyTheWholeNumberShownIsRead) {
  const struct {
    const char* text;
    std::optional<qint64> number;
    const char* refusal;
  } cases[] = {
      {"12", 12, ""},
      {" 300 ", 300, ""},
      {"", 0, ""},
      {"0", 0, ""},
      {"1000000", 1000000, ""},
      {"12abc", std::nullopt, "累计积分只能填写整数"},
      {"1e6", std::nullopt, "累计积分只能填写整数"},
      {"1,000", std::nullopt, "累计积分只能填写整数"},
      {"1.5", std::nullopt, "累计积分只能填写整数"},
      {"+3", std::nullopt, "累计积分只能填写整数"},
      {"-1", std::nullopt, "累计积分不能小于0"},
      {"1000000001", std::nullopt, "累计积分不能超过1000000000"},
      {"99999999999999999999999", std::nullopt, "累计积分不能超过1000000000"},
      {"-99999999999999999999999", std::nullopt, "累计积分不能小于0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const WholeEntry e = read_whole(u(c.text), u("累计积分"), 0, 1000000000);
    EXPECT_EQ(e.number, c.number);
    EXPECT_EQ(e.refusal, u(c.refusal));
  }
  EXPECT_EQ(read_whole(u(""), u("数量"), 1, 9, false).refusal, u("数量只能填写整数"));
  EXPECT_EQ(read_whole(u("-3"), u("数量"), -5, 5).number, -3);
}

}  // namespace
