#include "accounting/reports/statements.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "accounting/reports/formula_evaluation.h"
#include "platform/db/atomic_change.h"
#include "platform/files/files.h"
#include "platform/settings/ini_file.h"
#include "platform/text/numbers.h"
#include "statement_test_support.h"
#include "support/text_literal.h"

namespace {

using accounting::ComputeOutcome;
using accounting::StatementKind;
using accounting::StatementsState;
using platform::db::FieldType;
using platform::db::Table;
using statement_test::StatementBooksTest;

class PeriodFiguresTest : public StatementBooksTest {
 protected:
  void SetUp() override {
    StatementBooksTest::SetUp();
    carry(2025, 12, u("现金"), 300, 100, u("真"));
    carry(2025, 11, u("现金"), 250, 100, u("真"));
    carry(2024, 12, u("现金"), 99, 0, u("真"));
    carry(2025, 12, u("应收账款"), 60, 0, u("假"));
    carry(2025, 12, u("银行存款"), 800, 0, u("真"), u("工商银行"));
    store({line(2025, 12, u("现金"), 777, 0, u("真")),
           line(2026, 1, u("现金"), 10, 0, u("真")),
           detail_line(2026, 1, u("应付账款"), u("其他供应商"), 0, 20, u("假")),
           // A subject whose lines differ in direction: the first record's counts.
           line(2026, 3, u("主营业务收入"), 0, 7, u("真")),
           line(2026, 4, u("应收账款"), 5, 0, u("真")),
           // A header line names both subjects: it counts at both levels.
           {2026, 5, 1, 1, 1, u("真"), u("摘要"), u("银行存款"), u("银行存款"), u("建设银行"), 30, 0, u("真")},
           line(2026, 12, u("现金"), 40, 0, u("真")),
           line(2026, 12, u("主营业务收入"), 0, 5, u("假")),
           line(2027, 1, u("现金"), 50, 0, u("真"))});
    platform::db::close_all_tables();
  }

