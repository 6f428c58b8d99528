#include "platform/ui/number_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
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

// A paste is held to the same rule: "1,000" never stands as the start of a number
// (it would be read as 1); a number as people write it stands in its plain form.
TEST(AmountBox, APasteStandsInItsPlainFormOrIsRefused) {
  QLineEdit box;
  platform::ui::take_money_only(&box, u("期末余额"));
  box.show();
  const std::pair<const char*, const char*> pastes[] = {
      {"1e6", ""},       {"12元", ""},    {"1,00", ""},           {"1.005", ""},
      {"1,000", "1000"}, {"+100", "100"}, {" 1000.5 ", "1000.5"}, {"１２，３４５．６", "12345.6"}};
  for (const auto& [pasted, shown] : pastes) {
    SCOPED_TRACE(pasted);
    box.clear();
    QApplication::clipboard()->setText(u(pasted));
    box.paste();
    EXPECT_EQ(box.text(), u(shown));
  }
}

// Keys as a Chinese input method sends them (a character with no key of its own)
// are their digits in every number box: the amount box, the whole-number box and
// the grid's number cell.
TEST(NumberBoxes, FullWidthDigitsAreTakenAsTheirDigits) {
  const auto type_as_input_method = [](QWidget* box, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &release);
    }
  };
  const struct {
    const char* what;
    void (*hold)(QLineEdit*);
    const char* typed;
    const char* shown;
  } cases[] = {
      {"amount", [](QLineEdit* b) { platform::ui::take_money_only(b, u("期初余额")); }, "８００．５",
       "800.5"},
      {"amount not below zero",
       [](QLineEdit* b) { platform::ui::take_money_only(b, u("期初余额"), MoneySign::kNotNegative); },
       "－５０", "50"},
      {"amount, a third decimal", [](QLineEdit* b) { platform::ui::take_money_only(b, u("期初余额")); },
       "１.２３４", "1.23"},
      {"points", [](QLineEdit* b) { platform::ui::take_whole_numbers_only(b, u("累计积分")); }, "１２０",
       "120"},
      {"number", [](QLineEdit* b) { platform::ui::take_numbers_only(b); }, "－１.１２５", "-1.125"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit box;
    c.hold(&box);
    box.show();
    type_as_input_method(&box, u(c.typed));
    EXPECT_EQ(box.text(), u(c.shown));
  }
}

TEST(PlainNumberText, NumbersAsPeopleTypeThemInOnePlainForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"1,000", "1000"},  {"１，０００", "1000"},
      {" 2000 ", "2000"}, {"+50", "50"},
      {"８００", "800"},  {"-1,234.5", "-1234.5"},
      {"1,00", "1,00"},   {"1e3", "1e3"},
      {"十元", "十元"},   {"  ", "  "},
      {"", ""},           {"12.", "12."},
  };
  for (const auto& [typed, plain] : cases) {
    EXPECT_EQ(platform::text::plain_number_text(u(typed)), u(plain)) << typed;
  }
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
