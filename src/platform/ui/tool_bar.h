#pragma once

#include <QIcon>
#include <QString>
#include <QToolBar>
#include <functional>
#include <vector>

class QMenu;
class QToolButton;

namespace platform::ui {

// A toolbar whose buttons are addressed by their index (from 0, in the order added;
// separators have none).
class ToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit ToolBar(QWidget* parent = nullptr);

  // A button with an optional drop-down arrow; returns its index. Every button is
  // given what a click does (set_handler) or is left without action, disabled
  // (set_without_action): the walk of a window's actions (actions.h) tells a
  // button that has neither.
  int add_button(const QString& text, const QIcon& icon = QIcon(), bool drop_down = false);
  int add_button(const QString& text, std::function<void()> handler);
  void set_handler(int index, std::function<void()> handler);
  void set_without_action(int index);
  bool has_handler(int index) const;
  int button_count() const { return static_cast<int>(buttons_.size()); }
  QToolButton* button(int index) const;

  QString button_text(int index) const;
  void set_button_text(int index, const QString& text);
  bool is_button_enabled(int index) const;
  void set_button_enabled(int index, bool enabled);
  // The menu of a drop-down button, for the dropDownRequested handler to fill; it is
  // shown when the handler returns.
  QMenu* drop_down_menu(int index) const;

 signals:
  void buttonClicked(int index);
  void dropDownRequested(int index);

 private:
  std::vector<QToolButton*> buttons_;
  std::vector<std::function<void()>> handlers_;
};

}  // namespace platform::ui
