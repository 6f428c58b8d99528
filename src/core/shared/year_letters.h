#pragma once

#include <QString>

namespace core {

// The year letter code that names the per-year document tables: "1" to "9" become
// "a" to "i"; "0" and every character that is not a digit 1 to 9 become "j".
// year_letters("2011") == "bjaa".
QString year_letters(const QString& year_text);

}  // namespace core
