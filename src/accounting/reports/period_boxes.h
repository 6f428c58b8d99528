#pragma once

// What the summary of vouchers and the auxiliary reports share: the year and
// month boxes (a report runs only for a whole year and a month from 1 to 12;
// anything else is refused with a message naming the box, and nothing is
// computed) and how a source table that cannot be read is told.

#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/books/ledger_pages.h"
#include "platform/db/field.h"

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

// The named voucher fields (年, 月, subjects, amounts, 方向) as the shipped
// pz.edb defines them, in the order named: the layout of a work table made while
// there is no voucher table to copy it from.
platform::db::FieldList voucher_fields(const QStringList& names);

// The fields of a work table of first-level figures: 总账科目, 借方金额, 贷方金额,
// 方向; a subject may have many records, which the readers sum.
extern const QStringList kFirstLevelFigureFields;

// What a report routine tells its window besides its rows.
enum class ReportNotice { kNone, kInformation, kWarning, kError };

}  // namespace accounting
