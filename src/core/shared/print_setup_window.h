#pragma once

// The shared print settings window: edits one grid-report section of a print
// settings file for one grid of the calling module. Opened by
// print_setup_launcher; writes only on 保存设置.

#include <QPointer>
#include <QString>

#include "core/shared/print_settings.h"
#include "platform/ui/form_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class CheckList;
class Grid;
}  // namespace platform::ui

namespace core {

// What the launcher hands the window: the caller's grid, its file and section,
// and the texts the window shows for keys the section lacks.
struct PrintSetupJob {
  QPointer<platform::ui::Grid> grid;  // its captions fill the field list
  QString settings_file;
  QString window_caption;
  QString caller_caption;  // kept for the caller, not used by the window
  QString section;
  PrintSettingsDefaults defaults;
  int apply_flag = 0;   // 1: on close, hide the grid columns whose flag is "0"
  int caption_row = 0;  // 1: captions from grid row 1, else row 0
  int title_lock = 0;   // 1: the title cannot be edited
};

class PrintSetupWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Each window keeps the job it was opened with: two open at once each save into
  // their own file and section and act on their own grid.
  explicit PrintSetupWindow(const PrintSetupJob& job, QWidget* parent = nullptr);

  platform::ui::CheckList* 选择列表框;
  QCheckBox* 全部选择框;
  QCheckBox* 全部选择框1;
  QCheckBox* 序号;
  QCheckBox* 单选框1;
  QLineEdit* 标题编辑框;
  QLineEdit* 字体编辑框;
  QPushButton* 按钮3;
  QLineEdit* 字体大小;
  QPushButton* 按钮1;
  QLineEdit* 行数编辑框;
  QLineEdit* 行高;
  QComboBox* 纸型组合框;
  QComboBox* 打印方向组合框;
  QLineEdit* 上编辑框;
  QLineEdit* 下编辑框;
  QLineEdit* 左编辑框;
  QLineEdit* 右编辑框;
  QRadioButton* 线型1;
  QRadioButton* 线型2;
  QRadioButton* 线型3;
  QRadioButton* 线型4;
  QPushButton* 保存按钮;
  QPushButton* 推出按钮;

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  // Boxes typed over and not saved: save, let them go, or stay.
  bool may_close() override;

 private:
  void load_print_field_flags();
  void show_print_settings();
  void fill_print_field_list();
  void print_fields_select_all(bool checked);
  void print_default_fields(bool checked);
  void print_font_button();
  void print_font_size_button();
  void save_print_settings();
  // Stores the boxes; false (said why) when they could not be.
  bool store_print_settings();
  // `打印字段` as the list shows it: "1" or "0" per item, joined by ",".
  QString print_fields_text() const;
  // The settings as the boxes hold them.
  PrintSettings boxes_settings() const;
  void close_print_window();
  void choose_font_into(QLineEdit* edit);
  QString line_style_text() const;

  const PrintSetupJob job_;
  // The section as read when the boxes were filled, and the boxes then: a save
  // writes what the user changed onto the section as stored.
  PrintSettings loaded_;
  PrintSettings shown_;
  QButtonGroup* line_styles_ = nullptr;
};

// Opens a window for the job over `opener`, the window whose grid it sets up: the
// opener takes no input until it closes, and closes it when it closes itself first.
// Returns the window (it deletes itself when closed).
PrintSetupWindow* print_setup_launcher(const PrintSetupJob& job, QWidget* opener);

}  // namespace core
