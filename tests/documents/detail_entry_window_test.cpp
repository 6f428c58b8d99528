#include "documents/editor/detail_entry_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "detail_test_support.h"
#include "documents/editor/document_texts.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using namespace detail_test;
using platform::ui::MessageAnswer;

class DetailEntryWindowTest : public DetailDataTest {
 protected:
  void SetUp() override {
    DetailDataTest::SetUp();
    open_document(DocumentFamily::kSales, 1);
    s.auto_numbering = true;
    add_goods(matrix_goods(u("9001")));
    add_goods(plain_goods(u("9101"), u("0|0|0|0|0"), u("P9101")));
    goods::GoodsRecord oil = plain_goods(u("9102"), u(" 0|0|0|0|0"), u("P9102"));
    oil.name = u("黑色鞋油");
    add_goods(oil);
    host_.resize(1000, 640);
    host_.show();
  }
  void TearDown() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    DetailDataTest::TearDown();
  }

  DetailEntryWindow* open_window() {
    Notices notices;
    EXPECT_TRUE(prepare_detail_entry(s, &notices));
    DetailWindowHost host;
    host.window = &host_;
    host.area = QRect(host_.mapToGlobal(QPoint(4, 90)), QSize(992, 520));
    host.redraw_document = [this] { ++redraws_; };
    window_ = new DetailEntryWindow(host);
    window_->open_non_modal(&host_);
    QApplication::processEvents();
    return window_;
  }
  void scan(const char* barcode) {
    window_->show_quick_box(1);
    window_->综合框->setText(u(barcode));
    window_->quick_box_key(13);
    window_->hide_quick_boxes();
  }

  QWidget host_;
  QPointer<DetailEntryWindow> window_;
  platform::ui::DialogScript script_;
  int redraws_ = 0;
};

TEST_F(DetailEntryWindowTest, ScannedGoodsBecomeLinesAndTheClassTreeListsTheirClass) {
  DetailEntryWindow* w = open_window();
  EXPECT_TRUE(w->明细快捷框->text().startsWith(u("  分类筛选商品/F1  商品明细导航/F2")));
  EXPECT_GT(w->明细分类框->count(), 10);
  // The tree starts on its second item, a class without sub-classes, and lists it.
  EXPECT_EQ(w->明细分类框->selected(), 1);
  EXPECT_GT(w->明细导航表->row_count(), 1);

  scan("Y3");
  scan("P9101");
  scan("P9102");
  platform::ui::Grid* g = w->单据编辑表;
  ASSERT_EQ(g->row_count(), 4);
  EXPECT_EQ(g->text(1, kColour), u("黄"));
  EXPECT_EQ(g->text(1, kSize), u("L"));
  EXPECT_EQ(g->text(2, kColour), u("综合"));
  EXPECT_EQ(g->text(3, kGoodsName), u("黑色鞋油"));

  // Quantities typed into the lines; the totals follow.
  for (int row : {1, 2, 3}) {
    g->set_current_cell(row, kQuantity);
    ASSERT_TRUE(g->open_editor(row, kQuantity));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::number(row + 1));
    g->finish_edit(true);
  }
  EXPECT_EQ(g->text(1, kAmount), u("200"));
  EXPECT_EQ(w->合计标签->text(), s.detail.total_text);

  // The barcode box showing the 3 × 4 barcode matrix of the first line's goods.
  w->快捷条码框->show();
  w->编辑框1->setText(u("9001"));
  w->组合框1->setCurrentIndex(0);
  w->find_goods_barcodes();
  EXPECT_EQ(w->条码表->row_count(), 5);
  EXPECT_EQ(w->条码表->column_count(), 6);
  EXPECT_EQ(w->条码表->text(2, 2), u("Y2"));
  // Typed key by key with blanks around it (a space bar, an input method's
  // full-width blank), the number finds the same goods.
  for (const char* typed : {" 9001 ", "　9001", "9001  ", "９００１"}) {
    w->条码表->set_row_count(0);
    w->编辑框1->clear();
    tessaro_test::type_text(w->编辑框1, u(typed));
    ASSERT_EQ(w->编辑框1->text(), u(typed));
    QTest::mouseClick(w->条码钮, Qt::LeftButton);
    EXPECT_EQ(w->条码表->row_count(), 5) << typed;
    EXPECT_EQ(w->条码表->text(2, 2), u("Y2")) << typed;
  }
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("detail_window.png")));

  // Hidden side panel: the lines take the whole width, and the state is kept.
  w->hide_quick_boxes();
  w->toggle_detail_side_panel();
  EXPECT_EQ(w->明细收啦->text(), u("《"));
  EXPECT_EQ(w->单据编辑框->width(), w->width());
  EXPECT_EQ(platform::settings::ini_read(path("cspz.ini"), u("收拉"), u("明细")), u("0"));
  w->toggle_detail_side_panel();
  EXPECT_EQ(w->明细收啦->text(), u("》"));
}

