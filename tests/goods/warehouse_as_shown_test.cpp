// Windows over the warehouses act on the warehouse as they show it. A warehouse
// renamed elsewhere keeps its code and is the same warehouse: a save goes to it
// and the window shows its name of now. A warehouse deleted elsewhere, and one
// whose code another warehouse took since, is no longer the one shown: a delete,
// a save, a listing or a print of it is refused with a message, nothing written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/shared/matrix_text.h"
#include "goods/goods_table.h"
#include "goods/stock_matrix.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/stock_print_window.h"
#include "goods/warehouse_list_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "goods_test_support.h"
#include "stock_windows_fixture.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"
#include "support/text_literal.h"

namespace warehouse_as_shown_test {

using core::MatrixText;
using namespace goods;
using platform::db::Table;
using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// What another window does to the warehouse a window shows, through a
// warehouse list of its own.
enum class Elsewhere { kRenamed, kDeleted, kReplaced };

struct Case {
  const char* what;
  Elsewhere elsewhere;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    {"renamed", Elsewhere::kRenamed},
    {"deleted", Elsewhere::kDeleted},
    {"deleted and its code given to another", Elsewhere::kReplaced},
};

class WarehouseAsShownTest : public goods_test::StockWindowsTest,
                             public ::testing::WithParamInterface<Case> {
 protected:
  WarehouseListWindow* open_list() { return keep(new WarehouseListWindow); }
  static int list_row(WarehouseListWindow* w, const QString& code) {
    for (int r = 1; r < w->仓库表->row_count(); ++r) {
      if (w->仓库表->text(r, 0) == code) return r;
    }
    return -1;
  }
  void click_row(WarehouseListWindow* w, const QString& code) {
    const int row = list_row(w, code);
    ASSERT_GT(row, 0) << code.toStdString();
    const QRect r = w->仓库表->visualRect(w->仓库表->model()->index(row, 0));
    QTest::mouseClick(w->仓库表->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(w->仓库表->current_row(), row);
  }
  // A warehouse added through a list: the code typed, the name, 保存.
  void add_warehouse(WarehouseListWindow* w, const QString& code, const QString& name) {
    click(w->新建仓库);
    w->仓库编号框->setText(code);
    w->仓库名称框->setText(name);
    script_.press_on(u("添加成功"), MessageAnswer::kOk);
    click(w->保存仓库);
    ASSERT_EQ(stored_name(code), name);
  }
  // What `elsewhere` does to the warehouse `code` through the list `w`.
  void act_elsewhere(WarehouseListWindow* w, Elsewhere elsewhere, const QString& code) {
    click_row(w, code);
    if (elsewhere == Elsewhere::kRenamed) {
      w->仓库名称框->setText(u("改名仓库"));
      script_.press_on(u("修改成功"), MessageAnswer::kOk);
      click(w->修改仓库);
      ASSERT_EQ(stored_name(code), u("改名仓库"));
      return;
    }
    click(w->删除仓库);
    ASSERT_EQ(stored_name(code), QString());
    if (elsewhere == Elsewhere::kReplaced) add_warehouse(w, code, u("北门仓库"));
  }
  static QString stored_name(const QString& code) {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    return stored_warehouse(cksz, code).value_or(ShownWarehouse{}).name;
  }
  static QString stored_keeper(const QString& code) {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    return stored_warehouse(cksz, code).value_or(ShownWarehouse{}).keeper;
  }
  static void empty_stock_of(const QString& code) {
    Table goods_table(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods_table.replace({}, warehouse_quantity_field(code), QString()));
    ASSERT_TRUE(goods_table.replace({}, warehouse_amount_field(code), QString()));
  }
  static QString goods_field(const QString& number, const QString& field) {
    Table t(warehouse.goods_table_path, warehouse.table_password);
    if (!t.find(platform::db::eq(kFieldGoodsNumber, number)) || !t.has_field(field)) return u("<none>");
    return t.text(field);
  }

  // The overview listing every goods in the warehouse named `name`, and the
  // stock editor of 21101 opened from it.
  StockOverviewWindow* overview_in(const QString& name) {
    auto* o = keep(new StockOverviewWindow);
    o->仓库名称框->setCurrentIndex(o->仓库名称框->findText(name));
    EXPECT_EQ(o->仓库名称框->currentText(), name);
    click(o->按钮4);
    return o;
  }
  StockMatrixWindow* editor_of_21101(StockOverviewWindow* o) { return open_editor(o, u("21101")); }
};

// Window B still shows "402 南门店仓库" while window A renames, deletes, or deletes
// it and gives its code to another warehouse: B's 删除 deletes nothing; B's 修改 of
// the keeper goes to the warehouse only when it is the same one renamed.
TEST_P(WarehouseAsShownTest, AStaleListActsOnlyOnTheWarehouseItsRowShows) {
  const Case& c = GetParam();
  empty_stock_of(u("402"));
  WarehouseListWindow* a = open_list();
  WarehouseListWindow* b = open_list();
  act_elsewhere(a, c.elsewhere, u("402"));
  const QString name_after = stored_name(u("402"));
  ASSERT_EQ(b->仓库表->text(list_row(b, u("402")), 1), u("南门店仓库"));

  click_row(b, u("402"));
  script_.press_on(kWarehouseChangedMessage, MessageAnswer::kOk);
  click(b->删除仓库);
  EXPECT_EQ(script_.shown().back().text, kWarehouseChangedMessage) << c.what;
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError) << c.what;
  EXPECT_EQ(stored_name(u("402")), name_after) << c.what;

  b->保管框->setEditText(u("赵云"));
  const QString keeper_after = stored_keeper(u("402"));
  if (c.elsewhere == Elsewhere::kRenamed) {
    script_.press_on(u("修改成功"), MessageAnswer::kOk);
    click(b->修改仓库);
    EXPECT_EQ(stored_keeper(u("402")), u("赵云"));
    EXPECT_EQ(stored_name(u("402")), u("改名仓库"));
    EXPECT_EQ(b->仓库表->text(list_row(b, u("402")), 1), u("改名仓库"));
  } else {
    script_.press_on(kWarehouseChangedMessage, MessageAnswer::kOk);
    click(b->修改仓库);
    EXPECT_EQ(script_.shown().back().text, kWarehouseChangedMessage) << c.what;
    EXPECT_EQ(stored_keeper(u("402")), keeper_after) << c.what;
    EXPECT_EQ(stored_name(u("402")), name_after) << c.what;
  }
}

// The stock editor shows 东门仓库 (403) of 21101 while a list renames, deletes, or
// deletes it and gives 403 to 北门仓库: a quantity typed and saved lands in 东门仓库
// under its name of now, or nowhere.
TEST_P(WarehouseAsShownTest, TheStockEditorSavesOnlyIntoTheWarehouseItShows) {
  const Case& c = GetParam();
  WarehouseListWindow* list = open_list();
  add_warehouse(list, u("403"), u("东门仓库"));
  StockOverviewWindow* o = overview_in(u("东门仓库"));
  StockMatrixWindow* e = editor_of_21101(o);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->对应仓库->currentItem()->text(), u("东门仓库"));
  act_elsewhere(list, c.elsewhere, u("403"));
  const QString before = goods_field(u("21101"), u("K403数量"));

