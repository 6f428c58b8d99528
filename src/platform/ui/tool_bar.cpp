/*
 * Builds a toolbar whose buttons are reached by index through two parallel vectors, one of buttons
 * and one of click handlers. A click first emits buttonClicked and then runs the button's handler,
 * if it has one. Opening a drop-down emits dropDownRequested before the menu appears, so it can be
 * filled at that moment. Calls with an index out of range do nothing or return an empty result.
 */
#include "platform/ui/tool_bar.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "platform/ui/actions.h"

namespace platform::ui {

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) {
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setMovable(false);
}

int ToolBar::add_button(const QString& text, const QIcon& icon, bool drop_down) {
  const int index = button_count();
  auto* button = new QToolButton(this);
  button->setText(text);
  button->setIcon(icon);
  button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
  // Taking the focus on a click ends a cell edit in progress, as any button does,
  // so a save button reads what the user has just typed or chosen.
  button->setFocusPolicy(Qt::StrongFocus);
  connect(button, &QToolButton::clicked, this, [this, index] {
    // A receiver of the signal may delete the toolbar; the guard then stops the handler lookup
    // from touching a destroyed object.
    const QPointer<ToolBar> self(this);
    emit buttonClicked(index);
    if (!self) return;
    // A copy: the handler may give the button another one, or close the window.
    const std::function<void()> handler = handlers_[static_cast<size_t>(index)];
    if (handler) handler();
  });
  if (drop_down) {
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    // In this mode only the arrow opens the menu; the rest of the button still clicks.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(menu, &QMenu::aboutToShow, this, [this, index] { emit dropDownRequested(index); });
  }
  addWidget(button);
  buttons_.push_back(button);
  // The empty entry keeps both vectors the same length, so one index serves both.
  handlers_.emplace_back();
  return index;
}

int ToolBar::add_button(const QString& text, std::function<void()> handler) {
  const int index = add_button(text);
  set_handler(index, std::move(handler));
  return index;
}

void ToolBar::set_handler(int index, std::function<void()> handler) {
  if (!button(index)) return;
  handlers_[static_cast<size_t>(index)] = std::move(handler);
}

void ToolBar::set_without_action(int index) {
  if (QToolButton* b = button(index)) mark_without_action(b);
}

bool ToolBar::has_handler(int index) const {
  return index >= 0 && index < button_count() && handlers_[static_cast<size_t>(index)] != nullptr;
}

QToolButton* ToolBar::button(int index) const {
  if (index < 0 || index >= button_count()) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

QString ToolBar::button_text(int index) const {
  QToolButton* b = button(index);
  return b ? b->text() : QString();
}

void ToolBar::set_button_text(int index, const QString& text) {
  if (QToolButton* b = button(index)) b->setText(text);
}

// Also false while the toolbar or its window is disabled, since Qt counts the parents in.
bool ToolBar::is_button_enabled(int index) const {
  QToolButton* b = button(index);
  return b && b->isEnabled();
}

void ToolBar::set_button_enabled(int index, bool enabled) {
  if (QToolButton* b = button(index)) b->setEnabled(enabled);
}

// Null for a button made without a drop-down as well as for a bad index.
QMenu* ToolBar::drop_down_menu(int index) const {
  QToolButton* b = button(index);
  return b ? b->menu() : nullptr;
}

}  // namespace platform::ui
