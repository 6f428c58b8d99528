/*
 * Draws the hub and routes its buttons and menu items to the report windows. Each click becomes a
 * HubUnit for run_unit, where decide_hub_action weighs it against the rights and commission folder
 * in `state`; a refusal ends in a notice, anything else goes on to open_target. That routine opens
 * the window modally, over the main window or over the hub. `state` must therefore be filled
 * before the hub opens, since placement, decisions and the opened windows all read it.
 */
#include "statistics/statistics_hub_window.h"

#include <QEvent>
#include <QMouseEvent>

#include "core/shared/hub_layout.h"
#include "platform/process/process.h"
#include "statistics/cashier_windows.h"
#include "statistics/commission_window.h"
#include "statistics/funds_query_window.h"
#include "statistics/reconciliation_window.h"
#include "statistics/tier_windows.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_window.h"

namespace statistics {

using platform::ui::unit;

namespace {

// hh.exe is the Windows HTML Help viewer; the part after the double colon names the page to open
// inside the help file.
const QString kHelpCommand = QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/53.htm");

QPushButton* make_small_button(QWidget* board, const char* name, const QString& caption, QRect geometry) {
  auto* button = unit<QPushButton>(board, name, geometry, caption);
  button->setStyleSheet(QStringLiteral(
      "QPushButton { color: #1d3f6e; background: #f4f8fc; border: 1px solid #9db7d5; border-radius: 4px; }"
      "QPushButton:hover { background: #e3eef9; }"));
  return button;
}

}  // namespace

StatisticsHubWindow::StatisticsHubWindow(QWidget* parent)
    : FormWindow(kStatisticsHubTitle, QSize(600, 344), parent) {
  // It covers the main window's centre area: no frame of its own.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  resize(design_size());

  // Qt stacks siblings in the order they are created, so this background label has to come first
  // to lie behind the board and the lower bands.
  标签1 = unit<QLabel>(this, "标签1", rect());
  标签1->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3eefa, stop:1 #d9cdea); }"));
  画板1 = unit<QWidget>(this, "画板1", QRect(1, 15, 584, 225));
  超级按钮313 = core::make_hub_button(画板1, "超级按钮313", QStringLiteral("销售统计表"), QRect(28, 32, 108, 121));
  超级按钮315 = core::make_hub_button(画板1, "超级按钮315", QStringLiteral("采购统计表"), QRect(150, 32, 108, 121));
  超级按钮314 = core::make_hub_button(画板1, "超级按钮314", QStringLiteral("提成统计表"), QRect(272, 32, 108, 121));
  超级按钮2 = make_small_button(画板1, "超级按钮2", QStringLiteral("业务附加统计"), QRect(432, 44, 112, 24));
  超级按钮1 = make_small_button(画板1, "超级按钮1", QStringLiteral("对账提示汇总"), QRect(432, 69, 112, 24));
  卷帘式菜单3 = unit<platform::ui::RollUpMenu>(画板1, "卷帘式菜单3", QRect(432, 93, 112, 76));
  // The order of these items fixes the numbers that cashier_menu_item_clicked translates; change
  // both together.
  const int cashier = 卷帘式菜单3->add_section(QStringLiteral("收银"));
  for (const char* item : {"收银交班", "历史收银查询", "结算单据查询"})
    卷帘式菜单3->add_item(cashier, QString::fromUtf8(item));

  const QString band_style = QStringLiteral("QLabel { background: #8a76ad; }");
  拉升图片框 = unit<QLabel>(this, "拉升图片框", QRect(1, 256, 136, 88));
  拉升图片框->setStyleSheet(band_style);
  定式图片框 = unit<QLabel>(this, "定式图片框", QRect(136, 256, 464, 88));
  定式图片框->setStyleSheet(band_style);
  图片框3 = unit<QLabel>(定式图片框, "图片框3", QRect(360, 32, 32, 32), QStringLiteral("?"));
  图片框3->setAlignment(Qt::AlignCenter);
  图片框3->setStyleSheet(QStringLiteral(
      "QLabel { color: #4b3a6b; background: white; border-radius: 16px; font-weight: bold; }"));
  图片框3->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter watches for the mouse press instead.
  图片框3->installEventFilter(this);
  位图按钮1 = unit<QPushButton>(定式图片框, "位图按钮1", QRect(408, 32, 32, 32), QStringLiteral("×"));
  位图按钮1->setStyleSheet(QStringLiteral(
      "QPushButton { color: #4b3a6b; background: white; border-radius: 16px; font-weight: bold; }"));

  connect(超级按钮313, &QPushButton::clicked, this, [this] { run_unit(HubUnit::kSalesStatistics); });
  connect(超级按钮315, &QPushButton::clicked, this, [this] { run_unit(HubUnit::kPurchaseStatistics); });
  connect(超级按钮314, &QPushButton::clicked, this, [this] { run_unit(HubUnit::kCommissionStatistics); });
  connect(超级按钮2, &QPushButton::clicked, this, [this] { run_unit(HubUnit::kBusinessExtra); });
  connect(超级按钮1, &QPushButton::clicked, this, [this] { run_unit(HubUnit::kReconciliation); });
  // The section number is dropped because the menu has a single section. With a second one, the
  // item number alone would no longer identify the entry.
  connect(卷帘式菜单3, &platform::ui::RollUpMenu::itemChosen, this,
          [this](int, int item) { cashier_menu_item_clicked(item); });
  connect(位图按钮1, &QPushButton::clicked, this, [this] { close(); });
}

// The position comes from the host area stored in `state`, not from the size the hub was given;
// the parts are then laid out within the result.
void StatisticsHubWindow::on_size_changed() {
  core::place_over_host_area(this, state.host_area, state.host_window);
  core::lay_out_hub(this, 标签1, 画板1, 拉升图片框, 定式图片框);
}

// The type is tested before the cast, because only then is the event known to be a QMouseEvent.
// The press is still passed on to the base class after the help has been started.
bool StatisticsHubWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 图片框3 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    platform::process::run_program(kHelpCommand);
  }
  return FormWindow::eventFilter(watched, event);
}

