// "会计报表项目设置" beside a second copy of itself, beside the statements window
// and under the finance hub: a save writes into bbbj.ini as it is at the save
// and refuses a statement another window saved since it was read; the formula
// editor holds its own opener only and writes into its opener's grid; the
// statements window lays out and computes what was saved, its work tables left
// alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "accounting/reports/formula_editor_window.h"
#include "accounting/reports/report_items_window.h"
#include "accounting/reports/statements_window.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/finance_hub_window.h"
#include "accounting/setup/finance_targets.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/gbk.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "support/user_click.h"

namespace {

using accounting::FormulaEditorWindow;
using accounting::ReportItemsWindow;
using accounting::StatementKind;
using platform::ui::MessageAnswer;
using tessaro_test::user_click;

enum Button { kInsertRow = 0, kSave = 2, kReset = 3, kPrint = 4 };

class ReportItemsSideBySideTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    QString error;
    ASSERT_TRUE(accounting::write_default_report_template(file(), &error)) << error.toStdString();
  }
  QString file() const { return path("hsk/bbbj.ini"); }
  ReportItemsWindow* open_window() {
    auto* w = new ReportItemsWindow(path("hsk"), platform::settings::table_password(), &host_);
    w->open_non_modal(&host_);
    return w;
  }
  // Saves the window's current statement; what it said.
  QString save(ReportItemsWindow* w) {
    script_.press(MessageAnswer::kOk);
    w->工具条1->button(kSave)->click();
    return script_.shown_texts().value(script_.shown_texts().size() - 1);
  }
  QStringList keys(StatementKind kind) const { return accounting::stored_template_keys(file(), kind); }
  static FormulaEditorWindow* edit(ReportItemsWindow* w, platform::ui::Grid* grid, int row, int column) {
    grid->set_current_cell(row, column);
    emit grid->double_clicked(row, column);
    return w->formula_editor();
  }
  // Types a text cell in the editor and adds it.
  static void type_and_add(FormulaEditorWindow* e, const QString& text) {
    e->结果编辑框->setText(text);
    e->按钮1->click();
  }
};

// Both windows read the template; the first saves the balance sheet. The second's
// save of another statement, and a key another window wrote meanwhile, leave
// what is in the file as it is; its balance sheet, read before the first's save,
// would undo that save: refused, the file keeps the first's. The first saves on
// from what it wrote, and a window opened now saves too.
TEST_F(ReportItemsSideBySideTest, ASaveFromAStaleReadIsRefusedAndOtherKeysSurvive) {
  ReportItemsWindow* first = open_window();
  ReportItemsWindow* second = open_window();

  first->资产表->set_text(3, 0, u("交易性金融资产"));
  first->资产表->delete_row(58);
  EXPECT_EQ(save(first), u("保存完成"));
  const QStringList firsts = keys(StatementKind::kBalanceSheet);
  EXPECT_TRUE(firsts[0].contains(u("交易性金融资产")));

  ASSERT_TRUE(platform::settings::ini_write(file(), u("资产负债打印设置"), u("预览"), u("假")));
  second->选择夹1->setCurrentIndex(1);
  second->利润表->set_text(1, 0, u("一、营业收入"));
  EXPECT_EQ(save(second), u("保存完成"));
  EXPECT_EQ(keys(StatementKind::kBalanceSheet), firsts);
  EXPECT_EQ(platform::settings::ini_read(file(), u("资产负债打印设置"), u("预览")), u("假"));
  EXPECT_TRUE(keys(StatementKind::kIncome)[0].startsWith(u("一、营业收入，")));

  second->选择夹1->setCurrentIndex(0);
  second->资产表->set_text(4, 0, u("应收票据净额"));
  EXPECT_EQ(save(second), accounting::template_changed_message(StatementKind::kBalanceSheet));
  EXPECT_EQ(script_.shown_texts().last(),
            u("资产负债表计算模板在本窗口读入后已被另外保存，本次未保存。请关闭本窗口，重新打开后再修改"));
  EXPECT_EQ(keys(StatementKind::kBalanceSheet), firsts);
  EXPECT_EQ(second->资产表->text(4, 0), u("应收票据净额"));  // the user's edit stays on screen
  // Its editor's in-table terms name its own rows, not the first's save.
  FormulaEditorWindow* e = edit(second, second->资产表, 9, 2);
  ASSERT_NE(e, nullptr);
  e->统计形式框->setCurrentIndex(1);
  ASSERT_EQ(e->项目显示列表框->count(), 58);
  EXPECT_EQ(e->项目显示列表框->item(2)->text(), u("短期投资"));
  EXPECT_EQ(e->项目显示列表框->item(3)->text(), u("应收票据净额"));
  e->close();

  first->资产表->set_text(5, 0, u("应收股利净额"));
  EXPECT_EQ(save(first), u("保存完成"));
  EXPECT_TRUE(keys(StatementKind::kBalanceSheet)[0].contains(u("应收股利净额")));
  EXPECT_TRUE(keys(StatementKind::kIncome)[0].startsWith(u("一、营业收入，")));

  ReportItemsWindow* third = open_window();
  EXPECT_EQ(third->资产表->row_count(), 58);
  EXPECT_EQ(third->资产表->text(3, 0), u("交易性金融资产"));
  third->资产表->set_text(6, 0, u("预付账款"));
  EXPECT_EQ(save(third), u("保存完成"));
}

