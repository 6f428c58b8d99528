/*
 * Checks which window each statistics button opens, first through the decision function alone,
 * then through the real hub and its dialogs. The decision tests write the commission mode to
 * tc.ini and compare target, message and icon. The hub tests build a session over the sample data,
 * open the hub on a host widget, queue the expected dialog answers and only then click. They share
 * one state object, so it is reset before each of them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>

#include "core/shared/commission_mode.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "statistics/cashier_windows.h"
#include "statistics/hub_actions.h"
#include "statistics/funds_query_window.h"
#include "statistics/statistics_hub_window.h"
#include "statistics/statistics_module.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_window.h"
#include "statistics/tier_windows.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// Gives each named right the value 1, so both lists keep the same length. The parentheses matter:
// braces would make a list of two numbers, the size and 1.
core::Rights granted(const QStringList& names) { return {names, QList<int>(names.size(), 1)}; }

// The hub's decision per button, by the operator's rights and the commission
// mode of tc.ini: each right opens its window only, the commission statistics
// follow the mode, and mode "4" (both) opens the sales-total window.
class HubDecisionTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(QDir(dir_).mkpath("tck"));
  }
  HubDecision decide(HubUnit unit, const QStringList& rights) {
    return decide_hub_action(unit, granted(rights), path("tck"));
  }
};

TEST_F(HubDecisionTest, SalesStatisticsRightGuardsSalesAndCommission) {
  // With commission switched on by mode "1", a refusal below can only come from the missing right.
  ASSERT_TRUE(core::write_commission_mode(path("tck"), "1"));
  for (HubUnit unit : {HubUnit::kSalesStatistics, HubUnit::kCommissionStatistics}) {
    const HubDecision refused = decide(unit, {u("采购统计"), u("业务附加")});
    EXPECT_EQ(refused.target, HubTarget::kNone);
    EXPECT_EQ(refused.message, u("你没有操作权限"));
    EXPECT_EQ(refused.icon, NoticeIcon::kError);
  }
  EXPECT_EQ(decide(HubUnit::kPurchaseStatistics, {u("采购统计")}).target, HubTarget::kPurchaseStatistics);
  EXPECT_EQ(decide(HubUnit::kPurchaseStatistics, {u("销售统计")}).target, HubTarget::kNone);
  EXPECT_EQ(decide(HubUnit::kSalesStatistics, {u("销售统计")}).target, HubTarget::kSalesStatistics);
}

TEST_F(HubDecisionTest, CommissionModeChoosesTheCommissionWindow) {
  const QStringList all = {u("销售统计"), u("业务附加")};
  struct Case {
    const char* mode;  // nullptr: no tc.ini
    HubTarget commission;
    HubTarget business_extra;
  };
  const Case cases[] = {
      {nullptr, HubTarget::kNone, HubTarget::kBusinessExtra},
      {"", HubTarget::kNone, HubTarget::kBusinessExtra},
      {"1", HubTarget::kCommissionBySalesTotal, HubTarget::kBusinessExtra},
      {"2", HubTarget::kCommissionByAreaAndGoods, HubTarget::kBusinessExtra},
      {"3", HubTarget::kNone, HubTarget::kNone},
      {"4", HubTarget::kCommissionBySalesTotal, HubTarget::kBusinessExtra},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "no tc.ini");
    // Clears what the previous case wrote, so the nullptr case meets no file. The result is
    // ignored because there may be nothing to remove.
    QFile::remove(path("tck/tc.ini"));
    if (c.mode) {
      ASSERT_TRUE(core::write_commission_mode(path("tck"), u(c.mode)));
    }
    for (auto [unit, expected] : {std::pair{HubUnit::kCommissionStatistics, c.commission},
                                  std::pair{HubUnit::kBusinessExtra, c.business_extra}}) {
      const HubDecision d = decide(unit, all);
      EXPECT_EQ(d.target, expected);
      // The operator holds both rights here, so a refusal has to name the closed commission and
      // not a missing right; the icon differs too, question instead of error.
      if (expected == HubTarget::kNone) {
        EXPECT_EQ(d.message, u("提成已经关闭，如果需要，请从提成设置中打开。"));
        EXPECT_EQ(d.message_title, u("提示"));
        EXPECT_EQ(d.icon, NoticeIcon::kQuestion);
      }
    }
  }
}

// The administrator right sets the flag but does not open the handover: with it alone the target
// stays kNone, with 收银交班 alone the flag is 0, and both together give the handover window with flag
// 1.
TEST_F(HubDecisionTest, CashierHandoverTellsWhetherTheOperatorIsAdministrator) {
  EXPECT_EQ(decide(HubUnit::kCashierHandover, {u("收银交班")}).administrator_flag, 0);
  const HubDecision admin = decide(HubUnit::kCashierHandover, {u("收银交班"), u("管理员权")});
  EXPECT_EQ(admin.target, HubTarget::kCashierHandover);
  EXPECT_EQ(admin.administrator_flag, 1);
  EXPECT_EQ(decide(HubUnit::kCashierHandover, {u("管理员权")}).target, HubTarget::kNone);
  EXPECT_EQ(decide(HubUnit::kReceiptHistory, {u("收银查询")}).target, HubTarget::kReceiptHistory);
  EXPECT_EQ(decide(HubUnit::kFundsQuery, {u("结算查询")}).target, HubTarget::kFundsQuery);
  EXPECT_EQ(decide(HubUnit::kReconciliation, {u("对账信息汇总")}).target, HubTarget::kReconciliation);
  EXPECT_EQ(decide(HubUnit::kReconciliation, {u("销售统计")}).target, HubTarget::kNone);
}

// The hub over a host window like the main window's centre area.
class StatisticsHubTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    // state outlives a single test, so paths and the administrator flag left by an earlier one are
    // dropped before the hub fills it again.
    state.reset();
  }
  // Windows close first and their pending events run, so a dialog raised by closing is still seen
  // by the script check; the base teardown comes last. host_ is a plain QWidget, so the cast
  // passes it over.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* f = qobject_cast<platform::ui::FormWindow*>(w)) f->force_close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }
  StatisticsHubWindow* open_hub(const QStringList& rights) {
    core::Session c;
    c.table_password = platform::settings::table_password();
    for (auto [folder, name] : {std::pair{&c.goods_folder, "spk"}, {&c.sales_folder, "xsk"},
                                {&c.purchase_folder, "cgk"}, {&c.commission_folder, "tck"},
                                {&c.customer_folder, "khk"}, {&c.supplier_folder, "gyk"}})
      *folder = path(u(name));
    c.rights = granted(rights);
    host_.setGeometry(100, 100, 820, 560);
    host_.show();
    return open_statistics_module(c, {&host_, QRect(10, 60, 800, 480)});
  }
  template <class W>
  QList<W*> open_windows() {
    QList<W*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<W*>(w); window && window->isVisible()) found << window;
    }
    return found;
  }

  QWidget host_;
  DialogScript script_;
};

TEST_F(StatisticsHubTest, HubCoversTheHostAreaAndClosesByItsButton) {
  StatisticsHubWindow* hub = open_hub({});
  EXPECT_EQ(hub->windowTitle(), u("澜禾统计主窗口"));
  EXPECT_EQ(hub->parentWidget(), &host_);
  // The hub is a window of its own although host_ is its parent, so its geometry is in screen
  // coordinates and the expected corner is mapped.
  EXPECT_EQ(hub->geometry(), QRect(host_.mapToGlobal(QPoint(10, 60)), QSize(800, 480)));
  // Centred in the 800 by 480 hub: (800 - 584) / 2 = 108 and (480 - 225) / 2 = 127, the half pixel
  // dropped. The picture checked next sits in the bottom right corner, at 336, 392.
  EXPECT_EQ(hub->画板1->geometry(), QRect(108, 127, 584, 225));
  EXPECT_EQ(hub->定式图片框->geometry(), QRect(800 - 464, 480 - 88, 464, 88));
  EXPECT_EQ(state.goods_table_path, path("spk") + u("\\spkc.edb"));
  EXPECT_TRUE(screenshot(hub, "statistics_hub.png"));
  // Closing may delete the hub, and QPointer then turns null, where the raw pointer would dangle.
  // Either outcome, deleted or hidden, passes.
  QPointer<StatisticsHubWindow> alive(hub);
  hub->位图按钮1->click();
  QApplication::processEvents();
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

// Without 销售统计 neither the sales statistics nor the commission statistics
// open; 采购统计 alone opens the purchase statistics over the main window.
TEST_F(StatisticsHubTest, RightsDecideWhichStatisticsOpen) {
  StatisticsHubWindow* hub = open_hub({u("采购统计")});
  script_.press_on(u("你没有操作权限"), MessageAnswer::kOk);
  hub->超级按钮313->click();
  script_.press_on(u("你没有操作权限"), MessageAnswer::kOk);
  hub->超级按钮314->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("你没有操作权限"), u("你没有操作权限")}));
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kError);
  EXPECT_TRUE(open_windows<StatisticsWindow>().isEmpty());

  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);  // 尚未建立数据 of the missing year tables
  hub->超级按钮315->click();
  const QList<StatisticsWindow*> windows = open_windows<StatisticsWindow>();
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(windows[0]->kind(), StatisticsKind::kPurchase);
  EXPECT_EQ(windows[0]->parentWidget(), &host_);
  // Its scratch tables carry a name of its own.
  EXPECT_TRUE(windows[0]->work_files().work_table.startsWith(dir_ + u("\\lsk\\sjk_cg")));
}

// tc.ini missing: the commission statistics say commission is off, the business
// extras open modal; the cashier entries open over the hub with the
// administrator flag of the operator.
TEST_F(StatisticsHubTest, CommissionOffAndTheReportWindowsOpenAsTheyShould) {
  QFile::remove(path("tck/tc.ini"));
  StatisticsHubWindow* hub = open_hub({u("销售统计"), u("业务附加"), u("收银交班"), u("结算查询")});
  script_.press(MessageAnswer::kOk);
  hub->超级按钮314->click();
  ASSERT_EQ(script_.shown_texts(), QStringList{u("提成已经关闭，如果需要，请从提成设置中打开。")});
  EXPECT_EQ(script_.shown()[0].title, u("提示"));
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kQuestion);

  QString modal;
  // Starts as the hub, which is not null, so the nullptr expected below proves that the callback
  // ran and that the window had no parent.
  QWidget* modal_parent = hub;
  // Registered before the click, since click() does not return until the modal window is done; the
  // values are copied out while the window exists.
  script_.drive_modal_as<BusinessExtraWindow>([&](BusinessExtraWindow& w) {
    modal = w.标签4->text();
    modal_parent = w.parentWidget();
  });
  hub->超级按钮2->click();
  EXPECT_EQ(modal, u("业务附加统计"));
  EXPECT_EQ(modal_parent, nullptr);

  // Both schemes on: the tier window.
  ASSERT_TRUE(core::write_commission_mode(path("tck"), "4"));
  script_.drive_modal_as<TierCommissionWindow>([&](TierCommissionWindow& w) { modal = w.metaObject()->className(); });
  hub->超级按钮314->click();
  EXPECT_EQ(modal, u("statistics::TierCommissionWindow"));
  // Commission off: no business extras either.
  ASSERT_TRUE(core::write_commission_mode(path("tck"), "3"));
  script_.press(MessageAnswer::kOk);
  hub->超级按钮2->click();
  EXPECT_EQ(script_.shown_texts().last(), u("提成已经关闭，如果需要，请从提成设置中打开。"));

  // Set to 1 on purpose: this operator has 收银交班 but no 管理员权, so finding 0 afterwards shows that
  // the menu entries wrote the flag.
  state.administrator_flag = 1;
  hub->cashier_menu_item_clicked(0);
  hub->cashier_menu_item_clicked(2);
  hub->cashier_menu_item_clicked(3);
  EXPECT_EQ(state.administrator_flag, 0);
  QStringList titles;
  // Searching below the hub also checks ownership: a window with another parent would not be
  // counted.
  for (FundsQueryWindow* w : hub->findChildren<FundsQueryWindow*>()) titles << w->windowTitle();
  EXPECT_EQ(titles, (QStringList{u("资金单据查询")}));
  const QList<CashierHandoverWindow*> handovers = hub->findChildren<CashierHandoverWindow*>();
  ASSERT_EQ(handovers.size(), 1);
  EXPECT_EQ(handovers[0]->windowTitle(), u("收银交班表"));
  // TearDown catches boxes nobody expected; this catches the reverse, a queued answer for a box
  // that did not appear.
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace
