/*
 * Checks how a voucher line on a multi-column subject is spread over the subject's details, from
 * the bare arithmetic up to the window and the saved books. A line of s_.lines goes through
 * start_allocation, which either refuses it with a message or gives an AllocationLine. That opens
 * a work record, the parts are saved into the record, and save_voucher carries them to the
 * subject's book. The tests of the window take the same path through its grid and buttons, with
 * the answer to a dialog queued before the action that raises it. Results are read back with SQL
 * from the tables themselves, so a test sees what was stored and not only what a call returned.
 */
#include "accounting/books/allocation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "accounting/books/allocation_window.h"
#include "accounting/books/subject_files.h"
#include "accounting/books/voucher_save.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"
#include "support/typing.h"
#include "voucher_test_support.h"

namespace {

using accounting::AllocationLine;
using accounting::VoucherEditorState;
using accounting::VoucherEntryLine;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

// Builds one entry line; an empty amount text means that side is blank. An empty ledger makes a
// detail line under the heading above it: its ledger column stays empty while its account is still
// 管理费用. The direction is fixed at 真, so a debit counts as a positive amount to allocate.
VoucherEntryLine line(const QString& kind, const QString& ledger, const QString& detail, const QString& debit,
                      const QString& credit, int line_no, bool system_made = false) {
  VoucherEntryLine l;
  l[accounting::kColKind] = kind;
  l[accounting::kColSummary] = QStringLiteral("房租水电");
  l[accounting::kColLedger] = ledger;
  l[accounting::kColAccount] = ledger.isEmpty() ? QStringLiteral("管理费用") : ledger;
  l[accounting::kColDetail] = detail;
  l.set_amount(accounting::kColDebit, debit);
  l.set_amount(accounting::kColCredit, credit);
  l[accounting::kColDirection] = QStringLiteral("真");
  l[accounting::kColLineNo] = QString::number(line_no);
  l[accounting::kColSystemMade] = system_made ? "真" : "假";
  return l;
}

// Rounds to the fen so that lists of doubles can be compared with ==: a part computed as
// 69.99999999 compares equal to 70. std::round takes halves away from zero, so negative parts
// round as the mirror image of positive ones.
QList<double> rounded(const QList<double>& parts) {
  QList<double> r;
  for (double p : parts) r << std::round(p * 100) / 100;
  return r;
}

// Gives each test a 管理费用 book with the part columns 房租, 水电, 办公费 in that order, and an open voucher
// numbered 1. The voucher's lines are left to the test. Expected lists of parts follow the column
// order, so changing it in SetUp changes what nearly every test expects.
class AllocationTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    add_detail(files_.multi_column_details(), "管理费用", "办公费", "真");
    make_book("管理费用", {"房租", "水电", "办公费"});
    accounting::open_voucher_editor(s_, files_, "李会计", QDate(2026, 3, 10));
    // new_voucher answers with a message, and an empty one means the voucher was begun.
    ASSERT_TRUE(accounting::new_voucher(s_, QDate(2026, 3, 10)).isEmpty());
    s_.header.number = "1";
  }

  // Writes a scheme straight into the scheme table, one row for each detail, without going through
  // the scheme window. The table is made on the first call and later calls append to it, so one
  // test can hold several schemes. A detail left out of the ratios simply has no row. An ASSERT
  // failing here ends only this helper, and the calling test runs on.
  void add_scheme(const QString& name, const QList<std::pair<QString, double>>& ratios) {
    const QString path = files_.books_folder + "/fpfa.edb";
    if (!platform::db::table_file_exists(path)) {
      ASSERT_TRUE(platform::db::create_table(path,
                                             {{"总账科目", platform::db::FieldType::kText, 30},
                                              {"方案名称", platform::db::FieldType::kText, 30},
                                              {"明细科目", platform::db::FieldType::kText, 40},
                                              {"分配比例", platform::db::FieldType::kDouble, 0}},
                                             password_));
    }
    Table t(path, password_);
    for (const auto& [detail, ratio] : ratios) ASSERT_TRUE(t.append({"管理费用", name, detail, ratio}));
    // The close is checked as well, so a failure to finish the write shows here and not as a
    // puzzling read later on.
    ASSERT_TRUE(t.close());
  }

  // Takes an index into s_.lines, counted from 0, while the 行次 stored in the tables counts from 1.
  // It uses EXPECT because gtest's ASSERT needs a function returning void; after a refusal the
  // test goes on with an empty AllocationLine.
  AllocationLine started(int line) {
    const accounting::AllocationStart start = accounting::start_allocation(s_, line);
    EXPECT_TRUE(start.line.has_value()) << start.message.toStdString();
    return start.line.value_or(AllocationLine{});
  }

  // Reads the work records of 管理费用, one text for each voucher line. SQLite writes a whole double
  // with ".0" and drops trailing zeros, so 100 reads "100.0" and 0.10 reads "0.1".
  QStringList work_rows() {
    return tessaro_test::sqlite_rows(
        path("ftk/管理费用lspz.edb"),
        "SELECT 行次 || '|' || 借方金额 || '|' || 房租 || '|' || 水电 || '|' || 办公费 FROM data ORDER BY 行次");
  }

  VoucherEditorState s_;
};

