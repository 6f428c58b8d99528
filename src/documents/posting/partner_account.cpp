/*
 * Carries a document's payment parts into the stored account of its customer or supplier, then
 * copies the stored figures back into the caller's list rows. The document type picks the branch,
 * and each branch fills a posting, hands it to the partners routine and touches a row only after
 * that succeeded. post_goods_document passes copies of its lists and keeps them only after its
 * commit, because a later step may still roll the tables back.
 */
#include "documents/posting/partner_account.h"

#include "partners/account_postings.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

// The first row of `rows` whose number cell is `number`, widened to `width` cells;
// nullptr when there is none.
QStringList* row_of(QList<QStringList>& rows, int number_cell, const QString& number, int width) {
  for (QStringList& row : rows) {
    // value() yields an empty string for a row too short to hold the cell, so short rows need no
    // check here.
    if (row.value(number_cell) != number) continue;
    while (row.size() < width) row.append(QString());
    // Points into `rows`, so it holds only while the list is not changed.
    return &row;
  }
  return nullptr;
}

partners::SaveResult post_to_customer(const PartnerAccountPosting& p, QList<QStringList>& rows) {
  partners::CustomerPosting posting;
  posting.customer_number = p.partner_number;
  posting.customer_name = p.partner_name;
  posting.document_number = p.document_number;
  posting.document_date = p.document_date;
  // Amounts keep their sign: only this flag tells a return from a sale.
  posting.is_return = p.document_type == 4;
  posting.document_amount = p.document_amount;
  posting.credit = p.payment.credit_amount;
  posting.card = p.payment.card_amount;
  posting.points = p.payment.points_amount;
  posting.points_allowed = p.points_allowed;
  posting.points_end = p.points_end;
  posting.rule = p.points_rule;
  posting.credit_limit = p.credit_limit;
  const partners::CustomerAccountUpdate update =
      partners::post_customer_account(p.customer_table, p.password, posting);
  // Without an account there are no stored figures to copy, even when the result is ok.
  if (!update.result.ok || !update.account) return update.result;
  if (QStringList* row = row_of(rows, customer_row::kNumber, p.partner_number, customer_row::kWidth)) {
    using platform::text::to_text;
    (*row)[customer_row::kPoints] = to_text(update.account->points);
    (*row)[customer_row::kCardBalance] = to_text(update.account->card_balance);
    (*row)[customer_row::kLastDocument] = update.account->last_document;
    (*row)[customer_row::kBalance] = to_text(update.account->balance);
  }
  return update.result;
}

partners::SaveResult post_to_supplier(const PartnerAccountPosting& p, QList<QStringList>& rows) {
  partners::SupplierPosting posting;
  posting.supplier_number = p.partner_number;
  posting.supplier_name = p.partner_name;
  posting.document_number = p.document_number;
  posting.is_return = p.document_type == 9;
  // Only the credit part goes over: a purchase of 500 with 300 paid in cash passes 200.
  posting.credit = p.payment.credit_amount;
  const partners::SupplierAccountUpdate update =
      partners::post_supplier_account(p.supplier_table, p.password, posting);
  if (!update.result.ok || !update.account) return update.result;
  if (QStringList* row = row_of(rows, supplier_row::kNumber, p.partner_number, supplier_row::kWidth)) {
    (*row)[supplier_row::kLastDocument] = update.account->last_document;
    (*row)[supplier_row::kBalance] = platform::text::to_text(update.account->balance);
  }
  return update.result;
}

}  // namespace

partners::SaveResult update_partner_account(const PartnerAccountPosting& posting, QList<QStringList>& customer_rows,
                                            QList<QStringList>& supplier_rows) {
  switch (posting.document_type) {
    case 1:
    case 2:
    case 3:
    case 4:
      return post_to_customer(posting, customer_rows);
    case 5:
    case 6:
    case 8:
    case 9:
      return post_to_supplier(posting, supplier_rows);
    default:
      // has_partner_step in posting_sequence.cpp lists the same types as the cases above; a type
      // added only here would not be reached from there.
      return partners::SaveResult::success();
  }
}

}  // namespace documents
