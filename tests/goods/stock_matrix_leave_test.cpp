// The stock matrix editor never leaves what its user typed without a word: going
// to another warehouse, another goods or closing the window with cells or boxes
// typed and not stored asks 保存 / 不保存 / 取消. 取消 (or a save the question started
// that is refused) keeps every typed cell and the warehouse and goods shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <optional>
#include <string>

#include "core/shared/matrix_text.h"
#include "goods/goods_table.h"
#include "goods/stock_matrix.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "stock_windows_fixture.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace stock_matrix_leave_test {

using core::MatrixText;
using namespace goods;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// How the user leaves the goods and warehouse shown.
enum class Way { kWarehouseByKey, kWarehouseByClick, kNextButton, kNextByKeys, kTitleBarClose };

const char* way_name(Way way) {
  switch (way) {
    case Way::kWarehouseByKey:
      return "Down in 对应仓库";
    case Way::kWarehouseByClick:
      return "a click on 对应仓库's next warehouse";
    case Way::kNextButton:
      return "下一条 clicked";
    case Way::kNextByKeys:
      return "Alt+D";
    case Way::kTitleBarClose:
      return "the title bar's close";
  }
  return "";
}

constexpr Way kWays[] = {Way::kWarehouseByKey, Way::kWarehouseByClick, Way::kNextButton, Way::kNextByKeys,
                         Way::kTitleBarClose};

