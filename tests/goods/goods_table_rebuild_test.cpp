/*
 * Rebuilds the goods table on real table files and checks what survives when a warehouse is added
 * or removed. The usual path is to change the warehouse table, call rebuild_goods_table with the
 * matching WarehouseChange, then read fields and rows back for comparison with a snapshot taken
 * earlier. Paths, password and the warehouse list come from the shared warehouse state, so a test
 * that alters it changes what the rebuild sees. The failure tests queue dialog answers before the
 * call and check that the goods are unchanged after it.
 */
#include "goods/goods_table_rebuild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QVariant>

#include "goods/goods_table.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::Table;
using platform::ui::DialogKind;
using platform::ui::MessageIcon;

// Every record as field name -> value, for the fields listed.
QList<QVariantMap> records(const QStringList& fields) {
  // Rows keep the order in which the table yields them, so comparing two results also catches
  // goods that were reordered.
  QList<QVariantMap> out;
  Table t(warehouse.goods_table_path, warehouse.table_password);
  for (t.first(); !t.eof(); t.next()) {
    QVariantMap record;
    for (const QString& f : fields) record[f] = t.value(f);
    out << record;
  }
  return out;
}

// The order of the fields is kept, so a warehouse pair inserted in the wrong place fails the
// comparison.
QStringList field_names(const QString& path) {
  QStringList names;
  for (const auto& f : platform::db::table_fields(path, warehouse.table_password)) names << f.name;
  return names;
}

// The tests count on the starting data: warehouses 401 and 402, 31 goods and 21 goods fields.
class RebuildTest : public goods_test::WarehouseDataTest {
 protected:
  // Changes only the warehouse table; the goods table gets its new pair of fields when the test
  // calls the rebuild. A failed ASSERT_TRUE here leaves this helper but not the calling test.
  void add_warehouse(const char* code) {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(append_warehouse(cksz, u(code), u("仓库") + u(code), QString()));
  }
  void remove_warehouse(const char* code) {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(delete_warehouse(cksz, u(code)));
  }
  int warehouse_count() { return Table(warehouse.warehouse_table_path, warehouse.table_password).count(); }

  // Answers must be pressed into the script before the call that opens the dialogs; what was shown
  // is read afterwards.
  platform::ui::DialogScript script_;
};

TEST_F(RebuildTest, FixedFieldsAreTheNineteenOfTheGoodsRecord) {
  const auto fields = build_goods_field_list();
  ASSERT_EQ(fields.size(), kGoodsFixedFieldCount);
  // The shipped goods table was written from the same list, plus warehouse 402.
  auto shipped = platform::db::table_fields(warehouse.goods_table_path, warehouse.table_password);
  // Stops the test before the indexing below: 19 fixed fields plus one pair make 21, so the pair
  // sits at 19 and 20.
  ASSERT_EQ(shipped.size(), 21);
  EXPECT_EQ(shipped.mid(0, 19), fields);
  EXPECT_EQ(shipped[19].name, u("K402数量"));
  EXPECT_EQ(shipped[20].name, u("K402金额"));
}

TEST_F(RebuildTest, RemovingAndAddingAWarehouseKeepsEveryValue) {
  ASSERT_TRUE(
      Table(warehouse.goods_table_path, warehouse.table_password).replace({}, u("K402数量"), QString()));
  QStringList fixed;
  for (const auto& f : build_goods_field_list()) fixed << f.name;
  // The snapshot leaves out the 402 pair, since those two fields disappear halfway through the
  // test.
  const QList<QVariantMap> before = records(fixed);
  ASSERT_EQ(before.size(), 31);

  remove_warehouse("402");
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kRemoved));
  // With only 401 left the fields are exactly the fixed list, so 401 adds no pair of its own
  // beyond it.
  EXPECT_EQ(field_names(warehouse.goods_table_path), fixed);
  EXPECT_EQ(records(fixed), before);
  EXPECT_EQ(warehouse.warehouse_list, (QList<WarehouseEntry>{{u("401"), u("主仓库")}}));

  add_warehouse("402");
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));
  const QStringList with_402 = fixed + QStringList{u("K402数量"), u("K402金额")};
  EXPECT_EQ(field_names(warehouse.goods_table_path), with_402);
  EXPECT_EQ(records(fixed), before);
  // The returning pair must be empty, not "0", and must not bring back amounts from before the
  // removal.
  for (const QVariantMap& r : records({u("K402数量"), u("K402金额")})) {
    EXPECT_EQ(r[u("K402数量")].toString(), QString());
    EXPECT_EQ(r[u("K402金额")].toString(), QString());
  }
  EXPECT_EQ(warehouse.warehouse_list.size(), 2);
  // The work tables follow the new fields and hold nothing.
  EXPECT_EQ(field_names(warehouse.goods_work_table_path), with_402);
  EXPECT_EQ(field_names(warehouse.stock_work_table_path), with_402);
  EXPECT_EQ(Table(warehouse.goods_work_table_path, warehouse.table_password).count(), 0);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// The 402 pair lies outside the fixed fields, so a rebuild that copied only the fixed ones would
