// The busy steps of the maintenance windows with the real dialogs: each result
// shows in a real message box over the window that ran the step, which is still open
// when the box is answered; no busy window is left.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "core/shared/busy_window.h"
#include "core/shared/settings_ini.h"
#include "maintenance/backup_window.h"
#include "maintenance/cleanup_window.h"
#include "maintenance/transfer_window.h"
#include "maintenance_test_support.h"
#include "platform/settings/passwords.h"
#include "support/dialog_script_check.h"

namespace {

using platform::ui::MessageAnswer;

// The one test sends every click through this helper, so the owner of each box, the survival of
// the window and the absence of a visible busy window are checked after each step, not once at the
// end.
class BusyResultsTest : public maintenance_test::MaintenanceTest {
 protected:
  // Clicks `button` of `window` with the real dialogs answering `answers` in turn;
  // the texts shown.
  static QStringList click_with_real_dialogs(platform::ui::FormWindow* window, QAbstractButton* button,
                                             const QList<MessageAnswer>& answers) {
    // QPointer turns null when its window is destroyed, which is how a window that went away
    // during the step is noticed after the click.
    QPointer<platform::ui::FormWindow> alive(window);
    // The window the user clicks into is the active one.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    tessaro_test::RealDialogs real;
    // The answers are queued before the click because mouseClick returns only after the button's
    // handler has run, boxes included; queued later, they would come too late.
    for (MessageAnswer answer : answers) real.press(answer);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(alive) << window->windowTitle().toStdString();
    if (!alive) return {};
    for (const platform::ui::DialogRecord& shown : real.shown())
      EXPECT_EQ(shown.owner, window->windowTitle()) << shown.text.toStdString();
    // A busy window that is merely hidden passes; only a visible one fails the step.
    for (QWidget* top : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<core::BusyWindow*>(top) && top->isVisible()) << "a busy window stays open";
    return real.shown_texts();
  }
};

TEST_F(BusyResultsTest, BackupRestoreExportImportInitialiseAndUndo) {
  const QString backups = outside("backups");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", backups));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "真"));
  auto* backup = new maintenance::BackupWindow(files());
  backup->open_non_modal(nullptr);
  EXPECT_EQ(click_with_real_dialogs(backup, backup->备份按钮, {MessageAnswer::kOk}), QStringList{"备份完成"});
  // The restore reads what the backup step above has just written to the same folder, so the order
  // of the two matters. Its first box asks, its second gives the result.
  const QStringList restored =
      click_with_real_dialogs(backup, backup->恢复按钮, {MessageAnswer::kOk, MessageAnswer::kOk});
  // An assertion that ends the test here, since the next line indexes the list.
  ASSERT_EQ(restored.size(), 2);
  EXPECT_TRUE(restored[0].startsWith("数据将要还原到"));
  backup->force_close();

  const QString transfer = outside("transfer");
  auto* transfer_window = new maintenance::TransferWindow;
  transfer_window->open_non_modal(nullptr);
  // Page 1 exports and page 0 imports from the same folder, so the export has to run first.
  transfer_window->高级选择夹1->setCurrentIndex(1);
  transfer_window->编辑框1->setText(transfer);
  EXPECT_EQ(click_with_real_dialogs(transfer_window, transfer_window->按钮8, {MessageAnswer::kOk}),
            QStringList{"数据导出到" + transfer + "成功"});
  transfer_window->高级选择夹1->setCurrentIndex(0);
  transfer_window->编辑框2->setText(transfer);
  // The expected list stands in parentheses because the preprocessor would otherwise split the
  // macro's arguments at the comma inside the braces.
  EXPECT_EQ(click_with_real_dialogs(transfer_window, transfer_window->按钮9, {MessageAnswer::kOk, MessageAnswer::kOk}),
            (QStringList{"导入数据后，现有数据将全部被覆盖，确定吗？", "导入成功"}));
  transfer_window->force_close();

  auto* cleanup = new maintenance::CleanupWindow(path("hsk"), platform::settings::table_password());
  cleanup->open_non_modal(nullptr);
  cleanup->数据清理选择夹->setCurrentIndex(0);
  EXPECT_EQ(click_with_real_dialogs(cleanup, cleanup->大清理按钮, {MessageAnswer::kYes, MessageAnswer::kOk}).size(), 2);
  // The undo needs the copy made by the initialisation one line above; without it a single refusal
  // would show and the count would be 1, not 2.
  EXPECT_EQ(click_with_real_dialogs(cleanup, cleanup->按钮1, {MessageAnswer::kOk, MessageAnswer::kOk}).size(), 2);
  cleanup->force_close();
}

}  // namespace
