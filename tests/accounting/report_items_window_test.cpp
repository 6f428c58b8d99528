#include "accounting/reports/report_items_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "accounting/reports/formula_editor_window.h"
#include "accounting/setup/settings_import_window.h"
#include "accounting_test_support.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"
#include "support/typing.h"
#include "support/user_click.h"

namespace {

using accounting::FormulaEditorWindow;
using accounting::ReportItemsWindow;
using accounting::StatementKind;
using platform::ui::MessageAnswer;

// The window over the sample books with the default template.
class ReportItemsWindowTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    QString error;
    ASSERT_TRUE(accounting::write_default_report_template(path("hsk/bbbj.ini"), &error));
  }
  ReportItemsWindow* open_window() {
    auto* w = new ReportItemsWindow(path("hsk"), platform::settings::table_password(), &host_);
    w->open_non_modal(&host_);
    return w;
  }
  static void click(ReportItemsWindow* w, int button) { w->工具条1->button(button)->click(); }
  FormulaEditorWindow* edit(ReportItemsWindow* w, platform::ui::Grid* grid, int row, int column) {
    grid->set_current_cell(row, column);
    emit grid->double_clicked(row, column);
    return w->formula_editor();
  }
  // Picks a first-level subject by its shortcut and its detail list's entry.
  static void pick_subject(FormulaEditorWindow* e, const QString& shortcut, int detail_row) {
    e->快捷编辑框->setText(shortcut);
    ASSERT_GT(e->项目显示列表框->count(), 0) << shortcut.toStdString();
    e->项目显示列表框->setCurrentRow(0);
    e->pick_from_list(false);
    ASSERT_TRUE(e->明细列表框->isVisible());
    EXPECT_EQ(e->明细列表框->item(0)->text(), u("留空"));
    e->明细列表框->setCurrentRow(detail_row);
    e->pick_detail();
  }
};

TEST_F(ReportItemsWindowTest, TheBalanceSheetOpensAndAPageSetsTheCurrentStatement) {
  ReportItemsWindow* w = open_window();
  EXPECT_EQ(w->标题标签->text(), u("资产负债表计算模板"));
  EXPECT_EQ(w->资产表->row_count(), 59);
  EXPECT_EQ(w->资产表->column_count(), 7);
  EXPECT_EQ(w->资产表->text(0, 6), u("参与计算的科目"));
  EXPECT_EQ(w->资产表->text(2, 2), u("$+现金y，+银行存款y"));
  EXPECT_EQ(w->现金流量表->row_count(), 37);
  EXPECT_EQ(w->利润分配表->text(3, 0), u("        其他转入,二、可供分配利润"));
  EXPECT_EQ(w->left_item_captions().size(), 58);
  EXPECT_TRUE(screenshot(w, "report_items_balance_sheet.png"));

  w->选择夹1->setCurrentIndex(1);
  EXPECT_EQ(w->标题标签->text(), u("利润表计算模板"));
  EXPECT_EQ(w->current_report_grid(), w->利润表);
  EXPECT_EQ(w->left_item_captions().size(), 16);
  w->利润表->set_current_cell(3, 0);
  click(w, 0);  // 插入行 below row 3
  EXPECT_EQ(w->利润表->row_count(), 18);
  EXPECT_EQ(w->利润表->text(4, 0), QString());
  EXPECT_EQ(w->利润表->current_row(), 4);
  w->利润表->set_text(4, 0, u("新项目"));
  script_.press(MessageAnswer::kOk);
  click(w, 2);
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_EQ(platform::settings::ini_read(path("hsk/bbbj.ini"), u("lrb"), u("左项目字段")).split(u("，"))[3],
            u("新项目"));
  click(w, 1);  // 删除行
  EXPECT_EQ(w->利润表->row_count(), 17);
  EXPECT_EQ(w->资产表->row_count(), 59);

  // 重设, then 保存: empty keys, and a window opened again shows no rows.
  click(w, 3);
  EXPECT_EQ(w->利润表->row_count(), 1);
  script_.press(MessageAnswer::kOk);
  click(w, 2);
  EXPECT_EQ(platform::settings::ini_read(path("hsk/bbbj.ini"), u("lrb"), u("左项目字段"), u("<missing>")), QString());
  w->force_close();
  ReportItemsWindow* again = open_window();
  EXPECT_EQ(again->利润表->row_count(), 1);

  // A caption holding the list separator is refused, naming the cell.
  again->资产表->set_text(3, 0, u("短期，投资"));
  script_.press(MessageAnswer::kOk);
  click(again, 2);
  EXPECT_EQ(script_.shown_texts().last(), u("第3行“资产类项目”不能含有“，”或“。”"));
}

