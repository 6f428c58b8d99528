#include "core/shared/busy_window.h"

#include "platform/ui/windows.h"

namespace core {

int timer_period(const QTimer* timer) { return timer && timer->isActive() ? timer->interval() : 0; }

void set_timer_period(QTimer* timer, int milliseconds) {
  if (!timer) return;
  if (milliseconds <= 0) {
    timer->stop();
  } else {
    timer->start(milliseconds);
  }
}

BusyWindow::BusyWindow(QTimer* flag_timer, QWidget* parent)
    : FormWindow(QString(), QSize(500, 30), parent), flag_timer_(flag_timer) {
  // A plain bar: no caption, no close button, no time-out.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(500, 30);
  本地时钟 = new QTimer(this);
  本地时钟->setObjectName(QStringLiteral("本地时钟"));
  本地时钟->setInterval(500);
  connect(本地时钟, &QTimer::timeout, this, &BusyWindow::busy_window_timer);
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
  本地时钟->stop();
  force_close();
}

void BusyWindow::on_destroyed() { platform::ui::set_normal_cursor(); }

BusyWindow* open_busy_window(QTimer* flag_timer, QWidget* parent) {
  auto* window = new BusyWindow(flag_timer, parent);
  window->open_non_modal(parent);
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
