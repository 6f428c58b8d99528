/*
 * Works on a class tree held as a flat list in tree order, where each item's depth alone tells its
 * parent, siblings and sub-tree. One group of functions reshapes, names and numbers such lists in
 * memory; another reads and writes them as tables with one record per item in the same order. The
 * rest makes goods, their rates and other holders of a class path follow a class that is renamed,
 * moved or deleted. A class is found again by path, code or record, and a shared history of code
 * changes tells whether an earlier choice still means the same class.
 */
#include "goods/goods_classes.h"

#include <QSet>
#include <algorithm>
#include <functional>

#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "goods/goods_table.h"
#include "goods/warehouse_state.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace goods {

using platform::db::Record;
using platform::db::Table;

// Takes the paths and passwords as the warehouse state holds them at the call, so a caller needs a
// new ClassTables after that state changes.
ClassTables class_tables() {
  const WarehouseState& w = warehouse;
  ClassTables tables;
  tables.goods = w.goods_table_path;
  tables.classes = w.class_table_path;
  tables.units = w.units_table_path;
  tables.size_classes = w.size_class_table_path;
  tables.sizes = w.size_table_path;
  tables.colour_classes = w.colour_class_table_path;
  tables.colours = w.colour_table_path;
  tables.rates = w.commission_rates_path;
  tables.size_work = w.size_work_table_path;
  tables.password = w.table_password;
  tables.industry = w.industry;
  // An empty caption in the state leaves the one ClassTables starts with.
  if (!w.matrix_column_caption.isEmpty()) tables.column_caption = w.matrix_column_caption;
  return tables;
}

// Walks back to the nearest shallower item, which in tree order is the parent. With depths 1, 2,
// 3, 2 the item at 3 passes over 2 and 1 and finds 0. A top-level item and an index outside the
// list both give -1.
int parent_of(const QList<ClassItem>& items, int index) {
  if (index < 0 || index >= items.size()) return -1;
  const int depth = items[index].depth;
  for (int i = index - 1; i >= 0; --i) {
    if (items[i].depth < depth) return i;
  }
  return -1;
}

// The index one past the last descendant; a leaf gives index + 1. With depths 1, 2, 3, 2, 1 the
// item at 1 ends at 3. The index must be valid, since its depth is read unchecked.
int subtree_end(const QList<ClassItem>& items, int index) {
  int end = index + 1;
  while (end < items.size() && items[end].depth > items[index].depth) ++end;
  return end;
}

// Looks among the direct children of `parent`, or among the top-level items when it is negative.
// Deeper descendants lie in the scanned range too and are passed over by their depth. `except`
// lets an item being renamed keep its own name; a negative value excludes nothing. Blanks around
// either name do not count.
bool sibling_named(const QList<ClassItem>& items, int parent, const QString& name, int except) {
  const int begin = parent < 0 ? 0 : parent + 1;
  const int end = parent < 0 ? items.size() : subtree_end(items, parent);
  const int depth = parent < 0 ? 1 : items[parent].depth + 1;
  for (int i = begin; i < end; ++i) {
    if (i != except && items[i].depth == depth && items[i].text.trimmed() == name.trimmed()) return true;
  }
  return false;
}

QString duplicate_class_name_message(const QString& name) {
  return QStringLiteral("同级中已有“%1”，名称不能重复，请修改").arg(name);
}

// In tree order a first child stands directly after its parent, so looking at one neighbour is
// enough.
bool has_children(const QList<ClassItem>& items, int index) {
  return index >= 0 && index + 1 < items.size() && items[index + 1].depth > items[index].depth;
}

// Starts with the item's own text and puts each ancestor in front while climbing, so the top-level
// class comes first. An index outside the list gives an empty path.
QString class_path_at(const QList<ClassItem>& items, int index, QChar separator) {
  if (index < 0 || index >= items.size()) return QString();
  QString path = items[index].text;
  for (int at = parent_of(items, index); at >= 0; at = parent_of(items, at))
    path = items[at].text + separator + path;
  return path;
}

