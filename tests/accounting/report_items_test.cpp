/*
 * Checks how report templates move between the settings file and rows of cells, and how formula
 * cells are composed, without opening a window. The first fixture writes a default template to
 * disk. Its tests then load rows, change cells, save, and read back either the raw keys or the
 * reloaded rows, so the stored format and the round trip are both pinned. The second fixture works
 * on an in-memory editor state: a cell is loaded into it, terms are appended to its result, and
 * the cell text is built from form and result. A refusal must leave the file, or the formula being
 * built, as it was.
 */
#include "accounting/reports/report_items.h"

#include <gtest/gtest.h>

#include <QFile>

#include "accounting/reports/formula_editor.h"
#include "platform/files/files.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk_text.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using accounting::FormulaEditorState;
using accounting::StatementKind;
using platform::settings::ini_read;

class ReportItemsTest : public tessaro_test::ProgramDirTest {
 protected:
  // The base fixture goes first, since the template path comes from it. Each test gets its own
  // freshly written default template, so saves in one test can't affect another.
  void SetUp() override {
    ProgramDirTest::SetUp();
    QString error;
    ASSERT_TRUE(accounting::write_default_report_template(file(), &error)) << error.toStdString();
  }
  QString file() const { return path("bbbj.ini"); }
  // Splits one stored key into its items. An absent key reads as "<missing>" and so gives one
  // item, which makes a size check fail visibly instead of passing for an empty value.
  QStringList items(const char* section, const char* key, const QString& separator) const {
    return platform::text::split_text(ini_read(file(), u(section), u(key), u("<missing>")), separator);
  }
};

// An empty cell is stored as "0" and "0" loads as an empty cell, so a save without edits changes
// the file's text but not the rows shown. Loaded rows count from 0 while the table counts from 1:
// rows[1] is table row 2.
TEST_F(ReportItemsTest, AnUneditedSaveRewritesEveryEmptyItemAsZero) {
  const QList<QStringList> rows = accounting::load_report_items(file(), StatementKind::kBalanceSheet);
  ASSERT_EQ(rows.size(), 58);
  EXPECT_EQ(rows[1][0], u("货币资金"));
  EXPECT_EQ(rows[1][2], u("$+现金y，+银行存款y"));
  EXPECT_EQ(rows[0][2], QString());  // "0" shows as an empty cell
  const accounting::TemplateSave save = accounting::save_report_template(file(), StatementKind::kBalanceSheet, rows);
  EXPECT_TRUE(save.saved);
  EXPECT_EQ(save.message, u("保存完成"));
  for (const char* key : {"左项目字段", "右项目字段", "左项目行次", "右项目行次"})
    EXPECT_EQ(items("zcfzb", key, u("，")).size(), 58) << key;
  // Formulas are separated by "。" because the terms inside one formula already use "，"; captions
  // and line numbers use "，" between items.
  for (const char* key : {"左项目科目", "右项目科目"}) EXPECT_EQ(items("zcfzb", key, u("。")).size(), 58) << key;
  EXPECT_EQ(items("zcfzb", "左项目行次", u("，")), QStringList(58, u("0")));
  EXPECT_EQ(items("zcfzb", "左项目科目", u("。"))[0], u("0"));
  // Item 8 is table row 9, whose formula names table rows 07 and 08 by number and caption.
  EXPECT_EQ(items("zcfzb", "左项目科目", u("。"))[8], u("%+07应收账款，-08减：坏账准备"));
  EXPECT_EQ(accounting::load_report_items(file(), StatementKind::kBalanceSheet), rows);

  // The distribution statement's empty first formula becomes "0".
  const QList<QStringList> distribution = accounting::load_report_items(file(), StatementKind::kDistribution);
  ASSERT_TRUE(accounting::save_report_template(file(), StatementKind::kDistribution, distribution).saved);
  EXPECT_EQ(ini_read(file(), u("lrfpb"), u("左项目科目")), QStringList(22, u("0")).join(u("。")));
  // The caption holds a half-width comma, which is not the separator "，", so it must stay one
  // item.
  EXPECT_EQ(items("lrfpb", "左项目字段", u("，"))[2], u("        其他转入,二、可供分配利润"));
}

