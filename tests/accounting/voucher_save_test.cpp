/*
 * Drives the saving of vouchers on the editor state, without a window, against real table files. A
 * test opens s_, fills it with enter or load_voucher, adds allocation records where multi-column
 * lines need them, and calls save_voucher or modify_voucher. It then reads pz, the multi-column
 * books and the work copies back with SQL. Both saves update s_ in place, so a later step goes on
 * from what the step before left there. Refusals are checked by their message and by comparing the
 * rows before and after.
 */
#include "accounting/books/voucher_save.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "accounting/books/allocation.h"
#include "accounting/books/subject_files.h"
#include "platform/db/table_files.h"
#include "support/sqlite_rows.h"
#include "voucher_test_support.h"

namespace {

using accounting::SaveOutcome;
using accounting::VoucherEditorState;
using accounting::VoucherEntryLine;
using voucher_test::StoredLine;
using voucher_test::Table;

// The day and the maker the editor is opened with. Stored test vouchers lie in the same month so
// that the editor lists them, and a header with another maker is refused.
const QDate kSaveDay(2026, 3, 10);
const QString kSaveMaker = QStringLiteral("李会计");

// A line as the grid leaves it: 颜色, 总账科目, 核算科目, 明细科目, 借方, 贷方, 方向.
VoucherEntryLine line(const QString& kind, const QString& ledger, const QString& account, const QString& detail,
                      const QString& debit, const QString& credit, const QString& direction) {
  VoucherEntryLine l;
  // The kind decides how the line counts: 真 is a header that shows the sum of the details below
  // it, 假 a plain or detail line, 真假 a multi-column line that needs an allocation, and empty a row
  // without a subject.
  l[accounting::kColKind] = kind;
  l[accounting::kColSummary] = QStringLiteral("测试");
  l[accounting::kColLedger] = ledger;
  l[accounting::kColAccount] = account;
  l[accounting::kColDetail] = detail;
  l.set_amount(accounting::kColDebit, debit);
  l.set_amount(accounting::kColCredit, credit);
  l[accounting::kColDirection] = direction;
  // A detail line under a header has no ledger subject of its own, so the empty cell is what tells
  // it apart here.
  l[accounting::kColSystemMade] = ledger.isEmpty() ? "真" : "假";
  return l;
}

// Keeps the order and drops the style. A test that compares the whole list therefore also proves
// that no further message was given.
QStringList messages_of(const SaveOutcome& out) {
  QStringList texts;
  for (const auto& m : out.messages) texts << m.text;
  return texts;
}

class VoucherSaveTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // 销售费用 is set up as a multi-column subject but gets no book here, so a test that saves such a
    // line has to make one first. 管理费用 has a book with two columns, and allocations to it are
    // split over them.
    add_detail(files_.multi_column_details(), QStringLiteral("销售费用"), QStringLiteral("运费"), "真");
    add_first_level(QStringLiteral("销售费用"), QStringLiteral("xsfy"), QStringLiteral("真"));
    make_book(QStringLiteral("管理费用"), {"房租", "水电"});
  }

  // Money: every voucher in pz balances over its lines that are not headers.
  void TearDown() override {
    // Headers are left out because they repeat their details: a header of 800 over 500 and 300
    // would make the debits 1600 against credits of 800. The tolerance absorbs the rounding of
    // floating-point sums. The query has to run before the base class takes the books down.
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(),
                                        "SELECT 年 || '/' || 月 || '/' || 号 FROM data WHERE 颜色 <> '真' "
                                        "GROUP BY 年, 月, 号 HAVING abs(sum(借方金额) - sum(贷方金额)) > 1e-7"),
              QStringList{});
    BooksTest::TearDown();
  }

  // Calling this again in the middle of a test makes the editor start from what is stored now,
  // which is how a reopened window is played.
  void open() {
    accounting::open_voucher_editor(s_, files_, kSaveMaker, kSaveDay);
  }

  // A new voucher holding `lines`, numbered 1 to n.
  void enter(const QList<VoucherEntryLine>& lines) {
    // A failed assertion leaves only this helper, not the test that called it. The number is not
    // set here: the header keeps the one new_voucher proposes, and tests rely on that. The lines
    // are appended further down, so new_voucher must also have emptied the list.
    ASSERT_TRUE(accounting::new_voucher(s_, kSaveDay).isEmpty());
    s_.header.year = s_.accounting_year;
    s_.header.month = QString::number(s_.month);
    s_.header.day = QString::number(kSaveDay.day());
    for (int i = 0; i < lines.size(); ++i) {
      VoucherEntryLine l = lines[i];
      // The number is the position, not a running count: a row without a direction gets none, yet
      // the row after it still counts it. With row 2 blank, row 3 gets 3.
      if (!l[accounting::kColDirection].isEmpty()) l[accounting::kColLineNo] = QString::number(i + 1);
      s_.lines.push_back(l);
    }
  }

  // The allocation work record of 行次 `line_no` for `subject`.
  void allocate(const QString& subject, int line_no, double debit, double credit, const QString& summary = "测试") {
    // The path is dereferenced unchecked, so the subject must be one that yields a file name.
    const QString work = *accounting::subject_file_path(files_.allocation_folder, subject,
                                                        accounting::kAllocationWorkSuffix);
    // The first allocation for a subject copies the structure of its book template, so the book
    // must have been made before. Later ones are added to the same table, which is how two lines
    // of one subject each keep a record.
    if (!platform::db::table_file_exists(work)) {
      ASSERT_TRUE(platform::db::create_table_like(work, path("hsk/") + subject + "fzpzmb.edb", password_))
          << platform::db::last_error().toStdString();
    }
    Table t(work, password_);
    // Allocated under another number and day: the save stamps the voucher's own.
    QVariantList values = {2026, 3, 1, 99, summary, debit, credit, 0, line_no, "真", debit - credit};
    while (values.size() < t.field_count()) values << 0;
    ASSERT_TRUE(t.append(values)) << t.error().toStdString();
    ASSERT_TRUE(t.close());
  }

  // The default condition is true for each row. The fixed order lets a list taken before a save be
  // compared directly with one taken after it, and cut by position. Amounts are not cast, so 800
  // reads as 800.0.
  QStringList pz_rows(const QString& where = "1") {
    return tessaro_test::sqlite_rows(files_.voucher_table(),
                                     "SELECT CAST(年 AS INT), CAST(月 AS INT), CAST(日 AS INT), 号, 行次, 颜色, 总账科目, 明细科目, "
                                     "借方金额, 贷方金额, 附件, 制单 "
                                     "FROM data WHERE " + where + " ORDER BY 年, 月, 号, 行次");
  }
  QStringList book_rows(const QString& subject) {
    return tessaro_test::sqlite_rows(path("hsk/") + subject + "fzpz.edb",
                                     "SELECT 年, 月, 日, 号, 行次, 摘要, 借方金额, 贷方金额 FROM data "
                                     "ORDER BY 年, 月, 号, 行次");
  }
  // The work copies hold what pz holds of the year and the month.
  void expect_work_copies_agree() {
    // The copies are read without a condition, so a row left over from another year or month shows
    // up as a difference. Year and month come from s_, which must have been opened.
    const QString sql = "SELECT 年, 月, 号, 行次, 借方金额, 贷方金额 FROM data %1 ORDER BY 年, 月, 号, 行次";
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.year_copy(), sql.arg("")),
              tessaro_test::sqlite_rows(files_.voucher_table(), sql.arg("WHERE 年 = " + s_.accounting_year)));
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.month_copy(), sql.arg("")),
              tessaro_test::sqlite_rows(files_.voucher_table(),
                                        sql.arg(QString("WHERE 年 = %1 AND 月 = %2").arg(s_.accounting_year).arg(s_.month))));
  }

  VoucherEditorState s_;
};

