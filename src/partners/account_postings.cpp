#include "partners/account_postings.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "partners/customer_table.h"
#include "partners/supplier_records.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace partners {

using platform::db::Table;
using platform::text::kTolerance;
using platform::text::round_to;

namespace {

// 单位编号 is a number field compared as the text the document window shows.
platform::db::Condition number_is(const QString& number) {
  return platform::db::where(
      [number](const platform::db::Record& r) { return r.text(partner_field::kNumber) == number; });
}

// The record found by number is the posting's partner unless the posting names
// another.
bool named_otherwise(Table& table, const QString& name) {
  return !name.isEmpty() && table.text(partner_field::kName) != name;
}

bool collects_points(const CustomerPosting& p) {
  return p.points_allowed && p.points_end.isValid() && p.points_end > p.document_date;
}

}  // namespace

QString account_bound_refusal(const QString& what, double before, double after) {
  const double bound = platform::text::kLargestMoney;
  if (std::isfinite(after) && (std::fabs(after) <= bound || std::fabs(after) <= std::fabs(before)))
    return QString();
  return QStringLiteral("过账后") + what +
         (after < 0 ? QStringLiteral("不能小于-") : QStringLiteral("不能超过")) +
         platform::text::to_text(bound);
}

double points_used(const CustomerPosting& p) {
  if (p.rule.cash_value <= kTolerance) return 0;
  return round_to(p.rule.points_for_cash(p.points), 2);
}

double points_earned(const CustomerPosting& p) {
  if (!collects_points(p) || p.rule.sales_amount <= kTolerance) return 0;
  return round_to(p.rule.points_for_sale(p.document_amount), 2);
}

QString customer_posting_refusal(const CustomerAccount& before, const CustomerPosting& posting) {
  if (posting.is_return) return QString();
  // The card is judged only when it pays: a balance stored below nought does not
  // stop a sale paid otherwise.
  if (platform::text::num_greater(posting.card, 0) && platform::text::num_greater(posting.card, before.card_balance))
    return kCardBalanceShortMessage;
  // The checkout offers the points the window last showed; another window may have
  // spent or lowered them since, or taken the level's right to them away.
  if (platform::text::num_greater(posting.points, 0)) {
    if (!posting.points_allowed) return kPointsRightGoneMessage;
    const PointsRule& rule = posting.rule;
    if (rule.cash_points <= kTolerance || rule.cash_value <= kTolerance) return kPointsShortMessage;
    // Judged in points, not in a value rounded to the cent: a part rounded up
    // would spend points the member does not hold.
    if (platform::text::num_greater(rule.points_for_cash(posting.points), std::max(0.0, before.points)))
      return kPointsShortMessage;
  }
  // The checkout held the credit to the balance the window last showed; another
  // sale may have put more on credit since.
  if (posting.credit_limit && platform::text::num_greater(posting.credit, 0) &&
      platform::text::num_greater(round_to(before.balance + posting.credit, 2), *posting.credit_limit))
    return kCreditLimitShortMessage.arg(
        platform::text::to_text(std::max(0.0, round_to(*posting.credit_limit - before.balance, 2))));
  return QString();
}

CustomerAccount customer_account_after(const CustomerAccount& before, const CustomerPosting& posting) {
  const double sign = posting.is_return ? -1 : 1;
  CustomerAccount after;
  // Stored to the cent and to the hundredth of a point, as they are computed: a
  // sum of doubles left as it comes out drifts (4.3 becomes 4.299999999999999).
  after.balance = round_to(before.balance + sign * posting.credit, 2);
  after.card_balance = round_to(before.card_balance - sign * posting.card, 2);
  after.points = round_to(before.points + sign * (points_earned(posting) - points_used(posting)), 2);
  if (platform::text::num_less(after.points, 0)) after.points = 0;
  after.last_document = posting.document_number;
  return after;
}

