/*
 * Turns a document's type and payment split into one row of signed money figures, and appends such
 * a row to a statement table. The type is looked up twice, for the table name and for the figures,
 * and both switches have to accept the same types, now 1 to 6, 8 and 9. Rows are stored by
 * position, so the field list and the value list must change together.
 */
#include "documents/posting/statement_records.h"

#include "platform/db/table.h"

namespace documents {

using platform::db::FieldDef;
using platform::db::FieldType;

platform::db::FieldList statement_record_fields() {
  return {FieldDef{QStringLiteral("日期"), FieldType::kDateTime},
          FieldDef{QStringLiteral("单据编号"), FieldType::kText, 20},
          FieldDef{QStringLiteral("往来单位"), FieldType::kText, 40},
          FieldDef{QStringLiteral("收款人"), FieldType::kText, 20},
          FieldDef{QStringLiteral("应收金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("现收金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("挂账金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("卡抵金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("分抵金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("赠送金额"), FieldType::kDouble},
          FieldDef{QStringLiteral("收款"), FieldType::kLogical}};
}

QVariantList statement_record_values(const StatementRecord& r) {
  // The record holds only a day, so the date-time field gets midnight of it.
  return {QDateTime(r.date, QTime(0, 0)), r.document_number, r.partner, r.payee, r.amount_due, r.cash,
          r.credit, r.card, r.points, r.gift, r.handover};
}

QString statement_table_name(int document_type) {
  switch (document_type) {
    case 1:
    case 2:
    case 3:
    case 4:
      return kSalesStatementTable;
    case 5:
    case 6:
      return kPurchaseStatementTable;
    case 8:
    case 9:
      return kStorageStatementTable;
    default:
      return QString();
  }
}

std::optional<StatementRecord> posting_statement_record(int document_type, const QDate& date,
                                                        const QString& document_number, const QString& partner,
                                                        const QString& preparer, const PaymentSplit& payment) {
  // Figures that a case below does not set stay at 0, and handover stays false.
  StatementRecord record;
  record.date = date;
  record.document_number = document_number;
  record.partner = partner;
  record.payee = preparer;
  switch (document_type) {
    case 1:
    case 2:
    case 3:
      record.amount_due = payment.checkout_total;
      record.cash = payment.cash_amount;
      record.credit = payment.credit_amount;
      record.card = payment.card_amount;
      record.points = payment.points_amount;
      record.gift = payment.gift_amount;
      return record;
    case 4:
      // Only cash is filled: 80 in the split gives cash -80 and amount due 0, whatever the total.
      record.cash = -payment.cash_amount;
      return record;
    case 5:
    case 6:
    case 8:
      // A total of 500 with 200 in cash gives -500 and -200; the open 300 shows only as their
      // difference, since credit stays 0.
      record.amount_due = -payment.checkout_total;
      record.cash = -payment.cash_amount;
      return record;
    case 9:
      record.cash = payment.cash_amount;
      return record;
    default:
      // Lets the caller tell a type without a record from a record of zeros.
      return std::nullopt;
  }
}

partners::SaveResult write_statement_record(const QString& table_path, const QString& password,
                                            const StatementRecord& record) {
  platform::db::Table table;
  if (!table.open(table_path, password)) return partners::SaveResult::failure(table.error());
  if (!table.append(statement_record_values(record))) return partners::SaveResult::failure(table.error());
  // A failed close counts as a failed write, even after the append succeeded.
  if (!table.close()) return partners::SaveResult::failure(table.error());
  return partners::SaveResult::success();
}

}  // namespace documents
