#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <utility>

#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"

namespace platform::ui {

namespace {

// Never a transient window (the busy window): it deletes itself on its own time,
// and would take a dialog standing over it along.
QWidget* dialog_parent() { return dialog_owner(); }

// A dialog of this file is made with new and runs here. Should its parent still close
// and delete itself while the dialog runs (a timer of that window, the program's
// end), Qt deletes the dialog with it and exec() returns; a dialog on the stack would
// be freed a second time. What the dialog hands back is read only while it lives.
template <class Dialog>
class OwnedDialog {
 public:
  explicit OwnedDialog(Dialog* dialog) : dialog_(dialog) {}
  ~OwnedDialog() { delete dialog_.data(); }
  OwnedDialog(const OwnedDialog&) = delete;
  OwnedDialog& operator=(const OwnedDialog&) = delete;
  Dialog* get() const { return dialog_.data(); }
  Dialog* operator->() const { return dialog_.data(); }
  explicit operator bool() const { return !dialog_.isNull(); }

  // exec(); under a DialogScript in its real mode the script's answer for `record`
  // goes into the dialog through `apply` while the dialog's event loop runs.
  // Rejected when the dialog went with its parent.
  int run(const DialogRecord& record, std::function<void(Dialog&, const DialogScript::Answer&)> apply) {
    if (DialogScript* script = DialogScript::current(); script && script->real_dialogs()) {
      QPointer<Dialog> target = dialog_;
      script->answer_later(*dialog_, [target, record, apply = std::move(apply)](DialogScript& answering) {
        if (target) apply(*target, answering.answer(record));
      });
    }
    QPointer<QWidget> covered = dialog_->parentWidget();
    int result = QDialog::Rejected;
    {
      // The window the dialog stands over is the one whose slot asked for it: it
      // and the windows under it stay until the slot has its answer.
      const WindowHold hold(covered);
      const FreeingDeferred deferred;
      result = dialog_->exec();
    }
    covering_window_gone(covered);
    return dialog_ ? result : QDialog::Rejected;
  }

 private:
  QPointer<Dialog> dialog_;
};

bool real_dialogs() {
  const DialogScript* script = DialogScript::current();
  return script && script->real_dialogs();
}

DialogRecord make_record(DialogKind kind, const QString& text, const QString& title,
                         MessageIcon icon = MessageIcon::kNone, MessageButtons buttons = MessageButtons::kOk,
                         const QString& detail = QString()) {
  DialogRecord record;
  record.detail = detail;
  record.kind = kind;
  record.text = text;
  record.title = title;
  record.icon = icon;
  record.buttons = buttons;
  if (const QWidget* owner = dialog_parent()) record.owner = owner->windowTitle();
  return record;
}

// Chooses a file or folder in a real chooser as a user who typed the answer would.
void answer_chooser(QFileDialog& dialog, const DialogScript::Answer& answer) {
  if (answer.cancelled) {
    dialog.reject();
    return;
  }
  if (dialog.fileMode() == QFileDialog::Directory) {
    dialog.setDirectory(answer.text);
  } else {
    dialog.selectFile(answer.text);
  }
  // QFileDialog's own accept (protected there): the chooser checks the answer as it
  // checks a click on its button.
  static_cast<QDialog&>(dialog).accept();
}

UnscriptedDialogHandler& unscripted_handler() {
  static UnscriptedDialogHandler handler;
  return handler;
}

// With no script answering and an unscripted-dialog handler set, the dialog is answered
// by an empty script: it takes every dialog as unexpected and answers it as cancelled.
// What it met goes to the handler when the call ends.
class UnscriptedGuard {
 public:
  UnscriptedGuard() {
    if (!DialogScript::current() && unscripted_handler()) script_.emplace();
  }
  ~UnscriptedGuard() {
    if (!script_) return;
    const QStringList failures = script_->failures();
    script_.reset();
    for (const QString& failure : failures) {
      if (unscripted_handler())
        unscripted_handler()(failure + QStringLiteral(" while no DialogScript answers"));
    }
  }
  UnscriptedGuard(const UnscriptedGuard&) = delete;
  UnscriptedGuard& operator=(const UnscriptedGuard&) = delete;

