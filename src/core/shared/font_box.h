#pragma once

// The font boxes of the print set-up windows: a text box showing "宋体,11" beside
// a button that opens the font dialog.

#include <QLineEdit>
#include <QString>

namespace core {

// Opens the font dialog on the box's font (`default_text` when the box holds none,
// print_settings.h) and shows the choice in the box; cancelled, the box shows the
// font the dialog started from, so it always holds a whole size the print can take.
void pick_font_into_box(QLineEdit* box, const QString& default_text);

}  // namespace core
