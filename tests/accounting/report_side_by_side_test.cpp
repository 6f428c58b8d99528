// The subject summary and the auxiliary reports beside a second copy of
// themselves, beside the voucher window that writes the books, and beside other
// print set-up windows on the same hsk\dycc.ini. Both windows share their lsk work
// tables with every copy: a run fills and reads them before it returns, so each
// copy keeps the report it made, prints that report, and a run after a voucher
// save reads the books anew.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "accounting/books/voucher_window.h"
#include "accounting/reports/auxiliary_reports_window.h"
#include "accounting/reports/voucher_summary_window.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/windows.h"
#include "platform/ui/units.h"
#include "report_test_support.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using accounting::AuxiliaryReportsWindow;
using accounting::VoucherSummaryWindow;
using accounting::VoucherWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

// Every row of a grid below its captions, cells joined by "|".
QStringList rows(const platform::ui::Grid* grid) {
  // Row 0 holds the captions, so reading starts at 1. Empty cells stay as empty fields, which
  // keeps debit and credit apart: "现金|100.00|" is a debit and "应付账款||100.00" a credit.
  QStringList out;
  for (int r = 1; r < grid->row_count(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid->column_count(); ++c) cells << grid->text(r, c);
    out << cells.join(u'|');
  }
  return out;
}

// Every row of a laid-out report, its non-empty cells joined by "|".
QStringList report_rows(const platform::print::Report& report) {
  // A report counts its rows and columns from 1, a grid its columns from 0. Dropping the empty
  // cells makes the result free of the page's column layout, so a printed credit reads
  // "应付账款|100.00" with one bar.
  QStringList out;
  for (int r = 1; r <= report.row_count(); ++r) {
    QStringList cells;
    for (int c = 1; c <= report.column_count(); ++c) {
      if (!report.text(r, c).isEmpty()) cells << report.text(r, c);
    }
    if (!cells.isEmpty()) out << cells.join(u'|');
  }
  return out;
}