TEST_F(AllocationTest, TheAmountFollowsTheSubjectsSide) {
  struct Case {
    const char* direction;
    double debit;
    double credit;
    // Empty means the amount can't be told, which differs from an amount of 0: a line with no
    // direction has 100 on its debit and still gives no amount.
    std::optional<double> amount;
  };
  const Case cases[] = {{"真", 100, 0, 100}, {"真", 0, 100, -100}, {"假", 100, 0, -100}, {"假", 0, 100, 100},
                        {"", 100, 0, std::nullopt}};
  for (const Case& c : cases) {
    AllocationLine l;
    l.direction = c.direction;
    l.debit = c.debit;
    l.credit = c.credit;
    EXPECT_EQ(accounting::allocation_amount(l), c.amount) << c.direction << c.debit;
  }
}

// The second case is short by a fen: 0.03 three times is 0.09 against 0.10, so the first part
// becomes 0.04. In the fifth, 5 + 120 is 25 too much; the first part holds only 5, so the second
// drops to 95. The negative case mirrors the second, growing away from zero. The return value
// tells whether anything had to change.
TEST_F(AllocationTest, CorrectionBringsThePartsToTheAmountInItsSign) {
  struct Case {
    QList<double> parts;
    double amount;
    QList<double> corrected;
    bool changed;
  };
  const Case cases[] = {{{50, 30, 20}, 100, {50, 30, 20}, false},
                        {{0.03, 0.03, 0.03}, 0.10, {0.04, 0.03, 0.03}, true},
                        {{60, 30}, 100, {70, 30}, true},
                        {{-0.03, -0.03, -0.03}, -0.10, {-0.04, -0.03, -0.03}, true},
                        // Too much on the parts: the first that can give it up does.
                        {{5, 120}, 100, {5, 95}, true},
                        // No part can: the first takes the difference.
                        {{0, 0}, 100, {100, 0}, true}};
  for (const Case& c : cases) {
    QList<double> parts = c.parts;
    EXPECT_EQ(accounting::correct_allocation(parts, c.amount), c.changed);
    EXPECT_EQ(rounded(parts), c.corrected);
  }
  // With no parts there is nowhere to put the difference, so the call reports no change even
  // though the amount is 100.
  QList<double> none;
  EXPECT_FALSE(accounting::correct_allocation(none, 100));
}

