#include "documents/posting/goods_vouchers.h"

#include <QMap>
#include <functional>

#include "partners/partner_accounts.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

using core::VoucherLine;
using partners::PartnerKind;
namespace subject = voucher_subject;

const QString kDebitSide = QStringLiteral("真");
const QString kCreditSide = QStringLiteral("假");

// One posting entry of a voucher; `always` entries are written also when 0.
struct Entry {
  QString subject;
  QString sub_account;
  double debit = 0;
  double credit = 0;
  QString direction;
  QString summary;
  bool always = false;
};

// The lines of one voucher: the entries that are written, numbered from 1 on.
QList<VoucherLine> voucher(const VoucherDocument& d, int number, const QList<Entry>& entries) {
  VoucherLine head = core::system_voucher_head(d.date, number, d.operator_name);
  head.reconciliation = d.payment.statement_hint;
  head.source_number = d.document_number;
  QList<core::VoucherEntry> written;
  for (const Entry& e : entries) {
    if (!e.always && platform::text::is_zero(e.debit) && platform::text::is_zero(e.credit)) continue;
    written.append({e.summary, e.subject, e.sub_account, e.debit, e.credit, e.direction});
  }
  return core::voucher_lines(head, written);
}

QList<Entry> swapped(QList<Entry> entries) {
  for (Entry& e : entries) std::swap(e.debit, e.credit);
  return entries;
}

QList<Entry> sale_entries(const VoucherDocument& d) {
  const PaymentSplit& p = d.payment;
  // An order's deposit came in as cash when it was taken; the books meet it here,
  // once, with the rest of the document.
  return {{subject::kCash, QString(), p.cash_amount + p.deposit_amount, 0, kDebitSide, d.comment},
          {partners::partner_subject(PartnerKind::kCustomer), d.partner, p.credit_amount, 0,
           partners::partner_direction(PartnerKind::kCustomer), d.comment},
          {subject::kCardMoney, d.partner, p.card_amount, 0, kCreditSide, d.comment},
          {subject::kCost, QStringLiteral("积分"), p.points_amount, 0, kDebitSide, d.comment},
          {subject::kCost, QStringLiteral("免单"), p.gift_amount, 0, kDebitSide, d.comment},
          {subject::kRevenue, QString(), 0, d.document_amount, kCreditSide, d.comment, true}};
}

// The goods leave the stock at their cost.
QList<Entry> cost_entries(const VoucherDocument& d) {
  return {{subject::kCost, QStringLiteral("原材料"), d.stock_cost, 0, kDebitSide, d.comment, true},
          {subject::kStock, d.warehouse, 0, d.stock_cost, kDebitSide, d.comment, true}};
}

using LinesOf = std::function<QList<VoucherLine>(const VoucherDocument&, int)>;

// Why `lines` may not be written, or empty: an amount that is no whole number of
// fen (a fraction of a cent typed somewhere would reach one side only), or a voucher
// whose debit and credit differ. Every amount is taken to the fen, so that a sum of
// parts (cash and deposit) carries no binary fraction into the books.
QString unbooked_reason(QList<VoucherLine>& lines, const QString& document_number) {
  QMap<int, std::pair<double, double>> sides;
  for (VoucherLine& line : lines) {
    for (double* amount : {&line.debit, &line.credit}) {
      const double fen = platform::text::round_to(*amount, 2);
      if (!platform::text::num_equal(fen, *amount) || !platform::text::is_money(fen)) {
        return QStringLiteral("单据%1的金额%2不是到分的金额，未过账")
            .arg(document_number, platform::text::to_text(*amount));
      }
      *amount = fen;
    }
    sides[line.number].first += line.debit;
    sides[line.number].second += line.credit;
  }
  for (auto it = sides.cbegin(); it != sides.cend(); ++it) {
    if (!platform::text::num_equal(platform::text::round_to(it->first, 2), platform::text::round_to(it->second, 2)))
      return QStringLiteral("第%1号凭证借贷不平衡，单据%2未过账").arg(it.key()).arg(document_number);
  }
  return QString();
}

VoucherPosting post(const QString& voucher_table, const QString& password, const VoucherDocument& d,
                    const LinesOf& lines_of) {
  // A voucher is written whole or not at all; inside the posting's change this joins it.
  platform::db::AtomicChange change({voucher_table});
  platform::db::Table vouchers;
  if (!change.ok()) return {false, change.error(), 0};
  if (!vouchers.open(voucher_table, password)) return {false, vouchers.error(), 0};
  const int number = core::next_voucher_number(vouchers, d.date.year(), d.date.month());
  const platform::db::FieldList fields = vouchers.fields();
  QList<VoucherLine> lines = lines_of(d, number);
  // A split the books cannot carry writes nothing of the posting: the caller's
  // change rolls back what the other steps wrote.
  if (const QString why = unbooked_reason(lines, d.document_number); !why.isEmpty()) return {false, why, 0};
  for (VoucherLine line : lines) {
    // The summary joins the warehouse, the partner and the user's comment, and the
    // statement hint grows with the partner's history: either may be longer than
    // its field, which would refuse the whole posting. Both are cut to fit.
    core::fit_voucher_texts(fields, line);
    if (!core::append_voucher_line(vouchers, line)) return {false, vouchers.error(), number};
  }
  if (!vouchers.close()) return {false, vouchers.error(), number};
  if (!change.commit()) return {false, change.error(), number};
  return {true, QString(), number};
}

}  // namespace

