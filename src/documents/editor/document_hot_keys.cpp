/*
 * Keeps one window and one receiver as the target of the hot keys: keys are registered through a
 * HotKeys object owned by that window, and a press goes to the receiver only while its window is
 * still the target.
 */
#include "documents/editor/document_hot_keys.h"

#include <QPointer>
#include <QWidget>

#include "documents/editor/document_lookups.h"
#include "documents/editor/documents_state.h"
#include "platform/ui/hot_keys.h"

namespace documents {

namespace {

QPointer<QWidget> hotkey_window;
std::function<void(int)> hotkey_receiver;

// A window gets one HotKeys child, made on first use and found again later, so the press signal is
// connected once.
platform::ui::HotKeys* keys_of(QWidget* window) {
  auto* keys = window->findChild<platform::ui::HotKeys*>(QString(), Qt::FindDirectChildrenOnly);
  if (keys) return keys;
  keys = new platform::ui::HotKeys(window);
  keys->setParent(window);
  QObject::connect(keys, &platform::ui::HotKeys::pressed, window, [window](int id) {
    // Only the window that owns the keys now receives them.
    if (window == hotkey_window && hotkey_receiver) hotkey_receiver(id);
  });
  return keys;
}

}  // namespace

void set_hotkey_target(QWidget* window, std::function<void(int)> receiver) {
  hotkey_window = window;
  hotkey_receiver = std::move(receiver);
}

// Identifiers of an earlier load are forgotten here, not released, so release_shortcut_keys comes
// first, while the old window is still the target.
void load_shortcut_keys(int kind) {
  documents.shortcut_key_codes.clear();
  if (!hotkey_window) return;
  platform::ui::HotKeys* keys = keys_of(hotkey_window);
  for (int code : shortcut_key_codes(documents, kind).mid(0, 8))
    documents.shortcut_key_codes.append(keys->register_key(platform::ui::qt_key_from_virtual_key(code)));
}

void release_shortcut_keys() {
  if (hotkey_window) {
    platform::ui::HotKeys* keys = keys_of(hotkey_window);
    for (int id : documents.shortcut_key_codes) keys->release(id);
  }
  documents.shortcut_key_codes.clear();
}

}  // namespace documents