TEST_F(DetailEntryWindowTest, SavingWithAnOpenEditorStoresTheTypedValueAndHandsTheLinesBack) {
  DetailEntryWindow* w = open_window();
  scan("R2");
  platform::ui::Grid* g = w->单据编辑表;
  g->setFocus();
  g->set_current_cell(1, kQuantity);
  ASSERT_TRUE(g->open_editor(1, kQuantity));
  auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->setText(u("4"));
  // F8's save, with the editor still open.
  ASSERT_TRUE(w->save_detail_lines());
  QApplication::processEvents();
  EXPECT_TRUE(window_.isNull());

  Table table(s.retained_table_path, s.table_password);
  table.first();
  ASSERT_TRUE(table.find(eq(u("单据号"), s.form.editing_number)));
  const QVector<QStringList> stored = split_lines_text(table.text(u("内容")));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0][kQuantity], u("4"));
  EXPECT_EQ(stored[0][kAmount], u("400"));
  // Handed back: the document window's lines and totals.
  EXPECT_EQ(s.form.lines, stored);
  EXPECT_EQ(s.form.bottom[0][3], u("400"));
  EXPECT_EQ(redraws_, 1);
}

// What others write while the window is open stays: a posting moves the stock of
// the line's goods and the goods editor renames it and changes its prices after the
// line was filled from them. The save (保存 clicked) writes the lines of its own
// document's retained record and nothing else: the goods stay as the others left
// them, and every other retained document as it was.
TEST_F(DetailEntryWindowTest, WhatOthersWriteMeanwhileStaysAndTheSaveWritesOnlyItsDocument) {
  const auto digest = [this](const QString& table_path, const QString& skipped_number) {
    Table t(table_path, s.table_password);
    QStringList records;
    for (t.first(); !t.eof(); t.next()) {
      if (!skipped_number.isEmpty() && t.text(u("单据号")) == skipped_number) continue;
      QStringList fields;
      for (int i = 1; i <= t.field_count(); ++i) fields << t.text(i);
      records << fields.join(u'|');
    }
    return records;
  };
  DetailEntryWindow* w = open_window();
  const QString number = s.form.editing_number;
  {
    // Another document kept as retained.
    Table retained(s.retained_table_path, s.table_password);
    QVariantList other(retained.field_count());
    other[1] = u("LS20260310999");
    ASSERT_TRUE(retained.append(other)) << qPrintable(retained.error());
  }
  scan("R2");
  platform::ui::Grid* g = w->单据编辑表;
  g->set_current_cell(1, kQuantity);
  ASSERT_TRUE(g->open_editor(1, kQuantity));
  auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->setText(u("3"));
  g->finish_edit(true);
  ASSERT_EQ(s.detail.lines[0][kAmount], u("300"));
  {
    Table goods_file(path("spk/spkc.edb"), s.table_password);
    goods_file.first();
    ASSERT_TRUE(goods_file.find(eq(goods::kFieldGoodsNumber, u("9001"))));
    const QString sold = u(" 数量 !S!M!L!XL!累计&红!1!0!3!4!8&黄!0!2!0!2!4&蓝!1!1!1!1!4&合计!2!3!4!7!16");
    ASSERT_TRUE(goods_file.set(u("K401数量"), sold));
    ASSERT_TRUE(goods_file.set(goods::kFieldTotalQuantity, sold));
    ASSERT_TRUE(goods_file.set(goods::kFieldGoodsName, u("矩阵商品新名")));
    ASSERT_TRUE(goods_file.set(goods::kFieldPrice,
                               u(" 价格 !S!M!L!XL!累计&红!90!90!90!99! &黄!90!90!90!99! &蓝!90!90!90!99! &合计!!!!! ")));
  }
  const QStringList goods_before = digest(path("spk/spkc.edb"), QString());
  const QStringList retained_before = digest(s.retained_table_path, number);
  ASSERT_EQ(retained_before.size(), 1);

  w->工具条1->button(2)->click();  // 保存
  QApplication::processEvents();
  EXPECT_TRUE(window_.isNull());
  EXPECT_EQ(digest(path("spk/spkc.edb"), QString()), goods_before);
  EXPECT_EQ(digest(s.retained_table_path, number), retained_before);
  Table retained(s.retained_table_path, s.table_password);
  retained.first();
  ASSERT_TRUE(retained.find(eq(u("单据号"), number)));
  const QVector<QStringList> stored = split_lines_text(retained.text(u("内容")));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0][kGoodsNumber], u("9001"));
  EXPECT_EQ(stored[0][kQuantity], u("3"));
}

