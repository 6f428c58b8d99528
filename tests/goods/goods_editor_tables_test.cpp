/*
 * Checks how the goods editor loads a goods, reshapes its colour and size tables and saves it, by
 * comparing what the database tables hold afterwards. A typical test takes a snapshot with load,
 * changes it through add_matrix_parameter, remove_matrix_parameter or apply_extension_item, builds
 * a GoodsForm and hands both to modify_goods or save_new_goods. The snapshot does not follow later
 * writes, so a test that changes a table between load and save plays a second user. In the packed
 * texts & starts a row and ! a cell; 累计 is the last column and 合计 the last row.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/shared/references.h"
#include "goods/goods_browser.h"
#include "goods/goods_editor.h"
#include "goods/size_classes.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageIcon;

// Fixture that sets up the warehouse data before each test and gives it two warehouses, 401 and
// 402. Its helpers write a goods, read one back, and build the state and form that the editor
// functions take as a pair.
class GoodsEditorTablesTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    prepare_warehouse_module();
    // add_goods writes one stock entry for each of the two warehouses and many tests index
    // stock[0] and stock[1], so another count stops the test here rather than at an index.
    ASSERT_EQ(warehouse.warehouse_list.size(), 2);
  }

  // Appends a goods to spkc.edb with the stock texts given.
  void add_goods(const QString& number, const QString& flags, const QString& quantity,
                 const QString& amount = QString(), const QString& class_path = u("服装\\测试")) {
    // The flags text holds five switches in the order quantities, amounts, prices, several units,
    // barcodes. "1|1|0|0|0" therefore keeps quantities and amounts per colour and size and the
    // rest as single values. With the first switch off the stored text begins with a space, as in
    // " 0|0|0|0|0".
    GoodsRecord r;
    r.class_path = class_path;
    r.number = number;
    r.name = u("测试") + number;
    r.units = u("件");
    r.extension_flags = flags;
    r.total_quantity = quantity;
    r.total_amount = amount;
    // Warehouse 401 gets the same texts as the totals and 402 stays blank, so the totals agree
    // with the warehouses. A test that needs another split overwrites the K401 and K402 fields
    // afterwards or builds its own record.
    r.stock = {{u("401"), quantity, amount}, {u("402"), QString(), QString()}};
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(append_goods_record(goods, r)) << goods.error().toStdString();
  }

  // Colours and sizes a goods is given must be ones the lists hold.
  void hold_in_lists(const QStringList& colours, const QStringList& sizes) {
    // A fatal assertion inside a helper returns from the helper, not from the test that called it,
    // so after a failure here the test still runs on.
    for (const QString& colour : colours)
      ASSERT_TRUE(append_entry(warehouse.colour_table_path, warehouse.table_password, u("测试"), colour));
    for (const QString& size : sizes)
      ASSERT_TRUE(append_entry(warehouse.size_table_path, warehouse.table_password, u("测试"), size));
  }

  // Reads a record straight from the given table, which lets one helper serve both the goods table
  // and its work copy. A missing number is reported with EXPECT because gtest's ASSERT macros
  // cannot be used in a function that returns a value; the read then still goes ahead.
  GoodsRecord stored(const QString& table_path, const QString& number) {
    Table t(table_path, warehouse.table_password);
    t.first();
    EXPECT_TRUE(t.find(eq(kFieldGoodsNumber, number))) << number.toStdString();
    return read_goods_record(t);
  }

  QString rates_of(const QString& number) {
    Table t(warehouse.commission_rates_path, warehouse.table_password);
    t.first();
    if (!t.find(eq(u("商品编号"), number))) return u("<none>");
    return t.text(u("商品名称")) + u("|") + t.text(u("提成比例"));
  }

  // Builds the state from the record as it is stored now. Loading twice gives two independent
  // snapshots, which is how the tests open two editors on one goods.
  GoodsEditorState load(const QString& number) {
    GoodsEditorState state;
    load_goods_state(&state, stored(warehouse.goods_table_path, number));
    return state;
  }

  // Loads the goods, ticks or unticks one check-list item and modifies.
  EditorOutcome switch_item_and_modify(const QString& number, ExtensionItem item, bool on) {
    GoodsEditorState state = load(number);
    ExtensionFlags ticks = state.flags;
    // Just these two items are turned here. Another item passed in would leave the ticks as they
    // were loaded.
    if (item == kQuantityItem) ticks.quantity_matrix = on;
    if (item == kAmountItem) ticks.amount_matrix = on;
    // The call can change ticks as well as the state: unticking quantities also clears the
    // switches that depend on them. The form must therefore take its ticks after this call, not
    // before.
    apply_extension_item(&state, &ticks, item);
    GoodsForm form = form_of(stored(warehouse.goods_table_path, number));
    form.ticks = ticks;
    return modify_goods(&state, form, true);
  }

  // Copies the boxes a test usually leaves alone. The barcode and the two alarm limits are not
  // copied, so a test about those fills them in itself.
  GoodsForm form_of(const GoodsRecord& r) {
    GoodsForm f;
    f.class_path = r.class_path;
    f.size_class_path = r.size_class_path;
    f.number = r.number;
    f.name = r.name;
    f.quick_code = r.quick_code;
    f.units = parse_units_text(r.units);
    f.ticks = parse_extension_flags(r.extension_flags);
    return f;
  }
};

// The number is the class code followed by 101 plus the count: with code 0301 and count 4 that is
// 0301 and 105. The message stays empty as long as a number is found.
TEST_F(GoodsEditorTablesTest, AutomaticNumberIsClassCodeAndListCountPlus101) {
  QString message;
  EXPECT_EQ(next_goods_number(u("0301"), 0, &message), u("0301101"));
  EXPECT_EQ(next_goods_number(u("0301"), 4, &message), u("0301105"));
  EXPECT_TRUE(message.isEmpty());

  // A taken proposal is read as a number and counted on, losing the leading zero.
  add_goods(u("0301105"), u(" 0|0|0|0|0"), QString());
  add_goods(u("301106"), u(" 0|0|0|0|0"), QString());
  // 0301105 is taken, so it is read as the number 301105 and raised by one. 301106 is taken as
  // well, which leaves 301107.
  EXPECT_EQ(next_goods_number(u("0301"), 4, &message), u("301107"));
  EXPECT_TRUE(message.isEmpty());

  add_goods(u("301107"), u(" 0|0|0|0|0"), QString());
  add_goods(u("301108"), u(" 0|0|0|0|0"), QString());
  add_goods(u("301109"), u(" 0|0|0|0|0"), QString());
  // Now 0301105 and 301106 to 301109 are all taken. After these five proposals the search gives
  // up, returns an empty number and asks the user to type one.
  EXPECT_EQ(next_goods_number(u("0301"), 4, &message), QString());
  EXPECT_EQ(message, u("系统不能自动编号，请你手工输入编号"));
}

// Follows the text cell by cell while a matrix grows from nothing. Quantity and amount are both
// switched on, so both must receive the same layout, in the totals and in the warehouses.
TEST_F(GoodsEditorTablesTest, AddingRedThenSizeSToAGoodsWithoutMatrix) {
  add_goods(u("T1"), u("1|1|0|0|0"), QString());
  GoodsEditorState state = load(u("T1"));
  ASSERT_TRUE(state.chosen_colours.isEmpty());

  ASSERT_TRUE(add_matrix_parameter(&state, u("红"), MatrixAxis::kColour).ok);
  // With a colour but no size yet, 累计 is the only column, and the empty text is closed by a single
  // space at its very end.
  const QString first = u(" !累计&红!&合计! ");
  EXPECT_EQ(state.working_total_quantity, first);
  EXPECT_EQ(state.working_total_amount, first);
  EXPECT_EQ(state.working_prices, QString());  // its flag is off
  for (const WarehouseStock& stock : state.working_stock) {
    EXPECT_EQ(stock.quantity, first) << stock.code.toStdString();
    EXPECT_EQ(stock.amount, first) << stock.code.toStdString();
  }

  ASSERT_TRUE(add_matrix_parameter(&state, u("S"), MatrixAxis::kSize).ok);
  // The size goes in before 累计. From now on a row whose last cell is empty is written with a space
  // after it, so "红!!" is followed by " &". Comparisons of whole texts depend on that space.
  const QString second = u(" !S!累计&红!! &合计!! ");
  EXPECT_EQ(state.working_total_quantity, second);
  EXPECT_EQ(state.working_total_amount, second);
  EXPECT_EQ(state.working_stock[1].amount, second);

  // The second colour goes before the total row; a colour named like the total
  // row is a colour all the same.
  ASSERT_TRUE(add_matrix_parameter(&state, u("合计蓝"), MatrixAxis::kColour).ok);
  EXPECT_EQ(state.working_total_quantity, u(" !S!累计&红!! &合计蓝!! &合计!! "));
  EXPECT_EQ(state.chosen_colours, QStringList({u("红"), u("合计蓝")}));
  // Both colours were added after loading and both carry position 0 here, so the position does not
  // tell them apart; their place in chosen_colours does.
  EXPECT_EQ(state.colour_positions, QList<int>({0, 0}));

  int existing = -1;
  // A duplicate is refused without touching the list, and existing receives the index of the entry
  // already there, here 0 for 红.
  EditorOutcome again = add_matrix_parameter(&state, u("红"), MatrixAxis::kColour, &existing);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(existing, 0);
  ASSERT_EQ(again.messages.size(), 1);
  EXPECT_EQ(again.messages[0].text, u("参数重复"));
  EXPECT_EQ(state.chosen_colours.size(), 2);
}

TEST_F(GoodsEditorTablesTest, ColourWithQuantityCannotBeRemoved) {
  GoodsEditorState state = load(u("21101"));  // 白色 and 浅蓝 hold stock
  ASSERT_EQ(state.chosen_colours, QStringList({u("白色"), u("浅蓝")}));
  const QString before = state.working_total_quantity;

  // The second argument is the index in the chosen list, so 0 means 白色. A refusal must leave both
  // the list and the working text as they were.
  EditorOutcome refused = remove_matrix_parameter(&state, 0, MatrixAxis::kColour);
  EXPECT_FALSE(refused.ok);
  ASSERT_EQ(refused.messages.size(), 1);
  EXPECT_EQ(refused.messages[0].text, u("发现指定参数有数量或金额，不能删除"));
  EXPECT_EQ(state.chosen_colours.size(), 2);
  EXPECT_EQ(state.working_total_quantity, before);

  // A size added since loading holds nothing and goes again.
  ASSERT_TRUE(add_matrix_parameter(&state, u("特大码"), MatrixAxis::kSize).ok);
  // Index 4 is the size just added, behind the four loaded ones at 0 to 3. Taking it out must
  // bring back the exact text from before, not merely an equivalent one.
  EXPECT_TRUE(remove_matrix_parameter(&state, 4, MatrixAxis::kSize).ok);
  EXPECT_EQ(state.working_total_quantity, before);
}

// The loaded snapshot shows 0 for 红, while the table receives 3 after loading. Removal must go by
// the stored record, or stock posted in the meantime would lose its row.
TEST_F(GoodsEditorTablesTest, StockPostedAfterLoadingAlsoBlocksRemoval) {
  add_goods(u("T2"), u("1|1|0|0|0"), u(" 数量 !S!累计&红!0!0&合计!0!0"), u(" 金额 !S!累计&红!0!0&合计!0!0"));
  GoodsEditorState state = load(u("T2"));
  Table goods(warehouse.goods_table_path, warehouse.table_password);
  goods.first();
  ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("T2"))));
  EXPECT_TRUE(goods.set(kFieldTotalQuantity, u(" 数量 !S!累计&红!3!3&合计!3!3")));
  EXPECT_FALSE(remove_matrix_parameter(&state, 0, MatrixAxis::kColour).ok);
}

// Builds its own record because add_goods leaves warehouse 402 blank. 401 holds 2 and 402 holds
// -2, so the totals come to 0 and a check of the totals alone would let the row go.
TEST_F(GoodsEditorTablesTest, StockOfOneWarehouseBlocksRemovalWhenTheTotalsShowNone) {
  GoodsRecord r;
  r.class_path = u("服装\\测试");
  r.number = u("T5");
  r.units = u("件");
  r.extension_flags = u("1|0|0|0|0");
  r.total_quantity = u(" 数量 !S!累计&红!0!0&合计!0!0");
  r.stock = {{u("401"), u(" 数量 !S!累计&红!2!2&合计!2!2"), QString()},
             {u("402"), u(" 数量 !S!累计&红!-2!-2&合计!-2!-2"), QString()}};
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(append_goods_record(goods, r));
  }
  GoodsEditorState state = load(u("T5"));
  EXPECT_FALSE(remove_matrix_parameter(&state, 0, MatrixAxis::kColour).ok);
  // The size is refused for the same reason as the colour: column S holds the 2 and the -2.
  EXPECT_FALSE(remove_matrix_parameter(&state, 0, MatrixAxis::kSize).ok);

  // Nor can modify drop it.
  state.chosen_colours.clear();
  // Swaps 红 for 蓝 directly in the list, past remove_matrix_parameter. modify_goods has to make the
  // check again itself, since it writes whatever the list says.
  state.chosen_colours << u("蓝");
  GoodsForm form = form_of(r);
  EditorOutcome out = modify_goods(&state, form, true);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.messages.value(0).text, u("发现指定参数有数量或金额，不能删除"));
}

// 红 is also the end of 深红, so the row must be found by its whole name. A search for the bare text
// would hit the wrong row.
TEST_F(GoodsEditorTablesTest, RemovingAColourTakesItsOwnRowOnly) {
  add_goods(u("T3"), u("1|1|0|0|0"), u(" 数量 !S!M!累计&深红!0!0!0&红!!!&合计!0!0!0"),
            u(" 金额 !S!M!累计&深红!!!&红!!!&合计!!!"));
  GoodsEditorState state = load(u("T3"));
  ASSERT_EQ(state.chosen_colours, QStringList({u("深红"), u("红")}));
  // A colour added since loading survives the removal of another.
  ASSERT_TRUE(add_matrix_parameter(&state, u("蓝"), MatrixAxis::kColour).ok);

  ASSERT_TRUE(remove_matrix_parameter(&state, 1, MatrixAxis::kColour).ok);
  EXPECT_EQ(state.chosen_colours, QStringList({u("深红"), u("蓝")}));
  // Zeros that were stored stay zeros and the new colour gets empty cells; the two are kept apart.
  // Only 蓝 has an empty last cell here, so only its row is followed by a space.
  EXPECT_EQ(state.working_total_quantity, u(" 数量 !S!M!累计&深红!0!0!0&蓝!!! &合计!0!0!0"));
  EXPECT_EQ(state.working_total_amount, u(" 金额 !S!M!累计&深红!!! &蓝!!! &合计!!! "));

  // Index 0 is size S. Its column goes from the header, the colour rows and the 合计 row at once,
  // and the warehouse text must change in step with the totals.
  ASSERT_TRUE(remove_matrix_parameter(&state, 0, MatrixAxis::kSize).ok);
  EXPECT_EQ(state.working_total_quantity, u(" 数量 !M!累计&深红!0!0&蓝!! &合计!0!0"));
  EXPECT_EQ(state.working_stock[0].quantity, u(" 数量 !M!累计&深红!0!0&蓝!! &合计!0!0"));
}

// The alarm limits are whole numbers the int field holds, not below 0; anything
// else is refused with the box named, before anything is written.
TEST_F(GoodsEditorTablesTest, AlarmLimitsThatAreNoLimitsAreRefused) {
  // One pair of box texts with the outcome expected for it. If named is set, both saving functions
  // must refuse with a message beginning with that box's name; if it is empty, the two numbers are
  // what the table must hold.
  struct Case {
    const char* upper;
    const char* lower;
    const char* named;  // empty: taken
    int stored_upper = 0;
    int stored_lower = 0;
  };
  // Fractions, exponents and trailing text are refused, not rounded or cut: 2.5 does not become 2.
  // Blanks around a number are accepted, so " 40 " is stored as 40. 2147483647 is the largest
  // value taken. The pair of empty boxes runs after the one that stored 40 and 5, so it also shows
  // that clearing the boxes writes 0.
  const Case cases[] = {
      {"abc", "", "报警上限"},        {"", "-5", "报警下限"},          {"99999999999", "", "报警上限"},
      {"2.5", "", "报警上限"},        {"", "1e300", "报警下限"},       {"12件", "", "报警上限"},
      {" 40 ", "5", "", 40, 5},       {"", "", "", 0, 0},              {"2147483647", "0", "", 2147483647, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
    const GoodsRecord before = stored(warehouse.goods_table_path, u("21102"));
    GoodsEditorState state = load(u("21102"));
    GoodsForm form = form_of(before);
    form.stock_upper = u(c.upper);
    form.stock_lower = u(c.lower);
    const EditorOutcome modified = modify_goods(&state, form, true);
    GoodsEditorState fresh = load(u("21102"));
    // The same form is used again under a new number, so that adding and modifying are held to the
    // same rule for the limits.
    form.number = u("T21");
    const EditorOutcome added = save_new_goods(&fresh, form);
    if (*c.named) {
      for (const EditorOutcome& out : {modified, added}) {
        EXPECT_FALSE(out.ok);
        ASSERT_EQ(out.messages.size(), 1);
        EXPECT_TRUE(out.messages[0].text.startsWith(u(c.named))) << out.messages[0].text.toStdString();
      }
      // A refusal must leave no half-written change: the old record is the same in all compared
      // fields and no record T21 exists.
      EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")), before);
      Table goods(warehouse.goods_table_path, warehouse.table_password);
      EXPECT_EQ(goods.count(eq(kFieldGoodsNumber, u("T21"))), 0);
    } else {
      ASSERT_TRUE(modified.ok);
      ASSERT_TRUE(added.ok);
      for (const QString& number : {u("21102"), u("T21")}) {
        const GoodsRecord after = stored(warehouse.goods_table_path, number);
        EXPECT_EQ(after.stock_upper, c.stored_upper);
        EXPECT_EQ(after.stock_lower, c.stored_lower);
      }
      // T21 has to go again, because the next case saves a new goods under the same number and
      // would be refused as a duplicate.
      ASSERT_TRUE(delete_goods_records(u("T21")));
    }
  }
}

// Combines three changes to one goods: a sale posted after loading, a colour added in the editor
// and a new name in the form. All three must be in the record afterwards, and the commission
// percentages must survive.
TEST_F(GoodsEditorTablesTest, ModifyKeepsRatesAndStockPostedSinceTheBrowserWasFilled) {
  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装")));
  ASSERT_EQ(goods_test::work_copy_numbers().size(), 3);
  GoodsEditorState state = load(u("21102"));
  const QString rates_before = rates_of(u("21102"));
  ASSERT_TRUE(rates_before.endsWith(u("|0.02&0.02&0.03")));

  // A sale is posted while the editor is open: 黑色 小码 3 → 2 in total and in 401.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("21102"))));
    QString q = goods.text(kFieldTotalQuantity);
    // QString::replace changes nothing when the text is not found, so this relies on the exact row
    // in the test data. Only the 黑色 row is edited; the 合计 row keeps its old figures.
    q.replace(u("黑色!3!6!8!9!26"), u("黑色!2!6!8!9!25"));
    ASSERT_TRUE(goods.set(kFieldTotalQuantity, q));
    QString k = goods.text(u("K401数量"));
    k.replace(u("黑色!1!6!8!6!21"), u("黑色!0!6!8!6!20"));
    ASSERT_TRUE(goods.set(u("K401数量"), k));
  }

  ASSERT_TRUE(add_matrix_parameter(&state, u("白色"), MatrixAxis::kColour).ok);
  // The form is read after the sale but carries no stock, and the state still holds the quantities
  // from before it. The posted figures can therefore reach the result only through the stored
  // record.
  GoodsForm form = form_of(stored(warehouse.goods_table_path, u("21102")));
  form.name = u("男士商务西装（新）");
  EditorOutcome out = modify_goods(&state, form, true);
  ASSERT_TRUE(out.ok) << (out.messages.isEmpty() ? "" : out.messages[0].text.toStdString());
  EXPECT_EQ(out.messages.last().text, u("修改成功"));

  const GoodsRecord after = stored(warehouse.goods_table_path, u("21102"));
  EXPECT_EQ(after.name, u("男士商务西装（新）"));
  // Rows and columns are counted with their borders: four colours plus the header and 合计 give 6,
  // and four sizes plus the name column and 累计 give 6.
  EXPECT_EQ(after.row_col, u("6&6"));
  // The rows now add up to 10 in 小码 and 52 overall, yet 11 and 53 are expected. The 合计 cells are
  // carried over as stored and not added up again, and the sale above did not change them.
  EXPECT_EQ(after.total_quantity,
            u(" 数量 !小码!中码!大码!加大码!累计&黑色!2!6!8!9!25&藏青!7!5!4!1!17&灰色!1!2!2!5!10"
              "&白色!!!!! &合计!11!13!14!15!53"));
  EXPECT_TRUE(after.stock[0].quantity.startsWith(u(" 数量 !小码!中码!大码!加大码!累计&黑色!0!6!8!6!20&")));
  // 白色 goes in before 合计 in the second warehouse too, whose totals 5, 0, 1, 3 and 9 stay as they
  // were.
  EXPECT_TRUE(after.stock[1].quantity.contains(u("&白色!!!!! &合计!5!0!1!3!9")));
  EXPECT_TRUE(after.price.contains(u("&白色!!!!! &合计")));
  EXPECT_EQ(stored(warehouse.goods_work_table_path, u("21102")), after);

  // The commission row follows the new name, while its three percentages are left alone.
  const QString rates_after = rates_of(u("21102"));
  EXPECT_EQ(rates_after, u("男士商务西装（新）|0.02&0.02&0.03"));
}

// The class window renamed the goods' class while the editor was open: a 修改 of
// the name alone keeps the goods, and its commission row, under the new path.
TEST_F(GoodsEditorTablesTest, ModifyKeepsAClassChangedSinceTheGoodsWasLoaded) {
  GoodsEditorState state = load(u("21102"));
  GoodsForm form = form_of(stored(warehouse.goods_table_path, u("21102")));
  // Both the state and the form were taken before the move, so both still hold the old path. Since
  // the two agree, the class counts as unchanged by this user.
  const QString moved = form.class_path + u("\\西装");
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods.replace(eq(kFieldGoodsNumber, u("21102")), kFieldClassPath, moved));
    Table rates(warehouse.commission_rates_path, warehouse.table_password);
    ASSERT_TRUE(rates.replace(eq(u("商品编号"), u("21102")), u("分类"), moved));
  }
  form.name = u("男士商务西装（新）");
  ASSERT_TRUE(modify_goods(&state, form, true).ok);
  // Writing the form's class path back would undo the move. The stored path must win for a box the
  // user did not touch.
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")).class_path, moved);
  Table rates(warehouse.commission_rates_path, warehouse.table_password);
  ASSERT_TRUE(rates.find(eq(u("商品编号"), u("21102"))));
  EXPECT_EQ(rates.text(u("分类")), moved);
  EXPECT_EQ(rates.text(u("商品名称")), u("男士商务西装（新）"));
}

// Two editors over one goods: B renames 21102 and saves; A, opened before, changes
// only 助记码 and saves. B's name stays, in the goods, its work copy and its
// commission row. A field both change is refused, nothing written.
TEST_F(GoodsEditorTablesTest, TwoEditorsEachWriteOnlyWhatTheirUserChanged) {
  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装")));
  GoodsEditorState a = load(u("21102"));
  GoodsForm a_form = form_of(stored(warehouse.goods_table_path, u("21102")));
  GoodsEditorState b = load(u("21102"));
  // B starts from the same form as A, so the two forms differ only in the box each user changes.
  GoodsForm b_form = a_form;
  b_form.name = u("男士商务西装（乙）");
  ASSERT_TRUE(modify_goods(&b, b_form, true).ok);
  a_form.quick_code = u("NSXZ");
  EditorOutcome out = modify_goods(&a, a_form, true);
  ASSERT_TRUE(out.ok) << out.messages.value(0).text.toStdString();
  GoodsRecord after = stored(warehouse.goods_table_path, u("21102"));
  EXPECT_EQ(after.name, u("男士商务西装（乙）"));
  EXPECT_EQ(after.quick_code, u("NSXZ"));
  EXPECT_EQ(stored(warehouse.goods_work_table_path, u("21102")), after);
  // A's form still holds the old name when it is saved. The commission row must show B's name, so
  // it has to follow the merged record and not the form.
  EXPECT_TRUE(rates_of(u("21102")).startsWith(u("男士商务西装（乙）|")));
  // A shows what is stored now.
  EXPECT_EQ(a.loaded_record, after);

  // Both change the name: the later save is refused and writes nothing.
  b_form = form_of(after);
  // B is loaded afresh, while A goes on with the state its own save refreshed. Both therefore
  // start from the same stored record before they change the name in different ways.
  b_form.name = u("男士商务西装（丙）");
  b = load(u("21102"));
  a_form = form_of(after);
  a_form.name = u("男士商务西装（甲）");
  // No one else changed this limit. It must still not be stored, because one clashing field
  // refuses the whole save.
  a_form.stock_upper = u("50");
  // B saves first, which makes the name A loaded out of date.
  ASSERT_TRUE(modify_goods(&b, b_form, true).ok);
  const GoodsRecord before = stored(warehouse.goods_table_path, u("21102"));
  out = modify_goods(&a, a_form, true);
  EXPECT_FALSE(out.ok);
  ASSERT_FALSE(out.messages.isEmpty());
  EXPECT_EQ(out.messages.last().text, kGoodsChangedElsewhereMessage);
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")), before);
  EXPECT_EQ(stored(warehouse.goods_work_table_path, u("21102")), before);

  // Colours changed here and there: refused too.
  GoodsEditorState c = load(u("21102"));
  GoodsEditorState d = load(u("21102"));
  ASSERT_TRUE(add_matrix_parameter(&c, u("白色"), MatrixAxis::kColour).ok);
  // The form matches the stored record, so the added colour is the one change. The same form
  // serves D below, whose clash is then about colours alone.
  ASSERT_TRUE(modify_goods(&c, form_of(before), true).ok);
  ASSERT_TRUE(add_matrix_parameter(&d, u("红色"), MatrixAxis::kColour).ok);
  const GoodsRecord with_white = stored(warehouse.goods_table_path, u("21102"));
  out = modify_goods(&d, form_of(before), true);
  // D's list was built without 白色. Saving it would drop the colour C has just stored, so the whole
  // save is refused.
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")), with_white);
}

// Goes from tables to single values in two steps, amounts first and quantities second, using one
// state and one form throughout. The second step relies on the first save having brought the state
// up to date.
TEST_F(GoodsEditorTablesTest, SwitchingTheBreakdownOffKeepsTheStockAsSingleValues) {
  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装")));
  const GoodsRecord before = stored(warehouse.goods_table_path, u("21101"));
  ASSERT_EQ(before.extension_flags, u("1|1|1|0|0"));
  // Gives the single value expected from a matrix: its overall total, or an empty text when that
  // is 0. QString::number writes a double with up to six significant digits and no trailing zeros,
  // so 35.0 becomes "35".
  auto grand_total = [](const QString& text) {
    const double total = matrix_grand_total(text);
    return total == 0 ? QString() : QString::number(total);
  };

  // Amounts first: quantities stay per colour and size.
  GoodsEditorState state = load(u("21101"));
  ExtensionFlags ticks = state.flags;
  ticks.amount_matrix = false;
  apply_extension_item(&state, &ticks, kAmountItem);
  GoodsForm form = form_of(before);
  form.ticks = ticks;
  ASSERT_TRUE(modify_goods(&state, form, true).ok);
  GoodsRecord after = stored(warehouse.goods_table_path, u("21101"));
  EXPECT_EQ(after.extension_flags, u("1|0|1|0|0"));
  EXPECT_EQ(after.total_amount, u("2380"));
  EXPECT_EQ(after.total_quantity, before.total_quantity);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after.stock[i].amount, grand_total(before.stock[i].amount)) << i;
    EXPECT_EQ(after.stock[i].quantity, before.stock[i].quantity) << i;
  }

  // Then quantities: the goods has no colours or sizes left, its stock stays.
  ticks.quantity_matrix = false;
  // Prices are still ticked at this point. Unticking quantities clears that switch too, so ticks
  // is copied into the form after the call.
  apply_extension_item(&state, &ticks, kQuantityItem);
  form.ticks = ticks;
  ASSERT_TRUE(modify_goods(&state, form, true).ok);
  after = stored(warehouse.goods_table_path, u("21101"));
  EXPECT_EQ(after.extension_flags, u(" 0|0|0|0|0"));
  // With no colours or sizes left, only the borders are counted: header and 合计, name column and
  // 累计.
  EXPECT_EQ(after.row_col, u("2&2"));
  EXPECT_EQ(after.total_quantity, u("35"));
  EXPECT_EQ(after.total_amount, u("2380"));
  // The label price every cell held stays as the goods' one price.
  EXPECT_EQ(after.price, u("128"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after.stock[i].quantity, grand_total(before.stock[i].quantity)) << i;
    EXPECT_EQ(after.stock[i].amount, grand_total(before.stock[i].amount)) << i;
  }
  // grand_total gives an empty text for 0, so the loop above would also pass with two empty texts.
  // This line makes sure that 401 really kept a quantity.
  EXPECT_FALSE(after.stock[0].quantity.isEmpty());
  EXPECT_EQ(stored(warehouse.goods_work_table_path, u("21101")), after);
}

// A warehouse can hold a single value while the goods keeps its stock per colour
// and size (written before the breakdown was switched on); switching it off must
// not empty that warehouse.
TEST_F(GoodsEditorTablesTest, SwitchingTheBreakdownOffKeepsAWarehousesSingleValues) {
  // add_goods puts the whole stock into 401. The block below splits it into 2 and 3 pieces and
  // into 20 and 30.5 in money, which still match the totals 5 and 50.5.
  add_goods(u("T5"), u("1|1|0|0|0"), u(" 数量 !S!累计&红!5!5&合计!5!5"),
            u(" 金额 !S!累计&红!50.5!50.5&合计!50.5!50.5"));
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("T5"))));
    ASSERT_TRUE(goods.set_values({{u("K401数量"), u(" 数量 !S!累计&红!2!2&合计!2!2")},
                                  {u("K401金额"), u(" 金额 !S!累计&红!20!20&合计!20!20")},
                                  {u("K402数量"), u("3")},
                                  {u("K402金额"), u("30.5")}}));
  }
  // Amounts cannot stay per colour and size without quantities, so this one switch turns both into
  // single values.
  ASSERT_TRUE(switch_item_and_modify(u("T5"), kQuantityItem, false).ok);

  const GoodsRecord after = stored(warehouse.goods_table_path, u("T5"));
  EXPECT_EQ(after.extension_flags, u(" 0|0|0|0|0"));
  ASSERT_EQ(after.stock.size(), 2);
  // The matrix of 401 shrinks to its total 2, while the plain 3 in 402 is taken as it is. Together
  // they give the 5 expected in the goods' own total.
  EXPECT_EQ(after.stock[0].quantity, u("2"));
  EXPECT_EQ(after.stock[0].amount, u("20"));
  EXPECT_EQ(after.stock[1].quantity, u("3"));
  EXPECT_EQ(after.stock[1].amount, u("30.5"));
  EXPECT_EQ(after.total_quantity, u("5"));
  EXPECT_EQ(after.total_amount, u("50.5"));
}

// Turning a table on cannot say which colour or size an existing single quantity belongs to. The
// editor may show the new matrix, but saving is refused while the stored record still holds such a
// quantity.
TEST_F(GoodsEditorTablesTest, SwitchingTheBreakdownOnStartsTheMatrixUnlessSingleStockWouldBeLost) {
  add_goods(u("T4"), u(" 0|0|0|0|0"), u("5"), u("100"));
  GoodsEditorState state = load(u("T4"));
  ExtensionFlags ticks = state.flags;
  ticks.quantity_matrix = true;
  apply_extension_item(&state, &ticks, kQuantityItem);
  // Ticking the item alone changes nothing here: the goods has no stored matrix to bring back, so
  // the 5 stays until a colour is added.
  ASSERT_EQ(state.working_total_quantity, u("5"));
  hold_in_lists({u("红")}, {u("S")});

  // The single value gives way to the matrix of the first colour.
  ASSERT_TRUE(add_matrix_parameter(&state, u("红"), MatrixAxis::kColour).ok);
  ASSERT_TRUE(add_matrix_parameter(&state, u("S"), MatrixAxis::kSize).ok);
  const QString matrix = u(" !S!累计&红!! &合计!! ");
  EXPECT_EQ(state.working_total_quantity, matrix);
  EXPECT_EQ(state.working_stock[0].quantity, matrix);

  GoodsForm form = form_of(stored(warehouse.goods_table_path, u("T4")));
  form.ticks = ticks;
  EditorOutcome out = modify_goods(&state, form, true);
  // The working text is already an empty matrix, so the refusal has to come from the 5 still in
  // the table.
  EXPECT_FALSE(out.ok);
  ASSERT_EQ(out.messages.size(), 1);
  EXPECT_EQ(out.messages[0].text, u("发现该商品有不分颜色尺码的数量或金额，不能改为表格化"));
  EXPECT_EQ(stored(warehouse.goods_table_path, u("T4")).total_quantity, u("5"));

  // Amounts stay single values, so only the quantities must be cleared first.
  {
    Table goods(warehouse.goods_table_path, warehouse.table_password);
    goods.first();
    ASSERT_TRUE(goods.find(eq(kFieldGoodsNumber, u("T4"))));
    // add_goods wrote the 5 to the total and to 401, so both are set to 0. A plain 0 does not
    // block the switch.
    ASSERT_TRUE(goods.set_values({{kFieldTotalQuantity, u("0")}, {u("K401数量"), u("0")}}));
  }
  // The same state and form are saved again, so the refused attempt must have left them usable.
  out = modify_goods(&state, form, true);
  ASSERT_TRUE(out.ok) << out.messages.value(0).text.toStdString();
  const GoodsRecord after = stored(warehouse.goods_table_path, u("T4"));
  EXPECT_EQ(after.extension_flags, u("1|0|0|0|0"));
  // One colour and one size plus two borders each way.
  EXPECT_EQ(after.row_col, u("3&3"));
  EXPECT_EQ(after.total_quantity, matrix);
  EXPECT_EQ(after.stock[0].quantity, matrix);
  // 402 had no quantity text at all and still receives the matrix, so that both warehouses have
  // the shape of the goods.
  EXPECT_EQ(after.stock[1].quantity, matrix);
  EXPECT_EQ(after.total_amount, u("100"));
  EXPECT_EQ(after.stock[0].amount, u("100"));
}

// Quantities are already in a table and only amounts join them. A plain 0 as the amount counts as
// no stock, so nothing is lost and the switch goes through.
TEST_F(GoodsEditorTablesTest, SwitchingAmountsOnGivesEveryWarehouseTheEmptyMatrix) {
  // 401 holds the amount 0 as a single value, 402 nothing.
  add_goods(u("T6"), u("1|0|0|0|0"), u(" 数量 !S!累计&红!2!2&合计!2!2"), u("0"));
  ASSERT_TRUE(switch_item_and_modify(u("T6"), kAmountItem, true).ok);

  const GoodsRecord after = stored(warehouse.goods_table_path, u("T6"));
  const QString empty = u(" 金额 !S!累计&红!! &合计!! ");
  EXPECT_EQ(after.extension_flags, u("1|1|0|0|0"));
  EXPECT_EQ(after.total_amount, empty);
  ASSERT_EQ(after.stock.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after.stock[i].amount, empty) << i;
    // Quantities are not touched by this switch: 401 keeps the matrix equal to the total, and 402
    // keeps its empty text.
    EXPECT_EQ(after.stock[i].quantity, i == 0 ? after.total_quantity : QString()) << i;
  }
}

// Covers both ways of giving up barcodes per cell: without a barcode for the whole goods, which is
// refused, and with one, which replaces the table.
TEST_F(GoodsEditorTablesTest, BarcodesPerColourAndSizeSwitchedOff) {
  {
    // Without a barcode typed for the goods, its barcodes per cell would all stop
    // finding it: refused, nothing written.
    GoodsEditorState state = load(u("21102"));
    // Taken before the attempt, so that the refusal can be checked against the whole record.
    const GoodsRecord before = stored(warehouse.goods_table_path, u("21102"));
    ExtensionFlags ticks = state.flags;
    ticks.barcode_matrix = false;
    apply_extension_item(&state, &ticks, kBarcodeItem);
    GoodsForm form = form_of(before);
    form.ticks = ticks;
    form.barcode.clear();
    const EditorOutcome out = modify_goods(&state, form, true);
    EXPECT_FALSE(out.ok);
    ASSERT_FALSE(out.messages.isEmpty());
    EXPECT_EQ(out.messages.last().text, kBarcodesDifferMessage);
    EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")), before);
  }
  {
    // A barcode typed for the goods is its one barcode.
    const QString typed = u("6920000000999");
    GoodsEditorState state = load(u("21102"));  // 1|1|1|0|1
    // Makes sure the goods really starts with a barcode table; otherwise the switch below would
    // prove nothing.
    ASSERT_TRUE(state.loaded_barcodes.startsWith(u(" 条码 !")));
    ExtensionFlags ticks = state.flags;
    ticks.barcode_matrix = false;
    apply_extension_item(&state, &ticks, kBarcodeItem);
    GoodsForm form = form_of(stored(warehouse.goods_table_path, u("21102")));
    form.ticks = ticks;
    form.barcode = typed;
    ASSERT_TRUE(modify_goods(&state, form, true).ok);
    const GoodsRecord after = stored(warehouse.goods_table_path, u("21102"));
    EXPECT_EQ(after.extension_flags, u("1|1|1|0|0"));
    EXPECT_EQ(after.barcode, typed);

    // Back on, for the next round: the empty matrix of the goods' shape.
    ticks.barcode_matrix = true;
    apply_extension_item(&state, &ticks, kBarcodeItem);
    form.ticks = ticks;
    form.barcode.clear();
    ASSERT_TRUE(modify_goods(&state, form, true).ok);
    // The old codes do not return. The state was brought up to date by the save, so the new table
    // has the sizes of the goods and starts empty.
    EXPECT_TRUE(stored(warehouse.goods_table_path, u("21102")).barcode.startsWith(u(" 条码 !小码!")));
  }
}

// Each case spoils one thing in an otherwise valid edit of 21103 and expects exactly one message
// with its text and icon.
TEST_F(GoodsEditorTablesTest, ModifyRefusals) {
  GoodsEditorState state = load(u("21103"));
  GoodsForm form = form_of(stored(warehouse.goods_table_path, u("21103")));
  struct Case {
    const char* what;
    // Takes the form, the state and the flag that says whether the browser lists any goods, all by
    // reference, so that a case can spoil whichever it needs.
    std::function<void(GoodsForm&, GoodsEditorState&, bool&)> change;
    const char* message;
    MessageIcon icon;
  };
  // Length is counted with a Chinese character as two. The long name has 20 characters and so
  // counts 40 against a limit of 20; the long quick code has 11 letters against 10; the long size
  // class path has 15 characters and two slashes, 32 against 30.
  const Case cases[] = {
      {"empty browser", [](GoodsForm&, GoodsEditorState&, bool& listed) { listed = false; },
       "没有指定修改对象，请先保存", MessageIcon::kError},
      {"not loaded", [](GoodsForm&, GoodsEditorState& s, bool&) { s.loaded_number.clear(); },
       "指定的修改对象不存在，请先保存", MessageIcon::kError},
      {"no sizes", [](GoodsForm&, GoodsEditorState& s, bool&) { s.chosen_sizes.clear(); },
       "选择了表格化就必须添加表头", MessageIcon::kQuestion},
      {"number of another goods", [](GoodsForm& f, GoodsEditorState&, bool&) { f.number = u("21101"); },
       "编号重复。请修改。", MessageIcon::kError},
      {"no unit", [](GoodsForm& f, GoodsEditorState&, bool&) { f.units.clear(); }, "请添加计量单位",
       MessageIcon::kQuestion},
      // Texts the goods table cannot hold whole: the window says which box.
      {"long number", [](GoodsForm& f, GoodsEditorState&, bool&) { f.number = u("2110300000000000000001"); },
       "商品编号太长，最多20个字母或数字（10个汉字）", MessageIcon::kQuestion},
      {"long name",
       [](GoodsForm& f, GoodsEditorState&, bool&) { f.name = u("男士羊毛夹克冬季加厚保暖款式新品上市特惠"); },
       "商品名称太长，最多20个字母或数字（10个汉字）", MessageIcon::kQuestion},
      {"long quick code", [](GoodsForm& f, GoodsEditorState&, bool&) { f.quick_code = u("NSYMJKDJJH1"); },
       "助记码太长，最多10个字母或数字（5个汉字）", MessageIcon::kQuestion},
      {"long size class path",
       [](GoodsForm& f, GoodsEditorState&, bool&) { f.size_class_path = u("防水、粘接材料/防水涂料/东方雨虹"); },
       "小分类太长，最多30个字母或数字（15个汉字）", MessageIcon::kQuestion},
      // The number and the name go into the goods documents' packed lines texts.
      {"name holding a separator", [](GoodsForm& f, GoodsEditorState&, bool&) { f.name = u("特价￥99衬衫"); },
       "商品名称中不能含有“$”或“￥”，请修改", MessageIcon::kQuestion},
      {"number holding a separator", [](GoodsForm& f, GoodsEditorState&, bool&) { f.number = u("211$03"); },
       "商品编号中不能含有“$”或“￥”，请修改", MessageIcon::kQuestion},
      // The alarm limits are int fields: a value beyond them is not stored as another.
      {"upper limit beyond int", [](GoodsForm& f, GoodsEditorState&, bool&) { f.stock_upper = u("99999999999"); },
       "报警上限“99999999999”无效：请填0到2147483647之间的整数", MessageIcon::kQuestion},
      {"lower limit beyond int", [](GoodsForm& f, GoodsEditorState&, bool&) { f.stock_lower = u("-3000000000"); },
       "报警下限“-3000000000”无效：请填0到2147483647之间的整数", MessageIcon::kQuestion},
      // A count is the whole number the box shows: "1e3" was read as 1000.
      {"upper limit with an exponent", [](GoodsForm& f, GoodsEditorState&, bool&) { f.stock_upper = u("1e3"); },
       "报警上限“1e3”无效：请填0到2147483647之间的整数", MessageIcon::kQuestion},
  };
  // Form and state are copied for each case, so a spoiled value does not leak into the next one
  // and the order of the cases does not matter.
  for (const Case& c : cases) {
    GoodsForm f = form;
    GoodsEditorState s = state;
    bool listed = true;
    c.change(f, s, listed);
    EditorOutcome out = modify_goods(&s, f, listed);
    EXPECT_FALSE(out.ok) << c.what;
    ASSERT_EQ(out.messages.size(), 1) << c.what;
    EXPECT_EQ(out.messages[0].text, u(c.message)) << c.what;
    EXPECT_EQ(out.messages[0].icon, c.icon) << c.what;
  }
  // Checks once, after all cases, that none of the refused edits reached the stored name.
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21103")).name, u("男士羊毛夹克"));
}

// Walks one new goods through refusal, saving and later refusals. The form is used again
// throughout, so a value spoiled for one step has to be put right before the next.
TEST_F(GoodsEditorTablesTest, SaveNewGoodsWritesGoodsWorkCopyAndBlankRates) {
  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装")));
  GoodsEditorState state;
  clear_goods_state(&state);
  GoodsForm form;
  form.class_path = u("服装\\男士服装");
  form.number = u("21104");
  form.name = u("男士亚麻衬衫");
  form.units = {{u("件"), u("1")}, {u("箱"), u("12")}};
  form.ticks = {true, true, true, true, true};
  // The switches are set in the state directly, without apply_extension_item. State and form must
  // agree on them, as they would after ticking in the window.
  state.flag_texts = form.ticks;

  // Prices are ticked per colour and size while both lists are empty, so there is no table to
  // price.
  EditorOutcome out = save_new_goods(&state, form);
  EXPECT_EQ(out.messages.value(0).text, u("选择了按颜色尺码定价就必须添加颜色尺码"));
  EXPECT_EQ(out.messages.value(0).icon, MessageIcon::kNone);

  hold_in_lists({u("红"), u("蓝"), u("黑")}, {u("S"), u("M"), u("L"), u("XL")});
  for (const char* colour : {"红", "蓝", "黑"}) add_matrix_parameter(&state, u(colour), MatrixAxis::kColour);
  for (const char* size : {"S", "M", "L", "XL"}) add_matrix_parameter(&state, u(size), MatrixAxis::kSize);
  out = save_new_goods(&state, form);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.messages.last().text, u("保存完成"));

  const GoodsRecord r = stored(warehouse.goods_table_path, u("21104"));
  // Three colours and two border rows give 5; four sizes and two border columns give 6.
  EXPECT_EQ(r.row_col, u("5&6"));
  EXPECT_EQ(r.extension_flags, u("1|1|1|1|1"));
  EXPECT_EQ(r.units, u("件|1/箱|12"));
  EXPECT_EQ(r.total_quantity, u(" 数量 !S!M!L!XL!累计&红!!!!! &蓝!!!!! &黑!!!!! &合计!!!!! "));
  EXPECT_EQ(r.barcode, u(" 条码 !S!M!L!XL!累计&红!!!!! &蓝!!!!! &黑!!!!! &合计!!!!! "));
  // The goods' own total starts with an empty matrix, but the warehouse's quantity stays blank for
  // a new goods.
  EXPECT_EQ(r.stock[0].quantity, QString());
  EXPECT_EQ(stored(warehouse.goods_work_table_path, u("21104")), r);
  // The new commission row has three empty percentages. The last one is written as a space, in the
  // same way as an empty last cell of a matrix row.
  EXPECT_EQ(rates_of(u("21104")), u("男士亚麻衬衫|&& "));
  EXPECT_EQ(state.loaded_number, u("21104"));
  // The state remembers the saved number but still counts as new, so the next save is again an
  // attempt to add a goods.
  EXPECT_TRUE(state.is_new);

  // Nothing was changed since the last save, so the number now clashes with the record that save
  // wrote.
  out = save_new_goods(&state, form);
  EXPECT_EQ(out.messages.value(0).text, u("编号重复，请修改"));
  // A number the table would cut could be another goods' number.
  form.number = u("21104") + QString(16, u'0');
  // Five digits and 16 zeros make 21 characters, one over the limit. The check below looks for the
  // number cut to 20, to show that no shortened record was stored.
  out = save_new_goods(&state, form);
  EXPECT_EQ(out.messages.value(0).text, u("商品编号太长，最多20个字母或数字（10个汉字）"));
  EXPECT_FALSE(goods_number_exists(form.number.left(20)));
  form.number = u("21106");
  form.name = u("男士亚麻衬衫夏季新款短袖");  // 24 bytes
  out = save_new_goods(&state, form);
  EXPECT_EQ(out.messages.value(0).text, u("商品名称太长，最多20个字母或数字（10个汉字）"));
  EXPECT_FALSE(goods_number_exists(form.number));
  form.name = u("男士亚麻衬衫");

  form.number = u("21105");
  // Neither unit converts with the value 1, so there is no base unit to count the others in. Two
  // messages are expected, in this order.
  form.units = {{u("件"), u("2")}, {u("箱"), u("12")}};
  out = save_new_goods(&state, form);
  ASSERT_EQ(out.messages.size(), 2);
  EXPECT_EQ(out.messages[0].text, u("计量之间的换算数值必须有一个为1"));
  EXPECT_EQ(out.messages[1].text, u("必须填写单位！"));
  EXPECT_FALSE(goods_number_exists(u("21105")));
}

// A goods lives in the goods table, the work copy and the commission rates. Deleting it must clear
// all three and leave its neighbour 21102 alone.
TEST_F(GoodsEditorTablesTest, DeleteRemovesTheGoodsFromEveryTable) {
  ASSERT_TRUE(fill_goods_work_copy(u("服装\\男士服装")));
  // matrix_grand_total accepts all three kinds of stock text: a matrix gives its overall total, a
  // plain number itself and an empty text 0.
  EXPECT_DOUBLE_EQ(matrix_grand_total(stored(warehouse.goods_table_path, u("21101")).total_quantity), 35);
  EXPECT_DOUBLE_EQ(matrix_grand_total(u(" 数量 !S!累计&红!! &合计!! ")), 0);
  EXPECT_DOUBLE_EQ(matrix_grand_total(u("8")), 8);
  EXPECT_DOUBLE_EQ(matrix_grand_total(QString()), 0);

  ASSERT_TRUE(delete_goods_records(u("21101")));
  EXPECT_FALSE(goods_number_exists(u("21101")));
  // The class had three goods in the work copy, so two must remain.
  EXPECT_EQ(goods_test::work_copy_numbers().size(), 2);
  EXPECT_EQ(rates_of(u("21101")), u("<none>"));
  EXPECT_TRUE(goods_number_exists(u("21102")));
}

// Runs the check-list against the state alone, with no save in between. Each step starts from the
// result of the one before, so their order matters.
TEST_F(GoodsEditorTablesTest, ExtensionFlagTransitions) {
  GoodsEditorState state = load(u("21103"));  // 1|1|0|0|0, 价格 "398"
  ExtensionFlags ticks = state.flags;
  const QString quantity = state.working_total_quantity;

  // Unticking quantities drops every matrix and the chosen lists.
  ticks.quantity_matrix = false;
  apply_extension_item(&state, &ticks, kQuantityItem);
  EXPECT_EQ(ticks, (ExtensionFlags{false, false, false, false, false}));
  EXPECT_EQ(state.flag_texts, ticks);
  EXPECT_TRUE(state.working_total_quantity.isEmpty());
  EXPECT_TRUE(state.working_stock[1].amount.isEmpty());
  EXPECT_TRUE(state.chosen_colours.isEmpty());

  // Amounts cannot be ticked without quantities.
  ticks.amount_matrix = true;
  // The tick is taken back in the caller's own variable, so the window shows the box as off again.
  apply_extension_item(&state, &ticks, kAmountItem);
  EXPECT_FALSE(ticks.amount_matrix);
  EXPECT_FALSE(state.flag_texts.amount_matrix);

  // Ticking quantities again brings the loaded matrix back, amounts empty.
  ticks.quantity_matrix = true;
  apply_extension_item(&state, &ticks, kQuantityItem);
  // The matrix returns from the values kept at loading, which unticking did not clear. Amounts
  // stay empty because their own switch is still off.
  EXPECT_EQ(state.working_total_quantity, quantity);
  EXPECT_TRUE(state.working_total_amount.isEmpty());
  EXPECT_TRUE(state.working_stock[0].amount.isEmpty());
  EXPECT_EQ(state.chosen_colours, QStringList({u("黑色"), u("卡其")}));
  EXPECT_EQ(state.chosen_sizes.size(), 4);

  ticks.amount_matrix = true;
  apply_extension_item(&state, &ticks, kAmountItem);
  EXPECT_EQ(state.working_total_amount, state.loaded_total_amount);
  // With both switches back on, the working stock must equal the loaded stock, so the round trip
  // loses nothing.
  EXPECT_EQ(state.working_stock, state.loaded_stock);

  // Prices per colour and size on a goods with one price: the empty matrix of
  // the goods' shape.
  ticks.price_matrix = true;
  apply_extension_item(&state, &ticks, kPriceItem);
  // The goods has one price for everything, so there are no cell prices to restore. The table is
  // built empty, with a column for each of the four sizes and a row for both colours.
  EXPECT_EQ(state.working_prices, u(" 价格 !小码!中码!大码!加大码!累计&黑色!!!!! &卡其!!!!! &合计!!!!! "));
  ticks.price_matrix = false;
  apply_extension_item(&state, &ticks, kPriceItem);
  EXPECT_TRUE(state.working_prices.isEmpty());

  ticks.barcode_matrix = true;
  apply_extension_item(&state, &ticks, kBarcodeItem);
  EXPECT_TRUE(state.working_barcodes.startsWith(u(" 条码 !小码")));
  ticks.barcode_matrix = false;
  apply_extension_item(&state, &ticks, kBarcodeItem);
  // Unticking brings back the one barcode the goods was loaded with, whereas the working prices
  // above become empty.
  EXPECT_EQ(state.working_barcodes, u("6920000000036"));

  ticks.several_units = true;
  apply_extension_item(&state, &ticks, kUnitsItem);
  EXPECT_TRUE(state.flag_texts.several_units);
}

// From several units, the ones with conversion value 1 are kept. A single row is kept whatever its
// value, and an empty list stays empty.
TEST(GoodsEditorUnits, SwitchingToOneUnitKeepsTheBaseUnits) {
  using Rows = QList<UnitRow>;
  EXPECT_EQ(keep_base_units(Rows{{u("件"), u("1")}, {u("箱"), u("12")}}), (Rows{{u("件"), u("1")}}));
  // None of the two units has the value 1, so neither can serve as the base and one blank row is
  // left to fill in.
  EXPECT_EQ(keep_base_units(Rows{{u("件"), u("2")}, {u("箱"), u("12")}}), (Rows{UnitRow{}}));
  EXPECT_EQ(keep_base_units(Rows{{u("件"), u("2")}}), (Rows{{u("件"), u("2")}}));
  EXPECT_EQ(keep_base_units(Rows{}), Rows{});
}

// Asking for the shape the text already has must return it unchanged, and an empty text stays
// empty instead of becoming a table.
TEST(GoodsEditorMatrix, ReshapeKeepsCellsByNameAndTotals) {
  const QString text = u(" 数量 !S!M!累计&红!1!2!3&蓝!0!4!4&合计!1!6!7");
  EXPECT_EQ(reshape_matrix(text, {u("红"), u("蓝")}, {u("S"), u("M")}), text);
  // 红 keeps its 2 under M, and the new size L is empty. Its 累计 stays 3 although the 1 under S is
  // gone, and 合计 keeps 6 and 7: totals are carried over by name, not worked out again.
  EXPECT_EQ(reshape_matrix(text, {u("红"), u("白")}, {u("M"), u("L")}),
            u(" 数量 !M!L!累计&红!2!!3&白!!! &合计!6!!7"));
  EXPECT_EQ(reshape_matrix(QString(), {u("红")}, {u("S")}), QString());
}

// An editor opened before its size class 服装/男士服装 became 服装/男装: a new goods
// is not filed under the old path, which no size class has; a modify that leaves
// the size class as loaded keeps the one carried since; one typed that no class
// has is refused too. Nothing is written on a refusal.
TEST_F(GoodsEditorTablesTest, ASizeClassRenamedSinceTheEditorChoseItIsNotStored) {
  // State and form are taken before the rename, so both hold the old path during the whole test.
  GoodsEditorState state = load(u("21102"));
  GoodsForm form = form_of(stored(warehouse.goods_table_path, u("21102")));
  ASSERT_EQ(form.size_class_path, u("服装/男士服装"));
  {
    Table classes(warehouse.size_class_table_path, warehouse.table_password);
    ASSERT_TRUE(classes.replace(eq(u("标题"), u("男士服装")), u("标题"), u("男装")));
    QString why;
    // The class table stores just the last part of the path as a title, while a goods stores the
    // full path. The title is changed first and the goods records are then carried along with both
    // full paths.
    ASSERT_TRUE(core::carry_rename(core::RecordKind::kSizeClass, {.name = u("服装/男士服装")},
                                   {.name = u("服装/男装")}, warehouse.table_password, &why));
  }
  // This state is loaded after the rename, but the form still has the old path. The refusal must
  // therefore come from checking the form's path against the size classes.
  GoodsEditorState fresh = load(u("21102"));
  GoodsForm added_form = form;
  added_form.number = u("T31");
  const EditorOutcome added = save_new_goods(&fresh, added_form);
  EXPECT_FALSE(added.ok);
  ASSERT_EQ(added.messages.size(), 1);
  EXPECT_EQ(added.messages[0].text, kSizeClassGoneMessage.arg(u("服装/男士服装")));
  EXPECT_EQ(Table(warehouse.goods_table_path, warehouse.table_password).count(eq(kFieldGoodsNumber, u("T31"))), 0);

  form.name = u("男士商务西装（新）");
  // The form's old path equals the one loaded, so it counts as untouched and the stored new path
  // is kept. No check against the size classes gets in the way.
  ASSERT_TRUE(modify_goods(&state, form, true).ok);
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")).size_class_path, u("服装/男装"));

  GoodsEditorState again = load(u("21102"));
  GoodsForm typed = form_of(stored(warehouse.goods_table_path, u("21102")));
  const GoodsRecord before = stored(warehouse.goods_table_path, u("21102"));
  typed.size_class_path = u("服装/男士服装");
  // The same old path is refused this time, because the state was loaded with the new one and the
  // box now counts as changed by the user.
  const EditorOutcome modified = modify_goods(&again, typed, true);
  EXPECT_FALSE(modified.ok);
  EXPECT_EQ(stored(warehouse.goods_table_path, u("21102")), before);
}

}  // namespace

namespace {

// The units the editor offers are the ones the units window shows: a depth
// damaged on disk (a brand group below the top, a unit two levels down) is taken
// as the window takes it, so a brand is never offered as a unit and a listed unit
// never refused as gone.
TEST_F(GoodsEditorTablesTest, TheUnitsOfferedAreTheUnitsWindowsUnderADamagedDepth) {
  // Each case lists the rows in table order with their stored depth and the unit names expected
  // from them. Order matters, because a row belongs to the group heading before it.
  const struct {
    const char* what;
    QList<std::pair<QString, int>> rows;  // title, depth as stored
    QStringList offered;
  } cases[] = {
      {"brand group stored at depth 0",
       {{u("计量单位"), 1}, {u("件"), 2}, {u("品牌"), 0}, {u("耐克"), 2}},
       {u("件")}},
      {"unit stored two levels down",
       {{u("计量单位"), 1}, {u("件"), 3}, {u("箱"), 2}, {u("品牌"), 1}, {u("耐克"), 2}},
       {u("件"), u("箱")}},
      {"unit stored far below",
       {{u("计量单位"), 1}, {u("双"), 1000000000}, {u("品牌"), 1}},
       {u("双")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Table units(warehouse.units_table_path, warehouse.table_password);
      // Empties the table first, so that the rows of the case are the whole list and nothing from
      // the test data or an earlier case is offered.
      ASSERT_TRUE(units.zap()) << units.error().toStdString();
      for (const auto& [title, depth] : c.rows) ASSERT_TRUE(units.append({title, 0, 0, 0, 0, depth}));
    }
    // In the first case a heading at depth 0 must end the unit group just as one at depth 1 does,
    // which keeps the row after it out. In the other two, rows below 计量单位 count as units however
    // deep they are stored, be it 3 or 1000000000.
    EXPECT_EQ(listed_unit_names(warehouse.units_table_path, warehouse.table_password), c.offered);
  }
}

}  // namespace
