// Numbers as typed and stored: leading numbers, whole numbers, and the texts the
// program writes for them; the checked conversions to int, and the voucher keys
// and next voucher numbers read through them.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/shared/voucher_line.h"
#include "fuzz_support.h"
#include "platform/text/numbers.h"

namespace text = platform::text;

namespace {

// The bounds of a checked conversion, from two bytes of the input: small ones,
// the edges of int, and bounds given the wrong way round.
int bound_of(uint8_t pick) {
  switch (pick % 6) {
    case 0: return std::numeric_limits<int>::min();
    case 1: return std::numeric_limits<int>::max();
    case 2: return 0;
    default: return static_cast<int8_t>(pick) * 1000;
  }
}

void check_whole_conversions(double value, int low, int high) {
  const int clamped = text::clamped_whole(value, low, high);
  if (low <= high) FUZZ_CHECK(clamped >= low && clamped <= high);
  const std::optional<int> whole = text::whole_within(value, low, high);
  if (whole) {
    FUZZ_CHECK(*whole >= low && *whole <= high);
    FUZZ_CHECK(*whole == std::trunc(value));
    FUZZ_CHECK(clamped == *whole);
  } else {
    FUZZ_CHECK(!(std::trunc(value) >= low && std::trunc(value) <= high));
  }
  const std::optional<int> exact = text::exact_whole(value, low, high);
  FUZZ_CHECK(exact.has_value() == (whole.has_value() && *whole == value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = fuzz::text(data, size);
  const double leading = text::to_number(input);
  FUZZ_CHECK(std::isfinite(leading));
  if (const std::optional<double> whole = text::parse_number(input)) FUZZ_CHECK(*whole == leading);

  double value = leading;
  if (size >= sizeof(double) + 1) std::memcpy(&value, data + 1, sizeof value);
  const int decimals = size > 0 ? static_cast<int8_t>(data[0]) % 20 : 2;
  const QString plain = text::to_text(value);
  // Within the range the shop's figures live in, the text reads back.
  if (std::isfinite(value) && std::fabs(value) < 1e300) FUZZ_CHECK(text::parse_number(plain).has_value());
  text::number_to_formatted_text(value, decimals, size > 0 && (data[0] & 1));
  const double rounded = text::round_to(value, decimals);
  if (std::isfinite(value)) FUZZ_CHECK(std::isfinite(rounded) || std::fabs(value) > 1e300);
  text::truncate_toward_zero(value);
  const int clamped = text::clamped_whole(value, -1000, 1000);
  FUZZ_CHECK(clamped >= -1000 && clamped <= 1000);
  text::to_capital_amount(value);

  const int low = size > 10 ? bound_of(data[9]) : -1000;
  const int high = size > 10 ? bound_of(data[10]) : 1000;
  for (double v : {value, leading, std::trunc(value), value + 0.5, value - 0.5}) check_whole_conversions(v, low, high);
  check_whole_conversions(leading, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

  // A voucher key is the typed number truncated, or none beyond the books' numbers.
  if (const std::optional<int> key = core::voucher_whole(input)) {
    FUZZ_CHECK(*key >= 0 && *key <= core::kLargestVoucherNumber);
    FUZZ_CHECK(*key == std::trunc(leading));
  } else {
    FUZZ_CHECK(!(std::trunc(leading) >= 0 && std::trunc(leading) <= core::kLargestVoucherNumber));
  }
  for (double largest : {value, leading}) {
    const int next = core::voucher_number_after(largest);
    FUZZ_CHECK(next >= 1 && next <= core::kLargestVoucherNumber);
    if (largest >= 0 && largest < core::kLargestVoucherNumber) FUZZ_CHECK(next == std::trunc(largest) + 1);
  }
  return 0;
}
