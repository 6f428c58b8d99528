/*
 * Tests the rules for listing, numbering, adding, changing and deleting warehouses. Small tables
 * built from a list of codes serve the code and name rules, while the sample shop's goods table
 * serves the stock check before a delete. The check functions only answer with a Refusal, and
 * separate calls do the writing, so checking and changing are tested as two steps. A stock cell
 * may be a plain number or a matrix text, and both forms are covered.
 */
#include "goods/warehouse_table.h"

#include <gtest/gtest.h>

#include <QString>
#include <ostream>
#include <vector>

#include "goods/goods_table.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "support/case_names.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::FieldType;
using platform::db::Table;

// A warehouse table holding the given codes.
class WarehouseCodesTest : public tessaro_test::ProgramDirTest {
 protected:
  // Each code gets the name 仓库 plus the code, so 401 is 仓库401, which the duplicate-name cases rely
  // on. The file name is the same on every call: a second call in one test starts the table anew,
  // and the earlier Table should not be used after it. EXPECT is used because ASSERT cannot stand
  // in a function that returns a value.
  Table make_table(const std::vector<int>& codes) {
    const QString file = path("cksz.edb");
    EXPECT_TRUE(platform::db::create_table(file,
                                           {{kFieldWarehouseCode, FieldType::kInt, 0},
                                            {kFieldWarehouseName, FieldType::kText, 20},
                                            {kFieldWarehouseKeeper, FieldType::kText, 10}},
                                           QString()));
    Table t(file);
    for (int code : codes) {
      EXPECT_TRUE(t.append({code, u("仓库") + QString::number(code), u("张敏")}));
    }
    return t;
  }
};

struct CodesCase {
  const char* name;
  std::vector<int> codes;
  const char* proposal;
};

void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class NextFreeCodeTest : public WarehouseCodesTest, public ::testing::WithParamInterface<CodesCase> {};

TEST_P(NextFreeCodeTest, ProposesTheFirstGapOfTheRange) {
  const CodesCase& c = GetParam();
  Table t = make_table(c.codes);
  // Set to the opposite of the expected value, so the test fails if the function leaves the flag
  // untouched.
  bool used_up = true;
  EXPECT_EQ(next_free_code(t, kFieldWarehouseCode, 401, 499, &used_up), u(c.proposal));
  EXPECT_FALSE(used_up);
}

// The search begins at the lower bound, not at the smallest code present: {405, 406} gives 401.
// Record order has no influence, so {403, 401, 402} gives 404.
INSTANTIATE_TEST_SUITE_P(Tables, NextFreeCodeTest,
                         ::testing::Values(CodesCase{"GapInside", {401, 402, 404}, "403"},
                                           CodesCase{"AboveTheLargest", {401, 402, 403}, "404"},
                                           CodesCase{"EmptyTable", {}, "401"},
                                           CodesCase{"GapBelowTheLast", {401, 499}, "402"},
                                           CodesCase{"GapBelowTheSmallest", {405, 406}, "401"},
                                           CodesCase{"OrderDoesNotMatter", {403, 401, 402}, "404"}),
                         tessaro_test::CaseByName());

TEST_F(WarehouseCodesTest, EveryCodeTakenProposesNothing) {
  std::vector<int> all;
  // All 99 codes of the range are taken, both ends included. The proposal is then empty and the
  // flag tells why.
  for (int code = 401; code <= 499; ++code) all.push_back(code);
  Table t = make_table(all);
  bool used_up = false;
  EXPECT_EQ(next_free_code(t, kFieldWarehouseCode, 401, 499, &used_up), QString());
  EXPECT_TRUE(used_up);
}

TEST_F(WarehouseCodesTest, ReadsTheListInTableOrder) {
  Table t = make_table({401, 404, 402});
  bool empty = true;
  const QList<WarehouseEntry> list = read_warehouse_list(t, &empty);
  EXPECT_FALSE(empty);
  ASSERT_EQ(list.size(), 3);
  // The second entry is 404, as appended; sorting by code would put 402 here.
  EXPECT_EQ(list[1], (WarehouseEntry{u("404"), u("仓库404")}));

  Table none = make_table({});
  EXPECT_EQ(read_warehouse_list(none, &empty), (QList<WarehouseEntry>{{QString(), QString()}}));
  EXPECT_TRUE(empty);
}

