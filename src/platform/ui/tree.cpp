/*
 * Shows a tree whose items are addressed by their place in a depth-first walk, counted from 0,
 * with -1 for no item. Lookups go through order_ and positions_, which rebuild_order refills once
 * a structural change has set order_dirty_, so an index is good only until items are added,
 * removed or moved. Image numbers and values are kept in item data, and the icon is derived from
 * them. Mouse and key handlers set pending_cause_ around Qt's own handling, and on_current_changed
 * passes it on. A rename goes from rename through commitData to closeEditor, which reports it.
 */
#include "platform/ui/tree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtEndian>

#include "platform/text/gbk.h"
#include "platform/ui/item_view_focus.h"

namespace platform::ui {

namespace {

enum TreeRole : int {
  kImageRole = Qt::UserRole + 1,
  kSelectedImageRole,
  kValueRole,
};

constexpr int kImageRecordTail = 1 + 5 * 4;  // the 0 byte and five integers after each text

void put_int(QByteArray& out, qint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

}  // namespace

Tree::Tree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Changes only set the flag; the walk waits for the next lookup, so a run of insertions costs
  // one rebuild.
  const auto invalidate = [this] { order_dirty_ = true; };
  connect(model(), &QAbstractItemModel::rowsInserted, this, invalidate);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, invalidate);
  connect(model(), &QAbstractItemModel::rowsMoved, this, invalidate);
  connect(model(), &QAbstractItemModel::modelReset, this, invalidate);
  connect(model(), &QAbstractItemModel::layoutChanged, this, invalidate);
  connect(this, &QTreeWidget::currentItemChanged, this, &Tree::on_current_changed);
  connect(this, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { emit double_clicked(index_of(item)); });
}

Tree::~Tree() {
  // ~QTreeWidget resets its model after this part of the object is gone; the
  // model's signals must no longer reach it.
  disconnect(model(), nullptr, this, nullptr);
}

// ---------------------------------------------------------------- order

void Tree::rebuild_order() const {
  if (!order_dirty_) return;
  order_.clear();
  positions_.clear();
  // Pre-order walk with an explicit stack: trees of any depth.
  QVector<QTreeWidgetItem*> stack;
  // Pushed last to first, so that the first is taken off the end first. For A with child A1,
  // followed by B, the stack starts as B, A and the order becomes A 0, A1 1, B 2.
  for (int i = topLevelItemCount() - 1; i >= 0; --i) stack.push_back(topLevelItem(i));
  while (!stack.isEmpty()) {
    QTreeWidgetItem* item = stack.takeLast();
    // The size before the item is appended is the item's own index.
    positions_.insert(item, order_.size());
    order_.push_back(item);
    for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
  }
  order_dirty_ = false;
}

int Tree::count() const {
  rebuild_order();
  return order_.size();
}

QTreeWidgetItem* Tree::item_of(int index) const {
  rebuild_order();
  return index >= 0 && index < order_.size() ? order_[index] : nullptr;
}

// Gives -1 for null and for an item that is not in the tree.
int Tree::index_of(const QTreeWidgetItem* item) const {
  if (!item) return -1;
  rebuild_order();
  return positions_.value(item, -1);
}

// ---------------------------------------------------------------- items

QTreeWidgetItem* Tree::make_item(const QString& text, int image, int selected_image) const {
  auto* item = new QTreeWidgetItem(QStringList{text});
  // Items are not editable by default, and editItem would then open no editor for rename.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selected_image);
  update_icon(item);
  return item;
}

// Picks the icon from the item's two image numbers: the selected one while it is the current item,
// the plain one otherwise. A number outside the list gives no icon.
void Tree::update_icon(QTreeWidgetItem* item) const {
  if (!item) return;
  const bool is_selected = item == currentItem();
  const int number = item->data(0, is_selected ? kSelectedImageRole : kImageRole).toInt();
  const QIcon icon = number >= 0 && number < icons_.size() ? icons_[number] : QIcon();
  // With no images and no icon there is nothing to change; an icon left from an earlier list still
  // gets cleared below.
  if (icons_.isEmpty() && item->icon(0).isNull()) return;
  item->setIcon(0, icon);
}