// Only the direct children of the units group count: the next top-level item closes the group, and
// items deeper than 2 are passed over.
QStringList unit_titles(const QList<ClassItem>& items) {
  QStringList titles;
  bool in_units = false;
  for (const ClassItem& item : items) {
    if (item.depth <= 1) {
      in_units = item.text == kUnitsGroupTitle;
    } else if (in_units && item.depth == 2) {
      titles << item.text;
    }
  }
  return titles;
}

// Takes its own copy of the list because it sorts it. For 3, 1, 1, 0 the sorted distinct numbers
// are 0, 1, 3: 0 is skipped, 1 matches, 3 differs from the expected 2, so 2 is returned. An empty
// list gives 1, and a list without gaps gives the number after its largest.
int smallest_missing_ordinal(QList<int> ordinals) {
  // Duplicates and non-positive numbers would make a used ordinal look free.
  std::sort(ordinals.begin(), ordinals.end());
  ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
  int expected = 1;
  for (int ordinal : ordinals) {
    if (ordinal < expected) continue;
    if (ordinal != expected) return expected;
    ++expected;
  }
  return expected;
}

// Nine digits at most keep toInt within the range of int. A text of zeros only is no code, nor is
// a placeholder, so number_classes gives both a new one.
bool is_class_code(const QString& text) {
  if (text.isEmpty() || text.size() > 9) return false;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return text.toInt() != 0;
}

// Gives a code, depth digits followed by an ordinal, to each text that is not one yet. With depths
// 1, 2, 2 and texts 11, 21 and a placeholder, the codes starting with 2 hold ordinal 1, so the
// placeholder becomes 22. Texts are replaced in place, so a code given in one pass counts as used
// in the next and two new classes of one depth differ.
void number_classes(const QList<int>& depths, QStringList* texts) {
  for (int i = 0; i < texts->size() && i < depths.size(); ++i) {
    if (is_class_code((*texts)[i])) continue;
    const QString depth_digits = QString::number(depths[i]);
    QList<int> ordinals;
    // By the code's own depth digits, not the depth its class stands at now: a
    // class moved to another depth still holds its code.
    for (int j = 0; j < texts->size(); ++j) {
      const QString& code = (*texts)[j];
      if (!is_class_code(code) || !code.startsWith(depth_digits)) continue;
      // A code made of the depth digits alone leaves an empty rest, which reads as 0 and is
      // ignored when the free ordinal is sought.
      ordinals << code.mid(depth_digits.size()).toInt();
    }
    (*texts)[i] = depth_digits + QString::number(smallest_missing_ordinal(ordinals));
  }
}

namespace {

// The previous sibling of the item: the nearest earlier item of the same depth
// with no shallower item in between.
int previous_sibling(const QList<ClassItem>& items, int index) {
  for (int i = index - 1; i >= 0; --i) {
    if (items[i].depth < items[index].depth) return -1;
    if (items[i].depth == items[index].depth) return i;
  }
  return -1;
}

// The item after a sub-tree is of the same depth or shallower; a shallower one means the item was
// the last child.
int next_sibling(const QList<ClassItem>& items, int index) {
  const int end = subtree_end(items, index);
  return end < items.size() && items[end].depth == items[index].depth ? end : -1;
}

}  // namespace

