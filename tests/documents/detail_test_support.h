#pragma once

// The goods of the detail entry's tests: a goods of 3 colours × 4 sizes and plain
// goods added to the shipped goods table, a document opened with warehouse 401,
// and answers to the detail window's questions.

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/editor/detail_entry.h"
#include "goods/goods_table.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace detail_test {

using namespace documents;
using core::DocumentFamily;
using platform::db::eq;
using platform::db::Table;

// The barcode matrix of the tests: sizes S and M, one colour 红 with A01 and A02;
// H01 stands in the header row and T01 in the 合计 row.
inline const char* kBarcodes = " 条码 !S!M!H01&红!A01!A02! &合计!T01!! ";

class DetailDataTest : public documents_test::DocumentDataTest {
 protected:
  DocumentsState& s = documents::documents;

  // The document window opened for a family on a day, with a type and warehouse 401.
  void open_document(DocumentFamily family, int type, QDate day = QDate(2026, 3, 10)) {
    open(family, day);
    s.document_type = type;
    s.form.header[2][1] = u("主仓库");
    s.warehouse_code = u("401");
    s.form.header[0][5] = day.toString(u("yyyy-MM-dd"));
    set_year_table_paths(s);
  }

  // A goods record of 3 colours × 4 sizes whose quantities, amounts and prices are
  // kept per colour × size, stock in warehouse 401.
  goods::GoodsRecord matrix_goods(const QString& number) {
    goods::GoodsRecord g;
    g.class_path = u("测试\\矩阵");
    g.number = number;
    g.name = u("矩阵商品") + number;
    g.quick_code = u("JZ") + number;
    g.units = u("件");
    g.extension_flags = u("1|1|1|0|1");
    g.row_col = u("5&6");
    g.total_quantity = u(" 数量 !S!M!L!XL!累计&红!1!2!3!4!10&黄!0!2!0!2!4&蓝!1!1!1!1!4&合计!2!5!4!7!18");
    g.total_amount = u(" 金额 !S!M!L!XL!累计&红!60!120!180!240!600&黄!0!130!0!130!260&蓝!60!60!60!60!240&合计!120!310!240!430!1100");
    g.price = u(" 价格 !S!M!L!XL!累计&红!100!100!100!110! &黄!100!100!100!110! &蓝!100!100!100!110! &合计!!!!! ");
    g.barcode = u(" 条码 !S!M!L!XL!累计&红!R1!R2!R3!R4! &黄!Y1!Y2!Y3!Y4! &蓝!B1!B2!B3!B4! &合计!!!!! ");
    g.stock = {{u("401"), g.total_quantity, g.total_amount}};
    return g;
  }

  // A goods without colour × size: one barcode, one number per field.
  goods::GoodsRecord plain_goods(const QString& number, const QString& flags, const QString& barcode) {
    goods::GoodsRecord g;
    g.class_path = u("测试\\单品");
    g.number = number;
    g.name = u("单品") + number;
    g.units = u("支");
    g.extension_flags = flags;
    g.row_col = u("2&2");
    g.total_quantity = u("10");
    g.total_amount = u("45");
    g.price = u("8");
    g.barcode = barcode;
    g.stock = {{u("401"), u("10"), u("45")}};
    return g;
  }

  void add_goods(const goods::GoodsRecord& g) {
    Table table(path("spk/spkc.edb"), s.table_password);
    ASSERT_TRUE(goods::append_goods_record(table, g)) << qPrintable(table.error());
    ASSERT_TRUE(table.commit());
  }

  // Answers every question with `yes` and counts the questions.
  AskYesNo answer(bool yes) {
    return [this, yes](const QString& text, const QString& title) {
      asked.append(text + "|" + title);
      return yes;
    };
  }
  QStringList asked;

  QStringList& line(int i) { return s.detail.lines[i]; }
  int retained_count(const QString& number) {
    Table table(s.retained_table_path, s.table_password);
    return table.count(eq(u("单据号"), number));
  }
};

}  // namespace detail_test
