/*
 * Checks what the goods browser draws from the goods table: the work copy of one class, the texts
 * and ticks of a row, and the filling of empty barcode matrices. Tests that need further goods
 * store them with add_goods, call the function under test and read the result back from the
 * tables. Each helper opens the goods table for its own call only, so no handle of theirs is open
 * while the tested function runs.
 */
#include <gtest/gtest.h>

#include <QString>

#include "goods/goods_browser.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::eq;
using platform::db::Table;

class GoodsBrowserTablesTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    prepare_warehouse_module();
  }

  void add_goods(const QString& number, const QString& class_path, const QString& flags = u(" 0|0|0|0|0"),
                 const QString& price = QString(), const QString& barcode = QString(),
                 const QString& quantity = QString()) {
    GoodsRecord r;
    r.class_path = class_path;
    r.number = number;
    r.name = number;
    r.units = u("双");
    r.extension_flags = flags;
    r.price = price;
    r.barcode = barcode;
    r.total_quantity = quantity;
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(append_goods_record(goods, r));
  }

  QString barcode_of(const QString& number) {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(goods.find(eq(kFieldGoodsNumber, number)));
    return goods.text(kFieldBarcode);
  }
};

// B1 lies in a class whose name merely begins with 男士服装 and must stay out; B2 lies in a subclass
// and must come in. The second fill replaces the first: one row, not five.
TEST_F(GoodsBrowserTablesTest, WorkCopyHoldsTheClassAndNotItsNamesakes) {
  add_goods(u("B1"), u("服装\\男士服装X"));
  add_goods(u("B2"), u("服装\\男士服装\\夏装"));
  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装")));
  EXPECT_EQ(goods_test::work_copy_numbers(), QStringList({u("21101"), u("21102"), u("21103"), u("B2")}));

  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装X")));
  EXPECT_EQ(goods_test::work_copy_numbers().size(), 1);
}

TEST_F(GoodsBrowserTablesTest, RowTexts) {
  GoodsRecord r;
  r.number = u("22103");
  r.name = u("女士羊绒大衣");
  r.quick_code = u("YRDY");
  r.extension_flags = u("1|1|1|0|1");
  r.units = u("件|1/箱|12");
  r.stopped = kSaleStopped;
  GoodsBrowserRow row = browser_row_of(r);
  // The four ticks come from flags 1, 2, 3 and 5; the fourth flag is 0 here and 1 in the next
  // case, and changes none of them.
  EXPECT_EQ(row, (GoodsBrowserRow{u("22103"), u("女士羊绒大衣"), u("YRDY"), true, true, true, true, u("件"),
                                  u("件/箱"), true}));

  r.extension_flags = u(" 0|0|0|1|0");
  r.units = u("箱|12/件|1");
  r.stopped = kOnSale;
  row = browser_row_of(r);
  EXPECT_FALSE(row.quantity_matrix || row.amount_matrix || row.price_matrix || row.barcode_matrix ||
               row.stopped);
  // The base unit is the one with factor 1, wherever it stands: 箱|12/件|1 gives 件, while the names
  // keep their stored order. A unit without a factor is its own base.
  EXPECT_EQ(row.base_unit, u("件"));
  EXPECT_EQ(row.unit_names, u("箱/件"));

  r.units = u("套");
  EXPECT_EQ(browser_row_of(r).base_unit, u("套"));
  EXPECT_EQ(browser_row_of(r).unit_names, u("套"));
}

TEST_F(GoodsBrowserTablesTest, BarcodeCompletionFillsEmptyBarcodeMatricesOnly) {
  const QString price = u(" 价格 !38!39!累计&黑!298!298! &合计!!! ");
  add_goods(u("S1"), u("鞋子\\男鞋"), u("1|1|1|0|1"), price);
  add_goods(u("S2"), u("鞋子\\男鞋"), u("1|1|1|0|1"), price, u(" 条码 !38!39!累计&黑!111!222! &合计!!! "));
  add_goods(u("S3"), u("鞋子\\男鞋"), u("1|1|1|0|0"), price);
  // Without a price matrix the quantity matrix gives the layout.
  add_goods(u("S4"), u("鞋子\\男鞋"), u("1|0|0|0|1"), u("298"), QString(),
            u(" 数量 !38!累计&黑!2!2&合计!2!2"));

  // S1 and S4 are filled. S2 already has barcodes and S3 has its fifth flag off.
  EXPECT_EQ(complete_goods_barcodes(), 2);
  // Sizes that read as numbers are names, not values: they stay.
  EXPECT_EQ(barcode_of(u("S1")), u(" 价格 !38!39!累计&黑!!! &合计!!! "));
  EXPECT_EQ(barcode_of(u("S2")), u(" 条码 !38!39!累计&黑!111!222! &合计!!! "));
  EXPECT_EQ(barcode_of(u("S3")), QString());
  // The 2s after 黑 and 合计 are emptied and the size 38 stays.
  EXPECT_EQ(barcode_of(u("S4")), u(" 数量 !38!累计&黑!! &合计!! "));
}

}  // namespace