// In-table terms name rows by number: inserting or deleting a row moves the rows
// below it, and the terms must go on naming the rows they named, or the
// statement sums other rows. A row another row's sum names is not deleted.
TEST_F(ReportItemsWindowTest, InsertedAndDeletedRowsKeepInTableTermsOnTheirRows) {
  ReportItemsWindow* w = open_window();
  platform::ui::Grid* g = w->资产表;
  ASSERT_EQ(g->text(9, 2), u("%+07应收账款，-08减：坏账准备"));
  ASSERT_TRUE(g->text(21, 6).startsWith(u("%+02短期借款，+03应付票据，+04")));
  g->set_current_cell(5, 0);
  click(w, 0);  // 插入行 below row 5
  ASSERT_EQ(g->row_count(), 60);
  EXPECT_EQ(g->text(10, 2), u("%+08应收账款，-09减：坏账准备"));
  EXPECT_EQ(g->text(32, 2), u("%+29长期股权投资，+30长期债券投资，+31合并价差"));
  // Rows above the new one keep their numbers, on the right side too.
  EXPECT_TRUE(g->text(22, 6).startsWith(u("%+02短期借款，+03应付票据，+04应付账款，+05预收账款，+07应付工资")))
      << g->text(22, 6).toStdString();
  EXPECT_EQ(g->text(59, 6), u("%+37负债合计，+57所有者权益合计"));

  // Row 8 (应收账款) is named by row 10's sum: refused, nothing changed.
  g->set_current_cell(8, 0);
  script_.press(MessageAnswer::kOk);
  click(w, 1);
  EXPECT_EQ(g->row_count(), 60);
  EXPECT_EQ(script_.shown_texts().last(), u("第8行被左栏第10行、右栏第22行的表内合计公式引用，不能删除。请先修改引用它的公式"));
  EXPECT_EQ(g->text(8, 0), u("应收账款"));

  // The inserted row (named by none) goes again: every term is back as it was.
  g->set_current_cell(6, 0);
  click(w, 1);
  ASSERT_EQ(g->row_count(), 59);
  EXPECT_EQ(g->text(9, 2), u("%+07应收账款，-08减：坏账准备"));
  EXPECT_EQ(g->text(58, 6), u("%+36负债合计，+56所有者权益合计"));
  script_.press(MessageAnswer::kOk);
  click(w, 2);
  EXPECT_EQ(platform::settings::ini_read(path("hsk/bbbj.ini"), u("zcfzb"), u("左项目科目")).split(u("。"))[8],
            u("%+07应收账款，-08减：坏账准备"));
}

TEST_F(ReportItemsWindowTest, PrintFieldsHideColumnsUntilThePrintSetUpShowsThem) {
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/bbbj.ini"), u("利润整体设置"), u("打印字段"), u("1,1,0")));
  ReportItemsWindow* w = open_window();
  w->选择夹1->setCurrentIndex(1);
  w->resize(w->width() - 10, w->height());
  QApplication::processEvents();
  EXPECT_EQ(w->利润表->column_width(2), 0);
  EXPECT_GT(w->利润表->column_width(0), 0);
  click(w, 5);
  EXPECT_GT(w->利润表->column_width(2), 0);
  EXPECT_NE(visible_window(u("会计报表打印模板设置")), nullptr);

  // 预览 "假" prints at once.
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/bbbj.ini"), u("利润整体设置"), u("预览"), u("假")));
  click(w, 4);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) == 0) {
    QProcess p;
    p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(u("利润表计算模板")));
  }
}

// A formula term naming a subject the chart lacks would count 0 at "生成": the
// editor says which as the cell loads, and again as such a formula is added.
TEST_F(ReportItemsWindowTest, TheEditorNamesTermsTheChartLacks) {
  ReportItemsWindow* w = open_window();
  w->资产表->set_text(3, 2, u("$+现金y，+生产成本y，+应收账款/无此户y"));
  FormulaEditorWindow* e = edit(w, w->资产表, 3, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->未知科目标签->text(), u("科目表中没有：+生产成本y，+应收账款/无此户y"));
  e->按钮3->click();  // row 2: the shipped formula names the chart's subjects only
  EXPECT_EQ(e->未知科目标签->text(), QString());
  e->按钮5->click();
  EXPECT_FALSE(e->未知科目标签->text().isEmpty());
  script_.press(platform::ui::MessageAnswer::kOk);
  e->按钮1->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("第3行：科目表中没有：+生产成本y，+应收账款/无此户y，生成时按0计算")});
  EXPECT_EQ(w->资产表->text(3, 2), u("$+现金y，+生产成本y，+应收账款/无此户y"));
}