class StockLeaveTest : public goods_test::StockWindowsTest {
 protected:
  // 21101 in 401: 白色 小码 holds 4, its label price 128.
  StockMatrixWindow* open_21101() {
    overview_ = list_all();
    StockMatrixWindow* e = open_editor(overview_, u("21101"));
    if (e) {
      EXPECT_EQ(e->chosen_warehouse_code(), u("401"));
      QApplication::setActiveWindow(e);
      e->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    }
    return e;
  }
  // A cell typed key by key and left with Enter; `keep_open` leaves its editor open,
  // as a user who goes on without Enter.
  static void type_cell(Grid* grid, int row, int column, const QString& keys, bool keep_open = false) {
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, keys);
    if (!keep_open) QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // Runs `way`; true when the window left 21101 in 401 (or closed).
  bool leave(StockMatrixWindow* e, Way way) {
    switch (way) {
      case Way::kWarehouseByKey:
        e->对应仓库->setFocus();
        QTest::keyClick(e->对应仓库, Qt::Key_Down);
        break;
      case Way::kWarehouseByClick: {
        QListWidget* list = e->对应仓库;
        const QRect next = list->visualItemRect(list->item(list->currentRow() + 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, next.center());
        break;
      }
      case Way::kNextButton:
        QTest::mouseClick(e->工具条2->widgetForAction(e->下一条按钮), Qt::LeftButton);
        break;
      case Way::kNextByKeys:
        QTest::keyClick(e, Qt::Key_D, Qt::AltModifier);
        break;
      case Way::kTitleBarClose:
        // The close event the window manager sends for the title bar's button.
        if (e->close()) return true;
        break;
    }
    QApplication::processEvents();  // a list put back on the warehouse after the key
    return !e->isVisible() || e->商品编号框->text() != u("21101") || e->chosen_warehouse_code() != u("401") ||
           overview_->库存总表->text(overview_->库存总表->current_row(), kStockColumnNumber) != u("21101");
  }
  static QString cell_of(const QString& matrix, int row, int column) {
    return MatrixText::parse(matrix).cell(row, column);
  }
  QString stored_quantity() { return cell_of(stored(u("21101")).stock[0].quantity, 1, 1); }
  QString stored_price() { return cell_of(stored(u("21101")).price, 1, 1); }
  // Another writer's label price for 白色 小码.
  void set_stored_price(const QString& price) {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    MatrixText prices = MatrixText::parse(t.text(kFieldPrice));
    prices.set_cell(1, 1, price);
    ASSERT_TRUE(t.set(kFieldPrice, prices.text()));
  }
  // The editor (unless closed already) and its overview, before the next round.
  void close_both(const QPointer<StockMatrixWindow>& e) {
    if (e) e->force_close();
    if (overview_) overview_->force_close();
    QApplication::processEvents();
  }
  void save_with_keys(StockMatrixWindow* e) {
    script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
    QTest::keyClick(e, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
  }

  QPointer<goods::StockOverviewWindow> overview_;
};

struct LeaveCase {
  Way way;
  MessageAnswer answer;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << way_name(c.way) << ", "
      << (c.answer == MessageAnswer::kSave ? "保存" : c.answer == MessageAnswer::kDiscard ? "不保存" : "取消");
}

class StockLeaveQuestionTest : public StockLeaveTest, public ::testing::WithParamInterface<LeaveCase> {};

// A quantity and a label price typed (the price still in its cell's editor):
// 保存 stores both and goes, 不保存 goes and stores nothing, 取消 stays on 21101 in
// 401 with both typed, and Alt+S then stores them.
TEST_P(StockLeaveQuestionTest, LeavingTypingAsksAndDoesAsAnswered) {
  const LeaveCase c = GetParam();
  StockMatrixWindow* e = open_21101();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(stored_quantity(), u("4"));
  ASSERT_EQ(stored_price(), u("128"));
  type_cell(e->数量编辑表, 1, 1, u("9"));
  e->数量金额选择夹->setCurrentIndex(2);
  type_cell(e->价格编辑表, 1, 1, u("77"), true);
  script_.press_on(kStockTypingQuestion, c.answer);
  if (c.answer == MessageAnswer::kSave) script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
  const bool left = leave(e, c.way);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(script_.shown_texts().count(kStockTypingQuestion), 1);
  const bool saved = c.answer == MessageAnswer::kSave;
  EXPECT_EQ(stored_quantity(), saved ? u("9") : u("4"));
  EXPECT_EQ(stored_price(), saved ? u("77") : u("128"));
  if (c.answer != MessageAnswer::kCancel) {
    EXPECT_TRUE(left);
    return;
  }
  // Stayed: the goods, the warehouse, the overview's row and every typed cell.
  EXPECT_FALSE(left);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->数量编辑表->text(1, 1), u("9"));
  EXPECT_EQ(e->价格编辑表->text(1, 1), u("77"));
  save_with_keys(e);
  EXPECT_EQ(script_.shown_texts().last(), kStockSaveDoneMessage);
  EXPECT_EQ(stored_quantity(), u("9"));
  EXPECT_EQ(stored_price(), u("77"));
  // Stored, nothing is pending: the way out asks nothing.
  EXPECT_TRUE(leave(e, c.way));
}

std::vector<LeaveCase> leave_cases() {
  std::vector<LeaveCase> cases;
  for (Way way : kWays) {
    for (MessageAnswer answer : {MessageAnswer::kSave, MessageAnswer::kDiscard, MessageAnswer::kCancel})
      cases.push_back({way, answer});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, StockLeaveQuestionTest, ::testing::ValuesIn(leave_cases()));

// 保存 answered while the label price typed was changed elsewhere: the save is
// refused with its message, and the editor stays where it was with the typing.
TEST_F(StockLeaveTest, ASaveRefusedFromTheQuestionKeepsTheWindowWhereItWas) {
  for (Way way : kWays) {
    SCOPED_TRACE(way_name(way));
    set_stored_price(u("128"));
    StockMatrixWindow* e = open_21101();
    ASSERT_NE(e, nullptr);
    type_cell(e->价格编辑表, 1, 1, u("77"));
    set_stored_price(u("99"));
    script_.press_on(kStockTypingQuestion, MessageAnswer::kSave);
    script_.press_on(kGoodsChangedElsewhereMessage, MessageAnswer::kOk);
    EXPECT_FALSE(leave(e, way));
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->价格编辑表->text(1, 1), u("77"));
    EXPECT_EQ(stored_price(), u("99"));
    // Let go, the window goes.
    script_.press_on(kStockTypingQuestion, MessageAnswer::kDiscard);
    const QPointer<StockMatrixWindow> shown(e);
    EXPECT_TRUE(leave(e, way));
    EXPECT_EQ(stored_price(), u("99"));
    close_both(shown);
  }
}

// Nothing typed, a cell typed back to what it showed, or the same price in another
// form: nothing is pending, nothing is asked (the fixture fails on any message).
TEST_F(StockLeaveTest, NoQuestionWithoutTypingThatChangesAValue) {
  for (Way way : kWays) {
    for (const char* typed : {"", "4", "4.00"}) {
      SCOPED_TRACE(std::string(way_name(way)) + " after \"" + typed + "\"");
      StockMatrixWindow* e = open_21101();
      ASSERT_NE(e, nullptr);
      if (*typed) {
        type_cell(e->数量编辑表, 1, 1, u(typed));
        type_cell(e->价格编辑表, 1, 1, u("128.00"));
      }
      const QPointer<StockMatrixWindow> shown(e);
      EXPECT_TRUE(leave(e, way));
      EXPECT_TRUE(script_.shown().empty());
      close_both(shown);
    }
  }
}

// A plain goods: 综合单价 typed into its box is typing like a cell's, and the box
// takes no minus: a label price is never below nothing.
TEST_F(StockLeaveTest, APlainGoodsPriceTypedAsksAndTakesNoMinus) {
  {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("13101"))));
    GoodsRecord r = read_goods_record(t);
    r.number = u("24104");
    r.name = u("新品鞋刷");
    r.price = QString();
    ASSERT_TRUE(append_goods_record(t, r));
  }
  overview_ = list_all();
  StockMatrixWindow* e = open_editor(overview_, u("24104"));
  ASSERT_NE(e, nullptr);
  QTest::mouseClick(e->单价编辑框, Qt::LeftButton);
  e->单价编辑框->selectAll();
  QTest::keyClick(e->单价编辑框, Qt::Key_Delete);
  QTest::keyClicks(e->单价编辑框, u("-30"));
  EXPECT_EQ(e->单价编辑框->text(), u("30"));
  script_.press_on(kStockTypingQuestion, MessageAnswer::kCancel);
  EXPECT_FALSE(e->close());
  EXPECT_EQ(e->单价编辑框->text(), u("30"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  script_.press_on(kStockTypingQuestion, MessageAnswer::kSave);
  script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
  EXPECT_TRUE(e->close());
  EXPECT_EQ(stored(u("24104")).price, u("30"));
}

// A label price below nothing is refused naming its cell or box, nothing stored;
// an amount below nothing (stock sold at a loss) is still taken.
TEST_F(StockLeaveTest, ALabelPriceBelowNothingIsRefusedNamingItsCell) {
  StockMatrixWindow* e = open_21101();
  ASSERT_NE(e, nullptr);
  const GoodsRecord before = stored(u("21101"));
  e->数量金额选择夹->setCurrentIndex(2);
  type_cell(e->价格编辑表, 2, 3, u("-5"));
  ASSERT_EQ(e->价格编辑表->text(2, 3), u("-5"));
  e->数量金额选择夹->setCurrentIndex(0);
  const QString refusal = e->数量金额选择夹->tabText(2) + u("第3行第4列不能为负数");
  script_.press_on(refusal, MessageAnswer::kOk);
  QTest::keyClick(e, Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
  EXPECT_EQ(e->数量金额选择夹->currentIndex(), 2);
  EXPECT_EQ(e->价格编辑表->current_row(), 2);
  EXPECT_EQ(e->价格编辑表->current_column(), 3);
  EXPECT_EQ(stored(u("21101")), before);
  // Mended, the save goes through.
  type_cell(e->价格编辑表, 2, 3, u("5"));
  save_with_keys(e);
  EXPECT_EQ(script_.shown_texts().last(), kStockSaveDoneMessage);
  EXPECT_EQ(cell_of(stored(u("21101")).price, 2, 3), u("5"));
}

}  // namespace stock_matrix_leave_test

namespace stock_matrix_leave_test {

// The overview closed while its editor holds typing: the editor asks, in a real
// message box; 取消 keeps both windows and the typing, 不保存 lets both go.
TEST_F(StockLeaveTest, ClosingTheOverviewAsksForItsEditorsTyping) {
  StockMatrixWindow* e = open_21101();
  ASSERT_NE(e, nullptr);
  const QPointer<StockMatrixWindow> editor(e);
  type_cell(e->数量编辑表, 1, 1, u("9"));
  {
    DialogScript real(platform::ui::DialogMode::kReal);
    real.press(MessageAnswer::kCancel);
    EXPECT_FALSE(overview_->close());
    EXPECT_EQ(real.shown_texts(), QStringList{kStockTypingQuestion});
  }
  ASSERT_TRUE(editor);
  EXPECT_TRUE(overview_->isVisible());
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->数量编辑表->text(1, 1), u("9"));
  {
    DialogScript real(platform::ui::DialogMode::kReal);
    real.press(MessageAnswer::kDiscard);
    EXPECT_TRUE(overview_->close());
    EXPECT_EQ(real.shown_texts(), QStringList{kStockTypingQuestion});
  }
  EXPECT_EQ(stored_quantity(), u("4"));
}

}  // namespace stock_matrix_leave_test

