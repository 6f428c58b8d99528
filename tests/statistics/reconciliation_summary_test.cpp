// "对账提示汇总": the sales documents of a period and/or a customer with their
// reconciliation notes and total, in the window's own work table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "statistics/reconciliation_summary.h"
#include "statistics/reconciliation_window.h"
#include "statistics_test_support.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace statistics;
using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using statistics_test::at;

// The fixture behind these tests: sales headers in two year tables, a customer list and a scripted
// answer for message boxes. A test opens a window, sets its filters through run() and reads the
// grid back through column().
class ReconciliationTest : public statistics_test::StatisticsTablesTest {
 protected:
  void SetUp() override {
    StatisticsTablesTest::SetUp();
    // The customer filter without a period expects documents of 2026 only, with PF9001 of 2025
    // left out, so the current year must not depend on the day the test runs.
    platform::text::set_clock_for_tests(at(2026, 3, 31, 9, 0));
    ASSERT_TRUE(QDir(dir_).mkpath("khk"));
    make_year_tables(sales_folder(), 2026);
    make_year_tables(sales_folder(), 2025);
    // The one document in the 2025 table; only a period reaching back over New Year may list it.
    header(at(2025, 12, 30), "PF9001", "华联商厦", 5, "a$b$c$去年对账$e");
    header(at(2026, 3, 1, 9), "PF0001", "华联商厦", 10.5, "a$b$c$三月一日对账$e");
    header(at(2026, 3, 2, 18), "LS0002", "明月服饰", 20.25, "a$b$c$d");            // four parts: whole
    header(at(2026, 3, 3), "PF0003", "华联商厦", 30, "a$b$c$$e$f");                  // fourth part empty
    // One minute before midnight, so a period ending on March 3 finds it only if the end day
    // counts in full.
    header(at(2026, 3, 3, 23, 59), "PF0004", "华联商厦 ", 40, "没有分隔");           // trailing blank
    ASSERT_TRUE(platform::db::create_table(path("khk/khsz.edb"), {{u("单位名称"), FieldType::kText, 30}},
                                           statistics_test::password()));
    Table customers(path("khk/khsz.edb"), statistics_test::password());
    for (const char* name : {"华联商厦", "明月服饰", "华联商厦"}) ASSERT_TRUE(customers.append({u(name)}));
    ASSERT_TRUE(customers.close());
    session_.table_password = statistics_test::password();
    session_.sales_folder = sales_folder();
    session_.customer_folder = path("khk");
  }
  void TearDown() override {
    statistics_test::close_test_windows();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    StatisticsTablesTest::TearDown();
  }
  // The document's date picks the year table, which make_year_tables must have created already.
  // The row is appended empty and then filled by field name, so the order of the table's columns
  // does not matter here.
  void header(const QDateTime& when, const char* number, const char* customer, double amount, const char* composite) {
    Table t(sales_folder() + "/" + documents::document_header_table_name(when.date()), statistics_test::password());
    ASSERT_TRUE(t.append({}));
    ASSERT_TRUE(t.set_values({{u("日期"), when}, {u("单据号"), u(number)}, {u("单位名"), u(customer)},
                              {u("金额"), amount}, {u("综合"), u(composite)}}));
    ASSERT_TRUE(t.close());
  }
  ReconciliationWindow* open_window() {
    auto* w = new ReconciliationWindow(session_);
    w->open_non_modal(&host_);
    return w;
  }
  // Ticks the filters as given and runs 统计.
  static void run(ReconciliationWindow* w, std::optional<std::pair<QDate, QDate>> period,
                  std::optional<QString> customer) {
    // A click toggles the box, so it is made only when the state differs; that lets run() be
    // called again on the same window. A filter that is not given is unticked, but its old dates
    // or name stay in the boxes.
    if (w->选择框1->isChecked() != period.has_value()) w->选择框1->click();
    if (w->选择框2->isChecked() != customer.has_value()) w->选择框2->click();
    if (period) {
      w->日期框1->setDate(period->first);
      w->日期框2->setDate(period->second);
    }
    // This enters the name as typed text without choosing a list item, which the trailing blank
    // case relies on.
    if (customer) w->客户名称框->setEditText(*customer);
    w->统计->click();
  }
  static QStringList column(ReconciliationWindow* w, int c) {
    // Row 0 holds the title and row 1 the captions, so documents start at row 2. The total row
    // comes last and is included; a grid without documents gives an empty list.
    QStringList texts;
    for (int row = 2; row < w->对账查询表->row_count(); ++row) texts << w->对账查询表->text(row, c);
    return texts;
  }

  core::Session session_;
  QWidget host_;
  platform::ui::DialogScript script_;
};

