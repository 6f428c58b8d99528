#include "partners/supplier_classes.h"

#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "partners/supplier_records.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/text/gbk_text.h"

namespace partners {

using platform::db::Table;

QStringList stored_class_paths(const QList<goods::ClassItem>& stored) {
  QStringList paths;
  for (int i = 0; i < stored.size(); ++i) paths << goods::class_path_at(stored, i, kSupplierPathSeparator);
  return paths;
}

QList<ClassMove> class_moves(const QList<goods::ClassItem>& items, const QStringList& stored_paths) {
  QList<ClassMove> moves;
  for (int i = 0; i < items.size(); ++i) {
    const int value = items[i].value;
    if (value < 1 || value > stored_paths.size()) continue;
    moves.append({stored_paths[value - 1], goods::class_path_at(items, i, kSupplierPathSeparator)});
  }
  return moves;
}

QString carried_class_path(const QList<ClassMove>& moves, const QString& path) {
  // An empty path is an unfiled supplier's, not that of a class stored without a title.
  if (path.isEmpty()) return path;
  // Two classes stored with one path that go different ways (a title holding "\"
  // spells another class's path) cannot tell whose a supplier is: such a path
  // carries nothing, and the class above it decides.
  auto shared = [&moves](const ClassMove& move) {
    for (const ClassMove& other : moves) {
      if (other.stored_path == move.stored_path && other.new_path != move.new_path) return true;
    }
    return false;
  };
  const ClassMove* best = nullptr;
  for (const ClassMove& move : moves) {
    const bool under = path == move.stored_path || path.startsWith(move.stored_path + kSupplierPathSeparator);
    if (under && (!best || move.stored_path.size() > best->stored_path.size()) && !shared(move)) best = &move;
  }
  if (!best) return path;
  return best->new_path + path.mid(best->stored_path.size());
}

QString sibling_title_refusal(const QList<goods::ClassItem>& items, int index, const QString& title) {
  const int parent = goods::parent_of(items, index);
  const int begin = parent < 0 ? 0 : parent + 1;
  const int end = parent < 0 ? items.size() : goods::subtree_end(items, parent);
  const int depth = parent < 0 ? 1 : items[parent].depth + 1;
  QStringList siblings;
  for (int i = begin; i < end; ++i) {
    if (i != index && items[i].depth == depth) siblings << items[i].text;
  }
  return core::name_refusal(core::RecordKind::kSupplierClass, title, siblings, kClassTitleCaption);
}

QString first_sibling_clash(const QList<goods::ClassItem>& items, const QList<ClassMove>& moves) {
  // The moves follow the loaded items in display order, each ending at its item's path.
  QList<bool> as_stored(items.size(), false);
  for (int i = 0, k = 0; i < items.size() && k < moves.size(); ++i) {
    const QString path = goods::class_path_at(items, i, kSupplierPathSeparator);
    if (items[i].value < 1 || moves[k].new_path != path) continue;
    as_stored[i] = moves[k].stored_path == path;
    ++k;
  }
  for (int i = 0; i < items.size(); ++i) {
    if (as_stored[i]) continue;
    if (const QString refusal = sibling_title_refusal(items, i, items[i].text); !refusal.isEmpty())
      return refusal;
  }
  return QString();
}

std::optional<QString> supplier_class_path_now(const QString& class_table, const QString& password,
                                               const QString& path, qint64 record) {
  if (std::optional<QString> kept =
          goods::class_path_of_record(class_table, password, record, kSupplierPathSeparator))
    return kept;
  const QString wanted = platform::text::trim_blanks(path);
  for (const QString& stored : goods::class_paths(goods::read_class_items(class_table, password), kSupplierPathSeparator)) {
    if (platform::text::trim_blanks(stored) == wanted) return path;
  }
  return std::nullopt;
}

bool suppliers_under_classes(const QString& supplier_table, const QString& password, const QStringList& paths,
                             QString* error) {
  error->clear();
  Table table;
  if (!table.open(supplier_table, password)) return (*error = table.error(), false);
  for (const QString& path : paths) {
    if (path.isEmpty()) continue;
    if (table.count(suppliers_of_class(path)) > 0) return true;
  }
  *error = table.error();
  return false;
}

bool read_supplier_class_rows(const QString& class_table, const QString& password,
                              QList<core::TreeTableRow>* rows, QString* error) {
  Table table;
  if (!table.open(class_table, password)) return (*error = table.error(), false);
  *rows = core::read_tree_table(table);
  *error = table.error();
  return error->isEmpty();
}

bool save_supplier_classes(const QString& class_table, const QString& supplier_table, const QString& password,
                           const QList<goods::ClassItem>& items, const QList<ClassMove>& moves, QString* error,
                           const platform::db::LoadedCounts* loaded) {
  for (const goods::ClassItem& item : items) {
    if (const QString refusal = core::tree_title_refusal(item.text); !refusal.isEmpty())
      return (*error = refusal, false);
  }
  // Two siblings of one title would share one path, and their suppliers for good.
  if (const QString clash = first_sibling_clash(items, moves); !clash.isEmpty())
    return (*error = clash, false);
  // Every holder the map of references names for a supplier class is carried in
  // this one change, all moves at once (two classes that swap titles keep their
  // suppliers apart).
  QStringList files{class_table, supplier_table};
  files << core::reference_files(core::RecordKind::kSupplierClass, false);
  platform::db::AtomicChange change(files);
  if (!change.ok()) return (*error = change.error(), false);
  if (loaded && !change.expect_unchanged(*loaded, kClassesChangedMessage)) return (*error = kClassesChangedMessage, false);
  // A class the window let go while no supplier stood under it may have been
  // taken since by a supplier saved elsewhere: it stays, as its delete would have.
  // A new class of its path takes that supplier; a class renamed onto its path
  // would take him as its own, so that counts as gone.
  {
    QList<core::TreeTableRow> rows;
    if (!read_supplier_class_rows(class_table, password, &rows, error)) return false;
    QList<goods::ClassItem> stored;
    // A damaged depth stands where the window showed the class.
    int depth = 0;
    for (const core::TreeTableRow& row : rows)
      stored.append({row.title, 0, 0, 0, depth = core::depth_that_fits(row.depth, depth)});
    QStringList moved_from;
    QStringList moved_onto;
    for (const ClassMove& move : moves) {
      moved_from << move.stored_path;
      if (move.new_path != move.stored_path) moved_onto << move.new_path;
    }
    const QStringList now = goods::class_paths(items, kSupplierPathSeparator);
    QStringList gone;
    for (const QString& path : stored_class_paths(stored)) {
      if (!moved_from.contains(path) && (!now.contains(path) || moved_onto.contains(path))) gone << path;
    }
    const bool held = suppliers_under_classes(supplier_table, password, gone, error);
    if (!error->isEmpty()) return false;
    if (held) return (*error = kClassHasSuppliersMessage, false);
  }
  // The tree joins this change: a failed supplier write leaves the old tree too.
  // Each class keeps its record: a hub that chose it by its record follows it.
  if (!goods::write_tree_table(class_table, password, items, nullptr, error, goods::TreeRecords::kKept))
    return false;
  if (!core::carry_names(
          core::RecordKind::kSupplierClass, [&moves](const QString& path) { return carried_class_path(moves, path); },
          password, error))
    return false;
  if (!change.commit()) return (*error = change.error(), false);
  return true;
}

}  // namespace partners