  type_into(e->数量编辑表, 1, 1, u("2"));
  if (c.elsewhere == Elsewhere::kRenamed) {
    script_.press_on(kStockSaveDoneMessage, MessageAnswer::kOk);
    e->保存按钮->trigger();
    EXPECT_EQ(script_.shown().back().text, kStockSaveDoneMessage);
    EXPECT_EQ(MatrixText::parse(goods_field(u("21101"), u("K403数量"))).cell(1, 1), u("2"));
    EXPECT_EQ(e->对应仓库->currentItem()->text(), u("改名仓库"));
    return;
  }
  const QString refusal =
      c.elsewhere == Elsewhere::kDeleted ? kStockWarehouseGoneMessage : kWarehouseChangedMessage;
  script_.press_on(refusal, MessageAnswer::kOk);
  e->保存按钮->trigger();
  EXPECT_EQ(script_.shown().back().text, refusal) << c.what;
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError) << c.what;
  EXPECT_EQ(goods_field(u("21101"), u("K403数量")), before) << c.what;
}

// The overview lists the warehouse it shows: renamed, under its name of now;
// gone or replaced, the user is asked to choose again and nothing of the
// warehouse that took the code is shown under the old name.
TEST_P(WarehouseAsShownTest, TheOverviewListsOnlyTheWarehouseItShows) {
  const Case& c = GetParam();
  WarehouseListWindow* list = open_list();
  add_warehouse(list, u("403"), u("东门仓库"));
  StockOverviewWindow* o = overview_in(u("东门仓库"));
  act_elsewhere(list, c.elsewhere, u("403"));

  if (c.elsewhere == Elsewhere::kRenamed) {
    click(o->按钮4);
    EXPECT_EQ(o->仓库名称框->currentText(), u("改名仓库"));
    EXPECT_TRUE(o->分类标题->text().startsWith(u("改名仓库"))) << o->分类标题->text().toStdString();
    // The editor opens on it, and saves into it.
    StockMatrixWindow* e = editor_of_21101(o);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->对应仓库->currentItem()->text(), u("改名仓库"));
    return;
  }
  script_.press_on(kChooseWarehouseMessage, MessageAnswer::kOk);
  click(o->按钮4);
  EXPECT_EQ(script_.shown().back().text, kChooseWarehouseMessage) << c.what;
  EXPECT_EQ(o->仓库名称框->findText(u("东门仓库")), -1) << c.what;
  EXPECT_EQ(o->仓库名称框->currentIndex(), -1) << c.what;
  // Nor does 数量修改 open an editor on the code.
  script_.press_on(kChooseWarehouseMessage, MessageAnswer::kOk);
  click(o->按钮1);
  EXPECT_EQ(o->findChild<StockMatrixWindow*>(), nullptr) << c.what;
}

