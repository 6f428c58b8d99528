#include "platform/ui/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include "platform/files/files.h"
#include "platform/ui/form_window.h"

namespace platform::ui {

namespace {

constexpr const char* kTransientProperty = "tessaro_transient_window";

// The long file work of the layer below (a folder copy) pumps through this
// layer's pump: no window is freed under the slot that started it.
[[maybe_unused]] const bool kFilePumpSet = (platform::files::set_event_pump(&process_events), true);

// The window the last dialog or transient window to go covered.
QPointer<QWidget>& last_covered_window() {
  static QPointer<QWidget> window;
  return window;
}

// Notes, when a transient window is hidden, the window it covered.
class TransientWatch : public QObject {
 public:
  explicit TransientWatch(QWidget* transient) : QObject(transient) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      covering_window_gone(static_cast<QWidget*>(watched)->parentWidget());
    }
    return QObject::eventFilter(watched, event);
  }
};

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

QWidget* find_window_of_class(const char* class_name) {
  for (const WindowEntry& e : top_level_windows()) {
    if (e.window->inherits(class_name)) return e.window;
  }
  return nullptr;
}

void bring_to_front(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
}

void mark_transient_window(QWidget* window) {
  if (!window) return;
  window->setProperty(kTransientProperty, true);
  window->installEventFilter(new TransientWatch(window));
}

void covering_window_gone(QWidget* covered) {
  if (covered) last_covered_window() = covered->window();
}

bool is_transient_window(const QWidget* window) {
  return window && window->property(kTransientProperty).toBool();
}

namespace {

QPointer<QWidget>& scoped_dialog_owner() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

DialogOwnerScope::DialogOwnerScope(QWidget* window) : previous_(scoped_dialog_owner()) {
  scoped_dialog_owner() = window ? window->window() : nullptr;
}

DialogOwnerScope::~DialogOwnerScope() { scoped_dialog_owner() = previous_; }

QWidget* dialog_owner() {
  if (QWidget* scoped = scoped_dialog_owner(); scoped && scoped->isVisible() && !is_transient_window(scoped))
    return scoped;
  QWidget* window = QApplication::activeWindow();
  if (!window) window = QApplication::activeModalWidget();
  if (!window || !window->isVisible()) {
    // A dialog or transient window that was active has just gone: the system has
    // made no other window active yet, and the window it covered is the one meant.
    // A hidden window is never the owner: it may be one closing to delete itself.
    QWidget* covered = last_covered_window();
    window = covered && covered->isVisible() ? covered : nullptr;
  }
  while (window && is_transient_window(window)) {
    QWidget* covered = window->parentWidget();
    window = covered ? covered->window() : nullptr;
  }
  return window && window->isVisible() ? window : nullptr;
}

bool close_window_by_title(const QString& title) {
  QPointer<QWidget> window = find_window(title);
  if (!window) return false;
  // close() sends the same close event as the title bar's button, so the window's own
  // handlers decide.
  if (!window->close()) return false;
  return !window || !window->isVisible();
}

void process_events() {
  const FreeingDeferred deferred;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void process_events_except_input() {
  const FreeingDeferred deferred;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void pause_ms(int ms) {
  const FreeingDeferred deferred;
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