// An unedited statement saved and opened again shows what it showed, its first
// captions' indents included (the cash flow's "补充资料").
TEST_F(ReportItemsTest, AnUneditedSaveReopensAsItWasShown) {
  // The second save starts from a file the save itself wrote, so it would expose a loss that only
  // shows after a rewrite, such as an indent dropped a little more on each cycle.
  for (const StatementKind kind : accounting::kStatementKinds) {
    const QList<QStringList> rows = accounting::load_report_items(file(), kind);
    ASSERT_TRUE(accounting::save_report_template(file(), kind, rows).saved) << static_cast<int>(kind);
    EXPECT_EQ(accounting::load_report_items(file(), kind), rows) << static_cast<int>(kind);
    ASSERT_TRUE(accounting::save_report_template(file(), kind, rows).saved) << static_cast<int>(kind);
    EXPECT_EQ(accounting::load_report_items(file(), kind), rows) << static_cast<int>(kind);
  }
  EXPECT_EQ(accounting::load_report_items(file(), StatementKind::kCashFlow)[0][4], QString(12, u' ') + u("补充资料"));
}

// A cash flow row has seven cells: caption, line number and formula on the left, a gap cell, then
// the same three on the right. Distinct values in each cell reveal a swapped side or key.
TEST_F(ReportItemsTest, TheCashFlowsRightColumnsGoToTheRightKeys) {
  QList<QStringList> rows = accounting::load_report_items(file(), StatementKind::kCashFlow);
  ASSERT_EQ(rows.size(), 36);
  ASSERT_EQ(rows[0].size(), 7);
  rows[1] = {u("左项"), u("L1"), u("$+现金j"), u("间隔"), u("右项"), u("R1"), u("$+现金d")};
  ASSERT_TRUE(accounting::save_report_template(file(), StatementKind::kCashFlow, rows).saved);
  EXPECT_EQ(items("xjllb", "左项目字段", u("，"))[1], u("左项"));
  EXPECT_EQ(items("xjllb", "右项目字段", u("，"))[1], u("右项"));
  EXPECT_EQ(items("xjllb", "左项目行次", u("，"))[1], u("L1"));
  EXPECT_EQ(items("xjllb", "右项目行次", u("，"))[1], u("R1"));
  EXPECT_EQ(items("xjllb", "左项目科目", u("。"))[1], u("$+现金j"));
  EXPECT_EQ(items("xjllb", "右项目科目", u("。"))[1], u("$+现金d"));
  EXPECT_EQ(items("xjllb", "右项目字段", u("，")).size(), 36);
  // The first caption's leading blanks cannot stand at the start of a value.
  EXPECT_EQ(items("xjllb", "右项目字段", u("，"))[0], u("补充资料"));
  // The gap cell has no key of its own, and its text must not leak into the captions.
  EXPECT_FALSE(ini_read(file(), u("xjllb"), u("左项目字段")).contains(u("间隔")));
}

// No rows at all must give keys that exist with an empty value, not a single "0", which would load
// as one blank row. The "<missing>" default tells an empty key from an absent one.
TEST_F(ReportItemsTest, AnEmptiedStatementSavesEmptyKeysAndReopensWithoutRows) {
  ASSERT_TRUE(accounting::save_report_template(file(), StatementKind::kIncome, {}).saved);
  for (const char* key : {"左项目字段", "左项目行次", "左项目科目"})
    EXPECT_EQ(ini_read(file(), u("lrb"), u(key), u("<missing>")), QString()) << key;
  EXPECT_TRUE(accounting::load_report_items(file(), StatementKind::kIncome).isEmpty());
}

TEST_F(ReportItemsTest, ASeparatorInACellIsRefusedNamingTheCellAndNothingIsWritten) {
  QFile before(file());
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();
  struct Case {
    int row;
    int column;
    const char* text;
    const char* message;
  };
  // Case rows are numbered as the message shows them, so row 3 edits rows[2]. Captions and line
  // numbers may hold neither separator, while a formula is refused only for "。" or a line break,
  // as "，" joins its terms.
  for (const Case& c : {Case{3, 0, "短期，投资", "第3行“资产类项目”不能含有“，”或“。”"},
                        Case{2, 5, "2。", "第2行“行次”不能含有“，”或“。”"},
                        Case{4, 6, "$+现金y。$+银行存款y", "第4行“参与计算的科目”不能含有“。”"},
                        // Pasted text: the settings file holds one line a key.
                        Case{3, 0, "短期\n投资", "第3行“资产类项目”不能含有换行"},
                        Case{4, 6, "$+现金y\r", "第4行“参与计算的科目”不能含有换行"}}) {
    // Reloading for each case keeps the previous bad cell from causing the next refusal.
    QList<QStringList> rows = accounting::load_report_items(file(), StatementKind::kBalanceSheet);
    rows[c.row - 1][c.column] = u(c.text);
    const accounting::TemplateSave save = accounting::save_report_template(file(), StatementKind::kBalanceSheet, rows);
    EXPECT_FALSE(save.saved);
    EXPECT_EQ(save.message, u(c.message));
  }
  QFile after(file());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // Comparing the whole file's bytes after all the refusals also catches a partial write to some
  // other key.
  EXPECT_EQ(after.readAll(), bytes);
  // A formula's own terms are joined by "，".
  QList<QStringList> rows = accounting::load_report_items(file(), StatementKind::kBalanceSheet);
  rows[0][2] = u("$+现金y，+银行存款y");
  EXPECT_TRUE(accounting::save_report_template(file(), StatementKind::kBalanceSheet, rows).saved);
}

