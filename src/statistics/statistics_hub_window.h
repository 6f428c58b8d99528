#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/form_window.h"
#include "platform/ui/roll_up_menu.h"
#include "platform/ui/units.h"
#include "statistics/hub_actions.h"

namespace statistics {

// The hub of the statistics module, "澜禾统计主窗口": it lies over the main window's
// centre area and opens the sales and purchase statistics and the commission,
// cashier and funds reports, each behind the operator's right.
class StatisticsHubWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit StatisticsHubWindow(QWidget* parent = nullptr);

  QLabel* 标签1;
  QWidget* 画板1;
  platform::ui::SuperButton* 超级按钮313;  // 销售统计表
  platform::ui::SuperButton* 超级按钮315;  // 采购统计表
  platform::ui::SuperButton* 超级按钮314;  // 提成统计表
  QPushButton* 超级按钮2;                  // 业务附加统计
  QPushButton* 超级按钮1;                  // 对账提示汇总
  platform::ui::RollUpMenu* 卷帘式菜单3;
  QLabel* 拉升图片框;
  QLabel* 定式图片框;
  QLabel* 图片框3;     // help
  QPushButton* 位图按钮1;  // close

  // Runs a button's or roll-up item's action, as a click on it does.
  void run_unit(HubUnit unit);
  // 卷帘式菜单3's item clicked: 0 收银交班, 1 历史收银查询, 2 结算单据查询; any
  // other index does nothing.
  void cashier_menu_item_clicked(int item);

 protected:
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open_target(HubTarget target);
};

}  // namespace statistics
