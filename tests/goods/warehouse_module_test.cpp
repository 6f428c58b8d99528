/*
 * Tests the start of the warehouse module and the lookups that depend on it. Plain function tests
 * come first; the fixture tests then change files of a sample shop, run the start or a single
 * loader, and check the shared `warehouse` state and the tables reopened from disk. Since that
 * state is global, a test sets up what it relies on before the call. Answers to message boxes are
 * queued in the dialog script ahead of the call that may show them.
 */
#include "goods/warehouse_module.h"

#include <gtest/gtest.h>

#include <QFile>
#include <ostream>

#include "goods/default_classes.h"
#include "goods/goods_table.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/encrypted_file.h"
#include "platform/ui/dialog_script.h"
#include "support/case_names.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::Table;

TEST(BlankAreaRates, OneBlankEntryPerArea) {
  // From two areas up, the text is one "&" fewer than the areas followed by a single blank: three
  // areas give "&& ". Zero or one area gives empty text, without even the blank.
  EXPECT_EQ(build_blank_area_rates(0), QString());
  EXPECT_EQ(build_blank_area_rates(1), QString());
  EXPECT_EQ(build_blank_area_rates(2), u("& "));
  EXPECT_EQ(build_blank_area_rates(3), u("&& "));
  EXPECT_EQ(build_blank_area_rates(5), u("&&&& "));
}

// `names` and `ratios` are "|" lists paired by position; `previous` is the currency to keep when
// no ratio is 1.
struct CurrencyCase {
  const char* name;
  const char* names;
  const char* ratios;
  const char* previous;
  const char* base;
};

void PrintTo(const CurrencyCase& c, std::ostream* os) { *os << c.name; }

class BaseCurrencyTest : public ::testing::TestWithParam<CurrencyCase> {};

// With "元|港币|美元" and "1|1|0.14" the first two ratios are 1 and the later one wins, giving 港币.
TEST_P(BaseCurrencyTest, TheLastNameWithRatioOne) {
  const CurrencyCase& c = GetParam();
  EXPECT_EQ(pick_base_currency(u(c.names), u(c.ratios), u(c.previous)), u(c.base));
}

// A name past the end of the ratio list is not chosen. An empty name list gives 元 even though a
// previous currency is set, unlike a list where no ratio is 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, BaseCurrencyTest,
    ::testing::Values(CurrencyCase{"FirstIsBase", "元|美元", "1|0.15", "", "元"},
                      CurrencyCase{"SecondIsBase", "元|美元", "6.9|1", "", "美元"},
                      CurrencyCase{"SeveralOnesTakeTheLast", "元|港币|美元", "1|1|0.14", "", "港币"},
                      CurrencyCase{"NoOneKeepsThePrevious", "元|美元", "1.5|0.15", "港币", "港币"},
                      CurrencyCase{"ANameWithoutRatio", "元|美元", "1", "", "元"},
                      CurrencyCase{"NoNames", "", "", "美元", "元"}),
    tessaro_test::CaseByName());

class ModuleStartTest : public goods_test::WarehouseDataTest {
 protected:
  // The old file is removed first, so a test can call this twice and the second file holds the
  // second set of lines alone. A failed ASSERT leaves just this helper; the calling test goes on.
  void write_settings(const QStringList& lines) {
    QFile::remove(path("vmd.ini"));
    platform::settings::EncryptedFile f;
    ASSERT_TRUE(f.open(path("vmd.ini"), warehouse.settings_password,
                       platform::settings::EncryptedFile::Mode::kReadWrite));
    for (const QString& line : lines) {
      EXPECT_TRUE(f.append_line(line));
    }
    ASSERT_TRUE(f.save());
  }
  platform::ui::DialogScript script_;
};