TEST_F(ReportItemsWindowTest, TheEditorComposesFormulasAndStepsDown) {
  {
    platform::db::Table zzkm(path("hsk/zzkm.edb"), platform::settings::table_password());
    ASSERT_TRUE(zzkm.append({u("其他货币资金"), u("真"), u("qthbzj")}));
    ASSERT_TRUE(zzkm.close());
  }
  ReportItemsWindow* w = open_window();
  // A double click on the header opens nothing.
  emit w->资产表->double_clicked(0, 2);
  EXPECT_EQ(w->formula_editor(), nullptr);

  FormulaEditorWindow* e = edit(w, w->资产表, 1, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), u("当前设置对象：资产负债表"));
  EXPECT_EQ(e->加减符号框->currentText(), u("+"));
  EXPECT_EQ(e->统计形式框->currentText(), u("科目余额计算"));
  EXPECT_EQ(e->方向框->currentText(), u("余额数"));
  EXPECT_TRUE(e->结果编辑框->isReadOnly());
  pick_subject(e, u("xj"), 0);
  pick_subject(e, u("yhck"), 0);
  pick_subject(e, u("qthb"), 0);
  EXPECT_EQ(e->结果编辑框->text(), u("+现金y，+银行存款y，+其他货币资金y"));
  EXPECT_TRUE(screenshot(e, "formula_editor.png"));
  e->按钮1->click();
  EXPECT_EQ(w->资产表->text(1, 2), u("$+现金y，+银行存款y，+其他货币资金y"));
  EXPECT_EQ(w->资产表->current_row(), 2);
  EXPECT_EQ(e->结果编辑框->text(), u("+现金y，+银行存款y"));  // row 2's own formula

  // Back up and add a detail term: the cell keeps one "$".
  e->按钮3->click();
  EXPECT_EQ(w->资产表->current_row(), 1);
  pick_subject(e, u("yszk"), 1);
  e->按钮1->click();
  const QString detail = w->资产表->text(1, 2);
  EXPECT_TRUE(detail.startsWith(u("$+现金y，+银行存款y，+其他货币资金y，+应收账款/"))) << detail.toStdString();
  EXPECT_FALSE(detail.startsWith(u("$$")));
  EXPECT_TRUE(detail.endsWith(u("y")));

  // ↑ on row 1 and ← on column 0 stay; ← into the line numbers is text mode.
  w->资产表->set_current_cell(1, 2);
  e->按钮3->click();
  EXPECT_EQ(w->资产表->current_row(), 1);
  e->按钮4->click();
  EXPECT_EQ(w->资产表->current_column(), 1);
  EXPECT_FALSE(e->结果编辑框->isReadOnly());
  EXPECT_FALSE(e->统计形式框->isEnabled());
  QTest::keyClicks(e->结果编辑框, u("5"));
  e->按钮1->click();
  EXPECT_EQ(w->资产表->text(1, 1), u("5"));
  e->按钮4->click();
  e->按钮4->click();
  EXPECT_EQ(w->资产表->current_column(), 0);

  // On the last row "添加" stays there.
  w->资产表->set_current_cell(58, 2);
  emit w->资产表->double_clicked(58, 2);
  e->按钮1->click();
  EXPECT_EQ(w->资产表->current_row(), 58);
}

