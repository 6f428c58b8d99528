#pragma once

// Document numbers: the type prefix, the two-digit year, month and day, "t" and a
// serial one above the largest serial of that day in the document table.

#include <QDate>
#include <QString>

namespace documents {

// The longest serial a number holds; a longer run of digits counts as no serial.
inline constexpr int kLargestSerialDigits = 9;

// One above the largest serial among the numbers of the records of `table_path`
// whose 日期 falls on `day`, as text: the serial of a number is the run of digits
// after its first "t" (at most kLargestSerialDigits of them); numbers without "t",
// or with no digit after it, do not count.
// "1" when there is none (or the table cannot be read). Every prefix counts, so
// all types of the table share the day's serials.
QString next_document_serial(const QString& table_path, const QString& password, const QString& number_field,
                             const QDate& day);

// The serial part of a number (0 when it has none).
double document_serial_of(const QString& number);

}  // namespace documents