 private:
  std::optional<DialogScript> script_;
};

QMessageBox::Icon qt_icon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qt_button(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::kOk:
      return QMessageBox::Ok;
    case MessageAnswer::kCancel:
      return QMessageBox::Cancel;
    case MessageAnswer::kYes:
      return QMessageBox::Yes;
    case MessageAnswer::kNo:
      return QMessageBox::No;
    case MessageAnswer::kSave:
      return QMessageBox::Save;
    case MessageAnswer::kDiscard:
      return QMessageBox::Discard;
  }
  return QMessageBox::Ok;
}

DialogScript::Answer scripted(DialogKind kind, const QString& text, const QString& title,
                              MessageIcon icon = MessageIcon::kNone,
                              MessageButtons buttons = MessageButtons::kOk,
                              const QString& detail = QString()) {
  return DialogScript::current()->answer(make_record(kind, text, title, icon, buttons, detail));
}

// Closes a modal window its driver left open, as the user would.
void close_driven(QDialog& dialog) {
  QPointer<QDialog> alive(&dialog);
  if (alive && dialog.isVisible()) {
    dialog.close();
    // A window that refuses to close would keep the test waiting: close it anyway.
    if (alive && dialog.isVisible()) {
      if (auto* form = qobject_cast<FormWindow*>(&dialog)) {
        form->force_close();
      } else {
        dialog.hide();
      }
    }
  }
}

// The modal window's own event loop; under the real dialogs of a script its driver
// runs inside that loop.
int run_modal(QDialog& dialog, DialogScript* script) {
  if (script) {
    QPointer<QDialog> target(&dialog);
    script->answer_later(dialog, [target](DialogScript& answering) {
      if (!target) return;
      answering.drive(*target);
      if (target) close_driven(*target);
    });
  }
  return dialog.exec();
}

}  // namespace

QString dialog_caption(const QString& title) {
  if (!title.trimmed().isEmpty()) return title;
  const QWidget* owner = dialog_parent();
  const QString caption = owner ? owner->window()->windowTitle().trimmed() : QString();
  // A blank, where the window has no caption either: still not the file name.
  return caption.isEmpty() ? QStringLiteral(" ") : caption;
}

MessageIcon shown_message_icon(MessageIcon icon, MessageButtons buttons) {
  if (buttons != MessageButtons::kOk) {
    return icon == MessageIcon::kWarning || icon == MessageIcon::kError ? icon : MessageIcon::kQuestion;
  }
  if (icon == MessageIcon::kInformation || icon == MessageIcon::kWarning || icon == MessageIcon::kError) return icon;
  // The words never decide: "请…完成" is still a refusal. What the caller left
  // unsaid on a box with OK alone is a refusal, the box most such calls show.
  return MessageIcon::kWarning;
}

int message_box_title_width(const QString& title) {
  // The frame's icon and its close, minimise and maximise buttons beside the title.
  constexpr int kFrameButtons = 150;
  return QFontMetrics(QApplication::font()).horizontalAdvance(title) + kFrameButtons;
}

MessageAnswer message_box(const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons,
                          std::optional<MessageAnswer> default_button) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    return scripted(DialogKind::kMessage, text, title, icon, buttons).button;
  }
  OwnedDialog<QMessageBox> box(new QMessageBox(qt_icon(shown_message_icon(icon, buttons)), dialog_caption(title),
                                                text, QMessageBox::NoButton, dialog_parent()));
  // A short text alone would make the box too narrow for its title ("客…"): the box
  // sizes itself to its layout, and a spacer across it holds the title's width.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(new QSpacerItem(message_box_title_width(box->windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  MessageAnswer first = MessageAnswer::kOk;
  MessageAnswer escape = MessageAnswer::kOk;
  switch (buttons) {
    case MessageButtons::kOk:
      box->setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::kOkCancel:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      escape = MessageAnswer::kCancel;
      break;
    case MessageButtons::kYesNo:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      first = MessageAnswer::kYes;
      escape = MessageAnswer::kNo;
      break;
    case MessageButtons::kSaveDiscardCancel:
      box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
      box->button(QMessageBox::Save)->setText(QStringLiteral("保存"));
      box->button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
      box->button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
      first = MessageAnswer::kSave;
      escape = MessageAnswer::kCancel;
      break;
  }
  const MessageAnswer preset = default_button.value_or(first);
  if (box->button(qt_button(preset))) box->setDefaultButton(qt_button(preset));
  box->setEscapeButton(qt_button(escape));
  box.run(make_record(DialogKind::kMessage, text, title, icon, buttons),
          [](QMessageBox& shown, const DialogScript::Answer& answer) {
            if (QAbstractButton* button = shown.button(qt_button(answer.button))) {
              button->click();
            } else {
              shown.reject();
            }
          });
  // A box that went without an answer said nothing: never OK, so no slot goes on
  // as if its user had agreed.
  // Typing about to be left stays (Cancel): neither saved nor dropped unasked.
  if (!box) return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kCancel;
  switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Ok:
      return MessageAnswer::kOk;
    case QMessageBox::Cancel:
      return MessageAnswer::kCancel;
    case QMessageBox::Yes:
      return MessageAnswer::kYes;
    case QMessageBox::No:
      return MessageAnswer::kNo;
    case QMessageBox::Save:
      return MessageAnswer::kSave;
    case QMessageBox::Discard:
      return MessageAnswer::kDiscard;
    default:
      return escape;
  }
}