TEST_F(VoucherSaveTest, HeaderShowsTheSumOfItsDetailsAndNeverCounts) {
  open();
  // The header starts with a wrong 1, which the check has to replace by 500 + 300 = 800. The
  // second round starts with 800 in the header: if headers were counted, the debit total would
  // then be 1600.
  enter({line("真", "银行存款", "银行存款", "", "1", "", "真"), line("假", "", "银行存款", "工商银行", "500", "", "真"),
         line("假", "", "银行存款", "建设银行", "300", "", "真"), line("假", "应付账款", "应付账款", "", "", "800", "假")});
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(accounting::balance_check(s_).isEmpty());
    EXPECT_EQ(s_.debit_total, "800");
    EXPECT_EQ(s_.credit_total, "800");
    EXPECT_EQ(s_.lines[0][accounting::kColDebit], "800");
    EXPECT_EQ(s_.lines[0][accounting::kColCredit], "0");
    EXPECT_EQ(s_.balance_caption, "借贷平衡");
  }
  const SaveOutcome out = accounting::save_voucher(s_);
  EXPECT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
  EXPECT_EQ(messages_of(out), QStringList{"保存成功"});
  EXPECT_EQ(pz_rows(), (QStringList{"2026|3|10|1|1|真|银行存款||800.0|0.0|0|李会计",
                                    "2026|3|10|1|2|假||工商银行|500.0|0.0|0|李会计",
                                    "2026|3|10|1|3|假||建设银行|300.0|0.0|0|李会计",
                                    "2026|3|10|1|4|假|应付账款||0.0|800.0|0|李会计"}));
  // The saved voucher is shown again, stored.
  EXPECT_TRUE(s_.stored);
  EXPECT_EQ(s_.numbers, QStringList{"1"});
  EXPECT_EQ(s_.number_index, 0);
  EXPECT_FALSE(s_.buttons.save);
  EXPECT_TRUE(s_.buttons.modify);
  EXPECT_EQ(s_.lines.size(), 4u);
  expect_work_copies_agree();
}

