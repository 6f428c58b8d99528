#pragma once

// The commission by sales-total tiers and the business-extra shares of linked
// persons: a person's (a linked person's) commission is his sales total of the
// period times the rate of the tier the total falls into, or a fixed ratio of it.
// Both reports sum the period's lines per owner and key through
// sum_period_lines (commission_statistics.h), returns negated, and lay out the
// report grid the commission statistics share.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/commission_tiers.h"
#include "statistics/commission_statistics.h"

namespace statistics {

inline const QString kAllLinkedPersons = QStringLiteral("所有关联人");
inline const QString kFixedRatioMethod = QStringLiteral("固定比例");
inline const QString kSplitRatioMethod = QStringLiteral("分段比例");
inline const QString kShareAllTitle = QStringLiteral("提成关联人分成表");
inline const QString kShareTitleSuffix = QStringLiteral("分成表");
inline const QString kShareCaption = QStringLiteral("分成总额");
inline const QString kShareReportSection = QStringLiteral("提成统计表");

// The tier rule: the first tier (起点, 终点, rate as texts) with A − 起点 > 1e-7 and
// A − 终点 ≤ 1e-7 gives the rate, no tier 0; A × rate rounded to 2 decimals.
double tier_rate(double amount, const core::CommissionTiers& tiers);
QString tier_commission(double amount, const core::CommissionTiers& tiers);

// The methods of both windows, by their place in 方法框.
QStringList tier_method_items();   // 按商品汇总, 按客户汇总, 按提成人汇总
QStringList share_method_items();  // 按商品汇总, 按客户汇总, 按关联人汇总
// 0 goods, 1 customers, 2 the owner alone; kNone for any other position.
CommissionMethod tier_method(int position);

// The checks of 统计 in the windows' order: the period, the method, and for the
// tier window a person unless the method is the person method.
CommissionRefusal check_tier_choice(const QDate& start, const QDate& end, const QString& method_text,
                                    int method_position, const QString& person_text, bool person_needed);

// The tier report for every person (no `person`) or one.
[[nodiscard]] bool run_tier_report(const CommissionPeriod& period, CommissionMethod method,
                                   const std::optional<QString>& person, const core::CommissionTiers& tiers,
                                   CommissionReport* out, QString* error);

// One record of glyg.edb: the linked person and the share method.
struct CommissionLink {
  QString name;
  QString method;
};
// fcbl.edb: 比例 of record 1, and (起点, 最高, 比例) of every later record.
struct SplitRatios {
  QString fixed_ratio;
  core::CommissionTiers tiers;
};
// The links in record order (none when the table cannot be read).
QList<CommissionLink> load_links(const QString& commission_folder, const QString& password);
SplitRatios load_split_ratios(const QString& commission_folder, const QString& password);
// The method of the first link named `name` exactly; empty when none is.
QString share_method_of(const QList<CommissionLink>& links, const QString& name);
// "固定比例": A × the fixed ratio; "分段比例": the tier rule over the split tiers;
// any other method "0".
QString link_share(double amount, const QString& method, const SplitRatios& ratios);

// The share report: per link of glyg.edb in order (no `person`), or for the
// lines naming `person`, whose method is looked up among the links.
[[nodiscard]] bool run_share_report(const CommissionPeriod& period, CommissionMethod method,
                                    const std::optional<QString>& person, const QList<CommissionLink>& links,
                                    const SplitRatios& ratios, CommissionReport* out, QString* error);
// "提成关联人分成表" for all linked persons, else the box's text + "分成表".
QString share_report_title(int person_position, const QString& person_text);
// The period line of the printed report: start "--" end.
QString share_period_text(const QDate& start, const QDate& end);

}  // namespace statistics
