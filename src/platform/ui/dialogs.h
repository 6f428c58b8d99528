#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Message boxes, input boxes and choosers of files, folders and fonts. Every window
// asks the user through these calls, so a test can answer them with a DialogScript
// (dialog_script.h) instead of a real dialog.
namespace platform::ui {

enum class MessageIcon { kNone, kInformation, kQuestion, kWarning, kError };
// kSaveDiscardCancel: 保存 / 不保存 / 取消, for typing about to be left (kSave,
// kDiscard, kCancel).
enum class MessageButtons { kOk, kOkCancel, kYesNo, kSaveDiscardCancel };
enum class MessageAnswer { kOk, kCancel, kYes, kNo, kSave, kDiscard };

// Shows a message box over the active window and returns the button chosen. Closing the
// box without a button counts as Cancel (OK/Cancel, Save/Discard/Cancel), No (Yes/No)
// or OK (OK alone); so does a box that went with its window before an answer.
// `default_button` is the button that Enter presses; without it the first button.
MessageAnswer message_box(const QString& text, const QString& title = QString(),
                          MessageIcon icon = MessageIcon::kNone, MessageButtons buttons = MessageButtons::kOk,
                          std::optional<MessageAnswer> default_button = std::nullopt);

// Typing not saved yet, on leaving its record or its window: one box asks `question`
// with 保存 (runs `save`), 不保存 (the typing goes) and 取消 (stay with it). True when
// the caller may go on; false to stay: 取消, Escape, the box closed or gone without
// an answer, or a save that was refused (it has said why).
bool settle_pending_typing(const QString& question, const QString& title, const std::function<bool()>& save);
// The question of a window that holds one record's typing: "<where>有未保存的修改，是否保存？".
QString pending_typing_question(const QString& where);

// The icon a message box shows, from what the caller says the box is, never from
// its words. A box with a choice asks: the question icon, unless the caller gave a
// warning or an error. A box with OK alone asks nothing: a done message ("保存完成",
// "到底了") is given as information, a refusal as a warning, a failure as an error;
// one given as nothing (or as a question) shows the warning icon of a refusal.
MessageIcon shown_message_icon(MessageIcon icon, MessageButtons buttons);

// The width a message box takes at least, so that its title shows whole beside the
// window frame's own buttons.
int message_box_title_width(const QString& title);

// The program's about box (one OK button).
void about_box(const QString& title, const QString& text);

// Asks for one line of text; nullopt when the user cancels (an empty answer is "").
std::optional<QString> input_box(const QString& prompt, const QString& title = QString(),
                                 const QString& initial = QString(), bool masked = false);

// File choosers. `filter` is written "名称|*.jpg;*.bmp", several pairs joined by "|";
// `default_extension` ("edb" or ".edb") is added to a name typed without one. The
// chosen path, or the empty text when the user cancels.
QString open_file(const QString& title, const QString& filter = QString(),
                  const QString& default_extension = QString(), const QString& start_dir = QString());
QString save_file(const QString& title, const QString& filter = QString(),
                  const QString& default_extension = QString(), const QString& start_path = QString());

// Folder chooser with a prompt; the empty text when the user cancels.
QString choose_folder(const QString& prompt, const QString& start_dir = QString());

struct FontChoice {
  QString name;
  int size = 9;  // points
};
// Font chooser preset with a face name and size; nullopt when the user cancels.
std::optional<FontChoice> choose_font(const QString& name, int size);

// Runs a dialog modally and returns its result code (QDialog::Accepted or Rejected).
// Under a DialogScript the dialog is shown, handed to the script's next driver and then
// closed as the user would close it; no nested event loop runs. Every modal dialog of
// the program goes through here (FormWindow::open_modal does).
int exec_modal(QDialog& dialog);

// Where no user can answer (the test programs), a handler set here hears of every
// dialog and modal window met while no DialogScript is answering. Such a dialog is not
// shown: it is answered as cancelled, so a test that forgot its script fails instead of
// waiting for ever. Normal running sets none. Returns the handler set before; an empty
// handler removes it.
using UnscriptedDialogHandler = std::function<void(const QString& description)>;
UnscriptedDialogHandler set_unscripted_dialog_handler(UnscriptedDialogHandler handler);

// "名称|*.jpg;*.bmp|全部|*.*" → "名称 (*.jpg *.bmp);;全部 (*.*)" as Qt's choosers want it.
QString qt_file_filter(const QString& filter);
// Adds the default extension to a path whose file name has none.
QString with_default_extension(const QString& path, const QString& default_extension);

}  // namespace platform::ui