TEST_F(ReconciliationTest, PeriodsAndCustomersPickTheirDocuments) {
  ReconciliationWindow* w = open_window();
  ASSERT_EQ(w->客户名称框->count(), 3);  // a name listed twice stays twice
  struct Case {
    const char* name;
    std::optional<std::pair<QDate, QDate>> period;
    std::optional<QString> customer;
    QStringList numbers;  // then 合计 when any
    QString title;
  };
  const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3);
  // With d3 to d3 both documents of March 3 appear, PF0004 of 23:59 included. December 1 to March
  // 1 reads two year tables and, with the customer set as well, gives PF9001 and PF0001. The title
  // starts with 统计时间 for a period alone, but with 时间 when a customer follows.
  const QList<Case> cases = {
      {"start = end", std::pair{d3, d3}, {}, {"PF0003", "PF0004"}, u("统计时间：2026年3月3日-2026年3月3日")},
      {"start < end", std::pair{d1, d2}, {}, {"PF0001", "LS0002"}, u("统计时间：2026年3月1日-2026年3月2日")},
      {"over the turn of the year", std::pair{QDate(2025, 12, 1), d1}, u("华联商厦"), {"PF9001", "PF0001"},
       u("时间：2025年12月1日-2026年3月1日/客户：华联商厦")},
      {"customer", {}, u("华联商厦"), {"PF0001", "PF0003"}, u("客户：华联商厦")},
      // Blanks typed around a name are no part of it; a name stored with a blank
      // ("华联商厦 ") is another name.
      {"trailing blank", {}, u("明月服饰 "), {"LS0002"}, u("客户：明月服饰")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(w, c.period, c.customer);
    EXPECT_EQ(w->对账查询表->text(0, 0), c.title);
    EXPECT_EQ(w->对账查询表->text(1, 4), u("对账提示内容"));
    QStringList expected = c.numbers;
    // The total row has no document number, so column 1 ends with an empty text whenever documents
    // are listed.
    if (!expected.isEmpty()) expected << QString();
    EXPECT_EQ(column(w, 1), expected);
    if (!c.numbers.isEmpty()) {
      EXPECT_EQ(column(w, 0).last(), kReconciliationTotalCaption);
    }
    if (c.period && c.customer) {
      EXPECT_TRUE(screenshot(w, "reconciliation_period_customer.png"));
    }
  }
}

// A customer's name typed key by key with blanks around it (a space bar, an
// input method's full-width blank) finds that customer's documents.
TEST_F(ReconciliationTest, BlanksTypedAroundTheCustomerAreNoPartOfIt) {
  ReconciliationWindow* w = open_window();
  w->选择框2->click();
  for (const char* typed : {" 明月服饰 ", "　明月服饰", "明月服饰  "}) {
    w->客户名称框->clearEditText();
    tessaro_test::type_text(w->客户名称框->lineEdit(), u(typed));
    // The box itself keeps the blanks, so they have to be dropped when 统计 runs.
    ASSERT_EQ(w->客户名称框->currentText(), u(typed));
    w->统计->click();
    EXPECT_EQ(column(w, 1), (QStringList{"LS0002", ""})) << typed;
    EXPECT_EQ(w->对账查询表->text(0, 0), u("客户：明月服饰")) << typed;
  }
}

// A customer stored with a blank at the end, chosen from the list, is that
// customer as stored: his documents, not those of the name without the blank.
TEST_F(ReconciliationTest, ACustomerStoredWithABlankAndChosenIsThatCustomer) {
  {
    // The block ends the table object's life before the window opens and fills its customer list.
    Table customers(path("khk/khsz.edb"), statistics_test::password());
    ASSERT_TRUE(customers.append({u("华联商厦 ")}));
  }
  ReconciliationWindow* w = open_window();
  w->选择框2->click();
  const int item = w->客户名称框->findText(u("华联商厦 "));
  // findText matches the whole text exactly, so the blank tells this entry from the two without
  // it, at 0 and 2; the three names of SetUp come first, which puts it at 3.
  ASSERT_EQ(item, 3);
  w->客户名称框->setFocus();
  w->客户名称框->setCurrentIndex(0);
  // Three presses of Down lead from entry 0 to 3. The name is thus chosen from the list and not
  // typed, and keeps its blank; typed blanks are dropped.
  for (int i = 0; i < item; ++i) QTest::keyClick(w->客户名称框, Qt::Key_Down);
  ASSERT_EQ(w->客户名称框->currentText(), u("华联商厦 "));
  w->统计->click();
  EXPECT_EQ(column(w, 1), (QStringList{"PF0004", ""}));
  EXPECT_EQ(w->对账查询表->text(0, 0), u("客户：华联商厦 "));
}

