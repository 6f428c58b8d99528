#include "platform/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::text {
namespace {

// Significant digits kept of a double: as many as a double holds for certain, so
// the binary noise of sums and products (0.30000000000000004) is gone.
constexpr int kDigits = 15;

// A decimal number: sign × digits × 10^scale, digits without leading or
// trailing zeros (empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;
};

void normalise(Decimal& d) {
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.scale;
  }
  if (d.digits.empty()) {
    d.negative = false;
    d.scale = 0;
  }
}

// Non-finite values come back as zero; callers check finiteness where it matters.
Decimal to_decimal(double value) {
  Decimal d;
  if (!std::isfinite(value) || value == 0.0) return d;
  // Read where it is written: numbers are shown by the thousand in every list.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kDigits - 1);
  // "-d.dddddddddddddde+XX"
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  const char* e = std::find(p, static_cast<const char*>(res.ptr), 'e');
  for (const char* k = p; k < e; ++k) {
    if (*k != '.') d.digits.push_back(*k);
  }
  const char* x = e + 1;
  if (x < res.ptr && *x == '+') ++x;
  int exponent = 0;
  std::from_chars(x, res.ptr, exponent);
  d.scale = exponent - (static_cast<int>(d.digits.size()) - 1);
  normalise(d);
  return d;
}

double to_double(const Decimal& d) {
  if (d.digits.empty()) return 0.0;
  std::string text = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.scale);
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Half away from zero on the first dropped digit.
Decimal round_decimal(Decimal d, int decimals) {
  if (d.digits.empty() || d.scale >= -decimals) return d;
  const long long drop = static_cast<long long>(-decimals) - d.scale;
  const long long length = static_cast<long long>(d.digits.size());
  bool up = false;
  std::string keep;
  if (drop <= length) {
    keep = d.digits.substr(0, static_cast<size_t>(length - drop));
    up = d.digits[static_cast<size_t>(length - drop)] >= '5';
  }
  if (up) {
    int k = static_cast<int>(keep.size()) - 1;
    while (k >= 0 && keep[static_cast<size_t>(k)] == '9') {
      keep[static_cast<size_t>(k)] = '0';
      --k;
    }
    if (k >= 0) {
      ++keep[static_cast<size_t>(k)];
    } else {
      keep.insert(keep.begin(), '1');
    }
  }
  d.digits = keep;
  d.scale = -decimals;
  normalise(d);
  return d;
}

// Plain text with at least `min_decimals` places; `group` puts "," every three
// digits of the whole part.
QString plain_text(const Decimal& d, int min_decimals, bool group) {
  // The whole part's digits, then the fraction's, without temporaries.
  const int digit_count = static_cast<int>(d.digits.size());
  const int fraction_digits = d.digits.empty() ? 0 : std::max(0, -d.scale);
  const int whole_count = d.digits.empty() ? 1 : std::max(1, digit_count + d.scale);
  auto digit_at = [&](int i) -> char {  // i-th digit of the whole part followed by the fraction
    if (d.digits.empty()) return '0';
    // The digits begin at position whole_count - (digit_count + scale) of that sequence.
    const int k = i - (whole_count - (digit_count + d.scale));
    return k >= 0 && k < digit_count ? d.digits[static_cast<size_t>(k)] : '0';
  };
  std::string out;
  out.reserve(static_cast<size_t>(whole_count + whole_count / 3 + std::max(fraction_digits, min_decimals) + 3));
  if (d.negative) out.push_back('-');
  for (int i = 0; i < whole_count; ++i) {
    if (group && i > 0 && (whole_count - i) % 3 == 0) out.push_back(',');
    out.push_back(digit_at(i));
  }
  const int decimals = std::max(fraction_digits, min_decimals);
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(i < fraction_digits ? digit_at(whole_count + i) : '0');
  }
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

bool is_blank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }
bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number `text` begins with, and in *end where it stops (0 when no
// number begins there); nullopt also for a number beyond a double's range.
std::optional<double> leading_number(const QString& text, qsizetype* end) {
  *end = 0;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && is_blank(text.at(i))) ++i;
  std::string number;
  if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
    if (text.at(i) == u'-') number.push_back('-');
    ++i;
  }
  bool any_digit = false;
  while (i < n && is_digit(text.at(i))) {
    number.push_back(static_cast<char>(text.at(i).unicode()));
    any_digit = true;
    ++i;
  }
  if (i < n && text.at(i) == u'.') {
    number.push_back('.');
    ++i;
    while (i < n && is_digit(text.at(i))) {
      number.push_back(static_cast<char>(text.at(i).unicode()));
      any_digit = true;
      ++i;
    }
  }
  if (!any_digit) return std::nullopt;
  if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
    qsizetype j = i + 1;
    std::string exponent = "e";
    if (j < n && (text.at(j) == u'-' || text.at(j) == u'+')) {
      exponent.push_back(static_cast<char>(text.at(j).unicode()));
      ++j;
    }
    if (j < n && is_digit(text.at(j))) {
      while (j < n && is_digit(text.at(j))) {
        exponent.push_back(static_cast<char>(text.at(j).unicode()));
        ++j;
      }
      number += exponent;
      i = j;
    }
  }
  *end = i;
  double value = 0.0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value == 0.0 ? 0.0 : value;  // no -0
}

}  // namespace

