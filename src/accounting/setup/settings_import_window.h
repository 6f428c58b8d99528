#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "platform/ui/form_window.h"

namespace accounting {

inline const QString kSettingsImportTitle = QStringLiteral("会计设置导入");

// "会计设置导入": the accounting units of hsdw.edb and "开始导入", which copies the
// chosen unit's chart of subjects (purpose 1) or report templates (purpose 2)
// into the current books. The opener is refreshed once, when the window closes,
// whether anything was imported or not.
class SettingsImportWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  SettingsImportWindow(int purpose, std::function<void()> refresh_opener, QWidget* parent = nullptr);

  QLabel* 标签1;
  QListWidget* 核算单位列表;
  // The unit codes, parallel to 核算单位列表; never shown.
  QListWidget* 列表框2;
  QPushButton* 按钮1;  // 开始导入

  void fill_unit_lists();
  void start_import();

 protected:
  void on_created() override;
  void on_about_to_destroy() override;

 private:
  int purpose_;
  std::function<void()> refresh_opener_;
};

// Records the purpose in the module state (kImportSubjects or
// kImportReportTemplates) and opens "会计设置导入" modal over `parent`;
// `refresh_opener` runs as the window closes (the settings window refills its
// subject grid, the report items window reloads its items from bbbj.ini).
void open_settings_import_window(int purpose, QWidget* parent, std::function<void()> refresh_opener = {});

}  // namespace accounting