  // The figures of a set, sorted: subject [detail] debit credit direction.
  std::pair<QStringList, QStringList> figures(int month, accounting::FigureSet set) {
    QString error;
    const std::optional<accounting::PeriodFigures> all =
        accounting::read_period_figures(statement_files_, 2026, month, {set}, &error);
    EXPECT_TRUE(all && all->size() == 1) << error.toStdString();
    if (!all || all->size() != 1) return {};
    const accounting::ColumnFigures* f = &all->first().second;
    auto row = [](QStringList cells, const accounting::SubjectTotals& t) {
      cells << platform::text::to_text(t.debit) << platform::text::to_text(t.credit) << t.direction;
      return cells.join(' ');
    };
    std::pair<QStringList, QStringList> rows;
    for (auto it = f->first_level.cbegin(); it != f->first_level.cend(); ++it) rows.first << row({it.key()}, *it);
    for (auto it = f->detail.cbegin(); it != f->detail.cend(); ++it)
      rows.second << row({it.key().first, it.key().second}, *it);
    rows.first.sort();
    rows.second.sort();
    return rows;
  }
};

// Each set sums its own records per subject, nothing of another year but last
// December's balances, and takes a subject's direction from its first record in
// the set's order.
TEST_F(PeriodFiguresTest, EachSetSumsItsOwnRecords) {
  using accounting::FigureSet;
  const QStringList last_december = {u("现金 300 100 真"), u("应收账款 60 0 假")};
  const QStringList last_december_detail = {u("银行存款 工商银行 800 0 真")};
  struct Case {
    int month;
    FigureSet set;
    QStringList first_level;
    QStringList detail;
  } cases[] = {
      {1, FigureSet::kLastDecember, last_december, last_december_detail},
      {12, FigureSet::kLastDecember, last_december, last_december_detail},
      // The detail line is filed under its 核算科目.
      {1, FigureSet::kMonth, {u("现金 10 0 真")}, {u("应付账款 其他供应商 0 20 假")}},
      {12, FigureSet::kMonth, {u("主营业务收入 0 5 假"), u("现金 40 0 真")}, {}},
      {1, FigureSet::kYearToMonth, {u("现金 10 0 真")}, {u("应付账款 其他供应商 0 20 假")}},
      // The month's lines come first: December's direction.
      {12,
       FigureSet::kYearToMonth,
       {u("主营业务收入 0 12 假"), u("应收账款 5 0 真"), u("现金 50 0 真"), u("银行存款 30 0 真")},
       {u("应付账款 其他供应商 0 20 假"), u("银行存款 建设银行 30 0 真")}},
      {1,
       FigureSet::kCumulative,
       {u("应收账款 60 0 假"), u("现金 310 100 真")},
       {u("应付账款 其他供应商 0 20 假"), u("银行存款 工商银行 800 0 真")}},
      // The lines in record order, then last December's rows.
      {12,
       FigureSet::kCumulative,
       {u("主营业务收入 0 12 真"), u("应收账款 65 0 真"), u("现金 350 100 真"), u("银行存款 30 0 真")},
       {u("应付账款 其他供应商 0 20 假"), u("银行存款 工商银行 800 0 真"), u("银行存款 建设银行 30 0 真")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1/%2").arg(c.month).arg(static_cast<int>(c.set)).toStdString());
    const auto [first_level, detail] = figures(c.month, c.set);
    QStringList want_first = c.first_level, want_detail = c.detail;
    want_first.sort();
    want_detail.sort();
    EXPECT_EQ(first_level, want_first);
    EXPECT_EQ(detail, want_detail);
  }
}

// A balance table that cannot be read is named; missing ones hold nothing.
TEST_F(PeriodFiguresTest, AnUnreadableBalanceTableIsNamedAndAMissingOneIsEmpty) {
  ASSERT_TRUE(platform::files::write_file(books("mxbb.edb"), "not a table"));
  for (const accounting::FigureSet set : {accounting::FigureSet::kLastDecember, accounting::FigureSet::kCumulative}) {
    QString error;
    EXPECT_FALSE(accounting::read_period_figures(statement_files_, 2026, 1, {set}, &error));
    EXPECT_TRUE(error.contains(u("mxbb.edb"))) << error.toStdString();
  }
  ASSERT_TRUE(platform::files::delete_file(books("mxbb.edb")));
  ASSERT_TRUE(platform::db::table_file_delete(books("bb.edb")));
  EXPECT_EQ(figures(1, accounting::FigureSet::kLastDecember), (std::pair<QStringList, QStringList>{}));
  EXPECT_EQ(figures(1, accounting::FigureSet::kCumulative),
            (std::pair<QStringList, QStringList>{{u("现金 10 0 真")}, {u("应付账款 其他供应商 0 20 假")}}));
}

// The evaluator against tables of figures: one formula per row of a fresh sheet.
class FormulaTest : public StatementBooksTest {
 protected:
  QString figures_table(const QString& name, bool detail, const QList<QVariantList>& records) {
    const QString table = path("lsk/") + name;
    platform::db::FieldList fields = {{u("总账科目"), FieldType::kText, 30}};
    if (detail) fields.append({u("明细科目"), FieldType::kText, 40});
    fields.append({{u("借方金额"), FieldType::kDouble, 0}, {u("贷方金额"), FieldType::kDouble, 0},
                   {u("方向"), FieldType::kText, 4}});
    EXPECT_TRUE(platform::files::make_folder(path("lsk")));
    EXPECT_TRUE(platform::db::create_table(table, fields, password_));
    Table t(table, password_);
    for (const QVariantList& r : records) EXPECT_TRUE(t.append(r)) << t.error().toStdString();
    EXPECT_TRUE(t.close());
    return table;
  }

  accounting::StatementSheet sheet(int rows) {
    accounting::StatementSheet s = accounting::empty_statement_sheet(StatementKind::kIncome);
    for (int i = 0; i < rows; ++i) s.append_row();
    return s;
  }
};

TEST_F(FormulaTest, SubjectAndInTableFormulasFollowTheirTermsSignsAndKinds) {
  const QString general = figures_table(u("zz.edb"), false,
                                        {{u("现金"), 300, 200, u("真")},
                                         {u("现金"), 200, 0, u("假")},  // summed; the first record's 方向 counts
                                         {u("应付账款"), 100, 900, u("假")},
                                         {u("其他"), 70, 30, u("?")},
                                         {u("半"), 0.5e-7, 0, u("真")},
                                         {u("一"), 1e-7, 0, u("真")},
                                         {u("二"), 2e-7, 0, u("真")},
                                         {u("营业外支"), 5, 0, u("真")}});
  const QString detail = figures_table(u("mx.edb"), true, {{u("管理费用"), u("房租"), 40, 0, u("真")},
                                                           {u("银行存款"), u("工商银行"), 80, 30, u("真")},
                                                           {u("现金"), u("a/b"), 9, 0, u("真")}});
  // The multi-column book of 管理费用 adds its 房租 column of the month.
  const QString book = books("管理费用fzpz.edb");
  ASSERT_TRUE(platform::db::create_table(book, voucher_test::book_fields({u("房租"), u("水电")}), password_));
  {
    Table t(book, password_);
    ASSERT_TRUE(t.append({2026, 3, 1, 1, u("房租"), 0, 0, 0, 1, u("真"), 7, 1}));
    ASSERT_TRUE(t.append({2026, 4, 1, 1, u("房租"), 0, 0, 0, 1, u("真"), 1000, 0}));
    ASSERT_TRUE(t.close());
  }
  struct Case {
    const char* formula;
    const char* expected;  // the cell after the subject pass, before formatting
  };
  const std::vector<Case> cases = {
      {"$+现金y，+银行存款y，+其他货币资金y", "300"},  // 500 − 200
      {"$+应付账款y，-现金j", "300"},                  // 800 − 500
      {"$+ 应付账款 d", "900"},                        // blanks around the name
      {"$+营业外支出", ""},                            // no kind letter: 营业外支 with kind 出
      {"$-营业外支出", ""},
      {"$+其他y", ""},  // a direction neither 真 nor 假 has no balance
      {"$+其他j，+其他d", "100"},
      {"$+半y", ""},
      {"$+一y", ""},
      {"$+二y", "0.0000002"},
      {"$*现金y，+现金x", ""},  // another sign, another kind letter
      {"$+管理费用/房租y", "47"},
      {"$+银行存款/工商银行y，+现金/a/bj", "59"},  // the detail is all after the first "/": "a/b"
      {"%+01，+02", ""},
      {"0", ""},
      {"", ""},
  };
  QStringList formulas;
  for (const Case& c : cases) formulas << u(c.formula);
  accounting::StatementSheet s = sheet(static_cast<int>(cases.size()));
  QString error;
  ASSERT_TRUE(accounting::compute_subject_formulas({{general}, {detail}, path("hsk")}, password_, &s, 2026, 3,
                                                   formulas, 2, &error))
      << error.toStdString();
  for (int k = 1; k <= static_cast<int>(cases.size()); ++k)
    EXPECT_EQ(s.text(k, 2), u(cases[k - 1].expected)) << cases[k - 1].formula;

  // Without the books folder the detail term has its figures alone.
  accounting::StatementSheet without_books = sheet(1);
  ASSERT_TRUE(accounting::compute_subject_formulas({{general}, {detail}, QString()}, password_, &without_books, 2026,
                                                   3, {u("$+管理费用/房租y")}, 3, &error));
  EXPECT_EQ(without_books.text(1, 3), u("40"));
  // The year to the month adds every row of the year up to it.
  accounting::StatementSheet year = sheet(1);
  ASSERT_TRUE(accounting::compute_subject_formulas({{general}, {detail}, path("hsk"), accounting::BookPeriod::kYearToMonth},
                                                   password_, &year, 2026, 4, {u("$+管理费用/房租y")}, 2, &error));
  EXPECT_EQ(year.text(1, 2), u("1047"));
}

TEST_F(FormulaTest, InTableSumsReadTheRowsAboveInOneOrderedPassThenFormat) {
  accounting::StatementSheet s = sheet(6);
  s.set_text(1, 2, u("5000"));
  s.set_text(2, 2, u("1200.5"));
  s.set_text(5, 2, u("0.004"));
  const QStringList formulas = {u("$+应收账款y"), u("$+坏账准备y"), u("%+01应收账款，-02减：坏账准备"),
                                u("%+05，+03"),    u("%+03，-01，+02"), u("$+其他y")};
  accounting::compute_in_table_sums(&s, formulas, 2);
  EXPECT_EQ(s.text(1, 2), u("5,000.00"));
  EXPECT_EQ(s.text(2, 2), u("1,200.50"));
  EXPECT_EQ(s.text(3, 2), u("3,799.50"));
  // Row 4 reads row 5 before its own sum is made: 0 + row 3.
  EXPECT_EQ(s.text(4, 2), u("3,799.50"));
  // Row 5's terms cancel: nothing is written, and its old text stays.
  EXPECT_EQ(s.text(5, 2), u("0.00"));
  EXPECT_EQ(s.text(6, 2), QString());
  EXPECT_EQ(s.text(1, 3), QString());
}

// A small book by hand: last December 现金 300/100, 应收账款 5000/1000, 坏账准备
// 200 (credit), then the lines of February to April.
class HandBookTest : public StatementBooksTest {
 protected:
  void SetUp() override {
    StatementBooksTest::SetUp();
    carry(2025, 12, u("现金"), 300, 100, u("真"));
    carry(2025, 12, u("应收账款"), 5000, 1000, u("真"));
    carry(2025, 12, u("坏账准备"), 0, 200, u("假"));
    carry(2025, 12, u("营业收入"), 0, 50000, u("假"));
    store({line(2026, 2, u("现金"), 500, 0, u("真")), line(2026, 2, u("应收账款"), 0, 500, u("真")),
           line(2026, 3, u("应收账款"), 2000, 0, u("真")), line(2026, 3, u("营业收入"), 0, 2000, u("假")),
           line(2026, 3, u("管理费用"), 100, 0, u("真")), line(2026, 3, u("坏账准备"), 0, 100, u("假")),
           line(2026, 3, u("现金"), 0, 100, u("真")), line(2026, 3, u("营业收入"), 0, 300, u("假")),
           line(2026, 3, u("现金"), 300, 0, u("真")), line(2026, 3, u("营业外收入"), 0, 100, u("假")),
           line(2026, 3, u("现金"), 100, 0, u("真")),
           line(2026, 4, u("现金"), 9999, 0, u("真")), line(2026, 4, u("营业收入"), 0, 9999, u("假"))});
    platform::db::close_all_tables();
    QString error;
    ASSERT_TRUE(accounting::start_statements(&state_, statement_files_, &error)) << error.toStdString();
  }

  ComputeOutcome compute(StatementKind kind, const char* year = "2026", const char* month = "3") {
    state_.current = kind;
    return accounting::compute_current_statement(&state_, u(year), u(month));
  }
  void lay_out(StatementKind kind) {
    state_.current = kind;
    accounting::lay_out_current_statement(&state_);
  }
  QString cell(StatementKind kind, int row, int column) const { return state_.page(kind).sheet.text(row, column); }

  StatementsState state_;
};

TEST_F(HandBookTest, TheBalanceSheetOpensWithLastDecemberAndClosesWithTheYearToTheMonth) {
  EXPECT_TRUE(platform::files::exists(statement_files_.template_file()));
  lay_out(StatementKind::kBalanceSheet);
  EXPECT_EQ(state_.page(StatementKind::kBalanceSheet).sheet.row_count(), 59);
  ASSERT_TRUE(compute(StatementKind::kBalanceSheet).computed);
  struct Row {
    int row;
    const char* opening;
    const char* closing;
  };
  // 现金 1000 = 300 − 100 + 500 − 100 + 300 + 100; 应收账款 5500; 坏账准备 300.
  for (const Row& r : {Row{2, "200.00", "1,000.00"}, Row{7, "4,000.00", "5,500.00"}, Row{8, "200.00", "300.00"},
                       Row{9, "3,800.00", "5,200.00"}, Row{26, "4,000.00", "6,200.00"},
                       Row{58, "4,000.00", "6,200.00"}}) {
    EXPECT_EQ(cell(StatementKind::kBalanceSheet, r.row, 2), u(r.opening)) << r.row;
    EXPECT_EQ(cell(StatementKind::kBalanceSheet, r.row, 3), u(r.closing)) << r.row;
  }
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 58, 0), u("资产总计"));
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 58, 5), u("负债及权益总计"));
  EXPECT_EQ(state_.page(StatementKind::kBalanceSheet).sheet.alignment(58, 3), accounting::kAlignRight);

  // A second "生成" gives the same figures, and a "%" row never reads a
  // formatted figure as its leading digits.
  const accounting::StatementSheet first = state_.page(StatementKind::kBalanceSheet).sheet;
  ASSERT_TRUE(compute(StatementKind::kBalanceSheet).computed);
  EXPECT_EQ(state_.page(StatementKind::kBalanceSheet).sheet.rows, first.rows);
  // Another period leaves no figure of this one.
  ASSERT_TRUE(compute(StatementKind::kBalanceSheet, "2027", "1").computed);
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 7, 2), QString());
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 7, 3), QString());
}

