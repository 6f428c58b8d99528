#include "partners/hub_rights.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_names.h"

namespace {

struct RightsCase {
  const char* name;
  QStringList right_names;
  QList<int> right_flags;
  QStringList opens;  // the units whose windows open; all others are refused
};
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class HubRightsTest : public ::testing::TestWithParam<RightsCase> {};

TEST_P(HubRightsTest, EachButtonOpensByItsRights) {
  const RightsCase& c = GetParam();
  for (const partners::HubAction& action : partners::hub_actions()) {
    EXPECT_EQ(partners::hub_action_granted(action, c.right_names, c.right_flags),
              c.opens.contains(action.unit))
        << action.unit.toStdString();
  }
}

const QString kCard = QStringLiteral("储值卡充值");
const QString kLevel = QStringLiteral("级别设置");

INSTANTIATE_TEST_SUITE_P(
    Operators, HubRightsTest,
    ::testing::Values(
        // The card right alone: customer list, card and area windows, not the levels.
        RightsCase{"CardRightOnly", {kCard}, {1}, {"超级按钮111", "透明标签8", "透明标签6"}},
        RightsCase{"LevelRightOnly", {kLevel}, {1}, {"超级按钮111", "透明标签8", "透明标签1"}},
        // A refused first right lets the second decide.
        RightsCase{
            "CardRefusedLevelGranted", {kCard, kLevel}, {0, 1}, {"超级按钮111", "透明标签8", "透明标签1"}},
        // The first entry of a name decides.
        RightsCase{"FirstEntryDecides", {kCard, kCard}, {0, 1}, {}},
        RightsCase{"Others",
                   {"供应商管理", "其他应收管理", "积分设置"},
                   {1, 1, 1},
                   {"超级按钮412", "超级按钮413", "透明标签7"}},
        RightsCase{"NoRights", {}, {}, {}}),
    tessaro_test::CaseByName());

TEST(HubActions, SupplierAndReceivablesOpenModal) {
  for (const partners::HubAction& action : partners::hub_actions())
    EXPECT_EQ(action.modal, action.unit == "超级按钮412" || action.unit == "超级按钮413")
        << action.unit.toStdString();
  EXPECT_EQ(partners::find_hub_action("透明标签1")->target, partners::kLevelsTitle);
  EXPECT_EQ(partners::find_hub_action("透明标签9"), nullptr);
}

}  // namespace
