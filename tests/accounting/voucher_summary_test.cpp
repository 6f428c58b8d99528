/*
 * Tests the totals of a month's vouchers by subject at two levels: the functions that count and
 * summarise, and the window that shows, refuses and prints the result. Fixtures build on each
 * other: the base one pairs the count with the summary, one stores a small set of five vouchers
 * for exact rows, and one stores a larger set and fixes the clock for the window. The voucher
 * table under files_ is the shared input, so it is stored, deleted or spoilt before the call or
 * window that reads it. Window tests queue dialog answers in script_ before the step that raises
 * the dialog, then compare the texts shown with the grid.
 */
#include "accounting/reports/voucher_summary.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "accounting/reports/voucher_summary_window.h"
#include "platform/db/table_files.h"
#include "platform/print/printing.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "report_test_support.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using accounting::LedgerPeriod;
using accounting::ReportNotice;
using accounting::SummaryRow;
using accounting::VoucherSummaryWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

// Flattens rows to subject, debit and credit, so that one comparison covers both their order and
// their formatted amounts.
std::vector<QStringList> texts(const std::vector<SummaryRow>& rows) {
  std::vector<QStringList> out;
  for (const SummaryRow& r : rows) out.push_back({r.subject, r.debit, r.credit});
  return out;
}

class VoucherSummaryTest : public report_test::ReportTest {
 protected:
  // Counts the month first and passes that count on as the upper limit for the range, the same
  // number a user would be held to. Only the count is used here; the notice and message of the
  // counting step are dropped, so tests of those call it directly.
  accounting::VoucherSummary summary(const char* from, const char* to, int year = 2011, int month = 3) {
    const LedgerPeriod period{year, month};
    const int count = accounting::show_month_voucher_count(files_, period).count;
    return accounting::summarise_vouchers(files_, period, u(from), u(to), count);
  }
};

// Vouchers 1 to 5 of March 2011, and lines that are never in its summary.
class SummaryRowsTest : public VoucherSummaryTest {
 protected:
  void SetUp() override {
    VoucherSummaryTest::SetUp();
    // Voucher 1 has 现金 on two lines, so one row must merge 100.00 debit and 40.00 credit. The
    // extra 假 argument does not keep voucher 4 out: the range 2 to 4 expects its 1,000,000.00. The
    // 9s at the end are bait, since a leaked line would change an expected row; the detail line,
    // for one, would put 9.00 in the empty debit cell of 银行存款.
    store({line(2011, 3, 1, u("现金"), 100, 0), line(2011, 3, 1, u("现金"), 0, 40),
           line(2011, 3, 2, u("银行存款"), 0, 60), line(2011, 3, 3, u("管理费用"), 70, 0),
           line(2011, 3, 3, u("管理费用"), -70, 0), line(2011, 3, 3, u("现金"), 5, 0), line(2011, 3, 4, u("应付账款"), 0, 1000000, u("假")),
           line(2011, 3, 5, u("B"), 5, 0), line(2011, 3, 5, u("A"), 1, 0), line(2011, 3, 5, u("C"), 2, 0),
           line(2011, 3, 5, u("A"), 3, 0), line(2011, 3, 5, u("B"), 4, 0),
           // Another month, another year, and a line without a first-level subject.
           line(2011, 4, 1, u("现金"), 9, 9), line(2010, 3, 1, u("现金"), 9, 9),
           detail_line(2011, 3, 1, u("银行存款"), u("工商银行"), 9, 0)});
  }
};

