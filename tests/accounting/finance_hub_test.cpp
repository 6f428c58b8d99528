/*
 * Drives the finance hub window the way a user does: open it with a list of rights, reach a target
 * by call, click or menu choice, then look for the window that opened or the message shown.
 * Answers to message boxes are queued in script_ before the action that raises them, and the shown
 * messages pile up there, so counts run over a whole test. Windows are found by their title, so a
 * window left open by one step can be found by the next; the tests close what they opened where
 * that matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/finance_hub_window.h"
#include "accounting/setup/finance_targets.h"
#include "accounting_test_support.h"
#include "platform/ui/form_window.h"

namespace {

using namespace accounting;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class FinanceHubTest : public accounting_test::AccountingTest {
 protected:
  // The rectangle is in host_'s own coordinates. Rights are fixed by the session given here, so a
  // test that needs other rights opens the hub again.
  FinanceHubWindow* open_hub(const QStringList& rights) {
    return open_finance_module(session(rights), {&host_, QRect(10, 60, 800, 480)}, {.mode_flag = 0});
  }
};

TEST_F(FinanceHubTest, HubCoversTheHostAreaAndSnapsBackWhenMoved) {
  FinanceHubWindow* hub = open_hub({u("会计凭证")});
  EXPECT_EQ(hub->windowTitle(), u("澜禾财务主窗口"));
  EXPECT_EQ(hub->parentWidget(), &host_);
  // The hub is a window of its own, so its geometry is in screen coordinates and the host area has
  // to be mapped before comparing.
  const QRect place(host_.mapToGlobal(QPoint(10, 60)), QSize(800, 480));
  EXPECT_EQ(hub->geometry(), place);
  // The panel is centred with integer division: x is 108, and y is 127 from 127.5. The picture
  // below sits in the bottom right corner at 344, 392.
  EXPECT_EQ(hub->画板1->geometry(), QRect((800 - 584) / 2, (480 - 225) / 2, 584, 225));
  EXPECT_EQ(hub->定式图片框->geometry(), QRect(800 - 456, 480 - 88, 456, 88));
  EXPECT_EQ(state.voucher_table_path, path("hsk") + u("\\pz.edb"));
  EXPECT_EQ(state.mode_flag, 0);
  hub->move(hub->pos() + QPoint(40, 30));
  // The snap back is checked only after pending events have run, so the hub may correct its place
  // while handling them.
  QApplication::processEvents();
  EXPECT_EQ(hub->geometry(), place);
  hub->resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(hub->geometry(), place);
  EXPECT_TRUE(screenshot(hub, "finance_hub.png"));
}

// Each target opens its window over the main window with its right, and says
// "你没有操作权限" (no icon) and opens nothing without it.
TEST_F(FinanceHubTest, EveryTargetNeedsItsRight) {
  // Messages are not cleared between targets, so this running count tells whether each refusal
  // added exactly one.
  size_t refusals = 0;
  for (int target = kFirstFinanceTarget; target <= kLastFinanceTarget; ++target) {
    const FinanceTargetInfo* info = finance_target(target);
    ASSERT_NE(info, nullptr);
    SCOPED_TRACE(info->right);
    const QString title = u(info->title);
    // The refusal hub itself holds 会计凭证, so a target needing that right would open; it is tested
    // only for the granted case. The extra right 其他 shows that an unrelated right does not help.
    if (u(info->right) != u("会计凭证")) {
      FinanceHubWindow* hub = open_hub({u("会计凭证"), u("其他")});
      script_.press(MessageAnswer::kOk);
      hub->navigate_finance(target);
      ASSERT_EQ(script_.shown().size(), ++refusals);
      EXPECT_EQ(script_.shown().back().text, u("你没有操作权限"));
      EXPECT_EQ(script_.shown().back().icon, MessageIcon::kNone);
      EXPECT_EQ(visible_window(title), nullptr);
      EXPECT_EQ(state.right_check_result, 0);
      hub->force_close();
    }
    // This hub holds the target's right and nothing else, so that one right must be enough.
    FinanceHubWindow* hub = open_hub({u(info->right)});
    hub->navigate_finance(target);
    auto* window = qobject_cast<platform::ui::FormWindow*>(visible_window(title));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &host_);
    EXPECT_EQ(state.right_check_result, 1);
    window->force_close();
    hub->force_close();
    QApplication::processEvents();
  }
  // No granted target may have added a message after the last refusal.
  EXPECT_EQ(script_.shown().size(), refusals);
  EXPECT_EQ(finance_target(0), nullptr);
  EXPECT_EQ(finance_target(12), nullptr);
}

// 财务管理 opened again while 会计设置 stays open (it is raised, not made again):
// the window keeps the rights and the built-in lists it opened with.
TEST_F(FinanceHubTest, TheSettingsWindowKeepsItsRightsWhenTheHubIsOpenedAgain) {
  FinanceHubWindow* hub = open_hub({u("科目设置")});
  hub->navigate_finance(static_cast<int>(FinanceTarget::kSubjectSettings));
  // A QPointer turns null when its window is destroyed, so the check after the second opening
  // proves that the same window survived.
  QPointer<AccountingSettingsWindow> w = qobject_cast<AccountingSettingsWindow*>(visible_window(u("会计设置")));
  ASSERT_NE(w, nullptr);
  // Selects a subject by its text, starting from row 1, and confirms through the edit box that the
  // page took it over before anything is clicked.
  const auto choose = [&](const QString& subject) {
    for (int row = 1; row < w->科目表->row_count(); ++row) {
      if (w->科目表->text(row, 0) == subject) w->科目表->set_current_cell(row, 0);
    }
    ASSERT_EQ(w->编辑框1->text(), subject);
  };
  // The subject and its fund type shown before the hub opens again stay the page's.
  choose(u("银行存款"));
  FinanceHubWindow* again = open_hub({u("科目设置")});
  ASSERT_TRUE(w);
  EXPECT_EQ(w->subject_direction(), u("真"));
  w->编辑框8->setText(u("民生银行"));
  script_.press(MessageAnswer::kOk);
  // Adding a detail of one's own under 银行存款 must still be saved, which needs the right the window
  // opened with.
  QTest::mouseClick(w->按钮10, Qt::LeftButton);
  // A shipped detail and a shipped subject stay protected.
  w->列表框7->setCurrentRow(0);
  ASSERT_EQ(w->列表框7->currentItem()->text(), u("工商银行"));
  w->编辑框8->setText(u("工行"));
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮27, Qt::LeftButton);
  choose(u("现金"));
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮4, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("软件内置项目，不能修改"), u("系统内置科目不能删除")}));
  EXPECT_EQ(w->rights().may_change_settings, 1);
  w->force_close();
  again->force_close();
  hub->force_close();
  QApplication::processEvents();
}

TEST_F(FinanceHubTest, UnitsLeadToTheirTargets) {
  FinanceHubWindow* hub = open_hub({u("会计凭证")});
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(hub->透明标签7, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("你没有操作权限")});
  // The two headings do nothing.
  hub->超级按钮313->click();
  hub->超级按钮315->click();
  EXPECT_EQ(script_.shown().size(), 1u);
  hub->超级按钮316->click();
  EXPECT_NE(visible_window(u("会计凭证")), nullptr);

  const QStringList everything = {u("余额结转"), u("凭证汇总"), u("多栏科目明细账"), u("会计凭证"),
                                  u("科目设置"), u("一级科目明细账"), u("二级科目明细账"), u("报表设计"),
                                  u("辅助报表"), u("会计报表")};
  // The first hub was opened with the voucher right only, so it is replaced by one holding the
  // rights for all the targets tried below.
  hub->force_close();
  hub = open_hub(everything);
  QTest::mouseClick(hub->透明标签8, Qt::LeftButton);
  EXPECT_NE(visible_window(u("年末余额结转")), nullptr);
  QTest::mouseClick(hub->透明标签7, Qt::LeftButton);
  EXPECT_NE(visible_window(u("凭证汇总")), nullptr);
  // The menu choices are called directly by index, so no popup has to be opened and answered.
  hub->ledger_menu_item_chosen(0);
  hub->ledger_menu_item_chosen(1);
  hub->ledger_menu_item_chosen(2);
  for (const char* title : {"一级科目明细账", "二级科目明细账", "多栏科目明细账"})
    EXPECT_NE(visible_window(u(title)), nullptr) << title;
  hub->report_menu_item_chosen(0);
  hub->report_menu_item_chosen(1);
  hub->report_menu_item_chosen(2);
  for (const char* title : {"各类会计报表", "辅助报表", "会计报表项目设置"})
    EXPECT_NE(visible_window(u(title)), nullptr) << title;
  // The single message is still the refusal from the start, so none of the later targets was
  // refused.
  EXPECT_EQ(script_.shown().size(), 1u);
}

// The voucher window works in the program's shared work tables of the voucher
// being entered: opened again, the open one is raised; closed, it opens anew.
TEST_F(FinanceHubTest, TheVoucherWindowOpensOnce) {
  FinanceHubWindow* hub = open_hub({u("会计凭证")});
  // Counts windows instead of using visible_window, which would not reveal a second one with the
  // same title. Hidden windows are in topLevelWidgets too, hence the visibility test.
  const auto shown = [&] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible() && w->windowTitle() == u("会计凭证");
    return n;
  };
  hub->navigate_finance(static_cast<int>(FinanceTarget::kVouchers));
  hub->navigate_finance(static_cast<int>(FinanceTarget::kVouchers));
  EXPECT_EQ(shown(), 1);
  qobject_cast<platform::ui::FormWindow*>(visible_window(u("会计凭证")))->force_close();
  QApplication::processEvents();
  EXPECT_EQ(shown(), 0);
  hub->navigate_finance(static_cast<int>(FinanceTarget::kVouchers));
  EXPECT_EQ(shown(), 1);
  qobject_cast<platform::ui::FormWindow*>(visible_window(u("会计凭证")))->force_close();
  hub->force_close();
  QApplication::processEvents();
}

}  // namespace
