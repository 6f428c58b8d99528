/*
 * Runs the backup window: it shows the stored directory and mode, saves changes to them, and
 * starts a backup or a restore through the functions of backup.h. The settings as last loaded or
 * stored are the baseline that the edit box and the chosen mode are compared with, both when
 * closing and when saving. That baseline moves forward only after a successful save or backup, so
 * a failed one leaves the user's input pending.
 */
#include "maintenance/backup_window.h"

#include <QFileInfo>
#include <tuple>

#include "maintenance/window_support.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace maintenance {

using platform::ui::unit;

BackupWindow::BackupWindow(const BackupFiles& files, QWidget* parent)
    : FormWindow(QString::fromUtf8(kBackupTitle), QSize(626, 280), parent), files_(files) {
  标签4 = make_header_label(this, "标签4", QStringLiteral("数据备份与恢复"));
  标签1 = unit<QLabel>(this, "标签1", QRect(40, 70, 80, 24), QStringLiteral("备份路径："));
  编辑框1 = unit<QLineEdit>(this, "编辑框1", QRect(120, 70, 380, 24));
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(510, 68, 70, 28), QStringLiteral("打开"));
  标签2 = unit<QLabel>(this, "标签2", QRect(40, 120, 240, 24), QStringLiteral("请选择一种备份方式，并保存—》"));
  单选框1 = unit<QRadioButton>(this, "单选框1", QRect(290, 120, 90, 24), QStringLiteral("手动备份"));
  单选框2 = unit<QRadioButton>(this, "单选框2", QRect(390, 120, 90, 24), QStringLiteral("自动备份"));
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(490, 118, 90, 28), QStringLiteral("保存设置"));
  备份按钮 = unit<QPushButton>(this, "备份按钮", QRect(140, 210, 90, 32), QStringLiteral("备份"));
  恢复按钮 = unit<QPushButton>(this, "恢复按钮", QRect(268, 210, 90, 32), QStringLiteral("恢复"));
  恢复按钮1 = unit<QPushButton>(this, "恢复按钮1", QRect(396, 210, 90, 32), QStringLiteral("退出"));
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  resize(design_size());

  connect(按钮2, &QPushButton::clicked, this, &BackupWindow::browse);
  // A click signal comes from the user alone; setChecked does not raise it, so code that checks a
  // button must set mode_ itself.
  connect(单选框1, &QRadioButton::clicked, this,
          [this] { mode_ = 单选框1->isChecked() ? QStringLiteral("假") : QStringLiteral("真"); });
  connect(单选框2, &QRadioButton::clicked, this,
          [this] { mode_ = 单选框2->isChecked() ? QStringLiteral("真") : QStringLiteral("假"); });
  connect(按钮1, &QPushButton::clicked, this, &BackupWindow::save_settings);
  connect(备份按钮, &QPushButton::clicked, this, &BackupWindow::backup);
  connect(恢复按钮, &QPushButton::clicked, this, &BackupWindow::restore);
  connect(恢复按钮1, &QPushButton::clicked, this, &BackupWindow::close);
}

void BackupWindow::on_created() {
  // Without a settings file the box and loaded_ both stay empty, so an untouched window closes
  // without a question.
  if (QFileInfo::exists(files_.settings_file)) {
    const BackupSettings settings = read_backup_settings(files_);
    loaded_ = settings;
    编辑框1->setText(settings.directory);
    // The mode shown as stored is the mode a save keeps: a path typed over the
    // stored one is never refused for a mode its user left as it was.
    if (settings.mode == QStringLiteral("真")) 单选框2->setChecked(true);
    if (settings.mode == QStringLiteral("假")) 单选框1->setChecked(true);
    // A stored mode that is neither "真" nor "假" checks no button and leaves mode_ empty, which
    // typing_pending does not count as a change.
    if (单选框1->isChecked() || 单选框2->isChecked()) mode_ = settings.mode;
  }
  set_help(platform::files::resolve_path(QString::fromUtf8(kHelpFile)), QStringLiteral("4"));
}

void BackupWindow::browse() {
  // A chooser closed without a folder leaves the path as it was.
  const QString chosen = platform::ui::choose_folder(QStringLiteral("请选择一个空白目录"));
  if (!chosen.isEmpty()) 编辑框1->setText(chosen);
}

void BackupWindow::save_settings() { std::ignore = store_settings(); }

bool BackupWindow::typing_pending() const {
  // With "假" loaded, a click on 单选框2 makes mode_ "真" and the window pending; a click back on 单选框1
  // makes it "假" again and nothing is pending.
  return 编辑框1->text() != loaded_.directory || (!mode_.isEmpty() && mode_ != loaded_.mode);
}

bool BackupWindow::may_close() {
  if (!typing_pending()) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                            [this] { return store_settings(); });
}

bool BackupWindow::store_settings() {
  // Passing loaded_ lets the save tell what this user changed from what was changed elsewhere, so
  // it must still hold the values from before the edit.
  const Outcome saved =
      save_backup_settings(files_, 单选框1->isChecked() || 单选框2->isChecked(), 编辑框1->text(), mode_, &loaded_);
  if (saved.ok) {
    // What another window saved meanwhile stays and is shown; the next save counts
    // from it.
    loaded_ = read_backup_settings(files_);
    编辑框1->setText(loaded_.directory);
    mode_ = loaded_.mode;
    if (mode_ == QStringLiteral("真")) 单选框2->setChecked(true);
    if (mode_ == QStringLiteral("假")) 单选框1->setChecked(true);
  }
  show_outcome(saved);
  return saved.ok;
}

void BackupWindow::backup() {
  const QString directory = 编辑框1->text();
  // The work gets its own copies of the file names and the directory, so it reads neither the
  // widgets nor the window's members.
  const Outcome made = run_busy(时钟1, this, [files = files_, directory](const Progress& progress) {
    return make_backup(files, directory, progress);
  });
  // The backup stored its directory: a later save counts from it, and the box
  // shows it as stored.
  if (made.ok) {
    // Only the directory moves forward here: a mode clicked but not saved still differs from
    // loaded_.mode and is asked about on closing.
    loaded_.directory = typed_directory(directory);
    编辑框1->setText(loaded_.directory);
  }
  show_outcome(made, this);
}

void BackupWindow::restore() {
  // The restore takes no path from the edit box: it reads the stored backup directory, so a path
  // typed but not yet stored has no effect on it.
  if (platform::ui::message_box(restore_question(files_), QString(), platform::ui::MessageIcon::kQuestion,
                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk) {
    return;
  }
  show_outcome(
      run_busy(时钟1, this, [files = files_](const Progress& progress) { return restore_backup(files, progress); }),
      this);
}

}  // namespace maintenance
