/*
 * Marks menu and tool bar entries, through dynamic properties, as having a handler or as
 * deliberately left without one, then walks a window to list the captions of entries with neither
 * mark. on_triggered and the two without-action functions write the marks; actions_without_handler
 * gathers the actions and walk_actions reads the marks down through submenus. check_window_actions
 * passes the findings to one handler shared by the whole process. Apart from this,
 * give_tool_bar_mnemonics turns caption mnemonics into shortcuts that follow the caption.
 */
#include "platform/ui/actions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <utility>

#include "platform/ui/tool_bar.h"

namespace platform::ui {

namespace {

const char* const kWithoutAction = "tessaro_without_action";
const char* const kHandled = "tessaro_handled";

bool action_handled(const QAction* action) { return action->property(kHandled).toBool(); }

// Removes each "&", so "保存(&S)" is reported as "保存(S)"; an entry with no caption left, an icon
// alone for instance, is reported by its name.
QString caption_of(const QString& text, const QString& name) {
  QString caption = text;
  caption.remove(QLatin1Char('&'));
  return caption.isEmpty() ? name : caption;
}

// The widget's own window: entries of a window within it are that window's.
bool belongs_to(const QWidget* widget, const QWidget* window) { return widget->window() == window; }

// An action that opens a menu is judged by that menu's entries and never listed itself, so an
// empty submenu adds nothing.
void walk_actions(const QList<QAction*>& actions, QStringList* missing) {
  for (QAction* action : actions) {
    if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
    if (QMenu* menu = action->menu()) {
      walk_actions(menu->actions(), missing);
      continue;
    }
    if (!action_handled(action) && !left_without_action(action))
      missing->append(caption_of(action->text(), action->objectName()));
  }
}

// Three states: not set while the action is unvisited, true when its shortcut came from the
// caption, false when it was visited but took none.
const char* const kMnemonicShortcut = "tessaro_mnemonic_shortcut";

void take_mnemonic(QAction* action) {
  const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
  // setShortcut below emits changed, which calls this function again once the connection exists;
  // this comparison ends that second round. It also covers a caption without a mnemonic on an
  // action without a shortcut, as both sequences are empty.
  if (action->shortcut() == mnemonic) return;
  // A shortcut of the entry's own stays; one taken from an earlier caption follows it.
  if (!action->shortcut().isEmpty() && !action->property(kMnemonicShortcut).toBool()) return;
  action->setProperty(kMnemonicShortcut, true);
  action->setShortcut(mnemonic);
}

UnhandledActionHandler& unhandled_handler() {
  static UnhandledActionHandler handler;
  return handler;
}

}  // namespace

void on_triggered(QAction* action, const QObject* context, std::function<void()> handler) {
  QObject::connect(action, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
  action->setProperty(kHandled, true);
}

QAction* add_action(QMenu* menu, const QString& text, const QObject* context, std::function<void()> handler) {
  QAction* action = menu->addAction(text);
  on_triggered(action, context, std::move(handler));
  return action;
}

void leave_without_action(QAction* action) {
  action->setProperty(kWithoutAction, true);
  action->setEnabled(false);
}

void mark_without_action(QWidget* entry) {
  entry->setProperty(kWithoutAction, true);
  entry->setEnabled(false);
}

bool left_without_action(const QObject* entry) { return entry->property(kWithoutAction).toBool(); }

QStringList actions_without_handler(const QWidget* window) {
  QStringList missing;
  QList<QAction*> actions;
  for (const ToolBar* bar : window->findChildren<ToolBar*>()) {
    if (!belongs_to(bar, window)) continue;
    for (int i = 0; i < bar->button_count(); ++i) {
      QToolButton* button = bar->button(i);
      if (!bar->has_handler(i) && !left_without_action(button))
        missing.append(caption_of(button->text(), QStringLiteral("%1 %2").arg(bar->objectName()).arg(i)));
      // The entries of a drop-down are checked even when its button has a handler.
      if (QMenu* drop_down = bar->drop_down_menu(i)) actions += drop_down->actions();
    }
  }
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    if (belongs_to(bar, window)) actions += bar->actions();
  // A ToolBar is passed over here because its buttons were checked one by one above.
  for (const QToolBar* bar : window->findChildren<QToolBar*>())
    if (belongs_to(bar, window) && !qobject_cast<const ToolBar*>(bar)) actions += bar->actions();
  // Pop-up menus of the window itself (a tree's right-click menu).
  for (const QMenu* menu : window->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    actions += menu->actions();
  walk_actions(actions, &missing);
  // An action can be reached by several routes, a menu and a tool bar for instance; its caption is
  // reported once.
  missing.removeDuplicates();
  return missing;
}

void give_tool_bar_mnemonics(const QWidget* window) {
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!belongs_to(bar, window) || qobject_cast<ToolBar*>(bar)) continue;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || action->menu() || qobject_cast<QWidgetAction*>(action)) continue;
      // A valid property, even false, means the action is already connected, so a repeated call
      // for the window adds no second connection.
      if (action->property(kMnemonicShortcut).isValid()) continue;
      take_mnemonic(action);
      if (!action->property(kMnemonicShortcut).isValid()) action->setProperty(kMnemonicShortcut, false);
      // A caption changed from "保存(&S)" to "另存(&A)" moves a taken shortcut from Alt+S to Alt+A;
      // one changed to have no mnemonic clears it.
      QObject::connect(action, &QAction::changed, action, [action] { take_mnemonic(action); });
    }
  }
}

// Gives back the handler set before, so a caller can restore it later.
UnhandledActionHandler set_unhandled_action_handler(UnhandledActionHandler handler) {
  return std::exchange(unhandled_handler(), std::move(handler));
}

void check_window_actions(const QWidget* window) {
  if (!unhandled_handler()) return;
  // Without a caption of its own, the system would show the program's file name.
  if (window->windowTitle().trimmed().isEmpty() && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
      window->isWindow())
    unhandled_handler()(
        QStringLiteral("a window (%1) has no caption").arg(window->metaObject()->className()));
  for (const QString& caption : actions_without_handler(window))
    unhandled_handler()(
        QStringLiteral("window \"%1\": \"%2\" does nothing when chosen").arg(window->windowTitle(), caption));
}

}  // namespace platform::ui