// Two windows under the hub, an editor open on the first: the first takes no
// click, while the second and the hub do. Each editor writes into its own
// opener's grid, and closing one frees its own opener only. Closing the first
// window with its editor open takes the editor with it.
TEST_F(ReportItemsSideBySideTest, TheEditorHoldsItsOwnOpenerOnly) {
  accounting::FinanceHubWindow* hub = accounting::open_finance_module(
      session({u("报表设计")}), {&host_, QRect(10, 60, 800, 480)}, {.mode_flag = 0});
  hub->navigate_finance(static_cast<int>(accounting::FinanceTarget::kReportItems));
  hub->navigate_finance(static_cast<int>(accounting::FinanceTarget::kReportItems));
  const QList<ReportItemsWindow*> windows = host_.findChildren<ReportItemsWindow*>();
  ASSERT_EQ(windows.size(), 2);
  QPointer<ReportItemsWindow> first = windows[0];
  ReportItemsWindow* second = windows[1];
  const QString first_caption = first->资产表->text(3, 0);

  QPointer<FormulaEditorWindow> first_editor = edit(first, first->资产表, 3, 0);
  ASSERT_NE(first_editor, nullptr);
  ASSERT_TRUE(first_editor->isVisible());

  // The opener: no toolbar, no page change, no second editor.
  user_click(first->工具条1->button(kInsertRow));
  user_click(first->工具条1->button(kReset));
  EXPECT_EQ(first->资产表->row_count(), 59);
  const QRect income_tab = first->选择夹1->tabBar()->tabRect(1);
  user_click(first->选择夹1->tabBar(), income_tab.center());
  EXPECT_EQ(first->选择夹1->currentIndex(), 0);
  // The second copy and the hub take theirs.
  second->资产表->set_current_cell(3, 0);
  user_click(second->工具条1->button(kInsertRow));
  EXPECT_EQ(second->资产表->row_count(), 60);
  script_.press(MessageAnswer::kOk);
  user_click(hub->超级按钮316);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("你没有操作权限")});

  // Each editor writes into its own opener's grid.
  type_and_add(first_editor, u("交易性金融资产"));
  EXPECT_EQ(first->资产表->text(3, 0), u("交易性金融资产"));
  EXPECT_EQ(second->资产表->text(3, 0), first_caption);
  QPointer<FormulaEditorWindow> second_editor = edit(second, second->资产表, 5, 0);
  ASSERT_NE(second_editor, nullptr);
  EXPECT_NE(second_editor, first_editor);
  type_and_add(second_editor, u("应收股利净额"));
  EXPECT_EQ(second->资产表->text(5, 0), u("应收股利净额"));
  EXPECT_NE(first->资产表->text(5, 0), u("应收股利净额"));

  // Closing the second's editor frees the second, not the first.
  second_editor->close();
  QApplication::processEvents();
  EXPECT_TRUE(second->工具条1->isEnabled());
  EXPECT_FALSE(first->工具条1->isEnabled());
  user_click(first->工具条1->button(kInsertRow));
  EXPECT_EQ(first->资产表->row_count(), 59);

  // The first closes with its editor open, its typing dropped: both go, the second works on.
  script_.press(MessageAnswer::kDiscard);
  first->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(first_editor.isNull());
  second->资产表->set_current_cell(1, 0);
  user_click(second->工具条1->button(kInsertRow));
  EXPECT_EQ(second->资产表->row_count(), 61);
  QPointer<FormulaEditorWindow> again = edit(second, second->资产表, 2, 0);
  ASSERT_NE(again, nullptr);
  type_and_add(again, u("其他货币资金"));
  EXPECT_EQ(second->资产表->text(2, 0), u("其他货币资金"));
  again->close();
  QApplication::processEvents();
  EXPECT_TRUE(second->工具条1->isEnabled());
}

