// The backup and the transfer windows as a user works them.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/shared/settings_ini.h"
#include "maintenance/backup_window.h"
#include "maintenance/transfer_window.h"
#include "maintenance_test_support.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"
#include "support/write_fault.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class MaintenanceWindowTest : public maintenance_test::MaintenanceTest {};

// The mode shown as stored is the mode a save keeps: a path typed over the stored
// one saves without a click on the mode it shows, and a click changes the mode.
TEST_F(MaintenanceWindowTest, TheShownModeIsSavedWithATypedPath) {
  const QString directory = outside("backups");
  const QString typed = outside("typed");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", directory));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "假"));
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  auto* window = new maintenance::BackupWindow(files());
  window->open_non_modal(nullptr);
  EXPECT_EQ(window->编辑框1->text(), directory);
  EXPECT_TRUE(window->单选框1->isChecked());
  EXPECT_TRUE(screenshot(window, "backup_window.png"));
  window->编辑框1->selectAll();
  QTest::keyClicks(window->编辑框1, typed);
  QTest::mouseClick(window->按钮1, Qt::LeftButton);
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, typed);
  EXPECT_EQ(maintenance::read_backup_settings(files()).mode, "假");
  QTest::mouseClick(window->单选框2, Qt::LeftButton);
  QTest::mouseClick(window->按钮1, Qt::LeftButton);
  QTest::mouseClick(window->备份按钮, Qt::LeftButton);
  ASSERT_EQ(script.shown_texts(), (QStringList{"设置保存成功", "设置保存成功", "备份完成"}));
  EXPECT_EQ(maintenance::read_backup_settings(files()).mode, "真");
  EXPECT_TRUE(QFileInfo::exists(typed + "/main.fg"));
  // Cancelling the question restores nothing.
  DialogScript restore;
  restore.press(MessageAnswer::kCancel);
  QTest::mouseClick(window->恢复按钮, Qt::LeftButton);
  ASSERT_EQ(restore.shown().size(), 1u);
  EXPECT_TRUE(restore.shown()[0].text.startsWith("数据将要还原到"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  window->force_close();
}

// A directory an older version stored where no backup may go (the program
// directory itself, which its 备份 stored unchecked) is not judged again when only
// the mode is changed beside it: the mode is saved, the directory stays as stored,
// and the backup refuses it when it would pack there. A directory typed so is refused.
TEST_F(MaintenanceWindowTest, AStoredDirectoryIsNotJudgedAgainWhenOnlyTheModeChanges) {
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", dir_));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "假"));
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  auto* window = new maintenance::BackupWindow(files());
  window->open_non_modal(nullptr);
  QTest::mouseClick(window->单选框2, Qt::LeftButton);
  QTest::mouseClick(window->按钮1, Qt::LeftButton);
  EXPECT_EQ(maintenance::read_backup_settings(files()).mode, "真");
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, dir_);
  window->编辑框1->selectAll();
  QTest::keyClicks(window->编辑框1, path("xsk"));
  QTest::mouseClick(window->按钮1, Qt::LeftButton);
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, dir_);
  window->编辑框1->selectAll();
  QTest::keyClicks(window->编辑框1, dir_);
  QTest::mouseClick(window->备份按钮, Qt::LeftButton);
  const QStringList shown = script.shown_texts();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0], "设置保存成功");
  EXPECT_TRUE(shown[1].contains("xsk")) << shown[1].toStdString();
  EXPECT_TRUE(shown[2].startsWith("不能将备份数据放到安装目录")) << shown[2].toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("main.fg")));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  window->force_close();
}