namespace stock_matrix_leave_test {

// The goods deleted elsewhere while its stock is typed: the save says so (not a
// bare "保存失败"), by Alt+S or from the leave question, writes nothing, and the
// editor stays with the typing until it is let go.
TEST_F(StockLeaveTest, AGoodsDeletedElsewhereIsSaidWhenTheTypingIsSaved) {
  StockMatrixWindow* e = open_21101();
  ASSERT_NE(e, nullptr);
  type_cell(e->数量编辑表, 1, 1, u("9"));
  const QList<GoodsRecord> goods_before = [] {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    EXPECT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    EXPECT_TRUE(t.remove());
    QList<GoodsRecord> all;
    for (t.first(); !t.eof(); t.next()) all << read_goods_record(t);
    return all;
  }();
  script_.press_on(kStockGoodsGoneMessage, MessageAnswer::kOk);
  QTest::keyClick(e, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(script_.shown_texts(), QStringList{kStockGoodsGoneMessage});
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
  EXPECT_EQ(e->数量编辑表->text(1, 1), u("9"));
  script_.press_on(kStockTypingQuestion, MessageAnswer::kSave);
  script_.press_on(kStockGoodsGoneMessage, MessageAnswer::kOk);
  EXPECT_FALSE(e->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(script_.shown_texts().last(), kStockGoodsGoneMessage);
  const QPointer<StockMatrixWindow> shown(e);
  script_.press_on(kStockTypingQuestion, MessageAnswer::kDiscard);
  EXPECT_TRUE(e->close());
  Table t(warehouse.goods_table_path, warehouse.table_password);
  QList<GoodsRecord> goods_after;
  for (t.first(); !t.eof(); t.next()) goods_after << read_goods_record(t);
  EXPECT_EQ(goods_after.size(), goods_before.size());
  for (int i = 0; i < std::min(goods_after.size(), goods_before.size()); ++i)
    EXPECT_EQ(goods_after[i].stock[0].quantity, goods_before[i].stock[0].quantity) << goods_after[i].number.toStdString();
  close_both(shown);
}

}  // namespace stock_matrix_leave_test

namespace stock_matrix_leave_test {

// The goods renumbered and renamed elsewhere while its stock is typed, in the
// second case its old number given to another goods laid out alike: the editor
// follows the goods by its record, so Alt+S stores the typing into that goods
// under its number of now, the boxes and the overview's row take its number and
// name of now, and the goods given the old number keeps its stock.
class StockRenumberTest : public StockLeaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StockRenumberTest, AGoodsRenumberedElsewhereTakesTheTypingUnderItsNumberOfNow) {
  const bool number_given_again = GetParam();
  StockMatrixWindow* e = open_21101();
  ASSERT_NE(e, nullptr);
  const QPointer<StockMatrixWindow> shown(e);
  type_cell(e->数量编辑表, 1, 1, u("9"));
  {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(kFieldGoodsNumber, u("21101"))));
    QVariantList values;
    int number_at = 0;
    for (int i = 1; i <= t.field_count(); ++i) {
      values << t.value(i);
      if (t.field_name(i) == kFieldGoodsNumber) number_at = i - 1;
    }
    ASSERT_TRUE(t.set_values({{kFieldGoodsNumber, u("21191")}, {kFieldGoodsName, u("改名衬衫")}}));
    values[number_at] = u("21101");
    if (number_given_again) {
      ASSERT_TRUE(t.append(values));
    }
  }
  save_with_keys(e);
  EXPECT_EQ(script_.shown_texts().last(), kStockSaveDoneMessage);
  EXPECT_EQ(e->商品编号框->text(), u("21191"));
  EXPECT_EQ(e->商品名称框->text(), u("改名衬衫"));
  EXPECT_EQ(e->数量编辑表->text(1, 1), u("9"));
  Grid* g = overview_->库存总表;
  EXPECT_EQ(g->text(g->current_row(), kStockColumnNumber), u("21191"));
  EXPECT_EQ(g->text(g->current_row(), kStockColumnName), u("改名衬衫"));
  EXPECT_EQ(cell_of(stored(u("21191")).stock[0].quantity, 1, 1), u("9"));
  if (number_given_again) {
    EXPECT_EQ(stored_quantity(), u("4"));
  }
  // Nothing is pending: the typing is stored.
  EXPECT_TRUE(e->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  close_both(shown);
}

INSTANTIATE_TEST_SUITE_P(StockLeave, StockRenumberTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? std::string("OldNumberGivenToAnotherGoods")
                                             : std::string("RenumberedAndRenamed");
                         });

}  // namespace stock_matrix_leave_test

