#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "maintenance/backup.h"
#include "platform/ui/form_window.h"

namespace maintenance {

inline constexpr const char* kBackupTitle = "数据备份";

// "数据备份与恢复": the backup directory and mode, a backup into main.fg and the
// restore from it.
class BackupWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit BackupWindow(const BackupFiles& files, QWidget* parent = nullptr);

  QLabel* 标签4;
  QLabel* 标签1;
  QLineEdit* 编辑框1;
  QPushButton* 按钮2;
  QLabel* 标签2;
  QRadioButton* 单选框1;
  QRadioButton* 单选框2;
  QPushButton* 按钮1;
  QPushButton* 备份按钮;
  QPushButton* 恢复按钮;
  QPushButton* 恢复按钮1;
  QTimer* 时钟1;

 protected:
  void on_created() override;
  // Closing with a directory typed or a mode chosen and not saved asks: save, let
  // them go, or stay.
  bool may_close() override;

 private:
  void browse();
  void save_settings();
  // Stores the directory and mode shown, saying how it went; true when stored.
  bool store_settings();
  // The directory or the mode differs from what the window showed or last saved.
  bool typing_pending() const;
  void backup();
  void restore();

  BackupFiles files_;
  // The mode a click on a radio button chose; empty until one is clicked.
  QString mode_;
  // The directory and mode as stored when the window showed them; a save counts
  // from them.
  BackupSettings loaded_;
};

}  // namespace maintenance
