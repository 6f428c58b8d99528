#pragma once

// A person's sales and commission as every commission figure counts them: the
// posting stores a customer return's lines (document numbers "XT…") with the
// amounts and commission positive, like a sale's, so every sum of sales counts a
// return's lines negated. The commission reports negate them in their work table
// (customer_return_lines), the wage sheet's commission column sums a month
// through month_sales_by_person; both read the one rule here.

#include <QHash>
#include <QString>

#include "platform/db/condition.h"

namespace core {

// The number prefix of a customer return.
inline const QString kCustomerReturnPrefix = QStringLiteral("XT");
// The fields of the sales line tables (xsk\<year letters>spltw.edb) read here.
inline const QString kSalesNumberField = QStringLiteral("单据号");
inline const QString kSalesMonthField = QStringLiteral("月");
inline const QString kSalesPersonField = QStringLiteral("提成人");
inline const QString kSalesLinkField = QStringLiteral("提成关联");
inline const QString kSalesAmountField = QStringLiteral("金额");
inline const QString kSalesCommissionField = QStringLiteral("提成金额");

// True for a customer return's document number.
bool is_customer_return(const QString& document_number);
// The lines of customer returns, by `number_field`.
platform::db::Condition customer_return_lines(const QString& number_field = kSalesNumberField);

// One person's sales of a month: own sales (提成关联 empty), sales through a
// commission link, and the lines' commission amounts, returns negated.
struct PersonSales {
  double own = 0;
  double linked = 0;
  double commission = 0;
};
// Every 提成人's sales over the lines of `month` of the year's line table, in one
// pass; `found` false when the table cannot be opened or a read fails partway,
// with no sums then (sums of part of the lines would pass for the month's), and
// `error` the reason.
QHash<QString, PersonSales> month_sales_by_person(const QString& lines_table, const QString& password, int month,
                                                  bool* found = nullptr, QString* error = nullptr);

}  // namespace core
