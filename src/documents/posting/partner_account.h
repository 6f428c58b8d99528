#pragma once

// The partner step of posting: a sales document moves its customer's account
// (credit, card, points, last document), a purchase, stock-in or stock-in return its
// supplier's (balance, last document). The tables are written by the partners
// module's routines (partners/account_postings.h); this step picks the one for the
// document type and keeps the window's working copies of the partner lists in step.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "documents/posting/payment_split.h"
#include "partners/points_rule.h"
#include "partners/save_result.h"

namespace documents {

// The working copy of the window's customer list: 12 text cells per customer,
// 单位名称, 单位编号, 所属区域, 快捷方式, 联系电话, 级别, 累计积分, 储值卡号, 储值卡密码,
// 储值金额, 上次单据号, 上次金额.
namespace customer_row {
inline constexpr int kNumber = 1;
inline constexpr int kPoints = 6;
inline constexpr int kCardBalance = 9;
inline constexpr int kLastDocument = 10;
inline constexpr int kBalance = 11;
inline constexpr int kWidth = 12;
}  // namespace customer_row

// The working copy of the supplier list: 单位名称, 单位编号, 快捷方式, 联系电话,
// 上次单据号, 上次余额.
namespace supplier_row {
inline constexpr int kNumber = 1;
inline constexpr int kLastDocument = 4;
inline constexpr int kBalance = 5;
inline constexpr int kWidth = 6;
}  // namespace supplier_row

struct PartnerAccountPosting {
  int document_type = 0;  // 1 to 12; orders post as the documents they become
  QString document_number;
  QDate document_date;
  QString partner_number;       // the customer's or supplier's 单位编号
  QString partner_name;         // and the 单位名称 the document names it by
  double document_amount = 0;   // the document's total (小计): points are earned on it
  PaymentSplit payment;         // credit, card and points parts
  bool points_allowed = false;  // the customer's level collects points
  QDate points_end;             // last day of the level's points period
  partners::PointsRule points_rule;
  // A sale's credit part may take the customer's balance up to this limit (that of
  // a level that may owe; none: no limit applies).
  std::optional<double> credit_limit;
  QString customer_table;  // khsz.edb
  QString supplier_table;  // gysz.edb
  QString password;
};

// Posts the document to its partner's account: types 1 to 3 and the return 4 to the
// customer, 5, 6, 8 and the return 9 to the supplier; other types change nothing.
// On success the first row of the matching working copy with the partner's number
// takes the stored values (numbers as text). A failure (the table's error, or a card
// part above the card balance) leaves the table and the copies as they were.
partners::SaveResult update_partner_account(const PartnerAccountPosting& posting, QList<QStringList>& customer_rows,
                                            QList<QStringList>& supplier_rows);

}  // namespace documents
