#pragma once

// The goods class tree spxl.edb and what hangs on it: class paths, class codes
// (编号), moves of classes inside the tree, and the goods whose 分类 follows a class
// that is renamed, moved or deleted. No window here; the class tree window calls it.
//
// A tree is handled as its items in display order (each item followed by its whole
// sub-tree), the depth alone giving the hierarchy, which is also how tree tables
// store it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/shared/tree_table.h"

namespace platform::db {
class LoadedCounts;
}

namespace goods {

// Field names of the tree tables, under the names this module's readers use.
inline const QString& kFieldTitle = core::kTreeFieldTitle;
inline const QString& kFieldDepth = core::kTreeFieldDepth;
// The group of flsz.edb whose entries are the units of measure.
inline const QString kUnitsGroupTitle = QStringLiteral("计量单位");

// How a refusal names the box a class name is typed in.
inline const QString kClassNameCaption = QStringLiteral("分类名称");

// The prompt of the class windows' rename box, followed by the current name.
inline const QString kRenameClassPrompt = QStringLiteral("被修改的名称是：");

// 标志 of the first record a tree saver writes; every other record gets 0.
inline constexpr int kFirstRecordFlag = 3;

// Separators of class paths: goods classes (分类) and colour or size classes.
inline constexpr QChar kGoodsPathSeparator = u'\\';
inline constexpr QChar kAxisPathSeparator = u'/';

// One tree item as a tree table stores it; depth 1 is the top level.
struct ClassItem {
  QString text;
  int image = 0;
  int selected_image = 0;
  int value = 0;
  int depth = 1;
  bool operator==(const ClassItem&) const = default;
};

// The window-side flags and remembered paths of the class windows. The hub's state
// keeps the module's tables and lists; these belong to the windows of this file
// family.
struct ClassWindowsState {
  QString size_class_path;
  bool size_window_from_goods_editor = false;
  QString colour_class_path;
  bool colour_window_from_goods_editor = false;
  QStringList size_detail_titles;  // the five titles read last
};

// The module's tables and settings as the class windows use them.
struct ClassTables {
  QString goods;           // spkc.edb
  QString classes;         // spxl.edb
  QString units;           // flsz.edb
  QString size_classes;    // cmfl.edb
  QString sizes;           // spcm.edb
  QString colour_classes;  // ysfl.edb
  QString colours;         // spys.edb
  QString rates;           // tck\tcb.edb: commission rates, filed by class path like the goods
  QString size_work;       // lsk\lscmk.edb
  QString password;
  int industry = 1;
  QString column_caption = QStringLiteral("尺码");
};
// The tables of the warehouse module, from its state.
ClassTables class_tables();

// --- Paths ------------------------------------------------------------------

// Index of the parent item (-1 for a top-level item or no item).
int parent_of(const QList<ClassItem>& items, int index);
// One past the last item of the sub-tree of `index`.
int subtree_end(const QList<ClassItem>& items, int index);
bool has_children(const QList<ClassItem>& items, int index);
// Whether a child of `parent` (-1: the top level) other than `except` is named
// `name`, case-exact, blanks at the ends aside. Goods are filed by class path, so
// two siblings of one name would share their goods.
bool sibling_named(const QList<ClassItem>& items, int parent, const QString& name, int except = -1);
// "同级中已有…" for a name a sibling holds.
QString duplicate_class_name_message(const QString& name);
// The titles from the top level down to the item, joined by the separator; empty
// for no item.
QString class_path_at(const QList<ClassItem>& items, int index, QChar separator);

// The path of every item, in item order.
QStringList class_paths(const QList<ClassItem>& items, QChar separator);
// The classes of a tree table as items (title and depth, a damaged depth taken
// as the class windows take it: core::depth_that_fits); `codes`, when given,
// receives their 编号 as text, in the same order, and `records` their record keys.
QList<ClassItem> read_class_items(const QString& class_table, const QString& password,
                                  QStringList* codes = nullptr, QList<qint64>* records = nullptr);
// The path of now of the class stored in `record` of a tree table (its titles
// joined by `separator`); nothing when the record is gone. A window's tree save
// keeps each class in its record (write_tree_table), so a class chosen by its
// record is found under a rename or a move made here or by another program.
// `code`, when given, receives its 编号 as text.
std::optional<QString> class_path_of_record(const QString& class_table, const QString& password, qint64 record,
                                            QChar separator, QString* code = nullptr);
// The record of the first class of the tree table at `path`; 0 when none is.
qint64 class_record_at(const QString& class_table, const QString& password, const QString& path, QChar separator);
// The "\" path the goods class with this code stands at now; nothing when no class
// has it. A class keeps its code through renames and moves, so a window that chose
// a class earlier finds it by its code.
std::optional<QString> class_path_of_code(const QString& class_table, const QString& password,
                                          const QString& code);
// The goods class codes this program freed or moved since it started: a class
// deleted, the classes cleared or replaced by the default set, a class renamed or
// moved (its code stays, its path changes). A freed code is given to the next
// class added at its depth, so a window that chose a class by its code before then
// must not take the newcomer for it. Another program (or a data set put back)
// that frees a code and gives it again leaves the table as a rename would, which
// nothing here can tell apart: a class whose path changed otherwise than as noted
// here is taken for gone. The windows run on one thread.
class ClassCodeHistory {
 public:
  quint64 now() const { return static_cast<quint64>(entries_.size()); }
  void freed(const QStringList& codes);
  void moved(const QString& code, const QString& path);
  // The path that the class chosen by `code` at `path_then` at the moment `since`
  // (a now() read earlier) has after this program's class edits since; nullopt
  // when its code was freed since.
  std::optional<QString> path_since(const QString& code, const QString& path_then, quint64 since) const;