// Moves an item together with its sub-tree and returns its new index. On nullopt the list is
// unchanged: every refusal comes before the first change.
std::optional<int> move_class(QList<ClassItem>* items, int index, MoveDirection direction) {
  QList<ClassItem>& list = *items;
  if (index < 0 || index >= list.size()) return std::nullopt;
  const int end = subtree_end(list, index);
  switch (direction) {
    case MoveDirection::kUp: {
      const int target = previous_sibling(list, index);
      if (target < 0) return std::nullopt;
      // [target, index) is the sibling's sub-tree, [index, end) the item's.
      std::rotate(list.begin() + target, list.begin() + index, list.begin() + end);
      return target;
    }
    case MoveDirection::kDown: {
      const int target = next_sibling(list, index);
      // As the next sibling starts where the item's sub-tree ends, the two blocks touch and one
      // rotation swaps them.
      if (target < 0) return std::nullopt;
      const int target_end = subtree_end(list, target);
      std::rotate(list.begin() + index, list.begin() + target, list.begin() + target_end);
      // The item shifts by the length of the sibling's sub-tree: from index 1, with the sibling at
      // 3 and its end at 4, it lands at 2.
      return index + (target_end - target);
    }
    case MoveDirection::kLeft: {
      const int parent = parent_of(list, index);
      if (parent < 0) return std::nullopt;
      // Found before the removal. Both ancestors stand ahead of the item, so their indexes stay
      // valid once its sub-tree is taken out.
      const int grandparent = parent_of(list, parent);
      QList<ClassItem> moved = list.mid(index, end - index);
      list.remove(index, end - index);
      for (ClassItem& item : moved) --item.depth;
      // The last child of the grandparent: the end of its sub-tree, or of the list.
      const int at = grandparent < 0 ? list.size() : subtree_end(list, grandparent);
      // The item goes behind all of its new siblings, not directly behind its former parent. With
      // depths 1, 2, 2, 1, moving the item at 1 left gives 1, 2, 1, 1 with the item at 3.
      for (int i = 0; i < moved.size(); ++i) list.insert(at + i, moved[i]);
      return at;
    }
    case MoveDirection::kRight: {
      // The previous sibling's sub-tree ends where the item starts, so the item
      // becomes its last child in place, one level deeper.
      if (previous_sibling(list, index) < 0) return std::nullopt;
      // The descendants go down with the item, so the depths within its sub-tree keep their
      // differences.
      for (int i = index; i < end; ++i) ++list[i].depth;
      return index;
    }
  }
  return std::nullopt;
}

// Repeats a move of the tree on the comparison list. `before` must be the tree as it stood before
// the move, because `index` and the refusals refer to that state. A list of another size or a
// refused move returns the comparison list unchanged.
QList<ClassItem> move_class_codes(const QList<ClassItem>& before, const QList<ClassItem>& comparison, int index,
                                  MoveDirection direction) {
  if (before.size() != comparison.size()) return comparison;
  QList<ClassItem> positions = before;
  // The values carry the old positions through the move, which yields the new order. Moving the
  // last of three siblings up leaves 0, 2, 1, and the codes are picked in that order.
  for (int i = 0; i < positions.size(); ++i) positions[i].value = i;
  if (!move_class(&positions, index, direction)) return comparison;
  QList<ClassItem> moved;
  // The comparison items keep their own depths here, even for a move left or right;
  // class_codes_to_save takes the depths from the tree instead.
  for (const ClassItem& at : positions) moved << comparison[at.value];
  return moved;
}

// Expects both lists to run position by position. Codes already held stay as they are, and only
// placeholders are numbered, by the depth their class has in the tree now.
QStringList class_codes_to_save(const QList<ClassItem>& items, const QList<ClassItem>& comparison) {
  QList<int> depths;
  for (const ClassItem& item : items) depths << item.depth;
  QStringList codes;
  for (const ClassItem& item : comparison) codes << item.text;
  number_classes(depths, &codes);
  return codes;
}

// Pairs records and items by position, so the table must hold the tree in the order of `items`.
// Classes with sub-classes, and records beyond the end of the list, get an empty code.
QList<QStringList> class_code_list(const QString& class_table, const QString& password,
                                   const QList<ClassItem>& items) {
  QList<QStringList> rows;
  Table table;
  if (!table.open(class_table, password)) return rows;
  int i = 0;
  for (table.first(); !table.eof(); table.next(), ++i) {
    const bool leaf = i < items.size() && !has_children(items, i);
    rows << QStringList{table.text(core::kTreeFieldTitle), leaf ? table.text(core::kTreeFieldNumber) : QString()};
  }
  return rows;
}

