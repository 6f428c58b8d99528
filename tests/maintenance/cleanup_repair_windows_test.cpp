// The cleanup and the repair windows as a user works them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTableView>
#include <QTest>

#include "maintenance/cleanup_window.h"
#include "maintenance/repair_window.h"
#include "maintenance_test_support.h"
#include "platform/settings/passwords.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class CleanupRepairWindowTest : public maintenance_test::MaintenanceTest {};

// The end date is judged once the user has chosen it: typed and Enter, or picked
// in its calendar; arrows in the calendar and Escape say nothing and keep it.
TEST_F(CleanupRepairWindowTest, TheEndDateIsKeptInTheStartYearOnceChosen) {
  auto* window = new maintenance::CleanupWindow(path("hsk"), platform::settings::table_password());
  window->open_non_modal(nullptr);
  EXPECT_GT(window->组合框70->count(), 0);
  EXPECT_TRUE(screenshot(window, "cleanup_window.png"));
  window->数据清理选择夹->setCurrentIndex(2);
  window->日期框3->setDate(QDate(2026, 3, 1));
  QDateEdit* end = window->日期框4;
  platform::ui::show_stored_date(end, QDate(2026, 12, 30));
  QApplication::setActiveWindow(window);
  end->setFocus();
  QApplication::processEvents();
  const auto open_calendar = [end] {
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(end->width() - 6, end->height() / 2));
    QApplication::processEvents();
    return end->calendarWidget()->findChild<QTableView*>();
  };
  const auto in_calendar = [](QWidget* view, Qt::Key key) {
    QTest::keyClick(view, key);
    QApplication::processEvents();
  };

  DialogScript script;
  QWidget* view = open_calendar();
  ASSERT_TRUE(view && end->calendarWidget()->isVisible());
  for (int i = 0; i < 3; ++i) in_calendar(view, Qt::Key_Right);  // into 2027
  in_calendar(view, Qt::Key_Escape);
  EXPECT_TRUE(script.shown_texts().isEmpty());
  EXPECT_EQ(end->date(), QDate(2026, 12, 30));

  script.press(MessageAnswer::kOk);
  view = open_calendar();
  ASSERT_TRUE(view);
  for (int i = 0; i < 3; ++i) in_calendar(view, Qt::Key_Right);
  in_calendar(view, Qt::Key_Return);
  EXPECT_EQ(script.shown_texts(), QStringList{"选择错误，只能选择单年的时间范围。"});
  EXPECT_EQ(end->date(), QDate(2026, 1, 2));

  // A year typed digit by digit is judged at Enter, not at its first digit.
  end->setFocus();
  end->setSelectedSection(QDateTimeEdit::YearSection);
  QTest::keyClicks(end, "2027");
  EXPECT_EQ(script.shown_texts().size(), 1);
  script.press(MessageAnswer::kOk);
  QTest::keyClick(end, Qt::Key_Return);
  EXPECT_EQ(script.shown_texts().size(), 2);
  EXPECT_EQ(end->date(), QDate(2026, 1, 2));

  // The start moved to another year since: the cleanup says so and asks nothing.
  window->日期框3->setDate(QDate(2025, 3, 1));
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(window->按钮3, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts().last(), "选择错误，只能选择单年的时间范围。");
  EXPECT_EQ(script.shown_texts().size(), 3);
  EXPECT_EQ(end->date(), QDate(2025, 1, 2));

  // The undo without a copy of an initialisation asks nothing and refuses.
  window->数据清理选择夹->setCurrentIndex(0);
  DialogScript undo;
  undo.press(MessageAnswer::kOk);
  QTest::mouseClick(window->按钮1, Qt::LeftButton);
  EXPECT_EQ(undo.shown_texts(), QStringList{"没有找到上次清理时保存的数据，不能恢复"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  window->force_close();
}

TEST_F(CleanupRepairWindowTest, ASecondRepairFindsNothing) {
  const maintenance::RepairFiles files{path("spk/spkc.edb"), path("spk/cksz.edb"), path("khk/khsz.edb"),
                                       path("数据修复错误记录.txt"), platform::settings::table_password()};
  auto* window = new maintenance::RepairWindow(files);
  window->open_non_modal(nullptr);
  DialogScript script;
  QTest::mouseClick(window->按钮2, Qt::LeftButton);
  QTest::mouseClick(window->按钮2, Qt::LeftButton);
  EXPECT_EQ(window->错误汇总框->toPlainText(), "没有错误");
  EXPECT_TRUE(screenshot(window, "repair_window.png"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  window->force_close();
}

}  // namespace
