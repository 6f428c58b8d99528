#include "accounting/books/voucher_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <tuple>

#include "accounting/books/allocation_window.h"
#include "accounting/books/voucher_save.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"
#include "support/operator_rename.h"
#include "support/sqlite_rows.h"
#include "support/typing.h"
#include "voucher_test_support.h"

namespace {

using accounting::VoucherWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class VoucherWindowTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    BooksTest::TearDown();
  }

  // The window as the hub opens it, shown.
  std::unique_ptr<VoucherWindow> open_window() {
    auto w = std::make_unique<VoucherWindow>(files_, QStringLiteral("李会计"));
    w->show();
    QApplication::processEvents();
    return w;
  }

  QStringList listed_numbers(const VoucherWindow& w) {
    QStringList numbers;
    for (int i = 0; i < w.电子号列表框->count(); ++i) numbers << w.电子号列表框->item(i)->text();
    return numbers;
  }

  // A voucher with a three-column header and its two details, a multi-column line
  // and a plain line.
  void store_sample_voucher() {
    store({{2026, 3, 8, 5, 1, "真", "采购秋装入库", "银行存款", "银行存款", "", 0, 0, "真"},
           {2026, 3, 8, 5, 2, "假", "采购秋装入库", "", "银行存款", "工商银行", 0, 500, "真", true},
           {2026, 3, 8, 5, 3, "假", "采购秋装入库", "", "银行存款", "建设银行", 0, 300, "真", true},
           {2026, 3, 8, 5, 4, "真假", "支付本月房租", "管理费用", "管理费用", "", 600, 0, "真"},
           {2026, 3, 8, 5, 5, "假", "备用金", "现金", "现金", "", 200, 0, "真"},
           {2026, 3, 8, 6, 1, "假", "另一张", "现金", "现金", "", 1, 0, "真"},
           {2026, 3, 8, 6, 2, "假", "另一张", "现金", "现金", "", 0, 1, "真"}});
  }
};

TEST_F(VoucherWindowTest, OpensOnTodaysMonthAndShowsAStoredVoucher) {
  store_sample_voucher();
  DialogScript script;
  auto w = open_window();
  EXPECT_EQ(w->标签3->text(), "记 账 凭 证");
  EXPECT_EQ(w->电子年框->text(), "2026");
  EXPECT_EQ(w->电子月列表框->currentRow(), 2);
  EXPECT_EQ(listed_numbers(*w), (QStringList{"5", "6"}));
  EXPECT_EQ(w->凭证表->row_count(), 2);
  EXPECT_EQ(w->凭证表->column_count(), 27);
  EXPECT_FALSE(w->tool_enabled(accounting::kToolInsert));

  w->电子号列表框->setCurrentRow(0);
  QApplication::processEvents();
  platform::ui::Grid* g = w->凭证表;
  ASSERT_EQ(g->row_count(), 7);
  EXPECT_EQ(g->text(2, accounting::kColLedger), "银行存款");
  // The header shows the sum of its details.
  EXPECT_EQ(g->text(2, accounting::kColCredit), "800");
  EXPECT_EQ(g->text_colour(2, accounting::kColCredit), platform::ui::colour_number(0, 0, 255));
  EXPECT_EQ(g->text_colour(3, accounting::kColCredit), platform::ui::colour_number(0, 0, 0));
  EXPECT_EQ(g->text_colour(5, accounting::kColDebit), platform::ui::colour_number(144, 0, 255));
  EXPECT_TRUE(g->is_checked(3, accounting::kColSystemMade));
  EXPECT_EQ(w->合计表->text(0, 1), "800");
  EXPECT_EQ(w->合计表->text(0, 2), "800");
  EXPECT_EQ(w->平衡编辑框->text(), "借贷平衡");
  EXPECT_EQ(w->电子号框->text(), "5");
  EXPECT_EQ(w->电子日框->text(), "8");
  EXPECT_TRUE(w->tool_enabled(accounting::kToolModify));
  EXPECT_FALSE(w->tool_enabled(accounting::kToolSave));
  // Only the summary, the subjects, the amounts and the 分摊 picture have a width.
  for (int c = 0; c < 27; ++c) {
    const bool shown = c == 6 || c == 7 || c == 9 || c == 10 || c == 11 || c == 26;
    EXPECT_EQ(g->column_width(c) > 0, shown) << c;
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));

  w->resize(1024, 768);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w.get(), "voucher_window_1024.png"));
  w->showMaximized();
  w->resize(1280, 1000);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w.get(), "voucher_window_maximised.png"));
  // The totals stay right under the grid and the navigation at the right edge.
  EXPECT_EQ(w->合计表->y(), w->凭证表->y() + w->凭证表->height());
  EXPECT_EQ(w->导航底框->x() + w->导航底框->width() + 4, w->width());
}

