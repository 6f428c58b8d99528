/*
 * Answers dialogs from a prepared list in place of a user and records what was shown and what went
 * wrong. The chained calls queue answers and window drivers; answer picks and uses up an entry for
 * a dialog's record, while drive hands a modal window to the next driver. answer_later delays an
 * action on an open dialog and starts a watchdog that rejects standard dialogs nobody armed.
 * Mismatches do not stop the run: they are added to the failures and the dialog is treated as
 * cancelled. Scripts nest, the newest being the current one.
 */
#include "platform/ui/dialog_script.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

namespace platform::ui {

namespace {

// Returned by reference, so the constructor and destructor replace the pointer itself.
DialogScript*& current_script() {
  static DialogScript* script = nullptr;
  return script;
}

// What a cancelled or unanswered message box gives back.
MessageAnswer cancel_button(MessageButtons buttons) {
  // A box with OK alone has no button to refuse with, so cancelling it also gives kOk.
  switch (buttons) {
    case MessageButtons::kOkCancel:
    case MessageButtons::kSaveDiscardCancel:
      return MessageAnswer::kCancel;
    case MessageButtons::kYesNo:
      return MessageAnswer::kNo;
    case MessageButtons::kOk:
      break;
  }
  return MessageAnswer::kOk;
}

bool has_button(MessageButtons buttons, MessageAnswer button) {
  switch (buttons) {
    case MessageButtons::kOk:
      return button == MessageAnswer::kOk;
    case MessageButtons::kOkCancel:
      return button == MessageAnswer::kOk || button == MessageAnswer::kCancel;
    case MessageButtons::kYesNo:
      return button == MessageAnswer::kYes || button == MessageAnswer::kNo;
    case MessageButtons::kSaveDiscardCancel:
      return button == MessageAnswer::kSave || button == MessageAnswer::kDiscard || button == MessageAnswer::kCancel;
  }
  return false;
}

}  // namespace

QString dialog_kind_name(DialogKind kind) {
  switch (kind) {
    case DialogKind::kMessage:
      return QStringLiteral("message box");
    case DialogKind::kAbout:
      return QStringLiteral("about box");
    case DialogKind::kInput:
      return QStringLiteral("input box");
    case DialogKind::kOpenFile:
      return QStringLiteral("open-file chooser");
    case DialogKind::kSaveFile:
      return QStringLiteral("save-file chooser");
    case DialogKind::kFolder:
      return QStringLiteral("folder chooser");
    case DialogKind::kFont:
      return QStringLiteral("font chooser");
    case DialogKind::kModalWindow:
      return QStringLiteral("modal window");
  }
  return QString();
}

// previous_ is initialised before the body runs, so it holds the outer script and not this one.
DialogScript::DialogScript(DialogMode mode) : mode_(mode), previous_(current_script()) { current_script() = this; }

DialogScript::~DialogScript() {
  // The watchdog is a child of the application and its slot captures this script, so it has to go
  // before the script does.
  delete watchdog_.data();
  // Scripts nest like scopes; restore whichever was answering before this one.
  if (current_script() == this) current_script() = previous_;
}

DialogScript* DialogScript::current() { return current_script(); }

DialogScript& DialogScript::answer_after(int milliseconds) {
  answer_delay_ms_ = std::max(0, milliseconds);
  return *this;
}

void DialogScript::answer_later(QDialog& dialog, std::function<void(DialogScript&)> action) {
  // Pointers to dialogs destroyed since the last call have become null; they are dropped here so
  // the list holds living dialogs.
  armed_.removeAll(QPointer<QDialog>());
  armed_ << QPointer<QDialog>(&dialog);
  watch_for_unarmed_dialogs();
  // The timer belongs to the dialog: it goes with it, answered or not.
  auto* timer = new QTimer(&dialog);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, &dialog, [action = std::move(action)] {
    // The script is looked up when the timer fires, not when it is set: a nested script made
    // meanwhile gives the answer, and with no script left nothing happens.
    if (DialogScript* script = DialogScript::current()) action(*script);
  });
  timer->start(answer_delay_ms_);
}

void DialogScript::watch_for_unarmed_dialogs() {
  // One watchdog serves the script from the first armed dialog on, so its interval keeps the delay
  // in force at that moment.
  if (watchdog_) return;
  watchdog_ = new QTimer(QCoreApplication::instance());
  QObject::connect(watchdog_.data(), &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    const bool standard = qobject_cast<QMessageBox*>(modal) || qobject_cast<QFileDialog*>(modal) ||
                          qobject_cast<QInputDialog*>(modal) || qobject_cast<QFontDialog*>(modal);
    // With no modal dialog, one that is not a standard box, or one already armed, the count of
    // looks starts over.
    if (!dialog || !standard || armed_.contains(QPointer<QDialog>(dialog))) {
      unarmed_seen_ = nullptr;
      return;
    }
    if (unarmed_seen_ != dialog) {
      unarmed_seen_ = dialog;  // open for a moment: the next look decides
      return;
    }
    // Second look in a row at the same dialog: at the shortest interval of 500 ms it has stayed
    // open unarmed for at least that long. Rejecting it lets the code waiting on it go on.
    failures_ << QStringLiteral("unexpected dialog \"%1\" (%2) that no call answers")
                     .arg(dialog->windowTitle(), QString::fromUtf8(dialog->metaObject()->className()));
    unarmed_seen_ = nullptr;
    dialog->reject();
  });
  watchdog_->start(std::max(500, answer_delay_ms_));
}

