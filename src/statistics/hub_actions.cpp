/*
 * Decides, without touching a widget, what follows from choosing a unit of the statistics hub.
 * decide_hub_action checks the operator's right first, then for the commission units the
 * commission mode, and returns either a target to open or a notice to show. The target is then the
 * key for hub_target_title and hub_target_opening, which give the window's title and the way it
 * opens.
 */
#include "statistics/hub_actions.h"

#include "core/shared/commission_mode.h"

namespace statistics {

namespace {

// The texts are function statics, so the returned reference stays valid after the call. Commission
// statistics has no right of its own and goes by 销售统计.
const QString& right_of(HubUnit unit) {
  static const QString kSales = QStringLiteral("销售统计");
  static const QString kPurchase = QStringLiteral("采购统计");
  static const QString kExtra = QStringLiteral("业务附加");
  static const QString kReconciliation = QStringLiteral("对账信息汇总");
  static const QString kCashier = QStringLiteral("收银交班");
  static const QString kReceipts = QStringLiteral("收银查询");
  static const QString kFunds = QStringLiteral("结算查询");
  switch (unit) {
    case HubUnit::kSalesStatistics:
    case HubUnit::kCommissionStatistics:
      return kSales;
    case HubUnit::kPurchaseStatistics:
      return kPurchase;
    case HubUnit::kBusinessExtra:
      return kExtra;
    case HubUnit::kReconciliation:
      return kReconciliation;
    case HubUnit::kCashierHandover:
      return kCashier;
    case HubUnit::kReceiptHistory:
      return kReceipts;
    case HubUnit::kFundsQuery:
      break;
  }
  return kFunds;
}

// Leaves the message empty; a set target marks a decision that opens something.
HubDecision opens(HubTarget target) {
  HubDecision decision;
  decision.target = target;
  return decision;
}

// Leaves the target at kNone, so nothing opens and the message is what remains to be shown.
HubDecision says(const QString& message, const QString& title, NoticeIcon icon) {
  HubDecision decision;
  decision.message = message;
  decision.message_title = title;
  decision.icon = icon;
  return decision;
}

}  // namespace

HubDecision decide_hub_action(HubUnit unit, const core::Rights& rights, const QString& commission_folder) {
  // Checked before the switch, so a refused operator gets the same notice for every unit and the
  // commission mode is not read.
  if (core::check_right(rights, right_of(unit)) != 1) return says(kNoRightMessage, {}, NoticeIcon::kError);
  switch (unit) {
    case HubUnit::kSalesStatistics:
      return opens(HubTarget::kSalesStatistics);
    case HubUnit::kPurchaseStatistics:
      return opens(HubTarget::kPurchaseStatistics);
    case HubUnit::kCommissionStatistics: {
      const QString mode = core::read_commission_mode(commission_folder);
      // Mode "both" is caught here, so it never reaches the area and goods window. Any mode not
      // matched by these two tests, off included, ends in the notice.
      if (mode == core::kModeBySalesTotal || mode == core::kModeBoth) return opens(HubTarget::kCommissionBySalesTotal);
      if (mode == core::kModeByAreaAndGoods) return opens(HubTarget::kCommissionByAreaAndGoods);
      return says(kCommissionOffMessage, kCommissionOffTitle, NoticeIcon::kQuestion);
    }
    case HubUnit::kBusinessExtra:
      // Unlike the commission statistics, only the off mode refuses; every other mode opens the
      // same window.
      if (core::read_commission_mode(commission_folder) == core::kModeOff)
        return says(kCommissionOffMessage, kCommissionOffTitle, NoticeIcon::kQuestion);
      return opens(HubTarget::kBusinessExtra);
    case HubUnit::kReconciliation:
      return opens(HubTarget::kReconciliation);
    case HubUnit::kCashierHandover: {
      HubDecision decision = opens(HubTarget::kCashierHandover);
      // A second right that refuses nothing: without 管理员权 the handover still opens, with the flag
      // at 0.
      decision.administrator_flag = core::check_right(rights, QStringLiteral("管理员权")) == 1 ? 1 : 0;
      return decision;
    }
    case HubUnit::kReceiptHistory:
      return opens(HubTarget::kReceiptHistory);
    case HubUnit::kFundsQuery:
      break;
  }
  return opens(HubTarget::kFundsQuery);
}

// Both commission targets give one title, so a title alone cannot tell them apart. kNone gives an
// empty text.
QString hub_target_title(HubTarget target) {
  switch (target) {
    case HubTarget::kSalesStatistics:
      return kSalesStatisticsTitle;
    case HubTarget::kPurchaseStatistics:
      return kPurchaseStatisticsTitle;
    case HubTarget::kCommissionBySalesTotal:
    case HubTarget::kCommissionByAreaAndGoods:
      return kCommissionStatisticsTitle;
    case HubTarget::kBusinessExtra:
      return kBusinessExtraTitle;
    case HubTarget::kReconciliation:
      return kReconciliationTitle;
    case HubTarget::kCashierHandover:
      return kCashierHandoverTitle;
    case HubTarget::kReceiptHistory:
      return kReceiptHistoryTitle;
    case HubTarget::kFundsQuery:
      return kFundsQueryTitle;
    case HubTarget::kNone:
      break;
  }
  return {};
}

HubOpening hub_target_opening(HubTarget target) {
  switch (target) {
    case HubTarget::kCommissionBySalesTotal:
    case HubTarget::kCommissionByAreaAndGoods:
    case HubTarget::kBusinessExtra:
    case HubTarget::kReconciliation:
      return HubOpening::kModal;
    case HubTarget::kCashierHandover:
    case HubTarget::kReceiptHistory:
    case HubTarget::kFundsQuery:
      return HubOpening::kOverHub;
    // Covers the two statistics windows and kNone; a new target opens over the main window unless
    // it is given a case above.
    default:
      break;
  }
  return HubOpening::kOverMainWindow;
}

}  // namespace statistics
