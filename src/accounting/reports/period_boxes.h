#pragma once

// What the summary of vouchers and the auxiliary reports share: the year and
// month boxes (a report runs only for a whole year and a month from 1 to 12;
// anything else is refused with a message naming the box, and nothing is
// computed) and how a source table that cannot be read is told.

#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/books/ledger_pages.h"

namespace accounting {

inline const QString kYearBoxRefusal = QStringLiteral("年度只能是整数");
inline const QString kMonthBoxRefusal = QStringLiteral("月份只能是1到12之间的整数");

struct ReportPeriodCheck {
  std::optional<LedgerPeriod> period;
  QString refusal;  // empty when `period` holds
};
ReportPeriodCheck read_report_period(const QString& year_text, const QString& month_text);

// "读取<what>失败：<file name>（<why>）": a source table that exists but cannot be
// read. Only a missing source is an empty selection.
QString unreadable_table_message(const QString& what, const QString& path, const QString& why);

// What a report routine tells its window besides its rows.
enum class ReportNotice { kNone, kInformation, kWarning, kError };

}  // namespace accounting
