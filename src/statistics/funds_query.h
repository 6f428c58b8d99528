#pragma once

// The funds document query: the finance documents of a year (cwk\<Y>cwltt.edb)
// narrowed by month, day, type, number or unit into a window's own work tables,
// and the texts its grid and boxes show. Widget-free: the window "资金单据查询"
// runs these and draws what they return.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/condition.h"

namespace statistics {

inline const QString kFundsQueryPrintTitle = QStringLiteral("商品单据查询明细表");
inline const QString kFundsChooseMonthFirst = QStringLiteral("请先选择月");
inline const QString kFundsChooseMonthForType = QStringLiteral("选择月份");
inline const QString kFundsChooseMonthForUnit = QStringLiteral("请选择月");
inline const QString kFundsChoosePartnerKind = QStringLiteral("请选择是供应商还是客户");

// The type filter: all types, one number prefix, or the bank documents.
inline const QString kFundsAllTypes;
inline const QString kFundsBankDocuments = QStringLiteral("2");  // "ZX" and "ZY"

// The fields of a finance document, in their order: 日期, 单据号, 单位名, 金额,
// 内容 (the reconciliation text), 综合 (handler$maker$note$type index).
QStringList finance_document_field_names();
// "日期", "单据编号", "收付款单位", "金额", "内容", "综合".
QStringList funds_grid_captions();

// <finance documents folder>\<year letters>cwltt.edb.
QString funds_year_table(const QString& finance_documents_folder, int year);

// A window's work tables in lsk: the month (anyt), the day (anrt) and the unit
// (lsdh), each followed by the window's suffix.
struct FundsWorkTables {
  QString month;
  QString day;
  QString unit;
  QStringList all() const { return {month, day, unit}; }
};
FundsWorkTables funds_work_tables(const QString& suffix);

// Numbers passing the filter: every one for the empty filter, those beginning with
// "ZX" or "ZY" for "2", those beginning with the filter otherwise ("ST" therefore
// passes the empty filter alone).
platform::db::Condition funds_type_condition(const QString& filter);
bool passes_funds_type(const QString& number, const QString& filter);

// Each copy first removes its work table, so a query never shows an earlier
// query's documents: a year or month table that is missing leaves no work table
// (and the grid its caption row alone). False with the reason when a table that
// exists could not be read or the copy failed.
// The documents of `month` of the year table that pass the filter.
[[nodiscard]] bool copy_funds_month(const QString& year_table, const QString& password, int month,
                                    const QString& filter, const QString& month_table, QString* error);
// The documents of day `day` of the month table that pass the filter.
[[nodiscard]] bool copy_funds_day(const QString& month_table, const QString& password, int day,
                                  const QString& filter, const QString& day_table, QString* error);
// The documents of `month` of the year table whose 单位名 is `unit` exactly.
[[nodiscard]] bool copy_funds_unit(const QString& year_table, const QString& password, int month,
                                   const QString& unit, const QString& unit_table, QString* error);

// The grid rows of a work table (six cells: the date part of 日期 as a date text,
// then the other fields as texts), in table order; none when it is missing.
QList<QStringList> read_funds_rows(const QString& table, const QString& password);
// The first document of the year table whose 单据号 is `number` as typed (blanks
// around it aside), else the first whose 单据号 reads as the same key
// (platform::text::typed_key: full-width digits and letters as plain ones, on
// either side).
std::optional<QStringList> find_funds_document(const QString& year_table, const QString& password,
                                               const QString& number);

// What the boxes below the grid show for a row: 内容, and the first three parts
// of 综合 (a missing part empty); the fourth part, the type index, is not shown.
struct FundsDocumentDetails {
  QString content;
  QString handler;
  QString maker;
  QString note;
};
FundsDocumentDetails funds_document_details(const QString& content, const QString& composite);

// The names of the unit list: the customers of khsz.edb, then the suppliers of
// gysz.edb that are no customer, each once, in table order. A missing table adds
// none.
struct FundsPartnerNames {
  QStringList customers;
  QStringList suppliers;
};
FundsPartnerNames read_funds_partner_names(const QString& customer_table, const QString& supplier_table,
                                           const QString& password);

}  // namespace statistics
