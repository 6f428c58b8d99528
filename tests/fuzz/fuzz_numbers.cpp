// Numbers as typed and stored: leading numbers, whole numbers, and the texts the
// program writes for them.
#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "platform/text/numbers.h"

namespace text = platform::text;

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
  return 0;
}
