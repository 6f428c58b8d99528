#pragma once

// The statistics module's work files besides the gathering: the goods lookup
// table lsk\lskj.edb that the quick goods lookup reads, and the emptying of the
// work table and its full copy when a window's sources change.

#include <QString>

namespace statistics {

// The fields of the work table and its copies (the document line layout) that the
// statistics name.
inline const QString kDateField = QStringLiteral("日期");
inline const QString kNumberField = QStringLiteral("单据号");
inline const QString kPartnerField = QStringLiteral("单位名");
inline const QString kGoodsField = QStringLiteral("编号");
inline const QString kQuantityField = QStringLiteral("数量");
inline const QString kAmountField = QStringLiteral("金额");
inline const QString kProfitField = QStringLiteral("利润");
inline const QString kClassField = QStringLiteral("分类");

// Leaves the reason in *error, when one is asked for, and gives false.
bool fail(QString* error, const QString& reason);

// `name` in `folder`, written as the system writes paths.
QString in_folder(const QString& folder, const QString& name);

// lsk\lskj.edb: 助记码, 商品编号 and 商品名称 of every goods of the goods table,
// ordered by 商品编号.
[[nodiscard]] bool write_goods_lookup_table(const QString& goods_table_path, const QString& password,
                                            const QString& lookup_table_path, QString* error);

// Removes every record of the work table and of the full copy; a file that does
// not exist is left so.
[[nodiscard]] bool clear_gathered_tables(const QString& work_table_path, const QString& full_copy_path,
                                         const QString& password);

}  // namespace statistics
