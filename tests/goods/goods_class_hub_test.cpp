/*
 * Clicks through the warehouse hub and checks which class windows open, how they hang on the hub
 * and that no dialog appears. The module is started on a host widget, its labels are clicked, and
 * the windows are then looked up by type among the hub's children or the application's top-level
 * widgets. Those found are noted in windows_, from which TearDown closes them before the base
 * fixture is torn down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "goods/colour_class_window.h"
#include "goods/goods_class_window.h"
#include "goods/size_class_window.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_hub_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"

namespace goods {
namespace {

class GoodsClassHubTest : public goods_test::WarehouseDataTest {
 protected:
  void TearDown() override {
    // A window deleted along with its parent leaves its QPointer null; the cast then gives null
    // too and the entry is skipped.
    for (const QPointer<QWidget>& w : windows_) {
      if (auto* form = qobject_cast<platform::ui::FormWindow*>(w.data())) form->force_close();
    }
    // Runs what the closing left pending while script_ still stands, so a dialog raised by it is
    // caught by the check below.
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }

  platform::ui::DialogScript script_;
  QWidget host_;
  QList<QPointer<QWidget>> windows_;
};

TEST_F(GoodsClassHubTest, HubOpensTheClassWindows) {
  const core::Session c = goods_test::warehouse_session(dir_);
  const core::Host host_of_hub{&host_, QRect(10, 60, 800, 480)};
  host_.setGeometry(100, 100, 820, 560);
  host_.show();
  WarehouseHubWindow* hub = start_warehouse_module(c, host_of_hub);
  windows_ << hub;
  EXPECT_EQ(warehouse.class_codes.size(), 17);

  QTest::mouseClick(hub->超级按钮112, Qt::LeftButton);
  QTest::mouseClick(hub->透明标签6, Qt::LeftButton);
  QTest::mouseClick(hub->透明标签8, Qt::LeftButton);
  QTest::mouseClick(hub->透明标签7, Qt::LeftButton);
  const auto classes = hub->findChildren<GoodsClassWindow*>();
  const auto units = hub->findChildren<UnitsBrandsWindow*>();
  const auto sizes = hub->findChildren<SizeClassWindow*>();
  // Fatal, because the first element of each list is used next.
  ASSERT_EQ(classes.size(), 1);
  ASSERT_EQ(units.size(), 1);
  ASSERT_EQ(sizes.size(), 1);
  windows_ << classes[0] << units[0] << sizes[0];
  EXPECT_EQ(classes[0]->分类设置框->count(), 17);
  // The colour window has no parent window.
  EXPECT_TRUE(hub->findChildren<ColourClassWindow*>().isEmpty());
  ColourClassWindow* colours = nullptr;
  // topLevelWidgets() also lists hidden widgets, so finding the window does not yet prove that it
  // was shown; isVisible() below does.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<ColourClassWindow*>(w)) colours = found;
  }
  ASSERT_NE(colours, nullptr);
  windows_ << colours;
  EXPECT_TRUE(colours->isVisible());
  EXPECT_TRUE(script_.shown().empty());
}

// Pressed again, the colour and size labels bring their open window forward: a
// second window of a kind would write its class tree back over the first's.
TEST_F(GoodsClassHubTest, EachClassWindowOpensOnce) {
  const core::Session c = goods_test::warehouse_session(dir_);
  host_.setGeometry(100, 100, 820, 560);
  host_.show();
  WarehouseHubWindow* hub = start_warehouse_module(c, {&host_, QRect(10, 60, 800, 480)});
  windows_ << hub;
  // In the second round each label is pressed with both windows already open, so the one asked for
  // need not be the one opened last.
  for (int press = 0; press < 2; ++press) {
    QTest::mouseClick(hub->透明标签7, Qt::LeftButton);
    QTest::mouseClick(hub->透明标签8, Qt::LeftButton);
  }
  QList<ColourClassWindow*> colours;
  QList<SizeClassWindow*> sizes;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<ColourClassWindow*>(w); found && found->isVisible()) colours << found;
    // A size window is a child of the hub, as the test above shows, but as a window of its own it
    // is listed here too.
    if (auto* found = qobject_cast<SizeClassWindow*>(w); found && found->isVisible()) sizes << found;
  }
  // Every window found is noted, so a surplus one that fails the counts below is still closed by
  // TearDown.
  for (auto* w : colours) windows_ << w;
  for (auto* w : sizes) windows_ << w;
  EXPECT_EQ(colours.size(), 1);
  EXPECT_EQ(sizes.size(), 1);
  EXPECT_TRUE(script_.shown().empty());
}

}  // namespace
}  // namespace goods