TEST_F(AllocationTest, SchemesGiveThePartsOfTheirDetails) {
  add_scheme("五三二", {{"房租", 50}, {"水电", 30}, {"办公费", 20}});
  add_scheme("三等分", {{"房租", 33}, {"水电", 33}, {"办公费", 34}});
  add_scheme("无办公费", {{"房租", 60}, {"水电", 40}});
  // Each name comes back once although a scheme has two or three rows, and in the order the
  // schemes were added; sorting by character code would put 三等分 first.
  EXPECT_EQ(accounting::allocation_schemes(files_, "管理费用"), (QStringList{"五三二", "三等分", "无办公费"}));
  EXPECT_TRUE(accounting::allocation_schemes(files_, "销售费用").isEmpty());
  const QStringList details = {"房租", "水电", "办公费"};
  EXPECT_EQ(rounded(accounting::allocate_by_scheme(files_, "管理费用", "五三二", details, 100)),
            (QList<double>{50, 30, 20}));
  // Shows that the parts are rounded before they are corrected. 33, 33 and 34 percent of 0.10 are
  // 0.033, 0.033 and 0.034, each 0.03 to the fen; they add up to 0.09, and the first part takes
  // the missing fen. Without the rounding the sum would already be 0.10 and no part would reach
  // 0.04.
  EXPECT_EQ(rounded(accounting::allocate_by_scheme(files_, "管理费用", "三等分", details, 0.10)),
            (QList<double>{0.04, 0.03, 0.03}));
  EXPECT_EQ(rounded(accounting::allocate_by_scheme(files_, "管理费用", "三等分", details, -0.10)),
            (QList<double>{-0.04, -0.03, -0.03}));
  // The scheme has no row for 办公费, yet the result keeps a place for it with 0, so parts and
  // details stay matched by position.
  EXPECT_EQ(rounded(accounting::allocate_by_scheme(files_, "管理费用", "无办公费", details, 100)),
            (QList<double>{60, 40, 0}));
}

