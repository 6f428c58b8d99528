/*
 * Declares a window with one path box per tab and start buttons outside the tabs, so page_changed
 * has to keep the buttons matched to the visible page.
 */
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "maintenance/transfer.h"
#include "platform/ui/form_window.h"

namespace maintenance {

inline constexpr const char* kTransferTitle = "数据转移";

// "数据转移": the import of out.fg (page 0) and the export into it (page 1).
class TransferWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit TransferWindow(QWidget* parent = nullptr);

  QLabel* 标签3;
  QTabWidget* 高级选择夹1;
  QLabel* 标签19;
  QLineEdit* 编辑框2;
  QPushButton* 按钮2;
  QLabel* 标签18;
  QLineEdit* 编辑框1;
  QPushButton* 按钮3;
  QPushButton* 按钮9;
  QPushButton* 按钮8;
  QPushButton* 按钮1;
  // Flag timer handed to run_busy by both the import and the export.
  QTimer* 时钟1;

 protected:
  void on_created() override;

 private:
  void page_changed(int page);
  void start_export();
  void start_import();
};

}  // namespace maintenance
