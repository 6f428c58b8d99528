// Alt+F4 twice on the busy window and on the maintenance window while a backup,
// restore, export, import, initialisation or undo runs: neither window goes, the
// work completes on a window that is still there, and its result stands over it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

#include "core/shared/settings_ini.h"
#include "maintenance/backup_window.h"
#include "maintenance/cleanup_window.h"
#include "maintenance/transfer_window.h"
#include "maintenance_test_support.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/busy_closes.h"
#include "support/dialog_script_check.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class BusyCloseTest : public maintenance_test::MaintenanceTest {
 protected:
  struct Step {
    const char* name;
    platform::ui::FormWindow* window;
    std::function<QAbstractButton*()> button;
    QList<MessageAnswer> answers;
    QStringList shown;  // a text ending in "…" is a beginning
  };

  // Clicks the step's button with the closes armed and judges what came of it.
  static void run_under_closes(const Step& step) {
    SCOPED_TRACE(step.name);
    QPointer<platform::ui::FormWindow> window(step.window);
    // The window the user clicks into is the active one.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    DialogScript script;
    for (MessageAnswer answer : step.answers) script.press(answer);
    ASSERT_TRUE(tessaro_test::survives_busy_closes(window, [&] { QTest::mouseClick(step.button(), Qt::LeftButton); }))
        << script.shown_texts().join(" | ").toStdString();
    ASSERT_TRUE(window);
    const QStringList shown = script.shown_texts();
    ASSERT_EQ(shown.size(), step.shown.size()) << shown.join(" | ").toStdString();
    for (int i = 0; i < shown.size(); ++i) {
      if (step.shown[i].endsWith("…")) {
        EXPECT_TRUE(shown[i].startsWith(step.shown[i].chopped(1))) << shown[i].toStdString();
      } else {
        EXPECT_EQ(shown[i], step.shown[i]);
      }
    }
    for (const platform::ui::DialogRecord& record : script.shown())
      EXPECT_EQ(record.owner, window->windowTitle()) << record.text.toStdString();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    // Once the work is over the window closes as usual.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
  }
};

TEST_F(BusyCloseTest, NeitherWindowGoesWhileTheWorkRuns) {
  const QString backups = outside("backups");
  const QString transfer = outside("transfer");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", backups));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "真"));

  const auto backup_window = [&] {
    auto* w = new maintenance::BackupWindow(files());
    w->open_non_modal(nullptr);
    return w;
  };
  const auto transfer_window = [&](int page) {
    auto* w = new maintenance::TransferWindow;
    w->open_non_modal(nullptr);
    w->高级选择夹1->setCurrentIndex(page);
    w->编辑框1->setText(transfer);
    w->编辑框2->setText(transfer);
    return w;
  };
  const auto cleanup_window = [&] {
    auto* w = new maintenance::CleanupWindow(path("hsk"), platform::settings::table_password());
    w->open_non_modal(nullptr);
    w->数据清理选择夹->setCurrentIndex(0);
    return w;
  };

  // The packing lets window messages through every 50 ms: a file big enough that a
  // backup takes longer, whatever the machine.
  const QString big_table = path("spk/zz_busy.edb");
  {
    QFile big(big_table);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int mb = 0; mb < 16; ++mb) {
      for (qsizetype i = 0; i < block.size(); i += 4) *reinterpret_cast<quint32*>(block.data() + i) = QRandomGenerator::global()->generate();
      ASSERT_EQ(big.write(block), block.size());
    }
  }

  // In this order: each restore, import and undo takes what the step before it made.
  maintenance::BackupWindow* backup = backup_window();
  run_under_closes({"backup", backup, [&] { return backup->备份按钮; }, {MessageAnswer::kOk}, {"备份完成"}});
  EXPECT_TRUE(QFileInfo::exists(backups + "/main.fg"));
  // A second backup window, as the user opens one after closing the first.
  backup = backup_window();
  run_under_closes({"second backup", backup, [&] { return backup->备份按钮; }, {MessageAnswer::kOk}, {"备份完成"}});
  // The restore takes table files only, and lets window messages through at its start.
  ASSERT_TRUE(QFile::remove(big_table));
  ASSERT_EQ(maintenance::make_backup(files(), backups, {}).message, "备份完成");
  backup = backup_window();
  run_under_closes({"restore", backup, [&] { return backup->恢复按钮; },
                    {MessageAnswer::kOk, MessageAnswer::kOk}, {"数据将要还原到…", "恢复成功"}});

  maintenance::TransferWindow* exporting = transfer_window(1);
  run_under_closes({"export", exporting, [&] { return exporting->按钮8; }, {MessageAnswer::kOk},
                    {"数据导出到" + transfer + "成功"}});
  maintenance::TransferWindow* importing = transfer_window(0);
  run_under_closes({"import", importing, [&] { return importing->按钮9; },
                    {MessageAnswer::kOk, MessageAnswer::kOk},
                    {"导入数据后，现有数据将全部被覆盖，确定吗？", "导入成功"}});

  maintenance::CleanupWindow* cleanup = cleanup_window();
  run_under_closes({"initialise", cleanup, [&] { return cleanup->大清理按钮; },
                    {MessageAnswer::kYes, MessageAnswer::kOk}, {"…", "清理完成"}});
  cleanup = cleanup_window();
  run_under_closes({"undo", cleanup, [&] { return cleanup->按钮1; }, {MessageAnswer::kOk, MessageAnswer::kOk},
                    {"…", "恢复成功！"}});
}

}  // namespace
