/*
 * Works the carry-forward window as a user does, through its two boxes and its button, and checks
 * both the message shown and the rows left in the balance tables. Each test opens its windows
 * under a clock fixed in March 2026 and runs them through carry(), which returns the message.
 * Dialogs go to the fixture's script, except where a test puts up real ones for one run.
 */
#include "accounting/books/carry_forward_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "carry_forward_test_support.h"
#include "core/shared/busy_window.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"

namespace {

using accounting::CarryForwardWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class CarryForwardWindowTest : public carry_forward_test::CarryForwardBookTest {
 protected:
  void SetUp() override {
    CarryForwardBookTest::SetUp();
    // Must be set before a window opens, because open_window() passes today's date and the first
    // test expects 2026 and 3 in the boxes.
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  }
  void TearDown() override {
    // The clock is not part of the fixture object, so without this the fixed date would carry over
    // into later tests.
    platform::text::set_clock_for_tests(QDateTime());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    CarryForwardBookTest::TearDown();
  }

  std::unique_ptr<CarryForwardWindow> open_window() {
    auto w = std::make_unique<CarryForwardWindow>(files_, platform::text::today());
    w->show();
    QApplication::processEvents();
    return w;
  }

  // Types the period and clicks 开始结转; the message shown.
  platform::ui::DialogRecord carry(CarryForwardWindow& w, const QString& year, const QString& month) {
    w.编辑框1->setText(year);
    w.编辑框2->setText(month);
    // The fixture's script, or the real dialogs of a test.
    DialogScript& script = *DialogScript::current();
    // The answer is queued before the click because the message comes up while the click is still
    // being handled.
    script.press(MessageAnswer::kOk);
    const size_t shown = script.shown().size();
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    platform::db::close_all_tables();
    // No message, or more than one, gives an empty record, so the caller's check of the text fails
    // instead of reading an older message.
    if (script.shown().size() != shown + 1) return {};
    return script.shown().back();
  }

  DialogScript script_;
};

TEST_F(CarryForwardWindowTest, OpensOnTodaysPeriodAndCarriesForwardTheTypedOne) {
  auto w = open_window();
  EXPECT_EQ(w->windowTitle(), "年末余额结转");
  EXPECT_EQ(w->透明标签3->text(), "结转年度");
  EXPECT_EQ(w->透明标签1->text(), "年");
  EXPECT_EQ(w->透明标签4->text(), "结转月份");
  EXPECT_EQ(w->透明标签2->text(), "月");
  EXPECT_EQ(w->按钮2->text(), "开始结转");
  EXPECT_EQ(w->编辑框1->text(), "2026");
  EXPECT_EQ(w->编辑框2->text(), "3");
  EXPECT_TRUE(screenshot(w.get(), "carry_forward_window.png"));

  // The result of the busy step in the real message box, over the window.
  const platform::ui::DialogRecord done = [&] {
    // Lives only for this one run: when the lambda returns, the fixture's script takes the dialogs
    // again.
    tessaro_test::RealDialogs real;
    return carry(*w, "2026", "3");
  }();
  EXPECT_EQ(done.owner, "年末余额结转");
  EXPECT_EQ(done.text, "结转完成");
  EXPECT_EQ(done.icon, MessageIcon::kInformation);
  // The timer must not be left running once the result has been shown.
  EXPECT_EQ(core::timer_period(w->时钟1), 0);
  // Three subjects come from last December; the fourth, 主营业务收入, has only lines of 2026.
  EXPECT_EQ(first_level_rows(2026, 3).size(), 4);
  EXPECT_EQ(detail_rows(2026, 3), QStringList{"银行存款 工商银行 22000 12000 10000 真"});
}

// A period the boxes cannot give is refused naming the box; nothing is written.
TEST_F(CarryForwardWindowTest, ARefusedPeriodWritesNothing) {
  auto w = open_window();
  // The whole table in record order, so a row added, dropped or changed in any period would show.
  const QStringList before = tessaro_test::sqlite_rows(carry_forward_test::balances_path(files_),
                                                       "SELECT * FROM data ORDER BY rowid");
  // The month is valid in the last case, so the refusal must come from the year box.
  for (const auto& [year, month, message] :
       {std::tuple{"2026", "13", "结转月份只能是1到12之间的整数"},
        std::tuple{"2026", "", "结转月份只能是1到12之间的整数"},
        std::tuple{"2026.5", "3", "结转年度只能是2000到3000之间的整数"}}) {
    const platform::ui::DialogRecord refused = carry(*w, year, month);
    EXPECT_EQ(refused.text, QString::fromUtf8(message));
    EXPECT_EQ(refused.icon, MessageIcon::kWarning);
  }
  EXPECT_EQ(tessaro_test::sqlite_rows(carry_forward_test::balances_path(files_),
                                      "SELECT * FROM data ORDER BY rowid"),
            before);
  // An empty month box taken as 0 would have left its rows under month 0.
  EXPECT_TRUE(detail_rows(2026, 0).isEmpty());
}

// A write that fails is said as a failure, never as "结转完成".
TEST_F(CarryForwardWindowTest, AFailureIsSaidAsSuch) {
  auto w = open_window();
  // Removed after the window is open, so the failure comes up in the run itself.
  ASSERT_TRUE(QFile::remove(carry_forward_test::detail_balances_path(files_)));
  const platform::ui::DialogRecord failed = carry(*w, "2026", "3");
  EXPECT_TRUE(failed.text.startsWith("结转失败（读取上年余额）：")) << failed.text.toStdString();
  EXPECT_EQ(failed.icon, MessageIcon::kError);
  // Last year's balances are read before anything is written, so the first-level table, though
  // intact, gets no March rows either.
  EXPECT_TRUE(first_level_rows(2026, 3).isEmpty());
}

// Two windows side by side, each on its own period, over a voucher table that
// changes between their runs: each run reads the table as it is then.
TEST_F(CarryForwardWindowTest, TwoWindowsSideBySideEachWriteTheirOwnPeriod) {
  // Both windows are open before the April voucher is stored, so figures kept from opening time
  // would give May the wrong sums.
  auto march = open_window();
  auto may = open_window();
  EXPECT_EQ(carry(*march, "2026", "3").text, "结转完成");
  store({{2026, 4, 1, 1, 1, "假", "零售收款", "现金", "现金", "", 1000, 0, "真", true},
         {2026, 4, 1, 1, 2, "假", "零售收款", "主营业务收入", "主营业务收入", "", 0, 1000, "假", true}});
  EXPECT_EQ(carry(*may, "2026", "5").text, "结转完成");
  EXPECT_EQ(first_level_rows(2026, 3).first(), "现金 8500 8200 300 真");
  // May takes in the April line: debits 8000 + 500 + 1000 + 300 = 9800, less credits of 8200,
  // leave 1600.
  EXPECT_EQ(first_level_rows(2026, 5).first(), "现金 9800 8200 1600 真");
  // March run again after May: the April line stays out of March, and May's rows are not
  // disturbed.
  EXPECT_EQ(carry(*march, "2026", "3").text, "结转完成");
  EXPECT_EQ(first_level_rows(2026, 3).first(), "现金 8500 8200 300 真");
  EXPECT_EQ(first_level_rows(2026, 5).first(), "现金 9800 8200 1600 真");
}

}  // namespace
