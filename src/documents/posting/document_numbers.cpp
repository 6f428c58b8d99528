#include "documents/posting/document_numbers.h"

#include <algorithm>
#include <cmath>

#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace documents {

double document_serial_of(const QString& number) {
  const qsizetype t = number.indexOf(u't');
  if (t < 0) return 0;
  const qsizetype next = number.indexOf(u't', t + 1);
  return platform::text::to_number(number.mid(t + 1, next < 0 ? -1 : next - t - 1));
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
