#pragma once

// Gathering the posted document lines of a period into the statistics work table
// lsk\sjk.edb, which every view of the sales and purchase statistics reads, and
// its full copy lsk\ysmxk.edb, from which the colour × size drill-downs take their
// lines. The source is the per-year line table <Y>spltw.edb of the window's folder
// (xsk for sales, cgk for purchases); a period over several years reads each of
// their tables in year order. The lines of a source are told by the first two
// characters of 单据号.
//
// All selection runs inside the record database: one INSERT … SELECT per year
// table and copy, one UPDATE per negated field. A year of a busy shop is half a
// million lines.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/condition.h"

namespace statistics {

// Where one gathering reads and writes, and the period as the window's two date
// boxes hold it when the mode is chosen.
struct Gathering {
  QString folder;  // the folder of the per-year document tables
  QString table_password;
  QDate start;
  QDate end;
  QString work_table_path;     // lsk\sjk.edb
  QString full_copy_path;      // lsk\ysmxk.edb
  QString returns_table_path;  // lsk\fhsjk.edb
};

// The sources of the sales window, by their place in its source list.
enum class SalesSource { kRetail = 0, kWholesale = 1, kReturns = 2 };
// gather_sales_mixed: retail and wholesale (1), or all three sources (2).
enum class SalesMix { kRetailAndWholesale = 1, kAllThree = 2 };
// gather_purchase_one_source: purchases (1) or stock-in returns (2).
enum class PurchaseSource { kPurchases = 1, kReturns = 2 };

// The number prefixes of a source. Wholesale counts the posted customer orders
// ("XD", posted as wholesale) with "PF", so that no posted sale is missing. The
// purchases are "CG", the posted purchase orders "CD" and the stock-ins "RK": a
// stock-in is posted like a purchase (the supplier's account, purchase vouchers) and
// its return "RT" is counted against the purchases, so leaving it out would let the
// returns outweigh what came in. Transfers, losses, gains and replenishments are no
// purchases.
QStringList sales_source_prefixes(SalesSource source);
QStringList purchase_source_prefixes(PurchaseSource source);

// 单据号 begins with one of the prefixes.
platform::db::Condition number_prefix_is(const QStringList& prefixes);
// The lines of the period: from the start day to the end day, both included, by
// the date part of 日期; a start after the end takes the end day only.
platform::db::Condition period_condition(const QDate& start, const QDate& end);
// The years the period covers, in order.
QList<int> period_years(const QDate& start, const QDate& end);
// The line tables of those years in `folder` (whether they exist or not).
QStringList period_line_tables(const QString& folder, const QDate& start, const QDate& end);
// The header tables of those years in `folder` (whether they exist or not).
QStringList period_header_tables(const QString& folder, const QDate& start, const QDate& end);

// Appends to the table at `target` the lines of the period that meet `selection`,
// from every year table of the period in `folder`, in year and record order
// (fields matched by name); a year table that does not exist adds nothing.
[[nodiscard]] bool append_period_lines(const QString& target, const QString& folder, const QString& password,
                                       const QDate& start, const QDate& end, const platform::db::Condition& selection,
                                       QString* error);
// The same from the given year tables (period_line_tables, period_header_tables).
[[nodiscard]] bool append_period_records(const QString& target, const QStringList& year_tables,
                                         const QString& password, const QDate& start, const QDate& end,
                                         const platform::db::Condition& selection, QString* error);

// The four gatherings. Each replaces the work table and its full copy; a year
// table that does not exist adds nothing. Returns negated: with the forward
// documents, a return's 数量 and 金额 (sales: and 利润) turn negative, a value
// within 1e-7 of zero staying as stored; a return source gathered alone keeps its
// stored values. False with the reason when a table could not be written: the
// work table and the full copy are then left empty, never half gathered.
[[nodiscard]] bool gather_sales_one_source(const Gathering& gathering, SalesSource source, QString* error);
// LS and PF lines in the source's order; with all three, the period's returns go
// into lsk\fhsjk.edb, are negated there and follow the forward lines.
[[nodiscard]] bool gather_sales_mixed(const Gathering& gathering, SalesMix mix, QString* error);
[[nodiscard]] bool gather_purchase_one_source(const Gathering& gathering, PurchaseSource source, QString* error);
// Purchases and stock-in returns in the source's order, the returns negated
// (数量 and 金额; 利润 as stored).
[[nodiscard]] bool gather_purchase_both(const Gathering& gathering, QString* error);

}  // namespace statistics