// Closing with a directory typed or a mode chosen and not saved asks: 取消 keeps the
// window and what was typed, 不保存 closes and stores nothing, 保存 stores both. A
// folder chooser closed without a folder leaves the typed path, and a window whose
// boxes show what is stored closes without a word.
TEST_F(MaintenanceWindowTest, ClosingWithSettingsNotSavedAsks) {
  const QString stored = outside("backups");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", stored));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "假"));
  const QString question = platform::ui::pending_typing_question(QString::fromUtf8(maintenance::kBackupTitle));
  struct Case {
    bool type_path;
    bool click_mode;
    MessageAnswer answer;
  };
  for (const Case c : {Case{true, false, MessageAnswer::kCancel}, Case{false, true, MessageAnswer::kDiscard},
                       Case{true, true, MessageAnswer::kSave}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    const QString typed = outside("typed");
    auto* window = new maintenance::BackupWindow(files());
    window->open_non_modal(nullptr);
    if (c.type_path) {
      window->编辑框1->selectAll();
      QTest::keyClicks(window->编辑框1, typed);
      DialogScript chooser;
      chooser.enter(QString());
      QTest::mouseClick(window->按钮2, Qt::LeftButton);
      EXPECT_EQ(window->编辑框1->text(), typed);
    }
    if (c.click_mode) QTest::mouseClick(window->单选框2, Qt::LeftButton);
    DialogScript script;
    script.press_on(question, c.answer).press_on("设置保存成功", MessageAnswer::kOk);
    window->close();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(script.shown_texts().value(0), question);
    const maintenance::BackupSettings now = maintenance::read_backup_settings(files());
    EXPECT_EQ(window->isVisible(), c.answer == MessageAnswer::kCancel);
    if (c.answer == MessageAnswer::kSave) {
      EXPECT_EQ(now.directory, typed);
      EXPECT_EQ(now.mode, "真");
      ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", stored));
      ASSERT_TRUE(
          core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "假"));
    } else {
      EXPECT_EQ(now.directory, stored);
      EXPECT_EQ(now.mode, "假");
    }
    if (c.answer == MessageAnswer::kCancel) {
      EXPECT_EQ(window->编辑框1->text(), typed);
      window->force_close();
    }
  }
  auto* window = new maintenance::BackupWindow(files());
  window->open_non_modal(nullptr);
  QTest::mouseClick(window->单选框1, Qt::LeftButton);  // the mode it shows
  DialogScript script;
  window->close();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_FALSE(window->isVisible());
}

// On a full disk the window tells each failure, and the settings file keeps every
// byte: a failed backup stores no directory, a failed save of the settings none.
TEST_F(MaintenanceWindowTest, FailuresOnAFullDiskAreToldAndChangeNoSetting) {
  const QString stored = outside("backups");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", stored));
  const auto settings_bytes = [this] {
    QFile file(files().settings_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  };
  const QByteArray before = settings_bytes();
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  auto* window = new maintenance::BackupWindow(files());
  window->open_non_modal(nullptr);
  window->编辑框1->setText(outside("elsewhere"));
  {
    const tessaro_test::DiskLimit full(4096);
    QTest::mouseClick(window->备份按钮, Qt::LeftButton);
  }
  QTest::mouseClick(window->单选框1, Qt::LeftButton);
  {
    const tessaro_test::WriteFailure full(platform::files::WriteStep::kWrite);
    QTest::mouseClick(window->按钮1, Qt::LeftButton);
  }
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_TRUE(script.shown()[0].text.startsWith("备份失败")) << script.shown()[0].text.toStdString();
  EXPECT_EQ(script.shown()[0].icon, MessageIcon::kError);
  EXPECT_EQ(script.shown()[1].text, "保存失败");
  EXPECT_EQ(script.shown()[1].icon, MessageIcon::kError);
  EXPECT_EQ(settings_bytes(), before);
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, stored);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  window->force_close();
}

