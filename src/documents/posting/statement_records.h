#pragma once

// The statement tables of the dzk folder: one record per money event. Posting a
// sales document appends to spdzd.edb, a purchase to gjdzd.edb, a stock-in or its
// return to kcdzd.edb; the cashier handover writes cxdzd.edb and the purchase
// handover cjdzd.edb. The cashier and statement reports read them, and take the
// captions of their columns from the names of fields 4 to 11.

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

#include "documents/posting/payment_split.h"
#include "partners/save_result.h"
#include "platform/db/field.h"

namespace documents {

inline const QString kSalesStatementTable = QStringLiteral("spdzd.edb");
inline const QString kPurchaseStatementTable = QStringLiteral("gjdzd.edb");
inline const QString kStorageStatementTable = QStringLiteral("kcdzd.edb");
// Where the cashier handover moves the records of the sales statement, beside it.
inline const QString kHandoverArchiveTable = QStringLiteral("cxdzd.edb");

struct StatementRecord {
  QDate date;               // 日期
  QString document_number;  // 单据编号
  QString partner;          // 往来单位: the counterparty (the person handing over, in a handover)
  QString payee;            // 收款人: who took the money (the preparer; the person taking over)
  double amount_due = 0;    // 应收金额
  double cash = 0;          // 现收金额, negative when paid out
  double credit = 0;        // 挂账金额
  double card = 0;          // 卡抵金额
  double points = 0;        // 分抵金额, in money
  double gift = 0;          // 赠送金额
  bool handover = false;    // 收款: true only in the records the cashier handover writes

  friend bool operator==(const StatementRecord&, const StatementRecord&) = default;
};

// The eleven fields in order: 日期 date-time, 单据编号 text 20, 往来单位 text 40,
// 收款人 text 20, 应收金额, 现收金额, 挂账金额, 卡抵金额, 分抵金额, 赠送金额 double,
// 收款 logical.
platform::db::FieldList statement_record_fields();

// The record's values in field order.
QVariantList statement_record_values(const StatementRecord& record);

// The statement table a posted document of `document_type` goes to (an order is
// posted as the document it becomes): spdzd.edb for 1 to 4, gjdzd.edb for 5 and 6,
// kcdzd.edb for 8 and 9; empty for the types that take no payment.
QString statement_table_name(int document_type);

// The record posting writes for a document of `document_type`. The sales returned
// to the shop and the stock-in returns carry only the cash paid out or taken back;
// a purchase or stock-in owes its total and pays its cash out. None for the types
// that write no statement record.
std::optional<StatementRecord> posting_statement_record(int document_type, const QDate& date,
                                                        const QString& document_number, const QString& partner,
                                                        const QString& preparer, const PaymentSplit& payment);

// Appends `record` to the statement table at `table_path`. Inside an open
// platform::db::AtomicChange the table must take part in it and the append commits
// with the change; otherwise the append is committed before it returns. A failure
// carries the table's error text and leaves the table as it was.
partners::SaveResult write_statement_record(const QString& table_path, const QString& password,
                                            const StatementRecord& record);

}  // namespace documents
