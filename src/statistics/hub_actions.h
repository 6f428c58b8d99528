#pragma once

// Which right opens which window of the statistics hub, and how: the hub's
// decision for a button or roll-up item, made without any widget.

#include <QString>

#include "core/shared/messages.h"
#include "core/shared/rights.h"
#include "statistics/statistics_choices.h"

namespace statistics {

inline const QString kStatisticsHubTitle = QStringLiteral("澜禾统计主窗口");
inline const QString kSalesStatisticsTitle = QStringLiteral("商品销售综合统计表");
inline const QString kPurchaseStatisticsTitle = QStringLiteral("商品采购综合统计表");
inline const QString kCommissionStatisticsTitle = QStringLiteral("提成综合统计");
inline const QString kBusinessExtraTitle = QStringLiteral("业务附加统计");
inline const QString kReconciliationTitle = QStringLiteral("对账提示汇总");
inline const QString kCashierHandoverTitle = QStringLiteral("收银交班表");
inline const QString kReceiptHistoryTitle = QStringLiteral("历史收款查询");
inline const QString kFundsQueryTitle = QStringLiteral("资金单据查询");

inline const QString kCommissionOffMessage = QStringLiteral("提成已经关闭，如果需要，请从提成设置中打开。");
inline const QString kCommissionOffTitle = QStringLiteral("提示");
using core::kNoRightMessage;

// The hub's buttons and the items of its roll-up menu.
enum class HubUnit {
  kSalesStatistics,       // 超级按钮313 销售统计表
  kPurchaseStatistics,    // 超级按钮315 采购统计表
  kCommissionStatistics,  // 超级按钮314 提成统计表
  kBusinessExtra,         // 超级按钮2 业务附加统计
  kReconciliation,        // 超级按钮1 对账提示汇总
  kCashierHandover,       // 卷帘式菜单3 item 0 收银交班
  kReceiptHistory,        // item 1 历史收银查询
  kFundsQuery,            // item 2 结算单据查询
};

enum class HubTarget {
  kNone,
  kSalesStatistics,
  kPurchaseStatistics,
  kCommissionBySalesTotal,    // the sales-total tiers' commission window
  kCommissionByAreaAndGoods,  // the commission window by goods and sales area
  kBusinessExtra,
  kReconciliation,
  kCashierHandover,
  kReceiptHistory,
  kFundsQuery,
};

// Where a target opens: over the main window (the two statistics windows), modal
// without a parent (commission, business extra, reconciliation), or over the hub
// (the three cashier windows).
enum class HubOpening { kOverMainWindow, kModal, kOverHub };

struct HubDecision {
  HubTarget target = HubTarget::kNone;
  // Set when nothing opens.
  QString message;
  QString message_title;
  NoticeIcon icon = NoticeIcon::kNone;
  // The cashier handover: 1 when the operator also holds 管理员权.
  int administrator_flag = 0;
};

// The commission mode is read from tc.ini in `commission_folder` only when the
// unit needs it. Under mode "4" (both schemes) the commission statistics open the
// sales-total window: the document lines carry commission rates only under mode
// "2", so commission by sales total is what the statistics compute.
HubDecision decide_hub_action(HubUnit unit, const core::Rights& rights, const QString& commission_folder);

QString hub_target_title(HubTarget target);
HubOpening hub_target_opening(HubTarget target);

}  // namespace statistics
