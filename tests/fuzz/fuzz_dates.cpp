// Dates as typed and stored: the date texts, the stored ISO form, day counts, and
// the record layer's conversions of any value to a date.
#include <cstring>

#include "fuzz_support.h"
#include "platform/db/connection.h"
#include "platform/text/dates.h"

namespace text = platform::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = fuzz::text(data, size);
  QDateTime parsed;
  if (text::parse_date_text(input, &parsed)) {
    FUZZ_CHECK(text::is_storable_date(parsed));
    QDateTime again;
    FUZZ_CHECK(text::parse_date_text(text::date_time_text(parsed), &again) && again == parsed);
    FUZZ_CHECK(text::parse_iso_text(text::iso_text(parsed), &again) && again == parsed);
  }
  if (text::parse_iso_text(input, &parsed)) FUZZ_CHECK(text::is_storable_date(parsed));
  text::to_date(input);

  // The first eight bytes as a day count, as a numeric date field holds it.
  if (size >= sizeof(double)) {
    double days = 0;
    std::memcpy(&days, data, sizeof days);
    const QDateTime d = text::from_day_count(days);
    FUZZ_CHECK(text::is_storable_date(d));
    const QString stored = platform::db::detail::date_iso(platform::db::detail::variant_date(QVariant(days)));
    FUZZ_CHECK(stored.size() == 19);
  }
  const QString stored = platform::db::detail::date_iso(platform::db::detail::variant_date(QVariant(input)));
  FUZZ_CHECK(stored.size() == 19);
  return 0;
}