void Tree::set_image_list(const QList<QIcon>& icons) {
  icons_ = icons;
  // The loop reads order_ directly, so it has to be brought up to date first.
  rebuild_order();
  for (QTreeWidgetItem* item : std::as_const(order_)) update_icon(item);
}

void Tree::clear_items() { clear(); }

// Replaces the whole tree from a flat list in walk order, where each depth says how far an item
// hangs below the top level, 1 being the top. The list is checked before anything is cleared, so a
// refused one leaves the tree as it was.
bool Tree::set_items(const QList<TreeItemData>& list) {
  int previous = 0;
  for (const TreeItemData& d : list) {
    // A record may go at most one level deeper than the one before: 1, 2, 3, 1 is accepted, 1, 3
    // is not. The first must have depth 1, as previous starts at 0.
    if (d.depth < 1 || d.depth > previous + 1) return false;
    previous = d.depth;
  }
  const QSignalBlocker blocker(this);  // loading is no selection
  clear();
  QVector<QTreeWidgetItem*> path;  // the last item seen at each depth
  QList<QTreeWidgetItem*> top;
  for (const TreeItemData& d : list) {
    QTreeWidgetItem* item = make_item(d.text, d.image, d.selected_image);
    item->setData(0, kValueRole, d.value);
    // Cut back to the ancestors, the last of which is the parent. For depths 1, 2, 2 the third
    // record leaves one entry, the first item, and becomes its second child.
    path.resize(d.depth - 1);
    if (path.isEmpty()) {
      top.push_back(item);
    } else {
      path.back()->addChild(item);
    }
    path.push_back(item);
  }
  // The items enter the tree with their children already attached, so the model announces no
  // insertion for each child.
  addTopLevelItems(top);
  order_dirty_ = true;
  return true;
}

QList<TreeItemData> Tree::items() const {
  rebuild_order();
  QList<TreeItemData> list;
  list.reserve(order_.size());
  for (int i = 0; i < order_.size(); ++i) {
    list.push_back({text(i), image(i), selected_image(i), value(i), depth(i)});
  }
  return list;
}

// Reads records of GBK text, a 0 byte and five little-endian 32-bit integers, the format
// image_bytes writes. The tree is touched only after all records are read, so cut-off input
// changes nothing; empty input empties the tree.
bool Tree::load_image(const QByteArray& bytes) {
  QList<TreeItemData> list;
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype end = bytes.indexOf('\0', at);
    // The tail is 21 bytes counted from the 0 byte. For a one-letter text, end is 1 and the record
    // needs 22 bytes; the next one starts at 22.
    if (end < 0 || end + kImageRecordTail > bytes.size()) return false;
    TreeItemData d;
    d.text = platform::text::from_gbk(bytes.mid(at, end - at));
    const char* p = bytes.constData() + end + 1;
    d.image = qFromLittleEndian<qint32>(p);
    d.selected_image = qFromLittleEndian<qint32>(p + 4);
    d.value = qFromLittleEndian<qint32>(p + 8);
    // The fourth integer, at offset 12, is skipped; the nesting comes from the depth alone.
    d.depth = qFromLittleEndian<qint32>(p + 16);
    list.push_back(d);
    at = end + kImageRecordTail;
  }
  return set_items(list);
}

QByteArray Tree::image_bytes() const {
  const QList<TreeItemData> list = items();
  QByteArray out;
  for (int i = 0; i < list.size(); ++i) {
    const TreeItemData& d = list[i];
    out.append(platform::text::to_gbk(d.text));
    out.append('\0');
    put_int(out, d.image);
    put_int(out, d.selected_image);
    put_int(out, d.value);
    // This field depends only on the position: three items get 3, 2, 0, and a single item gets 3.
    put_int(out, i == 0 ? 3 : (i == list.size() - 1 ? 0 : 2));
    put_int(out, d.depth);
  }
  return out;
}

