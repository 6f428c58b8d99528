#include "core/shared/busy_window.h"

#include <QList>

#include "platform/ui/windows.h"

namespace core {

namespace {

QList<QPointer<BusyWindow>>& open_busy_windows() {
  static QList<QPointer<BusyWindow>> windows;
  return windows;
}

// The operation of `flag_timer` has ended: its busy windows go now, before the
// caller shows what the work came to.
void close_busy_windows(const QTimer* flag_timer) {
  QList<QPointer<BusyWindow>>& windows = open_busy_windows();
  windows.removeAll(QPointer<BusyWindow>());
  const QList<QPointer<BusyWindow>> open = windows;
  for (const QPointer<BusyWindow>& window : open) {
    if (window && window->flag_timer() == flag_timer) window->end_work();
  }
}

}  // namespace

int timer_period(const QTimer* timer) { return timer && timer->isActive() ? timer->interval() : 0; }

void set_timer_period(QTimer* timer, int milliseconds) {
  if (!timer) return;
  if (milliseconds <= 0) {
    timer->stop();
    close_busy_windows(timer);
  } else {
    timer->start(milliseconds);
  }
}

BusyWindow::BusyWindow(QTimer* flag_timer, QWidget* parent)
    : FormWindow(QString(), QSize(500, 30), parent), flag_timer_(flag_timer) {
  // A plain bar: no caption, no close button, no time-out.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(500, 30);
  platform::ui::mark_transient_window(this);
  本地时钟 = new QTimer(this);
  本地时钟->setObjectName(QStringLiteral("本地时钟"));
  本地时钟->setInterval(500);
  connect(本地时钟, &QTimer::timeout, this, &BusyWindow::busy_window_timer);
  hold_ = std::make_unique<platform::ui::WindowHold>(this);
}

void BusyWindow::end_work() {
  hold_.reset();
  本地时钟->stop();
  if (isVisible()) force_close();
}

void BusyWindow::on_created() {
  const QPoint origin = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(origin + QPoint(50, 50));
  platform::ui::set_wait_cursor();
  本地时钟->start();
}

void BusyWindow::busy_window_timer() {
  // A flag timer that is gone cannot signal any more: its operation has ended.
  if (timer_period(flag_timer_) != 0) return;
  end_work();
}

void BusyWindow::on_destroyed() { platform::ui::set_normal_cursor(); }

BusyWindow* open_busy_window(QTimer* flag_timer, QWidget* parent) {
  auto* window = new BusyWindow(flag_timer, parent);
  open_busy_windows() << QPointer<BusyWindow>(window);
  // Application-modal: a click into another window while the work handles window
  // messages would start a second writer in the middle of this one.
  window->setWindowModality(Qt::ApplicationModal);
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
  return window;
}

bool run_with_busy_window(QTimer* flag_timer, QWidget* parent, const std::function<void()>& work) {
  if (timer_period(flag_timer) != 0) return false;
  set_timer_period(flag_timer, kBusyFlagPeriod);
  open_busy_window(flag_timer, parent);
  struct Reset {
    QTimer* timer;
    ~Reset() { set_timer_period(timer, 0); }
  } reset{flag_timer};
  work();
  return true;
}

}  // namespace core
