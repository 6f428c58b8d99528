#pragma once

// Reading the customer list and narrowing it: the quick search by shortcut code,
// the customer of a query line, and the class searches (area, level, a level's
// credit or free-of-charge permission, opening date). A class search writes its
// customers into a result table with the fields of khsz.edb, which the list window
// then shows. No widgets.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <QStringList>

#include "platform/db/condition.h"

namespace partners {

// The columns the list hides by default (累计积分, the card fields, 开户日期, 证件号码, 备注).
inline const QString kDefaultCustomerPrintFields = QStringLiteral("1,1,1,1,1,1,1,1,1,0,0,0,0,1,1,0,0,0,1");

// Columns (from 0) whose flag in an 打印字段 text is "0".
QList<int> hidden_print_columns(const QString& flags);

// The field names and one row of cell texts per record, in record order; the zero
// date is an empty cell.
struct CustomerList {
  bool ok = false;
  QString error;
  QStringList header;
  QList<QStringList> rows;
};
CustomerList read_customer_list(const QString& table_path, const QString& password);
// The row of the customer with `number` as stored now; nullopt when there is none.
std::optional<QStringList> read_customer_row(const QString& table_path, const QString& password,
                                             const QString& number);

// A line of a query grid: number and name as texts.
struct PartnerMatch {
  QString number;
  QString name;
  friend bool operator==(const PartnerMatch&, const PartnerMatch&) = default;
};

// The partners whose 快捷方式 begins with `query`, byte for byte (exact case), in
// record order. An empty query finds nobody, and so a partner without a shortcut
// is never found.
QList<PartnerMatch> quick_query_by_shortcut(const QString& table_path, const QString& password, const QString& query);

// The partner of a query line: 单位编号 equals its number (within 1e-7) and
// 单位名称 its name.
platform::db::Condition cond_unit_in_grid_row(const PartnerMatch& line);

// The names of the levels of khjb.edb whose `flag_field` allows ("可") or, with
// allowed false, does not ("否" or empty), in record order.
QStringList levels_with_flag(const QString& level_table, const QString& password, const QString& flag_field,
                             bool allowed);

// Writes the customers matching `condition` into `result_table` as a new table.
[[nodiscard]] bool write_query_result(const QString& customer_table, const QString& password, const QString& result_table,
                        const platform::db::Condition& condition, QString* error);
// The customers of the levels, level by level in the order given; no level gives an
// empty result.
[[nodiscard]] bool write_level_query_result(const QString& customer_table, const QString& password, const QString& result_table,
                              const QStringList& levels, QString* error);

// Customers whose 开户日期 lies in [from, to], both days included.
platform::db::Condition opened_between(const QDate& from, const QDate& to);

}  // namespace partners
