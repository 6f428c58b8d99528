/*
 * Drives the two ledger windows through real clicks, keys and list choices, and compares the
 * grids, boxes and dialogs with figures worked out by hand. The fixture fixes the clock and stores
 * a small set of vouchers and December balances, which the expected texts below rest on. A test
 * queues its dialog answers in a DialogScript, opens a window over the stored tables, acts on it
 * and reads the page back. Each choice of a subject builds a page from the tables anew, so records
 * changed while a window is open show at the next choice. The fixed clock, the preview runner and
 * the PDF folder outlive a window, so the code that sets one also gives it back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "accounting/books/detail_ledger_window.h"
#include "accounting/books/first_level_ledger_window.h"
#include "core/shared/grid_report.h"
#include "ledger_test_support.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/windows.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using accounting::DetailLedgerWindow;
using accounting::FirstLevelLedgerWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class LedgerWindowTest : public ledger_test::LedgerTest {
 protected:
  // The clock is set before a window opens, because the year and month boxes start from it: 2026
  // and 3.
  void SetUp() override {
    LedgerTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // These December 2025 rows become the opening balances of 2026: 8000 - 5000 = 3000 for 现金 and
    // 20000 - 12000 = 8000 for 工商银行.
    store_balance(2025, 12, "现金", "", 8000, 5000, "真");
    store_balance(2025, 12, "银行存款", "工商银行", 20000, 12000, "真");
    // 现金 has 500 in January and 2000 + 1200 paid out in March, so March ends at 3000 + 500 - 3200
    // = 300. Voucher 4 carries its 2000 twice, once on the subject's line and once on the detail's
    // line with the first subject field empty, so a page must count just one of them. The 2025
    // lines of 10 must stay out of the 2026 pages.
    store({{2026, 1, 4, 1, 1, "假", "备用金", "现金", "现金", "", 500, 0, "真"},
           {2026, 3, 5, 2, 1, "假", "付房租", "现金", "现金", "", 0, 2000, "真"},
           {2026, 3, 20, 1, 1, "假", "付运费", "现金", "现金", "", 0, 1200, "真"},
           {2026, 3, 9, 4, 1, "真", "收货款", "银行存款", "银行存款", "", 2000, 0, "真"},
           {2026, 3, 9, 4, 2, "假", "收货款", "", "银行存款", "工商银行", 2000, 0, "真", true},
           {2026, 3, 9, 4, 3, "假", "收货款", "应付账款", "应付账款", "", 0, 2000, "假"},
           {2025, 6, 1, 7, 1, "假", "去年的", "现金", "现金", "", 0, 10, "真"},
           {2025, 6, 1, 7, 2, "假", "去年的", "", "银行存款", "工商银行", 10, 0, "真"}});
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    LedgerTest::TearDown();
  }

  // `kind` is the same text as the section of dycc.ini that the print tests write. Events are run
  // once after show(), so that a test starts from a window that has finished opening.
  template <class W>
  std::unique_ptr<W> open(const char* kind) {
    auto w = std::make_unique<W>(accounting::ledger_files(path("hsk"), password_, kind), QStringLiteral("澜禾服饰"));
    w->show();
    QApplication::processEvents();
    return w;
  }

  // Row 0 holds the captions, so reading starts at row 1. A grid with its captions alone gives an
  // empty list.
  static QStringList column(const platform::ui::Grid* grid, int c) {
    QStringList texts;
    for (int r = 1; r < grid->row_count(); ++r) texts << grid->text(r, c);
    return texts;
  }
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so it is
  // emitted here. That also makes choosing the index already current count as a choice, which the
  // year tests need.
  static void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
    QApplication::processEvents();
  }
  static void enter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }
  static int text_colour(const QLineEdit* box) { return platform::ui::colour_number(box->palette().color(QPalette::Text)); }

  // Gives -1 for a name that is not listed. The rename test checks for that value to see that the
  // old name has left the list.
  static int listed_row(const QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() == name) return i;
    }
    return -1;
  }
  // A mouse click on the item, current already or not.
  static void click_item(QListWidget* list, const QString& name) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    const int row = listed_row(list, name);
    ASSERT_GE(row, 0) << name.toStdString();
    // The item is scrolled into view first, since the click goes to a point of the viewport and
    // would miss an item lying outside it.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QApplication::processEvents();
  }
};

TEST_F(LedgerWindowTest, FirstLevelLedgerShowsTheChosenSubjectsMonth) {
  DialogScript script;
  auto w = open<FirstLevelLedgerWindow>("一级科目账");
  EXPECT_EQ(w->编辑框5->text(), "2026");
  EXPECT_EQ(w->编辑框6->text(), "3");
  // The subject the list highlights on opening is the page the grid shows.
  ASSERT_NE(w->名称列表->currentItem(), nullptr);
  EXPECT_EQ(w->名称列表->currentItem()->text(), "现金");
  EXPECT_EQ(w->总账标题->text(), "现金明细账");
  // Voucher 1 of the 20th comes before voucher 2 of the 5th: the lines are expected by voucher
  // number, not by day.
  EXPECT_EQ(column(w->总账高级表, 3), (QStringList{"上年结转", "付运费", "付房租", "本月合计", "本年累计"}));
  click_item(w->名称列表, "现金");
  EXPECT_EQ(w->总账标题->text(), "现金明细账");
  EXPECT_EQ(w->编辑框4->text(), "现金");
  EXPECT_EQ(column(w->总账高级表, 3), (QStringList{"上年结转", "付运费", "付房租", "本月合计", "本年累计"}));
  EXPECT_EQ(column(w->总账高级表, 6), (QStringList{"3000", "", "", "300.00", "300.00"}));
  // The balance brought into March: opening 3000 plus the 500 of January.
  EXPECT_EQ(w->编辑框7->text(), "3500");
  EXPECT_EQ(w->总账高级表->text_colour(1, 3), 255);
  EXPECT_EQ(w->总账高级表->alignment(2, 5), platform::ui::kAlignRight);
  // The keys move the page with the list, and back.
  w->名称列表->setFocus();
  QTest::keyClick(w->名称列表, Qt::Key_Down);
  EXPECT_EQ(w->总账标题->text(), w->名称列表->currentItem()->text() + "明细账");
  EXPECT_NE(w->编辑框4->text(), "现金");
  QTest::keyClick(w->名称列表, Qt::Key_Home);
  EXPECT_EQ(w->总账标题->text(), "现金明细账");
  EXPECT_EQ(column(w->总账高级表, 6), (QStringList{"3000", "", "", "300.00", "300.00"}));

  // A credit-side subject with more debit: its negative balances show in red.
  choose(w->组合框1, 3);
  EXPECT_EQ(w->总账标题->text(), "应付账款明细账");
  // The first row is the opening one and has no credit. The voucher line, the month's total and
  // the year's total each show the same 2000, as March has the year's only entry.
  EXPECT_EQ(column(w->总账高级表, 5), (QStringList{"", "2,000.00", "2,000.00", "2,000.00"}));
  choose(w->组合框1, 1);
  EXPECT_EQ(w->编辑框7->text(), "0");
  EXPECT_EQ(text_colour(w->编辑框7), 0);
  // Stored while the window is open. Choosing the subject again must read it: on the credit side
  // 100 - 300 gives -200.
  store_balance(2025, 12, "应付账款", "", 300, 100, "假");
  choose(w->组合框1, 3);
  EXPECT_EQ(w->编辑框7->text(), "-200");
  EXPECT_EQ(text_colour(w->编辑框7), 255);
  EXPECT_EQ(text_colour(w->编辑框2), 0);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(LedgerWindowTest, QuickInputListsTheSubjectsWhoseShortcutBeginsSo) {
  // 101 and 1002 begin with 10, while 2101 only contains it, so the third subject shows that the
  // match is made at the start of the code.
  add_first_level("短期借款", "101", "假");
  add_first_level("应收账款", "1002", "真");
  add_first_level("其他", "2101", "真");
  auto w = open<FirstLevelLedgerWindow>("一级科目账");
  // While an item is selected, typing filters nothing; a click into the box starts anew.
  ASSERT_EQ(w->名称列表->currentRow(), 0);
  QTest::keyClicks(w->编辑框4, "10");
  // Still the whole list: the four subjects there before and the three added above.
  EXPECT_EQ(w->名称列表->count(), 7);
  QTest::mouseClick(w->编辑框4, Qt::LeftButton);
  EXPECT_TRUE(w->编辑框4->text().isEmpty());
  QTest::keyClicks(w->编辑框4, "10");
  QStringList listed;
  for (int i = 0; i < w->名称列表->count(); ++i) listed << w->名称列表->item(i)->text();
  EXPECT_EQ(listed, (QStringList{"短期借款", "应收账款"}));
  // Enter selects the first; Enter in the list builds it.
  enter(w->编辑框4);
  EXPECT_EQ(w->名称列表->currentRow(), 0);
  EXPECT_EQ(w->总账标题->text(), "现金明细账");  // the page of the opening, nothing built
  enter(w->名称列表);
  EXPECT_EQ(w->总账标题->text(), "短期借款明细账");
  // This subject has neither a balance nor a voucher line, and its page still has an opening row,
  // with 0.
  EXPECT_EQ(w->总账高级表->text(1, 6), "0");
  // Blanks typed around the code (the input method's full-width one too) are no
  // part of it, and full-width digits are the plain ones.
  for (const char* typed : {" 10", "10 ", "\u300010\u3000", "１０", "\u3000１0 "}) {
    SCOPED_TRACE(typed);
    QTest::mouseClick(w->编辑框4, Qt::LeftButton);
    // The click has to empty the box in each round, or the codes would run together as 1010 and
    // match nothing.
    ASSERT_TRUE(w->编辑框4->text().isEmpty());
    tessaro_test::type_text(w->编辑框4, QString::fromUtf8(typed));
    listed.clear();
    for (int i = 0; i < w->名称列表->count(); ++i) listed << w->名称列表->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"短期借款", "应收账款"}));
  }
}

TEST_F(LedgerWindowTest, EveryBuildPathAsksBeforeItChangesTheYear) {
  DialogScript script;
  auto w = open<FirstLevelLedgerWindow>("一级科目账");
  // Kept to show that answering No leaves the page as it was, not merely some page.
  const int shown_rows = w->总账高级表->row_count();  // 现金's page, built on opening
  w->编辑框5->setText("2025");
  // Enter in the list: No keeps the loaded year and builds nothing.
  script.press(MessageAnswer::kNo);
  // Row 0 is current since the opening, so this changes nothing, and the one question expected
  // below comes from Enter.
  w->名称列表->setCurrentRow(0);
  enter(w->名称列表);
  EXPECT_EQ(script.shown_texts(), QStringList{"是否改变当前会计年度为2025"});
  EXPECT_EQ(w->编辑框5->text(), "2026");
  EXPECT_EQ(w->总账高级表->row_count(), shown_rows);
  // The drop-down list: Yes loads 2025 and leaves the page empty until chosen again.
  w->编辑框5->setText("2025");
  // Answers are queued before the action, because the dialog comes up and is answered inside
  // choose().
  script.press(MessageAnswer::kYes);
  choose(w->组合框1, 0);
  EXPECT_EQ(w->ledger_year(), "2025");
  // Only the caption row is left. The Yes was spent on changing the year, and a second choice is
  // needed to build a page.
  EXPECT_EQ(w->总账高级表->row_count(), 1);
  w->编辑框6->setText("6");
  choose(w->组合框1, 0);
  // No balance is stored for December 2024, yet the opening row is there.
  EXPECT_EQ(column(w->总账高级表, 3), (QStringList{"上年结转", "去年的", "本月合计", "本年累计"}));
  // A period that is not one builds nothing.
  for (const char* month : {"13", "x", ""}) {
    // The page of June is still shown in the first round, so a refused month must also clear it
    // down to the captions.
    w->编辑框6->setText(month);
    script.press(MessageAnswer::kOk);
    choose(w->组合框1, 0);
    QApplication::processEvents();
    EXPECT_EQ(w->总账高级表->row_count(), 1) << month;
  }
  // The first two texts are the questions about the year, hence mid(2).
  EXPECT_EQ(script.shown_texts().mid(2), (QStringList{"请填写会计期间", "请填写会计期间", "请填写会计期间"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

// The year loaded, typed again in another form (full-width digits, blanks around
// it), is no other year: choosing a subject builds its page without asking to
// change the year. Another year typed so still asks, naming it.
TEST_F(LedgerWindowTest, TheYearLoadedTypedInAnotherFormAsksNothing) {
  DialogScript script;
  auto w = open<FirstLevelLedgerWindow>("一级科目账");
  ASSERT_EQ(w->ledger_year(), "2026");
  for (const char* typed : {"２０２６", " 2026", "2026 "}) {
    SCOPED_TRACE(typed);
    w->编辑框5->clear();
    tessaro_test::type_text(w->编辑框5, QString::fromUtf8(typed));
    // 现金 is the current item already, so this relies on a plain click building the page, not on
    // the selection changing.
    click_item(w->名称列表, "现金");
    EXPECT_TRUE(script.shown_texts().isEmpty());
    EXPECT_EQ(column(w->总账高级表, 3), (QStringList{"上年结转", "付运费", "付房租", "本月合计", "本年累计"}));
  }
  w->编辑框5->clear();
  tessaro_test::type_text(w->编辑框5, "２０２５");
  script.press(MessageAnswer::kNo);
  click_item(w->名称列表, "银行存款");
  // The question quotes the year as typed, full-width digits included. One click both moves the
  // selection and clicks the item, and must still ask only once.
  EXPECT_EQ(script.shown_texts(), QStringList{"是否改变当前会计年度为２０２５"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

TEST_F(LedgerWindowTest, PrintFlagsHideTheirColumnsExceptWhileTheSettingsWindowIsOpen) {
  // Seven flags, one per column. The fourth is 0, which is column 3 counted from 0. The file is
  // written before the window opens, so that the flags hold from the first layout.
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/dycc.ini"), "一级科目账", "打印字段", "1,1,1,0,1,1,1"));
  auto w = open<FirstLevelLedgerWindow>("一级科目账");
  EXPECT_EQ(w->总账高级表->column_width(3), 0);
  EXPECT_GT(w->总账高级表->column_width(4), 0);
  // A resize lays the columns out again and must not give the hidden one a width.
  w->resize(900, 600);
  QApplication::processEvents();
  EXPECT_EQ(w->总账高级表->column_width(3), 0);
  w->findChild<QPushButton*>("三栏打印按钮1")->click();
  QApplication::processEvents();
  QWidget* setup = nullptr;
  // click() returns with the settings window still open, so the window is looked up by its title
  // among the visible ones.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowTitle() == "一级科目账簿打印设置") setup = top;
  }
  ASSERT_NE(setup, nullptr);
  for (int c = 0; c < accounting::kLedgerColumns; ++c) EXPECT_GT(w->总账高级表->column_width(c), 0) << c;
  setup->close();
  QApplication::processEvents();
  EXPECT_EQ(w->总账高级表->column_width(3), 0);
}

TEST_F(LedgerWindowTest, PrintingAnEmptyPageStopsAtTheNotice) {
  DialogScript script;
  bool previewed = false;
  // The runner stands in for the preview dialog and only notes that it was called. It refers to a
  // local variable, so it is taken out again before the test ends.
  platform::print::set_preview_runner([&](QPrintPreviewDialog*) {
    previewed = true;
    return 0;
  });
  auto first = open<FirstLevelLedgerWindow>("一级科目账");
  auto detail = open<DetailLedgerWindow>("二级科目账");
  // A build refused for its period leaves the caption row alone.
  first->编辑框6->clear();
  detail->编辑框6->clear();
  // Four notices are expected: one refused period and one refused print for each window.
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  click_item(first->名称列表, "现金");
  choose(detail->组合框1, 0);
  detail->名称列表->setCurrentRow(0);
  QApplication::processEvents();
  first->三栏打印按钮->click();
  detail->三栏打印按钮->click();
  EXPECT_EQ(script.shown_texts(), (QStringList{"请填写会计期间", "请填写会计时间", core::kNothingToPrintMessage,
                                               core::kNothingToPrintMessage}));
  first->编辑框6->setText("3");
  EXPECT_FALSE(previewed);
  // A page prints: the preview shows.
  click_item(first->名称列表, "现金");
  first->三栏打印按钮->click();
  platform::print::set_preview_runner({});
  EXPECT_TRUE(previewed);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The printed heading names the year of the page shown: a year typed into the
// box since (asked about only when a subject is chosen next) is not the page's.
TEST_F(LedgerWindowTest, ThePrintedHeadingNamesTheYearOfThePageShown) {
  DialogScript script;
  // With the preview off, the print button goes straight to the output, here a PDF whose text can
  // be read back.
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/dycc.ini"), "一级科目账", "预览", "假"));
  platform::print::set_fallback_pdf_folder(path("pdf"));
  const auto printed = [](QPushButton* print_button) {
    print_button->click();
    QProcess p;
    // The final "-" sends the text to standard output. pdftotext must be installed, as
    // waitForFinished() gives false when the program cannot be started.
    p.start("pdftotext", {"-layout", platform::print::last_output_pdf(), "-"});
    EXPECT_TRUE(p.waitForFinished(120000));
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  auto first = open<FirstLevelLedgerWindow>("一级科目账");
  // mid(1, 1) skips the opening row and takes the first voucher line. It makes sure that a 2026
  // page is there to print.
  ASSERT_EQ(column(first->总账高级表, 3).mid(1, 1), QStringList{"付运费"});
  first->编辑框5->setText("2025");
  const QString text = printed(first->三栏打印按钮);
  EXPECT_TRUE(text.contains("年度：2026年")) << text.toStdString();
  EXPECT_FALSE(text.contains("2025"));
  platform::print::set_fallback_pdf_folder(QString());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(LedgerWindowTest, DetailLedgerShowsTheDetailsMonth) {
  DialogScript script;
  auto w = open<DetailLedgerWindow>("二级科目账");
  QStringList offered;
  for (int i = 0; i < w->组合框1->count(); ++i) offered << w->组合框1->itemText(i);
  EXPECT_EQ(offered, (QStringList{"银行存款", "应付账款"}));
  choose(w->组合框1, 0);
  EXPECT_EQ(w->chosen_direction(), "真");
  ASSERT_EQ(w->名称列表->count(), 2);
  w->名称列表->setCurrentRow(0);
  QApplication::processEvents();
  EXPECT_EQ(w->多栏标题->text(), "2026年3月银行存款明细账");
  EXPECT_EQ(w->透明标签1->text(), "明细科目：工商银行");
  // 2,000.00 and not 4,000.00: the subject's own line of voucher 4 is left out of the detail page.
  EXPECT_EQ(column(w->三栏表, 4), (QStringList{"", "2,000.00", "2,000.00", "2,000.00"}));
  EXPECT_EQ(column(w->三栏表, 6), (QStringList{"8000", "", "10,000.00", "10,000.00"}));
  // Nothing is booked on this detail in 2026 before March, so the earlier debit and credit are 0
  // and the opening 8000 is carried over unchanged.
  EXPECT_EQ((QStringList{w->编辑框2->text(), w->编辑框3->text(), w->编辑框7->text()}),
            (QStringList{"0", "0", "8000"}));
  // The other subject keeps its own direction, also after slkm changed.
  choose(w->组合框1, 1);
  EXPECT_EQ(w->chosen_direction(), "假");
  w.reset();
  {
    platform::db::Table slkm(files_.three_column_details(), password_);
    ASSERT_TRUE(slkm.remove(platform::db::eq("总账科目", "银行存款")));
    ASSERT_TRUE(slkm.close());
  }
  // Removed and added again, 银行存款 now comes after 应付账款 in the list. The direction must follow the
  // subject, not its former place.
  add_detail(files_.three_column_details(), "银行存款", "工商银行", "真");
  w = open<DetailLedgerWindow>("二级科目账");
  ASSERT_EQ(w->组合框1->itemText(0), "应付账款");
  choose(w->组合框1, 0);
  EXPECT_EQ(w->chosen_direction(), "假");
  choose(w->组合框1, 1);
  EXPECT_EQ(w->chosen_direction(), "真");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A subject or detail renamed by another window while a ledger lists it: its
// page is not shown empty under the old name. The window says the subject is gone,
// reads its lists again and offers the name of now, whose page holds the figures.
TEST_F(LedgerWindowTest, ASubjectRenamedSinceTheWindowListedItIsChosenAgain) {
  const auto rename = [&](const char* table, const char* field, const char* from, const char* to) {
    platform::db::Table t(path(table), password_);
    const QString name = QString::fromUtf8(field);
    ASSERT_TRUE(t.replace(platform::db::eq(name, QString::fromUtf8(from)), name, QString::fromUtf8(to)));
    ASSERT_TRUE(t.close());
  };
  const QString gone_first = "科目“现金”已不在科目表中（可能已被改名或删除），科目列表已重新读取，请重新选择";
  {
    DialogScript script;
    auto w = open<FirstLevelLedgerWindow>("一级科目账");
    ASSERT_EQ(w->总账标题->text(), "现金明细账");
    // Moves the selection off 现金, so that the click below chooses it afresh under its old name.
    w->名称列表->setFocus();
    QTest::keyClick(w->名称列表, Qt::Key_Down);
    // The name is changed in the subject table, in both subject fields of the vouchers and in the
    // balances, so the page under the new name can show the same figures as before.
    for (const auto& [table, field] :
         {std::pair{"hsk/zzkm.edb", "总账科目"}, std::pair{"hsk/pz.edb", "总账科目"},
          std::pair{"hsk/pz.edb", "核算科目"}, std::pair{"hsk/bb.edb", "总账科目"}})
      rename(table, field, "现金", "库存现金");
    script.press(MessageAnswer::kOk);
    click_item(w->名称列表, "现金");
    QApplication::processEvents();
    EXPECT_EQ(script.shown_texts(), QStringList{gone_first});
    EXPECT_EQ(column(w->总账高级表, 3), QStringList());
    EXPECT_EQ(listed_row(w->名称列表, "现金"), -1);
    EXPECT_EQ(w->组合框1->findText("现金"), -1);
    click_item(w->名称列表, "库存现金");
    EXPECT_EQ(w->总账标题->text(), "库存现金明细账");
    EXPECT_EQ(column(w->总账高级表, 6), (QStringList{"3000", "", "", "300.00", "300.00"}));
    // Still the one notice from before: choosing the new name raises no other.
    EXPECT_EQ(script.shown_texts().size(), 1);
  }
  {
    DialogScript script;
    auto w = open<DetailLedgerWindow>("二级科目账");
    choose(w->组合框1, 0);
    ASSERT_EQ(w->名称列表->count(), 2);
    for (const auto& [table, field] :
         {std::pair{"hsk/slkm.edb", "明细科目"}, std::pair{"hsk/pz.edb", "明细科目"},
          std::pair{"hsk/mxbb.edb", "明细科目"}})
      rename(table, field, "工商银行", "工行");
    script.press(MessageAnswer::kOk);
    // Here the selection alone builds the page, without a click, and that path must notice the
    // missing name too.
    w->名称列表->setCurrentRow(listed_row(w->名称列表, "工商银行"));
    QApplication::processEvents();
    EXPECT_EQ(
        script.shown_texts(),
        QStringList{
            "科目“银行存款/工商银行”已不在科目表中（可能已被改名或删除），科目列表已重新读取，请重新选择"});
    EXPECT_EQ(column(w->三栏表, 6), QStringList());
    EXPECT_EQ(listed_row(w->名称列表, "工商银行"), -1);
    // The lists were read again, so the subject has to be chosen once more before its details are
    // listed. It is found by its text, not by a remembered index.
    choose(w->组合框1, w->组合框1->findText("银行存款"));
    w->名称列表->setCurrentRow(listed_row(w->名称列表, "工行"));
    QApplication::processEvents();
    EXPECT_EQ(w->透明标签1->text(), "明细科目：工行");
    EXPECT_EQ(column(w->三栏表, 6), (QStringList{"8000", "", "10,000.00", "10,000.00"}));
    EXPECT_EQ(script.shown_texts().size(), 1);
  }
}

TEST_F(LedgerWindowTest, TwoLedgerWindowsKeepTheirOwnYears) {
  DialogScript script;
  auto first = open<FirstLevelLedgerWindow>("一级科目账");
  auto detail = open<DetailLedgerWindow>("二级科目账");
  // The first-level window goes to 2025; the detail window stays in 2026.
  first->编辑框5->setText("2025");
  script.press(MessageAnswer::kYes);
  click_item(first->名称列表, "现金");
  first->编辑框6->setText("6");
  // The first click only changed the year, so this second one builds the page of June 2025.
  click_item(first->名称列表, "现金");
  EXPECT_EQ(column(first->总账高级表, 3).mid(1, 1), QStringList{"去年的"});
  choose(detail->组合框1, 0);
  detail->名称列表->setCurrentRow(0);
  QApplication::processEvents();
  // The detail window still shows March 2026, although it builds this page after the other window
  // went to 2025.
  EXPECT_EQ(column(detail->三栏表, 3).mid(1, 1), QStringList{"收货款"});
  // And back: the first-level window still reads 2025.
  click_item(first->名称列表, "现金");
  EXPECT_EQ(column(first->总账高级表, 3).mid(1, 1), QStringList{"去年的"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

TEST_F(LedgerWindowTest, DetailPrintNamesTheUnitAndTheDetailInRowFour) {
  auto w = open<DetailLedgerWindow>("二级科目账");
  choose(w->组合框1, 0);
  w->名称列表->setCurrentRow(0);
  QApplication::processEvents();
  core::GridReportRequest request;
  request.heading = {2, "核算时间：2026年", "", "核算单位：澜禾服饰", 4, 4, 7};
  platform::print::Report report;
  platform::print::PageSetup page;
  ASSERT_TRUE(core::print_grid_report(*w->三栏表, request, &report, &page));
  accounting::name_detail_in_heading(report, "核算单位：澜禾服饰", "明细科目：工商银行");
  EXPECT_EQ(report.text(4, 1), "核算单位：澜禾服饰");
  EXPECT_EQ(report.text(4, 6), "明细科目：工商银行");
  EXPECT_EQ(report.text(4, 5), "");
  ASSERT_NE(report.merge_at(4, 5), nullptr);
  // The unit's cell is cut to five columns, so the detail's cell can begin at column 6 and cover
  // column 7 as well.
  EXPECT_EQ(report.merge_at(4, 5)->cols, 5);
  EXPECT_EQ(report.merge_at(4, 7)->col, 6);
  EXPECT_EQ(report.cell(4, 6).alignment, 6);
  // The grid's first row below the captions starts at report row 6. Its column 3 is column 4
  // there, as the report counts columns from 1.
  EXPECT_EQ(report.text(6, 4), "上年结转");
}

TEST_F(LedgerWindowTest, DetailLedgerWithoutDetailSubjectsSaysSo) {
  ASSERT_TRUE(platform::files::delete_file(files_.three_column_details()));
  DialogScript script;
  // The notice comes up while the window is opening, so its answer has to be queued before open().
  script.press(MessageAnswer::kOk);
  auto w = open<DetailLedgerWindow>("二级科目账");
  EXPECT_EQ(script.shown_texts(), QStringList{"尚未设置相应科目"});
  EXPECT_EQ(w->组合框1->count(), 0);
}

TEST_F(LedgerWindowTest, Screenshots) {
  auto first = open<FirstLevelLedgerWindow>("一级科目账");
  click_item(first->名称列表, "现金");
  auto detail = open<DetailLedgerWindow>("二级科目账");
  choose(detail->组合框1, 0);
  detail->名称列表->setCurrentRow(0);
  QApplication::processEvents();
  // The pictures are not compared with anything; the test asks only that each one is made.
  for (QWidget* w : {static_cast<QWidget*>(first.get()), static_cast<QWidget*>(detail.get())}) {
    const QString name = w == first.get() ? "first_level_ledger" : "detail_ledger";
    w->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(screenshot(w, name + "_maximised.png"));
    // The window leaves the maximised state first, so that the fixed size applies to a normal
    // window.
    w->showNormal();
    w->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_TRUE(screenshot(w, name + "_1024.png"));
  }
}

}  // namespace
