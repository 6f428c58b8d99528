// The detail entry reads a line again whenever the user comes back to it: what the
// user typed there stays, and a line's cells are locked by its own goods.

#include <gtest/gtest.h>

#include <string>

#include "detail_test_support.h"

namespace {

using namespace detail_test;

class DetailEntryTypedCells : public DetailDataTest {
 protected:
  // The line `i` made current at `column`, as a click on its cell does.
  void go_to(int i, int column, DetailMessages* messages) {
    lock_cell_by_column(s, i, column);
    load_line_working_set(s, messages);
  }
  void type(int i, int column, const char* text, DetailMessages* messages) {
    go_to(i, column, messages);
    line(i)[column] = u(text);
    line_cell_edited(s, answer(false), messages);
  }
};

// A price typed on a purchase, a stock-in or a return, then another line edited,
// then the quantity corrected: the typed price stands, and the amount follows it.
// A price emptied by the user stays empty too: the fill gives the goods' price
// only to a line whose price nobody typed (it put 8 there, and the amount followed).
TEST_F(DetailEntryTypedCells, ATypedPriceOutlivesAVisitToAnotherLine) {
  struct Case {
    const char* what;
    DocumentFamily family;
    int type;
  };
  const Case cases[] = {{"purchase", DocumentFamily::kPurchase, 5},
                        {"purchase order", DocumentFamily::kPurchase, 6},
                        {"sales return", DocumentFamily::kSales, 4},
                        {"stock-in", DocumentFamily::kStorage, 8},
                        {"stock-in return", DocumentFamily::kStorage, 9}};
  const struct {
    const char* typed;
    const char* amount_of_2;
    const char* amount_of_3;
  } prices[] = {{"20", "40", "60"}, {"", "0", "0"}};
  for (const Case& c : cases) {
    for (const auto& price : prices) {
      SCOPED_TRACE(std::string(c.what) + " at \"" + price.typed + "\"");
      open_document(c.family, c.type);
      add_goods(plain_goods(u("9301"), u("0|0|0|0|0"), u("Z1")));
      add_goods(plain_goods(u("9302"), u("0|0|0|0|0"), u("Z2")));
      start_detail_entry(s);
      DetailMessages messages;
      ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9301"), &messages));
      type(0, kQuantity, "2", &messages);
      type(0, kPrice, price.typed, &messages);
      ASSERT_EQ(line(0)[kAmount], u(price.amount_of_2));
      ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9302"), &messages));
      type(1, kQuantity, "1", &messages);
      type(0, kQuantity, "3", &messages);
      EXPECT_EQ(line(0)[kPrice], u(price.typed));
      EXPECT_EQ(line(0)[kAmount], u(price.amount_of_3));
      // The other line, never typed over, has the goods' price.
      EXPECT_EQ(line(1)[kPrice], u("8"));
      documents::documents.reset();
    }
  }
}

// A price typed for a unit of several base units stands as typed when the line is
// edited further: it is not rebuilt from its base unit's price cut to the cent
// (10 a 打 of 3 is 3.33 a 双, and 3.33 × 3 is 9.99). Another unit chosen converts it.
TEST_F(DetailEntryTypedCells, APriceTypedForALargerUnitIsNotRebuiltFromItsBasePrice) {
  for (const int document_type : {1, 4}) {
    SCOPED_TRACE(document_type);
    open_document(DocumentFamily::kSales, document_type);
    s.price_editable = true;
    goods::GoodsRecord socks = plain_goods(u("9301"), u("0|0|0|1|0"), u("U3"));
    socks.units = u("双|1/打|3");
    add_goods(socks);
    start_detail_entry(s);
    DetailMessages messages;
    ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9301"), &messages));
    type(0, kUnit, "打", &messages);
    ASSERT_EQ(line(0)[kPrice], u("24"));
    type(0, kPrice, "10", &messages);
    type(0, kQuantity, "2", &messages);
    EXPECT_EQ(line(0)[kPrice], u("10"));
    EXPECT_EQ(line(0)[kAmount], u("20"));
    type(0, kDiscount, "0.5", &messages);
    EXPECT_EQ(line(0)[kPrice], u("10"));
    // The same line as a kept document opened again gives it: its saved price stands.
    s.detail.marks[0] = LineMarks{0, true};
    type(0, kQuantity, "3", &messages);
    EXPECT_EQ(line(0)[kPrice], u("10"));
    EXPECT_EQ(line(0)[kAmount], u("15"));
    type(0, kUnit, "双", &messages);
    EXPECT_EQ(line(0)[kPrice], u("3.33"));
    documents::documents.reset();
  }
}

// The unit cell is open where the line's own goods has units to choose from, and
// locked where it has one, whichever line was visited before.
TEST_F(DetailEntryTypedCells, TheUnitCellIsLockedByItsOwnLinesGoods) {
  open_document(DocumentFamily::kSales, 1);
  goods::GoodsRecord socks = plain_goods(u("9301"), u("0|0|0|1|0"), u("U3"));
  socks.units = u("双|1/打|12");
  add_goods(socks);
  add_goods(plain_goods(u("9302"), u("0|0|0|0|0"), u("Z2")));
  start_detail_entry(s);
  DetailMessages messages;
  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9301"), &messages));
  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9302"), &messages));
  go_to(0, kQuantity, &messages);
  EXPECT_EQ(lock_cell_by_column(s, 1, kUnit), CellLock::kReadOnly);
  go_to(1, kQuantity, &messages);
  EXPECT_EQ(lock_cell_by_column(s, 0, kUnit), CellLock::kEditable);
}

}  // namespace