QString move_refusal_message(MoveDirection direction) {
  QString where;
  switch (direction) {
    case MoveDirection::kUp:
      where = QStringLiteral("已到本级最顶层，");
      break;
    case MoveDirection::kDown:
      where = QStringLiteral("已到本级最底层，");
      break;
    case MoveDirection::kLeft:
      where = QStringLiteral("已到本级最左边，");
      break;
    case MoveDirection::kRight:
      where = QStringLiteral("已到本级最右边，");
      break;
  }
  return where + QStringLiteral("无法移动...");
}

// Names the holders of the kept-books kind that use the path. The reported captions are matched by
// their beginning, so one that adds text to the holder's own caption still counts.
QStringList kept_lines_filed_under(const QString& path, const QString& password) {
  QStringList books;
  for (const core::ReferenceHolder& h : core::holders_of(core::RecordKind::kGoodsClass)) {
    if (h.hold == core::Hold::kBooks && !books.contains(h.caption)) books << h.caption;
  }
  QStringList holders = core::carried_holders_naming(core::RecordKind::kGoodsClass, {{}, path, {}},
                                                     {password, warehouse.settings_password});
  holders.removeIf([&books](const QString& caption) {
    return std::none_of(books.begin(), books.end(), [&caption](const QString& b) { return caption.startsWith(b); });
  });
  return holders;
}

// An empty result allows the move. Only a move right puts a class under another, its previous
// sibling, so the other directions are never refused here. Must be asked with the list as it is
// before move_class changes it.
QString move_under_goods_refusal(const ClassTables& tables, const QList<ClassItem>& items, int index,
                                 MoveDirection direction) {
  if (direction != MoveDirection::kRight || index < 0 || index >= items.size()) return {};
  const int target = previous_sibling(items, index);
  // A target that already has children does not become a class with sub-classes through this move,
  // so only a leaf is checked.
  if (target < 0 || has_children(items, target)) return {};
  const QString path = class_path_at(items, target, kGoodsPathSeparator);
  if (goods_exist_under(tables.goods, tables.password, path))
    return QStringLiteral("分类“%1”中有商品，不能把“%2”移到它的下级").arg(path, items[index].text);
  // The kept documents' lines filed under the class (posted later under it) would
  // stand in a class with sub-classes as its goods would. The goods' rates go with
  // the goods.
  const QStringList holders = kept_lines_filed_under(path, tables.password);
  if (holders.isEmpty()) return {};
  return QStringLiteral("分类“%1”仍被%2使用，不能把“%3”移到它的下级")
      .arg(path, holders.join(QStringLiteral("、")), items[index].text);
}

// Writes the items as the table's records, in tree order. Under kKept an item's value is the
// 1-based position of the record it came from, and 0 marks an item without one; `codes` may be
// null for a table without a code column.
bool write_tree_table(const QString& path, const QString& password, const QList<ClassItem>& items,
                      const QStringList* codes, QString* error, TreeRecords records) {
  // One change: a failure half-way leaves the old tree.
  platform::db::AtomicChange change({path});
  Table table;
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!change.ok()) return fail(change.error());
  if (!table.open(path, password)) return fail(table.error());
  // Under kReplaced this stays empty, so no item finds a record to keep and all of them are
  // appended to the emptied table.
  QList<qint64> stored;
  if (records == TreeRecords::kKept) {
    for (table.first(); !table.eof(); table.next()) stored << table.bookmark();
    if (!table.error().isEmpty()) return fail(table.error());
  }
  // Records stand in tree order: once an item cannot keep its record after the
  // one kept before it, it and the items after it are appended.
  QList<qint64> kept(items.size(), 0);
  QList<bool> taken(stored.size(), false);
  qint64 last_kept = 0;
  // With stored bookmarks 1, 2, 3, 4 and item values 1, 3, 2, the first two items keep records 1
  // and 3. Record 2 lies before 3, so the loop stops: the third item is appended, and records 2
  // and 4 are removed below.
  for (int i = 0; i < items.size(); ++i) {
    const int at = items[i].value - 1;
    if (at < 0 || at >= stored.size() || taken[at] || stored[at] <= last_kept) break;
    taken[at] = true;
    kept[i] = last_kept = stored[at];
  }
  if (records == TreeRecords::kReplaced && !table.zap()) return fail(table.error());
  for (int j = 0; j < stored.size(); ++j) {
    if (!taken[j] && !(table.go_bookmark(stored[j]) && table.remove())) return fail(table.error());
  }
  for (int i = 0; i < items.size(); ++i) {
    const ClassItem& item = items[i];
    // The values go in by position, so their order must match the table's fields. The first item
    // alone carries the first-record flag.
    QVariantList values{item.text, item.image, item.selected_image, item.value, i == 0 ? kFirstRecordFlag : 0,
                        item.depth};
    // A class without a code in the list, or with one that is not a number, is written with 0.
    if (codes != nullptr) values << (i < codes->size() ? (*codes)[i].toInt() : 0);
    const bool written =
        kept[i] > 0 ? table.go_bookmark(kept[i]) && table.rewrite(values) : table.append(values);
    if (!written) return fail(table.error());
  }
  if (!change.commit()) return fail(change.error());
  return true;
}