TEST_F(HandBookTest, TheIncomeStatementsYearToDateHoldsTheLinesOfTheYearOnly) {
  lay_out(StatementKind::kIncome);
  ASSERT_TRUE(compute(StatementKind::kIncome).computed);
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 2), u("2,300.00"));   // March's 营业收入 credits
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 3), u("2,300.00"));   // no line before March, no carried 50,000
  EXPECT_EQ(cell(StatementKind::kIncome, 7, 2), u("100.00"));
  EXPECT_EQ(cell(StatementKind::kIncome, 12, 2), u("100.00"));     // 营业外收入
  EXPECT_EQ(cell(StatementKind::kIncome, 14, 3), u("2,300.00"));  // 2300 − 100 + 100
  ASSERT_TRUE(compute(StatementKind::kIncome, "2026", "4").computed);
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 2), u("9,999.00"));
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 3), u("12,299.00"));
}

TEST_F(HandBookTest, EachStatementComputesWithTheFormulasOfItsOwnLayout) {
  const QString file = statement_files_.template_file();
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("左项目科目"), u("$+现金y")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), u("左项目科目"), u("$+现金j。%+01，+01")));
  lay_out(StatementKind::kBalanceSheet);
  lay_out(StatementKind::kIncome);
  ASSERT_TRUE(compute(StatementKind::kBalanceSheet).computed);
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 1, 3), u("1,000.00"));
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 2, 3), QString());
  ASSERT_TRUE(compute(StatementKind::kIncome).computed);
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 2), u("400.00"));
  EXPECT_EQ(cell(StatementKind::kIncome, 2, 2), u("800.00"));
}

