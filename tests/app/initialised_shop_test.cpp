// The shop after 数据初始化, run from the main window: the program can work again.
#include <gtest/gtest.h>

#include <QTest>

#include "app/module_dispatch.h"
#include "core/main_state.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "main_window_fixture.h"
#include "maintenance/cleanup_window.h"
#include "platform/settings/passwords.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"

namespace {

using platform::ui::MessageAnswer;

using InitialisedShopTest = tessaro_test::MainWindowTest;

// The initialisation empties the tables, but the goods table's fixed stock fields
// and the general settings name the default warehouse 401: an empty warehouse
// list would leave the shop without a warehouse and 401 refused for good
// ("仓库编号401仍被…使用"). It keeps the warehouses of a new installation, whose
// stock fields the goods table holds and whose names the detail subjects give.
TEST_F(InitialisedShopTest, TheWarehousesOfANewInstallationStay) {
  grant({"数据清理"});
  app::run_main_command(units_, QStringLiteral("数据清理"));
  auto* window = qobject_cast<maintenance::CleanupWindow*>(open_window(QStringLiteral("数据清理")));
  ASSERT_NE(window, nullptr);
  platform::ui::DialogScript script;
  script.press(MessageAnswer::kYes);
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(window->大清理按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts().value(1), "清理完成");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));

  const QString password = platform::settings::table_password();
  EXPECT_EQ(tessaro_test::sqlite_rows(path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data ORDER BY 编号"),
            (QStringList{"401|主仓库", "402|南门店仓库"}));
  EXPECT_EQ(tessaro_test::sqlite_rows(path("spk/spkc.edb"), "SELECT count(*) FROM data"), QStringList{"0"});
  EXPECT_FALSE(goods::goods_fields_differ_from_warehouses(path("spk/spkc.edb"), path("spk/cksz.edb"), password));
  EXPECT_EQ(tessaro_test::sqlite_rows(path("hsk/slkm.edb"), "SELECT 明细科目 FROM data WHERE 总账科目 = '存货'"),
            (QStringList{"主仓库", "南门店仓库"}));
  goods::set_warehouse_session(app::main_session());
  bool used_up = false;
  EXPECT_EQ(goods::next_unnamed_warehouse_code(&used_up), "403");
}

}  // namespace