QString tree_save_failed_message(const QString& why) { return QStringLiteral("保存失败：") + why; }

// Runs `write` as one change, provided the tables still stand as `loaded` recorded them. A change
// that could not be started skips that comparison and ends as kFailed. `why` is filled for kFailed
// only; a tree moved elsewhere is told by the outcome.
TreeChangeOutcome write_tree_change(const QStringList& files, platform::db::LoadedCounts* loaded,
                                    const QString& moved_message, const std::function<bool(QString* why)>& write,
                                    QString* why) {
  platform::db::AtomicChange change(files);
  if (change.ok() && !change.expect_unchanged(*loaded, moved_message)) {
    change.abort();
    return TreeChangeOutcome::kMovedElsewhere;
  }
  QString failure;
  if (change.ok() && write(&failure) && change.commit()) {
    // Taken again only after the commit, so that the window's own write does not look like a
    // foreign one next time. After a failure the earlier counts stay in force.
    loaded->take_again();
    return TreeChangeOutcome::kWritten;
  }
  // The most specific reason wins: what `write` reported, then the change's own error, then the
  // last database error.
  if (failure.isEmpty()) failure = change.error();
  if (failure.isEmpty()) failure = platform::db::last_error();
  change.abort();
  if (why != nullptr) *why = failure;
  return TreeChangeOutcome::kFailed;
}

namespace {

// The search, the deletion and the path change share this condition, so they agree on which goods
// belong to a class.
platform::db::Condition goods_under(const QString& class_path) {
  return platform::db::path_under(kFieldClassPath, class_path, kGoodsPathSeparator);
}

}  // namespace

bool goods_exist_under(const QString& goods_table, const QString& password, const QString& class_path) {
  Table table;
  if (!table.open(goods_table, password)) return false;
  table.first();
  return table.find(goods_under(class_path));
}

bool delete_goods_under(const QString& goods_table, const QString& password, const QString& class_path) {
  Table table;
  return table.open(goods_table, password) && table.remove(goods_under(class_path)) && table.pack();
}

namespace {

// The numbers of the goods whose class path the test selects.
QSet<QString> goods_numbers(const ClassTables& tables, const std::function<bool(const QString&)>& in_class) {
  QSet<QString> numbers;
  Table goods;
  if (!goods.open(tables.goods, tables.password)) return numbers;
  for (goods.first(); !goods.eof(); goods.next()) {
    if (in_class(goods.text(kFieldClassPath))) numbers.insert(goods.text(kFieldGoodsNumber));
  }
  return numbers;
}

// A missing rates table holds nothing to remove.
bool delete_rates_of(const ClassTables& tables, const QSet<QString>& numbers) {
  // No numbers means no rates to look for, so the table is not opened.
  if (numbers.isEmpty() || !platform::db::table_file_exists(tables.rates)) return true;
  Table rates;
  return rates.open(tables.rates, tables.password) &&
         rates.remove(platform::db::where(
             [&numbers](const Record& r) { return numbers.contains(r.text(kFieldGoodsNumber)); }));
}

}  // namespace