TEST_F(VoucherSaveTest, RefusalsWriteNothing) {
  // This takes number 1 of March, so new vouchers are offered 2, and the case that sets the number
  // back to 1 meets a number in use.
  store({{2026, 3, 2, 1, 1, "假", "已有", "现金", "现金", "", 5, 0, "真"},
         {2026, 3, 2, 1, 2, "假", "已有", "现金", "现金", "", 0, 5, "真"}});
  // Valid lines for the cases that spoil only the header, so that the refusal can come from
  // nothing else.
  const QList<VoucherEntryLine> balanced = {line("假", "现金", "现金", "", "100", "", "真"),
                                            line("假", "应付账款", "应付账款", "", "", "100", "假")};
  struct Case {
    const char* name;
    QList<VoucherEntryLine> lines;
    // Runs after the lines are entered and may be empty, so it is tested before the call.
    std::function<void(VoucherEditorState&)> change;
    QString message;
  };
  // Line numbers in the messages count from 1. A detail belongs to the nearest header above it
  // only while it has the header's subject and no plain line stands between them, which the cases
  // on missing headers try one by one. The unbalanced pair differs by 0.01, so the comparison
  // cannot be a coarse one. Values such as 1e20 are numbers but fit no int, and must be refused
  // before they are converted.
  const QList<Case> cases = {
      {"unbalanced", {line("假", "现金", "现金", "", "100.00", "", "真"), line("假", "现金", "现金", "", "", "99.99", "真")},
       {}, "借贷数据不相等,有明细科目时必须填列明细"},
      {"amount without subject", {line("假", "现金", "现金", "", "100", "", "真"), line("", "", "", "", "", "100", "")},
       {}, "第2行有金额但没有科目，请选择科目或删除该行"},
      {"amount not a number", {line("假", "现金", "现金", "", "1x", "", "真")}, {}, "第1行的借方金额只能填写数字"},
      {"amount beyond the fen",
       {line("假", "现金", "现金", "", "100.005", "", "真"), line("假", "应付账款", "应付账款", "", "", "100.005", "假")},
       {}, "第1行的借方金额最多只能有两位小数"},
      {"amount the capital text cannot spell",
       {line("假", "现金", "现金", "", "1", "", "真"), line("假", "应付账款", "应付账款", "", "", "1e20", "假")}, {},
       "第2行的贷方金额不能超过999999999999.99"},
      {"headers without details",
       {line("真", "银行存款", "银行存款", "", "100", "", "真"), line("真", "应付账款", "应付账款", "", "", "100", "假")},
       {}, "第1行需要选择明细科目"},
      {"a later header without details",
       {line("真", "银行存款", "银行存款", "", "", "", "真"), line("假", "", "银行存款", "工商银行", "100", "", "真"),
        line("真", "应付账款", "应付账款", "", "", "100", "假"), line("假", "现金", "现金", "", "", "0", "真")},
       {}, "第3行需要选择明细科目"},
      {"a detail line whose header was deleted",
       {line("假", "", "银行存款", "工商银行", "100", "", "真"), line("假", "现金", "现金", "", "", "100", "真")}, {},
       "第1行的明细科目没有对应的总账科目"},
      {"details below a plain line",
       {line("假", "现金", "现金", "", "", "100", "真"), line("假", "", "银行存款", "工商银行", "100", "", "真")}, {},
       "第2行的明细科目没有对应的总账科目"},
      {"a header given another subject",
       {line("真", "应付账款", "应付账款", "", "", "", "假"), line("假", "", "银行存款", "工商银行", "500", "", "真"),
        line("假", "现金", "现金", "", "", "500", "真")},
       {}, "第2行的明细科目没有对应的总账科目"},
      {"a header whose subject cell was emptied",
       {line("", "", "银行存款", "", "", "", ""), line("假", "", "银行存款", "工商银行", "100", "", "真"),
        line("假", "现金", "现金", "", "", "100", "真")},
       {}, "第2行的明细科目没有对应的总账科目"},
      {"a second group's details cut off by a plain line",
       {line("真", "银行存款", "银行存款", "", "", "", "真"), line("假", "", "银行存款", "工商银行", "100", "", "真"),
        line("假", "现金", "现金", "", "", "200", "真"), line("假", "", "银行存款", "建设银行", "100", "", "真")},
       {}, "第4行的明细科目没有对应的总账科目"},
      {"no lines", {}, {}, accounting::kNoLinesMessage},
      {"only lines without a subject", {line("", "", "", "", "", "", "")}, {}, accounting::kNoLinesMessage},
      {"no year", balanced, [](VoucherEditorState& s) { s.header.year.clear(); }, "请填写时间"},
      {"no number", balanced, [](VoucherEditorState& s) { s.header.number.clear(); }, "请填写凭证号码"},
      {"other maker", balanced, [](VoucherEditorState& s) { s.header.maker = "王出纳"; },
       "请不要用别人的名义制作凭证，你这样做是行不通的"},
      {"day 31 of March is fine but 32 is not", balanced, [](VoucherEditorState& s) { s.header.day = "32"; },
       "日期的“日”必须是1到31之间的整数"},
      {"day not a number", balanced, [](VoucherEditorState& s) { s.header.day = "x"; },
       "日期的“日”必须是1到31之间的整数"},
      {"number zero", balanced, [](VoucherEditorState& s) { s.header.number = "0"; }, "凭证号必须是大于0的整数"},
      {"number 2.5", balanced, [](VoucherEditorState& s) { s.header.number = "2.5"; }, "凭证号必须是大于0的整数"},
      {"number beyond int", balanced, [](VoucherEditorState& s) { s.header.number = "1e20"; },
       "凭证号必须是大于0的整数"},
      {"day beyond int", balanced, [](VoucherEditorState& s) { s.header.day = "-1e20"; },
       "日期的“日”必须是1到31之间的整数"},
      {"attachments -1", balanced, [](VoucherEditorState& s) { s.header.attachments = "-1"; },
       "附件张数必须是不小于0的整数"},
      {"another month in the box", balanced, [](VoucherEditorState& s) { s.header.month = "4"; },
       "凭证的年份和月份必须是当前会计年度（2026年）和选中的月份（3月）"},
      {"another year in the box", balanced, [](VoucherEditorState& s) { s.header.year = "2025"; },
       "凭证的年份和月份必须是当前会计年度（2026年）和选中的月份（3月）"},
      {"number used in the month", balanced, [](VoucherEditorState& s) { s.header.number = "1"; },
       "编号重复，请修改"},
      {"multi-column line without allocation",
       {line("真假", "管理费用", "管理费用", "", "100", "", "真"), line("假", "现金", "现金", "", "", "100", "真")}, {},
       "发现多栏科目没有分摊，请分摊以后再保存1"},
  };
  open();
  const QStringList before = pz_rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts a new voucher for each case, so that nothing from a refused one reaches the next.
    enter(c.lines);
    if (c.change) c.change(s_);
    const SaveOutcome out = accounting::save_voucher(s_);
    EXPECT_FALSE(out.saved);
    // Looks for the message among those given, since a case may break more than one rule.
    EXPECT_TRUE(messages_of(out).contains(c.message)) << messages_of(out).join("\n").toStdString();
    EXPECT_EQ(pz_rows(), before);
  }
}