TEST_F(ModuleStartTest, PreparesTheModuleState) {
  // The safety copy replaces an older one.
  ASSERT_TRUE(platform::db::table_file_copy(path("spk/cksz.edb"), path("spk/spkcbak.edb")));
  // Emptied here so that the row counts checked below can only come from the start itself.
  warehouse.default_templates = {};
  prepare_warehouse_module();

  // Backslashes are turned into "/" first, so the comparison does not depend on the separator used
  // to build the path.
  EXPECT_EQ(warehouse.commission_rates_path.replace('\\', '/'), dir_ + "/tck/tcb.edb");
  EXPECT_EQ(warehouse.blank_area_rates, u("&& "));  // three sales areas
  EXPECT_EQ(warehouse.base_currency, u("元"));      // no settings file
  EXPECT_EQ(warehouse.warehouse_list,
            (QList<WarehouseEntry>{{u("401"), u("主仓库")}, {u("402"), u("南门店仓库")}}));
  // The planted older copy was the warehouse table with its two records; 31 records show that the
  // goods table has taken its place.
  EXPECT_EQ(Table(warehouse.goods_safety_copy_path, warehouse.table_password).count(), 31);
  // Both work tables are empty but carry the 21 fields the goods table has with two warehouses.
  for (const QString& work : {warehouse.goods_work_table_path, warehouse.stock_work_table_path}) {
    Table t(work, warehouse.table_password);
    EXPECT_EQ(t.field_count(), 21) << work.toStdString();
    EXPECT_EQ(t.count(), 0) << work.toStdString();
  }
  EXPECT_FALSE(warehouse.open_tables.empty());
  // The class windows find the industry's default set and the class codes ready.
  EXPECT_EQ(warehouse.default_templates.classes.rows.size(), 17);
  EXPECT_EQ(warehouse.default_templates.sizes.rows.size(), 84);
  EXPECT_EQ(warehouse.class_codes.mid(0, 2), (QStringList{u("11"), u("21")}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(ModuleStartTest, BrokenGoodsTableNeverReplacesTheSafetyCopy) {
  // A goods table left empty, as a 0-byte file, or not a table at all: the copy
  // from an earlier start keeps the goods.
  enum class Broken { kNoGoods, kZeroBytes, kNotATable };
  for (Broken broken : {Broken::kNoGoods, Broken::kZeroBytes, Broken::kNotATable}) {
    // The trace shows the enum as a number: 0 for no goods, 1 for zero bytes, 2 for not a table.
    SCOPED_TRACE(static_cast<int>(broken));
    // The intact goods table is set aside to be put back at the end of each round, and a second
    // copy plays the part of the safety copy from an earlier start.
    ASSERT_TRUE(platform::db::table_file_copy(warehouse.goods_table_path, path("spk/good.edb")));
    ASSERT_TRUE(platform::db::table_file_copy(warehouse.goods_table_path, warehouse.goods_safety_copy_path));
    platform::db::close_all_tables();
    if (broken == Broken::kNoGoods) {
      ASSERT_TRUE(Table(warehouse.goods_table_path, warehouse.table_password).zap());
    } else {
      EXPECT_TRUE(platform::db::table_file_delete(warehouse.goods_table_path));
      QFile f(path("spk/spkc.edb"));
      // Opening for writing creates the 0-byte file; only kNotATable adds text. The QFile closes
      // at the end of this block, before the start looks at the file.
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      if (broken == Broken::kNotATable) f.write("not a table");
    }
    platform::db::close_all_tables();
    script_.press(platform::ui::MessageAnswer::kOk);  // the start may say the goods table is missing
    prepare_warehouse_module();
    // The start keeps tables open in the shared state, so they are released before the files are
    // read again and replaced for the next round.
    release_warehouse_tables();
    platform::db::close_all_tables();
    EXPECT_EQ(Table(warehouse.goods_safety_copy_path, warehouse.table_password).count(), 31);
    ASSERT_TRUE(platform::db::table_file_copy(path("spk/good.edb"), warehouse.goods_table_path));
  }
}

TEST_F(ModuleStartTest, AWarehouseWhoseRebuildNeverEndedGetsItsFields) {
  // The program stopped after the warehouse was listed, before the goods table
  // was rebuilt: the next start rebuilds it, keeping every goods.
  {
    // The inner block ends this Table before the start runs. 403 is now listed, but the goods
    // table has no K403 fields yet.
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(append_warehouse(cksz, u("403"), u("东门仓库"), QString()));
  }
  prepare_warehouse_module();
  EXPECT_TRUE(Table(warehouse.goods_table_path, warehouse.table_password).has_field(u("K403数量")));
  EXPECT_EQ(Table(warehouse.goods_table_path, warehouse.table_password).count(), 31);
  EXPECT_EQ(warehouse.warehouse_list.size(), 3);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(ModuleStartTest, BaseCurrencyFromTheSettingsFile) {
  write_settings({u("[金额控制]"), u("货币名称=港币|元"), u("货币比例=0.9|1")});
  prepare_warehouse_module();
  EXPECT_EQ(warehouse.base_currency, u("元"));

  // The ratio 1 moves from the second name to the first, so the base must change from 元 to 港币
  // through load_currency_settings() alone, without another full start.
  write_settings({u("[金额控制]"), u("货币名称=港币|元"), u("货币比例=1|1.1")});
  load_currency_settings();
  EXPECT_EQ(warehouse.base_currency, u("港币"));
}

TEST_F(ModuleStartTest, NoWarehouseIsReported) {
  ASSERT_TRUE(Table(warehouse.warehouse_table_path, warehouse.table_password).zap());
  script_.press(platform::ui::MessageAnswer::kOk);
  load_warehouse_list();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("没有发现一个仓库，请及时创建，否则出错")});
  EXPECT_EQ(script_.shown()[0].icon, platform::ui::MessageIcon::kQuestion);
  // An empty warehouse table yields one entry with blank code and name, not an empty list.
  EXPECT_EQ(warehouse.warehouse_list, (QList<WarehouseEntry>{{QString(), QString()}}));
}

TEST_F(ModuleStartTest, RightsByFirstExactName) {
  // Names and values are parallel lists. 仓库增减 stands first with 0 and third with 1, so a result of
  // 0 shows that the first match counts.
  warehouse.rights = {{u("仓库增减"), u("商品分类"), u("仓库增减")}, {0, 1, 1}};
  EXPECT_EQ(check_warehouse_right(u("仓库增减")), 0);
  EXPECT_EQ(check_warehouse_right(u("商品分类")), 1);
  EXPECT_EQ(warehouse.right_check_result, 1);
  // The trailing blank makes this another name. A name not found gives 0 and also overwrites the 1
  // left in right_check_result by the check before.
  EXPECT_EQ(check_warehouse_right(u("商品分类 ")), 0);
  EXPECT_EQ(warehouse.right_check_result, 0);
}

}  // namespace