TEST_F(HandBookTest, APeriodThatIsNoPeriodOrAStatementNeverLaidOutIsRefused) {
  struct Case {
    const char* year;
    const char* month;
    const char* message;
  };
  for (const Case& c : {Case{"", "3", "请填写会计期间"}, Case{"2026", "", "请填写会计期间"},
                        Case{"2026", "13", "月份只能是1到12之间的整数"},
                        Case{"2026", "0", "月份只能是1到12之间的整数"},
                        Case{"2026", "2.5", "月份只能是1到12之间的整数"},
                        Case{"20x6", "3", "年度只能是整数"},
                        Case{"-1", "3", "年度只能是整数"}}) {
    const ComputeOutcome outcome = compute(StatementKind::kBalanceSheet, c.year, c.month);
    EXPECT_FALSE(outcome.computed);
    EXPECT_EQ(outcome.message, u(c.message)) << c.year << "/" << c.month;
  }
  const ComputeOutcome outcome = compute(StatementKind::kDistribution);
  EXPECT_FALSE(outcome.computed);
  EXPECT_EQ(outcome.message, u("请打开模板项目"));
  EXPECT_EQ(state_.page(StatementKind::kDistribution).sheet.row_count(), 1);
}

// Both sides, first-level and detail terms alike, read the year's lines up to the
// month: nothing carried from earlier years (a detail term once added last
// December's totals since the books began), and the right side what the left reads.
TEST_F(HandBookTest, TheCashFlowReadsTheYearToTheMonthOnBothSidesAtBothLevels) {
  carry(2025, 12, u("银行存款"), 20000, 12000, u("真"), u("工商银行"));
  store({detail_line(2026, 3, u("银行存款"), u("工商银行"), 2000, 0, u("真")),
         detail_line(2026, 4, u("银行存款"), u("工商银行"), 500, 0, u("真"))});
  platform::db::close_all_tables();
  const QString file = statement_files_.template_file();
  const QString formulas = u("$+现金j。$+银行存款/工商银行j。$+营业外收入d");
  ASSERT_TRUE(platform::settings::ini_write(file, u("xjllb"), u("左项目科目"), formulas));
  ASSERT_TRUE(platform::settings::ini_write(file, u("xjllb"), u("右项目科目"), formulas));
  lay_out(StatementKind::kCashFlow);
  ASSERT_TRUE(compute(StatementKind::kCashFlow).computed);
  for (int column : {2, 6}) {
    EXPECT_EQ(cell(StatementKind::kCashFlow, 1, column), u("900.00")) << column;  // February and March
    EXPECT_EQ(cell(StatementKind::kCashFlow, 2, column), u("2,000.00")) << column;
    EXPECT_EQ(cell(StatementKind::kCashFlow, 3, column), u("100.00")) << column;
  }
  EXPECT_EQ(state_.page(StatementKind::kCashFlow).sheet.alignment(1, 1), accounting::kAlignCentre);
}