TEST_F(VoucherSaveTest, NumbersAreCheckedAgainstThePzOfTheMonth) {
  // The same number in another month must not count as used, as numbering starts again each month.
  store({{2026, 2, 2, 1, 1, "假", "二月", "现金", "现金", "", 5, 0, "真"},
         {2026, 2, 2, 1, 2, "假", "二月", "现金", "现金", "", 0, 5, "真"}});
  open();
  enter({line("假", "现金", "现金", "", "100", "", "真"), line("假", "应付账款", "应付账款", "", "", "100", "假")});
  EXPECT_EQ(s_.header.number, "1");  // February's 1 is another voucher's number
  EXPECT_TRUE(accounting::save_voucher(s_).saved);

  // A finance document takes number 2 in pz while the window shows the month.
  enter({line("假", "现金", "现金", "", "7", "", "真"), line("假", "应付账款", "应付账款", "", "", "7", "假")});
  EXPECT_EQ(s_.header.number, "2");
  // Written straight into pz after number 2 was proposed, so the editor's own list does not know
  // of it. Only a look into pz at the time of saving can find the clash.
  store({{2026, 3, 10, 2, 1, "", "收款", "现金", "现金", "", 3, 0, "真", true},
         {2026, 3, 10, 2, 2, "", "收款", "应收账款", "应收账款", "", 0, 3, "真", true}});
  const SaveOutcome out = accounting::save_voucher(s_);
  EXPECT_FALSE(out.saved);
  EXPECT_EQ(messages_of(out), QStringList{"编号重复，请修改"});
  // The refusal has left the lines in s_, so another number is enough to save them.
  s_.header.number = "3";
  EXPECT_TRUE(accounting::save_voucher(s_).saved);
  // A number saved is appended to the list; the next proposal is one above the largest.
  EXPECT_EQ(s_.numbers, (QStringList{"1", "3"}));
  // Entered without lines only to see the proposal, which is 3 + 1 = 4. The gap at 2 in the list
  // is not offered.
  enter({});
  EXPECT_EQ(s_.header.number, "4");
  expect_work_copies_agree();
}

TEST_F(VoucherSaveTest, ModifyReplacesExactlyTheLoadedVoucher) {
  // The last value of the third voucher's rows marks it as made by the system. Its number is 3,
  // but it is loaded below by its place in the list, 2.
  store({{2026, 3, 2, 1, 1, "假", "一", "现金", "现金", "", 5, 0, "真"},
         {2026, 3, 2, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 5, "假"},
         {2026, 3, 2, 2, 1, "假", "二", "现金", "现金", "", 8, 0, "真"},
         {2026, 3, 2, 2, 2, "假", "二", "应付账款", "应付账款", "", 0, 8, "假"},
         {2026, 3, 2, 3, 1, "假", "系统", "现金", "现金", "", 1, 0, "真", true},
         {2026, 3, 2, 3, 2, "假", "系统", "现金", "现金", "", 0, 1, "真", true}});
  open();
  const QStringList before = pz_rows();

  // A system voucher is refused before anything else is looked at.
  accounting::load_voucher(s_, 2, nullptr);
  // Two further faults, a strange maker and no number, are added on purpose. If the system check
  // did not come first, their messages would appear instead.
  s_.header.maker = "王出纳";
  s_.header.number.clear();
  SaveOutcome out = accounting::modify_voucher(s_);
  EXPECT_EQ(messages_of(out), QStringList{"该凭证为系统自动生成，不能修改"});

  // Loading again discards the edits of the step before, so each refusal has a single cause.
  accounting::load_voucher(s_, 0, nullptr);
  s_.header.maker = "王出纳";
  out = accounting::modify_voucher(s_);
  EXPECT_EQ(messages_of(out), QStringList{"请不要用别人的名义制作凭证，你这样做是行不通的"});

  // The number box changed: voucher 2 is not touched.
  accounting::load_voucher(s_, 0, nullptr);
  // Number 2 exists and is someone else's entry here: a save that went by the box would replace it
  // with the lines of voucher 1.
  s_.header.number = "2";
  out = accounting::modify_voucher(s_);
  EXPECT_FALSE(out.saved);
  EXPECT_EQ(messages_of(out), QStringList{"修改的凭证必须是调入的凭证，年、月和凭证号不能改动"});
  EXPECT_EQ(pz_rows(), before);

  accounting::load_voucher(s_, 0, nullptr);
  // Both sides change together, 6 against 6, to keep the voucher balanced.
  s_.lines[0].set_amount(accounting::kColDebit, "6");
  s_.lines[1].set_amount(accounting::kColCredit, "6");
  s_.header.attachments = "2";
  out = accounting::modify_voucher(s_);
  EXPECT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
  EXPECT_EQ(pz_rows("号 = 1"), (QStringList{"2026|3|2|1|1|假|现金||6.0|0.0|2|李会计", "2026|3|2|1|2|假|应付账款||0.0|6.0|2|李会计"}));
  // The rows are sorted by number and voucher 1 has two lines, so skipping two rows leaves just
  // vouchers 2 and 3.
  EXPECT_EQ(pz_rows("号 <> 1"), before.mid(2));
  EXPECT_EQ(s_.numbers, (QStringList{"1", "2", "3"}));
  expect_work_copies_agree();
}

