#pragma once

// Wage statistics: the paid wages of gzjl.edb summed over a year's range of
// months, per structure (their month totals) or per staff member.

#include <QList>
#include <QString>
#include <QStringList>

#include "wages/payroll/wage_structures.h"

namespace wages {

inline const QStringList kSummaryColumns = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("结构名"),
                                            QStringLiteral("姓名"), QStringLiteral("工资金额")};
inline const QString kChooseStaffForStatistics = QStringLiteral("请将要统计的员工选择到统计员工表中");

struct StatisticsRange {
  int year = 0;
  int first = 0;
  int last = 0;
};
// The range of the three boxes, or the refusal naming the box: empty boxes as
// "请填写统计年", "请填写统计开始月", "请填写统计结束月"; a year that is no whole
// number, a month outside 1–12, a first month after the last.
QString statistics_range_refusal(const QString& year, const QString& first, const QString& last,
                                 StatisticsRange* range);

// Rows of 年, 月, 结构名, 姓名, 工资金额 as texts.
using SummaryRows = QList<QStringList>;
// A wage record table that cannot be read gives no rows and, in *error, why
// (naming the table).
// One row per listed structure with month totals in the range, in list order:
// its first record's fields and the sum of its month totals.
SummaryRows summary_by_structure(const WageFiles& files, const StatisticsRange& range, const QStringList& structures,
                                 QString* error = nullptr);
// Several staff: one row per person with records, in list order, with their sum.
// One staff member: each of their records, ordered by month. `structure` empty
// counts every structure.
SummaryRows summary_by_staff(const WageFiles& files, const StatisticsRange& range, const QStringList& staff,
                             const QString& structure, QString* error = nullptr);

QString structure_summary_title(const QString& year, const QString& first, const QString& last);
QString staff_summary_title(const QString& year, const QString& first, const QString& last);

}  // namespace wages