// A multi-column book's rows count in the period of the column they feed: the
// month in 本月数, the year to the month in 累计数 and in the balance sheet's
// closing column (a February statement once showed nothing this month and only
// February's rows as the year's).
TEST_F(HandBookTest, MultiColumnBookRowsCountInTheirColumnsOwnPeriod) {
  const QString book = books("管理费用fzpz.edb");
  ASSERT_TRUE(platform::db::create_table(book, voucher_test::book_fields({u("房租"), u("水电")}), password_));
  {
    Table t(book, password_);
    ASSERT_TRUE(t.append({2026, 1, 1, 1, u("房租"), 0, 0, 0, 1, u("真"), 100, 0}));
    ASSERT_TRUE(t.append({2026, 2, 1, 1, u("房租"), 0, 0, 0, 1, u("真"), 50, 0}));
    ASSERT_TRUE(t.append({2025, 2, 1, 1, u("房租"), 0, 0, 0, 1, u("真"), 7000, 0}));
    ASSERT_TRUE(t.close());
  }
  platform::db::close_all_tables();
  const QString file = statement_files_.template_file();
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), u("左项目科目"), u("$+管理费用/房租y")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("左项目科目"), u("$+管理费用/房租y")));
  lay_out(StatementKind::kIncome);
  ASSERT_TRUE(compute(StatementKind::kIncome, "2026", "2").computed);
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 2), u("50.00"));
  EXPECT_EQ(cell(StatementKind::kIncome, 1, 3), u("150.00"));
  lay_out(StatementKind::kBalanceSheet);
  ASSERT_TRUE(compute(StatementKind::kBalanceSheet, "2026", "2").computed);
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 1, 3), u("150.00"));
}

