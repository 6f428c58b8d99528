/*
 * Drives the voucher editor without a window: the tests call the functions behind its cells, lists
 * and buttons and read what they leave in one VoucherEditorState. Books are stored first, then
 * open() loads the month of kToday; a test either loads a voucher by its place in the number list
 * or starts a new one, inserts lines, picks subjects and enters amounts. First-level lines head
 * the detail lines below them, so many tests change one line and check its neighbours. Allocation
 * work tables on disk follow the lines by 行次 and are checked beside the state. The last test
 * covers the file names made from subjects.
 */
#include "accounting/books/voucher_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "accounting/books/subject_files.h"
#include "accounting/books/voucher_save.h"
#include "platform/db/table_files.h"
#include "voucher_test_support.h"

namespace {

using accounting::VoucherEditorState;
using accounting::VoucherMessages;
using voucher_test::StoredLine;

// A fixed day keeps the tests independent of the clock; its year and month are the ones the editor
// opens in.
const QDate kToday(2026, 3, 10);
const QString kMaker = QStringLiteral("李会计");

class VoucherEditorTest : public voucher_test::BooksTest {
 protected:
  // Opening must be silent here: a message becomes a test failure with its text. Lines stored
  // after this call need make_year_copy and select_month before the editor is asked for them.
  void open() {
    const VoucherMessages messages = accounting::open_voucher_editor(s_, files_, kMaker, kToday);
    for (const auto& m : messages) ADD_FAILURE() << "unexpected message " << m.text.toStdString();
  }

  QStringList column(int c) const {
    QStringList texts;
    for (const auto& l : s_.lines) texts << l[c];
    return texts;
  }

  // A new voucher with `n` empty lines.
  void start_lines(int n) {
    // An ASSERT in a helper leaves only the helper, not the test that called it, so the test goes
    // on after a failure here.
    ASSERT_TRUE(accounting::new_voucher(s_, kToday).isEmpty());
    // The insert returns the index of the new line; for a new voucher that counts up from 0, while
    // the shown 行次 starts at 1.
    for (int i = 0; i < n; ++i) ASSERT_EQ(accounting::insert_voucher_line(s_), i);
  }

  // Picks first-level subject `subject` for line `line` through the follow box and the list.
  void pick_first_level(int line, const QString& subject) {
    // The order is the user's: entering the cell opens the follow box, Enter in it fills the list,
    // and the pick takes an index into that list. The line above must be complete, or Enter shows
    // nothing.
    ASSERT_EQ(accounting::voucher_cell_action(s_, line, accounting::kColLedger), accounting::CellAction::kFollowBox);
    ASSERT_TRUE(accounting::follow_box_enter(s_, line));
    // indexOf gives -1 for a subject that is not listed; the check below stops before such an
    // index reaches pick_subject.
    const int item = static_cast<int>(s_.list.items.indexOf(subject));
    ASSERT_GE(item, 0) << subject.toStdString();
    VoucherMessages messages;
    ASSERT_TRUE(accounting::pick_subject(s_, line, accounting::kColLedger, item, &messages));
    ASSERT_TRUE(messages.isEmpty());
  }

  void pick_detail(int line, const QString& detail) {
    // Entering the detail cell fills the list from the first-level subject heading the line's
    // group, so that subject must have been picked before.
    ASSERT_EQ(accounting::voucher_cell_action(s_, line, accounting::kColDetail), accounting::CellAction::kDetailList);
    const int item = static_cast<int>(s_.list.items.indexOf(detail));
    ASSERT_GE(item, 0) << detail.toStdString();
    VoucherMessages messages;
    ASSERT_TRUE(accounting::pick_subject(s_, line, accounting::kColDetail, item, &messages));
    ASSERT_TRUE(messages.isEmpty());
  }

  // An allocation work record of 行次 `line_no` in ftk\<subject>lspz.edb.
  void add_work_record(const QString& subject, int line_no, double amount) {
    const QString p = *accounting::subject_file_path(files_.allocation_folder, subject, accounting::kAllocationWorkSuffix);
    // The first record for a subject creates its table; later ones append to it, so one table can
    // hold records of several lines.
    if (!platform::db::table_file_exists(p)) {
      ASSERT_TRUE(platform::db::create_table(p, voucher_test::book_fields({"房租", "水电"}), password_));
    }
    voucher_test::Table t(p, password_);
    ASSERT_TRUE(t.append({2026, 3, 10, 1, QString(), amount, 0, 0, line_no, "真", amount, 0}));
    ASSERT_TRUE(t.close());
  }

