/*
 * Keeps one QShortcut for each registered key in a map by id and turns its activation into
 * pressed(id). The free function translates Windows key codes into the values register_key takes.
 */
#include "platform/ui/hot_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace platform::ui {

// The window is also the QObject parent, so it deletes this object with itself.
HotKeys::HotKeys(QWidget* window) : QObject(window), window_(window) {}

int HotKeys::register_key(int qt_key) {
  if (qt_key <= 0 || qt_key == Qt::Key_unknown || !window_) return 0;
  for (const auto& [id, shortcut] : shortcuts_) {
    // Two shortcuts on one key would both be ambiguous and neither would fire.
    if (shortcut->key() == QKeySequence(qt_key)) return 0;
  }
  auto* shortcut = new QShortcut(QKeySequence(qt_key), window_);
  shortcut->setContext(Qt::WindowShortcut);
  // Holding the key down gives one pressed signal, not a stream of them.
  shortcut->setAutoRepeat(false);
  // Ids are not handed out again, even after release_all, so an old id cannot release a newer key.
  const int id = next_id_++;
  connect(shortcut, &QShortcut::activated, this, [this, id] { emit pressed(id); });
  shortcuts_[id] = shortcut;
  return id;
}

bool HotKeys::release(int id) {
  auto it = shortcuts_.find(id);
  if (it == shortcuts_.end()) return false;
  // Deleting the shortcut frees the key and ends its connection.
  delete it->second;
  shortcuts_.erase(it);
  return true;
}

void HotKeys::release_all() {
  for (auto& [id, shortcut] : shortcuts_) delete shortcut;
  shortcuts_.clear();
}

int qt_key_from_virtual_key(int vk) {
  // 0x74 is four past 0x70 and gives Key_F5.
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;  // Qt uses the same codes
  const int keypad = Qt::KeypadModifier;
  // The modifier keeps keypad digits apart from the top row: 0x65 gives keypad 5, '5' the plain
  // key.
  if (vk >= 0x60 && vk <= 0x69) return keypad | (Qt::Key_0 + (vk - 0x60));
  switch (vk) {
    case 0x08:
      return Qt::Key_Backspace;
    case 0x09:
      return Qt::Key_Tab;
    case 0x0D:
      return Qt::Key_Return;
    case 0x1B:
      return Qt::Key_Escape;
    case 0x20:
      return Qt::Key_Space;
    case 0x21:
      return Qt::Key_PageUp;
    case 0x22:
      return Qt::Key_PageDown;
    case 0x23:
      return Qt::Key_End;
    case 0x24:
      return Qt::Key_Home;
    case 0x25:
      return Qt::Key_Left;
    case 0x26:
      return Qt::Key_Up;
    case 0x27:
      return Qt::Key_Right;
    case 0x28:
      return Qt::Key_Down;
    case 0x2D:
      return Qt::Key_Insert;
    case 0x2E:
      return Qt::Key_Delete;
    case 0x6A:
      return keypad | Qt::Key_Asterisk;
    case 0x6B:
      return keypad | Qt::Key_Plus;
    case 0x6D:
      return keypad | Qt::Key_Minus;
    case 0x6E:
      return keypad | Qt::Key_Period;
    case 0x6F:
      return keypad | Qt::Key_Slash;
    default:
      // register_key refuses 0, so the result can be passed straight on.
      return 0;
  }
}

}  // namespace platform::ui