// The user's double click, as the mouse gives it, opens the editor on the cell and
// no cell editor of the grid beside it: that one would write the text it opened
// with back over what the editor adds. Each cell added stays, through closing the
// editor and saving.
TEST_F(ReportItemsWindowTest, ADoubleClickedCellKeepsWhatTheEditorAdds) {
  ReportItemsWindow* w = open_window();
  const struct {
    const char* what;
    int row;
    int column;
    QString typed;  // a text cell's text; empty: a term of 应收账款 added by its shortcut
    QString cell;
  } cases[] = {
      {"a caption", 3, 0, u("交易性金融资产"), u("交易性金融资产")},
      {"a formula", 2, 2, QString(), u("$+现金y，+银行存款y，+应收账款y")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QModelIndex cell = w->资产表->model()->index(c.row, c.column);
    w->资产表->scrollTo(cell);
    const QPoint at = w->资产表->visualRect(cell).center();
    QTest::mouseClick(w->资产表->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->资产表->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w->资产表->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QPointer<FormulaEditorWindow> e = w->formula_editor();
    ASSERT_NE(e, nullptr);
    if (c.typed.isEmpty()) {
      pick_subject(e, u("yszk"), 0);
    } else {
      e->结果编辑框->selectAll();
      QTest::sendKeyEvent(QTest::Click, e->结果编辑框, Qt::Key_unknown, c.typed, Qt::NoModifier);
    }
    tessaro_test::user_click(e->按钮1);
    EXPECT_EQ(w->资产表->text(c.row, c.column), c.cell);
    e->close();
    QApplication::processEvents();
    EXPECT_EQ(w->资产表->text(c.row, c.column), c.cell);
  }
  script_.press(MessageAnswer::kOk);
  click(w, 2);
  EXPECT_EQ(accounting::load_report_items(path("hsk/bbbj.ini"), StatementKind::kBalanceSheet)[2][0],
            u("交易性金融资产"));
  EXPECT_EQ(accounting::load_report_items(path("hsk/bbbj.ini"), StatementKind::kBalanceSheet)[1][2],
            u("$+现金y，+银行存款y，+应收账款y"));
}

TEST_F(ReportItemsWindowTest, InTableTermsComeFromTheStatementsCaptions) {
  ReportItemsWindow* w = open_window();
  w->选择夹1->setCurrentIndex(1);
  FormulaEditorWindow* e = edit(w, w->利润表, 5, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), u("当前设置对象：利润表"));
  e->统计形式框->setCurrentIndex(1);
  EXPECT_EQ(e->项目显示列表框->count(), 16);
  EXPECT_FALSE(e->一级科目->isEnabled());
  e->加减符号框->setCurrentIndex(1);
  e->项目显示列表框->setCurrentRow(1);
  e->pick_from_list(false);
  EXPECT_EQ(e->结果编辑框->text(), u("-02    减：主营业务成本"));
  e->按钮1->click();
  EXPECT_EQ(w->利润表->text(5, 2), u("%-02    减：主营业务成本"));
  // Row 4's formula is an in-table one: the editor shows it under 表内合计.
  e->按钮3->click();
  e->按钮3->click();
  EXPECT_EQ(e->统计形式框->currentText(), u("表内合计"));
  EXPECT_TRUE(e->结果编辑框->text().startsWith(u("+01一、主营业务收入")));
}

// A formula holds terms of one form: the other form chosen by the keys starts a
// new formula, which the statement counts whole (a subject term under "%" would
// count as 0).
TEST_F(ReportItemsWindowTest, SwitchingTheFormStartsANewFormula) {
  ReportItemsWindow* w = open_window();
  w->选择夹1->setCurrentIndex(1);
  FormulaEditorWindow* e = edit(w, w->利润表, 5, 2);
  ASSERT_NE(e, nullptr);
  struct Case {
    int from_form;
    const char* expected;
  };
  for (const Case& c : {Case{0, "%+01一、主营业务收入"}, Case{1, "$+现金y"}}) {
    SCOPED_TRACE(c.expected);
    w->利润表->set_current_cell(5, 2);
    emit w->利润表->double_clicked(5, 2);
    e->按钮2->click();  // 重设
    e->统计形式框->setCurrentIndex(c.from_form);
    e->加减符号框->setCurrentIndex(0);
    if (c.from_form == 0) {
      pick_subject(e, u("xj"), 0);
      ASSERT_EQ(e->结果编辑框->text(), u("+现金y"));
    } else {
      e->项目显示列表框->setCurrentRow(0);
      e->pick_from_list(false);
      ASSERT_EQ(e->结果编辑框->text(), u("+01一、主营业务收入"));
    }
    // The other form taken from the open list.
    e->统计形式框->setFocus();
    QTest::keyClick(e->统计形式框, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_TRUE(e->统计形式框->view()->isVisible());
    QTest::keyClick(e->统计形式框->view(), c.from_form == 0 ? Qt::Key_End : Qt::Key_Home);
    QTest::keyClick(e->统计形式框->view(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(e->统计形式框->currentIndex(), 1 - c.from_form);
    EXPECT_EQ(e->结果编辑框->text(), QString());
    if (c.from_form == 0) {
      QListWidget* list = e->项目显示列表框;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      QTest::keyClick(list, Qt::Key_Return);
    } else {
      pick_subject(e, u("xj"), 0);
    }
    e->按钮1->click();
    EXPECT_EQ(w->利润表->text(5, 2), u(c.expected));
  }
}

// The in-table sum's captions still listed after the form was switched to
// subject figures: a caption picked from the list is no subject, and composes no
// term (it used to give "+y", a term of no subject at all).
TEST_F(ReportItemsWindowTest, ACaptionPickedAsASubjectComposesNoTerm) {
  ReportItemsWindow* w = open_window();
  w->选择夹1->setCurrentIndex(1);
  FormulaEditorWindow* e = edit(w, w->利润表, 5, 2);
  ASSERT_NE(e, nullptr);
  e->按钮2->click();  // 重设
  e->统计形式框->setCurrentIndex(1);
  e->加减符号框->setCurrentIndex(0);
  ASSERT_GT(e->项目显示列表框->count(), 0);
  const QString caption = e->项目显示列表框->item(0)->text();
  e->统计形式框->setFocus();
  QTest::keyClick(e->统计形式框, Qt::Key_F4);
  QApplication::processEvents();
  QTest::keyClick(e->统计形式框->view(), Qt::Key_Home);
  QTest::keyClick(e->统计形式框->view(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(e->统计形式框->currentIndex(), 0);
  ASSERT_EQ(e->项目显示列表框->item(0)->text(), caption);
  e->项目显示列表框->setFocus();
  e->项目显示列表框->setCurrentRow(0);
  script_.press(MessageAnswer::kOk);
  QTest::keyClick(e->项目显示列表框, Qt::Key_Return);
  if (e->明细列表框->isVisible()) QTest::keyClick(e->明细列表框, Qt::Key_Return);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("“") + caption + u("”不是科目表中的一级科目，请重新选择")});
  EXPECT_EQ(e->结果编辑框->text(), QString());
  EXPECT_FALSE(e->明细列表框->isVisible());
}

// Text pasted into a caption with its line break: 添加 refuses it naming the cell
// (the settings file holds one line a key), the cell and the typing stay; the save
// no longer fails with a message that names no cell.
TEST_F(ReportItemsWindowTest, APastedLineBreakIsRefusedNamingTheCell) {
  ReportItemsWindow* w = open_window();
  const QString third = w->资产表->text(3, 0);
  FormulaEditorWindow* e = edit(w, w->资产表, 3, 0);
  ASSERT_NE(e, nullptr);
  QApplication::clipboard()->setText(u("短期\n投资"));
  e->结果编辑框->setFocus();
  e->结果编辑框->selectAll();
  QTest::keyClick(e->结果编辑框, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(e->结果编辑框->text(), u("短期\n投资"));
  script_.press(MessageAnswer::kOk);
  tessaro_test::user_click(e->按钮1);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("第3行“资产类项目”不能含有换行")});
  EXPECT_EQ(w->资产表->text(3, 0), third);
  EXPECT_EQ(e->结果编辑框->text(), u("短期\n投资"));
  EXPECT_EQ(w->资产表->current_row(), 3);
}

// A formula being composed stays when a key that only moves, or a turn of the
// wheel, meets the closed 统计形式 box: the form is changed (and the formula
// started anew) only by an item taken from its open list, and Escape there
// leaves both as they were.
TEST_F(ReportItemsWindowTest, KeysThatOnlyMoveOverTheFormBoxKeepTheFormulaComposed) {
  ReportItemsWindow* w = open_window();
  w->选择夹1->setCurrentIndex(1);
  FormulaEditorWindow* e = edit(w, w->利润表, 5, 2);
  ASSERT_NE(e, nullptr);
  e->按钮2->click();  // 重设
  e->统计形式框->setCurrentIndex(0);
  e->加减符号框->setCurrentIndex(0);
  pick_subject(e, u("xj"), 0);
  ASSERT_EQ(e->结果编辑框->text(), u("+现金y"));
  QComboBox* form = e->统计形式框;
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Home, Qt::Key_B}) {
    SCOPED_TRACE(key);
    form->setFocus();
    QTest::keyClick(form, key);
    QApplication::processEvents();
    if (form->view()->isVisible()) {
      QTest::keyClick(form->view(), Qt::Key_Down);
      QTest::keyClick(form->view(), Qt::Key_Escape);
      QApplication::processEvents();
    }
    EXPECT_FALSE(form->view()->isVisible());
    EXPECT_EQ(form->currentIndex(), 0);
    EXPECT_EQ(e->结果编辑框->text(), u("+现金y"));
  }
  QWheelEvent wheel(QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form, &wheel);
  EXPECT_EQ(form->currentIndex(), 0);
  EXPECT_EQ(e->结果编辑框->text(), u("+现金y"));
  e->按钮1->click();
  EXPECT_EQ(w->利润表->text(5, 2), u("$+现金y"));
}

// 重设 empties the cell and what 统计形式 and 加减符号 show, not the choices: a
// subject term picked after it, by the 二级科目 drop-down or by the detail list,
// takes the sign and form chosen before (the lists show them again), never a term
// without its sign or a cell without its form. By keys and clicks.
TEST_F(ReportItemsWindowTest, AfterResetATermTakesTheSignAndFormChosenBefore) {
  ReportItemsWindow* w = open_window();
  FormulaEditorWindow* e = edit(w, w->资产表, 1, 2);
  ASSERT_NE(e, nullptr);
  const auto pick_by_drop_down = [e] {
    QComboBox* first = e->一级科目;
    first->setFocus();
    const int at = first->findText(u("现金"));
    ASSERT_GE(at, 0);
    for (int i = first->currentIndex(); i < at; ++i) QTest::keyClick(first, Qt::Key_Down);
    ASSERT_EQ(first->currentText(), u("现金"));
    QComboBox* second = e->二级科目;
    ASSERT_TRUE(second->isEnabled());
    second->setFocus();
    QTest::keyClick(second, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_TRUE(second->view()->isVisible());
    ASSERT_EQ(second->itemText(0), u("留空"));
    QTest::keyClick(second->view(), Qt::Key_Home);
    QTest::keyClick(second->view(), Qt::Key_Return);
    QApplication::processEvents();
  };
  const auto pick_by_detail_list = [e] {
    e->快捷编辑框->setFocus();
    tessaro_test::type_text(e->快捷编辑框, u("xj"));
    QTest::keyClick(e->快捷编辑框, Qt::Key_Return);
    QTest::keyClick(e->项目显示列表框, Qt::Key_Return);
    ASSERT_TRUE(e->明细列表框->isVisible());
    QTest::keyClick(e->明细列表框, Qt::Key_Return);
  };
  const struct {
    const char* what;
    Qt::Key sign_key;  // in 加减符号框: Home "+", End "-"
    std::function<void()> pick;
    QString term;
  } cases[] = {
      {"+ then the drop-down", Qt::Key_Home, pick_by_drop_down, u("+现金y")},
      {"- then the drop-down", Qt::Key_End, pick_by_drop_down, u("-现金y")},
      {"- then the detail list", Qt::Key_End, pick_by_detail_list, u("-现金y")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->资产表->set_current_cell(1, 2);
    emit w->资产表->double_clicked(1, 2);
    e->加减符号框->setFocus();
    QTest::keyClick(e->加减符号框, c.sign_key);
    const QString sign = c.term.left(1);
    ASSERT_EQ(e->加减符号框->currentText(), sign);
    tessaro_test::user_click(e->按钮2);  // 重设
    EXPECT_EQ(e->加减符号框->currentIndex(), -1);
    EXPECT_EQ(e->统计形式框->currentIndex(), -1);
    EXPECT_EQ(w->资产表->text(1, 2), QString());
    c.pick();
    EXPECT_EQ(e->结果编辑框->text(), c.term);
    EXPECT_EQ(e->加减符号框->currentText(), sign);
    EXPECT_EQ(e->统计形式框->currentText(), u("科目余额计算"));
    tessaro_test::user_click(e->按钮1);
    EXPECT_EQ(w->资产表->text(1, 2), u("$") + c.term);
  }
}

// A detail of the 二级科目 drop-down adds its term when it is taken (Enter or a
// click in the list), never at a key that only moves or a turn of the wheel over
// the closed box: those add nothing, the arrows open the list, Escape there
// leaves the result as it was. By keys.
TEST_F(ReportItemsWindowTest, KeysThatOnlyMoveInTheDetailDropDownAddNoTerm) {
  ReportItemsWindow* w = open_window();
  FormulaEditorWindow* e = edit(w, w->资产表, 1, 2);
  ASSERT_NE(e, nullptr);
  QComboBox* first = e->一级科目;
  first->setFocus();
  const int at = first->findText(u("应收账款"));
  ASSERT_GE(at, 0);
  for (int i = first->currentIndex(); i < at; ++i) QTest::keyClick(first, Qt::Key_Down);
  ASSERT_EQ(first->currentText(), u("应收账款"));
  QComboBox* second = e->二级科目;
  second->setFocus();
  QTest::keyClick(second, Qt::Key_F4);
  QApplication::processEvents();
  ASSERT_TRUE(second->view()->isVisible());
  ASSERT_GT(second->count(), 2);
  QTest::keyClick(second->view(), Qt::Key_Home);
  QTest::keyClick(second->view(), Qt::Key_Return);
  QApplication::processEvents();
  const QString taken = e->结果编辑框->text();
  ASSERT_TRUE(taken.endsWith(u("+应收账款y"))) << taken.toStdString();
  ASSERT_FALSE(second->view()->isVisible());
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_A}) {
    SCOPED_TRACE(key);
    second->setFocus();
    QTest::keyClick(second, key);
    QApplication::processEvents();
    if (second->view()->isVisible()) {
      QTest::keyClick(second->view(), Qt::Key_Down);
      QTest::keyClick(second->view(), Qt::Key_Escape);
      QApplication::processEvents();
    }
    EXPECT_FALSE(second->view()->isVisible());
    EXPECT_EQ(e->结果编辑框->text(), taken);
  }
  QWheelEvent wheel(QPointF(5, 5), second->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(second, &wheel);
  EXPECT_EQ(e->结果编辑框->text(), taken);
  // The arrows open the list; there Down and Enter take the first detail.
  QTest::keyClick(second, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_TRUE(second->view()->isVisible());
  QTest::keyClick(second->view(), Qt::Key_Home);
  QTest::keyClick(second->view(), Qt::Key_Down);
  QTest::keyClick(second->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(e->结果编辑框->text(), taken + u("，+应收账款/") + second->itemText(1) + u("y"));
}

TEST_F(ReportItemsWindowTest, ImportRunsOnlyWithTheUnitsTableAndReloadsTheGrids) {
  start_module({u("报表设计")});
  ReportItemsWindow* w = open_window();
  click(w, 6);  // no units table: no window (an unscripted one would fail the test)

  const QString password = platform::settings::table_password();
  ASSERT_TRUE(platform::files::make_folder(path("vmd")));
  ASSERT_TRUE(platform::db::create_table(path("vmd/hsdw.edb"),
                                         {{u("单位名称"), platform::db::FieldType::kText, 40},
                                          {u("单位代码"), platform::db::FieldType::kText, 10}},
                                         password));
  {
    platform::db::Table units(path("vmd/hsdw.edb"), password);
    ASSERT_TRUE(units.append({u("二分店"), u("02")}));
    ASSERT_TRUE(units.close());
  }
  ASSERT_TRUE(platform::files::make_folder(path("hsk/02")));
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/02/bbbj.ini"), u("lrb"), u("左项目字段"), u("甲，乙")));
  script_.drive_modal_as<accounting::SettingsImportWindow>([this](accounting::SettingsImportWindow& import) {
    import.核算单位列表->setCurrentRow(0);
    script_.press(MessageAnswer::kOk);
    import.按钮1->click();
  });
  click(w, 6);
  EXPECT_EQ(script_.shown_texts().last(), u("导入成功"));
  EXPECT_EQ(w->利润表->row_count(), 3);
  EXPECT_EQ(w->利润表->text(2, 0), u("乙"));
}

}  // namespace

namespace {

// Types `text` into a cell of the grid as the user does: a click, the keys, Return.
void type_into(platform::ui::Grid* grid, int row, int column, const QString& text) {
  const QModelIndex cell = grid->model()->index(row, column);
  grid->scrollTo(cell);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
  QTest::keyClick(grid, Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  tessaro_test::type_text(line, text);
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
}

}  // namespace

// Closing with a grid typed in and not saved asks: 取消 stays with the typing,
// 保存 saves each changed statement, 不保存 drops it; nothing typed (or a rename's
// carry only) closes without a question. The import, which reloads every grid,
// asks the same first.
TEST_F(ReportItemsWindowTest, ClosingWithAGridChangedSinceItWasSavedAsksSaveDiscardOrStay) {
  const QString file = path("hsk/bbbj.ini");
  const QStringList stored = accounting::stored_template_keys(file, StatementKind::kBalanceSheet);

  // Nothing typed: no question.
  QPointer<ReportItemsWindow> w = open_window();
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_TRUE(script_.shown_texts().isEmpty());

  w = open_window();
  type_into(w->资产表, 3, 0, u("交易性金融资产"));
  ASSERT_EQ(w->资产表->text(3, 0), u("交易性金融资产"));
  tessaro_test::user_click(w->选择夹1->tabBar(), w->选择夹1->tabBar()->tabRect(1).center());
  type_into(w->利润表, 1, 0, u("一、营业收入"));
  const QString question = u("资产负债表计算模板、利润表计算模板有未保存的修改，是否保存？");

  script_.press(MessageAnswer::kCancel);
  w->close();
  QApplication::processEvents();
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(script_.shown_texts(), QStringList{question});
  EXPECT_EQ(w->资产表->text(3, 0), u("交易性金融资产"));
  EXPECT_EQ(accounting::stored_template_keys(file, StatementKind::kBalanceSheet), stored);

  script_.press(MessageAnswer::kSave);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), 2);
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_TRUE(accounting::stored_template_keys(file, StatementKind::kBalanceSheet)[0].contains(u("交易性金融资产")));
  EXPECT_TRUE(accounting::stored_template_keys(file, StatementKind::kIncome)[0].startsWith(u("一、营业收入，")));

  // 不保存 drops the typing.
  const QStringList saved = accounting::stored_template_keys(file, StatementKind::kBalanceSheet);
  w = open_window();
  type_into(w->资产表, 4, 0, u("应收票据净额"));
  script_.press(MessageAnswer::kDiscard);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), 3);
  EXPECT_EQ(script_.shown_texts().last(), u("资产负债表计算模板有未保存的修改，是否保存？"));
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(accounting::stored_template_keys(file, StatementKind::kBalanceSheet), saved);
}