// Keyed and unkeyed answers share this one list, in the order they were added.
DialogScript& DialogScript::add(Entry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

DialogScript& DialogScript::press(MessageAnswer button) {
  Entry e{AnswerKind::kButton, std::nullopt, {}};
  e.answer.button = button;
  return add(std::move(e));
}

DialogScript& DialogScript::enter(const QString& text) {
  Entry e{AnswerKind::kText, std::nullopt, {}};
  e.answer.text = text;
  return add(std::move(e));
}

DialogScript& DialogScript::pick_font(const QString& name, int size) {
  Entry e{AnswerKind::kFont, std::nullopt, {}};
  e.answer.font = FontChoice{name, size};
  return add(std::move(e));
}

// The button is left open here because it depends on the box: answer fills it in from the buttons
// the dialog offers.
DialogScript& DialogScript::cancel() {
  Entry e{AnswerKind::kCancel, std::nullopt, {}};
  e.answer.cancelled = true;
  return add(std::move(e));
}

// The keyed forms wait for a dialog whose text equals theirs exactly, wherever they stand in the
// list.
DialogScript& DialogScript::press_on(const QString& text, MessageAnswer button) {
  Entry e{AnswerKind::kButton, text, {}};
  e.answer.button = button;
  return add(std::move(e));
}

DialogScript& DialogScript::enter_on(const QString& text, const QString& answer) {
  Entry e{AnswerKind::kText, text, {}};
  e.answer.text = answer;
  return add(std::move(e));
}

DialogScript& DialogScript::cancel_on(const QString& text) {
  Entry e{AnswerKind::kCancel, text, {}};
  e.answer.cancelled = true;
  return add(std::move(e));
}

DialogScript& DialogScript::drive_modal(ModalDriver driver) {
  drivers_.push_back(std::move(driver));
  return *this;
}

QStringList DialogScript::shown_texts() const {
  QStringList texts;
  for (const DialogRecord& r : shown_) texts << r.text;
  return texts;
}

// Counts answers and drivers still waiting; above 0 at the end means an expected dialog never
// came.
int DialogScript::unused() const { return static_cast<int>(entries_.size() + drivers_.size()); }

// Keeps an answer from being used on a dialog of another sort. Text serves the file and folder
// choosers as well as the input box, and a modal window takes no answer at all, only a driver.
bool DialogScript::fits(AnswerKind kind, DialogKind dialog) {
  switch (kind) {
    case AnswerKind::kCancel:
      return dialog != DialogKind::kModalWindow;
    case AnswerKind::kButton:
      return dialog == DialogKind::kMessage || dialog == DialogKind::kAbout;
    case AnswerKind::kText:
      return dialog == DialogKind::kInput || dialog == DialogKind::kOpenFile ||
             dialog == DialogKind::kSaveFile || dialog == DialogKind::kFolder;
    case AnswerKind::kFont:
      return dialog == DialogKind::kFont;
  }
  return false;
}

// A keyed match goes before the unkeyed order. With press(kYes) then press_on("Delete?", kNo)
// queued, a message box "Delete?" offering Yes and No takes kNo, and kYes stays for the next box.
DialogScript::Answer DialogScript::answer(const DialogRecord& dialog) {
  shown_.push_back(dialog);
  auto chosen = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key && *it->key == dialog.text && fits(it->kind, dialog.kind)) {
      chosen = it;
      break;
    }
  }
  if (chosen == entries_.end()) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key) continue;
      if (fits(it->kind, dialog.kind)) chosen = it;
      // An unkeyed answer at the head that does not fit is not skipped: with enter("5") first, a
      // message box counts as unexpected and the "5" stays queued.
      break;  // in order: only the first unkeyed answer may be used
    }
  }
  Answer result;
  if (chosen == entries_.end()) {
    failures_ << QStringLiteral("unexpected %1: \"%2\" (title \"%3\")")
                     .arg(dialog_kind_name(dialog.kind), dialog.text, dialog.title);
    result.cancelled = true;
  } else {
    // Copied before the erase, which ends the life of the entry; whether it was a button answer is
    // noted for the same reason.
    result = chosen->answer;
    const bool button_answer = chosen->kind == AnswerKind::kButton;
    entries_.erase(chosen);
    // The entry is used up even when its button is not offered: kYes for an OK and Cancel box
    // records a failure and returns kCancel.
    if (button_answer && !has_button(dialog.buttons, result.button)) {
      failures_ << QStringLiteral("answer for \"%1\" is not one of its buttons").arg(dialog.text);
      result.cancelled = true;
    }
  }
  if (result.cancelled) result.button = cancel_button(dialog.buttons);
  return result;
}

QString DialogScript::window_title(const QDialog& dialog) { return dialog.windowTitle(); }

void DialogScript::drive(QDialog& window) {
  DialogRecord record;
  record.kind = DialogKind::kModalWindow;
  record.text = window.windowTitle();
  record.title = window.windowTitle();
  shown_.push_back(record);
  if (drivers_.empty()) {
    failures_ << QStringLiteral("unexpected modal window \"%1\"").arg(window.windowTitle());
    return;  // the caller closes it as if the user had
  }
  // Taken off the queue before it runs, so a further modal window opened by this driver gets the
  // next one.
  ModalDriver driver = std::move(drivers_.front());
  drivers_.pop_front();
  driver(window);
}

}  // namespace platform::ui