// Leaving the window with a quantity still being typed asks: yes saves the lines,
// no and OK let them go, no and cancel stay with the typing; a window without edits
// closes without a question.
TEST_F(DetailEntryWindowTest, LeavingWithTypingPendingAsks) {
  const auto stored_quantities = [this] {
    Table table(s.retained_table_path, s.table_password);
    table.first();
    QStringList quantities;
    if (table.find(eq(u("单据号"), s.form.editing_number)))
      for (const QStringList& line : split_lines_text(table.text(u("内容"))))
        quantities << line.value(kQuantity);
    return quantities;
  };
  {
    DetailEntryWindow* w = open_window();
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(window_.isNull()) << "nothing typed, nothing asked";
  }
  struct Case {
    const char* name;
    std::vector<MessageAnswer> answers;
    bool closed;
    QStringList stored;
  };
  const Case cases[] = {
      {"取消: stays", {MessageAnswer::kCancel}, false, {}},
      {"不保存: let go", {MessageAnswer::kDiscard}, true, {}},
      {"保存: saved", {MessageAnswer::kSave}, true, {u("4")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetailEntryWindow* w = open_window();
    scan("R2");
    platform::ui::Grid* g = w->单据编辑表;
    g->setFocus();
    g->set_current_cell(1, kQuantity);
    ASSERT_TRUE(g->open_editor(1, kQuantity));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u("4"));
    const size_t before = script_.shown().size();
    for (MessageAnswer answer : c.answers) script_.press(answer);
    w->close();
    QApplication::processEvents();
    ASSERT_EQ(script_.shown().size() - before, c.answers.size());
    EXPECT_EQ(script_.shown()[before].text, kDetailUnsavedQuestion);
    EXPECT_EQ(window_.isNull(), c.closed);
    EXPECT_EQ(stored_quantities(), c.stored);
    if (!c.closed) {
      EXPECT_EQ(s.detail.lines.value(0).value(kQuantity), u("4")) << "the typing stays";
      window_->force_close();
      QApplication::processEvents();
    }
  }
}

// A quantity typed into a line, its editor still open, then the arrow key or a
// click to another line: the typing is the line's, kept in the lines and on screen
// (the lines are saved together by 保存, asked on leaving the window), and coming
// back to the line shows it again.
TEST_F(DetailEntryWindowTest, AnotherLineByArrowOrClickKeepsTheQuantityTyped) {
  DetailEntryWindow* w = open_window();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  scan("R2");
  scan("P9101");
  platform::ui::Grid* g = w->单据编辑表;
  ASSERT_EQ(g->row_count(), 3);
  int n = 0;
  for (const bool by_click : {false, true}) {
    SCOPED_TRACE(by_click ? "click" : "arrow");
    const QString typed = QString::number(4 + ++n);
    g->setFocus();
    g->set_current_cell(1, kQuantity);
    ASSERT_TRUE(g->open_editor(1, kQuantity));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    if (by_click) {
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, kQuantity)).center());
    } else {
      QTest::keyClick(editor, Qt::Key_Down);
    }
    QApplication::processEvents();
    EXPECT_EQ(g->current_row(), 2);
    EXPECT_EQ(s.detail.lines.value(0).value(kQuantity), typed);
    EXPECT_EQ(g->text(1, kQuantity), typed);
    g->set_current_cell(1, kQuantity);
    ASSERT_TRUE(g->open_editor(1, kQuantity));
    EXPECT_EQ(g->text(1, kQuantity), typed);
    g->finish_edit(false);
  }
}