// The numbers are collected first because the rates are found by goods number, which can no longer
// be looked up by class once the goods are deleted. The rates are removed only if deleting the
// goods succeeded.
bool delete_class_goods(const ClassTables& tables, const QString& class_path) {
  const QSet<QString> numbers = goods_numbers(tables, [&class_path](const QString& path) {
    return lies_under_class(path, class_path, kGoodsPathSeparator);
  });
  return delete_goods_under(tables.goods, tables.password, class_path) && delete_rates_of(tables, numbers);
}

namespace {

// Gathers the keys of the goods about to go and returns a message for the first one still named
// elsewhere, or an empty string when nothing names them. A goods table that cannot be opened
// returns its error, so the deletion is refused then too.
QString goods_refusal(const ClassTables& tables, const std::function<bool(const Record&)>& removed) {
  QList<core::RecordKey> keys;
  Table goods;
  if (!goods.open(tables.goods, tables.password)) return goods.error();
  goods.for_each({}, [&](const Record& r) {
    if (removed(r)) keys.append({r.text(kFieldGoodsNumber), r.text(kFieldGoodsName), {}});
    return true;
  });
  goods.close();
  const std::optional<core::StillNamed> named =
      core::first_still_named(core::RecordKind::kGoods, keys, {tables.password, warehouse.settings_password});
  if (!named) return QString();
  return core::still_named_message(core::RecordKind::kGoods,
                                   platform::text::trim_blanks(named->key.code) + u' ' + named->key.name,
                                   named->holders);
}

}  // namespace

// An empty class path selects all the goods, whatever their class.
QString goods_delete_refusal(const ClassTables& tables, const QString& class_path) {
  return goods_refusal(tables, [&class_path](const Record& r) {
    return class_path.isEmpty() || lies_under_class(r.text(kFieldClassPath), class_path, kGoodsPathSeparator);
  });
}

// Blanks around the number are ignored on both sides, so a padded field still matches.
QString goods_delete_refusal_of(const ClassTables& tables, const QString& number) {
  return goods_refusal(tables, [&number](const Record& r) {
    return platform::text::trim_blanks(r.text(kFieldGoodsNumber)) == platform::text::trim_blanks(number);
  });
}

// The numbers must be read before the table is emptied. Rates whose number belongs to no goods
// record are left in place.
bool delete_all_goods(const ClassTables& tables) {
  const QSet<QString> numbers = goods_numbers(tables, [](const QString&) { return true; });
  return Table(tables.goods, tables.password).zap() && delete_rates_of(tables, numbers);
}

// Changes only the front part of the path, so goods in sub-classes keep the rest: with / as
// separator, renaming A/B to A/X turns A/B/C into A/X/C. Only the goods table is touched;
// carry_class_path also takes the other holders along.
bool move_goods_class(const QString& goods_table, const QString& password, const QString& old_path,
                      const QString& new_path) {
  if (old_path == new_path) return true;
  Table table;
  if (!table.open(goods_table, password)) return false;
  return table.replace_head(goods_under(old_path), kFieldClassPath, old_path, new_path);
}

// Matches the parent's path exactly, so goods that already lie in a deeper class stay where they
// are.
bool move_goods_into_child(const QString& goods_table, const QString& password, const QString& parent_path,
                           const QString& child_name) {
  Table table;
  if (!table.open(goods_table, password)) return false;
  return table.replace(platform::db::eq(kFieldClassPath, parent_path), kFieldClassPath,
                       QVariant(parent_path + kGoodsPathSeparator + child_name));
}

bool lift_class_goods(const ClassTables& tables, const QString& class_path, const QString& parent_path) {
  // Every holder of the goods' class path goes up with them (their rates, the kept
  // lines filed under it), as a class moved carries them.
  QString why;
  return core::carry_names(
      core::RecordKind::kGoodsClass,
      [&](const QString& path) {
        // The rest of the path is dropped, not kept: lifting A/B to A turns A/B/C into A, not A/C.
        return lies_under_class(path, class_path, kGoodsPathSeparator) ? parent_path : path;
      },
      tables.password, &why);
}

