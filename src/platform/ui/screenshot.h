#pragma once

#include <QString>

class QWidget;

namespace platform::ui {

// Renders a window (or any unit) as it looks now into a PNG file, also under the
// offscreen platform. False, with last_screenshot_error(), when nothing could be written.
[[nodiscard]] bool save_screenshot(QWidget* widget, const QString& png_path);
QString last_screenshot_error();

}  // namespace platform::ui