TEST_F(VoucherWindowTest, YearQuestionNoRestoresTheBoxYesLeavesNoMonth) {
  store({{2025, 4, 1, 1, 1, "假", "去年", "现金", "现金", "", 1, 0, "真"}});
  DialogScript script;
  auto w = open_window();
  w->电子年框->setValue(2025);
  script.press(MessageAnswer::kNo);
  w->电子月列表框->setCurrentRow(3);
  QApplication::processEvents();
  ASSERT_EQ(script.shown_texts(), QStringList{"是否改变当前会计年度为2025"});
  EXPECT_EQ(w->电子年框->text(), "2026");
  EXPECT_EQ(w->电子月列表框->currentRow(), 2);

  w->电子年框->setValue(2025);
  script.press(MessageAnswer::kYes);
  w->电子月列表框->setCurrentRow(3);
  QApplication::processEvents();
  EXPECT_EQ(w->state().accounting_year, "2025");
  EXPECT_TRUE(w->电子月列表框->selectedItems().isEmpty());
  EXPECT_EQ(w->电子号列表框->count(), 0);
  // The next month chosen is the new year's.
  w->电子月列表框->setCurrentRow(3);
  QApplication::processEvents();
  EXPECT_EQ(listed_numbers(*w), QStringList{"1"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

// The year box spun (an arrow key) while a voucher is being typed leaves the month
// and its numbers, which the voucher is saved under: it asks first, as another
// month would. 取消 keeps the voucher, its month and its year, and it saves; with
// nothing typed the spin asks nothing.
TEST_F(VoucherWindowTest, TheYearSpunWithTypingPendingAsksBeforeTheMonthIsLeft) {
  tessaro_test::RealDialogs script;
  auto w = open_window();
  w->press_tool(accounting::kToolNew);
  w->press_tool(accounting::kToolInsert);
  platform::ui::Grid* g = w->凭证表;
  ASSERT_TRUE(g->open_editor(2, accounting::kColSummary));
  QTest::keyClicks(g->active_editor(), "x");
  QTest::keyClick(g->active_editor(), Qt::Key_Return);
  script.press(MessageAnswer::kCancel);
  w->电子年框->setFocus();
  QTest::keyClick(w->电子年框, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(script.shown_texts(), QStringList{accounting::kKeepTypingQuestion});
  EXPECT_EQ(w->电子年框->text(), "2026");
  EXPECT_EQ(w->电子月列表框->currentRow(), 2);
  EXPECT_EQ(w->state().month, 3);
  EXPECT_EQ(w->电子号框->text(), "1");
  EXPECT_EQ(g->text(2, accounting::kColSummary), "x");
  // Dropped, the spin goes on: no month, the year box as spun.
  script.press(MessageAnswer::kDiscard);
  QTest::keyClick(w->电子年框, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(script.shown_texts().size(), 2);
  EXPECT_EQ(w->电子年框->text(), "2027");
  EXPECT_EQ(w->state().month, 0);
  EXPECT_EQ(g->row_count(), accounting::kVoucherHeaderRows);
  QTest::keyClick(w->电子年框, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(script.shown_texts().size(), 2);
  EXPECT_EQ(w->电子年框->text(), "2026");
}

TEST_F(VoucherWindowTest, MonthComboSelectsTheSameMonthInTheList) {
  store({{2026, 6, 1, 3, 1, "假", "六月", "现金", "现金", "", 1, 0, "真"}});
  DialogScript script;
  auto w = open_window();
  w->月组合框->setCurrentIndex(5);
  emit w->月组合框->activated(5);
  QApplication::processEvents();
  EXPECT_EQ(w->电子月框->text(), "6");
  EXPECT_EQ(w->电子月列表框->currentRow(), 5);
  EXPECT_EQ(listed_numbers(*w), QStringList{"3"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Vouchers posted elsewhere (a sale, a card top-up, another window) while the
// window is open: a month chosen lists them, and 新建 proposes a number none holds.
TEST_F(VoucherWindowTest, AMonthChosenListsVouchersPostedElsewhereAndNewTakesAFreeNumber) {
  store_sample_voucher();
  DialogScript script;
  auto w = open_window();
  ASSERT_EQ(listed_numbers(*w), (QStringList{"5", "6"}));
  store({{2026, 3, 9, 7, 1, "假", "销售", "现金", "现金", "", 9, 0, "真", true},
         {2026, 3, 9, 7, 2, "假", "销售", "现金", "现金", "", 0, 9, "真", true},
         {2026, 4, 1, 2, 1, "假", "四月", "现金", "现金", "", 1, 0, "真", true}});

  // Not chosen again yet: the list stays, but the proposal is past the new voucher.
  w->press_tool(accounting::kToolNew);
  EXPECT_EQ(w->电子号框->text(), "8");

  w->电子月列表框->setCurrentRow(3);
  QApplication::processEvents();
  EXPECT_EQ(listed_numbers(*w), QStringList{"2"});
  w->电子月列表框->setCurrentRow(2);
  QApplication::processEvents();
  EXPECT_EQ(listed_numbers(*w), (QStringList{"5", "6", "7"}));
  w->电子号列表框->setCurrentRow(2);
  QApplication::processEvents();
  EXPECT_EQ(w->凭证表->text(2, accounting::kColSummary), "销售");
  w->press_tool(accounting::kToolNew);
  EXPECT_EQ(w->电子号框->text(), "8");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(VoucherWindowTest, FollowBoxFiltersTheFirstLevelSubjects) {
  DialogScript script;
  auto w = open_window();
  w->press_tool(accounting::kToolNew);
  EXPECT_EQ(w->电子号框->text(), "1");
  EXPECT_TRUE(w->tool_enabled(accounting::kToolSave));
  w->press_tool(accounting::kToolInsert);
  w->press_tool(accounting::kToolInsert);
  ASSERT_EQ(w->凭证表->row_count(), 4);
  w->凭证表->set_current_cell(2, accounting::kColLedger);
  emit w->凭证表->double_clicked(2, accounting::kColLedger);
  QApplication::processEvents();
  ASSERT_TRUE(w->跟随框->isVisible());
  QTest::keyClicks(w->跟随框, "y");
  QApplication::processEvents();
  ASSERT_TRUE(w->科目列表框->isVisible());
  ASSERT_EQ(w->科目列表框->count(), 2);
  EXPECT_EQ(w->科目列表框->item(0)->text(), "银行存款");
  EXPECT_EQ(w->科目列表框->item(1)->text(), "应付账款");
  w->resize(1024, 768);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w.get(), "voucher_follow_box.png"));
  // Blanks typed around the code (the input method's full-width one too) are no part of it.
  for (const char* typed : {" y", "y\u3000", "\u3000y "}) {
    SCOPED_TRACE(typed);
    w->跟随框->clear();
    tessaro_test::type_text(w->跟随框, QString::fromUtf8(typed));
    QApplication::processEvents();
    ASSERT_EQ(w->科目列表框->count(), 2);
    EXPECT_EQ(w->科目列表框->item(0)->text(), "银行存款");
  }

  // Enter moves into the list, Enter there picks.
  QTest::keyClick(w->跟随框, Qt::Key_Return);
  QTest::keyClick(w->科目列表框, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w->凭证表->text(2, accounting::kColLedger), "银行存款");
  EXPECT_EQ(w->凭证表->text(2, accounting::kColKind), "真");
  EXPECT_FALSE(w->科目列表框->isVisible());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(VoucherWindowTest, ModifyThroughTheToolbarStoresTheBoxes) {
  store({{2026, 3, 4, 1, 1, "假", "一", "现金", "现金", "", 5, 0, "真"},
         {2026, 3, 4, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 5, "假"},
         {2026, 3, 4, 2, 1, "假", "系统", "现金", "现金", "", 1, 0, "真", true},
         {2026, 3, 4, 2, 2, "假", "系统", "现金", "现金", "", 0, 1, "真", true}});
  // The save runs behind the busy window; its messages show in the real box.
  tessaro_test::RealDialogs script;
  auto w = open_window();
  w->电子号列表框->setCurrentRow(1);
  script.press(MessageAnswer::kOk);
  w->press_tool(accounting::kToolModify);
  EXPECT_EQ(script.shown_texts(), QStringList{"该凭证为系统自动生成，不能修改"});

  w->电子号列表框->setCurrentRow(0);
  w->附件框->setText("3");
  w->电子审核框->setText("张审核");
  script.press(MessageAnswer::kOk);
  w->press_tool(accounting::kToolModify);
  EXPECT_EQ(script.shown_texts().last(), "保存成功");
  EXPECT_EQ(script.shown().back().owner, w->windowTitle());
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 附件 || 审核 FROM data WHERE 号 = 1"),
            QStringList{"3张审核"});
  EXPECT_EQ(w->附件框->text(), "3");
  EXPECT_TRUE(w->tool_enabled(accounting::kToolModify));

  // 打印设置 opens the shared print settings window on the voucher's section.
  w->press_tool(accounting::kToolPrintSetup);
  QApplication::processEvents();
  EXPECT_NE(platform::ui::find_window("会计凭证打印设置"), nullptr);
  EXPECT_TRUE(platform::ui::close_window_by_title("会计凭证打印设置"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

// Typing in the voucher shown, one amount left open in its cell, then another
// voucher clicked in the list: the user saves it, drops it or stays on it; closing
// the window asks the same.
struct LeaveCase {
  const char* name;
  QList<MessageAnswer> answers;
  QString stored;  // voucher 6's amounts in pz afterwards
  bool stays;
};

class VoucherLeaveTest : public VoucherWindowTest, public ::testing::WithParamInterface<LeaveCase> {};

INSTANTIATE_TEST_SUITE_P(Answers, VoucherLeaveTest,
                         ::testing::Values(LeaveCase{"save", {MessageAnswer::kSave, MessageAnswer::kOk}, "60.0|0.0,0.0|60.0", false},
                                           LeaveCase{"drop", {MessageAnswer::kDiscard}, "1.0|0.0,0.0|1.0", false},
                                           LeaveCase{"stay", {MessageAnswer::kCancel}, "1.0|0.0,0.0|1.0", true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& case_info) { return std::string(case_info.param.name); });

TEST_P(VoucherLeaveTest, LeavingAVoucherWithTypingAsksToSaveDropOrStay) {
  const LeaveCase& c = GetParam();
  {
    store_sample_voucher();
    tessaro_test::RealDialogs script;
    auto w = open_window();
    QListWidget* numbers = w->电子号列表框;
    const auto click_number = [&](int row) {
      QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(numbers->item(row)).center());
      QApplication::processEvents();
    };
    click_number(1);
    platform::ui::Grid* g = w->凭证表;
    ASSERT_EQ(g->text(2, accounting::kColSummary), "另一张");
    ASSERT_TRUE(g->open_editor(2, accounting::kColDebit));
    QTest::keyClicks(g->active_editor(), "60");
    QTest::keyClick(g->active_editor(), Qt::Key_Return);
    ASSERT_TRUE(g->open_editor(3, accounting::kColCredit));
    QTest::keyClicks(g->active_editor(), "60");  // still in its cell

    for (const MessageAnswer answer : c.answers) script.press(answer);
    click_number(0);
    EXPECT_EQ(script.shown_texts().first(), accounting::kKeepTypingQuestion);
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(),
                                        "SELECT 借方金额, 贷方金额 FROM data WHERE 号 = 6 ORDER BY 行次")
                  .join(u','),
              c.stored);
    if (c.stays) {
      EXPECT_EQ(numbers->currentRow(), 1);
      EXPECT_TRUE(numbers->item(1)->isSelected());
      EXPECT_FALSE(numbers->item(0)->isSelected());
      EXPECT_EQ(g->text(2, accounting::kColDebit), "60");
      EXPECT_EQ(g->text(3, accounting::kColCredit), "60");
      // Another month clicked asks too; staying keeps the month chosen.
      script.press(MessageAnswer::kCancel);
      QListWidget* months = w->电子月列表框;
      QTest::mouseClick(months->viewport(), Qt::LeftButton, {}, months->visualItemRect(months->item(1)).center());
      QApplication::processEvents();
      EXPECT_EQ(months->currentRow(), 2);
      EXPECT_TRUE(months->item(2)->isSelected());
      EXPECT_FALSE(months->item(1)->isSelected());
      EXPECT_EQ(numbers->count(), 2);
      EXPECT_EQ(g->text(3, accounting::kColCredit), "60");
      // Closing asks too; staying keeps the window and the typing.
      script.press(MessageAnswer::kCancel);
      w->close();
      QApplication::processEvents();
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(g->text(3, accounting::kColCredit), "60");
      script.press(MessageAnswer::kDiscard);
      w->close();
      QApplication::processEvents();
      EXPECT_FALSE(w->isVisible());
    } else {
      EXPECT_EQ(numbers->currentRow(), 0);
      EXPECT_EQ(w->电子号框->text(), "5");
      EXPECT_EQ(g->text(2, accounting::kColSummary), "采购秋装入库");
      // Nothing typed since: the window closes without a question.
      w->close();
      QApplication::processEvents();
      EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
  }
}

// A cell's editor open with nothing typed is no typing: another voucher clicked
// is shown at once, without a question.
TEST_F(VoucherWindowTest, AnEditorOpenWithNothingTypedLeavesWithoutAQuestion) {
  store_sample_voucher();
  DialogScript script;
  auto w = open_window();
  QListWidget* numbers = w->电子号列表框;
  const auto click_number = [&](int row) {
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(numbers->item(row)).center());
    QApplication::processEvents();
  };
  click_number(1);
  platform::ui::Grid* g = w->凭证表;
  ASSERT_TRUE(g->open_editor(3, accounting::kColCredit));
  click_number(0);
  EXPECT_EQ(w->电子号框->text(), "5");
  EXPECT_EQ(g->text(2, accounting::kColSummary), "采购秋装入库");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The number typed into the query box as people type it: blanks around it (a
// full-width one from the input method), full-width digits, a leading 0. A number
// that is no voucher of the month leaves the shown voucher as it was.
TEST_F(VoucherWindowTest, TheQueryBoxFindsTheTypedNumberWhateverItsBlanksAndWidth) {
  store_sample_voucher();
  DialogScript script;
  auto w = open_window();
  QListWidget* numbers = w->电子号列表框;
  const struct {
    const char* typed;
    const char* shown;  // 电子号框 after 查询
  } cases[] = {
      {"6", "6"},          {" 6", "6"},   {"6 ", "6"},   {"\u30006\u3000", "6"}, {"\uFF16", "6"},
      {" \uFF16\u3000", "6"}, {"06", "6"},  {"7", "5"},    {"   ", "5"},           {"6.5", "5"},
      {"\u3000", "5"},
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    SCOPED_TRACE(typed.toStdString());
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(numbers->item(0)).center());
    QApplication::processEvents();
    ASSERT_EQ(w->电子号框->text(), "5");
    w->查询编辑框->clear();
    w->查询编辑框->setFocus();
    tessaro_test::type_text(w->查询编辑框, typed);
    QTest::mouseClick(w->查询按钮, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->电子号框->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(numbers->currentRow(), QString::fromUtf8(c.shown) == "6" ? 1 : 0);
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(VoucherWindowTest, TheAllocationCellOpensTheAllocationOverTheVoucher) {
  store_sample_voucher();
  make_book(QStringLiteral("管理费用"), {"房租", "水电"});
  DialogScript script;
  auto w = open_window();
  w->电子号列表框->setCurrentRow(0);
  QApplication::processEvents();
  QString amount;
  script.drive_modal_as<accounting::AllocationWindow>([&](accounting::AllocationWindow& a) {
    amount = a.编辑框1->text();
    a.高级表格1->set_text(1, accounting::kAllocationFixedFields, "600");
    EXPECT_TRUE(screenshot(&a, "allocation_window.png"));
    a.按钮2->click();
  });
  emit w->凭证表->double_clicked(VoucherWindow::row_of_line(3), accounting::kColAllocation);
  QApplication::processEvents();
  EXPECT_EQ(amount, "600");
  EXPECT_EQ(tessaro_test::sqlite_rows(path("ftk/管理费用lspz.edb"), "SELECT 行次 || '|' || 房租 FROM data"),
            QStringList{"4|600.0"});
  // A plain line's cell opens nothing.
  emit w->凭证表->double_clicked(VoucherWindow::row_of_line(4), accounting::kColAllocation);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

}  // namespace

namespace {

// The day is chosen in the list lying over the day box. Arrows inside the open list
// and Escape choose nothing; a day chosen is typing of the voucher, so another
// voucher clicked asks first and 保存 stores it.
TEST_F(VoucherWindowTest, ADayChosenInTheListIsAskedAboutBeforeAnotherVoucherIsShown) {
  store_sample_voucher();
  tessaro_test::RealDialogs script;
  auto w = open_window();
  QListWidget* numbers = w->电子号列表框;
  const auto click_number = [&](int row) {
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      numbers->visualItemRect(numbers->item(row)).center());
    QApplication::processEvents();
  };
  QComboBox* days = w->日组合框;
  const auto arrows_in_the_list = [&](Qt::Key last) {
    days->setFocus();
    days->showPopup();
    QApplication::processEvents();
    QTest::keyClick(days->view(), Qt::Key_Down);
    QTest::keyClick(days->view(), Qt::Key_Down);
    EXPECT_EQ(w->电子日框->text(), "8");
    QTest::keyClick(days->view(), last);
    QApplication::processEvents();
  };
  click_number(1);
  ASSERT_EQ(w->电子日框->text(), "8");
  arrows_in_the_list(Qt::Key_Escape);
  EXPECT_EQ(days->currentText(), "8");
  EXPECT_EQ(w->电子日框->text(), "8");
  click_number(0);  // nothing chosen: no question
  EXPECT_EQ(w->电子号框->text(), "5");

  click_number(1);
  arrows_in_the_list(Qt::Key_Return);
  EXPECT_EQ(w->电子日框->text(), "10");
  script.press(MessageAnswer::kCancel);
  click_number(0);
  EXPECT_EQ(script.shown_texts(), QStringList{accounting::kKeepTypingQuestion});
  EXPECT_EQ(numbers->currentRow(), 1);
  EXPECT_EQ(w->电子日框->text(), "10");
  script.press(MessageAnswer::kSave);
  script.press(MessageAnswer::kOk);
  click_number(0);
  EXPECT_EQ(script.shown_texts().mid(1), (QStringList{accounting::kKeepTypingQuestion, "保存成功"}));
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 日 FROM data WHERE 号 = 6"),
            QStringList{"10.0"});
  EXPECT_EQ(w->电子号框->text(), "5");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
}

// A key that only moves, over the closed day or month box, takes nothing: the
// voucher's day stays as loaded (no typing, so another voucher is shown without a
// question) and the month stays; the keys open the list, where Enter takes a day.
TEST_F(VoucherWindowTest, AMovingKeyOverTheClosedDayOrMonthBoxTakesNothing) {
  store_sample_voucher();
  tessaro_test::RealDialogs script;
  auto w = open_window();
  w->电子号列表框->setCurrentRow(1);
  ASSERT_EQ(w->电子日框->text(), "8");
  for (QComboBox* box : {w->日组合框, w->月组合框}) {
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End}) {
      box->setFocus();
      QTest::keyClick(box, key);
      QApplication::processEvents();
      if (box->view()->isVisible()) QTest::keyClick(box->view(), Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(w->电子日框->text(), "8") << key;
      EXPECT_EQ(w->电子月框->text(), "3") << key;
      EXPECT_EQ(w->电子月列表框->currentRow(), 2) << key;
      EXPECT_EQ(w->电子号框->text(), "6") << key;
    }
  }
  // No typing: another voucher shows without a question.
  w->电子号列表框->setCurrentRow(0);
  QApplication::processEvents();
  EXPECT_EQ(w->电子号框->text(), "5");
  // The list opened by a key, an arrow in it and Enter take the day.
  w->日组合框->setFocus();
  QTest::keyClick(w->日组合框, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_TRUE(w->日组合框->view()->isVisible());
  QTest::keyClick(w->日组合框->view(), Qt::Key_Down);
  QTest::keyClick(w->日组合框->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w->电子日框->text(), "9");
}

// The attachment count typed as people type it: full-width digits from the input
// method are the digits they show; a letter is not taken, and the box says why.
// The logged-in operator renames himself in 操作员权限设置 while the voucher window
// he opened stays open: a voucher he modifies after is stored under his new name, and
// a new voucher shows it as its 制单, never the name he gave up.
TEST_F(VoucherWindowTest, AVoucherSavedAfterTheOperatorRenamedHimselfNamesTheNewMaker) {
  const tessaro_test::TemplateOperatorLogin login(dir_);
  store({{2026, 3, 4, 1, 1, "假", "一", "现金", "现金", "", 5, 0, "真", false, "yyy"},
         {2026, 3, 4, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 5, "假", false, "yyy"}});
  auto w = std::make_unique<VoucherWindow>(files_, QStringLiteral("yyy"));
  w->show();
  QApplication::processEvents();
  w->电子号列表框->setCurrentRow(0);
  QApplication::processEvents();
  ASSERT_EQ(w->电子制单框->text(), "yyy");

  DialogScript script;
  EXPECT_EQ(tessaro_test::rename_logged_in_operator(login.session, "老板", script), "老板");
  w->附件框->setText("2");
  script.press_on("保存成功", MessageAnswer::kOk);
  w->press_tool(accounting::kToolModify);
  EXPECT_TRUE(tessaro_test::all_answers_used(script)) << script.shown_texts().join("\n").toStdString();
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 制单 FROM data WHERE 号 = 1"),
            QStringList{"老板"});
  EXPECT_EQ(w->电子制单框->text(), "老板");
  w->press_tool(accounting::kToolNew);
  EXPECT_EQ(w->电子制单框->text(), "老板");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(VoucherWindowTest, TheAttachmentCountTakesFullWidthDigitsAndRefusesALetterAsItIsTyped) {
  store_sample_voucher();
  tessaro_test::RealDialogs script;
  auto w = open_window();
  w->电子号列表框->setCurrentRow(1);
  ASSERT_EQ(w->电子号框->text(), "6");
  QLineEdit* box = w->附件框;
  box->setFocus();
  box->selectAll();
  tessaro_test::type_text(box, "１２");
  QTest::keyClick(box, Qt::Key_A);
  EXPECT_EQ(box->text(), "12");
  EXPECT_EQ(QToolTip::text(), "附件只能填写整数");
  script.press(MessageAnswer::kOk);
  w->press_tool(accounting::kToolModify);
  EXPECT_EQ(script.shown_texts(), QStringList{"保存成功"});
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 附件 FROM data WHERE 号 = 6"),
            QStringList{"12"});
}

// A 附件 count stored otherwise than the box takes it (below 0) shows as stored
// and passes as stored: a 修改 of the other boxes keeps it and goes through;
// typed anew, it is judged. One the voucher table cannot take back (2.5) is said
// before anything is written, naming the box; corrected there, the 修改 goes through.
TEST_F(VoucherWindowTest, AStoredAttachmentCountBelowZeroDoesNotBlockAModifyOfTheOtherBoxes) {
  const struct {
    const char* stored;
    const char* corrected;  // null: the 修改 goes through as it is
  } cases[] = {{"-1", nullptr}, {"2.5", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store_sample_voucher();
    // As another program (or an older version) left the file.
    std::ignore = tessaro_test::sqlite_rows(files_.voucher_table(),
                                            QStringLiteral("UPDATE data SET 附件 = %1 WHERE 号 = 6").arg(c.stored));
    const QStringList stored =
        tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 附件 FROM data WHERE 号 = 6");
    ASSERT_EQ(stored, QStringList{c.stored});
    tessaro_test::RealDialogs script;
    auto w = open_window();
    w->电子号列表框->setCurrentRow(1);
    ASSERT_EQ(w->电子号框->text(), "6");
    ASSERT_EQ(w->附件框->text(), stored.value(0));
    w->电子审核框->setFocus();
    tessaro_test::type_text(w->电子审核框, "张审核");
    script.press(MessageAnswer::kOk);
    w->press_tool(accounting::kToolModify);
    if (c.corrected) {
      EXPECT_EQ(script.shown_texts(), QStringList{accounting::kStoredAttachmentsMessage.arg(c.stored)});
      EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 附件, 审核 FROM data WHERE 号 = 6"),
                QStringList{stored.value(0) + "|"});
      EXPECT_EQ(w->电子审核框->text(), "张审核");
      w->附件框->setFocus();
      w->附件框->selectAll();
      tessaro_test::type_text(w->附件框, c.corrected);
      script.press(MessageAnswer::kOk);
      w->press_tool(accounting::kToolModify);
    }
    EXPECT_EQ(script.shown_texts().last(), "保存成功");
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 附件, 审核 FROM data WHERE 号 = 6"),
              QStringList{QString::fromUtf8(c.corrected ? c.corrected : c.stored) + "|张审核"});
    // A new voucher typed with it is judged.
    w->press_tool(accounting::kToolNew);
    w->附件框->setText(stored.value(0));
    script.press(MessageAnswer::kOk);
    w->press_tool(accounting::kToolSave);
    EXPECT_EQ(script.shown_texts().last(), "附件张数必须是不小于0的整数");
    w.reset();
    platform::db::Table pz(files_.voucher_table(), password_);
    ASSERT_TRUE(pz.remove({}));
  }
}

}  // namespace

// A voucher stored by an older version with amounts of three decimals: the user
// opens an amount cell's editor and leaves it as it shows (Enter, or clicking
// away), then changes the summary and presses 修改. The amount was not typed: it
// passes as stored, and the voucher is stored with it untouched. An amount typed
// over it is held to the rule.
TEST_F(VoucherWindowTest, AStoredAmountLeftAsItShowsInItsEditorPassesAsStored) {
  store({{2026, 3, 4, 1, 1, "假", "一", "现金", "现金", "", 1.005, 0, "真"},
         {2026, 3, 4, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 1.005, "假"}});
  for (const bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "Enter" : "another cell clicked");
    tessaro_test::RealDialogs script;
    auto w = open_window();
    w->电子号列表框->setCurrentRow(0);
    platform::ui::Grid* g = w->凭证表;
    ASSERT_EQ(g->text(2, accounting::kColDebit), "1.005");
    ASSERT_TRUE(g->open_editor(2, accounting::kColDebit));
    if (enter) {
      g->finish_edit(true);  // as Enter closes it
    } else {
      g->set_current_cell(3, accounting::kColSummary);
    }
    QApplication::processEvents();
    ASSERT_TRUE(g->open_editor(3, accounting::kColSummary));
    tessaro_test::type_text(g->active_editor(), QStringLiteral("改"));
    QTest::keyClick(g->active_editor(), Qt::Key_Return);
    script.press(MessageAnswer::kOk);
    w->press_tool(accounting::kToolModify);
    EXPECT_EQ(script.shown_texts(), QStringList{"保存成功"});
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT 借方金额, 贷方金额 FROM data ORDER BY 行次"),
              (QStringList{"1.005|0.0", "0.0|1.005"}));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  // Typed over, the amount is judged.
  tessaro_test::RealDialogs script;
  auto w = open_window();
  w->电子号列表框->setCurrentRow(0);
  platform::ui::Grid* g = w->凭证表;
  ASSERT_TRUE(g->open_editor(2, accounting::kColDebit));
  auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "1.006");
  script.press(MessageAnswer::kOk);
  g->finish_edit(true);
  EXPECT_EQ(script.shown_texts(), QStringList{"第1行的借方金额最多只能有两位小数"});
  script.press(MessageAnswer::kDiscard);
  w->close();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}