TEST_F(DetailEntryWindowTest, AFailedSaveKeepsTheWindowOpen) {
  DetailEntryWindow* w = open_window();
  scan("R1");
  s.form.editing_number = u("LS000000t404");
  script_.press_on(u("保存失败"), MessageAnswer::kOk);
  EXPECT_FALSE(w->save_detail_lines());
  QApplication::processEvents();
  EXPECT_FALSE(window_.isNull());
  EXPECT_EQ(script_.shown_texts(), QStringList{u("保存失败")});
}

TEST_F(DetailEntryWindowTest, AnUnknownBarcodeIsToldAndTheBoxEmptied) {
  DetailEntryWindow* w = open_window();
  script_.press_on(u("指定的查询对象不存在"), MessageAnswer::kOk);
  w->show_quick_box(1);
  EXPECT_EQ(w->综合标->text(), u("条码"));
  w->综合框->setText(u("NOPE"));
  w->quick_box_key(13);
  EXPECT_TRUE(w->综合框->text().isEmpty());
  EXPECT_EQ(w->单据编辑表->row_count(), 1);
  // The hot key toggles the box.
  w->show_quick_box(1);
  EXPECT_FALSE(w->快捷分组框->isVisible());
}

// The quick box typed key by key, then Enter, in each of its modes: blanks around
// the key (the space bar, the input method's full-width blank) are no part of the
// barcode, name, number or quick code; a key of blanks only does nothing; a blank
// inside the key is part of it; full-width digits and letters are the plain ones.
TEST_F(DetailEntryWindowTest, TheQuickBoxFindsTheTypedKeyWithoutTheBlanksAroundIt) {
  DetailEntryWindow* w = open_window();
  struct Case {
    int mode;  // 1 条码, 2 快捷, 3 名称, 4 编号
    const char* typed;
    const char* added;  // the name of the goods of the line added, "" for none
    const char* message;
  };
  const Case cases[] = {
      {1, " P9101 ", "单品9101", ""},
      {1, "\u3000P9102", "黑色鞋油", ""},
      {1, "Y3\u3000 ", "矩阵商品9001", ""},
      {1, "   ", "", ""},
      {1, "P 9101", "", "指定的查询对象不存在"},
      {3, "黑色鞋油\u3000", "黑色鞋油", ""},
      {4, " 9101", "单品9101", ""},
      {4, "\u3000", "", ""},
      // Full-width letters and digits (an input method left on) read as the plain ones.
      {1, " \uFF39\uFF12\u3000", "矩阵商品9001", ""},
      {4, "\uFF19\uFF11\uFF10\uFF12", "黑色鞋油", ""},
  };
  platform::ui::Grid* g = w->单据编辑表;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    w->hide_quick_boxes();
    w->show_quick_box(c.mode);
    ASSERT_TRUE(w->综合框->hasFocus());
    const int rows = g->row_count();
    const qsizetype shown = script_.shown_texts().size();
    if (*c.message) script_.press(MessageAnswer::kOk);
    tessaro_test::type_text(w->综合框, u(c.typed));
    QTest::keyClick(w->综合框, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(script_.shown_texts().mid(shown), *c.message ? QStringList{u(c.message)} : QStringList{});
    if (*c.added) {
      ASSERT_EQ(g->row_count(), rows + 1);
      EXPECT_EQ(g->text(rows, kGoodsName), u(c.added));
    } else {
      EXPECT_EQ(g->row_count(), rows);
    }
  }
  // The quick code lists the goods as it is typed, a blank typed first or last aside
  // and full-width letters and digits (the input method left on) as the plain ones;
  // Enter goes to the list.
  for (const char* typed : {"ＪＺ９", "\u3000ＪZ９ "}) {
    SCOPED_TRACE(typed);
    w->hide_quick_boxes();
    w->show_quick_box(2);
    w->明细导航表->set_row_count(1);
    tessaro_test::type_text(w->综合框, u(typed));
    EXPECT_EQ(w->明细导航表->row_count(), 2);
  }
  w->hide_quick_boxes();
  w->show_quick_box(2);
  tessaro_test::type_text(w->综合框, u("\u3000JZ9 "));
  ASSERT_EQ(w->明细导航表->row_count(), 2);
  QTest::keyClick(w->综合框, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(w->明细导航表->hasFocus());
}

// A typed cell holding a separator of the lines text is refused as it is typed:
// the line keeps what it had.
TEST_F(DetailEntryWindowTest, ATypedSeparatorIsRefusedAndTheCellKeepsItsValue) {
  DetailEntryWindow* w = open_window();
  scan("R1");
  platform::ui::Grid* g = w->单据编辑表;
  const QString quantity = g->text(1, kQuantity);
  const QString refusal = separator_refusal(u("2$"), u("数量"));
  script_.press_on(refusal, MessageAnswer::kOk);
  g->set_current_cell(1, kQuantity);
  ASSERT_TRUE(g->open_editor(1, kQuantity));
  auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->setText(u("2$"));
  g->finish_edit(true);
  EXPECT_EQ(script_.shown_texts(), QStringList{refusal});
  EXPECT_EQ(s.detail.lines[0][kQuantity], quantity);
  EXPECT_EQ(g->text(1, kQuantity), quantity);
}


// A quantity, price or discount is a plain number or refused as it is typed,
// naming its cell: never stored as typed but computed as some other number
// ("1,00" read as 1, "12abc" as 12, "1e3" as 1000). A number as people write it
// ("1,000", full-width digits) stands in its plain form.
TEST_F(DetailEntryWindowTest, ANumberCellTakesAPlainNumberOnly) {
  s.price_editable = true;
  s.discount_editable = true;
  DetailEntryWindow* w = open_window();
  scan("R2");
  platform::ui::Grid* g = w->单据编辑表;
  auto type = [&](int column, const QString& text) {
    g->set_current_cell(1, column);
    ASSERT_TRUE(g->open_editor(1, column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    g->finish_edit(true);
  };
  type(kQuantity, u("3"));
  ASSERT_EQ(s.detail.lines[0][kAmount], u("300"));
  const QStringList before = s.detail.lines[0];

  const struct {
    int column;
    const char* typed;
    const char* refusal;
  } cases[] = {
      {kQuantity, "1,00", "数量只能填写数字"},  {kQuantity, "1e3", "数量只能填写数字"},
      {kQuantity, "12abc", "数量只能填写数字"}, {kQuantity, "-", "数量只能填写数字"},
      {kPrice, "90元", "单价只能填写数字"},     {kPrice, "10,00", "单价只能填写数字"},
      {kDiscount, "0.9.1", "折扣只能填写数字"}, {kDiscount, "-0.5", "折扣不能为负数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    script_.press_on(u(c.refusal), MessageAnswer::kOk);
    type(c.column, u(c.typed));
    EXPECT_EQ(script_.shown_texts().value(script_.shown_texts().size() - 1), u(c.refusal));
    EXPECT_EQ(s.detail.lines[0], before);
    EXPECT_EQ(g->text(1, c.column), before[c.column]);
  }
  EXPECT_EQ(script_.shown_texts().size(), std::size(cases));

  // Plain numbers are taken as typed.
  type(kQuantity, u("2.5"));
  EXPECT_EQ(s.detail.lines[0][kAmount], u("250"));
  type(kDiscount, u("0.9"));
  EXPECT_EQ(s.detail.lines[0][kAmount], u("225"));
  type(kQuantity, u("1,000"));
  EXPECT_EQ(s.detail.lines[0][kQuantity], u("1000"));
  type(kQuantity, u("２"));
  EXPECT_EQ(s.detail.lines[0][kQuantity], u("2"));
  EXPECT_EQ(s.detail.lines[0][kAmount], u("180"));
}

// A discount emptied key by key (deleted, blanks, the input method's full-width
// blank) is no discount: the line goes at its full price, never for nothing.
TEST_F(DetailEntryWindowTest, ADiscountEmptiedIsNoDiscount) {
  s.discount_editable = true;
  DetailEntryWindow* w = open_window();
  scan("R2");
  platform::ui::Grid* g = w->单据编辑表;
  auto type = [&](int column, const QString& text) {
    g->setFocus();
    g->set_current_cell(1, column);
    ASSERT_TRUE(g->open_editor(1, column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    tessaro_test::type_text(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  type(kQuantity, u("2"));
  for (const char* typed : {"", "  ", "\u3000"}) {
    SCOPED_TRACE(typed);
    type(kDiscount, u("0.5"));
    ASSERT_EQ(s.detail.lines[0][kAmount], u("100"));
    type(kDiscount, u(typed));
    EXPECT_EQ(s.detail.lines[0][kDiscount], u("1"));
    EXPECT_EQ(g->text(1, kDiscount), u("1"));
    EXPECT_EQ(s.detail.lines[0][kAmount], u("200"));
  }
  // A discount of 0 typed as such is the user's: the goods given away.
  type(kDiscount, u("0"));
  EXPECT_EQ(s.detail.lines[0][kAmount], u("0"));
  EXPECT_TRUE(script_.shown_texts().isEmpty());
}

// A quantity, price or discount typed key by key with a sign, blanks or trailing
// zeros is kept in its plain form: the line, the document and every reader that
// compares it see one form of the number.
TEST_F(DetailEntryWindowTest, ANumberTypedWithASignOrTrailingZerosIsKeptPlain) {
  s.price_editable = true;
  s.discount_editable = true;
  DetailEntryWindow* w = open_window();
  scan("R2");
  platform::ui::Grid* g = w->单据编辑表;
  const struct {
    int column;
    const char* typed;
    const char* kept;
  } cases[] = {{kQuantity, "+3", "3"}, {kQuantity, "2.500", "2.5"}, {kPrice, "90.00", "90"}, {kDiscount, "+0.90", "0.9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    g->setFocus();
    g->set_current_cell(1, c.column);
    ASSERT_TRUE(g->open_editor(1, c.column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.detail.lines[0][c.column], u(c.kept));
    EXPECT_EQ(g->text(1, c.column), u(c.kept));
  }
  EXPECT_EQ(s.detail.lines[0][kAmount], u("202.5"));
  EXPECT_TRUE(script_.shown_texts().isEmpty());
}

}  // namespace
