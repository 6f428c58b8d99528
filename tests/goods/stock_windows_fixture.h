#pragma once

// The stock windows over the sample's warehouses, as the tests of the overview,
// the stock editor and the warehouse list open them: every window a test opens
// is closed at its end, and a message box its script did not expect fails it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "goods/goods_table.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"

namespace goods_test {

class StockWindowsTest : public WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    goods::prepare_warehouse_module();
    platform::print::set_fallback_pdf_folder(path("lsk"));
  }
  void TearDown() override {
    for (QPointer<platform::ui::FormWindow>& w : windows_) {
      if (w) w->force_close();
    }
    QApplication::processEvents();
    platform::print::set_fallback_pdf_folder(QString());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }

  // Shows `w` beside the others and closes it at the test's end.
  template <class W>
  W* keep(W* w) {
    w->open_non_modal(nullptr);
    windows_ << w;
    return w;
  }
  goods::StockOverviewWindow* open_overview() { return keep(new goods::StockOverviewWindow); }
  // The overview listing every goods.
  goods::StockOverviewWindow* list_all() {
    goods::StockOverviewWindow* w = open_overview();
    QTest::mouseClick(w->按钮4, Qt::LeftButton);
    return w;
  }
  static int row_of(const goods::StockOverviewWindow* w, const QString& number) {
    for (int r = goods::kStockHeaderRows; r < w->库存总表->row_count(); ++r) {
      if (w->库存总表->text(r, goods::kStockColumnNumber) == number) return r;
    }
    return -1;
  }
  // The editor for a goods of the overview, opened with 数量修改.
  goods::StockMatrixWindow* open_editor(goods::StockOverviewWindow* w, const QString& number) {
    w->库存总表->set_current_cell(row_of(w, number), 0);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    auto* editor = w->findChild<goods::StockMatrixWindow*>();
    EXPECT_NE(editor, nullptr);
    if (editor) windows_ << editor;
    return editor;
  }
  // A user's edit of a grid cell: the editor opened, the text typed, Enter.
  static void type_into(platform::ui::Grid* grid, int row, int column, const QString& text) {
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // The goods `number` as stored now.
  goods::GoodsRecord stored(const QString& number) {
    platform::db::Table t(goods::warehouse.goods_table_path, goods::warehouse.table_password);
    EXPECT_TRUE(t.find(platform::db::eq(goods::kFieldGoodsNumber, number)));
    return goods::read_goods_record(t);
  }

  QList<QPointer<platform::ui::FormWindow>> windows_;
  platform::ui::DialogScript script_;
};

}  // namespace goods_test
