#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "accounting/finance_docs/finance_print_settings.h"
#include "platform/ui/form_window.h"

namespace accounting {

// "打印设置" of the finance documents: edits section 财务单据设置 of its settings
// file; writes only on 保存设置, only the values changed in the window, and only
// values the print can take.
class FinancePrintSetupWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit FinancePrintSetupWindow(const QString& settings_file, QWidget* parent = nullptr);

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
  QWidget* 图片框1;
  QLineEdit* 上框;
  QLineEdit* 下框;
  QLineEdit* 左框;
  QLineEdit* 右框;
  QPushButton* 按钮1;
  QPushButton* 按钮2;

  // The settings as the boxes hold them.
  FinancePrintSettings settings() const;
  void save_settings();

 protected:
  void on_created() override;
  // Boxes typed over and not saved: save, let them go, or stay.
  bool may_close() override;

 private:
  // Stores the boxes; false (said why) when they could not be.
  bool store_settings();
  QString settings_file_;
  // The settings as the boxes showed them on opening: a save writes only what the
  // user changed since, over the file as it is then.
  FinancePrintSettings shown_;
};

}  // namespace accounting
