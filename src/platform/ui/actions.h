#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

// Every toolbar button and menu entry a window shows does what its caption says,
// and every framed window bears its own caption. A menu or tool bar entry gets its
// handler through on_triggered or add_action, a platform::ui::ToolBar button its
// own through ToolBar::set_handler; an entry with nothing to do is left without
// action, disabled. The walk below finds an entry that has neither (a plain
// QObject::connect is not seen), and the test main runs it over every window a
// test shows.
namespace platform::ui {

// `handler` runs when the entry is chosen, while `context` lives.
void on_triggered(QAction* action, const QObject* context, std::function<void()> handler);
QAction* add_action(QMenu* menu, const QString& text, const QObject* context, std::function<void()> handler);

// The entry stays in its place, disabled, and does nothing.
void leave_without_action(QAction* action);
void mark_without_action(QWidget* entry);
bool left_without_action(const QObject* entry);

// The captions of the window's toolbar buttons and menu entries (menu bar and its
// menus, tool bars, drop-down menus of toolbar buttons, pop-up menus of the window)
// that have no handler and are not left without action. Entries of a window within
// it are that window's.
QStringList actions_without_handler(const QWidget* window);

// A plain tool bar shows an entry's caption without its mnemonic ("保存(&S)" as
// "保存(S)") and, unlike a button, does not answer Alt+S: each entry of the
// window's plain tool bars whose caption has a mnemonic and that has no shortcut of
// its own takes the mnemonic as its shortcut (and follows a later caption).
// FormWindow does it when first shown.
void give_tool_bar_mnemonics(const QWidget* window);

// Called with a description of each such entry, and of a framed window without a
// caption, when a FormWindow is shown for the first time; nothing is called while
// no handler is set (the program itself).
using UnhandledActionHandler = std::function<void(const QString&)>;
UnhandledActionHandler set_unhandled_action_handler(UnhandledActionHandler handler);
void check_window_actions(const QWidget* window);

}  // namespace platform::ui