TEST_F(AllocationTest, StartRefusesWhatCannotBeAllocated) {
  struct Case {
    const char* name;
    QList<VoucherEntryLine> lines;
    const char* message;
    const char* title;
  };
  // The first two cases are refused with no message at all: a plain line, and a heading whose
  // detail line already carries the amount. The others each say why. The last one fails because
  // SetUp makes a book for 管理费用 only. Just the system voucher's message brings its own title.
  const Case cases[] = {
      {"plain line", {line("假", "管理费用", "", "100", "", 1)}, "", ""},
      {"heads details", {line("真假", "管理费用", "", "100", "", 1), line("假", "", "房租", "100", "", 2)}, "", ""},
      {"no amount", {line("真假", "管理费用", "", "", "", 1)}, "请填写分摊金额", ""},
      {"both amounts", {line("真假", "管理费用", "", "1", "2", 1)}, "借贷方同时存在数据怎么分摊的了？", ""},
      {"system voucher", {line("真假", "管理费用", "", "1", "", 1, true)}, "系统自制凭证，不能修改", "提示"},
      {"no book", {line("真假", "销售费用", "", "1", "", 1)}, "尚未创建多栏科目", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s_.lines.assign(c.lines.begin(), c.lines.end());
    const accounting::AllocationStart start = accounting::start_allocation(s_, 0);
    EXPECT_FALSE(start.line.has_value());
    EXPECT_EQ(start.message, c.message);
    EXPECT_EQ(start.title, c.title);
  }
  // None of the refusals may leave a work table behind.
  EXPECT_TRUE(accounting::allocation_work_tables(files_).isEmpty());
}

TEST_F(AllocationTest, EachLineKeepsItsRecordAndTheSaveWantsWholeParts) {
  // Two lines on the same subject, to show that their records stay apart; the credit of 100.10
  // balances 100 + 0.10 so that the voucher itself can be saved.
  s_.lines = {line("真假", "管理费用", "", "100", "", 1), line("真假", "管理费用", "", "0.10", "", 2),
              line("假", "现金", "", "", "100.10", 3)};
  // The window opened and closed without 保存: the record is there, with no parts.
  const AllocationLine first = started(0);
  QString error;
  ASSERT_TRUE(accounting::open_allocation_record(files_, first, &error)) << error.toStdString();
  EXPECT_EQ(work_rows(), QStringList{"1|100.0|0.0|0.0|0.0"});
  accounting::SaveOutcome out = accounting::save_voucher(s_);
  ASSERT_FALSE(out.saved);
  EXPECT_EQ(out.messages.value(0).text, "发现多栏科目没有分摊，请分摊以后再保存2");

  ASSERT_TRUE(accounting::save_allocation_parts(files_, first, {60, 40, 0}, &error)) << error.toStdString();
  const AllocationLine second = started(1);
  const auto record = accounting::open_allocation_record(files_, second, &error);
  ASSERT_TRUE(record) << error.toStdString();
  // The record's fields after the fixed ones are the part columns, named after the details and in
  // the book's order. Parts are saved by position, so this order decides which detail gets which
  // amount.
  EXPECT_EQ(record->fields.mid(accounting::kAllocationFixedFields), (QStringList{"房租", "水电", "办公费"}));
  ASSERT_TRUE(accounting::save_allocation_parts(files_, second, {0.04, 0.03, 0.03}, &error));
  // Opened again, a line shows the parts saved before, its line values rewritten.
  s_.lines[0].set_amount(accounting::kColDebit, "100");
  ASSERT_TRUE(accounting::open_allocation_record(files_, started(0), &error));
  EXPECT_EQ(work_rows(), (QStringList{"1|100.0|60.0|40.0|0.0", "2|0.1|0.04|0.03|0.03"}));

  out = accounting::save_voucher(s_);
  ASSERT_TRUE(out.saved) << out.messages.value(0).text.toStdString();
  // Only the two allocated lines reach the subject's book, each as a row of its own under voucher
  // 1; the cash line has no row there.
  EXPECT_EQ(tessaro_test::sqlite_rows(path("hsk/管理费用fzpz.edb"), "SELECT 号 || '|' || 行次 || '|' || 房租 FROM data "
                                                                  "ORDER BY 行次"),
            (QStringList{"1|1|60.0", "1|2|0.04"}));
}

TEST_F(AllocationTest, TheWindowAllocatesByASchemeAndCorrectsHandParts) {
  add_scheme("三等分", {{"房租", 33}, {"水电", 33}, {"办公费", 34}});
  s_.lines = {line("真假", "管理费用", "", "100", "", 1), line("假", "现金", "", "", "100", 2)};
  // Declared before the window, so it is destroyed after it and is still in place while the window
  // goes away.
  DialogScript script;
  accounting::AllocationWindow w(files_, started(0));
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), "多栏账簿费用分摊");
  EXPECT_EQ(w.编辑框1->text(), "100");
  // Column 0 is in the grid but hidden by a width of 0, so column numbers still count it. Row 0
  // holds the headings and row 1 the line; the parts begin at column 10.
  EXPECT_EQ(w.高级表格1->column_width(0), 0);
  EXPECT_EQ(w.高级表格1->text(0, 10), "房租");
  // Hand parts 60 and 30: the message, and the first part takes the rest.
  w.高级表格1->set_text(1, 10, "60");
  w.高级表格1->set_text(1, 11, "30");
  // Queued before the click, because the message opens inside it and needs its answer there. With
  // no scheme chosen, 按钮1 checks the hand parts: 60 + 30 is 10 short of 100, so 房租 becomes 70.
  script.press(MessageAnswer::kOk);
  w.按钮1->click();
  EXPECT_EQ(script.shown_texts(), QStringList{"金额不相等,系统将为你修改"});
  EXPECT_EQ(rounded(w.parts().value_or(QList<double>{})), (QList<double>{70, 30, 0}));
  // By the scheme, silently.
  w.组合框1->setCurrentIndex(w.组合框1->findText("三等分"));
  w.按钮1->click();
  EXPECT_EQ(rounded(w.parts().value_or(QList<double>{})), (QList<double>{33, 33, 34}));
  // Until this click the parts are only in the grid; 按钮2 writes them to the work record.
  w.按钮2->click();
  EXPECT_EQ(work_rows(), QStringList{"1|100.0|33.0|33.0|34.0"});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A part typed beyond the fen, or one no amount of money, is refused by its
