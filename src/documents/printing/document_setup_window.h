#pragma once

// The print set-up window 打印设置 of goods documents: six pages over the file
// dycc.ini of one document family (document_print_settings.h), each saved by its
// own button. The goods document window releases its hot keys before it opens
// this window, so the keys can be pressed into the key boxes; they are registered
// again from the file when this window closes.

#include <QList>
#include <QString>
#include <functional>

#include "documents/printing/document_print_settings.h"
#include "platform/ui/form_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace platform::ui {
class CheckList;
}

namespace documents {

struct DocumentsState;

struct DocumentSetupJob {
  QString settings_file;      // <document folder>\dycc.ini
  bool sales_family = true;   // page 其他设置 is for the sales family only
  QString staff_folder;       // for the employee filter
  QString table_password;
  int sales_entry_flag = 1;
  // The goods document window's hot-key captions after a save of the keys.
  std::function<void()> shortcut_names_changed;
  // Registers the goods document window's hot keys again (the window is closing).
  std::function<void()> closed;
};

class DocumentSetupWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit DocumentSetupWindow(const DocumentSetupJob& job, QWidget* parent = nullptr);

  QLabel* 标题标签;
  QTabWidget* 高级选择夹1;

  // Page 0 单据打印设置.
  QComboBox* 纸张组合框;
  QComboBox* 方向组合框;
  QLineEdit* 标题字体框;
  QPushButton* 标题字体按钮;
  QLineEdit* 表格字体框;
  QPushButton* 表格字体按钮;
  QLineEdit* 行数框;
  QLineEdit* 份数框;
  QLineEdit* 行高框;
  QCheckBox* 立即打印单选框;
  QLineEdit* 上框;
  QLineEdit* 下框;
  QLineEdit* 左框;
  QLineEdit* 右框;
  QPushButton* 打印设置按钮;

  // Page 1 对账信息设置.
  QCheckBox* 对账信息选择框;
  QLineEdit* 对账字体框;
  QPushButton* 按钮8;
  QLineEdit* 对账标题框;
  QCheckBox* 上次编号选择框;
  QCheckBox* 往来余额选择框;
  QCheckBox* 目前余额选择框;
  QPushButton* 对账信息按钮;

  // Page 2 用户信息: the block flag and font, then eight lines of a check box
  // and its text (单位名称 … 联系MSN/QQ).
  QCheckBox* 用户信息选择框;
  QLineEdit* 用户字体框;
  QPushButton* 按钮1;
  QList<QCheckBox*> company_boxes;   // 用户名框 … 用户QQ框
  QList<QLineEdit*> company_texts;   // 用户名文框 … 用户qq文框
  QPushButton* 对账信息按钮1;

  // Page 3 小票打印设置.
  QLineEdit* 小票标题;
  QComboBox* 小票方向;
  QLineEdit* 小票分数;
  QLineEdit* 小票页脚1;
  QLineEdit* 小票页脚2;
  QComboBox* 小票纸张;
  QWidget* 图片框2;
  QLineEdit* 小票宽;
  QLineEdit* 小票高;
  QLineEdit* 小票左;
  QLineEdit* 小票右;
  QLineEdit* 小票上;
  QLineEdit* 小票下;
  platform::ui::CheckList* 小票项目;
  QPushButton* 小票设置按钮;

  // Page 4 快捷方式设置: 名框1 … 名框16.
  QList<QLineEdit*> key_boxes;
  QPushButton* 按钮6;
  QPushButton* 快捷设置按钮;

  // Page 5 其他设置.
  QLineEdit* 编辑框1;
  QComboBox* 组合框1;
  QPushButton* 对账信息按钮2;
  QPushButton* 设置经手按钮;

  // The four key lists as captured so far (saved by 快捷设置按钮).
  const ShortcutSettings& captured_keys() const { return keys_; }

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  // Pages typed over (keys captured included) and not saved: save each, let them
  // go, or stay.
  bool may_close() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_bill_page(QWidget* page);
  void build_statement_page(QWidget* page);
  void build_company_page(QWidget* page);
  void build_receipt_page(QWidget* page);
  void build_key_page(QWidget* page);
  void build_other_page(QWidget* page);

  // Each page shows what the file holds, and keeps that with what it showed for
  // its save (SettingsOnScreen).
  void load_bill_pages();
  void load_receipt_page();
  void load_key_page();
  void load_company_page();
  void load_other_page();
  BillSettings bill_boxes() const;
  ReceiptSettings receipt_boxes() const;
  CompanySettings company_boxes_settings() const;
  ApprovalSettings approval_boxes() const;
  void show_key_boxes();
  bool save_bill_pages();
  bool save_company_page();
  bool save_receipt_page();
  bool save_key_page();
  void restore_default_keys();
  bool save_other_page();
  void open_handler_filter();
  // "完成" after a save, or the reason it failed.
  void report_save(bool saved, const QString& error, const QString& title);

  const DocumentSetupJob job_;
  ShortcutSettings keys_;
  SettingsOnScreen<BillSettings> bill_screen_;
  SettingsOnScreen<ReceiptSettings> receipt_screen_;
  SettingsOnScreen<ShortcutSettings> key_screen_;
  SettingsOnScreen<CompanySettings> company_screen_;
  SettingsOnScreen<ApprovalSettings> approval_screen_;
};

// The set-up window for the family the document module is open for; not modal,
// without a parent. The caller has released the document window's hot keys.
DocumentSetupWindow* open_document_setup_window(const DocumentsState& state, std::function<void()> shortcut_names_changed,
                                                std::function<void()> closed);

}  // namespace documents