// Amounts stored in a form the money rule would refuse if typed (three decimals
// from an older program) pass as stored: a change elsewhere in the voucher is
// saved and they stay as they were; a text that is no amount is still refused.
TEST_F(VoucherSaveTest, StoredAmountsOfOddFormsPassAsStored) {
  store({{2026, 3, 2, 1, 1, "假", "一", "现金", "现金", "", 1.005, 0, "真"},
         {2026, 3, 2, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 1.005, "假"}});
  open();
  accounting::load_voucher(s_, 0, nullptr);
  ASSERT_EQ(s_.lines.size(), 2u);
  EXPECT_EQ(s_.lines[0][accounting::kColDebit], "1.005");
  // Only the summary is touched, so both amounts still count as stored. The first row changes its
  // text and keeps 1.005.
  EXPECT_TRUE(accounting::enter_voucher_cell(s_, 0, accounting::kColSummary, "改摘要").isEmpty());
  const SaveOutcome out = accounting::modify_voucher(s_);
  EXPECT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT 摘要, 借方金额, 贷方金额 FROM data ORDER BY 行次"),
            (QStringList{"改摘要|1.005|0.0", "一|0.0|1.005"}));

  // Typed again, the amount is held to the rule.
  accounting::load_voucher(s_, 0, nullptr);
  // The entry is refused with a message, and the save after it must fail as well: once typed, the
  // cell no longer passes as stored.
  EXPECT_FALSE(accounting::enter_voucher_cell(s_, 0, accounting::kColDebit, "1.006").isEmpty());
  EXPECT_FALSE(accounting::modify_voucher(s_).saved);
}

// A voucher stored whose list could not be refreshed afterwards (its work copy
// cannot be made: a folder stands at its path, as a full disk or a read-only
// folder would make it fail) is told as saved, and the list's failure once, apart,
// as a warning: never a failure naming pz, which was saved.
TEST_F(VoucherSaveTest, AListThatCannotBeRefreshedIsAWarningAfterTheSave) {
  open();
  for (const QString& copy : {files_.year_copy(), files_.month_copy()}) {
    SCOPED_TRACE(copy.toStdString());
    // Open tables would hold the file, so they are closed before it is deleted.
    platform::db::close_all_tables();
    ASSERT_TRUE(platform::db::table_file_delete(copy)) << platform::db::last_error().toStdString();
    // Makes a folder where the copy's file belongs, with another folder inside it, so that it
    // cannot be removed as a file or as an empty folder.
    ASSERT_TRUE(QDir().mkpath(copy + "/blocked"));
    enter({line("假", "现金", "现金", "", "5", "", "真"), line("假", "应付账款", "应付账款", "", "", "5", "假")});
    const int stored = pz_rows().size();
    const SaveOutcome out = accounting::save_voucher(s_);
    ASSERT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
    EXPECT_EQ(pz_rows().size(), stored + 2);
    ASSERT_GE(out.messages.size(), 2);
    EXPECT_EQ(out.messages.front().text, "保存成功");
    int warnings = 0;
    // One warning is allowed and it must name the copy. The other messages may be neither errors
    // nor mention pz, which did take the voucher.
    for (const accounting::VoucherMessage& m : out.messages) {
      EXPECT_NE(m.style, accounting::VoucherMessage::Style::kError) << m.text.toStdString();
      if (m.style != accounting::VoucherMessage::Style::kWarning) {
        EXPECT_FALSE(m.text.contains("pz.edb")) << m.text.toStdString();
        continue;
      }
      ++warnings;
      EXPECT_TRUE(m.text.startsWith("凭证已保存，但凭证列表未能刷新。\n" + copy)) << m.text.toStdString();
    }
    EXPECT_EQ(warnings, 1);
    // Clears the path again, so that in the second round the month copy alone is blocked.
    ASSERT_TRUE(QDir(copy).removeRecursively());
  }
}