double to_number(const QString& text) {
  qsizetype end = 0;
  return leading_number(text, &end).value_or(0.0);
}

std::optional<double> parse_number(const QString& text) {
  qsizetype end = 0;
  const std::optional<double> value = leading_number(text, &end);
  if (!value) return std::nullopt;
  while (end < text.size() && is_blank(text.at(end))) ++end;
  if (end != text.size()) return std::nullopt;
  return value;
}

QString to_text(double value) { return plain_text(to_decimal(value), 0, false); }

QString sum_text(double sum) { return to_text(is_zero(sum) ? 0.0 : sum); }

QString number_to_formatted_text(double value, int decimals, bool thousands_separators) {
  if (decimals < 0) decimals = 0;
  return plain_text(round_decimal(to_decimal(value), decimals), decimals, thousands_separators);
}

double round_to(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Also when nothing is cut: the result is the double nearest to the decimal
  // text, so 0.1 + 0.2 rounded to 2 places equals 0.3.
  return to_double(round_decimal(to_decimal(value), decimals));
}

double truncate_toward_zero(double value) {
  const double t = std::trunc(value);
  return t == 0.0 ? 0.0 : t;
}

int clamped_whole(double value, int low, int high) {
  if (!(value >= low)) return low;
  if (value >= high) return high;
  return static_cast<int>(std::trunc(value));
}

std::optional<int> whole_within(double value, int low, int high) {
  // Compared as doubles (every int is one exactly): the cast is defined only
  // within range.
  const double whole = std::trunc(value);
  if (!(whole >= low && whole <= high)) return std::nullopt;
  return static_cast<int>(whole);
}

std::optional<int> exact_whole(double value, int low, int high) {
  const std::optional<int> whole = whole_within(value, low, high);
  if (!whole || *whole != value) return std::nullopt;
  return whole;
}

namespace {

const char16_t kFigures[] = u"零壹贰叁肆伍陆柒捌玖";

// Words of 1 .. 9999: 仟佰拾 places, one 零 for a run of inner zeros, none at the end.
QString section_words(int64_t n) {
  static const char16_t* const kPlaces[] = {u"仟", u"佰", u"拾", u""};
  QString out;
  bool zero_pending = false;
  for (int k = 0; k < 4; ++k) {
    int64_t divisor = 1;
    for (int m = k; m < 3; ++m) divisor *= 10;
    const int digit = static_cast<int>((n / divisor) % 10);
    if (digit == 0) {
      if (!out.isEmpty()) zero_pending = true;
      continue;
    }
    if (zero_pending) out += kFigures[0];
    zero_pending = false;
    out += kFigures[digit];
    out += QString::fromUtf16(kPlaces[k]);
  }
  return out;
}

// Words of a whole number >= 1: sections of 亿 and 万, with a 零 where a lower
// part is short of its leading place.
QString whole_words(int64_t n) {
  constexpr int64_t kYi = 100000000;
  constexpr int64_t kWan = 10000;
  if (n >= kYi) {
    const int64_t low = n % kYi;
    QString out = whole_words(n / kYi) + QStringLiteral("亿");
    if (low > 0) out += (low < kYi / 10 ? QString(kFigures[0]) : QString()) + whole_words(low);
    return out;
  }
  if (n >= kWan) {
    const int64_t low = n % kWan;
    QString out = section_words(n / kWan) + QStringLiteral("万");
    if (low > 0) out += (low < kWan / 10 ? QString(kFigures[0]) : QString()) + section_words(low);
    return out;
  }
  return section_words(n);
}

}  // namespace

QString to_capital_amount(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e16) return QString();
  Decimal d = round_decimal(to_decimal(value), 2);
  // Whole fen as an integer: digits × 10^(scale + 2).
  int64_t fen = 0;
  for (char c : d.digits) fen = fen * 10 + (c - '0');
  for (int k = d.scale + 2; k > 0; --k) fen *= 10;
  const int64_t yuan = fen / 100;
  const int jiao = static_cast<int>(fen / 10 % 10);
  const int cents = static_cast<int>(fen % 10);

  QString out;
  if (d.negative) out += QStringLiteral("负");
  if (yuan == 0 && jiao == 0 && cents == 0) return QStringLiteral("零元整");
  if (yuan > 0) out += whole_words(yuan) + QStringLiteral("元");
  if (jiao > 0) {
    out += kFigures[jiao];
    out += QStringLiteral("角");
  } else if (yuan > 0 && cents > 0) {
    out += kFigures[0];
  }
  if (cents > 0) {
    out += kFigures[cents];
    out += QStringLiteral("分");
  } else {
    out += QStringLiteral("整");
  }
  return out;
}

}  // namespace platform::text