TEST_F(ReconciliationTest, RefusalsLeaveTheGridAsItWas) {
  ReconciliationWindow* w = open_window();
  run(w, std::pair{QDate(2026, 3, 1), QDate(2026, 3, 3)}, {});
  const QStringList shown = column(w, 1);
  // Four documents and the total row; a refusal has to leave all five in place.
  ASSERT_EQ(shown.size(), 5);
  struct Case {
    std::optional<std::pair<QDate, QDate>> period;
    std::optional<QString> customer;
    QString message;
  };
  // The first case has both filters unticked, the others a start after the end; adding a customer
  // does not get a reversed period through.
  const Case cases[] = {{{}, {}, kReconciliationNoFilterMessage},
                        {std::pair{QDate(2026, 3, 3), QDate(2026, 3, 1)}, {}, u("时间填列错误，请修改")},
                        {std::pair{QDate(2026, 3, 3), QDate(2026, 3, 2)}, u("华联商厦"), u("时间填列错误，请修改")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // The answer is set up beforehand because the message appears inside run().
    script_.press(MessageAnswer::kOk);
    run(w, c.period, c.customer);
    EXPECT_EQ(script_.shown().back().text, c.message);
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    EXPECT_EQ(column(w, 1), shown);
  }
}

// Column 4 holds the fourth "$"-part from five parts on, even an empty one, and
// 综合 whole below five; the total is read back from column 3.
TEST_F(ReconciliationTest, NotesAndTheTotal) {
  ReconciliationWindow* w = open_window();
  run(w, std::pair{QDate(2026, 3, 1), QDate(2026, 3, 3)}, {});
  // "a$b$c$三月一日对账$e" has five parts and gives its fourth; "a$b$c$d" has four and stays whole;
  // "a$b$c$$e$f" has six with an empty fourth. The last text belongs to the total row, which has
  // no note.
  EXPECT_EQ(column(w, 4), (QStringList{u("三月一日对账"), u("a$b$c$d"), QString(), u("没有分隔"), QString()}));
  // 10.5 + 20.25 + 30 + 40 = 100.75.
  EXPECT_EQ(column(w, 3), (QStringList{"10.5", "20.25", "30", "40", "100.75"}));
  EXPECT_EQ(column(w, 0).first(), platform::text::date_text(at(2026, 3, 1, 0, 0)));
  EXPECT_EQ(reconciliation_note(u("a$b$c$d$")), u("a$b$c$d$"));  // the part after a trailing "$" is none
}

TEST_F(ReconciliationTest, WithoutTheYearsTableItSaysSoAndListsNothing) {
  // There is one header table per year, so January 1 names the file that holds the March documents
  // too.
  ASSERT_TRUE(QFile::remove(sales_folder() + "/" + documents::document_header_table_name(QDate(2026, 1, 1))));
  // The message already comes up while the window opens, so its answer must be ready before
  // open_window().
  script_.press(MessageAnswer::kOk);
  ReconciliationWindow* w = open_window();
  EXPECT_EQ(script_.shown_texts(), QStringList{kReconciliationNoDataMessage});
  run(w, {}, u("华联商厦"));
  // Title and captions only: with nothing found there is no total row either, though the title
  // still names the customer.
  EXPECT_EQ(w->对账查询表->row_count(), 2);
  EXPECT_EQ(w->对账查询表->text(0, 0), u("客户：华联商厦"));
}

TEST_F(ReconciliationTest, TwoWindowsKeepTheirOwnWorkTables) {
  ReconciliationWindow* first = open_window();
  ReconciliationWindow* second = open_window();
  EXPECT_NE(first->work_table(), second->work_table());
  run(first, {}, u("华联商厦"));
  run(second, {}, u("明月服饰"));
  EXPECT_EQ(column(first, 1), (QStringList{"PF0001", "PF0003", ""}));
  EXPECT_EQ(column(second, 1), (QStringList{"LS0002", ""}));
  // The path is taken while the second window is still open, since the window is not to be asked
  // after force_close().
  const QString gone = platform::files::resolve_path(second->work_table());
  // Without this check the later one for the removed file would also pass if the file had never
  // existed.
  ASSERT_TRUE(QFile::exists(gone));
  second->force_close();
  EXPECT_FALSE(QFile::exists(gone));
  EXPECT_TRUE(QFile::exists(platform::files::resolve_path(first->work_table())));
  EXPECT_EQ(column(first, 1), (QStringList{"PF0001", "PF0003", ""}));
}

}  // namespace

namespace {

// Arrows in a period box's calendar only move; Escape leaves the date shown.
TEST_F(ReconciliationTest, ArrowsInAPeriodCalendarThenEscapeKeepTheDate) {
  ReconciliationWindow* w = open_window();
  w->选择框1->click();
  for (QDateEdit* box : {w->日期框1, w->日期框2}) {
    const QDate shown = box->date();
    EXPECT_EQ(statistics_test::arrows_then_escape(box), shown);
  }
}

}  // namespace
