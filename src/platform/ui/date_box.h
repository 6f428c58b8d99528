#pragma once

// The rule of every date box whose date is written somewhere: the box takes its
// date on the user's act (Enter, leaving the box, a click or Enter on a day of its
// calendar) and never on a key that only moves (an arrow in the calendar, a step
// of the box's own arrows), which QDateEdit::dateChanged reports at every key.
// Escape, in the box or in its calendar, and a calendar closed without a pick put
// back the date last taken or shown as stored.
//
//   connect(platform::ui::take_dates(box), &platform::ui::DateTaking::taken, this, [this] { save(); });
//   platform::ui::show_stored_date(box, stored);   // no take, the ground of Escape

#include <QDate>
#include <QObject>

class QDateEdit;
class QKeyEvent;

namespace platform::ui {

class DateTaking : public QObject {
  Q_OBJECT
 public:
  explicit DateTaking(QDateEdit* box);
  // The date Escape puts back: the one last taken or shown as stored.
  QDate stored() const { return stored_; }
  void show_stored(const QDate& date);

 signals:
  // The user's act: `date` is what the box shows, changed or not after Enter or a
  // pick, changed after leaving the box.
  void taken(const QDate& date);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private Q_SLOTS:
  void put_back();

 private:
  void take();
  void hook_calendar();
  // A date typed as people type it (full-width digits and signs, blanks, "." or
  // "/" between the parts, or none, or 年 and 月 after them) is typed as the plain
  // keys the box takes, the box's own sign after the part being typed standing for
  // any of those, and a sign right after the box moved on by itself taken as that
  // move; a date pasted in any of those forms, or in the forms of a stored date, is
  // shown whole.
  static constexpr char16_t kMoveOn = u'\x1f';  // in plain_keys: on to the next part
  static bool is_typed_text(const QKeyEvent& key);
  static QString plain_keys(const QString& typed);
  QChar separator() const;
  void type_plain_keys(const QString& typed);
  bool show_pasted_date();

  QDateEdit* box_;
  QWidget* popup_ = nullptr;
  QDate stored_;
  bool picked_ = false;
  bool typing_ = false;    // the plain keys are being sent
  bool moved_on_ = false;  // the last digit filled its part and the box moved on
};

// The box's rule, made at the first call (after setCalendarPopup, so that the
// calendar's pick is told from its moves).
DateTaking* take_dates(QDateEdit* box);
// Shows `date` in the box as what is stored, without a take.
void show_stored_date(QDateEdit* box, const QDate& date);
// Opens the calendar of a shown box with a calendar popup, as a click on its arrow
// does (a click on the cell the box stands for opens it too).
void open_calendar(QDateEdit* box);

}  // namespace platform::ui
