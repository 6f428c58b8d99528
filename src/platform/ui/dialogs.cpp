#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <utility>

#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"

namespace platform::ui {

namespace {

QWidget* dialog_parent() { return QApplication::activeWindow(); }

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
  }
  return QMessageBox::Ok;
}

DialogScript::Answer scripted(DialogKind kind, const QString& text, const QString& title,
                              MessageIcon icon = MessageIcon::kNone,
                              MessageButtons buttons = MessageButtons::kOk,
                              const QString& detail = QString()) {
  DialogRecord record;
  record.detail = detail;
  record.kind = kind;
  record.text = text;
  record.title = title;
  record.icon = icon;
  record.buttons = buttons;
  return DialogScript::current()->answer(record);
}

}  // namespace

QString dialog_caption(const QString& title) {
  if (!title.trimmed().isEmpty()) return title;
  const QWidget* owner = dialog_parent();
  const QString caption = owner ? owner->window()->windowTitle().trimmed() : QString();
  // A blank, where the window has no caption either: still not the file name.
  return caption.isEmpty() ? QStringLiteral(" ") : caption;
}

MessageAnswer message_box(const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons,
                          std::optional<MessageAnswer> default_button) {
  const UnscriptedGuard guard;
  if (DialogScript::current()) {
    return scripted(DialogKind::kMessage, text, title, icon, buttons).button;
  }
  QMessageBox box(qt_icon(icon), dialog_caption(title), text, QMessageBox::NoButton, dialog_parent());
  MessageAnswer first = MessageAnswer::kOk;
  MessageAnswer escape = MessageAnswer::kOk;
  switch (buttons) {
    case MessageButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      escape = MessageAnswer::kCancel;
      break;
    case MessageButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      first = MessageAnswer::kYes;
      escape = MessageAnswer::kNo;
      break;
  }
  const MessageAnswer preset = default_button.value_or(first);
  if (box.button(qt_button(preset))) box.setDefaultButton(qt_button(preset));
  box.setEscapeButton(qt_button(escape));
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return MessageAnswer::kOk;
    case QMessageBox::Cancel:
      return MessageAnswer::kCancel;
    case QMessageBox::Yes:
      return MessageAnswer::kYes;
    case QMessageBox::No:
      return MessageAnswer::kNo;
    default:
      return escape;
  }
}

void about_box(const QString& title, const QString& text) {
  const UnscriptedGuard guard;
  if (DialogScript::current()) {
    scripted(DialogKind::kAbout, text, title, MessageIcon::kInformation);
    return;
  }
  QMessageBox::about(dialog_parent(), title, text);
}

std::optional<QString> input_box(const QString& prompt, const QString& title, const QString& initial,
                                 bool masked) {
  const UnscriptedGuard guard;
  if (DialogScript::current()) {
    DialogScript::Answer a =
        scripted(DialogKind::kInput, prompt, title, MessageIcon::kNone, MessageButtons::kOk, initial);
    if (a.cancelled) return std::nullopt;
    return a.text;
  }
  bool ok = false;
  QString text = QInputDialog::getText(dialog_parent(), dialog_caption(title), prompt,
                                       masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return text;
}

int exec_modal(QDialog& dialog) {
  const UnscriptedGuard guard;
  DialogScript* script = DialogScript::current();
  if (!script) return dialog.exec();
  dialog.setResult(QDialog::Rejected);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  QPointer<QDialog> alive(&dialog);
  script->drive(dialog);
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
  if (DialogScript::current()) {
    DialogScript::Answer a =
        scripted(DialogKind::kOpenFile, title, title, MessageIcon::kNone, MessageButtons::kOk, filter);
    return a.cancelled ? QString() : a.text;
  }
  QFileDialog dialog(dialog_parent(), title, start_dir, qt_file_filter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  QString ext = default_extension;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  dialog.setDefaultSuffix(ext);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString save_file(const QString& title, const QString& filter, const QString& default_extension,
                  const QString& start_path) {
  const UnscriptedGuard guard;
  if (DialogScript::current()) {
    DialogScript::Answer a =
        scripted(DialogKind::kSaveFile, title, title, MessageIcon::kNone, MessageButtons::kOk, filter);
    return a.cancelled ? QString() : with_default_extension(a.text, default_extension);
  }
  QFileDialog dialog(dialog_parent(), title, start_path, qt_file_filter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return with_default_extension(dialog.selectedFiles().first(), default_extension);
}

QString choose_folder(const QString& prompt, const QString& start_dir) {
  const UnscriptedGuard guard;
  if (DialogScript::current()) {
    DialogScript::Answer a =
        scripted(DialogKind::kFolder, prompt, prompt, MessageIcon::kNone, MessageButtons::kOk, start_dir);
    return a.cancelled ? QString() : a.text;
  }
  return QFileDialog::getExistingDirectory(dialog_parent(), prompt, start_dir, QFileDialog::ShowDirsOnly);
}

std::optional<FontChoice> choose_font(const QString& name, int size) {
  const UnscriptedGuard guard;
  if (DialogScript::current()) {
    DialogScript::Answer a = scripted(DialogKind::kFont, name, QString(), MessageIcon::kNone,
                                      MessageButtons::kOk, QString::number(size));
    if (a.cancelled) return std::nullopt;
    return a.font;
  }
  bool ok = false;
  QFont font = QFontDialog::getFont(&ok, QFont(name, size > 0 ? size : 9), dialog_parent());
  if (!ok) return std::nullopt;
  return FontChoice{font.family(), font.pointSize()};
}

}  // namespace platform::ui
