/*
 * Turns the wage record table into summary rows for a year and a span of months. The typed boxes
 * first pass statistics_range_refusal, which fills the range that both summaries filter by. Each
 * summary reads matching records as texts and, except for a single staff member, folds them into
 * one row per requested key. Column positions in these rows are fixed: 1 is the month, 2 the
 * structure, 3 the name and 4 the amount.
 */
#include "wages/payroll/wage_statistics.h"

#include <algorithm>

#include "platform/db/table.h"
#include "wages/payroll/wage_sheet.h"
#include "platform/text/numbers.h"

namespace wages {

using platform::db::eq;
using platform::text::to_number;
using platform::text::to_text;

namespace {

// The records in the range meeting `condition`, in record order, as summary rows;
// a table that cannot be read gives none and says why in *error.
SummaryRows records(const WageFiles& files, const StatisticsRange& range, const platform::db::Condition& condition,
                    QString* error) {
  SummaryRows rows;
  platform::db::Table t;
  // Both end months are included, so first 3 and last 3 select March alone.
  const platform::db::Condition in_range =
      eq(kYearField, range.year) && platform::db::ge(kMonthField, range.first) && platform::db::le(kMonthField, range.last);
  const bool read = t.open(files.records, files.password) &&
                    t.for_each(in_range && condition, [&](const platform::db::Record& r) {
                      rows.append({to_text(r.number(kYearField)), to_text(r.number(kMonthField)),
                                   r.text(kStructureField), r.text(kMemberNameField),
                                   to_text(r.number(kWageAmountField))});
                      return true;
                    });
  // Rows gathered before a read broke off are dropped too, so a partial sum is never returned as a
  // full one.
  if (!read) {
    if (error) *error = QStringLiteral("工资记录表无法读取（%1）：%2").arg(files.records, t.error());
    return {};
  }
  return rows;
}

// The rows of each key once, in the order of `keys`, carrying the key's sum.
SummaryRows grouped(const SummaryRows& rows, int key_column, const QStringList& keys) {
  // The result follows `keys`, and a key without rows is left out. Year and month come from the
  // key's first row: amounts 100 in month 1 and 50.5 in month 2 give one row with month 1 and
  // 150.5.
  SummaryRows result;
  for (const QString& key : keys) {
    double sum = 0;
    QStringList amounts;
    const QStringList* first = nullptr;
    for (const QStringList& row : rows) {
      if (row[key_column] != key) continue;
      if (!first) first = &row;
      sum += to_number(amounts.emplace_back(row[4]));
    }
    if (!first) continue;
    QStringList row = *first;
    row[4] = amount_sum_text(sum, amounts);
    result.append(row);
  }
  return result;
}

QString month_span(const QString& year, const QString& first, const QString& last) {
  return first == last ? year + QStringLiteral("年") + first
                       : year + QStringLiteral("年") + first + QStringLiteral("到") + last;
}

}  // namespace

QString statistics_range_refusal(const QString& year, const QString& first, const QString& last,
                                 StatisticsRange* range) {
  // Empty boxes are refused before any number is parsed, so each gets its own message. `*range` is
  // set only once all checks pass.
  if (year.trimmed().isEmpty()) return QStringLiteral("请填写统计年");
  if (first.trimmed().isEmpty()) return QStringLiteral("请填写统计开始月");
  if (last.trimmed().isEmpty()) return QStringLiteral("请填写统计结束月");
  StatisticsRange r;
  if (!typed_whole_number(year, 1, 9999, &r.year)) return QStringLiteral("工资年度只能填写年份数字");
  if (!typed_whole_number(first, 1, 12, &r.first)) return QStringLiteral("开始月份只能是1到12");
  if (!typed_whole_number(last, 1, 12, &r.last)) return QStringLiteral("结束月份只能是1到12");
  if (r.first > r.last) return QStringLiteral("开始月份不能晚于结束月份");
  *range = r;
  return {};
}

SummaryRows summary_by_structure(const WageFiles& files, const StatisticsRange& range, const QStringList& structures,
                                 QString* error) {
  // The personal flag separates month totals (false) from members' own records (true); reading
  // both kinds together would count the same wages twice.
  const SummaryRows totals = records(files, range, eq(kPersonalField, false), error);
  return grouped(totals, 2, structures);
}

SummaryRows summary_by_staff(const WageFiles& files, const StatisticsRange& range, const QStringList& staff,
                             const QString& structure, QString* error) {
  platform::db::Condition condition = eq(kPersonalField, true);
  if (!structure.isEmpty()) condition = condition && eq(kStructureField, structure);
  SummaryRows rows = records(files, range, condition, error);
  // One person gets their records singly rather than a sum. An empty staff list goes on to grouped
  // and gives no rows.
  if (staff.size() == 1) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r[3] != staff[0]; }),
               rows.end());
    // Months are texts here and must be compared as numbers, or "10" would come before "2";
    // records of the same month keep their record order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QStringList& a, const QStringList& b) { return to_number(a[1]) < to_number(b[1]); });
    return rows;
  }
  return grouped(rows, 3, staff);
}

QString structure_summary_title(const QString& year, const QString& first, const QString& last) {
  return month_span(year, first, last) +
         (first == last ? QStringLiteral("月所有结构工资汇总表") : QStringLiteral("月所有分类工资汇总表"));
}

QString staff_summary_title(const QString& year, const QString& first, const QString& last) {
  return month_span(year, first, last) + QStringLiteral("月员工工资汇总表");
}

}  // namespace wages
