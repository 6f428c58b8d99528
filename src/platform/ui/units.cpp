#include "platform/ui/units.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <utility>

#include "platform/text/gbk_text.h"
#include "platform/ui/item_view_focus.h"

namespace platform::ui {

QLabel* transparent_label(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  auto* label = unit<QLabel>(parent, name, geometry, text);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

SuperButton::SuperButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {}

void ComboBox::showPopup() {
  emit aboutToDropDown();
  QComboBox::showPopup();
  // The style may open the list over the box with the current item under the
  // pointer: then a different item lies there for each current item, and the click
  // meant for the box picks it. The list drops below the box (above it when the
  // screen ends first), whichever item is current.
  QWidget* popup = view() ? view()->window() : nullptr;
  if (!popup || popup == window()) return;
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* shown_on = screen()) {
    const QRect room = shown_on->availableGeometry();
    if (at.y() + popup->height() > room.bottom() + 1 && mapToGlobal(QPoint(0, 0)).y() - popup->height() >= room.top())
      at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
  }
  popup->move(at);
}

QString ComboBox::chosen_text() const {
  const QString text = currentText();
  if (findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return text;
  return platform::text::trim_blanks(text);
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
  if (!choices_only_from_list_ || isEditable()) {
    QComboBox::keyPressEvent(event);
    return;
  }
  // Qt moves to another item at these keys with Shift or Control held as well
  // (Shift+Down, Control+Page Down), so they open the list whatever is held.
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      event->accept();
      showPopup();
      return;
    default:
      break;
  }
  // A letter would take the first item it begins, with Shift or Alt held too.
  if (!event->text().isEmpty() && event->text().at(0).isPrint() && event->key() != Qt::Key_Space) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent* event) {
  if (choices_only_from_list_) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

List::List(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (held_ > 0) {
      moved_while_held_ = true;
      return;
    }
    emit current_item_changed(row);
  });
  // Connected after the view's own handling of the removal.
  connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { release(); });
}

void List::hold() { ++held_; }

void List::release() {
  if (held_ > 0 && --held_ == 0 && std::exchange(moved_while_held_, false)) emit current_item_changed(currentRow());
}

void List::focusInEvent(QFocusEvent* event) {
  focus_in_keeping_no_current(this, [this, event] { QListWidget::focusInEvent(event); });
}

void List::mousePressEvent(QMouseEvent* event) {
  QListWidgetItem* const before = currentItem();
  hold();
  QListWidget::mousePressEvent(event);
  const bool moved = moved_while_held_;
  release();
  if (!moved && before && event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) == before)
    emit current_item_pressed(row(before));
}

void List::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  hold();  // released by the model's rowsRemoved
  QListWidget::rowsAboutToBeRemoved(parent, start, end);
}

CheckList::CheckList(QWidget* parent) : List(parent) {
  connect(this, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { emit checkChanged(row(item), item->checkState() == Qt::Checked); });
}

int CheckList::add_item(const QString& text, bool checked) {
  auto* item = new QListWidgetItem(text);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  const QSignalBlocker quiet(this);  // adding is not a change of a tick
  addItem(item);
  return count() - 1;
}

QString CheckList::item_text(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->text() : QString();
}

bool CheckList::is_checked(int index) const {
  const QListWidgetItem* it = item(index);
  return it && it->checkState() == Qt::Checked;
}

void CheckList::set_checked(int index, bool checked) {
  if (QListWidgetItem* it = item(index)) it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QList<int> CheckList::checked_indexes() const {
  QList<int> result;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->checkState() == Qt::Checked) result << i;
  }
  return result;
}

void CheckList::set_current_index(int index) {
  if (index < 0 || index >= count()) {
    setCurrentRow(-1);
    clearSelection();
    return;
  }
  setCurrentRow(index);
}

void show_balloon_tip(QWidget* anchor, const QString& title, const QString& text, int milliseconds) {
  if (!anchor) return;
  const QString tip =
      title.isEmpty() ? text
                      : QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped());
  QToolTip::showText(anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height())), tip, anchor, QRect(),
                     milliseconds);
}

namespace {

class ChoiceArrows : public QObject {
 public:
  ChoiceArrows(const QList<QAbstractButton*>& choices, QObject* parent) : QObject(parent) {
    for (QAbstractButton* choice : choices) {
      choices_ << QPointer<QAbstractButton>(choice);
      choice->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // Qt moves on and clicks the next choice at an arrow with Shift, Control or Alt
    // held as well, so the arrows only move whatever is held.
    const auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    switch (key->key()) {
      case Qt::Key_Down:
      case Qt::Key_Right:
        step = 1;
        break;
      case Qt::Key_Up:
      case Qt::Key_Left:
        step = -1;
        break;
      default:
        return false;
    }
    const int count = static_cast<int>(choices_.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
      if (choices_[i] == watched) at = i;
    if (at < 0) return false;
    for (int n = 1; n < count; ++n) {
      QAbstractButton* next = choices_[((at + step * n) % count + count) % count];
      if (next && next->isEnabled() && next->isVisible()) {
        next->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
    return true;
  }

 private:
  QList<QPointer<QAbstractButton>> choices_;
};

}  // namespace

void move_among_choices_without_taking(const QList<QAbstractButton*>& choices) {
  if (choices.isEmpty() || !choices.first()) return;
  new ChoiceArrows(choices, choices.first());
}

}  // namespace platform::ui