CustomerAccountUpdate post_customer_account(const QString& customer_table, const QString& password,
                                            const CustomerPosting& posting) {
  namespace f = customer_field;
  Table customers;
  if (!customers.open(customer_table, password)) return {SaveResult::failure(customers.error()), std::nullopt};
  customers.first();
  if (!customers.find(number_is(posting.customer_number))) {
    if (!customers.error().isEmpty()) return {SaveResult::failure(customers.error()), std::nullopt};
    // No card to be paid from; points without a customer are said as a missing customer.
    if (!posting.is_return && platform::text::num_greater(posting.card, 0))
      return {SaveResult::failure(kCardBalanceShortMessage), std::nullopt};
    if (!posting.customer_number.isEmpty() || !platform::text::is_zero(posting.credit) ||
        !platform::text::is_zero(posting.points))
      return {SaveResult::failure(kPartnerMissingMessage), std::nullopt};
    return {SaveResult::success(), std::nullopt};
  }
  if (named_otherwise(customers, posting.customer_name))
    return {SaveResult::failure(kPartnerMissingMessage), std::nullopt};
  CustomerAccount before;
  before.balance = customers.number(f::kBalance);
  before.card_balance = customers.number(f::kCardBalance);
  before.points = customers.number(f::kPoints);
  before.last_document = customers.text(f::kLastDocument);
  const QString refusal = customer_posting_refusal(before, posting);
  if (!refusal.isEmpty()) return {SaveResult::failure(refusal), std::nullopt};

  const CustomerAccount after = customer_account_after(before, posting);
  for (const auto& [what, was, is] :
       {std::tuple{QStringLiteral("客户往来余额"), before.balance, after.balance},
        {QStringLiteral("储值卡余额"), before.card_balance, after.card_balance},
        {QStringLiteral("客户积分"), before.points, after.points}}) {
    if (const QString past = account_bound_refusal(what, was, is); !past.isEmpty())
      return {SaveResult::failure(past), std::nullopt};
  }
  if (!customers.set_values({{f::kBalance, after.balance},
                             {f::kCardBalance, after.card_balance},
                             {f::kPoints, after.points},
                             {f::kLastDocument, after.last_document}}) ||
      !customers.close())
    return {SaveResult::failure(customers.error()), std::nullopt};
  return {SaveResult::success(), after};
}

SupplierAccountUpdate post_supplier_account(const QString& supplier_table, const QString& password,
                                            const SupplierPosting& posting) {
  namespace f = supplier_field;
  Table suppliers;
  if (!suppliers.open(supplier_table, password)) return {SaveResult::failure(suppliers.error()), std::nullopt};
  suppliers.first();
  if (!suppliers.find(number_is(posting.supplier_number))) {
    if (!suppliers.error().isEmpty()) return {SaveResult::failure(suppliers.error()), std::nullopt};
    if (!posting.supplier_number.isEmpty() || !platform::text::is_zero(posting.credit))
      return {SaveResult::failure(kPartnerMissingMessage), std::nullopt};
    return {SaveResult::success(), std::nullopt};
  }
  if (named_otherwise(suppliers, posting.supplier_name))
    return {SaveResult::failure(kPartnerMissingMessage), std::nullopt};
  SupplierAccount after;
  // To the cent, as the customer's balance: a sum of doubles left as it comes out drifts.
  const double before = suppliers.number(f::kBalance);
  after.balance = round_to(before + (posting.is_return ? -posting.credit : posting.credit), 2);
  after.last_document = posting.document_number;
  if (const QString past = account_bound_refusal(QStringLiteral("供应商往来余额"), before, after.balance);
      !past.isEmpty())
    return {SaveResult::failure(past), std::nullopt};
  if (!suppliers.set_values({{f::kBalance, after.balance}, {f::kLastDocument, after.last_document}}) ||
      !suppliers.close())
    return {SaveResult::failure(suppliers.error()), std::nullopt};
  return {SaveResult::success(), after};
}

namespace {

quint64 data_sets_placed_this_run = 0;
// The data sets found put in place by any program (the stamp each placement
// writes), as last looked at.
quint64 data_sets_stamped_seen = 0;

// By kind and number, the renames this run made, in order. The windows run on one thread.
QHash<std::pair<int, qint64>, QList<std::pair<QString, QString>>>& noted_partner_renames() {
  static QHash<std::pair<int, qint64>, QList<std::pair<QString, QString>>> renames;
  return renames;
}

// The renames noted, of the data set in place now: one another program put in
// place since holds partners of its own under the numbers, as one of this
// program's does (forget_all_partner_renames).
QHash<std::pair<int, qint64>, QList<std::pair<QString, QString>>>& partner_renames() {
  if (const quint64 stamped = platform::db::data_sets_placed(); stamped != data_sets_stamped_seen) {
    data_sets_stamped_seen = stamped;
    noted_partner_renames().clear();
  }
  return noted_partner_renames();
}

std::pair<int, qint64> rename_key(PartnerKind kind, const QString& number) {
  return {static_cast<int>(kind), std::llround(platform::text::to_number(number))};
}

}  // namespace

void note_partner_rename(PartnerKind kind, const QString& number, const QString& from, const QString& to) {
  partner_renames()[rename_key(kind, number)].append({from, to});
}

void forget_partner_renames(PartnerKind kind, const QString& number) {
  partner_renames().remove(rename_key(kind, number));
}

void forget_all_partner_renames() {
  partner_renames().clear();
  ++data_sets_placed_this_run;
}

quint64 partner_data_sets_placed() {
  std::ignore = partner_renames();  // takes a data set another program put in place
  return data_sets_placed_this_run + data_sets_stamped_seen;
}

bool partner_renamed(PartnerKind kind, const QString& number, const QString& chosen, const QString& now) {
  QString name = chosen;
  for (const auto& [from, to] : partner_renames().value(rename_key(kind, number))) {
    if (from == name) name = to;
  }
  return name == now && chosen != now;
}

}  // namespace partners