// A subject and a detail renamed in 会计设置 while the report item window, its
// formula editor and the statements window are open. What each holds follows
// the new names: the grids (terms loaded, terms composed since), the formula
// being built, the editor's subject list, the statements laid out. So a save
// writes what its user changed under the names of now, also into a statement
// the rename carried in the file (not refused as another window's save), and
// into one it did not (the old name never written back); "生成" still counts
// the renamed subject.
TEST_F(ReportItemsSideBySideTest, ARenameMeanwhileIsSavedUnderTheNameOfNow) {
  start_module({u("科目设置")});
  const accounting::SettingsRights rights = accounting::settings_rights_at_opening();
  ASSERT_TRUE(accounting::add_first_level_subject(rights, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ASSERT_TRUE(accounting::add_three_column_detail(rights, {u("银行存款"), std::nullopt, u("招商银行"), u("真")}).done);
  QStringList income = platform::settings::ini_read(file(), u("lrb"), accounting::kLeftFormulasKey).split(u("。"));
  income[0] = u("$+营业收入d，+银行存款/招商银行y");
  ASSERT_TRUE(platform::settings::ini_write(file(), u("lrb"), accounting::kLeftFormulasKey, income.join(u("。"))));

  auto* statements = new accounting::StatementsWindow(
      accounting::statement_files(path("hsk"), platform::settings::table_password()), u("澜禾服饰"),
      QDate(2008, 8, 20), &host_);
  statements->open_non_modal(&host_);
  statements->主要报表选择夹->setCurrentIndex(1);
  statements->工具条1->button(0)->click();  // 打开模版

  ReportItemsWindow* w = open_window();
  const auto double_click = [](platform::ui::Grid* grid, int row, int column) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    // What a user's double click delivers: press, release, double click, release.
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  const auto show_page = [w](int page) {
    tessaro_test::user_click(w->选择夹1->tabBar(), w->选择夹1->tabBar()->tabRect(page).center());
  };
  // Picks the subject of `shortcut` and the detail `down` entries below 留空, by the keys.
  const auto pick = [](FormulaEditorWindow* e, const QString& shortcut, int down) {
    e->快捷编辑框->setFocus();
    QTest::keyClicks(e->快捷编辑框, shortcut);
    QTest::keyClick(e->快捷编辑框, Qt::Key_Return);
    QTest::keyClick(e->项目显示列表框, Qt::Key_Return);
    for (int i = 0; i < down; ++i) QTest::keyClick(e->明细列表框, Qt::Key_Down);
    QTest::keyClick(e->明细列表框, Qt::Key_Return);
  };

  // The profit distribution statement, which names neither, takes a term of the subject.
  show_page(2);
  ASSERT_EQ(w->current_report_grid(), w->利润分配表);
  ASSERT_TRUE(w->利润分配表->isVisible());
  double_click(w->利润分配表, 2, 2);
  EXPECT_EQ(w->利润分配表->current_row(), 2);
  QPointer<FormulaEditorWindow> e = w->formula_editor();
  ASSERT_NE(e, nullptr);
  pick(e, u("ggxc"), 0);
  EXPECT_EQ(e->结果编辑框->text(), u("+广告宣传费y"));
  user_click(e->按钮1);
  EXPECT_EQ(w->利润分配表->text(2, 2), u("$+广告宣传费y"));
  e->close();
  QApplication::processEvents();
  // The income statement: a term of the detail half built.
  show_page(1);
  double_click(w->利润表, 5, 2);
  e = w->formula_editor();
  ASSERT_NE(e, nullptr);
  pick(e, u("yhck"), 4);
  EXPECT_EQ(e->结果编辑框->text(), u("+银行存款/招商银行y"));

  ASSERT_TRUE(accounting::change_first_level_subject(rights, u("广告宣传费"), {u("广告费用"), u("ggfy"), true, false})
                  .done);
  ASSERT_TRUE(
      accounting::rename_three_column_detail(rights, {u("银行存款"), u("招商银行"), u("招行"), u("真")}).done);

  EXPECT_EQ(e->结果编辑框->text(), u("+银行存款/招行y"));
  EXPECT_EQ(e->一级科目->findText(u("广告宣传费")), -1);
  EXPECT_GE(e->一级科目->findText(u("广告费用")), 0);
  EXPECT_EQ(e->未知科目标签->text(), QString());
  user_click(e->按钮1);
  EXPECT_EQ(w->利润表->text(5, 2), u("$+银行存款/招行y"));
  EXPECT_EQ(w->利润表->text(1, 2), u("$+营业收入d，+银行存款/招行y"));
  EXPECT_EQ(w->利润分配表->text(2, 2), u("$+广告费用y"));
  e->close();
  QApplication::processEvents();

  // Both statements saved, under the names of now.
  EXPECT_EQ(save(w), u("保存完成"));
  show_page(2);
  EXPECT_EQ(save(w), u("保存完成"));
  const QStringList saved_income =
      platform::settings::ini_read(file(), u("lrb"), accounting::kLeftFormulasKey).split(u("。"));
  EXPECT_EQ(saved_income.value(0), u("$+营业收入d，+银行存款/招行y"));
  EXPECT_EQ(saved_income.value(4), u("$+银行存款/招行y"));
  EXPECT_EQ(platform::settings::ini_read(file(), u("lrfpb"), accounting::kLeftFormulasKey).split(u("。")).value(1),
            u("$+广告费用y"));
  QFile templates(file());
  ASSERT_TRUE(templates.open(QIODevice::ReadOnly));
  const QString text = platform::text::from_gbk(templates.readAll());
  EXPECT_FALSE(text.contains(u("广告宣传费")));
  EXPECT_FALSE(text.contains(u("招商银行")));

  // The statement laid out before the rename counts the detail under its new name:
  // "生成" says nothing of a subject the chart lacks.
  EXPECT_EQ(statements->statements().page(StatementKind::kIncome).tmpl.left.formulas.value(0),
            u("$+营业收入d，+银行存款/招行y"));
  statements->工具条1->button(1)->click();
}

// The subjects a shortcut search listed in the formula editor before a rename in
// 会计设置 are offered under their names of now: a subject picked from that list
// after the rename composes its term under the new name, never the old one the
// chart no longer holds.
TEST_F(ReportItemsSideBySideTest, ASubjectListedBeforeARenameIsPickedUnderItsNameOfNow) {
  start_module({u("科目设置")});
  const accounting::SettingsRights rights = accounting::settings_rights_at_opening();
  ASSERT_TRUE(accounting::add_first_level_subject(rights, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ReportItemsWindow* w = open_window();
  QPointer<FormulaEditorWindow> e = edit(w, w->资产表, 3, 2);
  ASSERT_NE(e, nullptr);
  e->快捷编辑框->setFocus();
  QTest::keyClicks(e->快捷编辑框, u("ggxc"));
  ASSERT_EQ(e->项目显示列表框->count(), 1);
  ASSERT_EQ(e->项目显示列表框->item(0)->text(), u("广告宣传费"));

  ASSERT_TRUE(accounting::change_first_level_subject(rights, u("广告宣传费"), {u("广告费用"), u("ggfy"), true, false})
                  .done);
  EXPECT_EQ(e->项目显示列表框->item(0)->text(), u("广告费用"));
  QTest::keyClick(e->快捷编辑框, Qt::Key_Return);
  QTest::keyClick(e->项目显示列表框, Qt::Key_Return);
  ASSERT_TRUE(e->明细列表框->isVisible());
  QTest::keyClick(e->明细列表框, Qt::Key_Return);
  EXPECT_TRUE(e->结果编辑框->text().endsWith(u("+广告费用y"))) << e->结果编辑框->text().toStdString();
  EXPECT_EQ(e->未知科目标签->text(), QString());
  user_click(e->按钮1);
  EXPECT_TRUE(w->资产表->text(3, 2).endsWith(u("+广告费用y")));
  e->close();
  QApplication::processEvents();
  EXPECT_EQ(save(w), u("保存完成"));
}

// A subject and a bank detail deleted while the window holds unsaved terms naming
// them (the delete passes: no stored formula names them yet): the save says which
// terms name what the chart lost and writes nothing; the terms the template held
// already, and terms naming what the chart holds, still save.
TEST_F(ReportItemsSideBySideTest, TermsNamingASubjectDeletedMeanwhileAreNotSaved) {
  start_module({u("科目设置")});
  const accounting::SettingsRights rights = accounting::settings_rights_at_opening();
  ASSERT_TRUE(accounting::add_first_level_subject(rights, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ASSERT_TRUE(accounting::add_three_column_detail(rights, {u("银行存款"), std::nullopt, u("招商银行"), u("真")}).done);

  ReportItemsWindow* w = open_window();
  const auto double_click = [](platform::ui::Grid* grid, int row, int column) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  const auto pick = [](FormulaEditorWindow* e, const QString& shortcut, int down) {
    e->快捷编辑框->setFocus();
    QTest::keyClicks(e->快捷编辑框, shortcut);
    QTest::keyClick(e->快捷编辑框, Qt::Key_Return);
    QTest::keyClick(e->项目显示列表框, Qt::Key_Return);
    for (int i = 0; i < down; ++i) QTest::keyClick(e->明细列表框, Qt::Key_Down);
    QTest::keyClick(e->明细列表框, Qt::Key_Return);
  };
  const auto show_page = [w](int page) {
    tessaro_test::user_click(w->选择夹1->tabBar(), w->选择夹1->tabBar()->tabRect(page).center());
  };
  const QStringList stored_income = keys(StatementKind::kIncome);
  const QStringList stored_distribution = keys(StatementKind::kDistribution);

  // The profit distribution statement takes a term of the subject into its grid.
  show_page(2);
  double_click(w->利润分配表, 2, 2);
  QPointer<FormulaEditorWindow> e = w->formula_editor();
  ASSERT_NE(e, nullptr);
  pick(e, u("ggxc"), 0);
  user_click(e->按钮1);
  ASSERT_EQ(w->利润分配表->text(2, 2), u("$+广告宣传费y"));
  e->close();
  QApplication::processEvents();
  // The income statement: a term of the bank detail, still in the editor.
  show_page(1);
  double_click(w->利润表, 5, 2);
  e = w->formula_editor();
  ASSERT_NE(e, nullptr);
  pick(e, u("yhck"), 4);
  ASSERT_EQ(e->结果编辑框->text(), u("+银行存款/招商银行y"));

  // Another window deletes both: no stored formula names them.
  EXPECT_TRUE(accounting::delete_first_level_subject(rights, u("广告宣传费")).done);
  EXPECT_TRUE(accounting::delete_three_column_detail(rights, {u("银行存款"), u("招商银行"), {}, {}}).done);

  user_click(e->按钮1);
  ASSERT_EQ(w->利润表->text(5, 2), u("$+银行存款/招商银行y"));
  e->close();
  QApplication::processEvents();

  // Each save says which terms name what the chart lost, and writes nothing.
  const auto refused_save = [this, w](const QString& term) {
    const qsizetype shown = script_.shown_texts().size();
    script_.press(MessageAnswer::kOk);
    user_click(w->工具条1->button(kSave));
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    const QString refusal = script_.shown_texts().last();
    EXPECT_TRUE(refusal.startsWith(u("以下公式项目的科目不在科目表中"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(term)) << refusal.toStdString();
  };
  refused_save(u("第5行：+银行存款/招商银行y"));
  EXPECT_EQ(keys(StatementKind::kIncome), stored_income);
  EXPECT_EQ(w->利润表->text(5, 2), u("$+银行存款/招商银行y"));  // the user's work stays on screen
  show_page(2);
  refused_save(u("第2行：+广告宣传费y"));
  EXPECT_EQ(keys(StatementKind::kDistribution), stored_distribution);

  // A term naming what the chart holds saves beside what the template held already.
  w->利润分配表->set_text(2, 2, u("$+银行存款y"));
  EXPECT_EQ(save(w), u("保存完成"));
  EXPECT_EQ(platform::settings::ini_read(file(), u("lrfpb"), accounting::kLeftFormulasKey).split(u("。")).value(1),
            u("$+银行存款y"));
}

// The statements window open beside: its next "打开模版" lays out the saved
// template and "生成" computes with it; until then it keeps the rows it shows
// and their formulas.
TEST_F(ReportItemsSideBySideTest, TheStatementsWindowComputesWithWhatWasSaved) {
  auto* statements = new accounting::StatementsWindow(
      accounting::statement_files(path("hsk"), platform::settings::table_password()), u("澜禾服饰"),
      QDate(2008, 8, 20), &host_);
  statements->open_non_modal(&host_);
  auto click = [statements](int button) { statements->工具条1->button(button)->click(); };
  click(0);
  click(1);
  ASSERT_EQ(statements->资产表->text(2, 0), u("货币资金"));
  ASSERT_EQ(statements->资产表->text(2, 2), u("64,200.00"));  // 现金 8200 + 银行存款 56000

  ReportItemsWindow* items = open_window();
  ASSERT_EQ(items->资产表->text(2, 0), u("货币资金"));
  items->资产表->set_text(2, 0, u("库存现金"));
  items->资产表->set_text(2, 2, u("$+现金y"));
  EXPECT_EQ(save(items), u("保存完成"));
  ASSERT_TRUE(platform::settings::ini_write(file(), u("资产负债整体设置"), u("预览"), u("假")));
  items->工具条1->button(kPrint)->click();

  // "生成" alone: the rows on screen with the formulas they were laid out with.
  click(1);
  EXPECT_EQ(statements->资产表->text(2, 0), u("货币资金"));
  EXPECT_EQ(statements->资产表->text(2, 2), u("64,200.00"));
  // "打开模版", "生成": the saved template.
  click(0);
  EXPECT_EQ(statements->资产表->text(2, 0), u("库存现金"));
  click(1);
  EXPECT_EQ(statements->资产表->text(2, 2), u("8,200.00"));
  EXPECT_EQ(statements->资产表->row_count(), 59);
}

}  // namespace