// column and nothing is saved: the parts saved always add up to the line.
TEST_F(AllocationTest, HandPartsAreAmountsOfMoney) {
  s_.lines = {line("真假", "管理费用", "", "100", "", 1), line("假", "现金", "", "", "100", 2)};
  const AllocationLine first = started(0);
  QString error;
  ASSERT_TRUE(accounting::open_allocation_record(files_, first, &error)) << error.toStdString();
  const QStringList details = {"房租", "水电", "办公费"};
  // A blank part reads as 0. The reading looks at each text by itself and knows nothing of the
  // line's amount, so sums that fit no line, as in the next check, are accepted here.
  EXPECT_EQ(accounting::read_allocation_parts(details, {"50", "", "50.00"}).parts, (QList<double>{50, 0, 50}));
  // As people type them: a group separator, full-width digits, blanks around.
  EXPECT_EQ(accounting::read_allocation_parts(details, {"1,000.50", "８００", "\u3000１．５ "}).parts,
            (QList<double>{1000.5, 800, 1.5}));
  const struct {
    QStringList texts;
    const char* refusal;
  } cases[] = {{{"33.333", "33.333", "33.334"}, "房租最多只能有两位小数"},
               {{"50", "5o", "0"}, "水电只能填写数字"},
               {{"0", "0", "1e20"}, "办公费不能超过999999999999.99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    const accounting::AllocationParts read = accounting::read_allocation_parts(details, c.texts);
    EXPECT_FALSE(read.parts.has_value());
    EXPECT_EQ(read.refusal, c.refusal);
    DialogScript script;
    accounting::AllocationWindow w(files_, first);
    w.show();
    QApplication::processEvents();
    // set_text puts the text in the cell without the editor, which would drop a letter as it is
    // typed; this way "5o" gets as far as the save.
    for (int i = 0; i < c.texts.size(); ++i) w.高级表格1->set_text(1, accounting::kAllocationFixedFields + i, c.texts[i]);
    script.press(MessageAnswer::kOk);
    w.按钮2->click();
    EXPECT_EQ(script.shown_texts(), QStringList{c.refusal});
    // The record still has its zeros, which also lets the next case start from the same state with
    // the same line.
    EXPECT_EQ(work_rows(), QStringList{"1|100.0|0.0|0.0|0.0"});
  }
}

// The book's 摘要 is narrower than the voucher's: a long summary is cut at a
// character boundary for the book, and the voucher keeps it whole.
TEST_F(AllocationTest, ALongSummaryIsAllocatedAndSaved) {
  const QString summary = "支付三月份总部办公楼房租水电及物业管理费用合计";  // 23 characters, 46 bytes
  s_.lines = {line("真假", "管理费用", "", "100", "", 1), line("假", "现金", "", "", "100", 2)};
  for (VoucherEntryLine& l : s_.lines) l[accounting::kColSummary] = summary;
  const AllocationLine first = started(0);
  QString error;
  ASSERT_TRUE(accounting::open_allocation_record(files_, first, &error)) << error.toStdString();
  ASSERT_TRUE(accounting::save_allocation_parts(files_, first, {60, 40, 0}, &error)) << error.toStdString();
  const accounting::SaveOutcome out = accounting::save_voucher(s_);
  ASSERT_TRUE(out.saved) << out.messages.value(0).text.toStdString();
  // The first 10 characters are 支付三月份总部办公楼, 20 bytes at the two bytes a character counted above.
  EXPECT_EQ(tessaro_test::sqlite_rows(path("hsk/管理费用fzpz.edb"), "SELECT 摘要 || '|' || 房租 FROM data"),
            QStringList{summary.left(10) + "|60.0"});
  // Both voucher lines carry the same summary, so DISTINCT gives a single row; if either were cut,
  // a second row would appear.
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 摘要 FROM data WHERE 号 = 1"),
            QStringList{summary});
}

// Types a part over the cell's text with the keys: its editor opened, the text
// selected and deleted, the keys, Return. What the editor shows then.
QString type_part(platform::ui::Grid* grid, int column, const QString& typed) {
  grid->setFocus();
  grid->set_current_cell(1, column);
  // A failure comes back as a text no part could show, so the caller's comparison fails and names
  // the reason.
  if (!grid->open_editor(1, column)) return QStringLiteral("no editor");
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  if (!line) return QStringLiteral("no line editor");
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Delete);
  tessaro_test::type_keys(line, typed);
  // Read before Return, which ends the editing; the editor may be gone afterwards.
  const QString shown = line->text();
  QTest::keyClick(line, Qt::Key_Return);
  return shown;
}

