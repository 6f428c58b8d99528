#pragma once

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QTreeWidget>
#include <QVariant>
#include <QVector>

namespace platform::ui {

// One item as a tree table stores it; `depth` is 1 for a top-level item.
struct TreeItemData {
  QString text;
  int image = 0;
  int selected_image = 0;
  int value = 0;
  int depth = 1;
  bool operator==(const TreeItemData&) const = default;
};

// Causes carried by Tree::selection_changed.
enum TreeCause : int { kByProgram = 0, kByMouse = 1, kByKeyboard = 2 };

// The tree unit. Items are addressed by their index in display order: a pre-order
// walk over all items, each item followed by its whole sub-tree, whether expanded or
// not. Index 0 is the first top-level item; -1 means "no item" (and, where an item
// is the place to add at, the top level). Indices of later items change when items
// are added or deleted before them.
//
// The user selects with the mouse or the keyboard; each change of the selected item
// raises selection_changed with its cause. A selection made by the program raises it
// too, with cause kByProgram. Items are renamed in place only when the program asks
// (rename); the user's new text arrives with `renamed`, once the editor has
// closed, so its handlers may show messages.
class Tree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit Tree(QWidget* parent = nullptr);
  ~Tree() override;

  int count() const;
  void clear_items();
  // Replaces all items by a pre-order list; refused (false, tree unchanged) when the
  // depths do not describe a tree: the first must be 1, each at most one more than
  // the one before.
  bool set_items(const QList<TreeItemData>& items);
  QList<TreeItemData> items() const;  // all items in display order

  // The tree image: per item in display order the text in GBK bytes, a 0 byte, then
  // five 32-bit little-endian integers: image, selected image, value, position flag
  // (3 first item, 0 last item, 2 any other; a single item gets 3) and depth.
  bool load_image(const QByteArray& bytes);
  QByteArray image_bytes() const;

  QString text(int index) const;
  bool set_text(int index, const QString& text);
  int image(int index) const;
  bool set_image(int index, int image);
  int selected_image(int index) const;
  bool set_selected_image(int index, int image);
  int value(int index) const;           // the value as an integer (0 when none)
  QString value_text(int index) const;  // the value as text
  bool set_value(int index, const QVariant& value);
  int depth(int index) const;            // 1 for top level, 0 for no item
  int parent_index(int index) const;     // -1 for a top-level item
  QList<int> children(int index) const;  // index -1: the top-level items
  // Icons for the image numbers; an item shows icon[image], or icon[selected image]
  // while selected. Numbers outside the list show no icon.
  void set_image_list(const QList<QIcon>& icons);

  // Adds right after the item, under the same parent (index -1: at the end of the
  // top level). Returns the new item's index, or -1 when `index` names no item.
  int add_beside(int index, const QString& text, int image = 0, int selected_image = 0);
  // Adds as the last child of the item (index -1: at the end of the top level).
  int add_under(int index, const QString& text, int image = 0, int selected_image = 0);
  bool remove(int index);  // the item with its sub-tree

  int selected() const;  // -1 when none
  // Selects the item (-1 clears the selection); raises selection_changed with kByProgram.
  bool select(int index);
  bool make_visible(int index);  // expands its ancestors and scrolls to it
  bool expand(int index);
  bool collapse(int index);
  bool is_expanded(int index) const;
  void expand_all_items();
  void collapse_all_items();
  // Opens the item's text for editing in place.
  bool rename(int index);
  // The item's text when the in-place edit now ending began (read it while
  // `renamed` is handled): the edit may end with another item selected.
  QString renamed_from() const { return renaming_from_; }
  int index_at(const QPoint& viewport_position) const;

  QTreeWidgetItem* item_of(int index) const;
  int index_of(const QTreeWidgetItem* item) const;

 signals:
  void selection_changed(int index, int cause);
  void double_clicked(int index);
  void right_clicked(int index, const QPoint& global_position);
  void enter_pressed(int index);
  void renamed(int index, const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void rebuild_order() const;
  QTreeWidgetItem* make_item(const QString& text, int image, int selected_image) const;
  void update_icon(QTreeWidgetItem* item) const;
  void on_current_changed(QTreeWidgetItem* current, QTreeWidgetItem* previous);

  mutable QVector<QTreeWidgetItem*> order_;
  mutable QHash<const QTreeWidgetItem*, int> positions_;
  mutable bool order_dirty_ = true;
  QList<QIcon> icons_;
  int pending_cause_ = kByProgram;
  QTreeWidgetItem* renaming_ = nullptr;
  QString renaming_from_;
  QPersistentModelIndex renamed_item_;  // committed, told when its editor has closed
  bool removing_ = false;
};

}  // namespace platform::ui
