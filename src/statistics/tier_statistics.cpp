/*
 * Works out commissions and link shares for a period and lays them out as the rows of a
 * CommissionReport. Both run functions reset the report, set its layout, let sum_period_lines
 * group the lines by owner and key, and then turn owner totals into commissions by the tier rule
 * or the link's method. The rate applies to an owner's total, not to single keys. Nothing is kept
 * between calls, so the caller loads tiers, links and ratios before a run.
 */
#include "statistics/tier_statistics.h"

#include <QHash>
#include <functional>

#include "core/shared/money_total.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using core::money_total_text;
using platform::text::is_zero;
using platform::text::to_number;
using platform::text::to_text;

namespace {

const QString kLinksTable = QStringLiteral("glyg.edb");
const QString kSplitRatiosTable = QStringLiteral("fcbl.edb");

QString rounded_product(double amount, double rate) { return to_text(platform::text::round_to(amount * rate, 2)); }

// The rows of one owner's keys with a sum beyond 1e-7, then its 累计 row with
// `commission_of` the total. A heading stands only over listed rows; a block
// whose sums cancel keeps its rows and totals 0 with commission 0.
void append_group_block(const CommissionGridLayout& layout, const std::optional<QString>& heading,
                        const OwnerSums& sums, bool stored_commission,
                        const std::function<QString(double)>& commission_of, CommissionReport* out) {
  // Rows are collected before anything goes to `out`, since the heading comes first but depends on
  // a row being left. Keys of 100 and -100 both stay, followed by a last row of 0 and "0"; keys
  // that are all 0 write nothing.
  QList<ReportRow> rows;
  double total = 0;
  for (const KeySums& key : sums.keys) {
    if (is_zero(key.amount)) continue;
    rows << ReportRow{ReportRowKind::kRecord,
                      {key.key, money_total_text(key.amount),
                       stored_commission ? money_total_text(key.commission) : QString()}};
    total += key.amount;
  }
  if (rows.isEmpty()) return;
  if (heading) out->rows << person_row(layout, *heading);
  out->rows << rows;
  ReportRow last = total_row(layout, is_zero(total) ? 0 : total, 0);
  last.cells[layout.columns - 1] = is_zero(total) ? QStringLiteral("0") : commission_of(total);
  out->rows << last;
}

// The owners' sums by name (the first OwnerSums of each).
QHash<QString, const OwnerSums*> by_owner(const QList<OwnerSums>& owners) {
  // The index points into `owners`, so that list must outlive it and stay unchanged while it is
  // used.
  QHash<QString, const OwnerSums*> index;
  for (const OwnerSums& sums : owners) index.insert(sums.owner, &sums);
  return index;
}

double owner_total(const OwnerSums& sums) {
  double total = 0;
  for (const KeySums& key : sums.keys) total += key.amount;
  return total;
}

}  // namespace

// The start is exclusive and the end inclusive. With tiers (0, 1000, 0.02) and (1000, 5000, 0.03),
// 1000 takes 0.02 and 1000.01 takes 0.03, while 0 or 5000.01 finds no tier. Where tiers overlap,
// the earlier one wins.
double tier_rate(double amount, const core::CommissionTiers& tiers) {
  for (const auto& tier : tiers) {
    if (amount - to_number(tier[0]) > platform::text::kTolerance && amount - to_number(tier[1]) <= platform::text::kTolerance)
      return to_number(tier[2]);
  }
  return 0;
}

// One rate covers the whole amount: with the tiers above, 1500 gives 1500 × 0.03 = 45, not a sum
// of parts per tier.
QString tier_commission(double amount, const core::CommissionTiers& tiers) {
  return rounded_product(amount, tier_rate(amount, tiers));
}

// The order is bound to the positions that tier_method maps to methods, and check_tier_choice
// takes position 2 as the one that needs no person.
QStringList tier_method_items() {
  return {QStringLiteral("按商品汇总"), QStringLiteral("按客户汇总"), QStringLiteral("按提成人汇总")};
}

QStringList share_method_items() {
  return {QStringLiteral("按商品汇总"), QStringLiteral("按客户汇总"), QStringLiteral("按关联人汇总")};
}

CommissionMethod tier_method(int position) {
  return commission_method(CommissionWay::kSummary, position);
}

// An empty message means the choice passes. Of the refusals here, the period's alone carries
// kError, by which BusinessExtraWindow tells it from a missing method. Equal dates pass.
CommissionRefusal check_tier_choice(const QDate& start, const QDate& end, const QString& method_text,
                                    int method_position, const QString& person_text, bool person_needed) {
  if (start > end) return {kCommissionPeriodRefusal, {}, NoticeIcon::kError};
  if (method_text.isEmpty()) return {kChooseMethodMessage, kCommissionPromptTitle, NoticeIcon::kQuestion};
  if (person_needed && method_position != 2 && person_text.isEmpty())
    return {kChoosePersonMessage, kCommissionPromptTitle, NoticeIcon::kQuestion};
  return {};
}

