#pragma once

// What the summary of vouchers and the auxiliary reports share: the year and
// month boxes (a report runs only for a whole year and a month from 1 to 12;
// anything else is refused with a message naming the box, and nothing is
// computed), how a source table that cannot be read is told, and the sources
// held open while a report window lives.

#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/voucher_table.h"
#include "platform/db/held_tables.h"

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

// The reports' sources (pz, bb and mxbb of the books folder) held open while a
// report window lives: a report run again, for another month or subject, reads
// through warm caches instead of opening a year of vouchers afresh.
platform::db::HeldTables hold_report_sources(const VoucherFiles& files);

// What a report routine tells its window besides its rows.
enum class ReportNotice { kNone, kInformation, kWarning, kError };

}  // namespace accounting