TEST_F(ReportItemsTest, PrintFieldFlagsHideTheirColumns) {
  EXPECT_TRUE(accounting::unprinted_columns(file(), StatementKind::kBalanceSheet).isEmpty());
  EXPECT_TRUE(accounting::unprinted_columns(file(), StatementKind::kIncome).isEmpty());
  ASSERT_TRUE(platform::settings::ini_write(file(), u("利润整体设置"), u("打印字段"), u("1,1,0")));
  // Flags are matched to columns by position from 0. The zeros here stand at 3, 7 and 8, but the
  // balance sheet's columns end at 6, so only 3 is reported.
  ASSERT_TRUE(platform::settings::ini_write(file(), u("资产负债整体设置"), u("打印字段"), u("1,1,1,0,1,1,1,0,0")));
  EXPECT_EQ(accounting::unprinted_columns(file(), StatementKind::kIncome), QList<int>{2});
  EXPECT_EQ(accounting::unprinted_columns(file(), StatementKind::kBalanceSheet), QList<int>{3});
}

// The editor composing cells, without its window.
class FormulaEditorTest : public ::testing::Test {
 protected:
  // Builds an editor state placed on one cell. The bounds, sign and kind are set before the cell
  // is loaded; columns run to 2 for the income statement and to 6 for the others.
  FormulaEditorState on(StatementKind statement, int row, int column, const QString& text, int last_row = 58) {
    FormulaEditorState s;
    s.statement = statement;
    s.last_row = last_row;
    s.last_column = statement == StatementKind::kIncome ? 2 : 6;
    s.sign = u("+");
    s.kind = u("y");
    accounting::load_editor_cell(&s, row, column, text);
    return s;
  }
};

// A subject term is sign, subject, an optional "/detail", then kind. Both "留空" and an empty string
// mean no detail, so neither adds a slash.
TEST_F(FormulaEditorTest, SubjectTermsComposeASubjectFormula) {
  FormulaEditorState s = on(StatementKind::kBalanceSheet, 2, 2, QString());
  EXPECT_TRUE(s.formula_mode);
  EXPECT_EQ(s.form, u("$"));  // an empty cell with no form chosen
  for (const char* subject : {"现金", "银行存款", "其他货币资金"})
    EXPECT_EQ(accounting::add_subject_term(&s, u(subject), u("留空")), QString());
  // The form sign stands once at the front of the cell, however many terms follow.
  EXPECT_EQ(accounting::editor_cell_text(s), u("$+现金y，+银行存款y，+其他货币资金y"));
  EXPECT_EQ(accounting::row_after_add(s), 3);

  FormulaEditorState detail = on(StatementKind::kBalanceSheet, 7, 6, QString());
  detail.sign = u("-");
  detail.kind = u("j");
  EXPECT_EQ(accounting::add_subject_term(&detail, u("应收账款"), u("华联商厦")), QString());
  EXPECT_EQ(detail.result, u("-应收账款/华联商厦j"));
  EXPECT_EQ(accounting::add_subject_term(&detail, u("应付，账款"), QString()),
            u("科目“应付，账款”含有“，”或“。”，不能写入公式"));
  EXPECT_EQ(accounting::add_subject_term(&detail, u("应付账款"), u("甲。乙")),
            u("明细科目“甲。乙”含有“，”或“。”，不能写入公式"));
  // Both refused terms left the result untouched, without even a trailing "，".
  EXPECT_EQ(detail.result, u("-应收账款/华联商厦j"));
}

