#pragma once

#include <QObject>
#include <QString>
#include <map>

class QShortcut;
class QWidget;

namespace platform::ui {

// Hot keys of one window: a key registered here fires while the window (or any unit
// in it) is active, whatever unit has the focus. Each registration yields an id that
// the pressed signal carries and that releases the key again.
class HotKeys : public QObject {
  Q_OBJECT

 public:
  explicit HotKeys(QWidget* window);

  // A key (Qt::Key_F5 ..., keypad keys with Qt::KeypadModifier). Returns the id (from 1), or 0 when the
  // key is already registered here or is no key.
  int register_key(int qt_key);
  // False when no key has this id.
  bool release(int id);
  void release_all();
  bool is_registered(int id) const { return shortcuts_.count(id) != 0; }

 signals:
  void pressed(int id);

 private:
  QWidget* window_;
  int next_id_ = 1;
  std::map<int, QShortcut*> shortcuts_;
};

// The Qt key for a Windows virtual-key code (0x70 F1 .. 0x87 F24, digits, letters,
// Enter, Esc, arrows, keypad keys with Qt::KeypadModifier), or 0 for codes without one.
int qt_key_from_virtual_key(int virtual_key);

}  // namespace platform::ui
