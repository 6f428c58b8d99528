#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "core/shared/session.h"
#include "platform/ui/form_window.h"
#include "platform/ui/units.h"

namespace partners {

// The hub of the customer module, "澜禾客户主窗口": it lies over the main window's
// centre area and opens the module's windows, each behind the operator's rights.
// It keeps the host it was opened over (the main window and its centre area).
class CustomerHubWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit CustomerHubWindow(const core::Host& host = {});

  QLabel* 标签1;
  QWidget* 画板1;
  platform::ui::SuperButton* 超级按钮111;
  platform::ui::SuperButton* 超级按钮412;
  platform::ui::SuperButton* 超级按钮413;
  QLabel* 拉升图片框;
  QLabel* 定式图片框;
  QLabel* 透明标签6;
  QLabel* 透明标签7;
  QLabel* 透明标签8;
  QLabel* 透明标签1;
  QLabel* 图片框3;
  QLabel* 图片框1;

  // The table error of the last index build, empty when it succeeded.
  const QString& index_error() const { return index_error_; }

 protected:
  void on_created() override;
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Checks the unit's rights ("你没有操作权限" when refused) and opens its window;
  // the level and points windows are raised when one is open already.
  void open_for(const QString& unit);
  void place_over_host_area();

  QString index_error_;
  // The open windows that rewrite a whole table (the levels, the points rule): one
  // of each, so one window's save cannot undo the other's.
  QPointer<platform::ui::FormWindow> level_window_;
  QPointer<platform::ui::FormWindow> points_window_;
  QPointer<QWidget> host_window_;
  QRect host_area_;
};

// The module's open routine: copies the session into `customers` and opens the hub
// non-modal over the host window's centre area. Returns the hub.
CustomerHubWindow* open_customer_module(const core::Session& session, const core::Host& host);

}  // namespace partners
