#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/ui/form_window.h"
#include "platform/ui/roll_up_menu.h"
#include "platform/ui/units.h"

namespace accounting {

inline const QString kFinanceHubTitle = QStringLiteral("澜禾财务主窗口");

// The hub of the accounting module, "澜禾财务主窗口": it lies over the main window's
// centre area and opens every accounting window behind the right its unit names.
class FinanceHubWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit FinanceHubWindow(QWidget* parent = nullptr);

  QLabel* 标签1;
  QWidget* 画板1;
  platform::ui::SuperButton* 超级按钮316;  // 会计凭证
  platform::ui::SuperButton* 超级按钮313;  // 财务账簿, a heading only
  platform::ui::RollUpMenu* 账簿卷帘;
  platform::ui::SuperButton* 超级按钮315;  // 会计报表, a heading only
  platform::ui::RollUpMenu* 报表卷帘;
  QLabel* 拉升图片框;
  QLabel* 定式图片框;
  QLabel* 透明标签6;  // 科目设置
  QLabel* 透明标签7;  // 凭证汇总
  QLabel* 透明标签8;  // 余额结转
  QLabel* 图片框3;    // help

  // Checks the target's right and opens its window over the main window, or says
  // "你没有操作权限". Targets are 1 to 11; any other number opens nothing.
  void navigate_finance(int target);
  // The roll-up items: 账簿卷帘 0, 1, 2 and 报表卷帘 0, 1, 2.
  void ledger_menu_item_chosen(int item);
  void report_menu_item_chosen(int item);

 protected:
  void on_size_changed() override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void snap_over_host_area();
};

}  // namespace accounting