// Books of February and March 2026 with last year carried forward; today is
// 10 March 2026.
class ReportSideBySideTest : public report_test::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The windows are opened with today(), so the fixed date makes March 2026 their starting month
    // and February a month a test must choose.
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    add_detail(files_.three_column_details(), u("应收账款"), u("A"), "真");
    add_detail(files_.three_column_details(), u("应收账款"), u("B"), "真");
    // The carried-forward 500 is stored twice for 应收账款, once for detail A and once with an empty
    // detail for the subject itself. Partner reports work from the first, balance tables from the
    // second, and 实收资本 balances it with a credit of 500.
    store_balance(2025, 12, u("应收账款"), u("A"), 500, 0, u("真"));
    store_balance(2025, 12, u("应收账款"), "", 500, 0, u("真"));
    store_balance(2025, 12, u("实收资本"), "", 0, 500, u("假"));
    // A subject kept by detail gets a ledger line and a detail line of the same amount. Balance
    // tables add the ledger lines alone: February's debits are 40 + 200 + 7 = 247, not 447. The
    // vouchers are numbered afresh each month, three in February and two in March.
    store({line(2026, 2, 1, u("管理费用"), 40, 0), line(2026, 2, 1, u("现金"), 0, 40),
           line(2026, 2, 2, u("应收账款"), 200, 0), detail_line(2026, 2, 2, u("应收账款"), u("B"), 200, 0),
           line(2026, 2, 2, u("主营业务收入"), 0, 200, u("假")),
           line(2026, 2, 3, u("现金"), 7, 0), line(2026, 2, 3, u("银行存款"), 0, 7),
           detail_line(2026, 2, 3, u("银行存款"), u("建设银行"), 0, 7),
           line(2026, 3, 1, u("现金"), 100, 0), line(2026, 3, 1, u("应付账款"), 0, 100, u("假")),
           line(2026, 3, 2, u("银行存款"), 300, 0), detail_line(2026, 3, 2, u("银行存款"), u("工商银行"), 300, 0),
           line(2026, 3, 2, u("应收账款"), 0, 300), detail_line(2026, 3, 2, u("应收账款"), u("A"), 0, 300)});
  }
  void TearDown() override {
    // The print set-up windows are found by title, not held by the tests. One left open when an
    // assertion ends a test early would otherwise still be there for the next test's find_window.
    for (const char* title : {"科目汇总", "往来汇总打印设置", "会计凭证打印设置"}) {
      platform::ui::close_window_by_title(u(title));
    }
    platform::text::set_clock_for_tests(QDateTime());
    ReportTest::TearDown();
  }

  template <typename Window>
  std::unique_ptr<Window> shown(std::unique_ptr<Window> w) {
    w->show();
    QApplication::processEvents();
    return w;
  }
  std::unique_ptr<VoucherSummaryWindow> open_summary() {
    return shown(std::make_unique<VoucherSummaryWindow>(files_, u("澜禾服饰"), platform::text::today()));
  }
  std::unique_ptr<AuxiliaryReportsWindow> open_auxiliary() {
    return shown(std::make_unique<AuxiliaryReportsWindow>(files_, platform::text::today()));
  }

  static void summarise(VoucherSummaryWindow* w, const char* from, const char* to) {
    w->编辑框4->setText(u(from));
    w->编辑框5->setText(u(to));
    w->按钮1->click();
  }
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand. The index is the month less one: February is 1.
  static void choose_month(VoucherSummaryWindow* w, int month) {
    w->组合框1->setCurrentIndex(month - 1);
    emit w->组合框1->activated(month - 1);
  }
  // The subject must be in the combo box. findText gives -1 for an unknown one, which would clear
  // the choice and send -1 on to the window.
  static void partner_detail(AuxiliaryReportsWindow* w, const char* subject) {
    w->组合框3->setCurrentIndex(w->组合框3->findText(u(subject)));
    emit w->组合框3->activated(w->组合框3->currentIndex());
  }
  // Each call adds one subject to the list that 按钮31 later runs through, and the order of the
  // calls is the order of the blocks in the report. A failed ASSERT here leaves this helper only,
  // not the test that called it.
  static void list_for_continuous(AuxiliaryReportsWindow* w, const char* subject) {
    const auto found = w->导航列表框1->findItems(u(subject), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    w->导航列表框1->setCurrentItem(found.first());
    w->按钮4->click();
  }
  // The report is laid out at the time of the call, from what the window then holds. A refused
  // layout gives an empty list, which expect_printed rejects by its length check.
  static QStringList summary_print(VoucherSummaryWindow* w) {
    platform::print::Report report;
    platform::print::PageSetup page;
    return w->lay_out_summary_report(&report, &page) ? report_rows(report) : QStringList();
  }
  static QStringList auxiliary_print(AuxiliaryReportsWindow* w, bool partner) {
    platform::print::Report report;
    platform::print::PageSetup page;
    const bool laid_out = partner ? w->lay_out_partner_report(&report, &page) : w->lay_out_balance_report(&report, &page);
    return laid_out ? report_rows(report) : QStringList();
  }
  // The rows of a grid are the report's last rows, in their order.
  static void expect_printed(const QStringList& printed, const QStringList& grid_rows) {
    // The length check comes first because mid would otherwise get a negative start. With 8
    // printed rows and 5 grid rows, mid(3) skips the three heading rows and leaves the body.
    ASSERT_GE(printed.size(), grid_rows.size()) << printed.join(u'\n').toStdString();
    QStringList body = printed.mid(printed.size() - grid_rows.size());
    QStringList expected;
    for (const QString& row : grid_rows) {
      QStringList cells = row.split(u'|');
      // Grid rows keep their empty cells and report_rows drops them, so they are removed here too:
      // "合计||100" would become "合计|100". The comparison is therefore of texts and their order, not
      // of columns.
      cells.removeAll(QString());
      expected << cells.join(u'|');
    }
    EXPECT_EQ(body, expected);
  }

  // An answer must be queued with press before the step that brings up the message. Each test ends
  // by checking that no other dialog appeared.
  DialogScript script_;
};

