#include "documents/posting/document_numbers.h"

#include <algorithm>
#include <cmath>

#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace documents {

double document_serial_of(const QString& number) {
  const qsizetype t = number.indexOf(u't');
  if (t < 0) return 0;
  // A typed number may hold anything after its "t": only the digits there count
  // ("t12abc" 12, "t1e20" 1, never the number an exponent spells), and a run longer
  // than any serial counts as none. The next serial is then one a double counts
  // exactly: an automatic number never stands still on a taken one.
  qsizetype end = t + 1;
  while (end < number.size() && number.at(end) >= u'0' && number.at(end) <= u'9') ++end;
  const qsizetype digits = end - t - 1;
  if (digits == 0 || digits > kLargestSerialDigits) return 0;
  return platform::text::to_number(number.mid(t + 1, digits));
}

QString next_document_serial(const QString& table_path, const QString& password, const QString& number_field,
                             const QDate& day) {
  platform::db::Table table;
  double largest = 0;
  if (table.open(table_path, password)) {
    table.for_each(platform::db::date_between(QStringLiteral("日期"), day, day),
                   [&](const platform::db::Record& record) {
                     const QString number = record.text(number_field);
                     if (number.contains(u't')) largest = std::max(largest, std::trunc(document_serial_of(number)));
                     return true;
                   });
  }
  table.close();
  return platform::text::to_text(largest + 1);
}

}  // namespace documents
