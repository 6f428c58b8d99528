/*
 * Ties the hub's units to the windows they open and the rights asked for. A unit name is looked up
 * in one fixed list, and the entry found is then checked against the operator's rights.
 */
#include "partners/hub_rights.h"

#include "core/shared/rights.h"

namespace partners {

const QList<HubAction>& hub_actions() {
  // Built once and kept until the program ends, so the pointers find_hub_action hands out stay
  // valid.
  static const QList<HubAction> actions = {
      {QStringLiteral("超级按钮111"),
       {QStringLiteral("储值卡充值"), QStringLiteral("级别设置")},
       kCustomerListTitle,
       false},
      {QStringLiteral("超级按钮412"), {QStringLiteral("供应商管理")}, kSupplierHubTitle, true},
      {QStringLiteral("超级按钮413"), {QStringLiteral("其他应收管理")}, kReceivablesTitle, true},
      {QStringLiteral("透明标签6"), {QStringLiteral("储值卡充值")}, kAreasTitle, false},
      {QStringLiteral("透明标签7"), {QStringLiteral("积分设置")}, kPointsRuleTitle, false},
      {QStringLiteral("透明标签8"),
       {QStringLiteral("储值卡充值"), QStringLiteral("级别设置")},
       kCardsTitle,
       false},
      {QStringLiteral("透明标签1"), {QStringLiteral("级别设置")}, kLevelsTitle, false},
  };
  return actions;
}

const HubAction* find_hub_action(const QString& unit) {
  for (const HubAction& action : hub_actions()) {
    if (action.unit == unit) return &action;
  }
  // An unlisted unit gives null, to be tested before hub_action_granted, which takes a reference.
  return nullptr;
}

bool hub_action_granted(const HubAction& action, const QStringList& right_names,
                        const QList<int>& right_flags) {
  for (const QString& right : action.rights) {
    if (core::check_right(right_names, right_flags, right) == 1) return true;
  }
  // An entry without rights also ends here, refused.
  return false;
}

}  // namespace partners
