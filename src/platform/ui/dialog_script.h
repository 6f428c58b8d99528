#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/dialogs.h"

class QDialog;
class QTimer;

namespace platform::ui {

enum class DialogKind { kMessage, kAbout, kInput, kOpenFile, kSaveFile, kFolder, kFont, kModalWindow };

// How a DialogScript answers.
enum class DialogMode {
  // No dialog shows: each call of dialogs.h returns the scripted answer at once, and
  // a modal window goes to its driver without an event loop of its own.
  kScripted,
  // The real dialogs open, over the window they really stand over and with their own
  // event loop, and a timer answers each from the script once it has been open for
  // the answer delay; a modal window's driver runs from that timer inside the
  // window's event loop. What the program's timers and windows do while a dialog is
  // open (a busy window closing itself, a window deleting itself) happens in the
  // test as it does for a user.
  kReal,
};

// One dialog as it was shown. `text` is the message, the input prompt, the chooser's
// title or prompt, the preset font name, or a modal window's title.
struct DialogRecord {
  DialogKind kind = DialogKind::kMessage;
  QString text;
  QString title;
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  // The input box's initial text, a file chooser's filter, a folder chooser's start
  // folder, the preset font size.
  QString detail;
  // The caption of the window the dialog stands over (its parent); empty when none.
  QString owner;
};

// While an object of this class lives, the dialogs of dialogs.h are answered from it
// instead of being shown, and modal windows (FormWindow::open_modal, exec_modal) are
// handed to the drivers queued here instead of running a nested event loop. Nothing
// waits for a user.
//
// Answers are taken in order; an answer keyed by a text (the `_on` forms) is used for
// the first dialog showing exactly that text, before the in-order queue. A dialog with
// no fitting answer, or a modal window with no driver, is recorded as a failure and
// answered as if cancelled. The gtest side checks failed() (tests/support/
// dialog_script_check.h). Scripts nest: the newest one answers.
class DialogScript {
 public:
  using ModalDriver = std::function<void(QDialog&)>;

  explicit DialogScript(DialogMode mode = DialogMode::kScripted);
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // The script now answering, or nullptr in normal running.
  static DialogScript* current();

  bool real_dialogs() const { return mode_ == DialogMode::kReal; }
  // How long a real dialog stays open before its answer (kRealAnswerDelayMs unless
  // set): longer than the busy window's 500 ms look at its operation, so a busy
  // window that ends while a dialog stands over it does so in the test too.
  static constexpr int kRealAnswerDelayMs = 600;
  DialogScript& answer_after(int milliseconds);
  int answer_delay() const { return answer_delay_ms_; }

  // In-order answers.
  DialogScript& press(MessageAnswer button);  // message and about boxes
  DialogScript& enter(const QString& text);   // input box, file and folder choosers
  DialogScript& pick_font(const QString& name, int size);
  DialogScript& cancel();  // any dialog
  // Answers keyed by the dialog's exact text.
  DialogScript& press_on(const QString& text, MessageAnswer button);
  DialogScript& enter_on(const QString& text, const QString& answer);
  DialogScript& cancel_on(const QString& text);
  // The next modal window opened is shown, handed to `driver`, then closed (through its
  // may-close handler; forced when that refuses) unless the driver closed it already.
  DialogScript& drive_modal(ModalDriver driver);
  // The same for a window of a known class; another class is a failure.
  //   script.drive_modal_as<LoginWindow>([](LoginWindow& w) { ... });
  template <class Window, class Driver>
  DialogScript& drive_modal_as(Driver driver) {
    return drive_modal([this, driver](QDialog& dialog) {
      if (auto* window = dynamic_cast<Window*>(&dialog)) {
        driver(*window);
      } else {
        add_failure(QStringLiteral("modal window \"%1\" is not of the class the driver expects")
                        .arg(window_title(dialog)));
      }
    });
  }

  const std::vector<DialogRecord>& shown() const { return shown_; }
  QStringList shown_texts() const;
  bool failed() const { return !failures_.isEmpty(); }
  const QStringList& failures() const { return failures_; }
  // Answers and drivers queued but never used.
  int unused() const;

  // Used by the platform calls: records the dialog and gives the scripted answer.
  struct Answer {
    bool cancelled = false;
    MessageAnswer button = MessageAnswer::kOk;
    QString text;
    FontChoice font;
  };
  Answer answer(const DialogRecord& dialog);
  // Used by exec_modal: records the window and runs its driver.
  void drive(QDialog& window);
  // Used by the real dialogs: runs `action` with the script then answering once
  // `dialog`, now in its own event loop, has been open for the answer delay (not at
  // all when the dialog is gone by then). A standard Qt dialog open for a second
  // that no call armed (a file chooser's own question) is a failure and is
  // cancelled, so no test waits for ever.
  void answer_later(QDialog& dialog, std::function<void(DialogScript&)> action);
  void add_failure(const QString& failure) { failures_ << failure; }

 private:
  static QString window_title(const QDialog& dialog);
  enum class AnswerKind { kButton, kText, kFont, kCancel };
  struct Entry {
    AnswerKind kind = AnswerKind::kCancel;
    std::optional<QString> key;
    Answer answer;
  };
  static bool fits(AnswerKind kind, DialogKind dialog);
  DialogScript& add(Entry entry);

  void watch_for_unarmed_dialogs();

  DialogMode mode_ = DialogMode::kScripted;
  int answer_delay_ms_ = kRealAnswerDelayMs;
  QList<QPointer<QDialog>> armed_;
  QPointer<QTimer> watchdog_;  // belongs to the application: goes with it
  QPointer<QDialog> unarmed_seen_;
  DialogScript* previous_ = nullptr;
  std::deque<Entry> entries_;
  std::deque<ModalDriver> drivers_;
  std::vector<DialogRecord> shown_;
  QStringList failures_;
};

QString dialog_kind_name(DialogKind kind);

}  // namespace platform::ui
