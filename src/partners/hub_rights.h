#pragma once

// Which right opens which window of the customer hub. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/shared/messages.h"

namespace partners {

inline const QString kCustomerHubTitle = QStringLiteral("澜禾客户主窗口");
inline const QString kCustomerListTitle = QStringLiteral("公司客户信息");
inline const QString kSupplierHubTitle = QStringLiteral("澜禾供应主窗口");
inline const QString kReceivablesTitle = QStringLiteral("其他应收信息");
inline const QString kSupplierClassesTitle = QStringLiteral("供应商分类");
inline const QString kAreasTitle = QStringLiteral("销售区域设置");
inline const QString kPointsRuleTitle = QStringLiteral("积分设置");
inline const QString kCardsTitle = QStringLiteral("储值卡管理");
inline const QString kLevelsTitle = QStringLiteral("客户级别设置");

using core::kNoRightMessage;

// A button or hot spot of the hub: the rights that open its window (either
// suffices, the first asked first), the window, and whether it opens modal.
struct HubAction {
  QString unit;
  QStringList rights;
  QString target;
  bool modal = false;
};

const QList<HubAction>& hub_actions();
const HubAction* find_hub_action(const QString& unit);

// Whether the operator's rights open the action's window.
bool hub_action_granted(const HubAction& action, const QStringList& right_names,
                        const QList<int>& right_flags);

}  // namespace partners
