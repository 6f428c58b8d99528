#pragma once

#include <QString>

#include "platform/text/money_total.h"

namespace core {

// The one rounding of money totals lives with the numbers of the platform, so that a
// grid's own total row rounds the same way.
using platform::text::money_total;
using platform::text::money_total_text;

}  // namespace core
