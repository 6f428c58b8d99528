// The stock windows store what their user typed over what they showed, and act
// on the warehouse and the values as they showed them: a value left as shown is
// no change whatever its stored form, a typed number is judged and stored in one
// plain form, and a warehouse another window deleted, or whose code another
// warehouse took since, is never written to or shown under the old name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/shared/matrix_text.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/stock_matrix.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "goods_test_support.h"
#include "stock_windows_fixture.h"
#include "platform/db/table.h"
#include "platform/text/number_entry.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace stock_windows_as_shown_test {

using core::MatrixText;
using namespace goods;
using platform::db::Table;
using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class StockAsShownTest : public goods_test::StockWindowsTest {
 protected:
  // A goods without colours and sizes, as a new goods stands before its first
  // stock: 13101's record under another number, its figures as given.
  void add_plain_goods(const QString& number, const QString& price, const QString& quantity = QString(),
                       const QString& amount = QString()) {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("13101"))));
    GoodsRecord r = read_goods_record(t);
    r.number = number;
    r.name = u("新品鞋刷");
    r.price = price;
    r.barcode.clear();
    r.total_quantity = quantity;
    r.total_amount = amount;
    for (WarehouseStock& s : r.stock) s.quantity = s.amount = QString();
    r.stock[0].quantity = quantity;
    r.stock[0].amount = amount;
    ASSERT_TRUE(append_goods_record(t, r));
  }
  // The user clicks into a box, types over what it holds and leaves it.
  static void type_into_box(QLineEdit* box, const QString& keys) {
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
  }
  // Alt+S in the editor, as the user saves.
  static void save_with_keys(StockMatrixWindow* e, QWidget* focus) {
    QApplication::setActiveWindow(e);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
  }
};

// One box of a plain goods typed alone and saved; every other figure stays as
// stored, whatever form it was stored in.
struct PlainTyping {
  const char* what;
  const char* stored_price;
  const char* box;  // 数量编辑框, 金额编辑框 or 单价编辑框
  const char* keys;
  const char* want_quantity;  // K401数量 after the save
  const char* want_amount;    // K401金额
  const char* want_price;     // 价格
};

void PrintTo(const PlainTyping& c, std::ostream* os) { *os << c.what; }

const PlainTyping kPlainTypings[] = {
    {"a price for a new goods", "", "单价编辑框", "30", "", "", "30"},
    {"a price over a stored 0", "0", "单价编辑框", "30", "", "", "30"},
    {"a price over two stored decimals", "30.00", "单价编辑框", "31", "", "", "31"},
    {"a price typed with decimals", "", "单价编辑框", "29.50", "", "", "29.5"},
    {"a price typed with a point left over", "", "单价编辑框", "30.", "", "", "30"},
    {"a quantity beside a price of three decimals", "12.345", "数量编辑框", "5", "5", "", "12.345"},
    {"an amount beside a price of an old text", "八元", "金额编辑框", "100", "", "100", "八元"},
    {"a quantity typed with a sign", "", "数量编辑框", "+7", "7", "", ""},
};

class PlainGoodsTypingTest : public StockAsShownTest, public ::testing::WithParamInterface<PlainTyping> {};

TEST_P(PlainGoodsTypingTest, OneBoxTypedIsSavedAndTheOthersStayAsStored) {
  const PlainTyping& c = GetParam();
  add_plain_goods(u("24104"), QString::fromUtf8(c.stored_price));
  StockMatrixWindow* e = open_editor(list_all(), u("24104"));
  ASSERT_NE(e, nullptr);
  auto* box = e->findChild<QLineEdit*>(QString::fromUtf8(c.box));
  ASSERT_NE(box, nullptr);
  type_into_box(box, QString::fromUtf8(c.keys));
  script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
  save_with_keys(e, box);
  ASSERT_FALSE(script_.shown().empty()) << c.what;
  EXPECT_EQ(script_.shown().back().text, kStockSaveDoneMessage) << c.what;
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation) << c.what;
  const GoodsRecord r = stored(u("24104"));
  EXPECT_EQ(r.stock[0].quantity, QString::fromUtf8(c.want_quantity)) << c.what;
  EXPECT_EQ(r.stock[0].amount, QString::fromUtf8(c.want_amount)) << c.what;
  EXPECT_EQ(r.price, QString::fromUtf8(c.want_price)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Typings, PlainGoodsTypingTest, ::testing::ValuesIn(kPlainTypings));

// What a box cannot hold as its number is refused at the save, naming the box,
// and nothing is written.
struct RefusedTyping {
  const char* box;
  const char* text;  // as it stands in the box (a paste included)
  const char* refusal;
};

const RefusedTyping kRefusedTypings[] = {
    {"单价编辑框", "-", "综合单价只能填写数字"},
    {"单价编辑框", "1e3", "综合单价只能填写数字"},
    {"单价编辑框", "30.125", "综合单价最多只能有两位小数"},
    {"金额编辑框", "1,00", "本库金额只能填写数字"},
    {"数量编辑框", ".", "本库数量只能填写数字"},
    {"数量编辑框", "1e300", "本库数量只能填写数字"},
    {"数量编辑框", "1000000000000", "本库数量不能超过999999999999.99"},
    {"数量编辑框", "-1000000000000", "本库数量不能小于-999999999999.99"},
    {"数量编辑框", "0.1234567890123456", "本库数量最多只能有15位有效数字"},
};

