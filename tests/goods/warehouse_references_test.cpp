// A warehouse that something still names is not deleted, and its code is not
// given to the next warehouse while anything names it: a kept purchase order for
// 南门店仓库 would otherwise resume (and post) in the warehouse added after it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "goods/goods_table_rebuild.h"
#include "goods/stock_print.h"
#include "goods/warehouse_list_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/kept_document_fields.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageAnswer;

// A saved, not posted goods document of a document folder (its header text: the
// parts joined by "$", the warehouse's code the ninth).
void keep_document(const QString& table_path, const QString& number, const QString& header) {
  ASSERT_TRUE(platform::db::make_table_if_missing(table_path, tessaro_test::kept_document_fields(),
                                                  warehouse.table_password));
  Table kept(table_path, warehouse.table_password);
  ASSERT_TRUE(kept.append({QDateTime(QDate(2008, 8, 20), QTime()), number, header, QString(), u("义乌帽饰商行")}));
}

// A posted purchase of 2008 whose stock went through the warehouse `code`
// (综合: its eighth part).
void post_document(const QString& dir, const QString& code) {
  const QString path = dir + u("/cgk/bjaispltt.edb");
  const platform::db::FieldList fields = {{u("日期"), FieldType::kDateTime, 0}, {u("单据号"), FieldType::kText, 20},
                                          {u("仓库名"), FieldType::kText, 20},  {u("综合"), FieldType::kMemo, 0}};
  ASSERT_TRUE(platform::db::make_table_if_missing(path, fields, warehouse.table_password));
  Table posted(path, warehouse.table_password);
  ASSERT_TRUE(posted.append({QDateTime(QDate(2008, 8, 20), QTime()), u("CG080820001"), u("南门店仓库"),
                             u("张晓燕$yyy$ $ $ $1$900005$") + code}));
}

class WarehouseReferencesTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    Table goods_table(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods_table.replace({}, u("K402数量"), QString()));
    ASSERT_TRUE(goods_table.replace({}, u("K402金额"), QString()));
  }
  void TearDown() override {
    for (QPointer<platform::ui::FormWindow>& w : windows_) {
      if (w) w->force_close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }
  WarehouseListWindow* open_list() {
    prepare_warehouse_module();
    auto* w = new WarehouseListWindow;
    w->open_non_modal(nullptr);
    windows_ << w;
    return w;
  }
  void click_cell(platform::ui::Grid* grid, int row, int column) {
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(grid->current_row(), row);
  }

  QList<QPointer<platform::ui::FormWindow>> windows_;
  platform::ui::DialogScript script_;
};

// Every place that names warehouse 402 keeps it: the delete is refused with the
// holder's caption and writes nothing.
TEST_F(WarehouseReferencesTest, DeleteIsRefusedWhileAnythingNamesTheWarehouse) {
  const struct {
    const char* what;
    std::function<void(const QString& dir)> name_it;
    QString holder;
  } cases[] = {
      {"a kept purchase order in 402",
       [](const QString& dir) {
         keep_document(dir + u("/cgk/lszdt.edb"), u("CD080820001"),
                       u("3$义乌帽饰商行$900005$南门店仓库$张晓燕$yyy$ $1$402$ $ "));
       },
       u("保留的采购和仓储单据")},
      {"a kept sale out of 402",
       [](const QString& dir) {
         keep_document(dir + u("/xsk/lszdt.edb"), u("XS080820001"),
                       u("0$王丽华$800002$南门店仓库$张晓燕$yyy$ $1$402$城东片区$ "));
       },
       u("保留的销售单据")},
      {"a kept transfer into 402",
       [](const QString& dir) {
         keep_document(dir + u("/cgk/lszdt.edb"), u("DB080820001"), u("9$南门店仓库$402$主仓库$张晓燕$yyy$ $1$401$ $ "));
       },
       u("保留的采购和仓储单据")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the sample's own files.
    for (const QString& f : {u("cgk/lszdt.edb"), u("xsk/lszdt.edb")})
      std::ignore = platform::db::table_file_delete(path(f));
    c.name_it(dir_);
    WarehouseListWindow* w = open_list();
    const QStringList watched = {warehouse.warehouse_table_path, warehouse.goods_table_path};
    QList<QStringList> before;
    for (const QString& f : watched) before << tessaro_test::table_records(f, warehouse.table_password);
    click_cell(w->仓库表, 2, 0);
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(w->删除仓库, Qt::LeftButton);
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, u("仓库“南门店仓库”仍被") + c.holder + u("使用，不能删除"));
    EXPECT_EQ(w->仓库表->row_count(), 3);
    for (int i = 0; i < watched.size(); ++i)
      EXPECT_EQ(tessaro_test::table_records(watched[i], warehouse.table_password), before[i]);
    EXPECT_EQ(Table(warehouse.goods_table_path, warehouse.table_password).field_count(), 21);
    w->force_close();
  }
}

