#include "platform/ui/number_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "support/text_literal.h"

namespace {

using platform::text::MoneySign;

// Keys typed into an amount box: what stands in it afterwards, and what the tip
// beside it said of the first key it refused. What stands is always an amount
// read_money takes as the number shown.
TEST(AmountBox, TypedKeysLeaveOnlyAnAmountAndARefusalNamesTheBox) {
  const struct {
    const char* keys;
    MoneySign sign;
    const char* shown;
    const char* tip;
  } cases[] = {
      {"100.05", MoneySign::kEither, "100.05", ""},
      {"-3.2", MoneySign::kEither, "-3.2", ""},
      {"0.004", MoneySign::kNotNegative, "0.00", "赠送金额最多只能有两位小数"},
      {"1,000", MoneySign::kEither, "1000", "赠送金额只能填写数字"},
      {"1e6", MoneySign::kEither, "16", "赠送金额只能填写数字"},
      {"+100", MoneySign::kEither, "100", "赠送金额只能填写数字"},
      {"12abc", MoneySign::kEither, "12", "赠送金额只能填写数字"},
      {"1.2.3", MoneySign::kEither, "1.23", "赠送金额只能填写数字"},
      {"-5", MoneySign::kNotNegative, "5", "赠送金额不能为负数"},
      {"9999999999999", MoneySign::kEither, "999999999999", "赠送金额不能超过999999999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    QLineEdit box;
    platform::ui::take_money_only(&box, u("赠送金额"), c.sign);
    box.show();
    QToolTip::hideText();
    QString first_tip;
    QObject::connect(&box, &QLineEdit::inputRejected, &box, [&] {
      if (first_tip.isEmpty()) first_tip = QToolTip::text();
    });
    QTest::keyClicks(&box, u(c.keys));
    EXPECT_EQ(box.text(), u(c.shown));
    EXPECT_EQ(first_tip, u(c.tip));
    const platform::text::MoneyEntry read = platform::text::read_money(box.text(), u("赠送金额"), true, c.sign);
    EXPECT_TRUE(read.amount.has_value()) << read.refusal.toStdString();
  }
}

// A paste is held to the same rule: "1,000" never stands as the start of a number.
TEST(AmountBox, APasteThatIsNoAmountIsRefused) {
  QLineEdit box;
  platform::ui::take_money_only(&box, u("期末余额"));
  box.show();
  for (const char* pasted : {"1,000", "1e6", "+100", "12元"}) {
    SCOPED_TRACE(pasted);
    box.clear();
    QApplication::clipboard()->setText(u(pasted));
    box.paste();
    EXPECT_EQ(box.text(), QString());
  }
  QApplication::clipboard()->setText(u("1000.5"));
  box.paste();
  EXPECT_EQ(box.text(), u("1000.5"));
}

// Points and counts take digits only.
TEST(WholeNumberBox, TakesDigitsOnly) {
  const struct {
    const char* keys;
    bool negative;
    const char* shown;
    const char* tip;
  } cases[] = {
      {"1200", false, "1200", ""},
      {"12abc", false, "12", "累计积分只能填写整数"},
      {"1.5", false, "15", "累计积分只能填写整数"},
      {"1e6", false, "16", "累计积分只能填写整数"},
      {"-3", false, "3", "累计积分不能为负数"},
      {"-3", true, "-3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    QLineEdit box;
    platform::ui::take_whole_numbers_only(&box, u("累计积分"), c.negative);
    box.show();
    QString first_tip;
    QObject::connect(&box, &QLineEdit::inputRejected, &box, [&] {
      if (first_tip.isEmpty()) first_tip = QToolTip::text();
    });
    QTest::keyClicks(&box, u(c.keys));
    EXPECT_EQ(box.text(), u(c.shown));
    EXPECT_EQ(first_tip, u(c.tip));
  }
}

}  // namespace