  QList<int> work_line_numbers(const QString& subject) {
    QList<int> numbers;
    voucher_test::Table t(*accounting::subject_file_path(files_.allocation_folder, subject,
                                                         accounting::kAllocationWorkSuffix),
                          password_);
    // A failed read is not reported here; it would show as missing numbers when the caller
    // compares the list. Returning true keeps the scan going.
    std::ignore = t.for_each({}, [&](const platform::db::Record& r) {
      numbers << static_cast<int>(r.number("行次"));
      return true;
    });
    // Sorted, so the comparison does not depend on the order of the records in the table.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  // The state the helpers and tests share; googletest builds a new fixture object for each test,
  // so nothing carries over.
  VoucherEditorState s_;
};

TEST_F(VoucherEditorTest, OpeningInAnEmptyMonthShowsNoNumbersAndNoLines) {
  // The leading values of a stored line are year, month, day, 号 and 行次; this one lies in February,
  // one month before the month opened.
  store({{2026, 2, 5, 1, 1, "假", "二月", "现金", "现金", "", 10, 0, "真"}});
  open();
  EXPECT_EQ(s_.accounting_year, "2026");
  EXPECT_EQ(s_.month, 3);
  EXPECT_TRUE(s_.numbers.isEmpty());
  EXPECT_TRUE(s_.lines.empty());
  EXPECT_FALSE(s_.buttons.insert);
  // With nothing loaded there is nothing unsaved either, so the state counts as stored.
  EXPECT_TRUE(s_.stored);
  EXPECT_EQ(accounting::proposed_voucher_number(s_), 1);
}

TEST_F(VoucherEditorTest, OpeningBalanceLinesShowAsVoucherZero) {
  // Opening balances carry 号 0 and 行次 0. The line of 2025 has number 1, which would show in the
  // list if the year were not checked.
  store({{2026, 3, 0, 0, 0, "假", "\\并入手工帐数据", "现金", "现金", "", 500, 0, "真"},
         {2026, 3, 0, 0, 0, "假", "\\并入手工帐数据", "应付账款", "应付账款", "", 0, 500, "假"},
         {2026, 3, 12, 2, 1, "假", "付款", "现金", "现金", "", 0, 20, "真"},
         {2025, 3, 12, 1, 1, "假", "去年", "现金", "现金", "", 0, 20, "真"}});
  open();
  EXPECT_EQ(s_.numbers, (QStringList{"0", "2"}));
  // Opening also loads the first listed number, here the two opening-balance lines of 500 on each
  // side.
  ASSERT_EQ(s_.lines.size(), 2u);
  EXPECT_EQ(s_.lines[0][accounting::kColSummary], "\\并入手工帐数据");
  EXPECT_EQ(s_.header.number, "0");
  EXPECT_EQ(s_.debit_total, "500");
  EXPECT_EQ(s_.balance_caption, "借贷平衡");
  // The largest number is 2; opening-balance lines never take a number.
  EXPECT_TRUE(accounting::new_voucher(s_, kToday).isEmpty());
  EXPECT_EQ(s_.header.number, "3");

  // A month holding only opening-balance lines proposes 1.
  store({{2026, 4, 0, 0, 0, "假", "\\并入手工帐数据", "现金", "现金", "", 1, 0, "真"}});
  // The April line was stored after opening; the year copy is renewed before the month is chosen.
  ASSERT_TRUE(accounting::make_year_copy(files_, 2026, nullptr));
  accounting::select_month(s_, 4, nullptr);
  EXPECT_EQ(s_.numbers, QStringList{"0"});
  EXPECT_EQ(accounting::proposed_voucher_number(s_), 1);
}

// A number no int holds, as a damaged table lists it: it loads nothing (not the
// opening balances of voucher 0) and the next number stays within the books'.
TEST_F(VoucherEditorTest, ADamagedListedNumberLoadsNoVoucher) {
  store({{2026, 3, 0, 0, 0, "假", "\\并入手工帐数据", "现金", "现金", "", 500, 0, "真"},
         {2026, 3, 0, 0, 0, "假", "\\并入手工帐数据", "应付账款", "应付账款", "", 0, 500, "假"}});
  open();
  for (const char* damaged : {"1e20", "-1e20"}) {
    SCOPED_TRACE(damaged);
    // The number is put straight into the list, since only its handling is under test, not how it
    // got into a table.
    s_.numbers = {"0", damaged};
    accounting::load_voucher(s_, 1, nullptr);
    // If the failed conversion came out as 0, the two opening-balance lines would load here.
    EXPECT_TRUE(s_.lines.empty());
  }
  s_.numbers = {"3", "1e20"};
  // Neither 4, as if the damaged entry were skipped, nor an overflowed value: the proposal stops
  // at the largest number allowed.
  EXPECT_EQ(accounting::proposed_voucher_number(s_), core::kLargestVoucherNumber);
}

TEST_F(VoucherEditorTest, LinesShowInLineNumberOrderWithTheFirstLinesHeader) {
  // Stored as 3, 1, 2 on purpose, so that table order and 行次 order differ.
  store({{2026, 3, 9, 4, 3, "假", "三", "现金", "现金", "", 0, 30, "真"},
         {2026, 3, 9, 4, 1, "假", "一", "现金", "现金", "", 10, 0, "真"},
         {2026, 3, 9, 4, 2, "假", "二", "现金", "现金", "", 20, 0, "真"}});
  open();
  ASSERT_EQ(s_.numbers, QStringList{"4"});
  // The argument is a place in s_.numbers, not a voucher number: index 0 is voucher 4.
  accounting::load_voucher(s_, 0, nullptr);
  EXPECT_EQ(column(accounting::kColLineNo), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(accounting::kColSummary), (QStringList{"一", "二", "三"}));
  EXPECT_EQ(s_.header.day, "9");
  EXPECT_EQ(s_.header.attachments, "1");
  EXPECT_EQ(s_.header.maker, kMaker);
  // A stored voucher opens for reading: modify is offered, while save and remove stay off.
  EXPECT_TRUE(s_.buttons.modify);
  EXPECT_FALSE(s_.buttons.save);
  EXPECT_FALSE(s_.buttons.remove);
  ASSERT_TRUE(s_.loaded.has_value());
  EXPECT_EQ(*s_.loaded, (accounting::VoucherKey{2026, 3, 4}));
}

// The search returns the index in the number list, or -1. A miss must leave the loaded voucher and
// number_index alone, while a hit also loads the voucher it found.
TEST_F(VoucherEditorTest, FindingANumberTheMonthLacksChangesNothing) {
  store({{2026, 3, 9, 1, 1, "假", "一", "现金", "现金", "", 10, 0, "真"},
         {2026, 3, 9, 2, 1, "假", "二", "现金", "现金", "", 20, 0, "真"}});
  open();
  accounting::load_voucher(s_, 0, nullptr);
  EXPECT_EQ(accounting::find_voucher_number(s_, "7", nullptr), -1);
  EXPECT_EQ(accounting::find_voucher_number(s_, "", nullptr), -1);
  EXPECT_EQ(s_.number_index, 0);
  EXPECT_EQ(column(accounting::kColSummary), QStringList{"一"});
  EXPECT_EQ(accounting::find_voucher_number(s_, "2", nullptr), 1);
  EXPECT_EQ(column(accounting::kColSummary), QStringList{"二"});
}

TEST_F(VoucherEditorTest, YearSwitchMakesTheYearCopyOnlyWhenAnswered) {
  store({{2025, 3, 9, 1, 1, "假", "去年", "现金", "现金", "", 10, 0, "真"}});
  open();
  // Stands for a year typed in the header; it now differs from accounting_year, which makes
  // select_month ask instead of loading.
  s_.header.year = "2025";
  EXPECT_EQ(accounting::select_month(s_, 3, nullptr), accounting::MonthChoice::kYearQuestion);
  EXPECT_EQ(accounting::year_switch_question(s_), "是否改变当前会计年度为2025");
  accounting::switch_year(s_, false, nullptr);
  // A refusal puts the header back to 2026, so box and books agree again.
  EXPECT_EQ(s_.header.year, "2026");
  EXPECT_EQ(s_.accounting_year, "2026");

  s_.header.year = "2025";
  accounting::switch_year(s_, true, nullptr);
  EXPECT_EQ(s_.accounting_year, "2025");
  // After the switch no month is chosen and the number list is empty until select_month loads from
  // the other year.
  EXPECT_EQ(s_.month, 0);
  EXPECT_TRUE(s_.numbers.isEmpty());
  EXPECT_EQ(accounting::select_month(s_, 3, nullptr), accounting::MonthChoice::kLoaded);
  EXPECT_EQ(s_.numbers, QStringList{"1"});
}

TEST_F(VoucherEditorTest, NewVoucherProposesOneAboveTheLargestNumber) {
  open();
  struct Case {
    QStringList numbers;
    QString proposed;
  };
  const Case cases[] = {{{}, "1"},
                        {{"1", "2", "3", "4", "5", "6", "7"}, "8"},
                        // A save appends its number at the end of the list, even a lower one.
                        {{"1", "2", "3", "4", "5", "6", "7", "2"}, "8"}};
  for (const Case& c : cases) {
    // The list is replaced by hand: the proposal is taken from these texts, from the largest and
    // not the last, so a trailing 2 after 7 still gives 8.
    s_.numbers = c.numbers;
    EXPECT_TRUE(accounting::new_voucher(s_, kToday).isEmpty());
    EXPECT_EQ(s_.header.number, c.proposed) << c.numbers.join(",").toStdString();
    EXPECT_FALSE(s_.stored);
    EXPECT_EQ(s_.header.maker, kMaker);
    EXPECT_FALSE(s_.buttons.modify);
    EXPECT_TRUE(s_.buttons.save && s_.buttons.insert && s_.buttons.remove);
  }
  // Month 0 means none is chosen; a new voucher is then refused with a message.
  s_.month = 0;
  const VoucherMessages messages = accounting::new_voucher(s_, kToday);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, "请选择月份");
}

TEST_F(VoucherEditorTest, NewVoucherEmptiesTheAllocationFolder) {
  open();
  add_work_record(QStringLiteral("管理费用"), 1, 10);
  ASSERT_FALSE(accounting::allocation_work_tables(files_).isEmpty());
  // With 0 lines this only calls new_voucher, which is what clears the work tables.
  start_lines(0);
  EXPECT_TRUE(accounting::allocation_work_tables(files_).isEmpty());
  // A voucher loaded after an allocation was started never carries it along.
  store({{2026, 3, 9, 1, 1, "假", "一", "现金", "现金", "", 10, 0, "真"}});
  add_work_record(QStringLiteral("管理费用"), 1, 10);
  ASSERT_TRUE(accounting::make_year_copy(files_, 2026, nullptr));
  accounting::select_month(s_, 3, nullptr);
  accounting::load_voucher(s_, 0, nullptr);
  EXPECT_TRUE(accounting::allocation_work_tables(files_).isEmpty());
}

// The typed text is matched against the quick code, not the subject's name: 银 lists the two
// subjects whose codes begin with it but not 银行存款. g and G are different codes, while full-width
// letters and surrounding spaces are evened out first.
TEST_F(VoucherEditorTest, QuickCodeIsACaseSensitiveBytePrefix) {
  add_first_level(QStringLiteral("工资"), QStringLiteral("gz"), QStringLiteral("假"));
  add_first_level(QStringLiteral("固定资产"), QStringLiteral("Gdzc"), QStringLiteral("真"));
  add_first_level(QStringLiteral("银行借款"), QStringLiteral("银行借"), QStringLiteral("假"));
  add_first_level(QStringLiteral("银行手续费"), QStringLiteral("银行"), QStringLiteral("真"));
  open();
  start_lines(1);
  struct Case {
    QString typed;
    QStringList listed;
  };
  const Case cases[] = {{"g", {"管理费用", "工资"}},
                        {"G", {"固定资产"}},
                        {"银", {"银行借款", "银行手续费"}},
                        {"银行借", {"银行借款"}},
                        {"x", {"现金"}},
                        // Typed with the input method on: the plain letters.
                        {"ｇ", {"管理费用", "工资"}},
                        {"\u3000Ｇ ", {"固定资产"}},
                        {"q", {}}};
  for (const Case& c : cases) {
    accounting::filter_first_level_list(s_, 0, c.typed);
    EXPECT_TRUE(s_.list.visible);
    EXPECT_EQ(s_.list.items, c.listed) << c.typed.toStdString();
    // Items and directions are parallel lists, so a filtered list must shorten both alike.
    EXPECT_EQ(s_.list.directions.size(), c.listed.size());
  }
  // An empty box leaves the list as it was.
  accounting::filter_first_level_list(s_, 0, "");
  // Still the empty result of "q"; a list filled anew would show subjects here.
  EXPECT_EQ(s_.list.items, QStringList{});
}

TEST_F(VoucherEditorTest, EachSubjectKindGivesItsLineKindAndColour) {
  // Puts 银行存款 in both detail tables, to show which kind wins.
  add_detail(files_.multi_column_details(), QStringLiteral("银行存款"), QStringLiteral("手续费"), "真");
  open();
  struct Case {
    QString subject;
    QString kind;
    int colour;
    QString direction;
  };
  // The kind text decides how a line behaves: 假 for a plain subject, 真 for one with three-column
  // details, 真假 for a multi-column one.
  const Case cases[] = {{"现金", "假", accounting::kColourBlack, "真"},
                        {"银行存款", "真", accounting::kColourBlue, "真"},  // in slkm and dlkm: three-column
                        {"管理费用", "真假", accounting::kColourViolet, "真"},
                        {"应付账款", "真", accounting::kColourBlue, "假"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject.toStdString());
    start_lines(1);
    pick_first_level(0, c.subject);
    const auto& l = s_.lines[0];
    EXPECT_EQ(l[accounting::kColKind], c.kind);
    EXPECT_EQ(accounting::kind_colour(l.kind()), c.colour);
    EXPECT_EQ(l[accounting::kColLedger], c.subject);
    EXPECT_EQ(l[accounting::kColAccount], c.subject);
    EXPECT_EQ(l[accounting::kColDirection], c.direction);
    EXPECT_EQ(l[accounting::kColLineNo], "1");
    // A subject picked by hand is not system-made; a detail line below a header is, as the next
    // test shows.
    EXPECT_EQ(l[accounting::kColSystemMade], "假");
    EXPECT_FALSE(s_.list.visible);
  }
}

// Picking a detail changes two lines: the header goes from 真假 to 真, and the new line takes its
// 核算科目 and 方向 from the header while its 总账科目 stays empty.
TEST_F(VoucherEditorTest, DetailUnderAMultiColumnLineMakesItAHeader) {
  open();
  start_lines(2);
  pick_first_level(0, QStringLiteral("管理费用"));
  ASSERT_EQ(s_.lines[0].kind(), accounting::LineKind::kMultiColumn);
  // The detail list of a line without its own subject is its group's.
  EXPECT_EQ(accounting::line_first_level_subject(s_, 1), "管理费用");
  pick_detail(1, QStringLiteral("房租"));
  // The list keeps its contents after the pick, so its closing hint can still be read here.
  EXPECT_EQ(s_.list.items.last(), accounting::kMultiColumnHint);
  const auto& header = s_.lines[0];
  const auto& detail = s_.lines[1];
  EXPECT_EQ(header[accounting::kColKind], "真");
  EXPECT_EQ(accounting::kind_colour(header.kind()), accounting::kColourBlue);
  EXPECT_EQ(detail[accounting::kColKind], "假");
  EXPECT_EQ(detail[accounting::kColDetail], "房租");
  EXPECT_EQ(detail[accounting::kColLedger], "");
  EXPECT_EQ(detail[accounting::kColAccount], "管理费用");
  EXPECT_EQ(detail[accounting::kColDirection], "真");
  EXPECT_EQ(detail[accounting::kColLineNo], "2");
  EXPECT_TRUE(detail.system_made());
}

// Details belong to the subject they were chosen under: a header given another
// subject (through its emptied subject cell) takes their subjects away, the same
// subject again keeps them.
TEST_F(VoucherEditorTest, AHeaderGivenAnotherSubjectLetsGoOfItsDetails) {
  open();
  // The first pass changes the subject, the second picks the same one again; each starts a fresh
  // voucher through start_lines.
  for (const QString& again : {QStringLiteral("应付账款"), QStringLiteral("银行存款")}) {
    SCOPED_TRACE(again.toStdString());
    start_lines(4);
    pick_first_level(0, QStringLiteral("银行存款"));
    pick_detail(1, QStringLiteral("工商银行"));
    pick_detail(2, QStringLiteral("建设银行"));
    pick_first_level(3, QStringLiteral("现金"));
    accounting::enter_voucher_cell(s_, 1, accounting::kColDebit, "60");
    accounting::enter_voucher_cell(s_, 2, accounting::kColDebit, "40");
    accounting::enter_voucher_cell(s_, 3, accounting::kColCredit, "100");
    // Entering the cell empties it before the new pick, so the old subject has to be recognised by
    // something other than the cell itself.
    pick_first_level(0, again);
    const bool kept = again == QStringLiteral("银行存款");
    EXPECT_EQ(column(accounting::kColDetail),
              kept ? QStringList({"", "工商银行", "建设银行", ""}) : QStringList({"", "", "", ""}));
    EXPECT_EQ(column(accounting::kColAccount),
              kept ? QStringList({"银行存款", "银行存款", "银行存款", "现金"})
                   : QStringList({"应付账款", "", "", "现金"}));
    // The amounts stay where they were typed; the plain line below is no detail.
    EXPECT_EQ(column(accounting::kColDebit), QStringList({"", "60", "40", ""}));
    // 应付账款 has direction 假, so a change running past the group would show in this line.
    EXPECT_EQ(s_.lines[3][accounting::kColDirection], "真");
  }
}

TEST_F(VoucherEditorTest, ThreeColumnDetailListEndsWithItsHint) {
  open();
  start_lines(2);
  pick_first_level(0, QStringLiteral("银行存款"));
  ASSERT_EQ(accounting::voucher_cell_action(s_, 1, accounting::kColDetail), accounting::CellAction::kDetailList);
  // Two details, four blanks and the hint make seven items, but only the details have a direction;
  // an index of 2 or more has no entry in directions.
  EXPECT_EQ(s_.list.items, (QStringList{"工商银行", "建设银行", "", "", "", "", "...提示为三栏"}));
  EXPECT_EQ(s_.list.directions, (QStringList{"真", "真"}));
  // A line whose group has no details shows no list.
  start_lines(2);
  pick_first_level(0, QStringLiteral("现金"));
  EXPECT_EQ(accounting::voucher_cell_action(s_, 0, accounting::kColDetail), accounting::CellAction::kNone);
  EXPECT_FALSE(s_.list.visible);
  // Above an empty line nothing is found.
  start_lines(2);
  EXPECT_EQ(accounting::voucher_cell_action(s_, 1, accounting::kColDetail), accounting::CellAction::kNone);
}

TEST_F(VoucherEditorTest, HintsAndEmptyEntriesWriteNothing) {
  open();
  start_lines(2);
  pick_first_level(0, QStringLiteral("银行存款"));
  ASSERT_EQ(accounting::voucher_cell_action(s_, 1, accounting::kColDetail), accounting::CellAction::kDetailList);
  // Taken after the cell was entered, because entering may itself change the line.
  const auto before = s_.lines;
  // Indexes 2 to 5 are the blanks and 6 is the hint; none of them is a subject.
  for (int item : {2, 3, 4, 5, 6}) {
    EXPECT_FALSE(accounting::pick_subject(s_, 1, accounting::kColDetail, item, nullptr)) << item;
    EXPECT_EQ(s_.lines[1].cells, before[1].cells);
    EXPECT_EQ(s_.lines[0].cells, before[0].cells);
  }
  // Any column other than the two subject columns writes nothing either.
  EXPECT_FALSE(accounting::pick_subject(s_, 1, accounting::kColSummary, 0, nullptr));
}

TEST_F(VoucherEditorTest, FirstLevelListWaitsForTheLineAbove) {
  open();
  start_lines(3);
  // The first line has the header row above it.
  EXPECT_TRUE(accounting::line_above_complete(s_, 0));
  // Below an empty line: Enter shows nothing, typing does filter.
  EXPECT_FALSE(accounting::follow_box_enter(s_, 1));
  EXPECT_FALSE(s_.list.visible);
  accounting::filter_first_level_list(s_, 1, "x");
  EXPECT_EQ(s_.list.items, QStringList{"现金"});
  // Reset by hand, so that the checks below show that the editor itself keeps the list closed.
  s_.list.visible = false;
  // Below a "真" line still without its detail: neither.
  pick_first_level(0, QStringLiteral("银行存款"));
  // The box opens even below an incomplete line; the refusal comes only with Enter or with typing.
  EXPECT_EQ(accounting::voucher_cell_action(s_, 1, accounting::kColLedger), accounting::CellAction::kFollowBox);
  EXPECT_FALSE(accounting::follow_box_enter(s_, 1));
  EXPECT_FALSE(s_.list.visible);
  accounting::filter_first_level_list(s_, 1, "x");
  EXPECT_FALSE(s_.list.visible);
  // Once the detail is there the next line may take a subject.
  pick_detail(1, QStringLiteral("工商银行"));
  EXPECT_TRUE(accounting::follow_box_enter(s_, 2));
  EXPECT_TRUE(s_.list.visible);
  // Enter without a typed code lists every first-level subject, four in these books.
  EXPECT_EQ(s_.list.items.size(), 4);
}

TEST_F(VoucherEditorTest, DeletingALineRenumbersTheLinesBelowAndTheirAllocations) {
  open();
  start_lines(4);
  // Subjects come before the work records, because picking a subject drops the allocation of that
  // line.
  for (int i = 0; i < 4; ++i) pick_first_level(i, QStringLiteral("管理费用"));
  add_work_record(QStringLiteral("管理费用"), 1, 10);
  add_work_record(QStringLiteral("管理费用"), 2, 20);
  add_work_record(QStringLiteral("管理费用"), 3, 30);
  add_work_record(QStringLiteral("管理费用"), 4, 40);
  for (int i = 0; i < 4; ++i) s_.lines[i].set_amount(accounting::kColDebit, QString::number((i + 1) * 10));

  // Index 1 is the line with 行次 2: its record of 20 goes with it, and records 3 and 4 become 2 and
  // 3.
  ASSERT_TRUE(accounting::delete_voucher_line(s_, 1, nullptr));
  EXPECT_EQ(column(accounting::kColLineNo), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(accounting::kColDebit), (QStringList{"10", "30", "40"}));
  EXPECT_EQ(work_line_numbers(QStringLiteral("管理费用")), (QList<int>{1, 2, 3}));
  // Each work record went with its line: 行次 2 now holds the old third line's 30.
  voucher_test::Table t(
      *accounting::subject_file_path(files_.allocation_folder, "管理费用", accounting::kAllocationWorkSuffix),
      password_);
  EXPECT_EQ(t.sum("借方金额", platform::db::eq("行次", 2)), 30);
  EXPECT_EQ(t.sum("借方金额", platform::db::eq("行次", 3)), 40);
  t.close();

  const int appended = accounting::insert_voucher_line(s_);
  ASSERT_EQ(appended, 3);
  pick_first_level(appended, QStringLiteral("现金"));
  EXPECT_EQ(column(accounting::kColLineNo), (QStringList{"1", "2", "3", "4"}));
  // Picking a subject for a line drops that line's old allocation, if any.
  EXPECT_EQ(work_line_numbers(QStringLiteral("管理费用")), (QList<int>{1, 2, 3}));
  pick_first_level(0, QStringLiteral("现金"));
  // Only the changed line loses its record; the others keep their 行次, since no line moved.
  EXPECT_EQ(work_line_numbers(QStringLiteral("管理费用")), (QList<int>{2, 3}));
}

// A detail line whose group lost its first-level line, and whose 明细科目 was then
// chosen again with no subject above to choose it under, keeps its amount and its
// 方向 but names no subject: stored, it would count at neither level and leave
// the voucher out of balance in the books. The save refuses it.
TEST_F(VoucherEditorTest, ALineLeftWithoutSubjectsIsNeverStored) {
  struct Case {
    const char* name;
    std::function<void()> lose_the_header;
  };
  const QList<Case> cases = {
      {"header deleted", [&] { ASSERT_TRUE(accounting::delete_voucher_line(s_, 1, nullptr)); }},
      {"header's subject cell entered and left",
       [&] {
         // Entering the cell empties it and moving the cursor away leaves it empty, so the header
         // line stays but names no subject.
         ASSERT_EQ(accounting::voucher_cell_action(s_, 1, accounting::kColLedger),
                   accounting::CellAction::kFollowBox);
         accounting::voucher_cursor_moved(s_, accounting::kColSummary);
       }},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_lines(3);
    pick_first_level(0, QStringLiteral("现金"));
    // 60 on each side keeps the voucher balanced, so the refusal below can only come from the
    // missing subject.
    ASSERT_TRUE(accounting::enter_voucher_cell(s_, 0, accounting::kColCredit, "60").isEmpty());
    pick_first_level(1, QStringLiteral("银行存款"));
    pick_detail(2, QStringLiteral("工商银行"));
    ASSERT_TRUE(accounting::enter_voucher_cell(s_, 2, accounting::kColDebit, "60").isEmpty());
    c.lose_the_header();
    const int orphan = static_cast<int>(s_.lines.size()) - 1;
    // No three-column subject above to list details of: the detail cell is emptied.
    EXPECT_EQ(accounting::voucher_cell_action(s_, orphan, accounting::kColDetail), accounting::CellAction::kNone);
    accounting::voucher_cursor_moved(s_, accounting::kColSummary);
    EXPECT_TRUE(accounting::balance_check(s_).isEmpty());
    const accounting::SaveOutcome out = accounting::save_voucher(s_);
    EXPECT_FALSE(out.saved);
    ASSERT_FALSE(out.messages.isEmpty());
    EXPECT_EQ(out.messages[0].text, QStringLiteral("第%1行有金额但没有科目，请选择科目或删除该行").arg(orphan + 1));
    voucher_test::Table pz(files_.voucher_table(), password_);
    // A refused save must write none of the lines, not even the valid one for 现金.
    EXPECT_EQ(pz.count(), 0);
  }
}

TEST_F(VoucherEditorTest, DeleteAndInsertFollowTheirButtons) {
  store({{2026, 3, 9, 1, 1, "假", "一", "现金", "现金", "", 10, 0, "真"}});
  open();
  accounting::load_voucher(s_, 0, nullptr);
  // Loading switches the remove and insert buttons off, and the functions refuse on their own:
  // false for a delete, -1 for an insert, with the line left in place.
  EXPECT_FALSE(accounting::delete_voucher_line(s_, 0, nullptr));
  EXPECT_EQ(accounting::insert_voucher_line(s_), -1);
  EXPECT_EQ(s_.lines.size(), 1u);
}

TEST_F(VoucherEditorTest, SubjectThatCannotNameAFileIsRefused) {
  add_first_level(QStringLiteral("a/b"), QStringLiteral("ab"), QStringLiteral("真"));
  // The detail makes a/b a multi-column subject, a kind that has files named after it.
  add_detail(files_.multi_column_details(), QStringLiteral("a/b"), QStringLiteral("甲"), "真");
  open();
  start_lines(1);
  ASSERT_EQ(accounting::voucher_cell_action(s_, 0, accounting::kColLedger), accounting::CellAction::kFollowBox);
  accounting::filter_first_level_list(s_, 0, "ab");
  ASSERT_EQ(s_.list.items, QStringList{"a/b"});
  const auto before = s_.lines[0].cells;
  VoucherMessages messages;
  EXPECT_FALSE(accounting::pick_subject(s_, 0, accounting::kColLedger, 0, &messages));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.contains("a/b"));
  // The refusal comes before anything is written: the line is as it was, and the slash has not led
  // to a file in a subfolder.
  EXPECT_EQ(s_.lines[0].cells, before);
  EXPECT_TRUE(platform::files::list_files(files_.allocation_folder).isEmpty());
  EXPECT_TRUE(platform::files::list_files(path("hsk/a")).isEmpty());
}