QList<VoucherLine> sale_voucher_lines(const VoucherDocument& d, int number) {
  return voucher(d, number, sale_entries(d)) + voucher(d, number + 1, cost_entries(d));
}

QList<VoucherLine> customer_return_voucher_lines(const VoucherDocument& d, int number) {
  return voucher(d, number, swapped(sale_entries(d))) + voucher(d, number + 1, swapped(cost_entries(d)));
}

QList<VoucherLine> purchase_voucher_lines(const VoucherDocument& d, int number) {
  const PaymentSplit& p = d.payment;
  return voucher(
      d, number,
      {{subject::kStock, d.warehouse, d.document_amount, 0, kDebitSide,
        d.warehouse + "-" + d.partner + "-" + d.comment, true},
       {subject::kCash, QString(), 0, p.cash_amount + p.deposit_amount, kDebitSide, d.comment},
       {partners::partner_subject(PartnerKind::kSupplier), d.partner, 0, p.credit_amount,
        partners::partner_direction(PartnerKind::kSupplier), d.comment},
       // The supplier's gift lowers the cost of the goods.
       {subject::kCost, QStringLiteral("免单"), -p.gift_amount, 0, kDebitSide,
        QStringLiteral("采购免单抵扣，") + d.comment}});
}

QList<VoucherLine> purchase_return_voucher_lines(const VoucherDocument& d, int number) {
  const PaymentSplit& p = d.payment;
  return voucher(
      d, number,
      {{subject::kStock, d.warehouse, 0, d.document_amount, kDebitSide,
        d.warehouse + QStringLiteral("采购退货，") + d.partner + "," + d.comment, true},
       {subject::kCash, QString(), p.cash_amount, 0, kDebitSide, QStringLiteral("退货退款，") + d.comment},
       {partners::partner_subject(PartnerKind::kSupplier), d.partner, p.credit_amount, 0,
        partners::partner_direction(PartnerKind::kSupplier), d.comment},
       {subject::kCost, QStringLiteral("免单"), p.gift_amount, 0, kDebitSide, QStringLiteral("退货损失，") + d.comment}});
}

QList<VoucherLine> transfer_voucher_lines(const VoucherDocument& d, int number) {
  const QString summary = QStringLiteral("内部调拨") + d.comment;
  return voucher(d, number,
                 {{subject::kStock, d.partner, d.document_amount, 0, kDebitSide, summary, true},
                  {subject::kStock, d.warehouse, 0, d.document_amount, kDebitSide, summary, true}});
}

QList<VoucherLine> loss_voucher_lines(const VoucherDocument& d, int number) {
  return voucher(d, number,
                 {{subject::kCost, QStringLiteral("原材料"), d.document_amount, 0, kDebitSide,
                   QStringLiteral("商品报损") + d.comment, true},
                  {subject::kStock, d.warehouse, 0, d.document_amount, kDebitSide,
                   QStringLiteral("商品报损，") + d.comment, true}});
}

QList<VoucherLine> surplus_voucher_lines(const VoucherDocument& d, int number) {
  return voucher(d, number,
                 {{subject::kStock, d.partner, d.document_amount, 0, kDebitSide,
                   QStringLiteral("报溢商品，") + d.comment, true},
                  {subject::kCost, QStringLiteral("原材料"), 0, d.document_amount, kDebitSide,
                   QStringLiteral("报溢商品冲抵，") + d.comment, true}});
}

VoucherPosting post_sale_vouchers(const QString& voucher_table, const QString& password,
                                  const VoucherDocument& document) {
  return post(voucher_table, password, document, sale_voucher_lines);
}

VoucherPosting post_customer_return_vouchers(const QString& voucher_table, const QString& password,
                                             const VoucherDocument& document) {
  return post(voucher_table, password, document, customer_return_voucher_lines);
}

VoucherPosting post_purchase_vouchers(const QString& voucher_table, const QString& password,
                                      const VoucherDocument& document) {
  return post(voucher_table, password, document, purchase_voucher_lines);
}

VoucherPosting post_purchase_return_vouchers(const QString& voucher_table, const QString& password,
                                             const VoucherDocument& document) {
  return post(voucher_table, password, document, purchase_return_voucher_lines);
}

VoucherPosting post_transfer_vouchers(const QString& voucher_table, const QString& password,
                                      const VoucherDocument& document) {
  return post(voucher_table, password, document, transfer_voucher_lines);
}

VoucherPosting post_loss_vouchers(const QString& voucher_table, const QString& password,
                                  const VoucherDocument& document) {
  return post(voucher_table, password, document, loss_voucher_lines);
}

VoucherPosting post_surplus_vouchers(const QString& voucher_table, const QString& password,
                                     const VoucherDocument& document) {
  return post(voucher_table, password, document, surplus_voucher_lines);
}

}  // namespace documents