// By person, `person` is ignored and an owner gets one row; otherwise he gets a block of keys,
// headed by his name unless one person was asked for. With kNone or a failed sum the report has
// its layout but no rows, so it can still be shown.
bool run_tier_report(const CommissionPeriod& period, CommissionMethod method, const std::optional<QString>& person,
                     const core::CommissionTiers& tiers, CommissionReport* out, QString* error) {
  *out = {};
  out->layout = commission_grid_layout(3, summary_key_caption(method));
  if (method == CommissionMethod::kNone) return true;
  const bool by_person = method == CommissionMethod::kByPerson;
  QList<OwnerSums> owners;
  if (!sum_period_lines(period, kCommissionPersonField, summary_key_field(method), by_person ? std::nullopt : person,
                        &owners, error))
    return false;
  const auto tier = [&](double amount) { return tier_commission(amount, tiers); };
  if (by_person) {
    double amount = 0, commission = 0;
    for (const OwnerSums& sums : owners) {
      const double total = owner_total(sums);
      if (is_zero(total)) continue;
      const QString shown = tier(total);
      out->rows << ReportRow{ReportRowKind::kRecord, {sums.owner, money_total_text(total), shown}};
      amount += total;
      // The rounded text is read back so that the total matches the column above it: two
      // commissions of 10.004 show as 10 each and add up to 20, not 20.01.
      commission += to_number(shown);
    }
    if (!is_zero(amount)) out->rows << total_row(out->layout, amount, commission);
    return true;
  }
  // Key rows show the commission summed from the lines, but the block's last row shows the tier
  // commission of its total, so the two need not add up.
  for (const OwnerSums& sums : owners)
    append_group_block(out->layout, person ? std::nullopt : std::optional<QString>(sums.owner), sums, true, tier, out);
  return true;
}

QList<CommissionLink> load_links(const QString& commission_folder, const QString& password) {
  QList<CommissionLink> links;
  const QString path = in_folder(commission_folder, kLinksTable);
  if (!platform::db::table_file_exists(path)) return links;
  platform::db::Table t;
  if (!t.open(path, password)) return links;
  for (t.first(); !t.eof(); t.next()) links << CommissionLink{t.text(1), t.text(3)};
  t.close();
  return links;
}

SplitRatios load_split_ratios(const QString& commission_folder, const QString& password) {
  SplitRatios ratios;
  const QString path = in_folder(commission_folder, kSplitRatiosTable);
  if (!platform::db::table_file_exists(path)) return ratios;
  platform::db::Table t;
  if (!t.open(path, password)) return ratios;
  t.first();
  if (!t.eof()) ratios.fixed_ratio = t.text(5);
  // The loop starts with next() because record 1 holds the fixed ratio and must not be taken for a
  // tier.
  for (t.next(); !t.eof(); t.next()) ratios.tiers.push_back({t.text(2), t.text(3), t.text(5)});
  t.close();
  return ratios;
}

QString share_method_of(const QList<CommissionLink>& links, const QString& name) {
  for (const CommissionLink& link : links) {
    if (link.name == name) return link.method;
  }
  return {};
}

// A ratio is a plain factor, not a percentage: 1000 at "0.05" gives 50.
QString link_share(double amount, const QString& method, const SplitRatios& ratios) {
  if (method == kFixedRatioMethod) return rounded_product(amount, to_number(ratios.fixed_ratio));
  if (method == kSplitRatioMethod) return tier_commission(amount, ratios.tiers);
  return QStringLiteral("0");
}

bool run_share_report(const CommissionPeriod& period, CommissionMethod method, const std::optional<QString>& person,
                      const QList<CommissionLink>& links, const SplitRatios& ratios, CommissionReport* out,
                      QString* error) {
  *out = {};
  out->layout = commission_grid_layout(3, summary_key_caption(method), kShareCaption);
  if (method == CommissionMethod::kNone) return true;
  const bool by_link = method == CommissionMethod::kByPerson;
  const std::optional<QString> owner = by_link ? std::nullopt : person;
  QList<OwnerSums> owners;
  if (!sum_period_lines(period, kCommissionLinkField, summary_key_field(method), owner, &owners, error)) return false;
  // A person without a glyg.edb record still has his lines listed: his method comes back empty,
  // which link_share turns into a share of "0".
  if (owner) {
    const QString share_method = share_method_of(links, *owner);
    for (const OwnerSums& sums : owners)
      append_group_block(out->layout, std::nullopt, sums, false,
                         [&](double amount) { return link_share(amount, share_method, ratios); }, out);
    return true;
  }
  // Walking the links rather than `owners` gives the report the record order of glyg.edb.
  const QHash<QString, const OwnerSums*> index = by_owner(owners);
  for (const CommissionLink& link : links) {
    // Lines without a link, or naming one glyg.edb does not hold, are in no group.
    const OwnerSums* sums = index.value(link.name);
    if (link.name.isEmpty() || !sums) continue;
    if (by_link) {
      const double total = owner_total(*sums);
      if (is_zero(total)) continue;
      // Unlike the person method of run_tier_report, no sum over all the rows follows.
      ReportRow row{ReportRowKind::kTotal,
                    {link.name, money_total_text(total), link_share(total, link.method, ratios)}};
      out->rows << row;
    } else {
      append_group_block(out->layout, link.name, *sums, false,
                         [&](double amount) { return link_share(amount, link.method, ratios); }, out);
    }
  }
  return true;
}

QString share_report_title(int person_position, const QString& person_text) {
  return person_position == 0 ? kShareAllTitle : person_text + kShareTitleSuffix;
}

// A null QTime makes QDateTime take midnight, so a valid date stays valid for date_text.
QString share_period_text(const QDate& start, const QDate& end) {
  return platform::text::date_text(QDateTime(start, QTime())) + QStringLiteral("--") +
         platform::text::date_text(QDateTime(end, QTime()));
}

}  // namespace statistics
