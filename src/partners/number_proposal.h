#pragma once

#include <QString>

#include "partners/free_numbers.h"

namespace partners {

// The proposed number for a window's number box; when there is none, says why
// ("编号已满，请另外分类" or the table's error) and gives an empty text.
QString proposed_number_or_say_why(const FreeNumber& proposal);

}  // namespace partners