QString Tree::text(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item ? item->text(0) : QString();
}

bool Tree::set_text(int index, const QString& value) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  item->setText(0, value);
  return true;
}

int Tree::image(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item ? item->data(0, kImageRole).toInt() : 0;
}

bool Tree::set_image(int index, int number) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  item->setData(0, kImageRole, number);
  update_icon(item);
  return true;
}

int Tree::selected_image(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item ? item->data(0, kSelectedImageRole).toInt() : 0;
}

bool Tree::set_selected_image(int index, int number) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  item->setData(0, kSelectedImageRole, number);
  update_icon(item);
  return true;
}

// Same data as value_text, read as a number; a value that cannot be converted gives 0.
int Tree::value(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item ? item->data(0, kValueRole).toInt() : 0;
}

QString Tree::value_text(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item ? item->data(0, kValueRole).toString() : QString();
}

bool Tree::set_value(int index, const QVariant& value) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  item->setData(0, kValueRole, value);
  return true;
}

// Counts the item and its ancestors, so a top-level item has depth 1 and 0 means there is no such
// item.
int Tree::depth(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  if (!item) return 0;
  int d = 1;
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++d;
  return d;
}

// A top-level item and a bad index both give -1.
int Tree::parent_index(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item ? index_of(item->parent()) : -1;
}

// Direct children only, so the indexes can have gaps: if A has children A1 and A2, and A1 has one
// child, children(0) gives 1 and 3. Passing -1 lists the top level.
QList<int> Tree::children(int index) const {
  QList<int> list;
  if (index == -1) {
    for (int i = 0; i < topLevelItemCount(); ++i) list.push_back(index_of(topLevelItem(i)));
    return list;
  }
  const QTreeWidgetItem* item = item_of(index);
  if (!item) return list;
  for (int i = 0; i < item->childCount(); ++i) list.push_back(index_of(item->child(i)));
  return list;
}

// The new item becomes the next sibling, so its index comes after all descendants of the given
// item. With A 0, A1 1, B 2, adding beside 0 returns 2 and B moves to 3.
int Tree::add_beside(int index, const QString& value, int image, int selected_image) {
  if (index == -1) return add_under(-1, value, image, selected_image);
  QTreeWidgetItem* item = item_of(index);
  if (!item) return -1;
  QTreeWidgetItem* added = make_item(value, image, selected_image);
  if (QTreeWidgetItem* parent = item->parent()) {
    parent->insertChild(parent->indexOfChild(item) + 1, added);
  } else {
    insertTopLevelItem(indexOfTopLevelItem(item) + 1, added);
  }
  order_dirty_ = true;
  return index_of(added);
}

// Appends as the last child, or at the end of the top level for -1. Indexes of items that follow
// in the walk go up by one.
int Tree::add_under(int index, const QString& value, int image, int selected_image) {
  QTreeWidgetItem* parent = nullptr;
  if (index != -1) {
    parent = item_of(index);
    if (!parent) return -1;
  }
  QTreeWidgetItem* added = make_item(value, image, selected_image);
  if (parent) {
    parent->addChild(added);
  } else {
    addTopLevelItem(added);
  }
  order_dirty_ = true;
  return index_of(added);
}

bool Tree::remove(int index) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  // The view closes an editor of a deleted item itself; forget it here too.
  for (const QTreeWidgetItem* p = renaming_; p; p = p->parent()) {
    // The item under edit may lie anywhere inside the removed branch, so its whole chain of
    // parents is compared.
    if (p == item) renaming_ = nullptr;
  }
  // Qt moves the current item while the item is still half removed; the event
  // follows once the tree is whole again, so its index is right.
  const QTreeWidgetItem* before = currentItem();
  // While this is set, on_current_changed does nothing, neither updating icons nor emitting.
  removing_ = true;
  delete item;
  removing_ = false;
  order_dirty_ = true;
  // Catches up on what was held back: the newly current item gets its selected icon and the change
  // is announced once.
  if (currentItem() != before) {
    update_icon(currentItem());
    emit selection_changed(selected(), kByProgram);
  }
  return true;
}