// The formula editor leaving a cell whose text was typed or composed and not
// added (an arrow button, closing) asks: 取消 stays on the cell with the typing,
// 保存 writes it into the cell first, 不保存 drops it. Nothing typed moves and
// closes without a question.
TEST_F(ReportItemsWindowTest, TheEditorLeavingACellWithTypingNotAddedAsks) {
  ReportItemsWindow* w = open_window();
  QPointer<FormulaEditorWindow> e = edit(w, w->资产表, 3, 0);
  ASSERT_NE(e, nullptr);
  const QString third = w->资产表->text(3, 0);
  const QString fourth = w->资产表->text(4, 0);

  // Moving over cells without typing asks nothing.
  tessaro_test::user_click(e->按钮5);
  tessaro_test::user_click(e->按钮3);
  EXPECT_EQ(w->资产表->current_row(), 3);
  EXPECT_TRUE(script_.shown_texts().isEmpty());

  // A caption typed in text mode, then ↓.
  e->结果编辑框->setFocus();
  e->结果编辑框->selectAll();
  tessaro_test::type_text(e->结果编辑框, u("交易性金融资产"));
  script_.press(MessageAnswer::kCancel);
  tessaro_test::user_click(e->按钮5);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("第3行第1列有未保存的修改，是否保存？")});
  EXPECT_EQ(w->资产表->current_row(), 3);
  EXPECT_EQ(e->结果编辑框->text(), u("交易性金融资产"));
  EXPECT_EQ(w->资产表->text(3, 0), third);

  script_.press(MessageAnswer::kSave);
  tessaro_test::user_click(e->按钮5);
  EXPECT_EQ(w->资产表->text(3, 0), u("交易性金融资产"));
  EXPECT_EQ(w->资产表->current_row(), 4);
  EXPECT_EQ(e->结果编辑框->text(), fourth);

  // Typed on row 4, then the editor closed: 不保存 drops it.
  e->结果编辑框->selectAll();
  tessaro_test::type_text(e->结果编辑框, u("应收票据净额"));
  script_.press(MessageAnswer::kDiscard);
  e->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), 3);
  EXPECT_EQ(w->资产表->text(4, 0), fourth);
  EXPECT_TRUE(e.isNull() || !e->isVisible());

  // A term composed on a formula cell, then the editor closed: 保存 writes it.
  e = edit(w, w->资产表, 5, 2);
  ASSERT_NE(e, nullptr);
  const int before = static_cast<int>(script_.shown_texts().size());
  pick_subject(e, u("xj"), 0);
  const QString composed = e->结果编辑框->text();
  ASSERT_TRUE(composed.endsWith(u("+现金y"))) << composed.toStdString();
  script_.press(MessageAnswer::kSave);
  e->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), before + 1);
  EXPECT_EQ(w->资产表->text(5, 2), u("$") + composed);

  // 重设 empties the cell: the same term composed again is typing, not the cell as found.
  e = edit(w, w->资产表, 5, 2);
  ASSERT_NE(e, nullptr);
  tessaro_test::user_click(e->按钮2);  // 重设
  EXPECT_EQ(w->资产表->text(5, 2), QString());
  pick_subject(e, u("xj"), 0);
  ASSERT_EQ(e->结果编辑框->text(), composed);
  script_.press(MessageAnswer::kSave);
  e->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), before + 2);
  EXPECT_EQ(w->资产表->text(5, 2), u("$") + composed);
  // The window itself now holds typing of its own: closing it is dropped here.
  script_.press(MessageAnswer::kDiscard);
  w->close();
}

