#include "platform/ui/date_box.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace platform::ui {

DateTaking::DateTaking(QDateEdit* box) : QObject(box), box_(box), stored_(box->date()) {
  box_->installEventFilter(this);
  hook_calendar();
}

void DateTaking::hook_calendar() {
  if (!box_->calendarPopup()) return;
  // A calendar of our own, whose pick signals reach this rule before the popup's
  // own handling closes it: a close is then known to follow a pick or not. Its
  // arrow keys only report a changed selection, which is no pick.
  auto* calendar = new QCalendarWidget;
  const QCalendarWidget* before = box_->calendarWidget();
  if (before) {
    calendar->setFirstDayOfWeek(before->firstDayOfWeek());
    calendar->setGridVisible(before->isGridVisible());
    calendar->setLocale(before->locale());
  }
  connect(calendar, &QCalendarWidget::clicked, this, [this] { picked_ = true; });
  connect(calendar, &QCalendarWidget::activated, this, [this] { picked_ = true; });
  box_->setCalendarWidget(calendar);
  popup_ = calendar->window();
  if (popup_ == calendar) {
    popup_ = nullptr;
    return;
  }
  popup_->installEventFilter(this);
  // The popup puts back the date it opened on when it closes without a move: the
  // box's own pending text, perhaps, which is not what is stored either.
  connect(popup_, SIGNAL(hidingCalendar(QDate)), this, SLOT(put_back()));
}

void DateTaking::show_stored(const QDate& date) {
  const QSignalBlocker quiet(box_);
  box_->setDate(date);
  stored_ = box_->date();
}

void DateTaking::take() {
  stored_ = box_->date();
  emit taken(stored_);
}

void DateTaking::put_back() {
  if (box_->date() != stored_) box_->setDate(stored_);
}

bool DateTaking::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popup_) {
    if (event->type() == QEvent::Hide) {
      if (picked_) {
        picked_ = false;
        take();
      } else {
        put_back();
      }
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::Show:
      // Shown again over another value: what the program set is what is stored.
      stored_ = box_->date();
      break;
    case QEvent::FocusIn:
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) stored_ = box_->date();
      break;
    case QEvent::FocusOut:
      // The calendar opening takes the focus for a while; that is no leaving.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        box_->interpretText();
        if (box_->date() != stored_) take();
      }
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        box_->interpretText();
        take();
      } else if (key->key() == Qt::Key_Escape && box_->date() != stored_) {
        put_back();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

DateTaking* take_dates(QDateEdit* box) {
  if (auto* rule = box->findChild<DateTaking*>(QString(), Qt::FindDirectChildrenOnly)) return rule;
  return new DateTaking(box);
}

void show_stored_date(QDateEdit* box, const QDate& date) { take_dates(box)->show_stored(date); }

void open_calendar(QDateEdit* box) {
  if (!box->calendarPopup() || !box->isVisible() || box->isReadOnly()) return;
  // The box opens its calendar on a press on its arrow only; the arrow is where
  // the style draws it for a box with a calendar popup.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  const QPoint at =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(box, &press);
}

}  // namespace platform::ui
