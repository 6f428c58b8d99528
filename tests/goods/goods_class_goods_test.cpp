/*
 * Checks the functions that keep the class paths stored with the goods in step with the class
 * tree, run directly on a small table without a window. The goods tests start from the six paths
 * SetUp writes and read that column back in record order, so an expected list shows what stayed as
 * well as what changed. The last test leaves the goods aside and checks that a tree written with
 * its codes reads back row for row.
 */
#include <gtest/gtest.h>

#include "core/shared/tree_table.h"
#include "goods/goods_classes.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace goods {
namespace {

using platform::db::FieldType;
using platform::db::Table;

class GoodsClassGoodsTest : public tessaro_test::ProgramDirTest {
 protected:
  // The assertions here are fatal: if the table cannot be created or filled, gtest skips the test
  // body instead of judging paths that were never stored.
  void SetUp() override {
    ProgramDirTest::SetUp();
    password_ = platform::settings::table_password();
    goods_ = path("spkc.edb");
    ASSERT_TRUE(platform::db::create_table(
        goods_,
        {{"分类", FieldType::kMemo, 0}, {"小分类", FieldType::kText, 30}, {"商品编号", FieldType::kText, 20}},
        password_));
    Table t(goods_, password_);
    // 服装特价 and 服装配件\围巾 begin with the characters of 服装 without being 服装 or below it. A plain
    // prefix match would catch them too; the class ends at a backslash or at the end of the path.
    const QStringList paths{"服装",     "服装\\男士服装", "服装\\男士服装\\衬衫",
                            "服装特价", "服装配件\\围巾", "裤子"};
    for (int i = 0; i < paths.size(); ++i) ASSERT_TRUE(t.append({paths[i], "", QString::number(i + 1)}));
  }

  QStringList class_paths() {
    QStringList paths;
    Table t(goods_, password_);
    for (t.first(); !t.eof(); t.next()) paths << t.text("分类");
    return paths;
  }

  QString password_;
  QString goods_;
};

TEST_F(GoodsClassGoodsTest, RenameCarriesIntoGoodsButNotIntoLongerSiblings) {
  ASSERT_TRUE(move_goods_class(goods_, password_, "服装", "服饰"));
  EXPECT_EQ(class_paths(), (QStringList{"服饰", "服饰\\男士服装", "服饰\\男士服装\\衬衫", "服装特价",
                                        "服装配件\\围巾", "裤子"}));
  // A class deeper down: only its own goods and those below it follow.
  ASSERT_TRUE(move_goods_class(goods_, password_, "服饰\\男士服装", "裤子\\男士服装"));
  EXPECT_EQ(class_paths(), (QStringList{"服饰", "裤子\\男士服装", "裤子\\男士服装\\衬衫", "服装特价",
                                        "服装配件\\围巾", "裤子"}));
}

TEST_F(GoodsClassGoodsTest, DeleteAndFirstChild) {
  EXPECT_TRUE(goods_exist_under(goods_, password_, "服装\\男士服装"));
  // Goods filed in the parent 服装 do not count for a sub-class that no path names.
  EXPECT_FALSE(goods_exist_under(goods_, password_, "服装\\女士服装"));
  ASSERT_TRUE(delete_goods_under(goods_, password_, "服装"));
  EXPECT_EQ(class_paths(), (QStringList{"服装特价", "服装配件\\围巾", "裤子"}));
  // The first sub-class of 裤子 takes the goods filed directly in 裤子.
  ASSERT_TRUE(move_goods_into_child(goods_, password_, "裤子", "女裤"));
  EXPECT_EQ(class_paths(), (QStringList{"服装特价", "服装配件\\围巾", "裤子\\女裤"}));
}

TEST_F(GoodsClassGoodsTest, TreeTableRoundTripWithCodes) {
  const QString classes = path("spxl.edb");
  ASSERT_TRUE(platform::db::create_table(classes,
                                         {{"标题", FieldType::kText, 40},
                                          {"图片索引", FieldType::kInt, 0},
                                          {"选中图片", FieldType::kInt, 0},
                                          {"项目数值", FieldType::kInt, 0},
                                          {"标志", FieldType::kInt, 0},
                                          {"层次", FieldType::kInt, 0},
                                          {"编号", FieldType::kInt, 0}},
                                         password_));
  const QList<ClassItem> items{{"服装", 1, 2, 1, 1}, {"男士服装", 0, 0, 2, 2}, {"裤子", 0, 0, 3, 1}};
  const QStringList codes{"11", "21", "12"};
  ASSERT_TRUE(write_tree_table(classes, password_, items, &codes));
  Table t(classes, password_);
  const QList<core::TreeTableRow> rows = core::read_tree_table(t);
  // The items give no value for 标志, the fifth one here: it reads back as 3 for 服装, which has a
  // sub-class, and as 0 for the two without. The codes pair with the items by position and come
  // back as numbers, "21" as 21 for 男士服装.
  const QList<core::TreeTableRow> expected{
      {"服装", 1, 2, 1, 3, 1, 11}, {"男士服装", 0, 0, 2, 0, 2, 21}, {"裤子", 0, 0, 3, 0, 1, 12}};
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace goods
