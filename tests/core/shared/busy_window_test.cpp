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

#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"
#include "support/busy_closes.h"

using namespace core;

namespace {

// Handles events until `done` holds or `ms` have passed. The bound is for a window
// that never closes: a loaded machine handles the window's ticks (500 ms apart) late,
// so a bound of a few ticks could end the wait before a window that closes.
constexpr int kNeverMs = 120000;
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
    set_timer_period(flag_, 0);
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
  EXPECT_TRUE(wait_until([&] { return w.isNull(); }, kNeverMs));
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
  EXPECT_TRUE(wait_until([] { return open_busy_windows() == 0; }, kNeverMs));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyWindowTest, AFlagTimerThatIsGoneEndsTheWait) {
  auto* gone = new QTimer;
  set_timer_period(gone, kBusyFlagPeriod);
  QPointer<BusyWindow> w = open_busy_window(gone, &owner_);
  delete gone;
  EXPECT_TRUE(wait_until([&] { return w.isNull(); }, kNeverMs));
}

// Alt+F4 twice on the bar and on the window it covers, code that closes the window,
// its parent or deletes it, all while the work handles window messages: the work
// runs on to its end on windows that are all still there. What was asked to delete
// goes after the work; a close after the work closes.
TEST_F(BusyWindowTest, NoWindowUnderTheWorkClosesOrGoesBeforeItEnds) {
  auto* top = new platform::ui::FormWindow(QStringLiteral("主窗口"), QSize(400, 300));
  top->show();
  QPointer<platform::ui::FormWindow> parent = new platform::ui::FormWindow(QStringLiteral("上级"), QSize(300, 200));
  parent->open_non_modal(top);
  QPointer<platform::ui::FormWindow> opener = new platform::ui::FormWindow(QStringLiteral("备份"), QSize(200, 100));
  opener->open_non_modal(parent);
  auto* flag = new QTimer(opener);
  bool worked_to_the_end = false;
  {
    tessaro_test::BusyCloses closes(opener);
    const bool ran = run_with_busy_window(flag, opener, [&] {
      for (int step = 0; step < 5; ++step) QCoreApplication::processEvents();
      ASSERT_TRUE(closes.sent());
      EXPECT_TRUE(closes.busy_window_stayed());
      EXPECT_TRUE(closes.opener_stayed());
      opener->force_close();
      parent->close();
      top->force_close();
      opener->deleteLater();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_TRUE(opener);
      EXPECT_TRUE(opener->isVisible());
      EXPECT_TRUE(parent->isVisible());
      EXPECT_TRUE(top->isVisible());
      EXPECT_EQ(open_busy_windows(), 1);
      // The flag timer is the opener's: the work's own end still finds it.
      EXPECT_EQ(timer_period(flag), kBusyFlagPeriod);
      worked_to_the_end = true;
    });
    EXPECT_TRUE(ran);
  }
  EXPECT_TRUE(worked_to_the_end);
  EXPECT_EQ(open_busy_windows(), 0);
  // The delete asked for during the work runs once the work is over.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opener.isNull());
  parent->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(parent.isNull());
  EXPECT_TRUE(top->close());
  delete top;
}

// The same for work that follows the protocol by hand and pumps its own messages.
TEST_F(BusyWindowTest, TheHandMadeProtocolHoldsItsWindowsToo) {
  QPointer<platform::ui::FormWindow> opener = new platform::ui::FormWindow(QStringLiteral("统计"), QSize(200, 100));
  opener->open_non_modal(nullptr);
  auto* flag = new QTimer(opener);
  set_timer_period(flag, kBusyFlagPeriod);
  QPointer<BusyWindow> busy = open_busy_window(flag, opener);
  tessaro_test::BusyCloses closes(opener);
  for (int step = 0; step < 5; ++step) platform::ui::process_events();
  EXPECT_TRUE(closes.sent());
  EXPECT_TRUE(closes.busy_window_stayed());
  EXPECT_TRUE(closes.opener_stayed());
  set_timer_period(flag, 0);
  EXPECT_TRUE(busy.isNull() || !busy->isVisible());
  ASSERT_TRUE(opener);
  EXPECT_TRUE(opener->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opener.isNull());
}
