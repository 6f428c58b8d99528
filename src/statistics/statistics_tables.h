#pragma once

// The statistics module's work files besides the gathering: the goods lookup
// table lsk\lskj.edb that the quick goods lookup reads, and the emptying of the
// work table and its full copy when a window's sources change.

#include <QString>

namespace statistics {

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
