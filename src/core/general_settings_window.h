#pragma once

#include "core/general_settings.h"
#include "core/shared/session.h"
#include "platform/ui/form_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform::ui {
class CheckList;
class Grid;
}  // namespace platform::ui

namespace core {

// "综合设置": the general settings on four pages, each saved by its own
// "保存设置" button (general_settings.h reads and writes the keys).
class GeneralSettingsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit GeneralSettingsWindow(QWidget* parent = nullptr);

  QLabel* 标签4;
  QPushButton* 图片框3;
  QTabWidget* 高级选择夹1;

  // "出货仓库设置"
  QCheckBox* 确定仓库选择框;
  QLabel* 标签68;
  QComboBox* 仓库名称组合框;
  QComboBox* 仓库编号组合框;
  QCheckBox* 确定仓库选择框1;
  QLabel* 标签8;
  QComboBox* 仓库名称组合框1;
  QComboBox* 仓库编号组合框1;
  QPushButton* 零售设置按钮;

  // "单据综合设置"
  QLabel* 标签70;
  QCheckBox* 直接入库选择框;
  QLabel* 标签71;
  QCheckBox* 仓库开单选择框;
  QLabel* 标签72;
  QLineEdit* 抹尾框;
  QLabel* 标签74;
  QLabel* 标签7;
  QCheckBox* 单据编号方式;
  QLabel* 标签1;
  QLineEdit* 横向编辑框;
  QLabel* 标签2;
  QLineEdit* 纵向编辑框;
  QLabel* 标签9;
  platform::ui::CheckList* 选择列表框1;
  QLabel* 标签10;
  platform::ui::CheckList* 选择列表框2;
  QLabel* 标签11;
  platform::ui::CheckList* 选择列表框3;
  QPushButton* 其他设置按钮;

  // "货币单位设置"
  platform::ui::Grid* 货币表格;
  QPushButton* 按钮9;
  QPushButton* 按钮11;
  QPushButton* 其他设置按钮1;

  // "销售价格模式"
  QLabel* 标签12;
  QRadioButton* 单选框1;
  QLabel* 标签13;
  QRadioButton* 单选框2;
  QLabel* 标签14;
  QRadioButton* 单选框3;
  QPushButton* 其他设置按钮2;

  void show_general_settings();
  void numbering_clicked();
  void add_currency_row();
  void delete_currency_row();
  // Each true when the page was stored (its message shown either way).
  bool save_warehouse_page();
  bool save_document_page();
  bool save_currency_page();
  bool save_price_page();

 protected:
  void on_created() override;
  // Pages typed over and not saved: save them, let them go, or stay.
  bool may_close() override;

 private:
  // Each page as `shown_` holds it.
  void show_warehouse_page();
  void show_document_page();
  void show_currency_page();
  void show_price_page();
  // What each page's boxes hold now, in the form its save takes.
  QStringList warehouse_boxes() const;
  DocumentSettings document_boxes() const;
  QList<QStringList> currency_rows() const;
  QString price_box() const;
  // The settings as the window last read them: what its saves write the changes over.
  GeneralSettings shown_;
  // The boxes as each page was last shown: typing is what differs from them.
  QStringList warehouse_shown_;
  DocumentSettings documents_shown_;
  QList<QStringList> currencies_shown_;
  QString price_shown_;
};

// Opens the general settings window modally over the host window with the table
// and settings passwords, the settings base name and the matrix captions. The
// result is the two captions as the window leaves them, for the main window.
struct GeneralSettingsResult {
  QString matrix_column_caption;
  QString matrix_row_caption;
};
GeneralSettingsResult open_general_settings(const Session& session, const Host& host);

}  // namespace core