namespace stock_matrix_leave_test {

// How the overview's current row is moved off the goods the editor shows.
enum class OverviewMove { kDownKey, kClick, kProgram };

const char* move_name(OverviewMove move) {
  switch (move) {
    case OverviewMove::kDownKey:
      return "Down in the overview";
    case OverviewMove::kClick:
      return "a click on the overview's next row";
    case OverviewMove::kProgram:
      return "the overview's row set by the program";
  }
  return "";
}

// The editor follows the overview's current row however it moves, asking first
// for typing not stored: 保存 stores it for 21101 (its overview row shows it) and
// the editor shows the next goods, 不保存 stores nothing and goes on, 取消 keeps the
// overview on 21101's row and the editor on 21101 with its typing.
TEST_F(StockLeaveTest, TheEditorFollowsTheOverviewsRowAskingForTypingFirst) {
  for (OverviewMove move : {OverviewMove::kDownKey, OverviewMove::kClick, OverviewMove::kProgram}) {
    for (std::optional<MessageAnswer> answer :
         {std::optional<MessageAnswer>(), std::optional(MessageAnswer::kSave),
          std::optional(MessageAnswer::kDiscard), std::optional(MessageAnswer::kCancel)}) {
      SCOPED_TRACE(std::string(move_name(move)) + ", " +
                   (!answer                              ? "nothing typed"
                    : *answer == MessageAnswer::kSave    ? "保存"
                    : *answer == MessageAnswer::kDiscard ? "不保存"
                                                         : "取消"));
      StockMatrixWindow* e = open_21101();
      ASSERT_NE(e, nullptr);
      const QPointer<StockMatrixWindow> shown(e);
      Grid* g = overview_->库存总表;
      const int own = g->current_row();
      ASSERT_EQ(g->text(own, kStockColumnNumber), u("21101"));
      const int next = own + 1;
      const QString next_number = g->text(next, kStockColumnNumber);
      ASSERT_FALSE(next_number.isEmpty());
      const GoodsRecord next_before = stored(next_number);
      const double shown_before = platform::text::to_number(g->text(own, kStockColumnQuantity));
      const QString stored_before = stored_quantity();
      const QString typed = QString::number(stored_before.toInt() + 5);
      const qsizetype shown_before_move = script_.shown_texts().size();
      if (answer) {
        type_cell(e->数量编辑表, 1, 1, typed);
        script_.press_on(kStockTypingQuestion, *answer);
        if (*answer == MessageAnswer::kSave) script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
      }
      switch (move) {
        case OverviewMove::kDownKey:
          QApplication::setActiveWindow(overview_);
          g->setFocus();
          QTest::keyClick(g, Qt::Key_Down);
          break;
        case OverviewMove::kClick:
          QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                            g->visualRect(g->model()->index(next, 1)).center());
          break;
        case OverviewMove::kProgram:
          g->set_current_cell(next, 0);
          break;
      }
      QApplication::processEvents();  // a row put back after the click's own selection
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(script_.shown_texts().mid(shown_before_move).count(kStockTypingQuestion), answer ? 1 : 0);
      EXPECT_EQ(stored(next_number), next_before);
      if (answer == MessageAnswer::kCancel) {
        EXPECT_EQ(g->current_row(), own);
        EXPECT_EQ(e->商品编号框->text(), u("21101"));
        EXPECT_EQ(e->数量编辑表->text(1, 1), typed);
        EXPECT_EQ(stored_quantity(), stored_before);
        // Still pending: the window's close asks again.
        script_.press_on(kStockTypingQuestion, MessageAnswer::kDiscard);
        EXPECT_TRUE(e->close());
      } else {
        EXPECT_EQ(g->current_row(), next);
        EXPECT_EQ(e->商品编号框->text(), next_number);
        EXPECT_EQ(e->商品名称框->text(), g->text(next, kStockColumnName));
        EXPECT_EQ(e->state().texts.goods_number, next_number);
        const bool saved = answer == MessageAnswer::kSave;
        EXPECT_EQ(stored_quantity(), saved ? typed : stored_before);
        EXPECT_DOUBLE_EQ(platform::text::to_number(g->text(own, kStockColumnQuantity)),
                         shown_before + (saved ? 5 : 0));
        // Nothing is pending for the goods now shown.
        EXPECT_TRUE(e->close());
      }
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      close_both(shown);
    }
  }
}

}  // namespace stock_matrix_leave_test