TEST_F(ReportSideBySideTest, TwoSummariesKeepAndPrintTheirOwnRuns) {
  auto march = open_summary();
  auto february = open_summary();
  // Only one copy changes its month, and both labels are read afterwards, so a month shared
  // between the copies would show in March's count.
  choose_month(february.get(), 2);
  EXPECT_EQ(march->标签2->text(), u("2026年3月共有凭证2张"));
  EXPECT_EQ(february->标签2->text(), u("2026年2月共有凭证3张"));

  const QStringList march_rows = {u("现金|100.00|"), u("应付账款||100.00"), u("银行存款|300.00|"),
                                  u("应收账款||300.00"), u("合计|400.00|400.00")};
  // Vouchers 2 and 3 alone: 200 + 7 = 207 on each side. Voucher 1 is outside the range, so 管理费用 is
  // absent and 现金 shows its debit of 7 without the credit of 40.
  const QStringList february_rows = {u("应收账款|200.00|"), u("主营业务收入||200.00"), u("现金|7.00|"),
                                     u("银行存款||7.00"), u("合计|207.00|207.00")};
  // Both runs finish before either grid is read. If March's grid still depended on the shared work
  // tables, it would now show February's subjects.
  summarise(march.get(), "1", "2");
  summarise(february.get(), "2", "3");
  EXPECT_EQ(rows(march->汇总表), march_rows);
  EXPECT_EQ(rows(february->汇总表), february_rows);
  // Again the other way round, and each prints its own after the other ran.
  summarise(february.get(), "2", "3");
  summarise(march.get(), "1", "2");
  EXPECT_EQ(rows(february->汇总表), february_rows);
  const QStringList february_print = summary_print(february.get());
  EXPECT_TRUE(february_print.contains(u("核算单位：澜禾服饰|2026年2月 从第 2 号到第 3 号|汇  号")))
      << february_print.join(u'\n').toStdString();
  expect_printed(february_print, february_rows);
  // This run leaves voucher 1 of February as the last one summarised, just before March is
  // printed. March's heading and rows must still be those of its own earlier run.
  summarise(february.get(), "1", "1");
  const QStringList march_print = summary_print(march.get());
  EXPECT_TRUE(march_print.contains(u("核算单位：澜禾服饰|2026年3月 从第 1 号到第 2 号|汇  号")))
      << march_print.join(u'\n').toStdString();
  expect_printed(march_print, march_rows);
  EXPECT_EQ(rows(february->汇总表), QStringList({u("管理费用|40.00|"), u("现金||40.00"), u("合计|40.00|40.00")}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(ReportSideBySideTest, TwoAuxiliaryWindowsKeepAndPrintTheirOwnReports) {
  auto march = open_auxiliary();
  auto february = open_auxiliary();
  // The month field governs the balance tables as well as the partner reports: the title checked
  // further down names February though nothing else was set.
  february->往来月->setText(u("2"));
  list_for_continuous(february.get(), "应收账款");
  list_for_continuous(february.get(), "银行存款");

  // Partner reports: March's of one subject (February's lines counted too),
  // February's continuous over two.
  const QStringList march_partners = {u("应收账款|B|200"), u("应收账款|A|200"), u("|合计|400")};
  // At the end of February A still owes the full 500, so 500 + 200 = 700. Each subject of a
  // continuous run closes with its own total, and the bank's payment of 7 gives a balance of -7.
  const QStringList february_partners = {u("应收账款|B|200"), u("应收账款|A|500"), u("|合计|700"),
                                         u("银行存款|建设银行|-7"), u("|合计|-7")};
  partner_detail(march.get(), "应收账款");
  february->按钮31->click();
  EXPECT_EQ(rows(march->往来汇总表), march_partners);
  EXPECT_EQ(rows(february->往来汇总表), february_partners);

  // Balance tables in between: the partner grids stay as they were.
  march->本年累计钮->click();
  february->当月合计钮->click();
  EXPECT_EQ(rows(march->往来汇总表), march_partners);
  EXPECT_EQ(rows(february->往来汇总表), february_partners);
  const QStringList march_balance = rows(march->平衡表);
  const QStringList february_balance = rows(february->平衡表);
  // March's year to date includes the 500 carried forward: debits 500 + 40 + 200 + 7 + 100 + 300 =
  // 1147, credits 40 + 7 + 300 = 347, balance 800. The right half has 500 + 200 + 100 = 800.
  // February's row takes that month's vouchers alone.
  EXPECT_EQ(march_balance.last(), u("累计：|1147|347|800||累计：|0|800|800"));
  EXPECT_EQ(february_balance.last(), u("累计：|247|47|200||累计：|0|200|200"));
  EXPECT_EQ(march->标题标签->text(), u("2026年3月本年累计试算平衡表"));
  EXPECT_EQ(february->标题标签->text(), u("2026年2月当月实际发生余额表(不含上年结转)"));

  // A run of one copy, then a print of the other: the other's own report.
  march->当月合计钮1->click();
  const QStringList march_year = rows(march->平衡表);
  // The same year without the carried-forward balances: 1147 - 500 = 647 on the left and 800 - 500
  // = 300 on the right.
  EXPECT_EQ(march_year.last(), u("累计：|647|347|300||累计：|0|300|300"));
  const QStringList february_balance_print = auxiliary_print(february.get(), false);
  EXPECT_TRUE(february_balance_print.contains(u("2026年2月当月实际发生余额表(不含上年结转)")));
  expect_printed(february_balance_print, february_balance);
  // February's partner report is replaced before March's is printed. March then prints both its
  // partner report and its balance table, so a window has to hold the two side by side.
  partner_detail(february.get(), "银行存款");
  expect_printed(auxiliary_print(march.get(), true), march_partners);
  expect_printed(auxiliary_print(march.get(), false), march_year);
  EXPECT_EQ(rows(february->往来汇总表), QStringList({u("银行存款|建设银行|-7"), u("|合计|-7")}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// A voucher saved in the voucher window while both report windows are open: their
// next runs count and add it.
TEST_F(ReportSideBySideTest, AVoucherSavedBesideTheReportsShowsInTheirNextRuns) {
  auto summary = open_summary();
  auto auxiliary = open_auxiliary();
  // March has two vouchers so far, so a range ending at 3 is refused with a message. The same
  // range is accepted after the save below, which shows that the limit is read again.
  script_.press(MessageAnswer::kOk);
  summarise(summary.get(), "1", "3");
  EXPECT_EQ(script_.shown_texts(), QStringList{u("凭证尾号超出范围，请修改")});
  partner_detail(auxiliary.get(), "银行存款");
  EXPECT_EQ(rows(auxiliary->往来汇总表),
            QStringList({u("银行存款|建设银行|-7"), u("银行存款|工商银行|300"), u("|合计|293")}));
  auxiliary->当月合计钮->click();
  // March alone: debits 100 + 300 = 400 and credits 300 on the left, 100 owed on the right.
  EXPECT_EQ(rows(auxiliary->平衡表).last(), u("累计：|400|300|100||累计：|0|100|100"));

  // Voucher 3: 工商银行 500 from cash, entered and saved as the user does.
  auto voucher = shown(std::make_unique<VoucherWindow>(files_, u("李会计")));
  voucher->press_tool(accounting::kToolNew);
  ASSERT_EQ(voucher->电子号框->text(), u("3"));
  // Three lines are needed: the bank's ledger line, its detail line below it, and the cash line.
  for (int i = 0; i < 3; ++i) voucher->press_tool(accounting::kToolInsert);
  // Picks a subject through the list as a double click on the cell would. The ledger column needs
  // Return in 跟随框 before the list is searched, the detail column does not. The subject must match
  // exactly one item, since the first one found is taken.
  auto pick = [&voucher](int line, int column, const char* subject) {
    const int row = VoucherWindow::row_of_line(line);
    voucher->凭证表->set_current_cell(row, column);
    emit voucher->凭证表->double_clicked(row, column);
    QApplication::processEvents();
    if (column == accounting::kColLedger) QTest::keyClick(voucher->跟随框, Qt::Key_Return);
    const auto found = voucher->科目列表框->findItems(u(subject), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << subject;
    voucher->科目列表框->setCurrentItem(found.first());
    emit voucher->科目列表框->itemDoubleClicked(found.first());
  };
  // Setting the text alone would not tell the window of an entry, so end_edit is emitted as well,
  // as when the user leaves the cell.
  auto type = [&voucher](int line, int column, const char* text) {
    const int row = VoucherWindow::row_of_line(line);
    voucher->凭证表->set_text(row, column, u(text));
    emit voucher->凭证表->end_edit(row, column, true);
  };
  pick(0, accounting::kColLedger, "银行存款");
  pick(1, accounting::kColDetail, "工商银行");
  // The debit is typed on the detail line only. The later summary shows 银行存款 at 300 + 500 = 800,
  // so the amount reaches the ledger line too.
  type(1, accounting::kColDebit, "500");
  pick(2, accounting::kColLedger, "现金");
  type(2, accounting::kColCredit, "500");
  // Queued before the save because the message comes up, and has to be answered, while press_tool
  // is still running.
  script_.press(MessageAnswer::kOk);
  voucher->press_tool(accounting::kToolSave);
  ASSERT_EQ(script_.shown_texts().last(), u("保存成功"));

  summarise(summary.get(), "1", "3");
  EXPECT_EQ(summary->标签2->text(), u("2026年3月共有凭证3张"));
  EXPECT_EQ(rows(summary->汇总表), QStringList({u("现金|100.00|500.00"), u("应付账款||100.00"), u("银行存款|800.00|"),
                                                u("应收账款||300.00"), u("合计|900.00|900.00")}));
  partner_detail(auxiliary.get(), "银行存款");
  EXPECT_EQ(rows(auxiliary->往来汇总表),
            QStringList({u("银行存款|建设银行|-7"), u("银行存款|工商银行|800"), u("|合计|793")}));
  auxiliary->当月合计钮->click();
  // The new voucher adds 500 to both columns of the left half: debits 400 + 500 = 900, credits 300
  // + 500 = 800. The balance stays 100, with cash at 100 - 500 = -400 and the bank at 800.
  EXPECT_EQ(rows(auxiliary->平衡表),
            QStringList({u("现金|100|500|-400||应付账款|0|100|100"), u("银行存款|800|0|800|||||"),
                         u("应收账款|0|300|-300|||||"), u("累计：|900|800|100||累计：|0|100|100")}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  // Both queued answers must have been used, one by the refused range and one by the save.
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// The print set-ups of both windows and the voucher's, open together on one
// dycc.ini: each save keeps the sections the others saved or hold, and the prints
// read what was saved.
TEST_F(ReportSideBySideTest, PrintSetUpsSavedTogetherKeepEverySection) {
  const QString ini = files_.print_settings();
  // This title is written before any window opens and is not changed afterwards. It marks whether
  // the saves of the other two sections leave a neighbouring section alone.
  ASSERT_TRUE(platform::settings::ini_write(ini, u("会计凭证"), core::kPrintKeyTitle, u("记账凭证")));
  auto summary = open_summary();
  auto auxiliary = open_auxiliary();
  auto voucher = shown(std::make_unique<VoucherWindow>(files_, u("李会计")));
  summary->按钮3->click();
  auxiliary->按钮19->click();
  voucher->press_tool(accounting::kToolPrintSetup);
  QApplication::processEvents();
  // The cast gives null both when no window has the title and when it is of another class, so the
  // assertions below cover either case before the pointers are used.
  auto* summary_setup = qobject_cast<core::PrintSetupWindow*>(platform::ui::find_window(u("科目汇总")));
  auto* partner_setup = qobject_cast<core::PrintSetupWindow*>(platform::ui::find_window(u("往来汇总打印设置")));
  auto* voucher_setup = qobject_cast<core::PrintSetupWindow*>(platform::ui::find_window(u("会计凭证打印设置")));
  ASSERT_NE(summary_setup, nullptr);
  ASSERT_NE(partner_setup, nullptr);
  ASSERT_NE(voucher_setup, nullptr);

  // Saved in the other order than opened, the voucher's left open meanwhile.
  partner_setup->标题编辑框->setText(u("往来余额汇总"));
  partner_setup->保存按钮->click();
  summary_setup->标题编辑框->setText(u("三月科目汇总表"));
  summary_setup->行高->setText(u("45"));
  summary_setup->保存按钮->click();
  QApplication::processEvents();
  // A save closes its set-up window, so the pointers to these two are not used from here on. The
  // voucher's window is still open and is closed without saving.
  EXPECT_EQ(platform::ui::find_window(u("科目汇总")), nullptr);
  EXPECT_EQ(platform::ui::find_window(u("往来汇总打印设置")), nullptr);
  EXPECT_TRUE(platform::ui::close_window_by_title(u("会计凭证打印设置")));

  using platform::settings::ini_read;
  // The default is empty, so a lost key or section shows as a mismatch instead of being hidden by
  // a fallback value.
  EXPECT_EQ(ini_read(ini, u("会计凭证"), core::kPrintKeyTitle, {}), u("记账凭证"));
  EXPECT_EQ(ini_read(ini, u("往来汇总"), core::kPrintKeyTitle, {}), u("往来余额汇总"));
  EXPECT_EQ(ini_read(ini, u("往来汇总"), core::kPrintKeySaved, {}), u("真"));
  EXPECT_EQ(ini_read(ini, u("科目汇总"), core::kPrintKeyTitle, {}), u("三月科目汇总表"));
  EXPECT_EQ(ini_read(ini, u("科目汇总"), core::kPrintKeyRowHeight, {}), u("45"));
  EXPECT_EQ(ini_read(ini, u("科目汇总"), core::kPrintKeySaved, {}), u("真"));

  // The report windows were opened before the set-ups were saved, so the new titles can reach the
  // prints only if the settings are read again afterwards.
  summarise(summary.get(), "1", "2");
  EXPECT_TRUE(summary_print(summary.get()).contains(u("三月科目汇总表")));
  partner_detail(auxiliary.get(), "应收账款");
  EXPECT_TRUE(auxiliary_print(auxiliary.get(), true).contains(u("往来余额汇总")));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

}  // namespace