TEST_F(VoucherSaveTest, MultiColumnLinesTakeTheirAllocationIntoTheBook) {
  make_book(QStringLiteral("销售费用"), {"运费"});
  open();
  // Two lines share the subject 管理费用 so that records have to be matched by line number and not by
  // subject alone. The credit is 100 + 50 + 30 = 180.
  enter({line("真假", "管理费用", "管理费用", "", "100", "", "真"), line("真假", "销售费用", "销售费用", "", "50", "", "真"),
         line("真假", "管理费用", "管理费用", "", "30", "", "真"), line("假", "现金", "现金", "", "", "180", "真")});
  allocate("管理费用", 1, 100, 0);
  allocate("销售费用", 2, 50, 0);
  SaveOutcome out = accounting::save_voucher(s_);
  EXPECT_FALSE(out.saved);
  // The 2 at the end stands where the subject has a work table but no record for this line. Where
  // no allocation was made at all, the message ends in 1.
  EXPECT_EQ(messages_of(out), QStringList{"发现多栏科目没有分摊，请分摊以后再保存2"});
  allocate("管理费用", 3, 30, 0);
  out = accounting::save_voucher(s_);
  ASSERT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
  // Stamped with the voucher's own 年, 月, 日, 号 and the line's 行次.
  EXPECT_EQ(book_rows("管理费用"), (QStringList{"2026|3|10|1|1|测试|100.0|0.0", "2026|3|10|1|3|测试|30.0|0.0"}));
  EXPECT_EQ(book_rows("销售费用"), QStringList{"2026|3|10|1|2|测试|50.0|0.0"});
  // A successful save uses up the work tables, so a later change of the voucher needs its
  // allocation made again.
  EXPECT_TRUE(accounting::allocation_work_tables(files_).isEmpty());

  // Modified so that line 2 is a plain line and line 3 is gone: their rows go.
  s_.lines[1][accounting::kColKind] = "假";
  s_.lines[1][accounting::kColLedger] = "现金";
  s_.lines[1][accounting::kColAccount] = "现金";
  // After this the cash line moves from index 3 to 2, which is why the next two statements address
  // it there. Its credit becomes 100 + 50 = 150 and its line number closes the gap.
  s_.lines.erase(s_.lines.begin() + 2);
  s_.lines[2].set_amount(accounting::kColCredit, "150");
  s_.lines[2][accounting::kColLineNo] = "3";
  allocate("管理费用", 1, 100, 0);
  out = accounting::modify_voucher(s_);
  ASSERT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
  EXPECT_EQ(book_rows("管理费用"), QStringList{"2026|3|10|1|1|测试|100.0|0.0"});
  // No line of the changed voucher names 销售费用 any more, yet its old row has to go. The save must
  // therefore also clear the books that only the stored version used.
  EXPECT_EQ(book_rows("销售费用"), QStringList{});
  expect_work_copies_agree();
}