// A multi-column line's allocation counts in its details' figures on the side the
// line was booked on, as a detail line of that amount would: a debit total stays
// the debits, a credit total the credits (the book's column, which nets both
// sides on the subject's side, once went into both), and a credit-side subject's
// columns count at their own sign.
TEST_F(HandBookTest, AMultiColumnAllocationCountsInItsDetailsOnTheLinesSide) {
  for (const char* subject : {"管理费用", "应交税金"}) {
    const QString book = books(u(subject) + u("fzpz.edb"));
    ASSERT_TRUE(platform::db::create_table(book, voucher_test::book_fields({u("房租"), u("水电")}), password_));
  }
  {
    for (const char* detail : {"房租", "水电"}) add_detail(files_.multi_column_details(), u("应交税金"), u(detail), "假");
    Table t(books(u("管理费用fzpz.edb")), password_);
    // 年 月 日 号 摘要 借方 贷方 余额 行次 方向, then 房租 and 水电 on the subject's side.
    ASSERT_TRUE(t.append({2026, 3, 10, 3, u("付房租水电"), 1000, 0, 0, 1, u("真"), 700, 300}));
    ASSERT_TRUE(t.append({2026, 3, 20, 5, u("退水电"), 0, 40, 0, 1, u("真"), 0, -40}));
    ASSERT_TRUE(t.append({2026, 2, 5, 1, u("付水电"), 25, 0, 0, 1, u("真"), 0, 25}));
    ASSERT_TRUE(t.close());
    Table taxes(books(u("应交税金fzpz.edb")), password_);
    ASSERT_TRUE(taxes.append({2026, 3, 10, 3, u("计提"), 0, 80, 0, 2, u("假"), 80, 0}));
    ASSERT_TRUE(taxes.close());
  }
  store({{2026, 3, 10, 3, 1, u("真假"), u("付房租水电"), u("管理费用"), u("管理费用"), QString(), 1000, 0, u("真")},
         {2026, 3, 20, 5, 1, u("真假"), u("退水电"), u("管理费用"), u("管理费用"), QString(), 0, 40, u("真")},
         {2026, 2, 5, 1, 1, u("真假"), u("付水电"), u("管理费用"), u("管理费用"), QString(), 25, 0, u("真")},
         {2026, 3, 10, 3, 2, u("真假"), u("计提"), u("应交税金"), u("应交税金"), QString(), 0, 80, u("假")}});
  platform::db::close_all_tables();
  const QString file = statement_files_.template_file();
  const QString formulas =
      u("$+管理费用/水电j。$+管理费用/水电d。$+管理费用/水电y。$+管理费用/房租j。$+应交税金/房租d。$+应交税金/房租j");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), u("左项目科目"), formulas));
  lay_out(StatementKind::kIncome);
  ASSERT_TRUE(compute(StatementKind::kIncome, "2026", "3").computed);
  struct Row {
    int row;
    const char* month;
    const char* year;
  };
  for (const Row& r : {Row{1, "300.00", "325.00"}, Row{2, "40.00", "40.00"}, Row{3, "260.00", "285.00"},
                       Row{4, "700.00", "700.00"}, Row{5, "80.00", "80.00"}, Row{6, "", ""}}) {
    EXPECT_EQ(cell(StatementKind::kIncome, r.row, 2), u(r.month)) << r.row;
    EXPECT_EQ(cell(StatementKind::kIncome, r.row, 3), u(r.year)) << r.row;
  }
  // The balance sheet's closing column: the balance of the year to the month.
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("左项目科目"), u("$+管理费用/水电y。$+管理费用/水电j")));
  lay_out(StatementKind::kBalanceSheet);
  ASSERT_TRUE(compute(StatementKind::kBalanceSheet, "2026", "3").computed);
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 1, 3), u("285.00"));
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 2, 3), u("325.00"));
}

// A term naming a subject, or a subject and detail, the chart does not hold counts
// 0: "生成" says which, by side and row, and still computes the rest.
TEST_F(HandBookTest, TermsNamingSubjectsTheChartLacksAreNamed) {
  const QString file = statement_files_.template_file();
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("左项目科目"),
                                            u("$+现金y，+生产成本y。$+银行存款/工商银行y，+银行存款/无此户y")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("右项目科目"), u("0。$+应付账款y，-原材料j")));
  lay_out(StatementKind::kBalanceSheet);
  const ComputeOutcome out = compute(StatementKind::kBalanceSheet);
  ASSERT_TRUE(out.computed);
  EXPECT_FALSE(out.error);
  EXPECT_EQ(out.message, u("以下公式项目的科目不在科目表中，按0计算：\n左栏第1行：+生产成本y\n"
                           "左栏第2行：+银行存款/无此户y\n右栏第2行：-原材料j"));
  EXPECT_EQ(cell(StatementKind::kBalanceSheet, 1, 3), u("1,000.00"));
  // Every term known: nothing to say.
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("左项目科目"), u("$+现金y")));
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("右项目科目"), u("$+应付账款y")));
  lay_out(StatementKind::kBalanceSheet);
  EXPECT_EQ(compute(StatementKind::kBalanceSheet).message, QString());
}

