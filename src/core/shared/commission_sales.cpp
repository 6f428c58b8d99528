/*
 * Applies the sign rule for customer returns, once as a table condition and once while summing a
 * month's lines per person.
 */
#include "core/shared/commission_sales.h"

#include "platform/db/table.h"

namespace core {

bool is_customer_return(const QString& document_number) {
  return document_number.startsWith(kCustomerReturnPrefix);
}

platform::db::Condition customer_return_lines(const QString& number_field) {
  return platform::db::starts_with(number_field, kCustomerReturnPrefix);
}

QHash<QString, PersonSales> month_sales_by_person(const QString& lines_table, const QString& password, int month,
                                                  bool* found, QString* error) {
  QHash<QString, PersonSales> sums;
  platform::db::Table t;
  // Hands back a fresh empty map, so sums already gathered before a read failed are dropped.
  const auto failed = [&] {
    if (found) *found = false;
    if (error) *error = t.error();
    return QHash<QString, PersonSales>();
  };
  if (found) *found = true;
  if (!t.open(lines_table, password)) return failed();
  const bool read = t.for_each(platform::db::eq(kSalesMonthField, month), [&](const platform::db::Record& r) {
    // The first line of a person creates an entry that starts at zero. A sale of 100 and a return
    // of 30, both without a link, leave own at 70.
    PersonSales& s = sums[r.text(kSalesPersonField)];
    const double sign = is_customer_return(r.text(kSalesNumberField)) ? -1 : 1;
    (r.text(kSalesLinkField).isEmpty() ? s.own : s.linked) += sign * r.number(kSalesAmountField);
    s.commission += sign * r.number(kSalesCommissionField);
    return true;
  });
  if (!read) return failed();
  return sums;
}

}  // namespace core