// The allocation is made as the window makes it, and the line is then edited
// before the save: the book row is the line as it is stored (its summary, its
// sides), or the save is refused. Else the multi-column ledger and the carried
// details would show another entry than the voucher's.
TEST_F(VoucherSaveTest, TheBookRowIsTheLineAsItIsSaved) {
  struct Case {
    const char* name;
    const char* summary;
    const char* debit;
    const char* credit;
    const char* cash_debit;
    const char* cash_credit;
    QStringList book;  // 摘要, 借方金额, 贷方金额; empty: refused
  };
  // In each case debit less credit is still 100, the sum allocated: 0 - (-100) and 150 - 50 both
  // give it. The last case is thus refused for having both sides filled, not for a wrong sum. The
  // long summary has 15 characters, of which the book keeps the first 10.
  const QList<Case> cases = {
      {"summary typed after the allocation", "三月房租水电", "100", "", "", "100", {"三月房租水电|100.0|0.0"}},
      {"a summary wider than the book's 摘要 is cut to it", "二〇二六年三月份的房租和水电费", "100", "", "", "100",
       {"二〇二六年三月份的房|100.0|0.0"}},
      {"moved to a red credit", "冲销", "", "-100", "-100", "", {"冲销|0.0|-100.0"}},
      {"both sides", "两边", "150", "50", "", "100", {}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter({line("真假", "管理费用", "管理费用", "", "100", "", "真"), line("假", "现金", "现金", "", "", "100", "真")});
    // Emptied before the allocation, so a summary found in the book can only come from the edit
    // that follows it.
    s_.lines[0][accounting::kColSummary].clear();
    const accounting::AllocationStart start = accounting::start_allocation(s_, 0);
    ASSERT_TRUE(start.line) << start.message.toStdString();
    QString error;
    ASSERT_TRUE(accounting::open_allocation_record(files_, *start.line, &error)) << error.toStdString();
    // The parts go to the book's two columns and must add up to the line, 60 + 40 = 100.
    ASSERT_TRUE(accounting::save_allocation_parts(files_, *start.line, {60, 40}, &error)) << error.toStdString();
    s_.lines[0][accounting::kColSummary] = QString::fromUtf8(c.summary);
    // An empty list of messages means the entry was taken. Entering an empty text clears the side,
    // as the red credit needs.
    ASSERT_EQ(accounting::enter_voucher_cell(s_, 0, accounting::kColDebit, c.debit).size(), 0);
    ASSERT_EQ(accounting::enter_voucher_cell(s_, 0, accounting::kColCredit, c.credit).size(), 0);
    ASSERT_EQ(accounting::enter_voucher_cell(s_, 1, accounting::kColDebit, c.cash_debit).size(), 0);
    ASSERT_EQ(accounting::enter_voucher_cell(s_, 1, accounting::kColCredit, c.cash_credit).size(), 0);
    const QStringList before = pz_rows();
    const SaveOutcome out = accounting::save_voucher(s_);
    const QString number = s_.header.number;
    // Rows of the earlier cases stay in the book, so only those with this voucher's number are
    // read.
    const QStringList book = tessaro_test::sqlite_rows(
        path("hsk/管理费用fzpz.edb"), "SELECT 摘要, 借方金额, 贷方金额 FROM data WHERE 号 = " + number);
    if (c.book.isEmpty()) {
      EXPECT_FALSE(out.saved);
      EXPECT_EQ(messages_of(out), QStringList{"第1行借贷方同时存在数据，多栏科目无法分摊"});
      EXPECT_EQ(pz_rows(), before);
      EXPECT_EQ(book, QStringList{});
    } else {
      ASSERT_TRUE(out.saved) << messages_of(out).join("\n").toStdString();
      EXPECT_EQ(book, c.book);
    }
  }
}

// A 行次 that names no work record (a damaged "1e20") is a line not allocated,
// never another line's record nor a wrapped number written to the book.
TEST_F(VoucherSaveTest, MultiColumnLineWithADamagedLineNumberIsNotAllocated) {
  open();
  // The first two fit no int, and nan equals no number at all, so none of them can be converted
  // and then looked up.
  for (const char* line_no : {"1e20", "-1e20", "nan"}) {
    SCOPED_TRACE(line_no);
    enter({line("真假", "管理费用", "管理费用", "", "100", "", "真"), line("假", "现金", "现金", "", "", "100", "真")});
    allocate("管理费用", 1, 100, 0);
    s_.lines[0][accounting::kColLineNo] = line_no;
    const SaveOutcome out = accounting::save_voucher(s_);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(messages_of(out), QStringList{"发现多栏科目没有分摊，请分摊以后再保存2"});
    EXPECT_EQ(pz_rows(), QStringList{});
    EXPECT_EQ(book_rows("管理费用"), QStringList{});
  }
}

TEST_F(VoucherSaveTest, AFailureAtTheSecondBookLeavesEverythingAsItWas) {
  // The second book cannot take the row (its 日, damaged into a narrow text, cannot
  // hold the voucher's day).
  add_detail(files_.multi_column_details(), QStringLiteral("财务费用"), QStringLiteral("手续费"), "真");
  auto fields = voucher_test::book_fields({"手续费"});
  // One character cannot hold the day 10. Only the book gets this field; the template below keeps
  // the proper one, so the allocation still works and the failure comes when the book is written.
  fields[2] = {QStringLiteral("日"), voucher_test::FieldType::kText, 1};
  ASSERT_TRUE(platform::db::create_table(path("hsk/财务费用fzpzmb.edb"), voucher_test::book_fields({"手续费"}), password_));
  ASSERT_TRUE(platform::db::create_table(path("hsk/财务费用fzpz.edb"), fields, password_));
  // An older voucher with its book row gives pz and the first book contents that have to survive,
  // so an emptied table would be noticed too.
  store({{2026, 3, 2, 1, 1, "真假", "旧", "管理费用", "管理费用", "", 9, 0, "真"},
         {2026, 3, 2, 1, 2, "假", "旧", "现金", "现金", "", 0, 9, "真"}});
  {
    Table book(path("hsk/管理费用fzpz.edb"), password_);
    ASSERT_TRUE(book.append({2026, 3, 2, 1, "旧", 9, 0, 0, 1, "真", 9, 0}));
    ASSERT_TRUE(book.close());
  }
  open();
  // 管理费用 comes before 财务费用, so the first book can take its row before the second one fails. That
  // row has to be undone along with anything written to pz.
  enter({line("真假", "管理费用", "管理费用", "", "100", "", "真"), line("真假", "财务费用", "财务费用", "", "50", "", "真"),
         line("假", "现金", "现金", "", "", "150", "真")});
  allocate("管理费用", 1, 100, 0);
  allocate("财务费用", 2, 50, 0, "银行手续费用");
  const QStringList pz_before = pz_rows();
  const QStringList first_before = book_rows("管理费用");
  const QStringList second_before = book_rows("财务费用");
  const SaveOutcome out = accounting::save_voucher(s_);
  EXPECT_FALSE(out.saved);
  // One message: the verdict, the cause on the next line.
  ASSERT_EQ(messages_of(out).size(), 1) << messages_of(out).join("|").toStdString();
  EXPECT_TRUE(messages_of(out).first().startsWith("保存失败\n")) << messages_of(out).first().toStdString();
  EXPECT_EQ(pz_rows(), pz_before);
  EXPECT_EQ(book_rows("管理费用"), first_before);
  EXPECT_EQ(book_rows("财务费用"), second_before);
  expect_work_copies_agree();
  // The grid keeps its entries and can be saved again.
  EXPECT_FALSE(s_.stored);
  EXPECT_EQ(s_.lines.size(), 3u);
}

TEST_F(VoucherSaveTest, MoreBooksThanOneChangeTakesIsRefused) {
  QList<VoucherEntryLine> lines;
  // Ten subjects, each with its own book, are one more than the nine allowed. All are allocated
  // below and the credit of 10 balances them, so only the number of books can cause the refusal.
  for (int i = 0; i < 10; ++i) {
    const QString subject = QStringLiteral("费用%1").arg(i);
    add_detail(files_.multi_column_details(), subject, QStringLiteral("甲"), "真");
    make_book(subject, {"甲"});
    lines << line("真假", subject, subject, "", "1", "", "真");
  }
  lines << line("假", "现金", "现金", "", "", "10", "真");
  open();
  enter(lines);
  for (int i = 0; i < 10; ++i) allocate(QStringLiteral("费用%1").arg(i), i + 1, 1, 0);
  const SaveOutcome out = accounting::save_voucher(s_);
  EXPECT_FALSE(out.saved);
  EXPECT_EQ(messages_of(out), QStringList{"一张凭证最多涉及9个多栏科目，请把它分成几张凭证"});
  EXPECT_EQ(pz_rows(), QStringList{});
}

}  // namespace