namespace {

// A template written by hand: odd forms stored in every key (blanks inside
// items, a full-width line number, an empty item as "0", a term naming a
// subject the chart lacks, an in-table term with the caption's blanks). A caption
// typed on another row and saved leaves every other item exactly as stored,
// unjudged: the save is no refusal for what was stored.
TEST_F(ReportItemsWindowTest, AHandWrittenTemplateSavesBackAsStoredAroundWhatWasTyped) {
  const QString file = path("hsk/bbbj.ini");
  const QString captions = u("收入，  减：成本 ，利润");
  const QString numbers = u("1，２，0");
  const QString formulas = u("$+主营业务收入d ， +其他业务收入d。$-主营业务成本j，+不存在的科目y。%+01收入，-02  减：成本");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftCaptionsKey, captions));
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftLineNumbersKey, numbers));
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftFormulasKey, formulas));
  ASSERT_EQ(platform::settings::ini_read(file, u("lrb"), accounting::kLeftFormulasKey), formulas.trimmed());
  ReportItemsWindow* w = open_window();
  tessaro_test::user_click(w->选择夹1->tabBar(), w->选择夹1->tabBar()->tabRect(1).center());
  ASSERT_EQ(w->利润表->row_count(), 4);
  EXPECT_EQ(w->利润表->text(2, 0), u("  减：成本 "));
  EXPECT_EQ(w->利润表->text(3, 1), QString());
  type_into(w->利润表, 3, 0, u("净利润"));
  script_.press(MessageAnswer::kOk);
  click(w, 2);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("保存完成")});
  EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), accounting::kLeftCaptionsKey), u("收入，  减：成本 ，净利润"));
  EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), accounting::kLeftLineNumbersKey), numbers);
  EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), accounting::kLeftFormulasKey), formulas.trimmed());
}

}  // namespace