namespace stock_matrix_leave_test {

// 数量修改 pressed again while the overview's editor is open raises that editor: two
// editors following one row would part when the first's 取消 put the row back after
// the second had followed. Then, with typing in the editor, Down in the overview
// answered 取消: the overview and every editor over it stay on 21101, the typing kept.
TEST_F(StockLeaveTest, ASecondOpenRaisesTheOverviewsEditorWhichKeepsToTheOverviewsRow) {
  StockMatrixWindow* e = open_21101();
  ASSERT_NE(e, nullptr);
  const QPointer<StockMatrixWindow> first(e);
  Grid* g = overview_->库存总表;
  const int own = g->current_row();
  QApplication::setActiveWindow(overview_);
  QTest::mouseClick(overview_->按钮1, Qt::LeftButton);
  QApplication::processEvents();
  const auto editors = [this] {
    QList<StockMatrixWindow*> shown;
    for (StockMatrixWindow* w : overview_->findChildren<StockMatrixWindow*>()) {
      if (w->isVisible()) shown << w;
    }
    return shown;
  };
  EXPECT_EQ(editors(), QList<StockMatrixWindow*>{e});
  const QString typed = QString::number(stored_quantity().toInt() + 5);
  type_cell(e->数量编辑表, 1, 1, typed);
  script_.press_on(kStockTypingQuestion, MessageAnswer::kCancel);
  QApplication::setActiveWindow(overview_);
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(g->current_row(), own);
  for (StockMatrixWindow* w : editors()) {
    EXPECT_EQ(w->商品编号框->text(), u("21101"));
    EXPECT_EQ(w->state().texts.goods_number, u("21101"));
  }
  EXPECT_EQ(e->数量编辑表->text(1, 1), typed);
  script_.press_on(kStockTypingQuestion, MessageAnswer::kDiscard);
  EXPECT_TRUE(e->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  // Closed, the next 数量修改 opens an editor again.
  QTest::mouseClick(overview_->按钮1, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(editors().size(), 1);
  EXPECT_EQ(editors().front()->商品编号框->text(), u("21101"));
  close_both(editors().front());
}

}  // namespace stock_matrix_leave_test