// A shop's March entered through the voucher editor (sales, their cost, a selling
// expense, a non-operating income), with February's sale stored before it; with
// the months closed, every income and expense subject is moved into 本年利润 at
// the month's end. The shipped template's income statement shows the same
// figures either way, and the balance sheet carries the profit into equity once.
class ClosedMonthTest : public StatementBooksTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StatementBooksTest::SetUp();
    for (const char* s : {"营业收入", "营业外收入", "本年利润"}) add_first_level(u(s), u("x"), u("假"));
    for (const char* s : {"营业成本", "营业费用"}) add_first_level(u(s), u("x"), u("真"));
  }

  // One voucher of the editor: each line "总账科目|借|贷|方向".
  void enter(const QStringList& lines) {
    accounting::VoucherEditorState s;
    accounting::open_voucher_editor(s, files_, u("李会计"), QDate(2026, 3, 31));
    ASSERT_TRUE(accounting::new_voucher(s, QDate(2026, 3, 31)).isEmpty());
    s.header.year = s.accounting_year;
    s.header.month = QString::number(s.month);
    s.header.day = u("31");
    for (int i = 0; i < lines.size(); ++i) {
      const QStringList f = lines[i].split('|');
      accounting::VoucherEntryLine l;
      l[accounting::kColKind] = u("假");
      l[accounting::kColSummary] = u("凭证");
      l[accounting::kColLedger] = f[0];
      l[accounting::kColAccount] = f[0];
      l.set_amount(accounting::kColDebit, f[1]);
      l.set_amount(accounting::kColCredit, f[2]);
      l[accounting::kColDirection] = f[3];
      l[accounting::kColSystemMade] = u("假");
      l[accounting::kColLineNo] = QString::number(i + 1);
      s.lines.push_back(l);
    }
    const accounting::SaveOutcome out = accounting::save_voucher(s);
    QStringList said;
    for (const accounting::VoucherMessage& m : out.messages) said << m.text;
    ASSERT_TRUE(out.saved) << said.join('\n').toStdString();
  }
};

TEST_P(ClosedMonthTest, TheIncomeStatementShowsTheMonthsIncomeAndExpenseWhetherClosedOrNot) {
  const bool closed = GetParam();
  store({line(2026, 2, u("现金"), 1000, 0, u("真")), line(2026, 2, u("营业收入"), 0, 1000, u("假"))});
  if (closed)
    store({line(2026, 2, u("营业收入"), 1000, 0, u("假")), line(2026, 2, u("本年利润"), 0, 1000, u("假"))});
  platform::db::close_all_tables();
  enter({u("现金|5000||真"), u("营业收入||5000|假")});
  enter({u("营业成本|3000||真"), u("现金||3000|真")});
  enter({u("营业费用|400||真"), u("现金||400|真")});
  enter({u("现金|100||真"), u("营业外收入||100|假")});
  if (closed) {
    enter({u("营业收入|5000||假"), u("营业外收入|100||假"), u("本年利润||5100|假")});
    enter({u("本年利润|3400||假"), u("营业成本||3000|真"), u("营业费用||400|真")});
  }
  platform::db::close_all_tables();

  StatementsState state;
  QString error;
  ASSERT_TRUE(accounting::start_statements(&state, statement_files_, &error)) << error.toStdString();
  state.current = StatementKind::kIncome;
  accounting::lay_out_current_statement(&state);
  ASSERT_TRUE(accounting::compute_current_statement(&state, u("2026"), u("3")).computed);
  const accounting::StatementSheet& income = state.page(StatementKind::kIncome).sheet;
  struct Row {
    int row;
    const char* month;
    const char* year_to_month;
  };
  for (const Row& r : {Row{1, "5,000.00", "6,000.00"}, Row{2, "3,000.00", "3,000.00"}, Row{4, "2,000.00", "3,000.00"},
                       Row{6, "400.00", "400.00"}, Row{9, "1,600.00", "2,600.00"}, Row{12, "100.00", "100.00"},
                       Row{14, "1,700.00", "2,700.00"}, Row{16, "1,700.00", "2,700.00"}}) {
    EXPECT_EQ(income.text(r.row, 2), u(r.month)) << r.row;
    EXPECT_EQ(income.text(r.row, 3), u(r.year_to_month)) << r.row;
  }

  state.current = StatementKind::kBalanceSheet;
  accounting::lay_out_current_statement(&state);
  ASSERT_TRUE(accounting::compute_current_statement(&state, u("2026"), u("3")).computed);
  const accounting::StatementSheet& balance = state.page(StatementKind::kBalanceSheet).sheet;
  EXPECT_EQ(balance.text(54, 8), u("2,700.00"));  // 未分配利润: the year's profit, once
  EXPECT_EQ(balance.text(58, 3), balance.text(58, 8));
}