// Two backup windows: a save stores what its user changed onto the settings as
// stored, so the other's saved directory stays; a setting both changed is refused
// for the later save, which writes nothing.
TEST_F(MaintenanceWindowTest, TwoBackupWindowsKeepEachOthersSavedSettings) {
  const QString first = outside("backups");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", first));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "假"));
  DialogScript script;
  auto* a = new maintenance::BackupWindow(files());
  a->open_non_modal(nullptr);
  auto* b = new maintenance::BackupWindow(files());
  b->open_non_modal(nullptr);

  const QString second = outside("other_backups");
  b->编辑框1->setText(second);
  QTest::mouseClick(b->单选框1, Qt::LeftButton);
  script.press_on("设置保存成功", MessageAnswer::kOk);
  QTest::mouseClick(b->按钮1, Qt::LeftButton);
  QTest::mouseClick(a->单选框2, Qt::LeftButton);
  script.press_on("设置保存成功", MessageAnswer::kOk);
  QTest::mouseClick(a->按钮1, Qt::LeftButton);
  maintenance::BackupSettings stored = maintenance::read_backup_settings(files());
  EXPECT_EQ(stored.directory, second);
  EXPECT_EQ(stored.mode, "真");
  // The window shows the directory as stored after its save.
  EXPECT_EQ(a->编辑框1->text(), second);

  const QString third = outside("third_backups");
  a->编辑框1->setText(third);
  QTest::mouseClick(a->单选框2, Qt::LeftButton);
  script.press_on("设置保存成功", MessageAnswer::kOk);
  QTest::mouseClick(a->按钮1, Qt::LeftButton);
  // b typed a directory too, over the one it showed: refused, nothing written.
  b->编辑框1->setText(outside("fourth_backups"));
  QTest::mouseClick(b->单选框2, Qt::LeftButton);
  script.press_on(maintenance::kBackupSettingsChangedMessage, MessageAnswer::kOk);
  QTest::mouseClick(b->按钮1, Qt::LeftButton);
  stored = maintenance::read_backup_settings(files());
  EXPECT_EQ(stored.directory, third);
  EXPECT_EQ(stored.mode, "真");
  EXPECT_EQ(script.shown_texts(),
            (QStringList{"设置保存成功", "设置保存成功", "设置保存成功", maintenance::kBackupSettingsChangedMessage}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  a->force_close();
  b->force_close();
}

TEST_F(MaintenanceWindowTest, TheTransferPagesSwitchTheirStartButtons) {
  auto* window = new maintenance::TransferWindow;
  window->open_non_modal(nullptr);
  EXPECT_TRUE(window->按钮9->isEnabled());
  EXPECT_FALSE(window->按钮8->isEnabled());
  EXPECT_TRUE(screenshot(window, "transfer_window.png"));
  window->高级选择夹1->setCurrentIndex(1);
  EXPECT_TRUE(window->按钮8->isEnabled());
  EXPECT_FALSE(window->按钮9->isEnabled());
  const QString directory = outside("transfer");
  window->编辑框1->setText(directory);
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(window->按钮8, Qt::LeftButton);
  ASSERT_EQ(script.shown_texts(), QStringList{"数据导出到" + directory + "成功"});
  window->高级选择夹1->setCurrentIndex(0);
  window->编辑框2->setText(directory);
  DialogScript import;
  import.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  QTest::mouseClick(window->按钮9, Qt::LeftButton);
  EXPECT_EQ(import.shown_texts(), (QStringList{"导入数据后，现有数据将全部被覆盖，确定吗？", "导入成功"}));
  window->force_close();
}

// A path typed or pasted with blanks around it ("　" of the input method, a space
// copied with it) names the folder without them: the backup stores and packs into
// it and the restore finds it there, the export packs into it and the import takes
// it. A folder chooser closed without a folder keeps the path typed. By keys.
TEST_F(MaintenanceWindowTest, APathTypedWithBlanksAroundNamesItsFolder) {
  const QString backups = outside("backups");
  const QString transfer = outside("transfer");
  const QString blank = QStringLiteral("\u3000");
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  auto* backup = new maintenance::BackupWindow(files());
  backup->open_non_modal(nullptr);
  backup->编辑框1->setFocus();
  tessaro_test::type_text(backup->编辑框1, "  " + backups + blank);
  QTest::mouseClick(backup->单选框1, Qt::LeftButton);
  QTest::mouseClick(backup->按钮1, Qt::LeftButton);
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, backups);
  QTest::mouseClick(backup->备份按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), (QStringList{"设置保存成功", "备份完成"}));
  EXPECT_EQ(script.shown().size() > 1 ? script.shown()[1].icon : MessageIcon::kNone,
            MessageIcon::kInformation);
  EXPECT_TRUE(QFileInfo::exists(backups + "/main.fg"));
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, backups);
  DialogScript restore;
  restore.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  QTest::mouseClick(backup->恢复按钮, Qt::LeftButton);
  EXPECT_EQ(restore.shown_texts().value(1), "恢复成功");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(restore));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  backup->force_close();

  auto* window = new maintenance::TransferWindow;
  window->open_non_modal(nullptr);
  window->高级选择夹1->setCurrentIndex(1);
  window->编辑框1->setFocus();
  tessaro_test::type_text(window->编辑框1, " " + transfer + "  ");
  DialogScript exported;
  exported.cancel().press(MessageAnswer::kOk);
  QTest::mouseClick(window->按钮3, Qt::LeftButton);
  EXPECT_EQ(window->编辑框1->text(), " " + transfer + "  ");
  QTest::mouseClick(window->按钮8, Qt::LeftButton);
  EXPECT_EQ(exported.shown_texts().value(1), "数据导出到" + transfer + "成功");
  EXPECT_TRUE(QFileInfo::exists(transfer + "/out.fg"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(exported));
  window->高级选择夹1->setCurrentIndex(0);
  window->编辑框2->setFocus();
  tessaro_test::type_text(window->编辑框2, blank + transfer + " ");
  DialogScript imported;
  imported.cancel().press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  QTest::mouseClick(window->按钮2, Qt::LeftButton);
  EXPECT_EQ(window->编辑框2->text(), blank + transfer + " ");
  QTest::mouseClick(window->按钮9, Qt::LeftButton);
  EXPECT_EQ(imported.shown_texts().mid(1),
            (QStringList{"导入数据后，现有数据将全部被覆盖，确定吗？", "导入成功"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(imported));
  window->force_close();
}

}  // namespace
