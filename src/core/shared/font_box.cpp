/*
 * Runs the font dialog for a text box and writes the resulting font back as text.
 */
#include "core/shared/font_box.h"

#include "core/shared/print_settings.h"
#include "platform/ui/dialogs.h"

namespace core {

void pick_font_into_box(QLineEdit* box, const QString& default_text) {
  // Text without a comma splits into one part and gives way to the default.
  if (box->text().split(u',').size() < 2) box->setText(default_text);
  const FontText start = font_of_box_text(box->text(), default_text);
  const auto chosen = platform::ui::choose_font(start.name, start.size);
  box->setText(chosen ? font_box_text(chosen->name, chosen->size) : font_box_text(start.name, start.size));
}

}  // namespace core