INSTANTIATE_TEST_SUITE_P(Months, ClosedMonthTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Closed" : "LeftOpen");
                         });

// Books of balanced vouchers whose profit and loss are closed into 利润分配 at
// every month's end balance on the balance sheet, and a year's closing figures
// open the next year once December is carried forward.
class BalancedBooksTest : public StatementBooksTest {
 protected:
  // A year of random balanced vouchers on the shipped chart's subjects; with
  // `close_months` each month's income and expense are closed into 利润分配.
  void generate(int year, QRandomGenerator* random, bool close_months = true) {
    const QStringList assets = {u("现金"), u("银行存款"), u("应收账款"), u("存货"), u("固定资产")};
    const QStringList contra = {u("坏账准备"), u("累计折旧")};
    const QStringList liabilities = {u("短期借款"), u("应付账款"), u("储值金"), u("应交税金"), u("实收资本")};
    const QString income = u("营业收入"), expense = u("营业费用"), retained = u("利润分配");
    auto direction = [&](const QString& s) {
      return assets.contains(s) || s == expense ? u("真") : u("假");
    };
    QStringList all = assets + contra + liabilities;
    all << income << expense;
    QList<voucher_test::StoredLine> lines;
    for (int month = 1; month <= 12; ++month) {
      double income_total = 0, expense_total = 0;
      for (int v = 0; v < 15; ++v) {
        const QString debit = all[random->bounded(static_cast<int>(all.size()))];
        const QString credit = all[random->bounded(static_cast<int>(all.size()))];
        const double amount = random->bounded(1, 100000) / 100.0;
        lines << line(year, month, debit, amount, 0, direction(debit))
              << line(year, month, credit, 0, amount, direction(credit));
        for (const auto& [subject, sign] : {std::pair{debit, 1.0}, std::pair{credit, -1.0}}) {
          if (subject == income) income_total += sign * amount;
          if (subject == expense) expense_total += sign * amount;
        }
      }
      if (!close_months) continue;
      // Closing: income and expense into 利润分配.
      lines << line(year, month, income, -income_total, 0, u("假"))
            << line(year, month, retained, 0, -income_total, u("假"))
            << line(year, month, expense, 0, expense_total, u("真"))
            << line(year, month, retained, expense_total, 0, u("假"));
    }
    // One commit for the whole year.
    platform::db::AtomicChange change({files_.voucher_table()});
    store(lines);
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }

  void carry_forward(int year, int month) {
    const accounting::CarryForwardOutcome outcome =
        accounting::carry_forward_balances(files_, accounting::CarryForwardPeriod{year, month});
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  }
};

// Closed every month, or left open the whole year: within a year nothing closes
// the income subjects, and the shipped template carries the year's profit to date
// into equity (未分配利润), so the two sides agree in every month either way (a
// template without that term did not before the year was closed).
class BalancedYearsTest : public BalancedBooksTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BalancedYearsTest, AssetsEqualLiabilitiesAndEquityAndDecemberOpensTheNextYear) {
  const bool close_months = GetParam();
  QRandomGenerator random(close_months ? 20260313 : 20261214);
  generate(2025, &random, close_months);
  generate(2026, &random, close_months);
  platform::db::close_all_tables();
  carry_forward(2025, 12);
  StatementsState state;
  QString error;
  ASSERT_TRUE(accounting::start_statements(&state, statement_files_, &error));
  accounting::lay_out_current_statement(&state);
  const accounting::StatementSheet& sheet = state.page(StatementKind::kBalanceSheet).sheet;
  QString december_closing;
  for (int month : {1, 7, 12}) {
    ASSERT_TRUE(accounting::compute_current_statement(&state, u("2026"), QString::number(month)).computed);
    EXPECT_FALSE(sheet.text(58, 2).isEmpty());
    EXPECT_EQ(sheet.text(58, 2), sheet.text(58, 7)) << month;
    EXPECT_EQ(sheet.text(58, 3), sheet.text(58, 8)) << month;
    if (!close_months) {
      EXPECT_NE(sheet.text(54, 8), QString()) << month;  // the profit to date
    }
    december_closing = sheet.text(58, 3);
  }
  carry_forward(2026, 12);
  ASSERT_TRUE(accounting::compute_current_statement(&state, u("2027"), u("1")).computed);
  EXPECT_EQ(sheet.text(58, 2), december_closing);
  EXPECT_EQ(sheet.text(58, 7), december_closing);
}

INSTANTIATE_TEST_SUITE_P(Closing, BalancedYearsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "ClosedMonthly" : "OpenAllYear");
                         });

}  // namespace