// The print window prints the warehouses it lists: a ticked one renamed under its
// name of now, a ticked one gone or replaced not at all.
TEST_P(WarehouseAsShownTest, ThePrintWindowPrintsOnlyTheWarehousesItLists) {
  const Case& c = GetParam();
  WarehouseListWindow* list = open_list();
  add_warehouse(list, u("403"), u("东门仓库"));
  StockOverviewWindow* o = overview_in(u("主仓库"));
  StockMatrixWindow* e = editor_of_21101(o);
  ASSERT_NE(e, nullptr);
  e->打印按钮->trigger();
  auto* p = e->findChild<StockPrintWindow*>();
  ASSERT_NE(p, nullptr);
  windows_ << p;
  ASSERT_EQ(p->仓库列表框->item_text(2), u("东门仓库"));
  p->仓库列表框->set_checked(2, true);
  act_elsewhere(list, c.elsewhere, u("403"));

  if (c.elsewhere == Elsewhere::kRenamed) {
    click(p->按钮3);
    EXPECT_FALSE(platform::print::last_output_pdf().isEmpty()) << platform::print::last_error().toStdString();
    EXPECT_EQ(p->仓库列表框->item_text(2), u("改名仓库"));
    return;
  }
  script_.press_on(kWarehouseChangedMessage, MessageAnswer::kOk);
  click(p->按钮3);
  EXPECT_EQ(script_.shown().back().text, kWarehouseChangedMessage) << c.what;
}

