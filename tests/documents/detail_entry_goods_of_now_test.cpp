// The detail window over a document while another window changes the goods'
// price: a line's price the user did not type follows the goods as they stand when
// the line is read again and when the lines are saved; a typed price, and the
// prices of a document kept and opened again, stay as they are.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "detail_test_support.h"
#include "documents/editor/detail_entry_window.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"

namespace {

using namespace detail_test;

class DetailEntryGoodsOfNow : public DetailDataTest {
 protected:
  void SetUp() override {
    DetailDataTest::SetUp();
    open_document(DocumentFamily::kSales, 1);
    add_goods(matrix_goods(u("9001")));
    add_goods(plain_goods(u("9101"), u("0|0|0|0|0"), u("P9101")));
    add_goods(plain_goods(u("9102"), u("0|0|0|0|0"), u("P9102")));
    host_.resize(1000, 640);
    host_.show();
  }
  void TearDown() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    DetailDataTest::TearDown();
  }

  // A new document of the type: the documents an earlier case kept are gone, so
  // none is taken up again.
  void start(DocumentFamily family, int type) {
    open_document(family, type);
    Table kept(s.retained_table_path, s.table_password);
    for (kept.first(); !kept.eof();) ASSERT_TRUE(kept.remove());
    ASSERT_TRUE(kept.commit());
    documents::documents.reset();
    open_document(family, type);
    ASSERT_TRUE(s.form.editing_number.isEmpty() && s.lines_text.isEmpty());
    s.auto_numbering = true;
    s.price_editable = true;
  }
  DetailEntryWindow* open_window() {
    Notices notices;
    EXPECT_TRUE(prepare_detail_entry(s, &notices));
    DetailWindowHost host;
    host.window = &host_;
    host.area = QRect(host_.mapToGlobal(QPoint(4, 90)), QSize(992, 520));
    window_ = new DetailEntryWindow(host);
    window_->open_non_modal(&host_);
    QApplication::processEvents();
    return window_;
  }
  void scan(const QString& barcode) {
    window_->show_quick_box(1);
    window_->综合框->setText(barcode);
    window_->quick_box_key(13);
    window_->hide_quick_boxes();
  }
  // Goes to grid row `row` with the arrow keys (the line is read again when it
  // was not the line read last), types `text` into its cell `column` and Enter.
  void type_cell(int row, int column, const QString& text) {
    platform::ui::Grid* g = window_->单据编辑表;
    g->setFocus();
    if (g->current_row() < 1) g->set_current_cell(1, column);
    for (int guard = 0; guard < 4 && g->current_row() != row; ++guard) {
      QTest::keyClick(g, g->current_row() < row ? Qt::Key_Down : Qt::Key_Up);
      QApplication::processEvents();
    }
    ASSERT_EQ(g->current_row(), row);
    g->set_current_cell(row, column);
    ASSERT_TRUE(g->open_editor(row, column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  void save() {
    window_->工具条1->button(2)->click();
    QApplication::processEvents();
    ASSERT_TRUE(window_.isNull());
  }
  // Another window's change of a goods' price (a plain goods' one number, or a
  // matrix goods' 红/M cell).
  void set_price_elsewhere(const QString& number, const QString& price) {
    Table t(s.goods_table_path, s.table_password);
    t.first();
    ASSERT_TRUE(t.find(eq(goods::kFieldGoodsNumber, number)));
    QString text = price;
    if (number == u("9001")) {
      text = t.text(goods::kFieldPrice);
      QStringList rows = text.split(u'&');
      QStringList cells = rows[1].split(u'!');
      cells[2] = price;
      rows[1] = cells.join(u'!');
      text = rows.join(u'&');
    }
    ASSERT_TRUE(t.set(goods::kFieldPrice, text));
    ASSERT_TRUE(t.commit());
  }
  // Line i's cell as the kept document holds it.
  QString kept_cell(int i, int column) {
    Table t(s.retained_table_path, s.table_password);
    t.first();
    if (!t.find(eq(u("单据号"), s.form.editing_number))) return u("(no record)");
    return split_lines_text(t.text(u("内容"))).value(i).value(column);
  }

  QWidget host_;
  QPointer<DetailEntryWindow> window_;
  platform::ui::DialogScript script_;
};

struct FollowCase {
  const char* what;
  DocumentFamily family;
  int type;
  const char* barcode;  // the first line's goods
  const char* goods;
  const char* price_before;
  const char* price_after;  // the first line's price once the goods' price is 9.5 (its 红/M 120)
};

// A line whose price nobody typed, read again after another window changed its
// goods' price, takes the price of now; its amount follows. A line not read again
// takes it when the lines are saved.
TEST_F(DetailEntryGoodsOfNow, AnUntypedPriceFollowsTheGoodsPriceChangedElsewhere) {
  const FollowCase cases[] = {
      {"retail sale, plain goods", DocumentFamily::kSales, 1, "P9101", "9101", "8", "9.5"},
      {"retail sale, priced by colour and size", DocumentFamily::kSales, 1, "R2", "9001", "100", "120"},
      {"customer return", DocumentFamily::kSales, 4, "P9101", "9101", "8", "9.5"},
      {"purchase", DocumentFamily::kPurchase, 5, "P9101", "9101", "8", "9.5"},
      {"stock-in", DocumentFamily::kStorage, 8, "P9101", "9101", "8", "9.5"},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.family, c.type);
    set_price_elsewhere(u(c.goods), u(c.goods) == u("9001") ? u("100") : u("8"));
    set_price_elsewhere(u("9102"), u("8"));
    open_window();
    scan(u(c.barcode));
    scan(u("P9102"));
    type_cell(1, kQuantity, u("2"));
    ASSERT_EQ(line(0)[kPrice], u(c.price_before));
    type_cell(2, kQuantity, u("1"));
    set_price_elsewhere(u(c.goods), u(c.goods) == u("9001") ? u("120") : u("9.5"));
    set_price_elsewhere(u("9102"), u("11"));
    type_cell(1, kQuantity, u("3"));
    EXPECT_EQ(line(0)[kPrice], u(c.price_after));
    EXPECT_EQ(window_->单据编辑表->text(1, kPrice), u(c.price_after));
    EXPECT_EQ(line(0)[kAmount], platform::text::to_text(3 * platform::text::to_number(u(c.price_after))));
    // The second line, loaded before the change and not read again, follows at the save.
    EXPECT_EQ(line(1)[kPrice], u("8"));
    save();
    EXPECT_EQ(kept_cell(0, kPrice), u(c.price_after));
    EXPECT_EQ(kept_cell(1, kPrice), u("11"));
    EXPECT_EQ(kept_cell(1, kAmount), u("11"));
    documents::documents.reset();
  }
}

// A price the user typed stays whatever the goods' price does, one typed back to
// the goods' price of then included.
TEST_F(DetailEntryGoodsOfNow, ATypedPriceStaysWhenTheGoodsPriceChanges) {
  struct Case {
    const char* what;
    DocumentFamily family;
    int type;
    const char* typed;
  } const cases[] = {
      {"purchase", DocumentFamily::kPurchase, 5, "20"},
      {"purchase, typed back to the goods' price", DocumentFamily::kPurchase, 5, "8"},
      {"customer return", DocumentFamily::kSales, 4, "20"},
      {"retail sale with prices open to change", DocumentFamily::kSales, 1, "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.family, c.type);
    set_price_elsewhere(u("9101"), u("8"));
    open_window();
    scan(u("P9101"));
    scan(u("P9102"));
    type_cell(1, kQuantity, u("2"));
    type_cell(1, kPrice, u("7"));
    type_cell(1, kPrice, u(c.typed));
    type_cell(2, kQuantity, u("1"));
    set_price_elsewhere(u("9101"), u("9.5"));
    type_cell(1, kQuantity, u("3"));
    EXPECT_EQ(line(0)[kPrice], u(c.typed));
    EXPECT_EQ(line(0)[kAmount], platform::text::to_text(3 * platform::text::to_number(u(c.typed))));
    save();
    EXPECT_EQ(kept_cell(0, kPrice), u(c.typed));
    // Opened again over the same document, the line is still the user's.
    open_window();
    type_cell(1, kQuantity, u("4"));
    EXPECT_EQ(line(0)[kPrice], u(c.typed));
    save();
    EXPECT_EQ(kept_cell(0, kPrice), u(c.typed));
    documents::documents.reset();
  }
}

// The detail window opened again over the document it saved: its untyped lines
// still follow the goods. Over a document kept and opened again from its record,
// the saved prices are the user's and stay.
TEST_F(DetailEntryGoodsOfNow, AKeptDocumentOpenedAgainKeepsItsSavedPrices) {
  for (const bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "opened again from the kept record" : "the same document");
    start(DocumentFamily::kSales, 1);
    set_price_elsewhere(u("9101"), u("8"));
    open_window();
    scan(u("P9101"));
    type_cell(1, kQuantity, u("2"));
    save();
    ASSERT_EQ(kept_cell(0, kPrice), u("8"));
    if (resumed) open_retained_document(s);
    set_price_elsewhere(u("9101"), u("9.5"));
    open_window();
    type_cell(1, kQuantity, u("3"));
    const QString price = resumed ? u("8") : u("9.5");
    EXPECT_EQ(line(0)[kPrice], price);
    save();
    EXPECT_EQ(kept_cell(0, kPrice), price);
    documents::documents.reset();
  }
}

// What the user typed stays with its line when a line before it is deleted with
// the Delete key: the line moved up keeps its typed price.
TEST_F(DetailEntryGoodsOfNow, ATypedPriceStaysWithItsLineWhenALineBeforeIsDeleted) {
  start(DocumentFamily::kPurchase, 5);
  set_price_elsewhere(u("9101"), u("8"));
  set_price_elsewhere(u("9102"), u("8"));
  open_window();
  scan(u("P9101"));
  scan(u("P9102"));
  type_cell(1, kQuantity, u("1"));
  type_cell(2, kQuantity, u("2"));
  type_cell(2, kPrice, u("20"));
  platform::ui::Grid* g = window_->单据编辑表;
  g->setFocus();
  g->set_current_cell(1, kQuantity);
  QTest::keyClick(g, Qt::Key_Delete);
  QApplication::processEvents();
  ASSERT_EQ(s.detail.lines.size(), 1);
  set_price_elsewhere(u("9102"), u("11"));
  type_cell(1, kQuantity, u("3"));
  EXPECT_EQ(line(0)[kPrice], u("20"));
  save();
  EXPECT_EQ(kept_cell(0, kGoodsNumber), u("9102"));
  EXPECT_EQ(kept_cell(0, kPrice), u("20"));
  EXPECT_EQ(kept_cell(0, kAmount), u("60"));
}

// A line added while another window deletes or renumbers its goods: the save is
// refused naming the line and its goods, so no kept document names a goods that is
// not there (a goods given that number later would take the line); the line
// deleted, the save goes through.
TEST_F(DetailEntryGoodsOfNow, ALineWhoseGoodsWentElsewhereIsNotKept) {
  for (const bool renumbered : {false, true}) {
    SCOPED_TRACE(renumbered ? "renumbered elsewhere" : "deleted elsewhere");
    start(DocumentFamily::kSales, 1);
    open_window();
    scan(u("P9101"));
    scan(u("P9102"));
    type_cell(1, kQuantity, u("1"));
    type_cell(2, kQuantity, u("1"));
    {
      Table t(s.goods_table_path, s.table_password);
      t.first();
      ASSERT_TRUE(t.find(eq(goods::kFieldGoodsNumber, u("9102"))));
      ASSERT_TRUE(renumbered ? t.set(goods::kFieldGoodsNumber, u("9109")) : t.remove());
      ASSERT_TRUE(t.commit());
    }
    script_.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(2)->click();
    QApplication::processEvents();
    ASSERT_FALSE(window_.isNull());
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_TRUE(script_.shown().back().text.contains(u("9102"))) << script_.shown().back().text.toStdString();
    EXPECT_NE(kept_cell(1, kGoodsNumber), u("9102"));
    platform::ui::Grid* g = window_->单据编辑表;
    g->setFocus();
    g->set_current_cell(2, kQuantity);
    QTest::keyClick(g, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(s.detail.lines.size(), 1);
    save();
    EXPECT_EQ(kept_cell(0, kGoodsNumber), u("9101"));
    EXPECT_EQ(split_lines_text(s.lines_text).size(), 1);
    if (renumbered) {
      Table t(s.goods_table_path, s.table_password);
      t.first();
      ASSERT_TRUE(t.find(eq(goods::kFieldGoodsNumber, u("9109"))));
      ASSERT_TRUE(t.set(goods::kFieldGoodsNumber, u("9102")));
      ASSERT_TRUE(t.commit());
    } else {
      add_goods(plain_goods(u("9102"), u("0|0|0|0|0"), u("P9102")));
    }
    documents::documents.reset();
  }
}

}  // namespace

namespace {

// A quantity or price typed is stored as typed or refused naming its cell: more
// digits than a stored number keeps, or more than money holds, would be kept as
// some other number ("12345678901234567890" as "12345678901234600000"). A value
// the kept document holds in such a form is not judged again when its cell is
// entered and left as it was, nor put into another form.
TEST_F(DetailEntryGoodsOfNow, ATypedNumberIsStoredAsTypedAndAStoredOneIsNotJudgedAgain) {
  start(DocumentFamily::kPurchase, 5);
  open_window();
  scan(u("P9101"));
  type_cell(1, kQuantity, u("2"));
  const QString before = line(0).join(u'|');
  const struct {
    int column;
    const char* typed;
    const char* refusal;
  } cases[] = {
      {kPrice, "12345678901234567890", "单价不能超过999999999999.99"},
      {kPrice, "0.12345678901234567", "单价最多只能有15位有效数字"},
      {kQuantity, "1000000000000", "数量不能超过999999999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    script_.press_on(u(c.refusal), platform::ui::MessageAnswer::kOk);
    type_cell(1, c.column, u(c.typed));
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(line(0).join(u'|').toStdString(), before.toStdString());
    EXPECT_EQ(window_->单据编辑表->text(1, c.column), line(0)[c.column]);
  }
  type_cell(1, kPrice, u("10.005"));
  EXPECT_EQ(line(0)[kPrice], u("10.005"));
  save();
  EXPECT_EQ(kept_cell(0, kPrice), u("10.005"));

  // The kept record holds a price of sixteen digits, as another version wrote it.
  const QString odd = u("0.1234567890123456");
  {
    Table t(s.retained_table_path, s.table_password);
    t.first();
    ASSERT_TRUE(t.find(eq(u("单据号"), s.form.editing_number)));
    QVector<QStringList> lines = split_lines_text(t.text(u("内容")));
    lines[0][kPrice] = odd;
    ASSERT_TRUE(t.set(u("内容"), join_lines_text(lines)));
    ASSERT_TRUE(t.commit());
  }
  open_retained_document(s);
  open_window();
  type_cell(1, kPrice, odd);
  type_cell(1, kQuantity, u("3"));
  EXPECT_EQ(line(0)[kPrice].toStdString(), odd.toStdString());
  save();
  EXPECT_EQ(kept_cell(0, kPrice).toStdString(), odd.toStdString());
  EXPECT_EQ(kept_cell(0, kQuantity), u("3"));
}

}  // namespace

namespace {

// Each number typed lies within the money bound, their product may not: a
// quantity or price whose line amount would pass it is refused naming the line,
// the line kept as it stood (the cell shows what it held), and what is saved is
// that line. Lines each within the bound whose sum passes it are refused too.
TEST_F(DetailEntryGoodsOfNow, ALineAmountPastTheMoneyBoundIsRefusedNamingTheLine) {
  start(DocumentFamily::kPurchase, 5);
  open_window();
  scan(u("P9101"));
  type_cell(1, kQuantity, u("1000000"));
  type_cell(1, kPrice, u("999999"));
  EXPECT_EQ(line(0)[kAmount], u("999999000000"));
  const QString before = line(0).join(u'|');
  const struct {
    int column;
    const char* typed;
  } cases[] = {{kPrice, "10000000"}, {kPrice, "1000000"}, {kQuantity, "1000002"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    script_.press_on(u("第1行的金额不能超过999999999999.99"), platform::ui::MessageAnswer::kOk);
    type_cell(1, c.column, u(c.typed));
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(line(0).join(u'|').toStdString(), before.toStdString());
    EXPECT_EQ(window_->单据编辑表->text(1, c.column), line(0)[c.column]);
  }
  save();
  EXPECT_EQ(kept_cell(0, kAmount), u("999999000000"));

  QVector<QStringList> lines(2, QStringList(kLineColumns));
  lines[0][kAmount] = u("599999999999.99");
  lines[1][kAmount] = u("400000000000");
  EXPECT_EQ(lines_money_refusal(lines), QString());
  lines[1][kAmount] = u("400000000000.01");
  EXPECT_EQ(lines_money_refusal(lines), u("单据的金额合计不能超过999999999999.99"));
  lines[1][kAmount] = u("0");
  lines[1][kProfit] = u("-1000000000000");
  EXPECT_EQ(lines_money_refusal(lines), u("第2行的利润不能超过999999999999.99"));
}

}  // namespace

namespace {

// A sale earns its customer points on its total: a quantity or price that would
// raise the total past what his points may reach is refused where it is typed, as
// the posting would refuse it, the line kept as it stood; a total lowered is taken
// even while his points stand past the bound already.
TEST_F(DetailEntryGoodsOfNow, ATotalThatWouldEarnPointsPastTheBoundIsRefusedWhereItIsTyped) {
  start(DocumentFamily::kSales, 1);
  s.form.header[0][5] = u("2026-03-10");
  MemberPanel& panel = s.form.panel;
  panel.may_points = kPointsRight;
  panel.points_end = u("2099年1月1日");
  panel.points = u("999999998000");
  panel.rule_amount = u("1");
  panel.rule_points = u("2");
  open_window();
  scan(u("P9101"));
  type_cell(1, kQuantity, u("1"));
  type_cell(1, kPrice, u("999"));
  EXPECT_EQ(line(0)[kAmount], u("999"));
  const QString before = line(0).join(u'|');
  const QString refusal = u("过账后客户积分不能超过999999999999.99");
  for (const auto& [column, typed] : {std::pair{kPrice, "1000"}, std::pair{kQuantity, "2"}}) {
    SCOPED_TRACE(typed);
    script_.press_on(refusal, platform::ui::MessageAnswer::kOk);
    type_cell(1, column, u(typed));
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(line(0).join(u'|').toStdString(), before.toStdString());
    EXPECT_EQ(window_->单据编辑表->text(1, column), line(0)[column]);
  }
  // A customer whose level collects no points, or whose period is over, earns none.
  panel.may_points = QString();
  EXPECT_EQ(earned_points_refusal(s, {QStringList(kLineColumns, u("5000"))}), QString());
  panel.may_points = kPointsRight;
  panel.points_end = u("2026年3月10日");
  EXPECT_EQ(earned_points_refusal(s, {QStringList(kLineColumns, u("5000"))}), QString());
  panel.points_end = u("2099年1月1日");
  // Points stored past the bound already: a total lowered goes, a total raised does not.
  panel.points = u("1000000000001");
  type_cell(1, kPrice, u("500"));
  EXPECT_EQ(line(0)[kAmount], u("500"));
  script_.press_on(refusal, platform::ui::MessageAnswer::kOk);
  type_cell(1, kPrice, u("600"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(line(0)[kAmount], u("500"));
  save();
  EXPECT_EQ(kept_cell(0, kAmount), u("500"));
}

}  // namespace
