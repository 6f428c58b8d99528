#pragma once

// Closes that come while busy work runs: as soon as a busy window shows (the work
// handles window messages), Alt+F4 twice in quick succession on the busy window
// and on the window it covers, each as the window system sends it, then whatever
// deletes are waiting run at once, as they may inside the work's message handling.
// What the windows did with the closes is noted for the test to judge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/ui/windows.h"

namespace tessaro_test {

class BusyCloses {
 public:
  explicit BusyCloses(QWidget* opener) : opener_(opener) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { try_closes(); });
    timer_.start();
  }
  BusyCloses(const BusyCloses&) = delete;
  BusyCloses& operator=(const BusyCloses&) = delete;

  // The closes were sent while a busy window showed.
  bool sent() const { return sent_; }
  // Right after the closes and the deletes: the busy window and the opener were
  // still there and on screen.
  bool busy_window_stayed() const { return busy_stayed_; }
  bool opener_stayed() const { return opener_stayed_; }

 private:
  static QWidget* busy_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && platform::ui::is_transient_window(w)) return w;
    }
    return nullptr;
  }

  static void alt_f4(QWidget* window) {
    if (!window || !window->windowHandle()) return;
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
  }

  void try_closes() {
    QPointer<QWidget> busy = busy_window();
    if (sent_ || !busy) return;
    timer_.stop();
    sent_ = true;
    for (int round = 0; round < 2; ++round) {
      alt_f4(busy);
      alt_f4(opener_);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    busy_stayed_ = busy && busy->isVisible();
    opener_stayed_ = opener_ && opener_->isVisible();
  }

  QPointer<QWidget> opener_;
  QTimer timer_;
  bool sent_ = false;
  bool busy_stayed_ = false;
  bool opener_stayed_ = false;
};

// Runs `action` (a click that starts busy work over `opener`) with the closes armed,
// then lets waiting deletes run: success when the closes came while a busy window
// showed, neither window went, and `opener` is still there and on screen after.
inline ::testing::AssertionResult survives_busy_closes(QWidget* opener, const std::function<void()>& action) {
  QPointer<QWidget> alive(opener);
  bool sent = false, busy_stayed = false, opener_stayed = false;
  {
    BusyCloses closes(opener);
    action();
    sent = closes.sent();
    busy_stayed = closes.busy_window_stayed();
    opener_stayed = closes.opener_stayed();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!sent) return ::testing::AssertionFailure() << "no busy window showed";
  if (!busy_stayed) return ::testing::AssertionFailure() << "the busy window went under its work";
  if (!opener_stayed) return ::testing::AssertionFailure() << "the window went under its work";
  if (!alive || !alive->isVisible()) return ::testing::AssertionFailure() << "the window went after its work";
  return ::testing::AssertionSuccess();
}

}  // namespace tessaro_test
