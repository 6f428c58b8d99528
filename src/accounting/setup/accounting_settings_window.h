#pragma once

class QWidget;

namespace accounting {

// Opens "会计设置" non-modal over `parent` (the main window).
void open_accounting_settings_window(QWidget* parent);

}  // namespace accounting
