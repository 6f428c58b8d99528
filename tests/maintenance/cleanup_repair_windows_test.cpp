// The cleanup and the repair windows as a user works them.
#include <gtest/gtest.h>

#include <QTest>

#include "maintenance/cleanup_window.h"
#include "maintenance/repair_window.h"
#include "maintenance_test_support.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class CleanupRepairWindowTest : public maintenance_test::MaintenanceTest {};

TEST_F(CleanupRepairWindowTest, TheEndDateIsKeptInTheStartYear) {
  auto* window = new maintenance::CleanupWindow(path("hsk"), platform::settings::table_password());
  window->open_non_modal(nullptr);
  EXPECT_GT(window->组合框70->count(), 0);
  EXPECT_TRUE(screenshot(window, "cleanup_window.png"));
  window->数据清理选择夹->setCurrentIndex(2);
  window->日期框3->setDate(QDate(2026, 3, 1));
  DialogScript script;
  script.press(MessageAnswer::kOk);
  window->日期框4->setDate(QDate(2027, 5, 20));
  EXPECT_EQ(script.shown_texts(), QStringList{"选择错误，只能选择单年的时间范围。"});
  EXPECT_EQ(window->日期框4->date(), QDate(2026, 5, 20));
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