// fail here. One more pair takes 21 fields to 23.
TEST_F(RebuildTest, AddedWarehouseKeepsTheStockOfTheOthers) {
  const QList<QVariantMap> before = records({u("K401数量"), u("K402数量"), u("K402金额"), u("合计数量")});
  add_warehouse("403");
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));
  EXPECT_EQ(field_names(warehouse.goods_table_path).size(), 23);
  EXPECT_EQ(records({u("K401数量"), u("K402数量"), u("K402金额"), u("合计数量")}), before);
}

TEST_F(RebuildTest, EmptyGoodsTableStaysEmpty) {
  ASSERT_TRUE(Table(warehouse.goods_table_path, warehouse.table_password).zap());
  add_warehouse("403");
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));
  // The new fields must appear even when there is no row to copy.
  EXPECT_EQ(field_names(warehouse.goods_table_path).size(), 23);
  EXPECT_EQ(Table(warehouse.goods_table_path, warehouse.table_password).count(), 0);
}

TEST_F(RebuildTest, NewTableThatCannotBeBuiltRemovesTheNewWarehouseAndLeavesTheGoods) {
  // A folder where the new goods table is built: it cannot be created.
  ASSERT_TRUE(QDir().mkpath(path("spk/spkc_new.edb/x")));
  const QList<QVariantMap> before = records({u("商品编号"), u("K402数量")});
  add_warehouse("403");
  // Two answers are queued, and only the last dialog is checked for its text and icon.
  script_.press(platform::ui::MessageAnswer::kOk).press(platform::ui::MessageAnswer::kOk);

  EXPECT_FALSE(rebuild_goods_table(WarehouseChange::kAdded));
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().text, u("创建失败"));
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
  // The failed rebuild must take the 403 row out again: 2 warehouses, 3 after the add, 2 at the
  // end. Otherwise the warehouse table would name a warehouse without goods fields.
  EXPECT_EQ(warehouse_count(), 2);
  EXPECT_EQ(field_names(warehouse.goods_table_path).size(), 21);
  EXPECT_EQ(records({u("商品编号"), u("K402数量")}), before);
  EXPECT_FALSE(warehouse.open_tables.empty());
}

TEST_F(RebuildTest, NoBackupCopyIsWrittenAndNoNewTableLeftBehind) {
  // Puts a row into the work table first, so the count of 0 at the end proves that it was emptied
  // and not merely unused.
  ASSERT_TRUE(platform::db::create_table_like(warehouse.goods_work_table_path, warehouse.goods_table_path,
                                              warehouse.table_password));
  ASSERT_TRUE(Table(warehouse.goods_work_table_path, warehouse.table_password).append({}));
  platform::db::close_all_tables();
  add_warehouse("403");
  ASSERT_TRUE(rebuild_goods_table(WarehouseChange::kAdded));
  // The work copy is the goods browser's, made again empty; the goods were never
  // copied into it to be put back.
  EXPECT_EQ(Table(warehouse.goods_work_table_path, warehouse.table_password).count(), 0);
  EXPECT_FALSE(QFile::exists(path("spk/spkc_new.edb")));
  EXPECT_EQ(Table(warehouse.goods_table_path, warehouse.table_password).count(), 31);
}

TEST_F(RebuildTest, FailedCreationRestoresTheGoodsTable) {
  // A warehouse table that cannot be read gives no field list.
  const QList<QVariantMap> before = records({u("商品编号"), u("K401数量"), u("K402数量")});
  // Only the shared path is redirected; the real warehouse table stays as it was.
  warehouse.warehouse_table_path = path("spk/missing.edb");
  script_.press(platform::ui::MessageAnswer::kOk);

  EXPECT_FALSE(rebuild_goods_table(WarehouseChange::kRemoved));
  // The whole list is compared, so a second dialog would fail the test.
  EXPECT_EQ(script_.shown_texts(), QStringList{u("创建失败")});
  EXPECT_EQ(field_names(warehouse.goods_table_path).size(), 21);
  EXPECT_EQ(records({u("商品编号"), u("K401数量"), u("K402数量")}), before);
}

}  // namespace
