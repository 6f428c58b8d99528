#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/dialogs.h"

namespace platform::ui {

enum class DialogKind { kMessage, kAbout, kInput, kOpenFile, kSaveFile, kFolder, kFont, kModalWindow };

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

  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // The script now answering, or nullptr in normal running.
  static DialogScript* current();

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

  DialogScript* previous_ = nullptr;
  std::deque<Entry> entries_;
  std::deque<ModalDriver> drivers_;
  std::vector<DialogRecord> shown_;
  QStringList failures_;
};

QString dialog_kind_name(DialogKind kind);

}  // namespace platform::ui
