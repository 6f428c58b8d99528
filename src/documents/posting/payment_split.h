#pragma once

// How the checkout split the amount of a document: the figures posting carries into
// the partner's account, the statement record and the voucher lines.

#include <QString>

namespace documents {

struct PaymentSplit {
  double checkout_total = 0;  // amount due plus deposit: the document amount
  double cash_amount = 0;
  double card_amount = 0;    // paid from the stored-value card
  double points_amount = 0;  // paid with points, in money
  double credit_amount = 0;  // put on credit
  double gift_amount = 0;    // given away or rounded off
  QString statement_hint;    // the document's statement hint text
  // The deposit an order took: its statement entry counted it as received then,
  // so the cash part here is only what is received now.
  double deposit_amount = 0;
};

}  // namespace documents
