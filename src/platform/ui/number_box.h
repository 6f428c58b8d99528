#pragma once

#include <QString>

class QLineEdit;

namespace platform::ui {

// An amount box: it takes only what platform::text::is_number_entry allows, so a
// letter never stands in it. With a `name`, a key it refuses is said in a tip
// beside the box (platform::text::number_entry_refusal).
void take_numbers_only(QLineEdit* box, const QString& name = QString());

}  // namespace platform::ui