void StatisticsHubWindow::cashier_menu_item_clicked(int item) {
  // Indexed by the menu's item number; the range check below must grow with this table.
  static const HubUnit kItems[] = {HubUnit::kCashierHandover, HubUnit::kReceiptHistory, HubUnit::kFundsQuery};
  if (item < 0 || item > 2) return;
  run_unit(kItems[item]);
}

void StatisticsHubWindow::run_unit(HubUnit hub_unit) {
  const HubDecision decision = decide_hub_action(hub_unit, state.rights, state.commission_folder);
  if (decision.target == HubTarget::kNone) {
    // Only a missing right sets the flag to 0. A refusal for another reason means the right itself
    // was granted, so the flag is 1 as it is on success. The two are told apart by the message
    // text.
    state.right_flag = decision.message == kNoRightMessage ? 0 : 1;
    show_notice(decision.message, decision.message_title, decision.icon);
    return;
  }
  state.right_flag = 1;
  // Stored before open_target runs, which reads it back to build the handover window. Other
  // targets leave the earlier value in place.
  if (decision.target == HubTarget::kCashierHandover) state.administrator_flag = decision.administrator_flag;
  open_target(decision.target);
}

// hub_target_opening groups the targets by how they open, and the tests inside each group pick the
// window. The last window of the modal and over-hub groups has no test of its own, so a new target
// in either group needs a branch ahead of it.
void StatisticsHubWindow::open_target(HubTarget target) {
  switch (hub_target_opening(target)) {
    case HubOpening::kOverMainWindow: {
      // Any target in this group other than kSalesStatistics opens as purchase statistics.
      const StatisticsKind kind =
          target == HubTarget::kSalesStatistics ? StatisticsKind::kSales : StatisticsKind::kPurchase;
      // Created on the heap because a non-modal window has to outlive this call; the modal windows
      // below are locals that are destroyed when their block ends.
      auto* window = new StatisticsWindow(kind, state);
      window->open_non_modal(state.host_window);
      return;
    }
    case HubOpening::kModal: {
      if (target == HubTarget::kCommissionByAreaAndGoods) {
        CommissionWindow window(state);
        window.open_modal(nullptr);
        return;
      }
      if (target == HubTarget::kCommissionBySalesTotal) {
        TierCommissionWindow window(state);
        window.open_modal(nullptr);
        return;
      }
      if (target == HubTarget::kBusinessExtra) {
        BusinessExtraWindow window(state);
        window.open_modal(nullptr);
        return;
      }
      // `state` is passed as its core::Session base and the window copies that part, so a later
      // change to `state` does not alter it.
      ReconciliationWindow window(state);
      window.open_modal(nullptr);
      return;
    }
    case HubOpening::kOverHub:
      break;
  }
  if (target == HubTarget::kCashierHandover) {
    auto* window = new CashierHandoverWindow(state, state.administrator_flag == 1);
    window->open_non_modal(this);
    return;
  }
  if (target == HubTarget::kReceiptHistory) {
    auto* window = new ReceiptHistoryWindow(state);
    window->open_non_modal(this);
    return;
  }
  auto* window = new FundsQueryWindow(state);
  window->open_non_modal(this);
}

}  // namespace statistics
