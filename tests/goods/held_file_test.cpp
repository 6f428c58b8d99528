// The goods module's saves against another program reading the file they write.
#include <gtest/gtest.h>

#include "goods/goods_classes.h"
#include "goods/goods_editor.h"
#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "support/held_file.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::Table;
using tessaro_test::HeldSave;
using tessaro_test::told;

// A write through a table of the file: its error is what the window shows.
bool table_write(const QString& path, const std::function<bool(Table&)>& write, QString* why) {
  Table t(path, warehouse.table_password);
  // The error belongs to this Table object, so it is copied out before t is destroyed; on success
  // why stays untouched.
  if (write(t)) return true;
  *why = t.error();
  return false;
}

// For saves that open their tables themselves and return only a bool. The save runs as the
// argument, so the last database error is read straight after it.
bool written(bool ok, QString* why) {
  if (!ok) *why = platform::db::last_error();
  return ok;
}

// The first goods' class, top level, as the class window renames it.
QString top_class() {
  // Takes the text before the first backslash of the row a freshly opened table stands on: A\B
  // gives A, and a path without a backslash comes back whole.
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  return goods.text(kFieldClassPath).section('\\', 0, 0);
}

// Each entry gives a test name, the file held, the save and, where a save has a second table, the
// files that must stay unchanged too. The list is built when the tests are registered, before a
// SetUp has run, so file names are relative and the warehouse paths are read only inside the
// lambdas.
QList<HeldSave> held_saves() {
  return {
      {"warehouse_add", "spk/cksz.edb",
       [](QString* why) {
         return table_write(warehouse.warehouse_table_path,
                            [](Table& t) { return append_warehouse(t, u("403"), u("临时仓库"), QString()); }, why);
       }},
      {"warehouse_modify", "spk/cksz.edb",
       [](QString* why) {
         return table_write(warehouse.warehouse_table_path,
                            [](Table& t) { return modify_warehouse(t, u("402"), u("二号仓库"), u("王芳")); }, why);
       }},
      {"goods_new", "spk/spkc.edb",
       [](QString* why) {
         GoodsEditorState state;
         clear_goods_state(&state);
         GoodsForm form;
         form.class_path = top_class();
         form.number = u("HELD1");
         form.name = u("新商品");
         form.units = {{u("件"), u("1")}};
         return told(save_new_goods(&state, form), why);
       },
       {"tck/tcb.edb"}},
      {"goods_delete", "spk/spkc.edb",
       [](QString* why) {
         // The number comes from the table itself, so the delete aims at a goods that exists.
         Table goods(warehouse.goods_table_path, warehouse.table_password);
         return written(delete_goods_records(goods.text(kFieldGoodsNumber)), why);
       }},
      {"class_rename", "spk/spkc.edb",
       [](QString* why) { return written(carry_class_path(class_tables(), top_class(), top_class() + u("改")), why); },
       {"tck/tcb.edb"}},
      {"size_entry_add", "spk/cmfl.edb",
       [](QString* why) {
         return written(append_entry(warehouse.size_class_table_path, warehouse.table_password, u("男装"), u("XXL")),
                        why);
       }},
  };
}

class HeldFileTest : public goods_test::WarehouseDataTest, public testing::WithParamInterface<HeldSave> {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    // Comes after the base SetUp, which sets the session and paths the module is prepared with.
    prepare_warehouse_module();
  }
};

TEST_P(HeldFileTest, TheSaveSaysItFailedAndTheTableStaysAsItWas) {
  // A copy, as the parameter is const and its relative names become full paths in this test's
  // directory.
  HeldSave c = GetParam();
  c.held = path(c.held);
  for (QString& other : c.also_unchanged) other = path(other);
  // Lets go of the tables preparation may have opened, so the module's own handles play no part
  // while the file is held.
  release_warehouse_tables();
  tessaro_test::expect_refused_while_held(c, warehouse.table_password);
}

// The entry's name becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryGoodsSave, HeldFileTest, testing::ValuesIn(held_saves()),
                         [](const testing::TestParamInfo<HeldSave>& held) { return std::string(held.param.name); });

}  // namespace