// A typed amount is read once, into the line, by the books' money rule: the
// cell shows what will be stored; a refused text stays in its cell, counts
// nowhere and is named by line and box.
TEST_F(VoucherEditorTest, TypedAmountsAreReadOnceIntoTheLine) {
  open();
  start_lines(2);
  pick_first_level(0, QStringLiteral("现金"));
  pick_first_level(1, QStringLiteral("现金"));
  // The cases run in order on the same two lines, each overwriting the last entry. An empty amount
  // counts as 0, a refused one as no value at all, so the two can be told apart. "1e20" is refused
  // for its size, "1e3" for its form.
  const struct {
    int line;
    int column;
    const char* text;
    const char* cell;
    std::optional<double> amount;
    const char* message;
  } cases[] = {
      {0, accounting::kColDebit, "100.50", "100.5", 100.5, ""},
      {0, accounting::kColDebit, " 7 ", "7", 7, ""},
      {0, accounting::kColDebit, "", "", 0, ""},
      {0, accounting::kColDebit, "100.005", "100.005", std::nullopt, "第1行的借方金额最多只能有两位小数"},
      {1, accounting::kColCredit, "1e20", "1e20", std::nullopt, "第2行的贷方金额不能超过999999999999.99"},
      {1, accounting::kColCredit, "十元", "十元", std::nullopt, "第2行的贷方金额只能填写数字"},
      // Forms people type: refused by the box's name, the text kept in the cell to be corrected.
      {1, accounting::kColCredit, "1,000", "1,000", std::nullopt, "第2行的贷方金额只能填写数字"},
      {1, accounting::kColCredit, "１００", "１００", std::nullopt, "第2行的贷方金额只能填写数字"},
      {1, accounting::kColCredit, "1e3", "1e3", std::nullopt, "第2行的贷方金额只能填写数字"},
      {1, accounting::kColCredit, "100.", "100", 100, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const VoucherMessages messages = accounting::enter_voucher_cell(s_, c.line, c.column, c.text);
    const accounting::VoucherEntryLine& l = s_.lines[c.line];
    EXPECT_EQ(l[c.column], c.cell);
    EXPECT_EQ(c.column == accounting::kColDebit ? l.debit : l.credit, c.amount);
    EXPECT_EQ(messages.isEmpty() ? QString() : messages[0].text, c.message);
  }
  // A refused amount counts nowhere and the save names it.
  accounting::enter_voucher_cell(s_, 0, accounting::kColDebit, "100.005");
  accounting::enter_voucher_cell(s_, 1, accounting::kColCredit, "100");
  accounting::balance_check(s_);
  // The refused 100.005 still stands in the cell but adds nothing to the total.
  EXPECT_EQ(s_.debit_total, "0");
  const accounting::SaveOutcome out = accounting::save_voucher(s_);
  EXPECT_FALSE(out.saved);
  ASSERT_FALSE(out.messages.isEmpty());
  // The voucher is out of balance as well, but the refused amount is named first, since it is what
  // has to be corrected.
  EXPECT_EQ(out.messages[0].text, "第1行的借方金额最多只能有两位小数");
  // Other columns keep what was typed.
  EXPECT_TRUE(accounting::enter_voucher_cell(s_, 0, accounting::kColSummary, "付房租").isEmpty());
  EXPECT_EQ(s_.lines[0][accounting::kColSummary], "付房租");
}

TEST(SubjectFiles, NamesThatLeaveTheirFolderAreRefused) {
  // Separators, wildcards and control characters are refused, and so are blank names and two dots
  // in a row anywhere, even in "x..y", which could not leave the folder. Each refusal must give a
  // reason.
  for (const char* bad : {"a/b", "a\\b", "..", "x..y", "", " ", "a:b", "a*b", "a?b", "a\"b", "a<b", "a|b", "a\nb"}) {
    QString why;
    EXPECT_FALSE(accounting::subject_file_path("/books", QString::fromUtf8(bad), accounting::kBookSuffix, &why))
        << bad;
    EXPECT_FALSE(why.isEmpty());
  }
  // The suffix follows the subject directly, without a separator. The folder need not exist, since
  // only the path is built.
  EXPECT_EQ(*accounting::subject_file_path("/books", QStringLiteral("管理费用"), accounting::kBookSuffix),
            "/books/管理费用fzpz.edb");
}

}  // namespace
