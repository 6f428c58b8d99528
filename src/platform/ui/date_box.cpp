#include "platform/ui/date_box.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <utility>

#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"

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
      } else if (key->matches(QKeySequence::Paste)) {
        moved_on_ = false;
        return show_pasted_date();
      } else if (!typing_ && is_typed_text(*key)) {
        type_plain_keys(key->text());
        return true;
      } else if (!typing_) {
        moved_on_ = false;
      }
      break;
    }
    case QEvent::InputMethod: {
      if (typing_) break;
      // What the input method commits is typed as the keys it stands for: the box
      // takes keys one section at a time, and a committed text whole only when it
      // is a date of the box's own form.
      const auto* input = static_cast<QInputMethodEvent*>(event);
      if (input->preeditString().isEmpty() && !input->commitString().isEmpty()) {
        type_plain_keys(input->commitString());
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

QString DateTaking::plain_keys(const QString& typed) {
  QString keys;
  for (const QChar c : text::plain_ascii_forms(typed)) {
    // A blank typed beside a date is nothing, and so is the mark of the day (日);
    // the box takes neither.
    if (c == u' ' || c == QChar(0x3000) || c == u'日') continue;
    // Any of the signs people put between the parts of a date, and the marks of
    // the year and the month (2026年1月5日), moves on to the next part, as the
    // box's own sign does.
    keys += c == u'.' || c == u'/' || c == u'-' || c == u'年' || c == u'月' ? kMoveOn : c;
  }
  return keys;
}

QChar DateTaking::separator() const {
  // The box's own sign after the part being typed: the first character after that
  // part's run of field letters (y, M, d) in the form ("-", or "年" then "月").
  const QString format = box_->displayFormat();
  const auto field = [](QChar c) { return c == u'y' || c == u'M' || c == u'd'; };
  int part = -1;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (!field(format[i])) continue;
    if (i == 0 || !field(format[i - 1]) || format[i - 1] != format[i]) ++part;
    if (part == box_->currentSectionIndex() && i + 1 < format.size() && !field(format[i + 1])) return format[i + 1];
  }
  return u'-';
}

bool DateTaking::is_typed_text(const QKeyEvent& key) {
  if ((key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) return false;
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

void DateTaking::type_plain_keys(const QString& typed) {
  typing_ = true;
  for (QChar c : plain_keys(typed)) {
    if (c == kMoveOn) {
      c = separator();
      // The box moves on by itself when a part is full ("2026" of the year): the
      // sign typed after it would move on once more, and "12" would land in the day.
      if (std::exchange(moved_on_, false)) continue;
    }
    const int section = box_->currentSectionIndex();
    // Qt's key codes of the printable ASCII characters are their upper-case codes.
    const int code = c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(box_, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(box_, &release);
    moved_on_ = c.isDigit() && box_->currentSectionIndex() != section;
  }
  typing_ = false;
}

bool DateTaking::show_pasted_date() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  QDateTime pasted;
  if (!clipboard || !text::parse_typed_date(clipboard->text(), &pasted)) return false;
  // Shown, taken as a typed date is: by Enter or leaving the box.
  box_->setDate(pasted.date());
  box_->selectAll();
  return true;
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
