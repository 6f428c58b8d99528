#pragma once

// Classification trees (goods classes, units and brands, colour and size classes,
// supplier classes) stored as tree tables: one record per tree item, in pre-order
// (each item followed by its sub-tree). Depth alone gives the hierarchy: an item
// is a child of the nearest earlier item one level higher.
//
// A tree reaches its tree box through the tree image (Tree::image_bytes layout),
// which every load also leaves in "spk\spfl.dat".

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "platform/db/field.h"

namespace platform::db {
class Record;
class Table;
}
namespace platform::ui {
class Tree;
}

namespace core {

inline const QString kTreeFieldTitle = QStringLiteral("标题");
inline const QString kTreeFieldImage = QStringLiteral("图片索引");
inline const QString kTreeFieldSelectedImage = QStringLiteral("选中图片");
inline const QString kTreeFieldValue = QStringLiteral("项目数值");
inline const QString kTreeFieldFlag = QStringLiteral("标志");
inline const QString kTreeFieldDepth = QStringLiteral("层次");
inline const QString kTreeFieldNumber = QStringLiteral("编号");  // goods classes only

inline const QString kTreeImageFile = QStringLiteral("spk\\spfl.dat");

inline const QString kNewChildItemText = QStringLiteral("新子项目");
inline const QString kNewSiblingItemText = QStringLiteral("新项目");
inline const QString kTreeAddFailedMessage = QStringLiteral("新建同级分组失败，请退出程序后重试一次...");

struct TreeTableRow {
  QString title;           // 标题, text 40
  int image = 0;           // 图片索引
  int selected_image = 0;  // 选中图片
  int value = 0;           // 项目数值
  int flag = 0;            // 标志: position flag of the savers (3 first record); not read back
  int depth = 1;           // 层次, 1 = top level
  int number = 0;          // 编号 (goods class table only)

  friend bool operator==(const TreeTableRow&, const TreeTableRow&) = default;
};

// The field list of a tree table; `with_number` adds 编号 (goods classes).
platform::db::FieldList tree_table_fields(bool with_number = false);
inline const QString kTreeTitleEmptyMessage = QStringLiteral("分类名称不能为空");
inline const QString kTreeTitleSeparatorMessage = QStringLiteral("分类名称不能含有“\\”");

// The refusal of a class title, empty when it may be stored: an empty or blank
// title (kTreeTitleEmptyMessage) and one holding "\" (kTreeTitleSeparatorMessage)
// would name another class's path or none, and one longer than 标题 holds
// ("分类名称太长，…") would be cut and no longer match the paths that hold it.
QString tree_title_refusal(const QString& title);

// The depth a tree takes for an item stored at `depth` after one at `previous`
// (0 before the first): never above the top, at most one level below the item
// before. Every reader of a tree table takes its depths so, so that a damaged
// depth gives every reader the paths the class windows show.
inline int depth_that_fits(int depth, int previous) { return std::clamp(depth, 1, previous + 1); }

// Every record of an open tree table, in table order (编号 read when present).
QList<TreeTableRow> read_tree_table(platform::db::Table& table);

// The path of each row (titles from the top level down, joined by "\"), in table
// order, each depth taken as load_category_tree takes it: item i of a tree it
// loaded has path i.
QStringList tree_row_paths(const QList<TreeTableRow>& rows);

// Loads the whole tree table into the tree box (replacing its items), writes the
// tree image of all records to "spk\spfl.dat", numbers the items' values
// 1 … n in tree order and collapses every item. An empty table leaves the box as
// it was. Depths that break the pre-order rule (a first item below the top, a
// jump of more than one level) are taken as the nearest depth that fits, so a
// damaged table still loads whole.
void load_category_tree(platform::ui::Tree* tree, platform::db::Table& table);

// A reader of a tree table's fields as load_category_tree shows them, given the
// records in table order (a fresh reader for each pass): the depth as the tree
// takes it, every other field as stored. What a window relies on of the tree it
// loaded (LoadedCounts::rely_on_rows_in_order) is so the tree as shown.
std::function<QString(const platform::db::Record& record, const QString& field)> tree_texts_as_loaded();

// The texts from the top-level ancestor down to the selected item, joined by "\"
// (服装\男士服装\男士休闲); empty when nothing is selected.
QString tree_item_path(const platform::ui::Tree* tree);
// The same, for the documents, customer and statistics modules.
QString tree_path_of_selection(const platform::ui::Tree* tree);
// The same path joined by "/" (colour and size class trees).
QString tree_item_path_slash(const platform::ui::Tree* tree);

// Adds "新子项目" as the last child of the selected item (at the top level when
// nothing is selected), selects it and opens its text for editing. Returns its
// index; -1 after the message "新建同级分组失败，请退出程序后重试一次..." when the
// tree refuses.
int tree_add_child_item(platform::ui::Tree* tree);
// Adds "新项目" as the last child of the selected item's parent (a sibling of the
// selected item; at the top level for a top-level item or no selection).
int tree_add_sibling_item(platform::ui::Tree* tree);

}  // namespace core
