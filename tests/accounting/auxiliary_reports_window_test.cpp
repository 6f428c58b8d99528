/*
 * Drives the auxiliary reports window as a user would, through list picks, a key press and button
 * clicks, and reads the outcome back from its grids, labels and lists. The fixture fixes the date
 * at 7 May 2024 and stores a small balanced set of opening balances and vouchers, from which the
 * expected figures follow. Message boxes are answered by a script, so an answer has to be queued
 * before the action that raises its box. Two tests rename a subject under an open window, one
 * behind its back and one with the notice sent.
 */
#include "accounting/reports/auxiliary_reports_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <tuple>

#include "core/shared/references.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "report_test_support.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using accounting::AuxiliaryReportsWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

QStringList items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QStringList row(const platform::ui::Grid* grid, int r) {
  QStringList out;
  for (int c = 0; c < grid->column_count(); ++c) out << grid->text(r, c);
  return out;
}

class AuxiliaryReportsWindowTest : public report_test::ReportTest {
 protected:
  // The base set-up comes first because the lines after it write into the books through files_.
  // The clock is fixed before a window is opened, since open() passes today() and the period boxes
  // and titles are checked against May 2024.
  void SetUp() override {
    ReportTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    add_detail(files_.three_column_details(), u("应收账款"), u("A"), "真");
    add_detail(files_.three_column_details(), u("应收账款"), u("B"), "真");
    // The opening 500 of 应收账款 is stored twice, once under detail A for the partner report and once
    // with an empty detail for the balance tables. The 500 of 实收资本 on the credit side keeps the
    // opening in balance.
    store_balance(2023, 12, u("应收账款"), u("A"), 500, 0, u("真"));
    store_balance(2023, 12, u("应收账款"), "", 500, 0, u("真"));
    store_balance(2023, 12, u("实收资本"), "", 0, 500, u("假"));
    // Subject lines and their detail lines are stored side by side with equal amounts. The pair
    // dated July lies after the window's month: it must stay out of the figures up to May but
    // shows in the report of the whole year, so the two can be told apart.
    store({line(2024, 5, 1, u("应收账款"), 300, 0), detail_line(2024, 5, 1, u("应收账款"), u("A"), 300, 0),
           line(2024, 5, 1, u("主营业务收入"), 0, 300, u("假")),
           line(2024, 5, 2, u("银行存款"), 50, 0), detail_line(2024, 5, 2, u("银行存款"), u("工商银行"), 50, 0),
           line(2024, 5, 2, u("应收账款"), 0, 50), detail_line(2024, 5, 2, u("应收账款"), u("B"), 0, 50),
           line(2024, 7, 3, u("现金"), 10, 0), line(2024, 7, 3, u("实收资本"), 0, 10, u("假"))});
  }
  void TearDown() override {
    // Replaces the fixed date, which would otherwise carry over into later tests of the same
    // process.
    platform::text::set_clock_for_tests(QDateTime());
    ReportTest::TearDown();
  }

