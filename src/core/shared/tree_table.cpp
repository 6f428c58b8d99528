/*
 * Turns tables of titles and depths into trees and paths, and adds new items to the tree box. The
 * order of the records carries the structure: a row belongs under the nearest earlier row one
 * level higher, so rows are handled in stored order and each depth is fitted to the one before it.
 * Loading goes from records to rows to box items, while the path functions climb from the selected
 * item towards the top.
 */
#include "core/shared/tree_table.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <tuple>

#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree.h"

namespace core {
namespace {

// Far beyond any tree a window shows.
constexpr int kLargestTreeDepth = 1000000;

// Builds the path from the bottom up, putting each parent's title in front. Top items have depth
// 1, so an item at depth 3 takes two steps. Without a selection the path is empty, and if a parent
// is missing the climb stops with the part found so far.
QString selection_path(const platform::ui::Tree* tree, const QString& separator) {
  int index = tree->selected();
  if (index < 0) return {};
  QString path = tree->text(index);
  for (int d = tree->depth(index); d > 1; --d) {
    index = tree->parent_index(index);
    if (index < 0) break;
    path = tree->text(index) + separator + path;
  }
  return path;
}

// Returns the new item's index, or -1 after telling the user that the adding failed. The item is
// made visible and selected before its renaming is started.
int add_item_under(platform::ui::Tree* tree, int parent, const QString& text) {
  const int index = tree->add_under(parent, text);
  if (index < 0) {
    platform::ui::message_box(kTreeAddFailedMessage, QStringLiteral("错误"),
                              platform::ui::MessageIcon::kError);
    return -1;
  }
  tree->make_visible(index);
  tree->select(index);
  tree->rename(index);
  return index;
}

}  // namespace

// The title must stay the first field, because tree_title_refusal takes the width limit from
// position 0. The optional number goes last and leaves the other positions unchanged.
platform::db::FieldList tree_table_fields(bool with_number) {
  using platform::db::FieldType;
  platform::db::FieldList fields = {
      {kTreeFieldTitle, FieldType::kText, 40},       {kTreeFieldImage, FieldType::kInt, 0},
      {kTreeFieldSelectedImage, FieldType::kInt, 0}, {kTreeFieldValue, FieldType::kInt, 0},
      {kTreeFieldFlag, FieldType::kInt, 0},          {kTreeFieldDepth, FieldType::kInt, 0},
  };
  if (with_number) fields.append({kTreeFieldNumber, FieldType::kInt, 0});
  return fields;
}

QString tree_title_refusal(const QString& title) {
  if (title.trimmed().isEmpty()) return kTreeTitleEmptyMessage;
  // Paths join titles with this character, so a title holding it would read as two levels.
  if (title.contains(u'\\')) return kTreeTitleSeparatorMessage;
  const platform::db::FieldDef field = tree_table_fields().at(0);
  return platform::db::text_fits(field, title) ? QString()
                                               : platform::db::too_long_message(QStringLiteral("分类名称"), field.width);
}

QList<TreeTableRow> read_tree_table(platform::db::Table& table) {
  QList<TreeTableRow> rows;
  // Tables come with or without the number field; without it, row.number keeps its initial value.
  const bool has_number = table.has_field(kTreeFieldNumber);
  for (table.first(); !table.eof(); table.next()) {
    TreeTableRow row;
    row.title = table.text(kTreeFieldTitle);
    using platform::text::clamped_whole;
    row.image = clamped_whole(table.number(kTreeFieldImage));
    row.selected_image = clamped_whole(table.number(kTreeFieldSelectedImage));
    row.value = clamped_whole(table.number(kTreeFieldValue));
    row.flag = clamped_whole(table.number(kTreeFieldFlag));
    // Depths are stepped up and down by one: a damaged one stays far from the ends.
    row.depth = clamped_whole(table.number(kTreeFieldDepth), -kLargestTreeDepth, kLargestTreeDepth);
    if (has_number) row.number = clamped_whole(table.number(kTreeFieldNumber));
    rows.append(row);
  }
  return rows;
}

QStringList tree_row_paths(const QList<TreeTableRow>& rows) {
  QStringList paths;
  QStringList above;
  int previous_depth = 0;
  for (const TreeTableRow& row : rows) {
    previous_depth = depth_that_fits(row.depth, previous_depth);
    // Keeps only the titles above this row. For fitted depths 1, 2, 2 with titles A, B, C, the
    // third row cuts [A, B] to [A] and gives "A\C". This relies on a fitted depth of at least 1,
    // since mid with a length of -1 would keep the whole list.
    above = above.mid(0, previous_depth - 1);
    above << row.title;
    paths << above.join(u'\\');
  }
  return paths;
}

// An empty table returns before set_items, so the box keeps what it held.
void load_category_tree(platform::ui::Tree* tree, platform::db::Table& table) {
  const QList<TreeTableRow> rows = read_tree_table(table);
  if (rows.isEmpty()) return;
  QList<platform::ui::TreeItemData> items;
  int previous_depth = 0;
  for (const TreeTableRow& row : rows) {
    platform::ui::TreeItemData item;
    item.text = row.title;
    item.image = row.image;
    item.selected_image = row.selected_image;
    item.value = row.value;
    item.depth = depth_that_fits(row.depth, previous_depth);
    previous_depth = item.depth;
    items.append(item);
  }
  tree->set_items(items);
  // The image of the records stays on disk for older readers. The program itself
  // never reads it back (the tree box was filled from the records above), so a
  // failed write costs nothing here.
  const QString image_path = platform::files::resolve_path(kTreeImageFile);
  std::ignore = platform::files::make_folder(QFileInfo(image_path).path()) &&
                platform::files::write_file(image_path, tree->image_bytes());
  // Items are numbered from 1 in box order, replacing the values read from the table. This comes
  // after the image is written, so the image is taken with the stored values.
  for (int i = 0; i < tree->count(); ++i) tree->set_value(i, i + 1);
  tree->collapse_all_items();
}

// The returned function remembers the last fitted depth, so it must be asked for the depth once
// per record, in table order, and a new pass needs a new function. The shared pointer makes copies
// of the function go on with the same depth.
std::function<QString(const platform::db::Record& record, const QString& field)> tree_texts_as_loaded() {
  auto previous_depth = std::make_shared<int>(0);
  return [previous_depth](const platform::db::Record& record, const QString& field) {
    if (field != kTreeFieldDepth) return record.text(field);
    using platform::text::clamped_whole;
    *previous_depth = depth_that_fits(
        clamped_whole(record.number(field), -kLargestTreeDepth, kLargestTreeDepth), *previous_depth);
    return QString::number(*previous_depth);
  };
}

QString tree_item_path(const platform::ui::Tree* tree) { return selection_path(tree, QStringLiteral("\\")); }

QString tree_path_of_selection(const platform::ui::Tree* tree) { return tree_item_path(tree); }

QString tree_item_path_slash(const platform::ui::Tree* tree) {
  return selection_path(tree, QStringLiteral("/"));
}

int tree_add_child_item(platform::ui::Tree* tree) {
  return add_item_under(tree, tree->selected(), kNewChildItemText);
}

// The new item goes under the selected item's parent; with nothing selected, -1 is passed as the
// parent.
int tree_add_sibling_item(platform::ui::Tree* tree) {
  const int selected = tree->selected();
  return add_item_under(tree, selected < 0 ? -1 : tree->parent_index(selected), kNewSiblingItemText);
}

}  // namespace core
