#include "accounting/reports/period_boxes.h"

#include <QFileInfo>

#include "accounting/setup/first_level_subjects.h"

namespace accounting {

const QStringList kFirstLevelFigureFields = {subject_field::kSubject, subject_field::kDebit, subject_field::kCredit,
                                             subject_field::kDirection};

ReportPeriodCheck read_report_period(const QString& year_text, const QString& month_text) {
  // January stands in for the other box, so each box is judged alone.
  if (!ledger_period(year_text, QStringLiteral("1"))) return {std::nullopt, kYearBoxRefusal};
  const std::optional<LedgerPeriod> period = ledger_period(year_text, month_text);
  if (!period) return {std::nullopt, kMonthBoxRefusal};
  return {period, QString()};
}

QString unreadable_table_message(const QString& what, const QString& path, const QString& why) {
  return QStringLiteral("读取%1失败：%2（%3）").arg(what, QFileInfo(path).fileName(), why);
}

platform::db::FieldList voucher_fields(const QStringList& names) {
  using platform::db::FieldType;
  platform::db::FieldList picked;
  for (const QString& name : names) {
    if (name == QStringLiteral("总账科目") || name == QStringLiteral("核算科目")) {
      picked.append({name, FieldType::kText, 30});
    } else if (name == QStringLiteral("明细科目")) {
      picked.append({name, FieldType::kText, 40});
    } else if (name == QStringLiteral("方向")) {
      picked.append({name, FieldType::kText, 4});
    } else {
      picked.append({name, FieldType::kDouble, 0});  // 年, 月 and the amounts
    }
  }
  return picked;
}

}  // namespace accounting
