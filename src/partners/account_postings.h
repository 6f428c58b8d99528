#pragma once

// What a posted goods document changes in its partner's account: a customer's
// running credit balance, stored-value card balance, points and last document; a
// supplier's running balance and last document. The posting hands in the figures of
// the document and its checkout; nothing here touches a widget or shows a message.
//
// Each routine opens the partner table, changes the partner's record and closes it.
// Inside an open platform::db::AtomicChange the table must take part in it and the
// change commits the write; otherwise the write is committed before the routine
// returns. A partner that is not in its table is no failure: nothing changes.

#include <QDate>
#include <QString>
#include <optional>

#include "partners/partner_accounts.h"
#include "partners/points_rule.h"
#include "partners/save_result.h"

namespace partners {

inline const QString kCardBalanceShortMessage = QStringLiteral("储值卡余额不足");
inline const QString kPointsShortMessage = QStringLiteral("积分不足，积分支付超过了客户现有积分可抵的金额");
// The customer's level no longer lets it use points (taken away since the customer
// was chosen).
inline const QString kPointsRightGoneMessage = QStringLiteral("客户级别已不能使用积分，请修改积分支付");
// A partner number the table does not have, or a part (credit, card, points) for a
// document without a partner: the account it belongs on is missing.
// The credit part would take the balance stored now above the limit (%1: what the
// limit leaves).
inline const QString kCreditLimitShortMessage = QStringLiteral("挂账金额超过挂账限额尚余的额度（%1元），请修改");
inline const QString kPartnerMissingMessage = QStringLiteral("往来单位不存在，请重新选择");
// What an account holds after a posting lies within the money bound, as every amount
// typed does (the books and the capital amount text hold it): a posting that takes
// it past the bound is refused, naming the figure. One stored past it already by
// another version is no reason to refuse a posting that brings it no further out.
// Empty when the posting may go.
// "过账后<what>不能超过999999999999.99", "过账后<what>不能小于-999999999999.99".
QString account_bound_refusal(const QString& what, double before, double after);

// A sales document as its customer's account sees it.
struct CustomerPosting {
  QString customer_number;  // 单位编号, compared as text
  // 单位名称 the document names the customer by; empty: the number alone decides.
  QString customer_name;
  QString document_number;
  QDate document_date;
  bool is_return = false;       // a customer return gives every part back
  double document_amount = 0;   // the amount points are earned on
  double credit = 0;            // part put on credit
  double card = 0;              // part paid from the stored-value card
  double points = 0;            // part paid with points, in money
  bool points_allowed = false;  // the customer's level collects points
  QDate points_end;             // last day of the level's points period
  PointsRule rule;              // 元 earns 分, 到分 are worth 到元
  // A sale's credit part may take the balance up to this limit, no further (none:
  // no limit applies).
  std::optional<double> credit_limit;
};

// The account fields of a customer record.
struct CustomerAccount {
  double balance = 0;       // 上次金额, the running credit balance
  double card_balance = 0;  // 储值金额
  double points = 0;        // 累计积分
  QString last_document;    // 上次单据号

  friend bool operator==(const CustomerAccount&, const CustomerAccount&) = default;
};

// Points are earned only while the level collects points and before the last day
// of its period. A points part always spends the points it is worth: what was paid
// with points is never kept as well. A rule whose divisor is not above 1e-7 moves
// none. Both are rounded to 2 decimals.
double points_used(const CustomerPosting& posting);
double points_earned(const CustomerPosting& posting);

// Why the posting cannot go into an account holding `before`: a card part above the
// card balance (the card never goes below 0), a points part for a level that does
// not collect points or costing more points than are held (points never go below
// 0 through a payment), or a credit part taking the balance above the
// credit limit. Empty when it can.
QString customer_posting_refusal(const CustomerAccount& before, const CustomerPosting& posting);

// The account after the posting. A sale adds its credit part, takes its card part
// off the card and its points part (as points) off the points, and adds the points
// its amount earns; a return gives back the credit, card and points parts and takes
// back the points its amount earned. Points never fall below 0.
CustomerAccount customer_account_after(const CustomerAccount& before, const CustomerPosting& posting);

struct CustomerAccountUpdate {
  SaveResult result;
  std::optional<CustomerAccount> account;  // as stored after; none for an unknown customer
};

// Applies the posting to the first customer of khsz.edb whose number is the
// posting's. A customer of that number under another name than the posting's is
// not the document's customer (its own deleted, the number given again, or
// renamed since the document chose it) and is refused like a missing one. A
// refused posting (kCardBalanceShortMessage) writes nothing; a card part for a
// customer who is not in the table is refused as well, having no card
// to be paid from. A number not in the table, or a credit or points part without a
// customer (the walk-in 默认 has no number), is refused with kPartnerMissingMessage:
// only a walk-in's cash sale posts to no account.
CustomerAccountUpdate post_customer_account(const QString& customer_table, const QString& password,
                                            const CustomerPosting& posting);

// A purchase-family document as its supplier's account sees it.
struct SupplierPosting {
  QString supplier_number;  // 单位编号, compared as text
  QString document_number;
  bool is_return = false;  // goods returned to the supplier
  double credit = 0;       // part put on credit
  // 单位名称 the document names the supplier by; empty: the number alone decides.
  QString supplier_name = {};
};

struct SupplierAccount {
  double balance = 0;     // 上次余额
  QString last_document;  // 上次单据号

  friend bool operator==(const SupplierAccount&, const SupplierAccount&) = default;
};

struct SupplierAccountUpdate {
  SaveResult result;
  std::optional<SupplierAccount> account;  // as stored after; none for an unknown supplier
};

// Adds the credit part to the supplier's balance (a return takes it off; stored to
// the cent) and
// remembers the document, in the first supplier of gysz.edb with that number.
// A number not in the table, or held under another name than the posting's, or a
// credit part without a supplier, is refused with kPartnerMissingMessage.
SupplierAccountUpdate post_supplier_account(const QString& supplier_table, const QString& password,
                                            const SupplierPosting& posting);

// The partners this run renamed, by kind and number: a window that chose a
// customer or supplier before his rename takes him by his number, under his name
// of now, while one whose partner was deleted and his number given to another does
// not take the newcomer. The modify routines note each rename, the deletes forget
// the number.
void note_partner_rename(PartnerKind kind, const QString& number, const QString& from, const QString& to);
void forget_partner_renames(PartnerKind kind, const QString& number);
// A data set put in place (restored, imported, initialised or its initialisation
// undone) holds partners of its own under the numbers: a rename noted before tells
// nothing of them.
void forget_all_partner_renames();
// How many data sets were put in place this run (each forget_all_partner_renames
// counts one): a record a window picked before belongs to the tables of another
// data set, and says nothing of the records of this one.
quint64 partner_data_sets_placed();
// Whether the partner of `number` came from the name `chosen` to `now` by renames.
bool partner_renamed(PartnerKind kind, const QString& number, const QString& chosen, const QString& now);
inline void note_customer_rename(const QString& number, const QString& from, const QString& to) {
  note_partner_rename(PartnerKind::kCustomer, number, from, to);
}
inline void forget_customer_renames(const QString& number) {
  forget_partner_renames(PartnerKind::kCustomer, number);
}
inline bool customer_renamed(const QString& number, const QString& chosen, const QString& now) {
  return partner_renamed(PartnerKind::kCustomer, number, chosen, now);
}

}  // namespace partners
