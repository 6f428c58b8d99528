#pragma once

// The voucher lines of a posted goods document in the voucher table pz.edb: sales,
// customer returns, purchases (and stock-ins), stock-in returns, transfers, losses
// and surpluses, each as one voucher of the document's month (a sale and a return
// add a second one for the cost of the goods). Every line is made by the system
// (系统生成 true, so the voucher window keeps it from being edited), carries the
// document's statement hint and number, and goes through core::append_voucher_line.
//
// Each routine opens the voucher table, numbers its voucher one past the largest of
// the document's month, whoever wrote it, appends the lines and closes the table.
// Inside an open platform::db::AtomicChange the table must take part in it and the
// lines commit with the change; otherwise they are committed before the routine
// returns. The first failed append ends the routine: the shared append has shown
// the table's error, and the caller restores the books.

#include <QDate>
#include <QList>
#include <QString>

#include "core/shared/voucher_line.h"
#include "documents/posting/payment_split.h"

namespace documents {

// First-level subjects of the goods vouchers (总账科目, repeated as 核算科目).
namespace voucher_subject {
inline const QString kCash = QStringLiteral("现金");
inline const QString kCardMoney = QStringLiteral("储值金");
inline const QString kCost = QStringLiteral("营业成本");
inline const QString kRevenue = QStringLiteral("营业收入");
inline const QString kStock = QStringLiteral("存货");
}  // namespace voucher_subject

// The document as its vouchers need it.
struct VoucherDocument {
  QDate date;               // the document date: 年, 月, 日 of every line
  QString document_number;  // 来源单号
  // The customer or supplier; the receiving warehouse of a transfer, the warehouse
  // 报溢仓库 of a surplus.
  QString partner;
  QString warehouse;            // the document's warehouse (the sending one of a transfer)
  QString comment;              // 备注 of the document
  double document_amount = 0;   // 小计
  double stock_cost = 0;        // stock value of the goods leaving or coming back
  PaymentSplit payment;         // the parts and the statement hint (对账信息)
  QString operator_name;        // 制单
};

struct VoucherPosting {
  bool ok = false;
  QString error;
  int number = 0;  // the voucher number given (the cost voucher of a sale or return is one more)
};

// The lines of each routine, numbered `number` (the cost voucher number + 1); a
// part whose amount is within 1e-7 of 0 writes no line, and line numbers run on
// without a gap. The routines below write exactly these.
QList<core::VoucherLine> sale_voucher_lines(const VoucherDocument& document, int number);
QList<core::VoucherLine> customer_return_voucher_lines(const VoucherDocument& document, int number);
QList<core::VoucherLine> purchase_voucher_lines(const VoucherDocument& document, int number);
QList<core::VoucherLine> purchase_return_voucher_lines(const VoucherDocument& document, int number);
QList<core::VoucherLine> transfer_voucher_lines(const VoucherDocument& document, int number);
QList<core::VoucherLine> loss_voucher_lines(const VoucherDocument& document, int number);
QList<core::VoucherLine> surplus_voucher_lines(const VoucherDocument& document, int number);

// Types 1, 2 and 3: cash, credit (应收账款 of the customer), card (储值金 of the
// customer), points and gift (营业成本 积分 and 免单) on the debit side against the
// revenue; the cost voucher moves the stock cost from 存货 to 营业成本.
VoucherPosting post_sale_vouchers(const QString& voucher_table, const QString& password,
                                  const VoucherDocument& document);
// Type 4: the sale's lines with every amount on the other side.
VoucherPosting post_customer_return_vouchers(const QString& voucher_table, const QString& password,
                                             const VoucherDocument& document);
// Types 5, 6 and 8: the goods into 存货 against cash and 应付账款 of the supplier; a
// gift of the supplier lowers 营业成本.
VoucherPosting post_purchase_vouchers(const QString& voucher_table, const QString& password,
                                      const VoucherDocument& document);
// Type 9: the goods out of 存货 against the cash refunded, the debt taken off and
// the loss taken.
VoucherPosting post_purchase_return_vouchers(const QString& voucher_table, const QString& password,
                                             const VoucherDocument& document);
// Type 10: 存货 of the receiving warehouse against 存货 of the sending one.
VoucherPosting post_transfer_vouchers(const QString& voucher_table, const QString& password,
                                      const VoucherDocument& document);
// Type 11: 营业成本 against 存货.
VoucherPosting post_loss_vouchers(const QString& voucher_table, const QString& password,
                                  const VoucherDocument& document);
// Type 12: 存货 of the surplus warehouse against 营业成本.
VoucherPosting post_surplus_vouchers(const QString& voucher_table, const QString& password,
                                     const VoucherDocument& document);

}  // namespace documents
