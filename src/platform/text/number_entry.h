#pragma once

#include <QString>

// What an amount box lets the user type: an optional sign, digits and at most one
// decimal point, and nothing else ("", "-", "." and "12." are entries on the way
// to a number). Every amount box holds its text to this rule
// (platform/ui/number_box.h), and what reads a box's text checks it again.
namespace platform::text {

inline constexpr const char* kNumberEntryPattern = R"([-+]?\d*\.?\d*)";

// The text is such an entry, blanks around it allowed; to_number reads it.
bool is_number_entry(const QString& text);
// What a box named `name` says of a text that is no such entry.
QString number_entry_refusal(const QString& name);

}  // namespace platform::text