// A number pasted as people write it ("1,000", full-width digits from a Chinese
// input method) stands in the box in its plain form, and is saved so.
TEST_F(StockAsShownTest, ANumberPastedAsPeopleWriteItStandsInItsPlainForm) {
  add_plain_goods(u("24104"), QString());
  StockMatrixWindow* e = open_editor(list_all(), u("24104"));
  ASSERT_NE(e, nullptr);
  const std::pair<const char*, const char*> pasted[] = {
      {"金额编辑框", "1,000"}, {"数量编辑框", "１２"}, {"单价编辑框", "３０"}};
  for (const auto& [name, text] : pasted) {
    auto* box = e->findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromUtf8(text));
    EXPECT_EQ(box->text(), platform::text::plain_number_text(QString::fromUtf8(text))) << text;
  }
  auto* price = e->findChild<QLineEdit*>(u("单价编辑框"));
  script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
  save_with_keys(e, price);
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().text, kStockSaveDoneMessage);
  EXPECT_EQ(stored(u("24104")).price, u("30"));
}

TEST_F(StockAsShownTest, ABoxThatHoldsNoNumberOfItsKindIsRefusedNamingIt) {
  add_plain_goods(u("24104"), QString());
  StockMatrixWindow* e = open_editor(list_all(), u("24104"));
  ASSERT_NE(e, nullptr);
  const GoodsRecord before = stored(u("24104"));
  for (const RefusedTyping& c : kRefusedTypings) {
    auto* box = e->findChild<QLineEdit*>(QString::fromUtf8(c.box));
    ASSERT_NE(box, nullptr);
    const QString shown = box->text();
    // Pasted past the keys' filter.
    box->setText(QString::fromUtf8(c.text));
    script_.press_on(QString::fromUtf8(c.refusal), MessageAnswer::kOk);
    e->保存按钮->trigger();
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, QString::fromUtf8(c.refusal)) << c.text;
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError) << c.text;
    EXPECT_EQ(stored(u("24104")), before) << c.text;
    box->setText(shown);
  }
}

// Cells of a colour x size goods: a quantity cell holding no number is refused
// naming it, nothing written; a label price typed with trailing zeros or a "+"
// is stored in one plain form, the cells left as shown as stored.
TEST_F(StockAsShownTest, TypedCellsAreJudgedAndStoredPlain) {
  StockMatrixWindow* e = open_editor(list_all(), u("21101"));
  ASSERT_NE(e, nullptr);
  const GoodsRecord before = stored(u("21101"));
  auto type_cell = [](Grid* grid, int row, int column, const QString& keys) {
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, keys);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  // Pasted into the cell past the keys' filter.
  {
    Grid* q = e->数量编辑表;
    q->set_current_cell(1, 1);
    ASSERT_TRUE(q->open_editor(1, 1));
    auto* line = qobject_cast<QLineEdit*>(q->active_editor());
    ASSERT_NE(line, nullptr);
    line->setText(u("."));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(q->text(1, 1), u("."));
  }
  const QString refusal = e->数量金额选择夹->tabText(0) + u("第2行第2列只能填写数字");
  script_.press_on(refusal, MessageAnswer::kOk);
  e->保存按钮->trigger();
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().text, refusal);
  EXPECT_EQ(stored(u("21101")), before);

  type_cell(e->数量编辑表, 1, 1, u("4"));
  type_cell(e->价格编辑表, 1, 2, u("30.50"));
  type_cell(e->价格编辑表, 2, 1, u("+99.5"));
  script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(script_.shown().back().text, kStockSaveDoneMessage);
  const MatrixText prices = MatrixText::parse(stored(u("21101")).price);
  const MatrixText prices_before = MatrixText::parse(before.price);
  EXPECT_EQ(prices.cell(1, 2), u("30.5"));
  EXPECT_EQ(prices.cell(2, 1), u("99.5"));
  EXPECT_EQ(prices.cell(1, 1), prices_before.cell(1, 1));
  EXPECT_EQ(prices.cell(2, 2), prices_before.cell(2, 2));
}

// A quantity cell pasted with what a table's text cannot keep as typed is refused
// naming the cell, nothing written: an exponent is no count of 301 digits, and a
// count beyond the bound or past 15 significant digits would be stored as another
// number. The forms people type are stored plain.
TEST_F(StockAsShownTest, AQuantityCellIsStoredAsTypedOrRefusedNamingIt) {
  const struct {
    const char* pasted;
    const char* refusal;  // after "<tab>第2行第2列"; empty: saved as `stored`
    const char* stored;
  } cases[] = {
      {"1e300", "只能填写数字", ""},
      {"1E3", "只能填写数字", ""},
      {"99999999999999999999", "不能超过999999999999.99", ""},
      {"12.0000000000000001", "最多只能有15位有效数字", ""},
      {"1,000", "", "1000"},
      {"-3", "", "-3"},
      {"12.50", "", "12.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    StockMatrixWindow* e = open_editor(list_all(), u("21101"));
    ASSERT_NE(e, nullptr);
    const GoodsRecord before = stored(u("21101"));
    Grid* q = e->数量编辑表;
    q->set_current_cell(1, 1);
    ASSERT_TRUE(q->open_editor(1, 1));
    auto* line = qobject_cast<QLineEdit*>(q->active_editor());
    ASSERT_NE(line, nullptr);
    line->setText(QString::fromUtf8(c.pasted));  // pasted past the keys' filter
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    const QString refusal =
        *c.refusal ? e->数量金额选择夹->tabText(0) + u("第2行第2列") + QString::fromUtf8(c.refusal) : kStockSaveDoneMessage;
    script_.press_on(refusal, MessageAnswer::kOk);
    e->保存按钮->trigger();
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, refusal);
    if (*c.refusal) {
      EXPECT_EQ(stored(u("21101")), before);
    } else {
      EXPECT_EQ(MatrixText::parse(stored(u("21101")).stock[0].quantity).cell(1, 1), QString::fromUtf8(c.stored));
    }
    e->force_close();
  }
}

}  // namespace stock_windows_as_shown_test