  std::unique_ptr<AuxiliaryReportsWindow> open() {
    auto w = std::make_unique<AuxiliaryReportsWindow>(files_, platform::text::today());
    w->show();
    QApplication::processEvents();
    return w;
  }
  // The subject renamed in its details, voucher lines and detail balances.
  void rename_in_books(const QString& before, const QString& after) {
    // Voucher lines hold the subject in two fields, and both must change or a line would name two
    // different subjects. No window is told here; a test that wants the notice sends it itself.
    for (const auto& [table_path, fields] :
         {std::pair{files_.three_column_details(), QStringList{u("总账科目")}},
          std::pair{files_.voucher_table(), QStringList{u("总账科目"), u("核算科目")}},
          std::pair{files_.books_folder + u("/mxbb.edb"), QStringList{u("总账科目")}}}) {
      platform::db::Table table;
      ASSERT_TRUE(table.open(table_path, files_.password)) << table.error().toStdString();
      for (const QString& field : fields)
        ASSERT_TRUE(table.replace(platform::db::eq(field, before), field, after));
    }
  }
  // The text must match exactly one item. A failed ASSERT leaves only this helper, not the calling
  // test, which then goes on with the old selection.
  static void pick(QListWidget* list, const char* text) {
    const auto found = list->findItems(u(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.first());
  }

  // Belongs to the fixture, so it outlives the window each test holds in a local variable and is
  // still there for boxes raised while that window closes.
  DialogScript script_;
};

TEST_F(AuxiliaryReportsWindowTest, OpensOnTodayWithTheSubjectsOfTheDetailTable) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), u("辅助报表"));
  EXPECT_EQ(w->size(), QSize(800, 600));
  EXPECT_EQ(QStringList({w->往来年->text(), w->往来月->text(), w->往来日->text()}), QStringList({"2024", "5", "7"}));
  EXPECT_EQ(w->报表选择夹->currentIndex(), 0);
  EXPECT_EQ(w->报表选择夹->tabText(0), u("往来明细报表"));
  EXPECT_EQ(w->标签33->text(), u("待定标题"));
  // 银行存款 has two detail subjects and is listed once.
  const QStringList subjects = {u("银行存款"), u("应付账款"), u("应收账款")};
  EXPECT_EQ(items(w->导航列表框1), subjects);
  QStringList combo;
  for (int i = 0; i < w->组合框3->count(); ++i) combo << w->组合框3->itemText(i);
  EXPECT_EQ(combo, subjects);
  EXPECT_EQ(w->导航列表框->count(), 0);
  EXPECT_EQ(row(w->往来汇总表, 0), QStringList({u("总账科目"), u("明细科目"), u("往来余额")}));
  EXPECT_EQ(w->往来汇总表->width(), 403);
  EXPECT_EQ(QList<int>({w->往来汇总表->column_width(0), w->往来汇总表->column_width(1), w->往来汇总表->column_width(2)}),
            QList<int>({120, 120, 141}));
  EXPECT_EQ(w->平衡表->width(), 761);
  // Four columns on either side of the 30 wide separator, column 4, with the same widths left and
  // right: 121, 76, 76, 76.
  QList<int> widths;
  for (int c = 0; c < 9; ++c) widths << w->平衡表->column_width(c);
  EXPECT_EQ(widths, QList<int>({121, 76, 76, 76, 30, 121, 76, 76, 76}));
  EXPECT_EQ(row(w->平衡表, 0), accounting::kBalanceCaptions);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(AuxiliaryReportsWindowTest, AnEmptyDetailTableLeavesBothListsEmpty) {
  {
    // The block ends the table's life before the window opens and reads the emptied file.
    platform::db::Table slkm(files_.three_column_details(), password_);
    ASSERT_TRUE(slkm.zap());
  }
  auto w = open();
  EXPECT_EQ(w->导航列表框1->count(), 0);
  EXPECT_EQ(w->组合框3->count(), 0);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(AuxiliaryReportsWindowTest, PartnerDetailOfAListedSubjectAndAContinuousReport) {
  auto w = open();
  pick(w->导航列表框1, "应收账款");
  EXPECT_EQ(w->标签33->text(), u("2024年5月应收账款明细报表"));
  EXPECT_EQ(w->组合框3->currentText(), u("应收账款"));
  // Caption, A, B and total. A is 500 brought forward plus 300 in May, 800; B is 0 less 50; the
  // total is 800 - 50 = 750.
  ASSERT_EQ(w->往来汇总表->row_count(), 4);
  EXPECT_EQ(row(w->往来汇总表, 1), QStringList({u("应收账款"), u("A"), u("800")}));
  EXPECT_EQ(row(w->往来汇总表, 3), QStringList({u(""), u("合计"), u("750")}));
  EXPECT_TRUE(w->往来汇总表->read_only(3, 2));
  // The report follows the keys too, and back.
  w->导航列表框1->setFocus();
  // The key must lead to a row that exists. 应收账款 is the last of three, row 2, so there is no row 3
  // and Key_Up is sent, landing on 应付账款.
  const int listed = w->导航列表框1->currentRow();
  QTest::keyClick(w->导航列表框1, listed + 1 < w->导航列表框1->count() ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_NE(w->组合框3->currentText(), u("应收账款"));
  EXPECT_EQ(w->标签33->text(), u("2024年5月%1明细报表").arg(w->导航列表框1->currentItem()->text()));
  pick(w->导航列表框1, "应收账款");
  EXPECT_EQ(w->标签33->text(), u("2024年5月应收账款明细报表"));

  // 应收账款 and then 银行存款 into the continuous list.
  w->按钮4->click();
  pick(w->导航列表框1, "银行存款");
  w->按钮4->click();
  EXPECT_EQ(items(w->导航列表框), QStringList({u("应收账款"), u("银行存款")}));
  EXPECT_EQ(items(w->导航列表框1), QStringList({u("应付账款")}));
  w->按钮31->click();
  EXPECT_EQ(w->标签33->text(), u("2024年5月往来综合明细表"));
  // Each subject keeps its own total instead of one for the whole list: caption, three rows for
  // 应收账款, then 工商银行 and its total, 1 + 3 + 2 = 6.
  ASSERT_EQ(w->往来汇总表->row_count(), 6);
  EXPECT_EQ(row(w->往来汇总表, 4), QStringList({u("银行存款"), u("工商银行"), u("50")}));
  EXPECT_EQ(row(w->往来汇总表, 5), QStringList({u(""), u("合计"), u("50")}));

  // An empty period box is said once for the whole list.
  w->往来月->clear();
  // Only one answer is queued although two subjects are in the list, so a second message would
  // find none left. The earlier report must not stay on view either: just the caption row remains.
  script_.press(MessageAnswer::kOk);
  w->按钮31->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请填写会计时间")});
  EXPECT_EQ(w->往来汇总表->row_count(), 1);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A subject the lists showed that is renamed while the window is open (its details,
// balances and voucher lines carried to the new name) gives no silently empty
// report: its report and the continuous one say it is gone, and the lists are read
// again, the continuous list keeping what is still there.
TEST_F(AuxiliaryReportsWindowTest, ASubjectRenamedSinceTheListsWereReadIsSaid) {
  auto w = open();
  pick(w->导航列表框1, "应收账款");
  w->按钮4->click();
  pick(w->导航列表框1, "银行存款");
  w->按钮4->click();
  const QString before = u("应收账款");
  const QString after = u("应收款项");
  // Written straight to the tables with no notice sent, so the window still holds the old name
  // when the button is pressed.
  rename_in_books(before, after);
  script_.press(MessageAnswer::kOk);
  w->按钮31->click();
  QApplication::processEvents();
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].text, accounting::gone_partner_subject_message(before));
  EXPECT_EQ(script_.shown()[0].icon, platform::ui::MessageIcon::kWarning);
  EXPECT_EQ(items(w->导航列表框), QStringList({u("银行存款")}));
  QStringList listed = items(w->导航列表框1);
  // Both sides are sorted because only the membership of the list read again is checked here, not
  // its order.
  listed.sort();
  QStringList expected{after, u("应付账款")};
  expected.sort();
  EXPECT_EQ(listed, expected) << listed.join(",").toStdString();
  EXPECT_EQ(w->组合框3->findText(before), -1);
  EXPECT_GE(w->组合框3->findText(after), 0);
  pick(w->导航列表框1, "应收款项");
  // The figures followed the rename: A still shows 500 + 300 = 800 under the new name, and the
  // message count stays at one.
  ASSERT_EQ(w->往来汇总表->row_count(), 4);
  EXPECT_EQ(row(w->往来汇总表, 1), QStringList({after, u("A"), u("800")}));
  EXPECT_EQ(script_.shown().size(), 1u);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// A subject renamed in 会计设置 while the window is open (the rename carried, then
// told to the windows that hold names) keeps its place in the lists under its
// new name: chosen for the continuous report, it stays chosen and is reported.
TEST_F(AuxiliaryReportsWindowTest, ASubjectRenamedInTheSettingsStaysChosenUnderItsNewName) {
  auto w = open();
  pick(w->导航列表框1, "应收账款");
  w->按钮4->click();
  pick(w->导航列表框1, "银行存款");
  w->按钮4->click();
  ASSERT_EQ(items(w->导航列表框), QStringList({u("应收账款"), u("银行存款")}));
  const QString before = u("应收账款");
  const QString after = u("应收款项");
  rename_in_books(before, after);
  // Stands in for the notice after a committed rename; its result is not needed. The lists are
  // checked right after the call with no events processed between, so the window has to take over
  // the new name within the call itself.
  std::ignore = core::formula_renames_committed(core::RecordKind::kFirstLevelSubject, {{}, before, {}},
                                                {{}, after, {}});
  EXPECT_EQ(items(w->导航列表框), QStringList({after, u("银行存款")}));
  EXPECT_EQ(w->组合框3->findText(before), -1);
  EXPECT_GE(w->组合框3->findText(after), 0);
  w->按钮31->click();
  QApplication::processEvents();
  EXPECT_TRUE(script_.shown().empty());
  QStringList subjects;
  // Starts at 1 to skip the captions. Total rows have an empty first column, hence contains() and
  // not a comparison of the whole list.
  for (int r = 1; r < w->往来汇总表->row_count(); ++r) subjects << w->往来汇总表->text(r, 0);
  EXPECT_TRUE(subjects.contains(after)) << subjects.join(",").toStdString();
  EXPECT_TRUE(subjects.contains(u("银行存款"))) << subjects.join(",").toStdString();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(AuxiliaryReportsWindowTest, MovingSubjectsBetweenTheLists) {
  auto w = open();
  // Nothing is selected in a fresh window, so each button raises its own message and neither list
  // changes.
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w->按钮4->click();
  w->按钮6->click();
  EXPECT_EQ(script_.shown_texts(), QStringList({u("请选择添加对象"), u("请选择减少对象")}));
  EXPECT_EQ(w->导航列表框1->count(), 3);
  EXPECT_EQ(w->导航列表框->count(), 0);

  // Moving the middle item selects the one now in its place; the last leaves none.
  pick(w->导航列表框1, "应付账款");
  // 应付账款 is row 1 of three; once it has gone, 应收账款 moves up to row 1 and becomes current. The
  // second click therefore moves it without another pick, and as no row 1 is left then, the
  // selection ends empty.
  w->按钮4->click();
  EXPECT_EQ(w->导航列表框1->currentItem()->text(), u("应收账款"));
  w->按钮4->click();
  EXPECT_EQ(items(w->导航列表框1), QStringList({u("银行存款")}));
  EXPECT_EQ(w->导航列表框1->selectedItems().size(), 0);
  pick(w->导航列表框1, "银行存款");
  w->按钮4->click();
  EXPECT_EQ(w->导航列表框1->count(), 0);
  EXPECT_EQ(items(w->导航列表框), QStringList({u("应付账款"), u("应收账款"), u("银行存款")}));

  // Back: to the end of the list, not to its sorted place.
  pick(w->导航列表框, "应付账款");
  w->按钮6->click();
  pick(w->导航列表框, "银行存款");
  w->按钮6->click();
  EXPECT_EQ(items(w->导航列表框1), QStringList({u("应付账款"), u("银行存款")}));
  EXPECT_EQ(w->导航列表框->selectedItems().size(), 0);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(AuxiliaryReportsWindowTest, BalanceTablesFillTheGridWithAGreySeparator) {
  auto w = open();
  w->报表选择夹->setCurrentIndex(1);
  w->本年累计钮->click();
  EXPECT_EQ(w->标题标签->text(), u("2024年5月本年累计试算平衡表"));
  ASSERT_EQ(w->平衡表->row_count(), 4);
  // Opening balances count towards the side they stand on: 500 + 300 = 800 debit, less 50 credit,
  // leaves 750. The July voucher is left out, so 现金 has no row and 实收资本 stays at 500.
  EXPECT_EQ(row(w->平衡表, 1), QStringList({u("应收账款"), "800", "50", "750", "", u("主营业务收入"), "0", "300", "300"}));
  EXPECT_EQ(row(w->平衡表, 2), QStringList({u("银行存款"), "50", "0", "50", "", u("实收资本"), "0", "500", "500"}));
  EXPECT_EQ(row(w->平衡表, 3), QStringList({u("累计："), "850", "50", "800", "", u("累计："), "0", "800", "800"}));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(w->平衡表->background(r, 4), 15527148) << r;

  // This report leaves out the opening balances but takes in July although the title names May:
  // debit 300 + 50 + 10 = 360, less 50 gives 310, against 300 + 10 = 310 on the right.
  w->当月合计钮1->click();
  EXPECT_EQ(w->标题标签->text(), u("2024年5月本年实际发生平衡表"));
  EXPECT_EQ(row(w->平衡表, w->平衡表->row_count() - 1),
            QStringList({u("累计："), "360", "50", "310", "", u("累计："), "0", "310", "310"}));

  // Digits written as Chinese characters are not accepted as a year; the grid drops the previous
  // report and keeps only its captions.
  w->往来年->setText(u("二〇二四"));
  script_.press(MessageAnswer::kOk);
  w->当月合计钮->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("年度只能是整数")});
  EXPECT_EQ(w->平衡表->row_count(), 1);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(AuxiliaryReportsWindowTest, BothGridsPrintAsShown) {
  // A missing pdftotext skips the test, as does a shell that cannot be started, since execute()
  // then returns a negative value.
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0)
    GTEST_SKIP() << "pdftotext is not installed";
  auto w = open();
  w->组合框3->setCurrentIndex(w->组合框3->findText(u("应收账款")));
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it to have the report built.
  emit w->组合框3->activated(w->组合框3->currentIndex());
  w->本年累计钮->click();
  const struct {
    bool partner;
    QStringList words;
  } prints[] = {{true, {u("往来汇总"), u("往来余额"), u("800"), u("合计"), u("750")}},
                {false, {u("2024年5月本年累计试算平衡表"), u("负债权益科目"), u("主营业务收入"), u("累计：")}}};
  for (const auto& p : prints) {
    platform::print::Report report;
    platform::print::PageSetup page;
    ASSERT_TRUE(p.partner ? w->lay_out_partner_report(&report, &page) : w->lay_out_balance_report(&report, &page));
    const QString pdf = path(p.partner ? "partner.pdf" : "balance.pdf");
    ASSERT_TRUE(platform::print::print_to_pdf(report, page, pdf));
    QProcess text;
    // The final "-" makes pdftotext write to standard output, where the words are looked for;
    // -layout keeps the cells of a row on one line.
    text.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    ASSERT_TRUE(text.waitForFinished(120000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& word : p.words) EXPECT_TRUE(printed.contains(word)) << word.toStdString() << "\n" << printed.toStdString();
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(AuxiliaryReportsWindowTest, Screenshots) {
  auto w = open();
  w->组合框3->setCurrentIndex(w->组合框3->findText(u("应收账款")));
  emit w->组合框3->activated(w->组合框3->currentIndex());
  EXPECT_TRUE(screenshot(w.get(), "auxiliary_reports_receivables.png"));
  pick(w->导航列表框1, "应收账款");
  w->按钮4->click();
  pick(w->导航列表框1, "银行存款");
  w->按钮4->click();
  w->按钮31->click();
  EXPECT_TRUE(screenshot(w.get(), "auxiliary_reports_continuous.png"));
  w->报表选择夹->setCurrentIndex(1);
  w->本年累计钮->click();
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w.get(), "auxiliary_reports_trial_balance.png"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

}  // namespace
