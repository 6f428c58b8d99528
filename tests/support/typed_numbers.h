#pragma once

#include <QList>
#include <QString>

// Numbers as people type or paste them, each with the text a box keeps once it
// is taken: a number in one plain form, anything else as typed (blanks, letters,
// a lone sign) for the check that reads it to refuse. Where exponents are read
// ("1e3" is 1000), the check before has already refused the money it must not
// take; elsewhere an exponent stays as typed.
struct TypedNumber {
  QString typed;
  QString plain;          // exponents left as typed
  QString exponent_read;  // exponents read as the number they write
};

inline QList<TypedNumber> typed_numbers() {
  const auto c = [](const char* typed, const char* plain, const char* read = nullptr) {
    return TypedNumber{QString::fromUtf8(typed), QString::fromUtf8(plain),
                       QString::fromUtf8(read ? read : plain)};
  };
  const QString huge = QStringLiteral("1") + QString(300, u'0');
  return {
      c("12", "12"),
      c("１２", "12"),
      c("１２．５", "12.5"),
      c("－３", "-3"),
      c(" 3 ", "3"),
      c("\t3", "3"),
      c("　3　", "3"),  // the full-width blanks of a Chinese input method
      c("1,000", "1000"),
      c("１，０００", "1000"),
      c("1,000.50", "1000.5"),
      c("-12,345,678", "-12345678"),
      c("1,00", "1,00"),
      c("10,00,000", "10,00,000"),
      c("1 000", "1 000"),
      c("+50", "50"),
      c("+0.6", "0.6"),
      c("-3.5", "-3.5"),
      c("+-3", "-3"),
      c("--3", "--3"),
      c("3.000", "3"),
      c("0.600", "0.6"),
      c("007", "7"),
      c("-0", "0"),
      c("12.", "12"),
      c(".5", "0.5"),
      c("0.123456789", "0.123456789"),
      c("1.23456789012345678", "1.23456789012346"),
      c("12345678901234567890", "12345678901234600000"),
      c(".", "."),
      c("-", "-"),
      c("+", "+"),
      c("1.2.3", "1.2.3"),
      c("1e3", "1e3", "1000"),
      c("1E3", "1E3", "1000"),
      c(" 1e3 ", " 1e3 ", "1000"),
      c("+1e3", "+1e3", "1000"),
      c("2e-2", "2e-2", "0.02"),
      {QStringLiteral("1e300"), QStringLiteral("1e300"), huge},
      c("1e400", "1e400"),
      c("１ｅ３", "１ｅ３"),
      c("1e", "1e"),
      c("0x10", "0x10"),
      c("inf", "inf"),
      c("abc", "abc"),
      c("12abc", "12abc"),
      c("5%", "5%"),
      c("￥30", "￥30"),
      c("", ""),
      c("   ", "   "),
  };
}
