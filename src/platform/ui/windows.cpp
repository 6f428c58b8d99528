#include "platform/ui/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace platform::ui {

namespace {

bool is_program_window(const QWidget* w) {
  if (!w->isWindow() || !w->isVisible()) return false;
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::vector<WindowEntry> top_level_windows() {
  std::vector<WindowEntry> result;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (is_program_window(w)) result.push_back({w, w->windowTitle()});
  }
  return result;
}

QWidget* find_window(const QString& title) {
  for (const WindowEntry& e : top_level_windows()) {
    if (e.title == title) return e.window;
  }
  return nullptr;
}

bool close_window_by_title(const QString& title) {
  QPointer<QWidget> window = find_window(title);
  if (!window) return false;
  // close() sends the same close event as the title bar's button, so the window's own
  // handlers decide.
  if (!window->close()) return false;
  return !window || !window->isVisible();
}

void process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void pause_ms(int ms) {
  QDeadlineTimer deadline(ms > 0 ? ms : 0);
  // Events are handled once more after the last sleep: on a busy machine that sleep can
  // overrun the deadline, and what fell due during the pause must still run.
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (deadline.hasExpired()) break;
    QThread::msleep(std::min<qint64>(5, deadline.remainingTime()));
  }
}

void set_wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void set_normal_cursor() {
  // Only the pointer this operation set: others still running keep theirs.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace platform::ui
