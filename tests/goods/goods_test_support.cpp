/*
 * Puts a test's warehouse tables and shared state in place and clears them away afterwards.
 * WarehouseDataTest installs the sample data, resets the global goods::warehouse and gives it a
 * session whose folders lie under the test's own directory. make_stock_work_table takes its paths
 * and password from that global, so it needs the session set first.
 */
#include "goods_test_support.h"

#include "goods/goods_browser.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"

namespace goods_test {

bool make_stock_work_table(bool fill) {
  using goods::warehouse;
  // The fill runs only once the table exists; with fill false an empty table already counts as
  // success.
  return platform::db::create_table_like(warehouse.stock_work_table_path, warehouse.goods_table_path,
                                         warehouse.table_password) &&
         (!fill || goods::fill_stock_work_table(warehouse.goods_table_path, warehouse.stock_work_table_path,
                                                warehouse.table_password, QString()));
}

QStringList work_copy_numbers() {
  QStringList numbers;
  goods::walk_goods_work_copy([&numbers](const goods::GoodsRecord& r) { numbers << r.number; });
  return numbers;
}

core::Session warehouse_session(const QString& program_dir, const QStringList& refused) {
  core::Session c;
  c.goods_folder = program_dir + "/spk";
  c.books_folder = program_dir + "/hsk";
  c.supplier_folder = program_dir + "/gyk";
  c.customer_folder = program_dir + "/khk";
  c.settings_name = QStringLiteral("vmd");
  c.table_password = platform::settings::table_password();
  c.settings_password = platform::settings::settings_password();
  c.operator_name = QStringLiteral("系统管理员");
  c.company_name = QStringLiteral("澜禾服饰");
  for (const char* right : {"仓库增减", "商品分类", "商品添加", "仓库总况", "参数设置"}) {
    const QString name = QString::fromUtf8(right);
    c.rights.names << name;
    // Flags pair with names by position: refusing only 商品添加, the third name, gives 1, 1, 0, 1, 1.
    c.rights.flags << (refused.contains(name) ? 0 : 1);
  }
  c.matrix_row_caption = QStringLiteral("颜色");
  c.matrix_column_caption = QStringLiteral("尺码");
  return c;
}

void WarehouseDataTest::SetUp() {
  ProgramDirTest::SetUp();
  install_sample_data();
  // The state is global, so what an earlier test left goes before the new session is set.
  goods::warehouse.reset();
  goods::set_warehouse_session(warehouse_session(dir_));
}

void WarehouseDataTest::TearDown() {
  goods::release_warehouse_tables();
  platform::db::close_all_tables();
  ProgramDirTest::TearDown();
}

}  // namespace goods_test