 private:
  struct Entry {
    QString code;
    std::optional<QString> path;  // nullopt: freed
  };
  QList<Entry> entries_;
};
ClassCodeHistory& class_code_history();
// The path of now of the class chosen by `code` at `path_then` at the moment
// `since`: its code freed here since, nullopt; else the path of the class kept in
// `record` (chosen there, 0: not known) while it still holds the code, whoever
// renamed or moved it; else the path this program's edits took it to, when the
// table holds the code there; nullopt when the class is gone or may be (see
// ClassCodeHistory).
std::optional<QString> chosen_class_path_now(const QString& class_table, const QString& password,
                                             const QString& code, const QString& path_then, quint64 since,
                                             qint64 record = 0);
// Notes in class_code_history() what a save of the class table changes: the
// codes it drops and the codes whose path it changes (`before` and `after`, code
// to path, as read before the save and as written).
void note_class_changes(const QHash<QString, QString>& before, const QHash<QString, QString>& after);
// Code to path of every class of the table (a code held twice: its first class).
QHash<QString, QString> class_paths_by_code(const QString& class_table, const QString& password);

// The titles of the entries right under the units group (计量单位) of a tree's
// items, as the units window shows them.
QStringList unit_titles(const QList<ClassItem>& items);

// Whether a goods class of the table has this "\" path.
bool class_path_exists(const QString& class_table, const QString& password, const QString& path);

// --- Codes ------------------------------------------------------------------

// The smallest whole number from 1 up that is not in the list.
int smallest_missing_ordinal(QList<int> ordinals);

// Code texts of the classes in table order, given the depth of each class in the
// tree and the text the comparison list holds for it (the code the class was
// saved with, or a placeholder for a class added since). A text that is a code
// stays with its class wherever the class has moved since. Every other class gets
// its depth followed by the smallest ordinal that no code of the list holds after
// those depth digits, counting the codes given so far, so new classes of one depth
// get successive ordinals: with 21, 22 and 24 anywhere a new depth-2 class gets 23,
// with 21 … 29 it gets 210. A class moved to another depth keeps its code, and its
// ordinal stays taken. `texts` receives the codes.
void number_classes(const QList<int>& depths, QStringList* texts);
// Whether a comparison text is a class code (digits only, not 0).
bool is_class_code(const QString& text);
// The codes to save for the tree `items`: the comparison list's texts (per
// position the code the class was saved with, or a placeholder), numbered by
// number_classes at the depths the classes stand at now.
QStringList class_codes_to_save(const QList<ClassItem>& items, const QList<ClassItem>& comparison);
// The class code list: per record of the class table its name and, for a class
// without sub-classes in `items`, its code.
QList<QStringList> class_code_list(const QString& class_table, const QString& password,
                                   const QList<ClassItem>& items);

// --- Moves ------------------------------------------------------------------

enum class MoveDirection { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

// Moves the item with its sub-tree. Up and down exchange it with the previous or
// next sibling's whole sub-tree; left makes it the last child of its grandparent
// (the top level when its parent is top-level); right makes it the last child of
// its previous sibling. Returns the item's new index, or nothing when there is no
// place to go (items unchanged).
std::optional<int> move_class(QList<ClassItem>* items, int index, MoveDirection direction);
// The comparison list after the move of the class at `index` of the tree `before`:
// the same move made on the positions, so that every class takes its own code
// along. A list not of the tree's length is returned as it is.
QList<ClassItem> move_class_codes(const QList<ClassItem>& before, const QList<ClassItem>& comparison, int index,
                                  MoveDirection direction);
// "已到本级最顶层，无法移动..." and its siblings.
QString move_refusal_message(MoveDirection direction);
// The captions of the kept documents whose lines are filed under the class `path`
// or one under it (the map's books holders of a class path), each once; a file
// that cannot be read counts as filing them.
QStringList kept_lines_filed_under(const QString& path, const QString& password);
// Why the class at `index` may not move that way: moved right it would become the
// first sub-class of a class that holds goods itself, and those goods would then
// stand in a class with sub-classes, which no goods list shows (they list the
// bottom-level classes); so would the kept documents' lines filed under it
// (said with what holds the class, as a delete says it). Empty when the move may
// go on.
QString move_under_goods_refusal(const ClassTables& tables, const QList<ClassItem>& items, int index,
                                 MoveDirection direction);

// --- Tables -----------------------------------------------------------------

// How write_tree_table treats the records there: all replaced (a tree not read
// from the table: a default set, an emptied tree), or each item read from the
// table kept in its record (`ClassItem::value`, as load_category_tree numbers the
// items, is the place it was read from, in the table as it is when written).
enum class TreeRecords { kReplaced, kKept };

// Writes the items in tree order: 标志 3 on the first record, 0 on the others, 层次
// the depth. `codes`, when given, fill 编号 (same length as the items). With
// TreeRecords::kKept each item read from the table is rewritten in its own record
// as long as the records stay in tree order, the records of items let go are
// removed, and the items from the first that cannot keep its record on (an item
// added, or moved before another) are appended: the table holds the tree in the
// same order and layout either way, and a class keeps its record through renames.
// The window then numbers its items 1 … n again. One atomic change: on failure
// (false, *error says why) the table keeps its old tree.
[[nodiscard]] bool write_tree_table(const QString& path, const QString& password, const QList<ClassItem>& items,
                                    const QStringList* codes = nullptr, QString* error = nullptr,
                                    TreeRecords records = TreeRecords::kReplaced);
// "保存失败：<why>" for a tree that could not be written.
QString tree_save_failed_message(const QString& why);

// One change of a tree that a window writes whole, over the tree table as the
// window read or last wrote it (`loaded`): `write` (the tree, and what follows it
// in other tables, such as the goods of a renamed class) runs inside one atomic
// change over `files`. When the tree table moved since `loaded` was taken, the
// tree on screen would go over what another window or a restore saved meanwhile:
// nothing is written (kMovedElsewhere). Written, `loaded` holds the tables as they
// are now; failed, nothing stays and *why says why.
enum class TreeChangeOutcome { kWritten, kMovedElsewhere, kFailed };
TreeChangeOutcome write_tree_change(const QStringList& files, platform::db::LoadedCounts* loaded,
                                    const QString& moved_message, const std::function<bool(QString* why)>& write,
                                    QString* why);

// The goods of the class: 分类 equal to the class path or lying inside it.
bool goods_exist_under(const QString& goods_table, const QString& password, const QString& class_path);
[[nodiscard]] bool delete_goods_under(const QString& goods_table, const QString& password, const QString& class_path);
// The goods of the class and the commission rates of exactly those goods, so that a
// goods later given one of their numbers does not find their rates. A missing rates
// table leaves nothing to remove there.
[[nodiscard]] bool delete_class_goods(const ClassTables& tables, const QString& class_path);
// Every goods and the commission rates of every goods removed.
[[nodiscard]] bool delete_all_goods(const ClassTables& tables);
// Why goods cannot be removed: the first of them a kept document still names
// ("商品“21101 男式衬衫”仍被保留的销售单据使用，不能删除"). Empty when none is
// named. `class_path` empty: every goods; else the goods under that class.
QString goods_delete_refusal(const ClassTables& tables, const QString& class_path = QString());
// The same for the one goods of that number.
QString goods_delete_refusal_of(const ClassTables& tables, const QString& number);
// Every goods under `old_path` gets the new path in place of the old one.
[[nodiscard]] bool move_goods_class(const QString& goods_table, const QString& password, const QString& old_path,
                      const QString& new_path);
// The goods of the class and their commission rates take the new class path.
[[nodiscard]] bool carry_class_path(const ClassTables& tables, const QString& old_path, const QString& new_path);
// Every goods lying under the class, in it or in a class inside it, its commission
// rates and every other holder of the path (the kept documents' lines), filed in
// `parent_path` itself: a deleted class goes with its sub-classes, and what they
// held moves up to the class that stays. Inside the caller's change over the
// class's reference files.
[[nodiscard]] bool lift_class_goods(const ClassTables& tables, const QString& class_path,
                                    const QString& parent_path);
// The goods filed directly in `parent_path` go into its new sub-class.
[[nodiscard]] bool move_goods_into_child(const QString& goods_table, const QString& password, const QString& parent_path,
                           const QString& child_name);
// The goods filed directly in the class and their commission rates go into its new
// sub-class.
[[nodiscard]] bool carry_into_child(const ClassTables& tables, const QString& parent_path, const QString& child_name);

}  // namespace goods