// The print window keeps its warehouse ticks by place in the warehouse list, and
// lists 主仓库, 南门店仓库, 东门仓库 (401, 402, 403) when a list renames, deletes, or
// deletes 402 and gives its code to 北门仓库 (listed after 东门仓库 then). Its user
// ticks 南门店仓库 and 东门仓库 with the keys and saves: each tick lands on the
// place its warehouse has now, the tick of one gone goes with it, and the window
// then lists the warehouses of now with their ticks as stored.
TEST_P(WarehouseAsShownTest, ThePrintWindowSavesTicksForTheWarehousesItLists) {
  const Case& c = GetParam();
  empty_stock_of(u("402"));
  WarehouseListWindow* list = open_list();
  add_warehouse(list, u("403"), u("东门仓库"));
  const QString settings = StockPrintWindow::settings_file();
  ASSERT_TRUE(
      platform::settings::ini_write(settings, kStockPrintSection, kStockPrintWarehousesKey, u("1|0|0")));
  StockMatrixWindow* e = editor_of_21101(overview_in(u("主仓库")));
  ASSERT_NE(e, nullptr);
  e->打印按钮->trigger();
  auto* p = e->findChild<StockPrintWindow*>();
  ASSERT_NE(p, nullptr);
  windows_ << p;
  ASSERT_EQ(p->仓库列表框->count(), 3);
  act_elsewhere(list, c.elsewhere, u("402"));

  platform::ui::CheckList* ticks = p->仓库列表框;
  ticks->setFocus();
  QTest::keyClick(ticks, Qt::Key_Home);
  for (int i = 1; i <= 2; ++i) {
    QTest::keyClick(ticks, Qt::Key_Down);
    QTest::keyClick(ticks, Qt::Key_Space);
    ASSERT_TRUE(ticks->is_checked(i)) << i;
  }
  script_.press_on(kStockPrintSavedMessage, MessageAnswer::kOk);
  click(p->按钮2);
  EXPECT_EQ(script_.shown().back().text, kStockPrintSavedMessage) << c.what;

  struct Wanted {
    QString stored;
    QStringList listed;
  };
  const Wanted wanted =
      c.elsewhere == Elsewhere::kRenamed ? Wanted{u("1|1|1"), {u("主仓库"), u("改名仓库"), u("东门仓库")}}
      : c.elsewhere == Elsewhere::kDeleted ? Wanted{u("1|1"), {u("主仓库"), u("东门仓库")}}
                                           : Wanted{u("1|1|0"), {u("主仓库"), u("东门仓库"), u("北门仓库")}};
  EXPECT_EQ(platform::settings::ini_read(settings, kStockPrintSection, kStockPrintWarehousesKey),
            wanted.stored)
      << c.what;
  QStringList listed;
  QString shown_ticks;
  for (int i = 0; i < ticks->count(); ++i) {
    listed << ticks->item_text(i);
    shown_ticks += ticks->is_checked(i) ? u'1' : u'0';
  }
  EXPECT_EQ(listed, wanted.listed) << c.what;
  EXPECT_EQ(shown_ticks, QString(wanted.stored).remove(u'|')) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Elsewhere, WarehouseAsShownTest, ::testing::ValuesIn(kCases));

// Window A deletes 402 南门店仓库 and adds a warehouse under the same code, name
// and keeper: window B's row "402 南门店仓库" showed the one deleted, and its 删除
// deletes nothing, as its 修改 writes nothing.
TEST_F(WarehouseAsShownTest, AStaleRowDeletesNoWarehouseAddedSinceInItsLikeness) {
  empty_stock_of(u("402"));
  const QString keeper = stored_keeper(u("402"));
  WarehouseListWindow* a = open_list();
  WarehouseListWindow* b = open_list();
  click_row(a, u("402"));
  click(a->删除仓库);
  ASSERT_EQ(stored_name(u("402")), QString());
  click(a->新建仓库);
  a->仓库编号框->setText(u("402"));
  a->仓库名称框->setText(u("南门店仓库"));
  a->保管框->setEditText(keeper);
  script_.press_on(u("添加成功"), MessageAnswer::kOk);
  click(a->保存仓库);
  ASSERT_EQ(stored_name(u("402")), u("南门店仓库"));
  ASSERT_EQ(stored_keeper(u("402")), keeper);

  click_row(b, u("402"));
  script_.press_on(kWarehouseChangedMessage, MessageAnswer::kOk);
  click(b->删除仓库);
  EXPECT_EQ(script_.shown().back().text, kWarehouseChangedMessage);
  EXPECT_EQ(stored_name(u("402")), u("南门店仓库"));
  EXPECT_EQ(b->仓库表->text(list_row(b, u("402")), 1), u("南门店仓库"));
}

// A name that differs from another warehouse's only by blanks at its ends would
// stand beside it in every list as the same name: refused on 保存 and on 修改.
TEST_F(WarehouseAsShownTest, ANameTakenButForBlanksAtItsEndsIsRefused) {
  WarehouseListWindow* w = open_list();
  for (const char* name : {" 主仓库", "主仓库　", "\t南门店仓库 "}) {
    click(w->新建仓库);
    w->仓库编号框->setText(u("405"));
    w->仓库名称框->setText(u(name));
    script_.press_on(u("仓库名称重复，请修改"), MessageAnswer::kOk);
    click(w->保存仓库);
    EXPECT_EQ(script_.shown().back().text, u("仓库名称重复，请修改")) << name;
    EXPECT_EQ(stored_name(u("405")), QString()) << name;
  }
  click_row(w, u("402"));
  w->仓库名称框->setText(u("主仓库 "));
  script_.press_on(u("仓库名称重复，请修改"), MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown().back().text, u("仓库名称重复，请修改"));
  EXPECT_EQ(stored_name(u("402")), u("南门店仓库"));
  // Blanks alone are no name.
  click(w->新建仓库);
  w->仓库名称框->setText(u("  "));
  script_.press_on(u("内容不能为空"), MessageAnswer::kOk);
  click(w->保存仓库);
  EXPECT_EQ(script_.shown().back().text, u("内容不能为空"));
}