namespace {

// A formula typed as people type it, with blanks around it or its terms, or the
// input method's full-width "＄": stored and shown as meant, so that 生成 counts
// it (before, " $+营业收入d" was stored as typed and counted nothing, without a
// word). A formula the file held in such a form is not the user's typing and
// saves back as it was.
TEST_F(ReportItemsWindowTest, AFormulaTypedWithBlanksOrFullWidthSignsIsStoredAsMeant) {
  const QString file = path("hsk/bbbj.ini");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftCaptionsKey, u("收入，其他")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftLineNumbersKey, u("1，2")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftFormulasKey,
                                            u("$+营业成本j。 $+营业外收入d")));
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {" $+营业收入d", "$+营业收入d"},
      {"＄+营业收入d", "$+营业收入d"},
      {"　$ +营业收入d ， +营业外收入d ", "$+营业收入d，+营业外收入d"},
      {" ％+02其他", "%+02其他"},
      {"营业收入", "营业收入"},  // no formula: kept as typed
  };
  ReportItemsWindow* w = open_window();
  tessaro_test::user_click(w->选择夹1->tabBar(), w->选择夹1->tabBar()->tabRect(1).center());
  ASSERT_EQ(w->利润表->row_count(), 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    type_into(w->利润表, 1, accounting::kLeftFormulaColumn, u(c.typed));
    script_.press(MessageAnswer::kOk);
    click(w, 2);
    EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
    EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), accounting::kLeftFormulasKey),
              u(c.stored) + u("。 $+营业外收入d"));
    EXPECT_EQ(w->利润表->text(1, accounting::kLeftFormulaColumn), u(c.stored));
    EXPECT_EQ(w->利润表->text(2, accounting::kLeftFormulaColumn), u(" $+营业外收入d"));
  }
  // Saved as shown: closing asks nothing.
  const qsizetype shown = script_.shown_texts().size();
  w->close();
  EXPECT_EQ(script_.shown_texts().size(), shown);
}