// `error` is no sign of acceptance: an empty name is refused with `error` false. Only an empty
// refusal text means accepted.
struct SaveCase {
  const char* name;
  const char* code;
  const char* warehouse_name;
  const char* refusal;  // "" when accepted
  bool error;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class NewWarehouseTest : public WarehouseCodesTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(NewWarehouseTest, ChecksNameAndCode) {
  const SaveCase& c = GetParam();
  Table t = make_table({401, 402});
  const Refusal r = check_new_warehouse(t, u(c.code), u(c.warehouse_name));
  EXPECT_EQ(r.text, u(c.refusal));
  EXPECT_EQ(r.error, c.error);
}

// The name limit counts bytes, two for a Chinese character: the 15-character name needs 30 and is
// refused, the 10-character one fills the 20 exactly and passes. A trailing blank does not make a
// name different, so "仓库401 " clashes with 仓库401.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NewWarehouseTest,
    ::testing::Values(SaveCase{"Accepted", "403", "东门店仓库", "", false},
                      SaveCase{"NameDifferingOnlyInTrailingBlank", "403", "仓库401 ", "仓库名称重复，请修改", true},
                      SaveCase{"EmptyName", "403", "", "内容不能为空", false},
                      SaveCase{"InitialStar", "*", "东门店仓库", "仓库编号必须是401到499之间的整数", true},
                      SaveCase{"NotWhole", "403.5", "东门店仓库", "仓库编号必须是401到499之间的整数", true},
                      SaveCase{"AboveTheRange", "500", "东门店仓库", "仓库编号必须是401到499之间的整数",
                               true},
                      SaveCase{"CodeInUse", "402", "东门店仓库", "编号重复，请修改", true},
                      SaveCase{"NameInUse", "403", "仓库401", "仓库名称重复，请修改", true},
                      // Two long names cut to 20 bytes would be one name.
                      SaveCase{"NameLongerThanItsField", "403", "这是一个非常非常长的仓库名称甲",
                               "仓库名称太长，最多20个字母或数字（10个汉字）", true},
                      SaveCase{"NameFillingItsField", "403", "这是一个非常非常长的", "", false}),
    tessaro_test::CaseByName());

TEST_F(WarehouseCodesTest, AddModifyAndDeleteByCode) {
  Table t = make_table({401, 402});
  ASSERT_TRUE(append_warehouse(t, u("403"), u("东门店仓库"), u("王芳")));
  EXPECT_EQ(t.count(), 3);

  EXPECT_EQ(check_modify_warehouse(t, u("402"), u("仓库401")).text, u("仓库名称重复，请修改"));
  EXPECT_EQ(check_modify_warehouse(t, u("402"), QString()).text, u("内容不能为空"));
  // The duplicate check leaves out the record being changed; otherwise a warehouse could not be
  // saved with its name unchanged.
  EXPECT_FALSE(check_modify_warehouse(t, u("402"), u("仓库402")).refused());  // its own name
  EXPECT_EQ(check_modify_warehouse(t, u("402"), u("这是一个非常非常长的仓库名称乙")).text,
            u("仓库名称太长，最多20个字母或数字（10个汉字）"));
  // The keeper field holds 10 bytes: six Chinese characters need 12 and are refused, while the
  // five tried further down just fit. Both the check for a new warehouse and the one for a change
  // apply this limit.
  EXPECT_EQ(check_modify_warehouse(t, u("402"), u("仓库402"), u("欧阳娜娜娜娜")).text,
            u("仓库保管太长，最多10个字母或数字（5个汉字）"));
  EXPECT_EQ(check_new_warehouse(t, u("404"), u("仓库404"), u("欧阳娜娜娜娜")).text,
            u("仓库保管太长，最多10个字母或数字（5个汉字）"));
  EXPECT_FALSE(check_new_warehouse(t, u("404"), u("仓库404"), u("欧阳娜娜娜")).refused());
  ASSERT_TRUE(modify_warehouse(t, u("402"), u("南门店仓库"), u("李强")));
  // Records stand in the order they were appended, so the second is 402. Its name and keeper
  // change, its code does not.
  t.go(2);
  EXPECT_EQ(t.text(kFieldWarehouseName), u("南门店仓库"));
  EXPECT_EQ(t.text(kFieldWarehouseKeeper), u("李强"));
  EXPECT_EQ(t.number(kFieldWarehouseCode), 402);

  ASSERT_TRUE(delete_warehouse(t, u("402")));
  EXPECT_EQ(read_warehouse_list(t),
            (QList<WarehouseEntry>{{u("401"), u("仓库401")}, {u("403"), u("东门店仓库")}}));
  // The record is already gone, so deleting the same code again reports failure.
  EXPECT_FALSE(delete_warehouse(t, u("402")));
}