// One path per item in the same order, so a position found here also serves the items and the
// records read with them.
QStringList class_paths(const QList<ClassItem>& items, QChar separator) {
  QStringList paths;
  for (int i = 0; i < items.size(); ++i) paths << class_path_at(items, i, separator);
  return paths;
}

// Reads the tree in record order. `codes` and `records` are appended to, not cleared, so they must
// come in empty for their positions to match the items. The items' value stays 0, which means they
// claim no record if handed to write_tree_table. A table that cannot be opened gives an empty
// list.
QList<ClassItem> read_class_items(const QString& class_table, const QString& password, QStringList* codes,
                                  QList<qint64>* records) {
  QList<ClassItem> items;
  Table table;
  if (!table.open(class_table, password)) return items;
  // Read here rather than through the tree loader, which lives with the widgets.
  const bool numbered = table.has_field(core::kTreeFieldNumber);
  int depth = 0;
  for (table.first(); !table.eof(); table.next()) {
    using platform::text::clamped_whole;
    // Each stored depth is fitted to the depth accepted for the record before it, as parent_of and
    // the other functions rely on depths alone.
    depth = core::depth_that_fits(clamped_whole(table.number(kFieldDepth)), depth);
    items << ClassItem{table.text(kFieldTitle), 0, 0, 0, depth};
    // Without a code field an empty text is still added, which keeps the codes in step with the
    // items. Codes are formatted from the number, so they carry no leading zeros.
    if (codes != nullptr)
      *codes << (numbered ? QString::number(clamped_whole(table.number(core::kTreeFieldNumber))) : QString());
    if (records != nullptr) *records << table.bookmark();
  }
  return items;
}

// A record of 0 or less stands for none and gives nullopt, as does one no longer in the table.
// `code` is set only when the record is found.
std::optional<QString> class_path_of_record(const QString& class_table, const QString& password, qint64 record,
                                            QChar separator, QString* code) {
  QStringList codes;
  QList<qint64> records;
  const QList<ClassItem> items = read_class_items(class_table, password, &codes, &records);
  const qsizetype at = records.indexOf(record);
  if (record <= 0 || at < 0) return std::nullopt;
  if (code != nullptr) *code = codes.value(at);
  return class_path_at(items, static_cast<int>(at), separator);
}

// Returns 0 when no class has the path, the value class_path_of_record takes for no record. If
// several classes share the path, the first one counts.
qint64 class_record_at(const QString& class_table, const QString& password, const QString& path, QChar separator) {
  QList<qint64> records;
  const QStringList paths = class_paths(read_class_items(class_table, password, nullptr, &records), separator);
  return records.value(paths.indexOf(path), 0);
}

// An empty code finds nothing, because in a table without a code field every class would match it.
std::optional<QString> class_path_of_code(const QString& class_table, const QString& password,
                                          const QString& code) {
  QStringList codes;
  const QList<ClassItem> items = read_class_items(class_table, password, &codes);
  const qsizetype at = codes.indexOf(code);
  if (code.isEmpty() || at < 0) return std::nullopt;
  return class_path_at(items, static_cast<int>(at), kGoodsPathSeparator);
}

// An entry without a path says that the code's class is gone. Entries are only appended, so an
// entry's position serves as its moment in time.
void ClassCodeHistory::freed(const QStringList& codes) {
  for (const QString& code : codes) {
    if (!code.isEmpty()) entries_.append({code, std::nullopt});
  }
}

void ClassCodeHistory::moved(const QString& code, const QString& path) {
  if (!code.isEmpty()) entries_.append({code, path});
}