// A formula typed is judged against its own row's stored text only: typed as
// another row's odd stored text (" $+营业外收入d"), or into a row inserted since,
// it is the user's typing and is stored plain; the stored odd text itself, moved
// down by an inserted row, still saves back as stored.
TEST_F(ReportItemsWindowTest, AFormulaTypedAsAnotherRowsStoredTextIsStoredPlain) {
  const QString file = path("hsk/bbbj.ini");
  const QString odd = u(" $+营业外收入d");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftCaptionsKey, u("收入，其他")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), accounting::kLeftLineNumbersKey, u("1，2")));
  ASSERT_TRUE(
      platform::settings::ini_write(file, u("lrb"), accounting::kLeftFormulasKey, u("$+营业成本j。") + odd));
  const int column = accounting::kLeftFormulaColumn;
  struct Case {
    const char* what;
    bool insert_a_row;  // below row 1: the stored odd text moves to row 3
    const char* stored;
  };
  const Case cases[] = {{"typed on another row", false, "$+营业外收入d。 $+营业外收入d"},
                        {"typed into a row inserted above the stored one", true,
                         "$+营业成本j。$+营业外收入d。 $+营业外收入d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(
        platform::settings::ini_write(file, u("lrb"), accounting::kLeftFormulasKey, u("$+营业成本j。") + odd));
    ReportItemsWindow* w = open_window();
    tessaro_test::user_click(w->选择夹1->tabBar(), w->选择夹1->tabBar()->tabRect(1).center());
    ASSERT_EQ(w->利润表->text(2, column), odd);
    int row = 1;
    if (c.insert_a_row) {
      w->利润表->set_current_cell(1, 0);
      click(w, 0);
      ASSERT_EQ(w->利润表->row_count(), 4);
      ASSERT_EQ(w->利润表->text(3, column), odd);
      row = 2;
      type_into(w->利润表, row, 0, u("新项目"));
    }
    type_into(w->利润表, row, column, odd);
    script_.press(MessageAnswer::kOk);
    click(w, 2);
    EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
    EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), accounting::kLeftFormulasKey), u(c.stored));
    EXPECT_EQ(w->利润表->text(row, column), u("$+营业外收入d"));
    w->close();
    QApplication::processEvents();
  }
}

}  // namespace