// ---------------------------------------------------------------- selection and view

int Tree::selected() const { return index_of(currentItem()); }

// A bad index leaves the selection alone and returns false, while -1 removes it.
bool Tree::select(int index) {
  QTreeWidgetItem* item = index == -1 ? nullptr : item_of(index);
  if (index != -1 && !item) return false;
  // A handler may call this during a mouse or key event, when the cause still names the user's
  // input.
  pending_cause_ = kByProgram;
  setCurrentItem(item);
  // Qt keeps the current item and the selection apart, so both are cleared.
  if (!item) clearSelection();
  return true;
}

bool Tree::make_visible(int index) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
  scrollToItem(item);
  return true;
}

bool Tree::expand(int index) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  item->setExpanded(true);
  return true;
}

bool Tree::collapse(int index) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  item->setExpanded(false);
  return true;
}

bool Tree::is_expanded(int index) const {
  const QTreeWidgetItem* item = item_of(index);
  return item && item->isExpanded();
}

void Tree::expand_all_items() { expandAll(); }

void Tree::collapse_all_items() { collapseAll(); }

bool Tree::rename(int index) {
  QTreeWidgetItem* item = item_of(index);
  if (!item) return false;
  // Set before the editor opens, because commitData learns from it which item is being edited.
  renaming_ = item;
  renaming_from_ = item->text(0);
  editItem(item, 0);
  return true;
}

int Tree::index_at(const QPoint& viewport_position) const { return index_of(itemAt(viewport_position)); }

void Tree::on_current_changed(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  // During a removal the order is not yet right; remove does this work afterwards.
  if (removing_) return;
  update_icon(previous);
  update_icon(current);
  emit selection_changed(index_of(current), pending_cause_);
}

// ---------------------------------------------------------------- user input

void Tree::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right click asks for a menu; the selection stays where it is.
    emit right_clicked(index_at(event->position().toPoint()), event->globalPosition().toPoint());
    // Qt's own press handling, which would move the current item, is not reached.
    event->accept();
    return;
  }
  pending_cause_ = kByMouse;
  QTreeWidget::mousePressEvent(event);
  // Back to the default, so that later changes made from code are not taken for the user's.
  pending_cause_ = kByProgram;
}

void Tree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Sent with -1 when no item is current.
    emit enter_pressed(selected());
    event->accept();
    return;
  }
  pending_cause_ = kByKeyboard;
  QTreeWidget::keyPressEvent(event);
  pending_cause_ = kByProgram;
}

void Tree::focusInEvent(QFocusEvent* event) {
  // Qt's focus handling can make an item current when there is none, so it is handed over to be
  // run by the helper.
  focus_in_keeping_no_current(this, [this, event] { QTreeWidget::focusInEvent(event); });
}

void Tree::commitData(QWidget* editor) {
  QTreeWidget::commitData(editor);
  // Only noted here, after the new text is stored. A persistent index follows the item if rows
  // shift and turns invalid if it is removed.
  if (renaming_) renamed_item_ = QPersistentModelIndex(indexFromItem(renaming_));
}

void Tree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTreeWidget::closeEditor(editor, hint);
  renaming_ = nullptr;
  // Told only now that the editor has closed: a handler that opens a message box
  // while the view is still committing runs an event loop under the editor being
  // closed, which has crashed the program. The editor itself is deleted later,
  // when control is back in the loop that closed it.
  const QPersistentModelIndex item = renamed_item_;
  // Cleared before emitting, so a handler that starts another rename does not find the old one
  // still noted.
  renamed_item_ = QPersistentModelIndex();
  // Invalid when the edit was abandoned without a commit or the item has gone since; nothing is
  // reported then.
  if (!item.isValid()) return;
  QTreeWidgetItem* renamed_item = itemFromIndex(item);
  emit renamed(index_of(renamed_item), renamed_item->text(0));
}

}  // namespace platform::ui