// Parts typed in the cells' editors as people type them: a separator and
// full-width digits are the number they show; a letter is not taken.
TEST_F(AllocationTest, PartsTypedAsPeopleTypeThemAreSaved) {
  s_.lines = {line("真假", "管理费用", "", "2000", "", 1), line("假", "现金", "", "", "2000", 2)};
  tessaro_test::RealDialogs script;
  accounting::AllocationWindow w(files_, started(0));
  w.show();
  QApplication::processEvents();
  platform::ui::Grid* g = w.高级表格1;
  const int first = accounting::kAllocationFixedFields;
  // Both the separator and the letter are missing from what the editor shows, and the digits
  // around them stay in order.
  EXPECT_EQ(type_part(g, first, "1,2x00"), "1200");
  EXPECT_EQ(type_part(g, first + 1, "８００"), "800");
  // 1200 + 800 is the line's 2000, so the parts are saved as typed, the untouched 办公费 as 0, and
  // the window closes itself.
  w.按钮2->click();
  EXPECT_EQ(work_rows(), QStringList{"1|2000.0|1200.0|800.0|0.0"});
  EXPECT_FALSE(w.isVisible());
}

// Parts typed (or spread by 分摊) and not saved: closing asks to save, drop or
// stay. Closing with the parts as they were opened asks nothing.
TEST_F(AllocationTest, ClosingWithPartsNotSavedAsksSaveDropOrStay) {
  s_.lines = {line("真假", "管理费用", "", "100", "", 1), line("假", "现金", "", "", "100", 2)};
  // The same line is opened by four windows in turn, and its record carries over between the
  // blocks: zeros until the third saves 60 and 40, which the fourth then finds. The blocks can't
  // be reordered.
  const AllocationLine first_line = started(0);
  const QString question = platform::ui::pending_typing_question(accounting::kAllocationWindowTitle);
  const int first = accounting::kAllocationFixedFields;
  const auto type_parts = [&](accounting::AllocationWindow& w) {
    EXPECT_EQ(type_part(w.高级表格1, first, "60"), "60");
    EXPECT_EQ(type_part(w.高级表格1, first + 1, "40"), "40");
  };
  {
    tessaro_test::RealDialogs script;
    accounting::AllocationWindow w(files_, first_line);
    w.show();
    QApplication::processEvents();
    w.close();  // nothing typed
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(script.shown_texts().isEmpty());
  }
  {
    tessaro_test::RealDialogs script;
    accounting::AllocationWindow w(files_, first_line);
    w.show();
    QApplication::processEvents();
    type_parts(w);
    // Staying must keep both the window and the typed 60. The second close then asks the same
    // question again, and dropping leaves the record at zero.
    script.press(MessageAnswer::kCancel);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.高级表格1->text(1, first), "60");
    script.press(MessageAnswer::kDiscard);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(script.shown_texts(), (QStringList{question, question}));
    EXPECT_EQ(work_rows(), QStringList{"1|100.0|0.0|0.0|0.0"});
  }
  {
    tessaro_test::RealDialogs script;
    accounting::AllocationWindow w(files_, first_line);
    w.show();
    QApplication::processEvents();
    type_parts(w);
    script.press(MessageAnswer::kSave);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(script.shown_texts(), QStringList{question});
    EXPECT_EQ(work_rows(), QStringList{"1|100.0|60.0|40.0|0.0"});
  }
  {
    // A part the save refuses keeps the window, its typing and the refusal said.
    tessaro_test::RealDialogs script;
    accounting::AllocationWindow w(files_, first_line);
    w.show();
    QApplication::processEvents();
    // Saved parts come back with two decimals, so the 60 typed before now shows as 60.00.
    EXPECT_EQ(w.高级表格1->text(1, first), "60.00");
    w.高级表格1->set_text(1, first, "60.005");
    // Two answers in the order they are needed: the first accepts saving, the second closes the
    // refusal which that save brings up.
    script.press(MessageAnswer::kSave);
    script.press(MessageAnswer::kOk);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(script.shown_texts(), (QStringList{question, "房租最多只能有两位小数"}));
    // The refused part is still unsaved, so this close asks once more and needs an answer of its
    // own. Dropping it leaves the 60 and 40 saved by the block before.
    script.press(MessageAnswer::kDiscard);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(work_rows(), QStringList{"1|100.0|60.0|40.0|0.0"});
  }
}

}  // namespace