// A keeper typed over a warehouse, then another row chosen with the arrow key or
// the mouse, 新建, or the window closed: one box asks. 保存 writes the keeper to the
// warehouse typed over (not to the row chosen), 不保存 lets it go, 取消 keeps the
// list on that row with the typing.
TEST_F(WarehouseAsShownTest, LeavingAWarehouseWithTypingAsksSaveDiscardOrStay) {
  WarehouseListWindow* w = open_list();
  enum class Move { kArrow, kClick, kNew };
  struct Leave {
    const char* what;
    MessageAnswer answer;
    Move move;
  };
  const Leave cases[] = {{"save by arrow", MessageAnswer::kSave, Move::kArrow},
                         {"discard by click", MessageAnswer::kDiscard, Move::kClick},
                         {"stay by arrow", MessageAnswer::kCancel, Move::kArrow},
                         {"stay by click", MessageAnswer::kCancel, Move::kClick},
                         {"stay on 新建", MessageAnswer::kCancel, Move::kNew}};
  Grid* grid = w->仓库表;
  int n = 0;
  for (const Leave& c : cases) {
    SCOPED_TRACE(c.what);
    click_row(w, grid->text(1, 0));
    const QString code = grid->text(1, 0);
    const QString other = grid->text(2, 0);
    const QString before = stored_keeper(code);
    const QString other_before = stored_keeper(other);
    const QString typed = u("赵云") + QString::number(++n);
    QLineEdit* keeper = w->保管框->lineEdit();
    click(keeper);
    keeper->selectAll();
    tessaro_test::type_text(keeper, typed);
    {
      tessaro_test::RealDialogs dialogs;
      dialogs.press(c.answer);
      if (c.answer == MessageAnswer::kSave) dialogs.press(MessageAnswer::kOk);  // 修改成功
      switch (c.move) {
        case Move::kArrow:
          grid->setFocus();
          QTest::keyClick(grid, Qt::Key_Down);
          break;
        case Move::kClick: {
          const QRect r = grid->visualRect(grid->model()->index(2, 1));
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
          break;
        }
        case Move::kNew:
          click(w->新建仓库);
          break;
      }
      QApplication::processEvents();
      ASSERT_GE(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].text, u("增减仓库设置有未保存的修改，是否保存？"));
      EXPECT_EQ(dialogs.shown()[0].buttons, platform::ui::MessageButtons::kSaveDiscardCancel);
    }
    EXPECT_EQ(stored_keeper(code), c.answer == MessageAnswer::kSave ? typed : before);
    EXPECT_EQ(stored_keeper(other), other_before);
    if (c.answer == MessageAnswer::kCancel) {
      EXPECT_EQ(grid->current_row(), 1);
      EXPECT_FALSE(grid->selectionModel()->isSelected(grid->model()->index(2, 1)));
      EXPECT_EQ(w->保管框->currentText(), typed);
      EXPECT_EQ(w->仓库编号框->text(), code);
      tessaro_test::RealDialogs dialogs;
      dialogs.press(MessageAnswer::kDiscard);
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_Down);
      QApplication::processEvents();
    } else {
      EXPECT_EQ(grid->current_row(), 2);
      EXPECT_EQ(w->仓库名称框->text(), grid->text(2, 1));
    }
    EXPECT_EQ(grid->current_row(), 2);
  }
  // Closing asks too: 取消 keeps the window and the typing, 不保存 closes.
  click_row(w, grid->text(1, 0));
  click(w->仓库名称框);
  tessaro_test::type_text(w->仓库名称框, u("新"));
  tessaro_test::RealDialogs dialogs;
  dialogs.press(MessageAnswer::kCancel).press(MessageAnswer::kDiscard);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->close());
}

}  // namespace warehouse_as_shown_test