struct StockCase {
  const char* text;
  bool holds;
};

// The quotes make blanks visible in a failure message, as in " 0" or the empty text.
void PrintTo(const StockCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StockTextTest : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockTextTest, AnyValueCellCounts) {
  EXPECT_EQ(stock_text_holds_value(u(GetParam().text)), GetParam().holds);
}

// In a matrix text "&" parts the rows and "!" the cells, and captions such as 数量 or 合计 do not
// count as values. Cells of 3 and -3 add up to 0 but still hold stock, so each cell matters, not
// just the total. A remainder as small as 0.00000001 counts as zero.
INSTANTIATE_TEST_SUITE_P(Texts, StockTextTest,
                         ::testing::Values(StockCase{"", false}, StockCase{"0", false},
                                           StockCase{" 0", false}, StockCase{"12", true},
                                           StockCase{"-0.5", true}, StockCase{"0.00000001", false},
                                           StockCase{" 数量 !S!M!累计&红!!! &合计!!! ", false},
                                           StockCase{" 数量 !S!M!累计&红!0!0!0&合计!0!0!0", false},
                                           StockCase{" 数量 !S!M!累计&红!2!1!3&合计!2!1!3", true},
                                           // The grand total alone would show an empty warehouse.
                                           StockCase{" 数量 !S!M!累计&红!3!-3!0&合计!3!-3!0", true},
                                           StockCase{" !累计&红!&合计! ", false}));

// The sample shop: warehouses 401 and 402, both holding stock.
class DeleteCheckTest : public goods_test::WarehouseDataTest {
 protected:
  Table goods_table() { return Table(warehouse.goods_table_path, warehouse.table_password); }
};

TEST_F(DeleteCheckTest, DefaultWarehouseNeverDeleted) {
  Table t = goods_table();
  // With no goods left, stock cannot be the reason for the refusal; it comes from the code 401
  // itself.
  ASSERT_TRUE(t.zap());
  const Refusal r = check_delete_warehouse(t, u("401"));
  EXPECT_EQ(r.text, u("默认仓库不能删除"));
  EXPECT_FALSE(r.error);
}

TEST_F(DeleteCheckTest, StockAnywhereBlocksTheDelete) {
  Table t = goods_table();
  // Guards the checks below: an empty goods table would let the delete pass whatever the stock
  // rule does.
  ASSERT_GT(t.count(), 20);
  EXPECT_EQ(check_delete_warehouse(t, u("402")).text, u("该仓库尚有余额，只有仓库余额为0时才能删除仓库"));

  // Emptied of quantities and amounts, the warehouse may go.
  ASSERT_TRUE(t.replace({}, u("K402数量"), QString()));
  // The empty condition selects every record, so together with the line above no goods keeps a
  // quantity or an amount in 402.
  ASSERT_TRUE(t.replace({}, u("K402金额"), QString()));
  EXPECT_FALSE(check_delete_warehouse(t, u("402")).refused());

  // A plain quantity of a goods without matrices blocks it as well as a matrix does.
  t.first();
  ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("13101"))));
  // Makes sure this goods has no quantity matrix, so that the "3" set next is read as a plain
  // number.
  ASSERT_EQ(parse_extension_flags(t.text(kFieldExtensionFlags)).quantity_matrix, false);
  EXPECT_TRUE(t.set(u("K402数量"), u("3")));
  EXPECT_TRUE(check_delete_warehouse(t, u("402")).refused());

  // So does an amount left without quantity.
  EXPECT_TRUE(t.set(u("K402数量"), QString()));
  // The quantity was cleared just before, so only the amount of 12.5 can cause this refusal.
  EXPECT_TRUE(t.set(u("K402金额"), u("12.5")));
  EXPECT_TRUE(check_delete_warehouse(t, u("402")).refused());
}

// Unlike 401, which is refused even with an empty goods table, 402 may be deleted when there are
// no goods to hold stock.
TEST_F(DeleteCheckTest, WithoutRecordsTheCheckPasses) {
  Table t = goods_table();
  ASSERT_TRUE(t.zap());
  EXPECT_FALSE(check_delete_warehouse(t, u("402")).refused());
}

}  // namespace
