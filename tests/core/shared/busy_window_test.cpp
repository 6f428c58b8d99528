#include "core/shared/busy_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ui/windows.h"

using namespace core;

namespace {

// Handles events until `done` holds or `ms` have passed.
bool wait_until(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

int open_busy_windows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<BusyWindow*>(w) && w->isVisible()) ++n;
  }
  return n;
}

class BusyWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* b = qobject_cast<BusyWindow*>(w)) b->force_close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::set_normal_cursor();
  }

  QWidget owner_;
  QTimer* flag_ = new QTimer(&owner_);
};

}  // namespace

TEST_F(BusyWindowTest, ClosesOnTheFirstTickAfterTheFlagTimerStops) {
  set_timer_period(flag_, kBusyFlagPeriod);
  QPointer<BusyWindow> w = open_busy_window(flag_, &owner_);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->size(), QSize(500, 30));
  EXPECT_EQ(w->windowTitle(), "");
  EXPECT_EQ(w->本地时钟->interval(), 500);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // While the flag runs the window stays, tick after tick.
  QTest::qWait(1200);
  EXPECT_TRUE(w);

  set_timer_period(flag_, 0);
  EXPECT_TRUE(wait_until([&] { return w.isNull(); }, 3000));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyWindowTest, ProtocolRefusesASecondRunAndAlwaysClearsTheFlag) {
  bool inner_ran = false;
  int windows_during_work = 0;
  const bool ran = run_with_busy_window(flag_, &owner_, [&] {
    EXPECT_EQ(timer_period(flag_), kBusyFlagPeriod);
    windows_during_work = open_busy_windows();
    // The same operation asked again while it runs: nothing happens.
    inner_ran = run_with_busy_window(flag_, &owner_, [] { ADD_FAILURE() << "ran twice"; });
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(inner_ran);
  EXPECT_EQ(windows_during_work, 1);
  EXPECT_EQ(timer_period(flag_), 0);
  EXPECT_TRUE(wait_until([] { return open_busy_windows() == 0; }, 3000));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyWindowTest, AFlagTimerThatIsGoneEndsTheWait) {
  auto* gone = new QTimer;
  set_timer_period(gone, kBusyFlagPeriod);
  QPointer<BusyWindow> w = open_busy_window(gone, &owner_);
  delete gone;
  EXPECT_TRUE(wait_until([&] { return w.isNull(); }, 3000));
}