bool settle_pending_typing(const QString& question, const QString& title, const std::function<bool()>& save) {
  switch (message_box(question, title, MessageIcon::kQuestion, MessageButtons::kSaveDiscardCancel)) {
    case MessageAnswer::kSave:
      return save();
    case MessageAnswer::kDiscard:
      return true;
    default:
      return false;
  }
}

QString pending_typing_question(const QString& where) {
  return where + QStringLiteral("有未保存的修改，是否保存？");
}

void about_box(const QString& title, const QString& text) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    scripted(DialogKind::kAbout, text, title, MessageIcon::kInformation);
    return;
  }
  // QMessageBox::about's box: the program's icon, one OK button.
  OwnedDialog<QMessageBox> box(new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, dialog_parent()));
  const QIcon icon = box->windowIcon();
  if (!icon.isNull()) box->setIconPixmap(icon.pixmap(64, 64));
  box.run(make_record(DialogKind::kAbout, text, title, MessageIcon::kInformation),
          [](QMessageBox& shown, const DialogScript::Answer&) { shown.accept(); });
}

std::optional<QString> input_box(const QString& prompt, const QString& title, const QString& initial,
                                 bool masked) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    DialogScript::Answer a =
        scripted(DialogKind::kInput, prompt, title, MessageIcon::kNone, MessageButtons::kOk, initial);
    if (a.cancelled) return std::nullopt;
    return a.text;
  }
  OwnedDialog<QInputDialog> dialog(new QInputDialog(dialog_parent()));
  dialog->setWindowTitle(dialog_caption(title));
  dialog->setLabelText(prompt);
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  dialog->setTextValue(initial);
  const int result = dialog.run(
      make_record(DialogKind::kInput, prompt, title, MessageIcon::kNone, MessageButtons::kOk, initial),
      [](QInputDialog& shown, const DialogScript::Answer& answer) {
        if (answer.cancelled) return shown.reject();
        shown.setTextValue(answer.text);
        shown.accept();
      });
  if (result != QDialog::Accepted || !dialog) return std::nullopt;
  return dialog->textValue();
}

int exec_modal(QDialog& dialog) {
  const UnscriptedGuard guard;
  DialogScript* script = DialogScript::current();
  QPointer<QDialog> alive(&dialog);
  QPointer<QWidget> covered = dialog.parentWidget();
  if (!script || script->real_dialogs()) {
    int result = QDialog::Rejected;
    {
      const WindowHold hold(covered);
      const FreeingDeferred deferred;
      result = run_modal(dialog, script);
    }
    covering_window_gone(covered);
    return alive ? result : QDialog::Rejected;
  }
  dialog.setResult(QDialog::Rejected);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  script->drive(dialog);
  close_driven(dialog);
  covering_window_gone(covered);
  return alive ? dialog.result() : QDialog::Rejected;
}

UnscriptedDialogHandler set_unscripted_dialog_handler(UnscriptedDialogHandler handler) {
  return std::exchange(unscripted_handler(), std::move(handler));
}

