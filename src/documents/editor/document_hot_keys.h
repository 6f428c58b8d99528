#pragma once

// The eight hot keys of goods documents: registered for one window at a time (the
// document window, the goods detail window while it is open, nobody while the print
// set-up window is open), their presses handed to that window's receiver.

#include <functional>

class QWidget;

namespace documents {

// The window that owns the hot keys from now on and what receives a press (the
// identifier of the key pressed).
void set_hotkey_target(QWidget* window, std::function<void(int)> receiver);
// Registers the eight keys of [商品单据快捷] 物流数 (kind 1) or 明细数 (kind 2) for
// the target window; the identifiers go to documents.shortcut_key_codes.
void load_shortcut_keys(int kind);
// Releases the eight keys of the target window.
void release_shortcut_keys();

}  // namespace documents
