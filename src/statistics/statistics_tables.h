#pragma once

// The statistics module's work files: the scratch tables each window keeps in lsk
// under names of its own, the goods lookup table lskj that the quick goods lookup
// reads, and the emptying of the work table and its full copy when a window's
// sources change.

#include <QString>
#include <QStringList>

#include "platform/files/program_dir.h"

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
inline const QString kCompositeField = QStringLiteral("综合");

// Leaves the reason in *error, when one is asked for, and gives false.
bool fail(QString* error, const QString& reason);

// `name` in `folder`, written as the system writes paths.
QString in_folder(const QString& folder, const QString& name);

// The scratch tables of one statistics window in lsk: each the module's table name
// followed by the window's own suffix (lsk\sjk_xs1.edb), so that windows open side
// by side never gather, sort or look up in one another's tables.
struct WorkFiles {
  QString work_table;     // sjk: the gathered lines
  QString full_copy;      // ysmxk: their full copy, for the colour × size details
  QString returns_table;  // fhsjk: the sales returns of a mixed gathering
  QString sorted_table;   // zztj: the grouped copy a view reads
  QString lookup_table;   // lskj: 助记码, 商品编号, 商品名称 of every goods
  QStringList all() const { return {work_table, full_copy, returns_table, sorted_table, lookup_table}; }
};
WorkFiles window_work_files(const QString& suffix);
// The detail table of one colour × size detail window: lstjmxk and its suffix.
QString detail_table_file(const QString& suffix);
// Any other scratch table of a window: lsk\<name><suffix>.edb.
QString scratch_table_file(const QString& name, const QString& suffix);
// A suffix that no other window of this run carries: "_", the tag, a serial.
inline QString new_window_suffix(const QString& tag) { return platform::files::new_window_suffix(u'_' + tag); }
// Removes the scratch tables a window leaves behind when it closes; a table that
// cannot be removed now is replaced by the next window that takes its name.
void remove_scratch_tables(const QStringList& paths);

// lsk\lskj.edb: 助记码, 商品编号 and 商品名称 of every goods of the goods table,
// ordered by 商品编号.
[[nodiscard]] bool write_goods_lookup_table(const QString& goods_table_path, const QString& password,
                                            const QString& lookup_table_path, QString* error);

// Removes every record of the work table and of the full copy; a file that does
// not exist is left so.
[[nodiscard]] bool clear_gathered_tables(const QString& work_table_path, const QString& full_copy_path,
                                         const QString& password);

}  // namespace statistics
