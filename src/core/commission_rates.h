#pragma once

// Commission rates by goods and sales area (tck\tcb.edb), without any window.
//
// One record per goods: 分类 (class path), 商品编号, 商品名称 and 提成比例, the
// rate list holding one entry per record of khk\fqsz.edb, joined by "&". A list
// whose last rate is empty ends in " & ", so that splitting it at "&" always
// yields one entry per area.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/shared/area_rates.h"
#include "platform/db/field.h"

namespace core {

inline const QString kCommissionRatesTable = QStringLiteral("tcb.edb");
inline const QString kRateClassField = QStringLiteral("分类");
inline const QString kRateGoodsNumberField = QStringLiteral("商品编号");
inline const QString kRateGoodsNameField = QStringLiteral("商品名称");
inline const QString kRateListField = QStringLiteral("提成比例");

// Work tables of the rates window under the program directory (scratch).
inline const QString kRatesAllGoodsWorkTable = QStringLiteral("lsk\\tcbzk.edb");
inline const QString kRatesClassWorkTable = QStringLiteral("lsk\\tcbfl.edb");

platform::db::FieldList commission_rate_fields();

// The rate list of one goods from the rates of its row, one per area.
QString build_rate_list(const QStringList& rates);
// The rates of a stored list, one per area: `area_count` entries, a single blank
// read as no rate. A list with another number of entries (areas were added or
// deleted since it was written) gives `area_count` empty rates.
QStringList split_rate_list(const QString& list, int area_count);
using core::read_area_names;
// 区域编号 (field 1) of every record of fqsz.edb in the customer folder, in record
// order: what tells the areas apart, and list entries with them; a rename keeps it.
// Each key also holds the area's record, so an area deleted and another added under
// its number is not the column the grid showed.
QStringList read_area_keys(const QString& customer_folder, const QString& table_password);

// The areas in the order in which they first occur among the customers ordered by
// 单位编号, each with its customers' names in that order. Customers without an
// area are listed under an area with an empty name.
struct SalesAreaCustomers {
  QString area;
  QStringList customers;
};
QList<SalesAreaCustomers> read_area_customers(const QString& customer_folder, const QString& table_password);

// One grid row of the rates window.
struct RateRow {
  QString class_path;
  QString goods_number;
  QString goods_name;
  QStringList rates;  // one per area
  // The tcb.edb record the row was read from (0: found by its goods number): a
  // goods renumbered elsewhere is still its row, one deleted and added again under
  // its number is not.
  qint64 key = 0;
};
bool read_rate_rows(const QString& work_table, const QString& table_password, int area_count,
                    QList<RateRow>* rows);
// The 编号 of every goods class of spxl.edb in the goods folder, in table order (so
// item i of the class tree loaded from it has code i); 0 for a class without one.
QList<int> read_goods_class_codes(const QString& goods_folder, const QString& table_password);
// The path the goods class with 编号 `code` stands at now (a class keeps its code
// through renames and moves); empty when no class or more than one has it, or
// `code` is 0.
QString goods_class_path_of_code(const QString& goods_folder, const QString& table_password, int code);

// The rows of tcb.edb itself, each with its record: all goods, or those whose 分类
// is `class_path` or a path below it when that is not empty.
bool read_commission_rate_rows(const QString& commission_folder, const QString& table_password,
                               const QString& class_path, int area_count, QList<RateRow>* rows);

// Copies tcb.edb into a work table: all records, or those whose 分类 is
// `class_path` or a path below it when that is not empty.
[[nodiscard]] bool copy_rates_to_work_table(const QString& commission_folder, const QString& table_password,
                              const QString& work_table, const QString& class_path = QString());

// Why a typed rate cell holds no rate the list can keep as typed, empty when it
// holds one: empty, or wholly a number not below 0, written without an exponent
// and with no more digits than a stored number keeps ("12345678901234567890"
// would come back as another number). The reason names 提成比例.
QString rate_refusal(const QString& rate);
bool is_valid_rate(const QString& rate);
// A typed rate in the one plain form the list stores ("0.050", "+0.05" and "０.05"
// are "0.05"); an empty one stays empty.
QString plain_rate(const QString& rate);
// The first cell of `rows` typed over what `shown` held (blanks at the ends not
// counted) that holds no rate: its row and area (index into the row's rates), or
// {-1, -1} when every typed cell holds one. A rate left as stored is not judged.
struct RateCell {
  int row = -1;
  int area = -1;
};
RateCell first_invalid_rate(const QList<RateRow>& shown, const QList<RateRow>& rows);

enum class RateSaveResult {
  kNothing,          // no row: nothing written, nothing to say
  kInvalidRate,      // a typed cell holds no rate (first_invalid_rate): nothing written
  kChangedElsewhere, // kRatesChangedMessage: nothing written
  kFailed,           // tcb.edb could not be written; it did not change
  kSaved,
};

inline const QString kRatesChangedMessage =
    QStringLiteral("提成比例或销售区域已在别处修改，请关闭本窗口后重新打开");

// Saves what the user typed: `rows` are the grid's rows, `shown` the same rows as
// they were loaded, `area_keys` the areas the grid's rate columns stand for
// (read_area_keys when the grid was laid out; an area renamed since is still its column). Only
// the rates typed over what was shown are written, each into its entry of every
// tcb.edb list of its goods number, so rates other windows saved meanwhile stay.
// Refused whole when the areas are no longer those of the grid (every list would
// shift) or when a typed rate was also changed elsewhere. A row with a record
// writes into that record (a goods renumbered since takes the rates typed on its
// row). The rates typed for a goods deleted since (its record gone, also when
// another goods took its number) are not stored; the others are, and `gone_rows`
// takes the indexes of those rows in `rows`. One atomic change. After a save the
// all-goods work table is renewed from tcb.edb.
[[nodiscard]] RateSaveResult save_commission_rates(const QString& commission_folder,
                                                   const QString& customer_folder,
                                                   const QString& table_password,
                                                   const QStringList& area_keys, const QList<RateRow>& shown,
                                                   const QList<RateRow>& rows, QList<int>* gone_rows = nullptr);

// Said after a save that left out the rates typed for goods deleted elsewhere
// meanwhile; %1 the goods ("“21102 衬衫”", joined by "、").
inline const QString kRatesOfGoneGoodsMessage =
    QStringLiteral("保存成功！\n商品%1已在别处删除，为其填写的提成比例没有保存。");

// Whether the grid's rows differ from the rows shown in a rate (blanks at the ends
// not counted), as the save would write them.
bool rates_typed(const QList<RateRow>& shown, const QList<RateRow>& rows);

}  // namespace core
