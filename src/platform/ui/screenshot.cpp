/*
 * Grabs a widget into a pixmap and saves that as PNG, keeping the reason for a failure in one
 * string shared by all calls and cleared at the start of each.
 */
#include "platform/ui/screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace platform::ui {

namespace {

QString& last_error() {
  static QString error;
  return error;
}

}  // namespace

bool save_screenshot(QWidget* widget, const QString& png_path) {
  last_error().clear();
  if (!widget) {
    last_error() = QStringLiteral("no window to render");
    return false;
  }
  widget->ensurePolished();
  const QPixmap picture = widget->grab();
  if (picture.isNull()) {
    last_error() = QStringLiteral("window has no size");
    return false;
  }
  // Missing folders are made first, since saving a pixmap does not create them.
  QDir().mkpath(QFileInfo(png_path).absolutePath());
  if (!picture.save(png_path, "PNG")) {
    last_error() = QStringLiteral("cannot write %1").arg(png_path);
    return false;
  }
  return true;
}

QString last_screenshot_error() { return last_error(); }

}  // namespace platform::ui
