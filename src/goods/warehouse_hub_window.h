#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "core/shared/session.h"
#include "platform/ui/form_window.h"
#include "platform/ui/units.h"

namespace goods {

// The hub of the warehouse module, "澜禾仓库主窗口": it lies over the main window's
// centre area, prepares the module's state when it is created and opens the
// module's windows, each behind an operator right. Destroying it closes every table.
// It keeps the host it was opened over (the main window and its centre area).
class WarehouseHubWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit WarehouseHubWindow(const core::Host& host = {});

  QLabel* 标签1;
  QWidget* 画板1;
  platform::ui::SuperButton* 超级按钮111;
  platform::ui::SuperButton* 超级按钮112;
  platform::ui::SuperButton* 超级按钮115;
  platform::ui::SuperButton* 超级按钮113;
  QLabel* 拉升图片框;
  QLabel* 定式图片框;
  QLabel* 透明标签6;
  QLabel* 透明标签7;
  QLabel* 透明标签8;
  QLabel* 图片框3;
  QTimer* 时钟1;

 protected:
  void on_created() override;
  void on_size_changed() override;
  void on_about_to_destroy() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The right check of every button: false, after "你没有操作权限", when refused.
  bool granted(const QString& right);
  void warehouse_button_clicked();
  void class_button_clicked();
  void goods_button_clicked();
  void stock_button_clicked();
  void units_label_clicked();
  void colour_classes_label_clicked();
  void size_classes_label_clicked();
  void help_clicked();
  void place_over_host_area();

  QPointer<QWidget> host_window_;
  QRect host_area_;
};

}  // namespace goods