namespace {

// What the window loaded changed before its save: a subject renamed or a detail
// deleted in 会计设置, the multi-column book rebuilt with other columns while a
// line was allocated, the loaded voucher changed by another window. Each save is
// refused with its message and writes nothing; by the old lists it would have
// stored a subject that no longer exists, or a book row short of its line.
TEST_F(VoucherSaveTest, ASaveRefusesWhatChangedSinceTheWindowLoadedIt) {
  struct Case {
    const char* what;
    bool modify;
    // Runs first and leaves s_ ready to be saved; elsewhere then changes the tables without s_
    // learning of it.
    std::function<void()> prepare;  // the window's lines, made as the user makes them
    std::function<void()> elsewhere;
    QString message;
  };
  // The stored lines carry the name in two fields, and both are changed as well as the chart. The
  // loaded lines still say 现金, a subject that is then gone.
  const auto rename = [this] {
    // 会计设置 renames 现金 in the chart and in the stored lines.
    Table chart(files_.first_level_subjects(), password_);
    ASSERT_TRUE(chart.replace(platform::db::eq("总账科目", "现金"), "总账科目", "现款"));
    Table pz(files_.voucher_table(), password_);
    ASSERT_TRUE(pz.replace(platform::db::eq("总账科目", "现金"), "总账科目", "现款"));
    ASSERT_TRUE(pz.replace(platform::db::eq("核算科目", "现金"), "核算科目", "现款"));
  };
  const auto load_first = [this] {
    open();
    accounting::load_voucher(s_, 0, nullptr);
    ASSERT_EQ(s_.lines.size(), 2u);
    // The changed amounts balance, 6 against 6, so the refusal cannot come from them.
    s_.lines[0].set_amount(accounting::kColDebit, "6");
    s_.lines[1].set_amount(accounting::kColCredit, "6");
  };
  const Case cases[] = {
      {"修改后科目改名", true, load_first, rename, accounting::kVoucherSubjectsChangedMessage},
      {"新凭证的明细已删除", false,
       [this] {
         open();
         enter({line("假", "银行存款", "银行存款", "工商银行", "9", "", "真"),
                line("假", "现金", "现金", "", "", "9", "真")});
       },
       [this] {
         Table details(files_.three_column_details(), password_);
         ASSERT_TRUE(details.remove(platform::db::eq("明细科目", "工商银行")));
       },
       accounting::kVoucherSubjectsChangedMessage},
      {"分摊后多栏账簿重建", false,
       [this] {
         open();
         enter({line("真假", "管理费用", "管理费用", "", "100", "", "真"), line("假", "现金", "现金", "", "", "100", "真")});
         ASSERT_TRUE(accounting::start_allocation(s_, 0).line.has_value());
         allocate("管理费用", 1, 100, 0);
         Table work(*accounting::subject_file_path(files_.allocation_folder, "管理费用", accounting::kAllocationWorkSuffix),
                    password_);
         // With an empty condition the replacement reaches the only record there is, giving 60 +
         // 40 = 100. Once the book has lost 水电, its row could hold only 40 of the line's 100.
         ASSERT_TRUE(work.replace({}, "水电", 60.0));
         ASSERT_TRUE(work.replace({}, "房租", 40.0));
       },
       [this] {
         // The book made again with 房租 alone.
         for (const char* suffix : {"fzpzmb.edb", "fzpz.edb"}) {
           // Template and book change together, as they must keep the same columns.
           Table book(path("hsk/") + "管理费用" + suffix, password_);
           ASSERT_TRUE(book.change_fields(voucher_test::book_fields({"房租"})));
         }
       },
       accounting::kVoucherSubjectsChangedMessage},
      {"修改的凭证已在别处修改", true, load_first,
       [this] {
         Table pz(files_.voucher_table(), password_);
         ASSERT_TRUE(pz.replace(platform::db::eq("号", 1), "摘要", "别处"));
       },
       accounting::kVoucherChangedMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes the charts or the books, so the fixture is rebuilt by hand for fresh
    // files. The balance check in the teardown thereby runs after each case too, with the last one
    // left to the test framework.
    TearDown();
    SetUp();
    store({{2026, 3, 2, 1, 1, "假", "一", "现金", "现金", "", 5, 0, "真"},
           {2026, 3, 2, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 5, "假"}});
    c.prepare();
    c.elsewhere();
    // Taken after the change made elsewhere, so the test also proves that a refused save does not
    // undo it.
    const QStringList pz_before = pz_rows();
    const QStringList book_before = book_rows("管理费用");
    const SaveOutcome out = c.modify ? accounting::modify_voucher(s_) : accounting::save_voucher(s_);
    EXPECT_FALSE(out.saved);
    EXPECT_TRUE(messages_of(out).contains(c.message)) << messages_of(out).join("\n").toStdString();
    EXPECT_EQ(pz_rows(), pz_before);
    EXPECT_EQ(book_rows("管理费用"), book_before);
    // Opened again, the window saves from what is stored now.
    if (c.modify) {
      open();
      accounting::load_voucher(s_, 0, nullptr);
      const SaveOutcome again = accounting::modify_voucher(s_);
      EXPECT_TRUE(again.saved) << messages_of(again).join("\n").toStdString();
    }
  }
}

}  // namespace