QString qt_file_filter(const QString& filter) {
  if (filter.isEmpty()) return QString();
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    result << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
  }
  // A lone pattern list without a name still filters.
  if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty()) {
    result << parts.last().split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
  }
  return result.join(QStringLiteral(";;"));
}

QString with_default_extension(const QString& path, const QString& default_extension) {
  QString ext = default_extension.trimmed();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (path.isEmpty() || ext.isEmpty()) return path;
  const QString name = QFileInfo(path).fileName();
  if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
  return path + QLatin1Char('.') + ext;
}

QString open_file(const QString& title, const QString& filter, const QString& default_extension,
                  const QString& start_dir) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    DialogScript::Answer a =
        scripted(DialogKind::kOpenFile, title, title, MessageIcon::kNone, MessageButtons::kOk, filter);
    return a.cancelled ? QString() : a.text;
  }
  OwnedDialog<QFileDialog> dialog(new QFileDialog(dialog_parent(), title, start_dir, qt_file_filter(filter)));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // A chooser of the desktop's own cannot be answered from a test.
  if (real_dialogs()) dialog->setOption(QFileDialog::DontUseNativeDialog);
  QString ext = default_extension;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  dialog->setDefaultSuffix(ext);
  const int result = dialog.run(
      make_record(DialogKind::kOpenFile, title, title, MessageIcon::kNone, MessageButtons::kOk, filter),
      answer_chooser);
  if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty()) return QString();
  return dialog->selectedFiles().first();
}

QString save_file(const QString& title, const QString& filter, const QString& default_extension,
                  const QString& start_path) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    DialogScript::Answer a =
        scripted(DialogKind::kSaveFile, title, title, MessageIcon::kNone, MessageButtons::kOk, filter);
    return a.cancelled ? QString() : with_default_extension(a.text, default_extension);
  }
  OwnedDialog<QFileDialog> dialog(new QFileDialog(dialog_parent(), title, start_path, qt_file_filter(filter)));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (real_dialogs()) dialog->setOption(QFileDialog::DontUseNativeDialog);
  const int result = dialog.run(
      make_record(DialogKind::kSaveFile, title, title, MessageIcon::kNone, MessageButtons::kOk, filter),
      answer_chooser);
  if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty()) return QString();
  return with_default_extension(dialog->selectedFiles().first(), default_extension);
}

QString choose_folder(const QString& prompt, const QString& start_dir) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    DialogScript::Answer a =
        scripted(DialogKind::kFolder, prompt, prompt, MessageIcon::kNone, MessageButtons::kOk, start_dir);
    return a.cancelled ? QString() : a.text;
  }
  // What QFileDialog::getExistingDirectory shows.
  OwnedDialog<QFileDialog> dialog(new QFileDialog(dialog_parent(), prompt, start_dir));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  if (real_dialogs()) dialog->setOption(QFileDialog::DontUseNativeDialog);
  const int result = dialog.run(
      make_record(DialogKind::kFolder, prompt, prompt, MessageIcon::kNone, MessageButtons::kOk, start_dir),
      answer_chooser);
  if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty()) return QString();
  return dialog->selectedFiles().first();
}

std::optional<FontChoice> choose_font(const QString& name, int size) {
  const UnscriptedGuard guard;
  if (DialogScript::current() && !real_dialogs()) {
    DialogScript::Answer a = scripted(DialogKind::kFont, name, QString(), MessageIcon::kNone,
                                      MessageButtons::kOk, QString::number(size));
    if (a.cancelled) return std::nullopt;
    return a.font;
  }
  OwnedDialog<QFontDialog> dialog(new QFontDialog(QFont(name, size > 0 ? size : 9), dialog_parent()));
  const int result = dialog.run(
      make_record(DialogKind::kFont, name, QString(), MessageIcon::kNone, MessageButtons::kOk, QString::number(size)),
      [](QFontDialog& shown, const DialogScript::Answer& answer) {
        if (answer.cancelled) return shown.reject();
        shown.setCurrentFont(QFont(answer.font.name, answer.font.size));
        shown.accept();
      });
  if (result != QDialog::Accepted || !dialog) return std::nullopt;
  const QFont font = dialog->selectedFont();
  return FontChoice{font.family(), font.pointSize()};
}

}  // namespace platform::ui