// Replays the code's changes from position `since` on. With entries A/X, gone, B for one code, a
// choice made at 0 becomes A/X and then gone; the loop stops there, so B, which belongs to a later
// class given the same code, is not taken for the chosen one. A `since` beyond now() is cut back
// to it.
std::optional<QString> ClassCodeHistory::path_since(const QString& code, const QString& path_then,
                                                    quint64 since) const {
  std::optional<QString> path = path_then;
  for (qsizetype i = static_cast<qsizetype>(std::min<quint64>(since, now())); i < entries_.size() && path; ++i) {
    if (entries_[i].code == code) path = entries_[i].path;
  }
  return path;
}

// One history for the whole program, made at the first call, so that changes noted in one window
// are seen by the others.
ClassCodeHistory& class_code_history() {
  static ClassCodeHistory history;
  return history;
}

// Finds where a class chosen earlier stands now, or nullopt if it can no longer be identified. The
// history is asked first: a code freed since the choice ends the search, even if a class holds
// that code again.
std::optional<QString> chosen_class_path_now(const QString& class_table, const QString& password,
                                             const QString& code, const QString& path_then, quint64 since,
                                             qint64 record) {
  const std::optional<QString> expected = class_code_history().path_since(code, path_then, since);
  if (!expected) return std::nullopt;
  // Its record keeps the class through a rename or a move by another program; a
  // class deleted and its code given to a newcomer is another record.
  QString code_there;
  if (const std::optional<QString> kept = class_path_of_record(class_table, password, record, kGoodsPathSeparator,
                                                               &code_there);
      kept && code_there == code)
    return kept;
  // Without a matching record the code alone proves too little, since it may have passed to
  // another class. The path it leads to must also be the one the history expects.
  const std::optional<QString> now = class_path_of_code(class_table, password, code);
  if (!now || *now != *expected) return std::nullopt;
  return now;
}

// The first class wins when a code occurs twice, the same choice class_path_of_code makes.
QHash<QString, QString> class_paths_by_code(const QString& class_table, const QString& password) {
  QStringList codes;
  const QList<ClassItem> items = read_class_items(class_table, password, &codes);
  QHash<QString, QString> paths;
  for (int i = 0; i < codes.size() && i < items.size(); ++i) {
    if (!paths.contains(codes[i])) paths.insert(codes[i], class_path_at(items, i, kGoodsPathSeparator));
  }
  return paths;
}

// Compares two results of class_paths_by_code, taken before and after a change of the tree. If 21
// went from A/B to A/X it is noted as moved, and if 22 is missing afterwards it is noted as freed.
// Codes that appear only afterwards need no entry, because no earlier choice can refer to them.
void note_class_changes(const QHash<QString, QString>& before, const QHash<QString, QString>& after) {
  QStringList freed;
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const auto now = after.constFind(it.key());
    if (now == after.cend())
      freed << it.key();
    else if (*now != it.value())
      class_code_history().moved(it.key(), *now);
  }
  class_code_history().freed(freed);
}

bool class_path_exists(const QString& class_table, const QString& password, const QString& path) {
  return class_paths(read_class_items(class_table, password), kGoodsPathSeparator).contains(path);
}

bool carry_class_path(const ClassTables& tables, const QString& old_path, const QString& new_path) {
  // Every table the map says files things by class path: the goods, the rates
  // window's rows (it selects a class's goods by this path), and any holder the
  // map gains.
  if (old_path == new_path) return true;
  QString why;
  return core::carry_rename(core::RecordKind::kGoodsClass, {.name = old_path}, {.name = new_path}, tables.password,
                            &why);
}

// For a class that gets its first sub-class: only names equal to the parent's path change, from A
// to A/B for a child B. Names that already lie deeper pass through unchanged.
bool carry_into_child(const ClassTables& tables, const QString& parent_path, const QString& child_name) {
  // The goods of the class, and whatever files them under it (their rates, the kept
  // lines), go into its first sub-class together.
  const QString child_path = parent_path + kGoodsPathSeparator + child_name;
  QString why;
  return core::carry_names(
      core::RecordKind::kGoodsClass,
      [&](const QString& path) { return path == parent_path ? child_path : path; }, tables.password, &why);
}

}  // namespace goods