// Loading splits the cell: "$+现金y" becomes form "$" and result "+现金y". Were the form left in the
// result, composing the cell again would give "$$+现金y".
TEST_F(FormulaEditorTest, AFormulaLoadedAgainKeepsOneFormSign) {
  FormulaEditorState s = on(StatementKind::kBalanceSheet, 2, 2, u("$+现金y"));
  EXPECT_EQ(s.result, u("+现金y"));
  accounting::add_subject_term(&s, u("银行存款"), QString());
  EXPECT_EQ(accounting::editor_cell_text(s), u("$+现金y，+银行存款y"));
  FormulaEditorState in_table = on(StatementKind::kIncome, 4, 2, u("%+01一、主营业务收入"));
  EXPECT_EQ(in_table.form, u("%"));
  EXPECT_EQ(in_table.result, u("+01一、主营业务收入"));
  // Text mode elsewhere: the line-number column writes what is typed.
  FormulaEditorState text = on(StatementKind::kBalanceSheet, 2, 1, QString());
  EXPECT_FALSE(text.formula_mode);
  text.result = u("5");
  EXPECT_EQ(accounting::editor_cell_text(text), u("5"));
  // Back on a formula cell after text mode: the cell's own form.
  accounting::load_editor_cell(&text, 2, 2, u("%+01"));
  EXPECT_EQ(accounting::editor_cell_text(text), u("%+01"));
}

// An in-table term is sign, two-digit row number and caption, so row 7 becomes "+07应收账款". The
// caption is copied with its leading blanks.
TEST_F(FormulaEditorTest, InTableTermsNameTheRowInTwoDigits) {
  FormulaEditorState s = on(StatementKind::kBalanceSheet, 9, 2, QString());
  s.form = u("%");
  EXPECT_EQ(accounting::add_in_table_term(&s, 7, u("应收账款")), QString());
  s.sign = u("-");
  EXPECT_EQ(accounting::add_in_table_term(&s, 8, u("减：坏账准备")), QString());
  EXPECT_EQ(accounting::editor_cell_text(s), u("%+07应收账款，-08减：坏账准备"));

  FormulaEditorState income = on(StatementKind::kIncome, 4, 2, QString());
  income.sign = u("-");
  EXPECT_EQ(accounting::add_in_table_term(&income, 2, u("    减：主营业务成本")), QString());
  EXPECT_EQ(income.result, u("-02    减：主营业务成本"));
  EXPECT_EQ(accounting::add_in_table_term(&income, 9, u("x")), QString());
  EXPECT_TRUE(income.result.endsWith(u("，-09x")));
  const QString before = income.result;
  // Row 100 does not fit in two digits, so it is refused rather than written as a term whose
  // number would run into the caption.
  EXPECT_EQ(accounting::add_in_table_term(&income, 100, u("x")), u("表格行数超出范围"));
  income.sign.clear();
  EXPECT_EQ(accounting::add_in_table_term(&income, 3, u("x")), u("请选择数据符号"));
  // With both the sign missing and the caption unusable, the sign is reported first; the caption's
  // own message appears once a sign is set.
  EXPECT_EQ(accounting::add_in_table_term(&income, 3, u("a，b")), u("请选择数据符号"));
  income.sign = u("+");
  EXPECT_EQ(accounting::add_in_table_term(&income, 3, u("a，b")), u("项目“a，b”含有“，”或“。”，不能写入公式"));
  EXPECT_EQ(income.result, before);
}

// Body rows run from 1 to 58 and columns from 0 to 6 here. A step over an edge stays on the same
// cell and does not wrap: left from row 5, column 2 gives column 1, but left from row 1, column 0
// goes nowhere.
TEST_F(FormulaEditorTest, MovesStayInsideTheBody) {
  struct Case {
    int row, column, rows, columns, to_row, to_column;
  };
  for (const Case& c : {Case{1, 2, -1, 0, 1, 2}, Case{1, 0, 0, -1, 1, 0}, Case{58, 2, 1, 0, 58, 2},
                        Case{5, 6, 0, 1, 5, 6}, Case{5, 2, 0, -1, 5, 1}, Case{5, 2, 1, 0, 6, 2}}) {
    const FormulaEditorState s = on(StatementKind::kBalanceSheet, c.row, c.column, QString());
    EXPECT_EQ(accounting::moved_cell(s, c.rows, c.columns), std::make_pair(c.to_row, c.to_column))
        << c.row << "," << c.column;
  }
  // Adding on the last row keeps the editor there, where any earlier row would move on by one.
  EXPECT_EQ(accounting::row_after_add(on(StatementKind::kBalanceSheet, 58, 2, QString())), 58);
}

}  // namespace
