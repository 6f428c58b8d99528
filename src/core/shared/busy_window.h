#pragma once

// The notice that covers a long operation run on the window thread.
//
// The operation says that it runs through a flag timer of its own window: the
// timer's period is non-zero while the work runs and 0 when it is done. Setting the
// period to 0 (set_timer_period) closes the busy windows over that timer at once,
// before the caller shows the work's result; the window also polls the period every
// 500 ms and closes itself once it is 0 (a timer stopped some other way). While it
// is open the mouse shows the wait pointer and the program's other windows take no
// input (it is application-modal): no other window writes while the operation
// handles window messages. It is a transient window (platform/ui/windows.h): a
// message shown while it is up stands over the window it covers, never over it.
// Until the work ends it holds itself and the window it covers, with the windows
// that one stands over (platform::ui::WindowHold): Alt+F4 on the bar, a close of the
// covered window or of a parent is refused, so the work never runs on a window that
// is gone, and its result has a window to stand over. The work still takes what it
// needs from the window by value.
// The protocol every caller follows:
//   1. a non-zero period of the flag timer means the work already runs: return;
//   2. set the period to 500;
//   3. open_busy_window(flag timer, own window);
//   4. do the work, letting window messages be handled inside long loops;
//   5. set the period back to 0 on every way out.
// run_with_busy_window() does exactly that around the work it is given.

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/ui/form_window.h"

namespace core {

inline constexpr int kBusyFlagPeriod = 500;

// The period of a timer unit: its interval while it runs, 0 when stopped.
int timer_period(const QTimer* timer);
// A period of 0 stops the timer and closes the busy windows over it; any other
// starts it with that interval.
void set_timer_period(QTimer* timer, int milliseconds);

class BusyWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  BusyWindow(QTimer* flag_timer, QWidget* parent);

  QTimer* 本地时钟;

  QTimer* flag_timer() const { return flag_timer_; }

  // The work has ended: the hold goes and the window closes.
  void end_work();

 protected:
  void on_created() override;
  void on_destroyed() override;

 private:
  void busy_window_timer();

  QPointer<QTimer> flag_timer_;
  std::unique_ptr<platform::ui::WindowHold> hold_;
};

// Opens the busy window over `parent`, application-modal without a nested event
// loop, for the operation whose flag timer is given. The window deletes itself when
// it closes.
BusyWindow* open_busy_window(QTimer* flag_timer, QWidget* parent);

// Steps 1 to 5 of the protocol around `work`: false (and nothing done) when the
// flag timer says the work already runs.
bool run_with_busy_window(QTimer* flag_timer, QWidget* parent, const std::function<void()>& work);

}  // namespace core
