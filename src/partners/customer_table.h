#pragma once

// The customer table khsz.edb: its record layout, its three indexes and the rule that
// brings the indexes back when they are missing. No widgets.

#include <QString>

#include "partners/save_result.h"
#include "platform/db/field.h"

namespace partners {

inline const QString kCustomerTableName = QStringLiteral("khsz.edb");

// Field names every reader and writer of the customer table uses.
namespace customer_field {
inline const QString kNumber = QStringLiteral("单位编号");
inline const QString kName = QStringLiteral("单位名称");
inline const QString kShortcut = QStringLiteral("快捷方式");
inline const QString kContact = QStringLiteral("联系人");
inline const QString kPhone = QStringLiteral("联系电话");
inline const QString kMobile = QStringLiteral("手机号码");
inline const QString kAddress = QStringLiteral("联系地址");
inline const QString kArea = QStringLiteral("所属区域");
inline const QString kLevel = QStringLiteral("级别");
inline const QString kPoints = QStringLiteral("累计积分");
inline const QString kCardNumber = QStringLiteral("储值卡号");
inline const QString kCardPassword = QStringLiteral("储值卡密码");
inline const QString kCardBalance = QStringLiteral("储值金额");
inline const QString kLastDocument = QStringLiteral("上次单据号");
inline const QString kBalance = QStringLiteral("上次金额");
inline const QString kOpened = QStringLiteral("开户日期");
inline const QString kIdNumber = QStringLiteral("证件号码");
inline const QString kNote = QStringLiteral("备注");
inline const QString kDiscount = QStringLiteral("折扣");
}  // namespace customer_field

// The 19 fields of a customer record, in order.
platform::db::FieldList customer_table_fields();

// The indexes kept inside khsz.edb, each named by its identifier: by number, by
// name and by sales area.
inline const QString kNumberIndex = QStringLiteral("dwbh");
inline const QString kNameIndex = QStringLiteral("dwmc");
inline const QString kAreaIndex = QStringLiteral("qy");

// Paths of the customer table and its index companions in a customer folder.
QString customer_table_path(const QString& customer_folder);
QString customer_index_path(const QString& customer_folder, const QString& index);

// Whether the table file holds the number index. Only that one is looked at: a table
// with it is taken to hold the other two as well.
bool customer_number_index_missing(const QString& table_path, const QString& password);

// Builds all three indexes again from the records (the data repair does, whatever
// the table holds).
SaveResult rebuild_customer_indexes(const QString& table_path, const QString& password);

// When the number index is missing, builds all three indexes again; does nothing
// otherwise. Reports the table's error when the table could not be opened or an
// index not be made.
SaveResult ensure_customer_indexes(const QString& table_path, const QString& password);

}  // namespace partners
