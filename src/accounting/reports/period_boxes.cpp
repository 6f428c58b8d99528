/*
 * Turns the two box texts into a period or a refusal, words the message for an unreadable table,
 * and names the tables a report window holds open.
 */
#include "accounting/reports/period_boxes.h"

#include <QFileInfo>

#include "accounting/setup/first_level_subjects.h"

namespace accounting {

ReportPeriodCheck read_report_period(const QString& year_text, const QString& month_text) {
  // January stands in for the other box, so each box is judged alone.
  if (!ledger_period(year_text, QStringLiteral("1"))) return {std::nullopt, kYearBoxRefusal};
  // The year has already passed on its own, so a failure here is put down to the month.
  const std::optional<LedgerPeriod> period = ledger_period(year_text, month_text);
  if (!period) return {std::nullopt, kMonthBoxRefusal};
  return {period, QString()};
}

QString unreadable_table_message(const QString& what, const QString& path, const QString& why) {
  // One arg call fills all three places together, so a "%1" inside a file name is not replaced
  // again.
  return QStringLiteral("读取%1失败：%2（%3）").arg(what, QFileInfo(path).fileName(), why);
}

platform::db::HeldTables hold_report_sources(const VoucherFiles& files) {
  return platform::db::HeldTables({files.voucher_table(), files.books_folder + QStringLiteral("/") + kBalanceTableName,
                                   files.books_folder + QStringLiteral("/") + kDetailBalanceTableName},
                                  files.password);
}

}  // namespace accounting