TEST_F(SummaryRowsTest, RowsFollowEachSubjectsFirstLineAndTotalEveryLine) {
  const struct {
    const char* from;
    const char* to;
    std::vector<QStringList> rows;
  } cases[] = {
      // Zero amounts leave their cells empty; 合计 adds both subjects.
      {"1", "2", {{u("现金"), u("100.00"), u("40.00")}, {u("银行存款"), u(""), u("60.00")},
                  {u("合计"), u("100.00"), u("100.00")}}},
      // Voucher 3 alone; 管理费用 cancels to zero and has no row.
      {"3", "3", {{u("现金"), u("5.00"), u("")}, {u("合计"), u("5.00"), u("")}}},
      {"2", "4", {{u("银行存款"), u(""), u("60.00")}, {u("现金"), u("5.00"), u("")},
                  {u("应付账款"), u(""), u("1,000,000.00")}, {u("合计"), u("5.00"), u("1,000,060.00")}}},
      // B, A, C, A, B: first-appearance order.
      {"5", "5", {{u("B"), u("9.00"), u("")}, {u("A"), u("4.00"), u("")}, {u("C"), u("2.00"), u("")},
                  {u("合计"), u("15.00"), u("")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    const accounting::VoucherSummary s = summary(c.from, c.to);
    EXPECT_EQ(s.notice, ReportNotice::kNone) << s.message.toStdString();
    EXPECT_EQ(texts(s.rows), c.rows);
  }
}

TEST_F(SummaryRowsTest, RangeChecksRefuseWithTheirMessages) {
  // The stored month counts 5 vouchers, so 6 is the first number past the end, while 4 and 2 are
  // both in range and fail by order alone. A box holding only a space is treated as not filled in,
  // not as a non-integer.
  const struct {
    const char* from;
    const char* to;
    ReportNotice notice;
    const char* message;
  } cases[] = {
      {"1", "6", ReportNotice::kInformation, "凭证尾号超出范围，请修改"},
      {"4", "2", ReportNotice::kWarning, "凭证号序列错误"},
      {"1", "", ReportNotice::kInformation, "请选择凭证起始号码"},
      {" ", "3", ReportNotice::kInformation, "请选择凭证起始号码"},
      {"1", "2.5", ReportNotice::kWarning, "凭证号只能是整数"},
      {"甲", "3", ReportNotice::kWarning, "凭证号只能是整数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    const accounting::VoucherSummary s = summary(c.from, c.to);
    EXPECT_EQ(s.notice, c.notice);
    EXPECT_EQ(s.message, u(c.message));
    // A refusal must carry no partial rows, so a caller cannot show figures beside the message.
    EXPECT_TRUE(s.rows.empty());
  }
}

TEST_F(VoucherSummaryTest, MissingAndUnreadableVoucherTables) {
  // A missing table is an ordinary state: the count is 0 with a message to show. A table that
  // exists but cannot be read, tested further down, gives kError instead.
  ASSERT_TRUE(platform::db::table_file_delete(files_.voucher_table()));
  accounting::MonthVoucherCount count = accounting::show_month_voucher_count(files_, {2011, 3});
  EXPECT_EQ(count.count, 0);
  EXPECT_EQ(count.message, u("尚未创建本年凭证，因此也不能汇总"));
  // A range the check lets through finds nothing, and says nothing.
  const accounting::VoucherSummary none = summary("0", "0");
  EXPECT_EQ(none.notice, ReportNotice::kNone);
  EXPECT_TRUE(none.rows.empty());

  spoil(files_.voucher_table());
  count = accounting::show_month_voucher_count(files_, {2011, 3});
  EXPECT_EQ(count.notice, ReportNotice::kError);
  EXPECT_TRUE(count.message.startsWith(u("读取凭证失败：pz.edb"))) << count.message.toStdString();
  // Called directly with a count of 0, not through summary(), so the error checked is the one the
  // summary itself meets when it reads the table.
  const accounting::VoucherSummary unread = accounting::summarise_vouchers(files_, {2011, 3}, u("0"), u("0"), 0);
  EXPECT_EQ(unread.notice, ReportNotice::kError);
  EXPECT_TRUE(unread.message.startsWith(u("读取凭证失败：pz.edb"))) << unread.message.toStdString();
  EXPECT_TRUE(unread.rows.empty());
}

class VoucherSummaryWindowTest : public VoucherSummaryTest {
 protected:
  void SetUp() override {
    VoucherSummaryTest::SetUp();
    // The window is opened with today(), so this fixed date is what puts 2011 and 3 in its period
    // boxes. It has to be set before open().
    platform::text::set_clock_for_tests(QDateTime(QDate(2011, 3, 15), QTime(9, 0)));
    QList<voucher_test::StoredLine> lines;
    const char* subjects[] = {"现金", "银行存款", "管理费用", "应付账款"};
    for (int n = 1; n <= 25; ++n) {
      // Each voucher balances: number 1 debits 银行存款 and credits 管理费用 with 100, number 4 debits 现金
      // and credits 银行存款 with 400. Over 1 to 25 each side adds up to 100 × 325 = 32,500.
      lines << line(2011, 3, n, u(subjects[n % 4]), 100.0 * n, 0)
            << line(2011, 3, n, u(subjects[(n + 1) % 4]), 0, 100.0 * n);
    }
    // The same month in another year has a different count, 4 against 25, so a count that ignored
    // the year box would show.
    for (int n = 1; n <= 4; ++n) lines << line(2012, 3, n, u("现金"), 1, 1);
    store(lines);
  }
  void TearDown() override {
    // The clock is set by a free function and outlives the fixture, so the fixed date is taken
    // back here to keep it from later tests.
    platform::text::set_clock_for_tests(QDateTime());
    VoucherSummaryTest::TearDown();
  }

  // A dialog raised while the window opens appears inside this call, so its answer must be queued
  // beforehand.
  std::unique_ptr<VoucherSummaryWindow> open() {
    auto w = std::make_unique<VoucherSummaryWindow>(files_, u("澜禾服饰"), platform::text::today());
    w->show();
    QApplication::processEvents();
    return w;
  }
  // click() runs the connected slots before it returns, so the grid or the refusal can be checked
  // straight after.
  static void run(VoucherSummaryWindow* w, const char* from, const char* to) {
    w->编辑框4->setText(u(from));
    w->编辑框5->setText(u(to));
    w->按钮1->click();
  }
  static QStringList column(const platform::ui::Grid* grid, int c) {
    QStringList out;
    // Row 0 holds the headings, so the values start at row 1.
    for (int r = 1; r < grid->row_count(); ++r) out << grid->text(r, c);
    return out;
  }

  DialogScript script_;
};

TEST_F(VoucherSummaryWindowTest, CountsTheMonthAndLeavesOnlyTheHeaderAfterARefusal) {
  auto w = open();
  EXPECT_EQ(w->标签2->text(), u("2011年3月共有凭证25张"));
  EXPECT_EQ(w->编辑框10->text(), u("2011"));
  EXPECT_EQ(w->编辑框11->text(), u("3"));
  EXPECT_EQ(w->汇总表->text(0, 0), u("总账科目"));
  EXPECT_EQ(w->汇总表->background(0, 2), 15527148);

  run(w.get(), "1", "25");
  // One heading row, four subjects and the total make 6. It is an assertion because the checks
  // below read row 5.
  ASSERT_EQ(w->汇总表->row_count(), 6);
  EXPECT_EQ(w->汇总表->text(5, 0), u("合计"));
  EXPECT_EQ(w->汇总表->text(5, 1), u("32,500.00"));
  EXPECT_EQ(w->汇总表->text(5, 2), u("32,500.00"));
  EXPECT_EQ(w->汇总表->alignment(5, 1), platform::ui::kAlignCentre);
  EXPECT_EQ(w->汇总表->alignment(1, 1), platform::ui::kAlignRight);

  const struct {
    const char* from;
    const char* to;
    const char* message;
  } refusals[] = {{"5", "30", "凭证尾号超出范围，请修改"}, {"9", "5", "凭证号序列错误"}, {"1", "", "请选择凭证起始号码"}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    // The grid is filled again before each refusal; otherwise a single remaining row would not
    // prove that the refusal cleared it.
    run(w.get(), "1", "25");
    ASSERT_GT(w->汇总表->row_count(), 1);
    script_.press(MessageAnswer::kOk);
    run(w.get(), r.from, r.to);
    EXPECT_EQ(script_.shown_texts().last(), u(r.message));
    EXPECT_EQ(w->汇总表->row_count(), 1);
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(VoucherSummaryWindowTest, TheCountFollowsTheYearAndTheMonthShown) {
  auto w = open();
  w->编辑框10->clear();
  // Key clicks go through the box as a user's typing does and emit textEdited, which setText()
  // does not.
  QTest::keyClicks(w->编辑框10, u("2012"));
  EXPECT_EQ(w->标签2->text(), u("2012年3月共有凭证4张"));
  EXPECT_EQ(w->month_voucher_count(), 4);
  script_.press(MessageAnswer::kOk);
  // 10 would fit the 25 vouchers of 2011 but not the 4 of 2012, so the refusal shows that the new
  // count is in force.
  run(w.get(), "1", "10");
  EXPECT_EQ(script_.shown_texts(), QStringList{u("凭证尾号超出范围，请修改")});
  run(w.get(), "1", "4");
  // The last row is the total: four lines of 1.00 debit each.
  EXPECT_EQ(column(w->汇总表, 1).last(), u("4.00"));
  // A month without vouchers.
  w->组合框1->setCurrentIndex(4);
  // setCurrentIndex() does not emit activated, the signal for a user's choice, so it is sent by
  // hand. Indexes start at 0, so 4 is May.
  emit w->组合框1->activated(4);
  EXPECT_EQ(w->编辑框11->text(), u("5"));
  EXPECT_EQ(w->标签2->text(), u("2012年5月共有凭证0张"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// The month is taken by Enter or a click in the open list, never by a key that only
// moves: an arrow, Page Down, Home or End over the closed box opens the list, where
// the arrows move and Escape takes nothing. Each month taken is counted again, and
// the missing voucher table said, once.
TEST_F(VoucherSummaryWindowTest, KeysThatOnlyMoveOverTheMonthBoxCountNothing) {
  ASSERT_TRUE(platform::db::table_file_delete(files_.voucher_table()));
  script_.press(MessageAnswer::kOk);
  auto w = open();
  // The opening has shown the message once. The loop below expects this number to stay at 1, as
  // another count would say it again.
  ASSERT_EQ(script_.shown_texts().size(), 1);
  QComboBox* months = w->组合框1;
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_5}) {
    SCOPED_TRACE(key);
    months->setFocus();
    QTest::keyClick(months, key);
    QApplication::processEvents();
    // A key may or may not open the list. If it did, Down moves the highlight and Escape closes
    // the list, and the month must still be 3.
    if (months->view()->isVisible()) {
      QTest::keyClick(months->view(), Qt::Key_Down);
      QTest::keyClick(months->view(), Qt::Key_Escape);
      QApplication::processEvents();
    }
    EXPECT_FALSE(months->view()->isVisible());
    EXPECT_EQ(w->编辑框11->text(), u("3"));
    EXPECT_EQ(months->currentText(), u("3"));
    EXPECT_EQ(script_.shown_texts().size(), 1);
  }
  // Down and Enter in the open list take April: counted, and said, once.
  script_.press(MessageAnswer::kOk);
  months->setFocus();
  QTest::keyClick(months, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_TRUE(months->view()->isVisible());
  // The list opens on March, so one Down reaches April and Return takes it.
  QTest::keyClick(months->view(), Qt::Key_Down);
  QTest::keyClick(months->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w->编辑框11->text(), u("4"));
  EXPECT_EQ(script_.shown_texts(),
            (QStringList{u("尚未创建本年凭证，因此也不能汇总"), u("尚未创建本年凭证，因此也不能汇总")}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(VoucherSummaryWindowTest, BadPeriodBoxesAreRefusedByName) {
  auto w = open();
  const struct {
    const char* year;
    const char* month;
    const char* message;
  } cases[] = {{"20x1", "3", "年度只能是整数"}, {"", "3", "年度只能是整数"}, {"2011", "13", "月份只能是1到12之间的整数"},
               {"2011", "2.5", "月份只能是1到12之间的整数"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    w->编辑框10->setText(u(c.year));
    w->编辑框11->setText(u(c.month));
    script_.press(MessageAnswer::kOk);
    // The range 1 to 2 is valid in itself, so the message can only come from the year or month
    // box.
    run(w.get(), "1", "2");
    EXPECT_EQ(script_.shown_texts().last(), u(c.message));
    EXPECT_EQ(w->汇总表->row_count(), 1);
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(VoucherSummaryWindowTest, AMissingVoucherTableIsSaidAtTheOpening) {
  ASSERT_TRUE(platform::db::table_file_delete(files_.voucher_table()));
  script_.press(MessageAnswer::kOk);
  auto w = open();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("尚未创建本年凭证，因此也不能汇总")});
  EXPECT_EQ(w->month_voucher_count(), 0);
}

TEST_F(VoucherSummaryWindowTest, PrintsTheSummaryWithItsHeadTexts) {
  // Any result but 0 skips the test, including the negative one execute() returns when sh itself
  // cannot be started.
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0)
    GTEST_SKIP() << "pdftotext is not installed";
  auto w = open();
  w->编辑框6->setText(u("12"));
  run(w.get(), "1", "25");
  // Boxes typed into after the summary do not head it: the printout names what the grid holds.
  w->编辑框4->setText(u("3"));
  w->编辑框5->setText(u("9"));
  w->编辑框10->setText(u("2012"));
  platform::print::Report report;
  platform::print::PageSetup page;
  ASSERT_TRUE(w->lay_out_summary_report(&report, &page));
  const QString pdf = path("summary.pdf");
  ASSERT_TRUE(platform::print::print_to_pdf(report, page, pdf, u("科目汇总表")));
  QProcess p;
  // -layout keeps the cells of a table row on one text line, which the search for the total row
  // needs, and the last argument sends the text to standard output.
  p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* words : {"科目汇总表", "核算单位：澜禾服饰", "2011年3月 从第 1 号到第 25 号", "汇 12 号", "总账科目",
                            "32,500.00"}) {
    EXPECT_TRUE(text.contains(u(words))) << words << "\n" << text.toStdString();
  }
  bool row_found = false;
  // The total must appear twice on the 合计 line, once for debit and once for credit; finding it
  // somewhere on the page would not show that.
  for (const QString& l : text.split(u'\n')) row_found = row_found || (l.contains(u("合计")) && l.count(u("32,500.00")) == 2);
  EXPECT_TRUE(row_found) << text.toStdString();
}

// At the default size and wider, no label of the period row lies under a box or
// the button: "汇 [number] 号" reads whole.
TEST_F(VoucherSummaryWindowTest, Screenshot) {
  auto w = open();
  run(w.get(), "1", "25");
  for (const QSize size : {QSize(760, 560), QSize(900, 560)}) {
    w->resize(size);
    QApplication::processEvents();
    for (QLabel* label : w->上月框->findChildren<QLabel*>()) {
      if (label->text().isEmpty() || !label->isVisible()) continue;
      // The boxes are of different classes, so the list type is spelled out as QWidget*.
      // geometry() is relative to the parent, so the comparison holds only while labels and boxes
      // sit in the same parent.
      for (QWidget* box : std::initializer_list<QWidget*>{w->编辑框10, w->组合框1, w->编辑框4, w->编辑框5, w->编辑框6, w->按钮1})
        EXPECT_FALSE(label->geometry().intersects(box->geometry()))
            << label->text().toStdString() << " under " << box->objectName().toStdString();
    }
  }
  QLabel* number_end = w->上月框->findChild<QLabel*>(u("标签7"));
  // Stops here if the label was renamed or moved out of the frame, since the next lines use the
  // pointer.
  ASSERT_NE(number_end, nullptr);
  EXPECT_EQ(number_end->text(), u("号"));
  EXPECT_GE(number_end->x(), w->编辑框6->geometry().right());
  EXPECT_TRUE(screenshot(w.get(), "voucher_summary.png"));
}

}  // namespace
