#pragma once

// The supplier class tree gyfl.edb and the suppliers filed under its classes. A
// supplier's 分类 is its class path (titles from the top level down, joined by
// "\"). The class window edits the tree as class items in display order; it knows
// each class loaded from the table by its item value (1 … n in table order, 0 for a
// class added since), and so which stored path every class had. No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/tree_table.h"
#include "goods/goods_classes.h"

namespace platform::db {
class LoadedCounts;
}

namespace partners {

inline constexpr QChar kSupplierPathSeparator = u'\\';

// A class path as it was stored and as the tree now has it.
struct ClassMove {
  QString stored_path;
  QString new_path;
  friend bool operator==(const ClassMove&, const ClassMove&) = default;
};

// The path of every class as the tree stores it: per record of the tree table,
// in table order (position k belongs to item value k + 1).
QStringList stored_class_paths(const QList<goods::ClassItem>& stored);

// For every class loaded from the table (item value 1 … n, `stored_paths` from the
// loading), its stored path and its path in `items` now, in display order.
QList<ClassMove> class_moves(const QList<goods::ClassItem>& items, const QStringList& stored_paths);

// The path a supplier filed under `path` has after the moves: the longest stored
// path that `path` equals or lies under (at a "\") gives way to its new path;
// unchanged when none, and for the empty path of an unfiled supplier (not that of a
// class stored without a title). A stored path that two moves take different ways
// (a top title stored as "A\B" before titles were checked spells the path of B
// under A) is passed over: the supplier follows the class above it.
QString carried_class_path(const QList<ClassMove>& moves, const QString& path);

// Whether a supplier is filed under one of the paths or a class below it (empty
// paths are skipped). *error holds the table's error, empty when it could be read.
bool suppliers_under_classes(const QString& supplier_table, const QString& password, const QStringList& paths,
                             QString* error);

inline const QString kClassTitleCaption = QStringLiteral("分类名称");
// Siblings are told apart by title alone (a supplier's 分类 is the path of titles):
// the refusal of `title` for the item at `index` (core::name_refusal): another child
// of its parent bears it, blanks at the ends not counted, or it is empty or holds a
// separator of the texts it is stored in; empty when it may stand.
QString sibling_title_refusal(const QList<goods::ClassItem>& items, int index, const QString& title);
// The first such clash in a whole tree where at least one of the two was added or
// retitled since the loading (`moves`): two siblings stored so before titles were
// checked stay savable. Empty when there is none.
QString first_sibling_clash(const QList<goods::ClassItem>& items, const QList<ClassMove>& moves);

inline const QString kClassHasSuppliersMessage = QStringLiteral("分类中有数据，请先删除型号数据");

inline const QString kClassesChangedMessage = QStringLiteral("供应商分类已在别处修改，请关闭本窗口后重新打开");

// Every record of the class table as stored; false with the table's error.
bool read_supplier_class_rows(const QString& class_table, const QString& password,
                              QList<core::TreeTableRow>* rows, QString* error);

// The path of now of a class a window chose at `path`: the class kept in `record`
// (0: not known) whoever renamed or moved it since, else the class of that path,
// blanks at the ends not counted; nothing when neither is there. Saves keep each
// class in its record (save_supplier_classes).
std::optional<QString> supplier_class_path_now(const QString& class_table, const QString& password,
                                               const QString& path, qint64 record);

// `save_supplier_classes`: writes the tree into gyfl.edb (标志 3 on the first
// record, 0 on the others, 层次 the depth; each class loaded kept in its record)
// and carries every supplier's 分类 along
// the moves, as one atomic change: on failure (false, *error says why) neither
// table changed. Refused, nothing written: a title tree_title_refusal refuses, a
// sibling's title taken (first_sibling_clash), and,
// with `loaded` (the class table's change count taken when the window filled its
// tree), a class table changed since (another window saved, kClassesChangedMessage).
[[nodiscard]] bool save_supplier_classes(const QString& class_table, const QString& supplier_table,
                                         const QString& password, const QList<goods::ClassItem>& items,
                                         const QList<ClassMove>& moves, QString* error,
                                         const platform::db::LoadedCounts* loaded = nullptr);

}  // namespace partners