// Once nothing live names it, 402 goes; a posted document still names its code, so
// the next warehouse is proposed 403, and 402 typed in is refused.
TEST_F(WarehouseReferencesTest, AFreedCodeIsNotGivenAgainWhileADocumentNamesIt) {
  post_document(dir_, u("402"));
  WarehouseListWindow* w = open_list();
  click_cell(w->仓库表, 2, 0);
  QTest::mouseClick(w->删除仓库, Qt::LeftButton);
  ASSERT_EQ(Table(warehouse.warehouse_table_path, warehouse.table_password).count(), 1);

  QTest::mouseClick(w->新建仓库, Qt::LeftButton);
  EXPECT_EQ(w->仓库编号框->text(), u("403"));

  // The code as typed: leading zeros and blanks make no other code.
  for (const char* typed : {"402", "0402", " 402 "}) {
    SCOPED_TRACE(typed);
    QString error;
    EXPECT_FALSE(add_warehouse_with_goods_fields(u(typed), u("东门店仓库"), u("李强"), &error));
    EXPECT_EQ(error, u("仓库编号%1仍被采购和仓储单据使用，请换一个编号").arg(u(typed).trimmed()));
    EXPECT_EQ(Table(warehouse.warehouse_table_path, warehouse.table_password).count(), 1);
    EXPECT_EQ(Table(warehouse.goods_table_path, warehouse.table_password).field_count(), 19);
  }
  QString error;
  EXPECT_TRUE(add_warehouse_with_goods_fields(u("403"), u("东门店仓库"), u("李强"), &error)) << error.toStdString();
}

// The stock print keeps its warehouse ticks by place in the warehouse list: with
// 402 deleted from 401, 402, 403, the tick 402 had goes with it, never onto 403,
// which moves up into its place, and 403 keeps its own.
TEST_F(WarehouseReferencesTest, ADeletedWarehouseTakesItsStockPrintTickAlong) {
  QString error;
  ASSERT_TRUE(add_warehouse_with_goods_fields(u("403"), u("东门店仓库"), u("李强"), &error)) << error.toStdString();
  const QString settings = platform::files::program_dir() + u("/") + kStockPrintSettingsFile;
  ASSERT_TRUE(platform::settings::ini_write(settings, kStockPrintSection, kStockPrintWarehousesKey, u("1|1|0")));
  WarehouseListWindow* w = open_list();
  click_cell(w->仓库表, 2, 0);
  ASSERT_EQ(w->仓库表->text(2, 0), u("402"));
  QTest::mouseClick(w->删除仓库, Qt::LeftButton);
  ASSERT_EQ(Table(warehouse.warehouse_table_path, warehouse.table_password).count(), 2);
  EXPECT_EQ(read_stock_print_options(settings, 2).warehouses, (QList<bool>{true, false}));
}

// A shorter warehouse list put back (the initialisation, a restore) leaves the ticks
// of places past its end stored: a warehouse added there starts unticked, the
// ticks of the warehouses listed stay.
TEST_F(WarehouseReferencesTest, AWarehouseAddedTakesNoTickLeftPastTheListsEnd) {
  const QString settings = platform::files::program_dir() + u("/") + kStockPrintSettingsFile;
  ASSERT_EQ(Table(warehouse.warehouse_table_path, warehouse.table_password).count(), 2);
  ASSERT_TRUE(platform::settings::ini_write(settings, kStockPrintSection, kStockPrintWarehousesKey, u("0|1|1|1")));
  QString error;
  ASSERT_TRUE(add_warehouse_with_goods_fields(u("403"), u("东门店仓库"), u("李强"), &error)) << error.toStdString();
  EXPECT_EQ(read_stock_print_options(settings, 3).warehouses, (QList<bool>{false, true, false}));
}

}  // namespace
