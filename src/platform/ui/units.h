#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QString>

// Small window units that Qt has nearly but not quite. Everything else (labels, edits,
// date boxes, tabs, status bars, menus, splitters...) is used from Qt directly.
namespace platform::ui {

// A unit of a window laid out by its design rectangles: made under `parent`, named
// with its unit name (the objectName tests and lookups use) and placed.
// (Made first and then given its parent, so units whose constructors take other
// arguments first, such as SuperButton, are made the same way.)
template <typename T>
T* unit(QWidget* parent, const char* name, QRect geometry) {
  T* w = new T;
  w->setParent(parent);
  w->setObjectName(QString::fromUtf8(name));
  // A null rectangle leaves the placing to the layout the unit is put in.
  if (!geometry.isNull()) w->setGeometry(geometry);
  return w;
}

// The same for a unit that shows a text from the start: a label's text, a button's
// caption, a group box's title.
template <typename T>
T* unit(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  T* w = unit<T>(parent, name, geometry);
  if constexpr (requires { w->setText(text); }) {
    w->setText(text);
  } else {
    w->setTitle(text);
  }
  return w;
}

// A label that lets its window's background (a banner, a picture) show through.
QLabel* transparent_label(QWidget* parent, const char* name, QRect geometry, const QString& text);

// A button with a tip shown when the pointer rests on it.
class SuperButton : public QPushButton {
  Q_OBJECT

 public:
  explicit SuperButton(const QString& text = QString(), QWidget* parent = nullptr);
  void set_tip(const QString& tip) { setToolTip(tip); }
  QString tip() const { return toolTip(); }
};

// A combo box that says when its list is about to drop down, so the list can be
// filled at that moment.
class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent = nullptr);
  void showPopup() override;
  // For a box whose choice stores the moment it is taken (activated): Qt takes the
  // next item, and says it activated, at an arrow key, Page Up/Down, Home, End, a
  // typed letter or a turn of the wheel over the closed box, so a key that only
  // moves would store. Here those keys open the list instead (where the arrows
  // move and only Enter or a click takes an item), and the wheel and letters over
  // the closed box take nothing.
  void take_choices_only_from_list() { choices_only_from_list_ = true; }
  // The text as the user means it: an item of the list exactly as the list holds it
  // (a name stored with blanks at its ends is that name), anything else typed
  // without the blanks at its ends.
  QString chosen_text() const;

 signals:
  void aboutToDropDown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool choices_only_from_list_ = false;
};

// The list unit. Its one current-item event is current_item_changed(row), raised
// whatever moved the current item (mouse, arrow keys, Home/End, PageUp/PageDown,
// typing a first letter, the program's setCurrentRow, clearing or removing items),
// with -1 when no item is current. Whatever shows or acts on the current item hangs
// on it, never on a click alone. When it is raised the list is settled: the item's
// selection has followed (a mouse press makes an item current before it selects
// it) and removed items are gone (Qt moves the current item off a removed one
// before the removal), so `row` and currentRow() agree. Getting the focus makes no
// item current (item_view_focus.h), so no event is raised that nobody caused.
// A mouse press on the item that is current already moves nothing: it raises
// current_item_pressed(row) instead, for the lists where a press chooses again
// (a ledger built anew after its period changed).
class List : public QListWidget {
  Q_OBJECT

 public:
  explicit List(QWidget* parent = nullptr);

 signals:
  void current_item_changed(int row);
  void current_item_pressed(int row);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

 private:
  // While held, a move is told once the list has settled (release).
  void hold();
  void release();

  int held_ = 0;
  bool moved_while_held_ = false;
};

// A list whose items each carry a tick box. Indices from 0; -1 is "no item".
class CheckList : public List {
  Q_OBJECT

 public:
  explicit CheckList(QWidget* parent = nullptr);

  // Returns the index of the new item.
  int add_item(const QString& text, bool checked = false);
  QString item_text(int index) const;
  bool is_checked(int index) const;
  void set_checked(int index, bool checked);
  QList<int> checked_indexes() const;
  int current_index() const { return currentRow(); }
  // -1 leaves no item current.
  void set_current_index(int index);

 signals:
  void checkChanged(int index, bool checked);
};

// Choices that store the moment one is taken (a radio button's clicked): Qt's arrow
// keys in a group of radio buttons tick and click the next one, so a key that only
// moves would store. Here the arrow keys move the focus among `choices` (wrapping,
// passing over disabled and hidden ones) and tick nothing; a click or Space takes
// the choice focused.
void move_among_choices_without_taking(const QList<QAbstractButton*>& choices);

// A balloon-like tip beside a unit for a few seconds.
void show_balloon_tip(QWidget* anchor, const QString& title, const QString& text, int milliseconds = 3000);

}  // namespace platform::ui
