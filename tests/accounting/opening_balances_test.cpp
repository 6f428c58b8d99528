#include "accounting/setup/opening_balances.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVariant>
#include <functional>
#include <tuple>
#include <utility>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/print/report.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using namespace accounting;
using platform::db::eq;
using platform::db::Table;
using platform::text::to_text;
using platform::ui::MessageAnswer;

// The sample books' carried-forward figures lie in December 2007: the clock
// stands in 2008.
class OpeningBalancesTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2008, 9, 15), QTime(10, 0)));
    start_module({u("科目设置")});
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    AccountingTest::TearDown();
  }
  AccountingSettingsWindow* open_window() {
    start_module({u("科目设置")});
    auto* window = new AccountingSettingsWindow(&host_);
    window->open_non_modal(&host_);
    return window;
  }
  QString book(const char* name) const { return path("hsk/") + u(name); }
  // The window on page 明细科目余额结转, last year's figures of 银行存款 listed.
  AccountingSettingsWindow* open_bank_details() {
    AccountingSettingsWindow* w = open_window();
    w->会计设置选择夹->setCurrentIndex(2);
    w->上明单选框->click();
    w->按钮15->click();
    const QList<QListWidgetItem*> bank = w->总账列表框->findItems(u("银行存款"), Qt::MatchExactly);
    if (bank.size() == 1) w->总账列表框->setCurrentItem(bank[0]);
    w->load_detail_subject();
    return w;
  }
  static int row_of(platform::ui::Grid* grid, int column, const QString& subject) {
    for (int row = 1; row < grid->row_count(); ++row) {
      if (grid->text(row, column) == subject) return row;
    }
    return -1;
  }
  void add_line(int year, int month, int number, const char* summary, const char* subject, const char* detail,
                double debit) {
    Table pz(book("pz.edb"), state.table_password);
    ASSERT_TRUE(pz.append({}));
    ASSERT_TRUE(pz.set_values({{u("年"), year}, {u("月"), month}, {u("号"), number}, {u("摘要"), u(summary)},
                               {u("总账科目"), u(subject)}, {u("核算科目"), u(subject)}, {u("明细科目"), u(detail)},
                               {u("借方金额"), debit}, {u("余额"), debit}}));
    ASSERT_TRUE(pz.close());
  }
};

// Two windows show last year's first-level figures. The one saving later wrote the
// figures its boxes held over those the other stored since, unseen: a figure only
// the other changed stays as stored, and the balance follows the two; a figure
// both changed refuses the save, nothing written.
TEST_F(OpeningBalancesTest, FirstLevelFiguresStoredElsewhereSinceAreNotOverwritten) {
  const auto show_page = [this] {
    AccountingSettingsWindow* w = open_window();
    w->会计设置选择夹->setCurrentIndex(1);
    w->上总单选框->click();
    w->按钮9->click();
    return w;
  };
  // The user picks 现金 and types over the boxes the row filled.
  const auto save = [this](AccountingSettingsWindow* w, const char* debit, const char* credit) {
    platform::ui::Grid* g = w->上年借方表;
    const int row = row_of(g, 0, u("现金"));
    g->set_current_cell(row, 0);
    w->编辑框31->setText(debit ? u(debit) : g->text(row, 1));
    w->编辑框32->setText(credit ? u(credit) : g->text(row, 2));
    script_.press(MessageAnswer::kOk);
    w->按钮6->click();
    return script_.shown_texts().last();
  };
  const auto stored = [this] {
    Table bb(book("bb.edb"), state.table_password);
    if (!bb.find(eq(u("年"), 2007) && eq(u("月"), 12) && eq(u("总账科目"), u("现金")))) return QString();
    return QStringLiteral("%1/%2/%3").arg(bb.number(u("借方金额"))).arg(bb.number(u("贷方金额"))).arg(bb.number(u("余额")));
  };
  AccountingSettingsWindow* first = show_page();
  AccountingSettingsWindow* later = show_page();
  const QString before = stored();
  ASSERT_FALSE(before.isEmpty());
  // The first changes the credit only, the later the debit only: both stay.
  EXPECT_EQ(save(first, nullptr, "300"), u("保存完成"));
  EXPECT_EQ(save(later, "5000", nullptr), u("保存完成"));
  EXPECT_EQ(stored(), u("5000/300/4700"));
  platform::ui::Grid* g = later->上年借方表;
  EXPECT_EQ(g->text(row_of(g, 0, u("现金")), 2), u("300"));
  // The first, still showing the debit it read, changes it too: refused, nothing
  // written; the later, which shows the stored figures, saves its own change.
  EXPECT_EQ(save(first, "7000", nullptr), kBalancesChangedMessage);
  EXPECT_EQ(stored(), u("5000/300/4700"));
  EXPECT_EQ(save(later, "6000", nullptr), u("保存完成"));
  EXPECT_EQ(stored(), u("6000/300/5700"));
}

// A period typed with a Chinese input method (full-width digits) names the period
// its digits say: the figures of December 2007 are shown, nothing refused.
TEST_F(OpeningBalancesTest, APeriodTypedInFullWidthDigitsIsItsDigits) {
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  for (const auto& [box, text] : {std::pair{w->编辑框4, u("２００７")}, std::pair{w->编辑框5, u("１２")}}) {
    box->setFocus();
    box->selectAll();
    tessaro_test::type_keys(box, text);
  }
  QTest::mouseClick(w->按钮9, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().isEmpty()) << script_.shown_texts().join(u("；")).toStdString();
  platform::ui::Grid* g = w->上年借方表;
  EXPECT_EQ(g->text(row_of(g, 0, u("银行存款")), 3), u("56000"));
}

TEST_F(OpeningBalancesTest, TheKindsProposeTheirPeriods) {
  EXPECT_EQ(proposed_period(BalancePeriodKind::kLastYear, QDate(2026, 3, 10)).year, u("2025"));
  EXPECT_EQ(proposed_period(BalancePeriodKind::kLastYear, QDate(2026, 3, 10)).month, u("12"));
  EXPECT_EQ(proposed_period(BalancePeriodKind::kThisYear, QDate(2026, 3, 10)).month, u("2"));
  const PeriodBoxes january = proposed_period(BalancePeriodKind::kThisYear, QDate(2026, 1, 31));
  EXPECT_EQ(january.year, u("2025"));
  EXPECT_EQ(january.month, u("12"));
}

// The shipped December figures: every subject listed, the two sides' balances
// equal, and each first-level balance the sum of its details' on page 2.
TEST_F(OpeningBalancesTest, TheShippedBooksBalance) {
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  EXPECT_EQ(w->编辑框4->text(), u("2007"));
  w->按钮9->click();
  platform::ui::Grid* g = w->上年借方表;
  const int last = g->row_count() - 1;
  EXPECT_EQ(g->text(last, 0), u("资产合计"));
  EXPECT_EQ(g->text(last, 5), u("负债权益合计"));
  EXPECT_EQ(g->text(last, 3), u("189760"));
  EXPECT_EQ(g->text(last, 8), g->text(last, 3));
  EXPECT_EQ(g->text(row_of(g, 0, u("银行存款")), 3), u("56000"));
  EXPECT_TRUE(g->text(row_of(g, 5, u("其他应付款")), 6).isEmpty());
  EXPECT_TRUE(screenshot(w, "accounting_settings_first_level_balances.png"));

  // A pair of figures on each side keeps the books balanced.
  g->set_current_cell(row_of(g, 0, u("现金")), 0);
  w->编辑框31->setText(u("190000"));
  w->编辑框32->setText(u("178300"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w->按钮6->click();
  g->set_current_cell(row_of(g, 5, u("实收资本")), 5);
  w->编辑框34->setText(u("0"));
  w->编辑框35->setText(u("103500"));
  w->按钮7->click();
  EXPECT_EQ(g->text(last, 3), u("193260"));
  EXPECT_EQ(g->text(last, 8), g->text(last, 3));
  // Each save says it is done, as every save of the settings does.
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("保存完成")}));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kInformation);

  w->会计设置选择夹->setCurrentIndex(2);
  w->上明单选框->click();
  w->按钮15->click();
  QStringList subjects;
  for (int i = 0; i < w->总账列表框->count(); ++i) subjects << w->总账列表框->item(i)->text();
  for (const char* subject : {"银行存款", "存货", "储值金", "应付账款", "管理费用"}) {
    SCOPED_TRACE(subject);
    const int index = subjects.indexOf(u(subject));
    ASSERT_GE(index, 0);
    w->总账列表框->setCurrentRow(index);
    w->load_detail_subject();
    double sum = 0;
    for (int i = 0; i < w->余额列表框->count(); ++i) sum += w->余额列表框->item(i)->text().toDouble();
    Table bb(book("bb.edb"), state.table_password);
    ASSERT_TRUE(bb.find(eq(u("年"), 2007) && eq(u("月"), 12) && eq(u("总账科目"), u(subject))));
    EXPECT_NEAR(sum, bb.number(u("余额")), 1e-7);
  }
  w->总账列表框->setCurrentRow(subjects.indexOf(u("银行存款")));
  w->load_detail_subject();
  EXPECT_EQ(w->合计编辑框->text(), u("56000"));
  EXPECT_TRUE(screenshot(w, "accounting_settings_detail_balances.png"));
  EXPECT_EQ(script_.shown().size(), 2u);
}

// The first-level grid printed to a PDF and read back: the kind's title, the
// company and period, and the rows as the grid shows them.
TEST_F(OpeningBalancesTest, TheFirstLevelGridPrintsAsShown) {
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  add_line(2008, 8, 0, "\\并入手工帐数据", "固定资产", "", 5000);
  const struct {
    bool last_year;
    const char* title;
    const char* period;
    QStringList rows;  // words that stand on one printed line
  } kinds[] = {
      {true, "上年总账科目余额结转表--上年初始化", "结转年度：2007年12月", {u("银行存款"), u("56000")}},
      {false, "本年上月总账科目实际发生额累计表", "结转月份：2008年8月", {u("固定资产"), u("5000")}},
  };
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.title);
    (kind.last_year ? w->上总单选框 : w->本总单选框)->click();
    w->按钮9->click();
    // Boxes and kind changed without opening: the print still names what is shown.
    w->编辑框4->setText(u("1999"));
    w->编辑框5->setText(u("3"));
    (kind.last_year ? w->本总单选框 : w->上总单选框)->setChecked(true);
    platform::print::Report report;
    platform::print::PageSetup page;
    ASSERT_TRUE(w->lay_out_first_level_balance_report(&report, &page));
    const QString pdf = path("balances.pdf");
    ASSERT_TRUE(platform::print::print_to_pdf(report, page, pdf, u("一级科目设置汇总表")))
        << platform::print::last_error().toStdString();
    QProcess p;
    p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* words : {kind.title, kind.period, "核算单位：澜禾服饰", "资产类科目", "负债权益类科目", "资产合计",
                              "负债权益合计"}) {
      EXPECT_TRUE(text.contains(u(words))) << words << "\n" << text.toStdString();
    }
    bool row_found = false;
    for (const QString& line : text.split(u'\n')) {
      row_found = row_found || (line.contains(kind.rows[0]) && line.contains(kind.rows[1]));
    }
    EXPECT_TRUE(row_found) << text.toStdString();
  }
  EXPECT_TRUE(script_.shown().empty());
}

TEST_F(OpeningBalancesTest, KindTwoListsSubjectsWithoutDetailsAndOnlyTheirOpeningLines) {
  add_line(2008, 8, 0, "\\并入手工帐数据", "固定资产", "", 5000);
  add_line(2008, 8, 0, "\\并入手工帐数据", "固定资产", "", 7000);  // the second record of a subject
  add_line(2008, 8, 0, "\\并入手工帐数据", "累计折旧", "某项", 100);
  add_line(2008, 8, 1, "\\并入手工帐数据", "累计折旧", "", 200);
  add_line(2008, 8, 0, "其他摘要", "累计折旧", "", 300);
  const FirstLevelBalanceSheet sheet = open_first_level_balances({BalancePeriodKind::kThisYear, 2008, 8});
  EXPECT_TRUE(sheet.left.contains(u("固定资产")));
  EXPECT_FALSE(sheet.left.contains(u("银行存款")));  // it has three-column details
  EXPECT_TRUE(sheet.right.contains(u("累计折旧")));
  const int fixed = sheet.left.indexOf(u("固定资产"));
  ASSERT_TRUE(sheet.left_figures[fixed]);
  EXPECT_EQ(sheet.left_figures[fixed]->debit, 5000);
  EXPECT_FALSE(sheet.right_figures[sheet.right.indexOf(u("累计折旧"))]);
  EXPECT_EQ(sheet.left_total.debit, 5000);
  EXPECT_EQ(sheet.right_total.balance, 0);

  const FirstLevelBalanceSheet all = open_first_level_balances({BalancePeriodKind::kLastYear, 2008, 8});
  EXPECT_TRUE(all.left.contains(u("银行存款")));
  EXPECT_EQ(all.left.size() + all.right.size(), read_first_level_subjects().size());
  for (const auto& f : all.left_figures) EXPECT_FALSE(f);  // no figures in that period
}

TEST_F(OpeningBalancesTest, WritesActOnTheOpenedPeriodAndRewriteTheirOneRecord) {
  AccountingSettingsWindow* w = open_window();
  w->本总单选框->click();
  EXPECT_EQ(w->编辑框4->text(), u("2008"));
  EXPECT_EQ(w->编辑框5->text(), u("8"));
  w->按钮9->click();
  platform::ui::Grid* g = w->上年借方表;
  const int last = g->row_count() - 1;
  EXPECT_EQ(g->text(last, 1), u("0"));
  const int row = row_of(g, 0, u("固定资产"));
  ASSERT_GT(row, 0);
  // A box changed after 打开 does not move the write.
  w->编辑框5->setText(u("3"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  for (double debit : {100.0, 250.0}) {
    g->set_current_cell(row, 0);
    w->编辑框31->setText(to_text(debit));
    w->编辑框32->setText(u("30"));
    w->按钮6->click();
  }
  EXPECT_EQ(g->text(row, 3), u("220"));
  EXPECT_EQ(g->text(last, 1), u("250"));
  EXPECT_EQ(g->text(last, 3), u("220"));
  Table pz(book("pz.edb"), state.table_password);
  const auto opening = eq(u("号"), 0) && eq(u("摘要"), u("\\并入手工帐数据")) && eq(u("总账科目"), u("固定资产"));
  EXPECT_EQ(pz.count(opening), 1);
  ASSERT_TRUE(pz.find(opening));
  EXPECT_EQ(pz.number(u("月")), 8);
  EXPECT_EQ(pz.text(u("明细科目")), QString());
  EXPECT_EQ(pz.text(u("颜色")), u("假"));
  EXPECT_FALSE(pz.logical(u("系统生成")));
  EXPECT_EQ(pz.number(u("余额")), 220);
  EXPECT_EQ(pz.text(u("方向")), u("真"));

  // The liability side: credit − debit.
  const int right = row_of(g, 5, u("短期借款"));
  g->set_current_cell(right, 5);
  w->编辑框34->setText(u("100"));
  w->编辑框35->setText(u("30"));
  script_.press(MessageAnswer::kOk);
  w->按钮7->click();
  EXPECT_EQ(g->text(right, 8), u("-70"));
  // The totals row and an empty cell name no subject.
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  g->set_current_cell(last, 0);
  w->按钮6->click();
  g->set_current_cell(last - 1, 0);  // below the two asset subjects of this year's page
  ASSERT_TRUE(g->text(last - 1, 0).isEmpty());
  w->按钮6->click();
  EXPECT_EQ(script_.shown_texts(),
            (QStringList{u("保存完成"), u("保存完成"), u("保存完成"), u("请选择科目名称"), u("请选择科目名称")}));

  // An amount the books cannot take as money is refused by its box and writes nothing.
  const struct {
    QLineEdit* debit;
    QLineEdit* credit;
    QPushButton* add;
    int column;
    const char* debit_text;
    const char* credit_text;
    const char* refusal;
  } refused[] = {{w->编辑框31, w->编辑框32, w->按钮6, 0, "100.005", "0", "借方金额最多只能有两位小数"},
                 {w->编辑框34, w->编辑框35, w->按钮7, 5, "0", "1e20", "贷方金额不能超过999999999999.99"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.refusal);
    const int r = c.column == 0 ? row : right;
    g->set_current_cell(r, c.column);
    const QString before = g->text(r, c.column + 3);
    c.debit->setText(u(c.debit_text));
    c.credit->setText(u(c.credit_text));
    script_.press(MessageAnswer::kOk);
    c.add->click();
    EXPECT_EQ(script_.shown_texts().last(), u(c.refusal));
    EXPECT_EQ(g->text(r, c.column + 3), before);
  }
  EXPECT_EQ(pz.count(opening), 1);
  ASSERT_TRUE(pz.find(opening));
  EXPECT_EQ(pz.number(u("余额")), 220);
}

TEST_F(OpeningBalancesTest, RowsMoveWithinTheSubjectsAndTheTotals) {
  AccountingSettingsWindow* w = open_window();
  script_.press(MessageAnswer::kOk);
  w->按钮9->click();  // no period kind yet
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请选择会计时间")});
  EXPECT_EQ(w->上年借方表->row_count(), 1);
  w->上总单选框->click();
  w->按钮9->click();
  platform::ui::Grid* g = w->上年借方表;
  g->set_current_cell(1, 0);
  w->按钮23->click();
  EXPECT_EQ(g->current_row(), 1);
  g->set_current_cell(g->row_count() - 2, 0);
  w->按钮24->click();
  EXPECT_EQ(g->current_row(), g->row_count() - 1);
  w->按钮26->click();
  EXPECT_EQ(g->current_row(), g->row_count() - 1);
  EXPECT_EQ(w->标签6->text(), u("资产合计"));
}

// A reset takes the period's figures of both levels together: a detail figure
// left behind (应收账款/散客 8,500 of the sample) kept adding to the partner
// reports while the first level started again from nothing.
TEST_F(OpeningBalancesTest, ResetDeletesBothLevelsOfThePeriodAndNothingElse) {
  add_line(2008, 8, 0, "\\并入手工帐数据", "固定资产", "", 5000);
  add_line(2008, 8, 0, "\\并入手工帐数据", "银行存款", "工商银行", 100);
  add_line(2008, 7, 0, "\\并入手工帐数据", "银行存款", "建设银行", 70);
  add_line(2008, 8, 3, "付房租", "管理费用", "", 300);
  ASSERT_TRUE(reset_opening_balances({BalancePeriodKind::kThisYear, 2008, 8}).done);
  Table pz(book("pz.edb"), state.table_password);
  EXPECT_EQ(pz.count(eq(u("总账科目"), u("固定资产"))), 0);
  EXPECT_EQ(pz.count(eq(u("明细科目"), u("工商银行")) && eq(u("号"), 0)), 0);
  EXPECT_EQ(pz.count(eq(u("明细科目"), u("建设银行")) && eq(u("号"), 0)), 1);
  EXPECT_EQ(pz.count(eq(u("摘要"), u("付房租"))), 1);

  for (const char* file : {"bb.edb", "mxbb.edb"}) {
    Table t(book(file), state.table_password);
    ASSERT_GT(t.count(eq(u("月"), 12)), 0) << file;
    ASSERT_TRUE(t.append({}));
    ASSERT_TRUE(t.set_values({{u("年"), 2007}, {u("月"), 11}, {u("总账科目"), u("现金")}}));
    ASSERT_TRUE(t.close());
  }
  ASSERT_TRUE(reset_opening_balances({BalancePeriodKind::kLastYear, 2007, 12}).done);
  for (const char* file : {"bb.edb", "mxbb.edb"}) {
    Table again(book(file), state.table_password);
    EXPECT_EQ(again.count(eq(u("月"), 12)), 0) << file;
    EXPECT_EQ(again.count(eq(u("月"), 11)), 1) << file;
  }
}

// 重新设置 asks once and empties the period at both levels: the detail page,
// showing the same period, empties too, and its next load starts from zero. Done,
// it says so, and that the customers' figures are to be entered again.
TEST_F(OpeningBalancesTest, ResetThroughTheWindowAsksOnceAndEmptiesBothPages) {
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(2);
  w->上明单选框->click();
  w->按钮15->click();
  const QList<QListWidgetItem*> receivable = w->总账列表框->findItems(u("应收账款"), Qt::MatchExactly);
  ASSERT_EQ(receivable.size(), 1);
  w->总账列表框->setCurrentItem(receivable[0]);
  w->load_detail_subject();
  ASSERT_GT(w->明细列表框->count(), 0);
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  w->按钮9->click();
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w->按钮12->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("真的要删除当前余额并重新设置吗？"), accounting::kBalancesResetMessage}));
  EXPECT_TRUE(script_.shown().back().text.contains(u("应收账款")));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kInformation);
  for (const char* file : {"bb.edb", "mxbb.edb"}) {
    Table t(book(file), state.table_password);
    EXPECT_EQ(t.count(eq(u("年"), 2007) && eq(u("月"), 12)), 0) << file;
  }
  EXPECT_EQ(w->明细列表框->count(), 0);
  EXPECT_EQ(w->一级核对标签->text(), QString());
}

// The pages say where the first level and the sum of its details part: a
// first-level figure changed alone, or a detail figure left without its subject's.
TEST_F(OpeningBalancesTest, TheLevelsThatDisagreeAreNamed) {
  const BalancePeriod last_year{BalancePeriodKind::kLastYear, 2007, 12};
  EXPECT_TRUE(level_disagreements(last_year).isEmpty()) << level_disagreement_notice(last_year).toStdString();
  ASSERT_TRUE(write_first_level_balance(last_year, BalanceSide::kAsset, u("应收账款"), {0, 1000, -1000}).done);
  const QList<LevelDisagreement> found = level_disagreements(last_year);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].subject, u("应收账款"));
  EXPECT_DOUBLE_EQ(found[0].first_level, -1000);
  EXPECT_DOUBLE_EQ(found[0].details, 3560);
  EXPECT_EQ(level_disagreement_notice(last_year), u("一级余额与明细余额合计不符：应收账款 一级 -1,000.00，明细合计 3,560.00"));

  const BalancePeriod this_year{BalancePeriodKind::kThisYear, 2008, 8};
  add_line(2008, 8, 0, "\\并入手工帐数据", "银行存款", "工商银行", 100);
  EXPECT_TRUE(level_disagreements(this_year).isEmpty());
  add_line(2008, 8, 0, "\\并入手工帐数据", "银行存款", "", 40);
  ASSERT_EQ(level_disagreements(this_year).size(), 1);
  EXPECT_DOUBLE_EQ(level_disagreements(this_year)[0].first_level, 140);
  EXPECT_DOUBLE_EQ(level_disagreements(this_year)[0].details, 100);
}

TEST_F(OpeningBalancesTest, DetailSubjectsStartAtZeroAndSaveTheirFigures) {
  {
    Table dlkm(book("dlkm.edb"), state.table_password);
    ASSERT_TRUE(dlkm.append({0, 0, u("银行存款"), u("多栏项"), u("真")}));
    ASSERT_TRUE(dlkm.append({0, 0, u("待摊费用"), u("保险费"), u("真")}));
    ASSERT_TRUE(dlkm.close());
  }
  const DetailBalanceSubjects list = list_detail_balance_subjects();
  EXPECT_EQ(list.subjects.count(u("银行存款")), 1);
  EXPECT_EQ(list.subjects.last(), u("待摊费用"));
  EXPECT_EQ(list.directions.size(), list.subjects.size());

  const BalancePeriod period{BalancePeriodKind::kThisYear, 2008, 8};
  const DetailBalanceLoad first = load_detail_balances(period, u("银行存款"), u("真"));
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.from_table);
  QStringList details;
  for (const DetailBalanceRow& r : first.rows) details << r.detail;
  EXPECT_EQ(details, (QStringList{u("工商银行"), u("建设银行"), u("农业银行")}));
  Table pz(book("pz.edb"), state.table_password);
  EXPECT_EQ(pz.count(eq(u("号"), 0) && eq(u("总账科目"), u("银行存款")) && eq(u("月"), 8)), 3);
  ASSERT_TRUE(pz.close());
  ASSERT_TRUE(save_detail_balance(period, u("银行存款"), u("建设银行"), u("真"), {500, 200, 300}).done);
  ASSERT_TRUE(save_detail_balance(period, u("银行存款"), u("建设银行"), u("真"), {600, 200, 400}).done);
  const DetailBalanceLoad again = load_detail_balances(period, u("银行存款"), u("真"));
  ASSERT_EQ(again.rows.size(), 3);
  EXPECT_TRUE(again.from_table);
  EXPECT_EQ(again.rows[1].figures.balance, 400);
  // A detail added after the first load is offered at zero after the stored
  // rows, and its save appends its record.
  {
    Table slkm(book("slkm.edb"), state.table_password);
    ASSERT_TRUE(slkm.append({0, 0, u("银行存款"), u("招商银行"), 0, u("真")}));
  }
  platform::db::close_all_tables();
  const DetailBalanceLoad added = load_detail_balances(period, u("银行存款"), u("真"));
  ASSERT_EQ(added.rows.size(), 4);
  EXPECT_TRUE(added.from_table);
  EXPECT_EQ(added.rows[3].detail, u("招商银行"));
  EXPECT_EQ(added.rows[3].figures.balance, 0);
  EXPECT_EQ(added.rows[1].figures.balance, 400);
  ASSERT_TRUE(save_detail_balance(period, u("银行存款"), u("招商银行"), u("真"), {70, 20, 50}).done);
  const DetailBalanceLoad saved = load_detail_balances(period, u("银行存款"), u("真"));
  ASSERT_EQ(saved.rows.size(), 4);
  EXPECT_EQ(saved.rows[3].figures.balance, 50);
  EXPECT_EQ(total_of({u("100"), u("-20"), u("abc")}), 80);
  // A multi-column subject without figures starts from its multi-column details.
  const DetailBalanceLoad multi = load_detail_balances({BalancePeriodKind::kLastYear, 2007, 12}, u("待摊费用"), u("真"));
  ASSERT_EQ(multi.rows.size(), 1);
  EXPECT_EQ(multi.rows[0].detail, u("保险费"));
  Table mxbb(book("mxbb.edb"), state.table_password);
  EXPECT_EQ(mxbb.count(eq(u("总账科目"), u("待摊费用"))), 1);
}

// A figure typed for one detail is the user's until he settles it: a key in the
// detail list or in the subject list, or closing the window, asks save, discard or
// stay. Stay keeps the typing on its detail, save stores it first, discard shows
// the other detail as stored.
TEST_F(OpeningBalancesTest, LeavingADetailWithTypedFiguresAsks) {
  AccountingSettingsWindow* w = open_bank_details();
  const QString question = platform::ui::pending_typing_question(u("明细科目余额结转"));
  ASSERT_GE(w->明细列表框->count(), 3);
  w->明细列表框->setCurrentRow(0);
  const QString second_debit = w->借方列表框->item(1)->text();
  const auto type_debit = [w](const char* text) {
    w->编辑框51->setFocus();
    w->编辑框51->selectAll();
    tessaro_test::type_text(w->编辑框51, u(text));
  };
  type_debit("460000");

  script_.press_on(question, MessageAnswer::kCancel);
  QTest::keyClick(w->明细列表框, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(w->明细列表框->currentRow(), 0);
  EXPECT_EQ(w->编辑框51->text(), u("460000"));
  script_.press_on(question, MessageAnswer::kCancel);
  QTest::keyClick(w->总账列表框, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(w->总账列表框->currentItem()->text(), u("银行存款"));
  EXPECT_EQ(w->明细列表框->currentRow(), 0);
  EXPECT_EQ(w->编辑框51->text(), u("460000"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));

  script_.press_on(question, MessageAnswer::kSave);
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::keyClick(w->明细列表框, Qt::Key_Down);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(w->余额列表框->item(0)->text(), u("44000"));
  EXPECT_EQ(w->明细列表框->currentRow(), 1);
  EXPECT_EQ(w->编辑框51->text(), second_debit);

  type_debit("1");
  script_.press_on(question, MessageAnswer::kDiscard);
  QTest::keyClick(w->明细列表框, Qt::Key_Up);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(w->明细列表框->currentRow(), 0);
  EXPECT_EQ(w->编辑框51->text(), u("460000"));
  EXPECT_EQ(w->借方列表框->item(1)->text(), second_debit);

  type_debit("470000");
  script_.press_on(question, MessageAnswer::kCancel);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(w->编辑框51->text(), u("470000"));
  w->force_close();
}

// The same on page 一级科目余额结转: figures typed on a row of the grid (either
// side) are asked about before a key, ↓ or another period drops them; a click
// on another cell of the row keeps them.
TEST_F(OpeningBalancesTest, LeavingAFirstLevelRowWithTypedFiguresAsks) {
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  w->按钮9->click();
  platform::ui::Grid* g = w->上年借方表;
  const QString question = platform::ui::pending_typing_question(u("一级科目余额结转"));
  const int cash = row_of(g, 0, u("现金"));
  ASSERT_GE(cash, 1);
  g->set_current_cell(cash, 0);
  const QString next_debit = g->text(cash + 1, 1);
  const auto type_over = [](QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    tessaro_test::type_text(box, u(text));
  };
  type_over(w->编辑框31, "190000");
  g->set_current_cell(cash, 2);
  EXPECT_EQ(w->编辑框31->text(), u("190000"));

  script_.press_on(question, MessageAnswer::kCancel);
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(g->current_row(), cash);
  EXPECT_EQ(w->编辑框31->text(), u("190000"));
  script_.press_on(question, MessageAnswer::kCancel);
  w->按钮24->click();
  QApplication::processEvents();
  EXPECT_EQ(g->current_row(), cash);
  EXPECT_EQ(w->编辑框31->text(), u("190000"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));

  type_over(w->编辑框32, "178300");
  script_.press_on(question, MessageAnswer::kSave);
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::keyClick(g, Qt::Key_Down);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(g->text(cash, 1), u("190000"));
  EXPECT_EQ(g->text(cash, 3), u("11700"));
  EXPECT_EQ(g->current_row(), cash + 1);
  EXPECT_EQ(w->编辑框31->text(), next_debit);

  type_over(w->编辑框34, "5");
  script_.press_on(question, MessageAnswer::kDiscard);
  QTest::keyClick(g, Qt::Key_Up);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(g->current_row(), cash);
  EXPECT_EQ(w->编辑框31->text(), u("190000"));

  type_over(w->编辑框31, "1");
  script_.press_on(question, MessageAnswer::kCancel);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(w->编辑框31->text(), u("1"));
  w->force_close();
}

TEST_F(OpeningBalancesTest, TheDetailPageRefusesWhatItCannotWrite) {
  AccountingSettingsWindow* w = open_bank_details();
  // The two stored rows, then 农业银行, a detail without last year's figures.
  ASSERT_EQ(w->明细列表框->count(), 3);
  EXPECT_EQ(w->明细列表框->item(2)->text(), u("农业银行"));
  EXPECT_EQ(w->明细核对标签->text(), QString());
  w->明细列表框->setCurrentRow(0);
  EXPECT_EQ(w->编辑框51->text(), u("452000"));
  for (const auto& [debit, credit, refusal] :
       {std::tuple{"12x", "0", "借方金额只能填写数字"}, std::tuple{"452000.001", "0", "借方金额最多只能有两位小数"},
        std::tuple{"0", "1000000000000", "贷方金额不能超过999999999999.99"}}) {
    w->编辑框51->setText(u(debit));
    w->编辑框52->setText(u(credit));
    script_.press(MessageAnswer::kOk);
    w->按钮19->click();
    EXPECT_EQ(script_.shown_texts().last(), u(refusal));
    EXPECT_EQ(w->余额列表框->item(0)->text(), u("36000"));
  }
  w->编辑框52->setText(u("416000"));
  // Without a fund type the save stops.
  w->单选框3->setAutoExclusive(false);
  w->单选框3->setChecked(false);
  w->编辑框51->setText(u("460000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().last(), u("请选择科目方向"));
  EXPECT_EQ(w->余额列表框->item(0)->text(), u("36000"));
  w->单选框3->setChecked(true);
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_EQ(w->余额列表框->item(0)->text(), u("44000"));
  EXPECT_EQ(w->明细列表框->currentRow(), 1);
  w->按钮13->click();
  EXPECT_EQ(w->合计编辑框->text(), u("64000"));
  // The page says the first level no longer matches.
  EXPECT_EQ(w->明细核对标签->text(), u("一级余额与明细余额合计不符：银行存款 一级 56,000.00，明细合计 64,000.00"));
  EXPECT_EQ(script_.shown().size(), 5u);
  Table mxbb(book("mxbb.edb"), state.table_password);
  ASSERT_TRUE(mxbb.find(eq(u("明细科目"), u("工商银行"))));
  EXPECT_EQ(mxbb.number(u("余额")), 44000);
}

// A detail saved on page 2 brings page 1's line about the levels up to date at
// once, without 打开; and page 2's 合计 never shows another subject's total.
TEST_F(OpeningBalancesTest, BothPagesFollowASaveAndTheTotalFollowsTheSubject) {
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  w->按钮9->click();
  EXPECT_EQ(w->一级核对标签->text(), QString());
  w->会计设置选择夹->setCurrentIndex(2);
  w->上明单选框->click();
  w->按钮15->click();
  const auto choose = [w](const char* subject) {
    const QList<QListWidgetItem*> found = w->总账列表框->findItems(u(subject), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << subject;
    w->总账列表框->setCurrentItem(found[0]);
    w->load_detail_subject();
  };
  choose("银行存款");
  w->明细列表框->setCurrentRow(0);
  w->编辑框51->setText(u("460000"));
  w->编辑框52->setText(u("416000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  ASSERT_EQ(script_.shown_texts().last(), u("保存完成"));
  const QString mismatch = u("一级余额与明细余额合计不符：银行存款 一级 56,000.00，明细合计 64,000.00");
  EXPECT_EQ(w->明细核对标签->text(), mismatch);
  EXPECT_EQ(w->一级核对标签->text(), mismatch);
  w->按钮13->click();
  EXPECT_EQ(w->合计编辑框->text(), u("64000"));
  // Another subject: its own total, or none, never 银行存款's.
  choose("应收账款");
  ASSERT_GT(w->明细列表框->count(), 0);
  QStringList balances;
  for (int i = 0; i < w->余额列表框->count(); ++i) balances << w->余额列表框->item(i)->text();
  const QString shown_total = w->合计编辑框->text();
  EXPECT_TRUE(shown_total.isEmpty() || shown_total == to_text(total_of(balances)))
      << shown_total.toStdString();
  EXPECT_NE(shown_total, u("64000"));
  // The first level written back to agree: both lines go.
  w->会计设置选择夹->setCurrentIndex(1);
  platform::ui::Grid* g = w->上年借方表;
  g->set_current_cell(row_of(g, 0, u("银行存款")), 0);
  w->编辑框31->setText(u("64000"));
  w->编辑框32->setText(u("0"));
  script_.press(MessageAnswer::kOk);
  w->按钮6->click();
  ASSERT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_EQ(w->一级核对标签->text(), QString());
}

// The detail page lists 银行存款's details; then 工商银行 becomes 工行 (on page
// 科目设置 of this window, or in another). 添加修改 would write a figure under a
// detail the books no longer have: it is refused and nothing is written; listed
// again, the page writes under the new name.
TEST_F(OpeningBalancesTest, ADetailFigureIsNotWrittenUnderAPairRenamedSinceTheListWasRead) {
  AccountingSettingsWindow* w = open_bank_details();
  ASSERT_EQ(w->明细列表框->item(0)->text(), u("工商银行"));
  {
    Table slkm(book("slkm.edb"), state.table_password);
    ASSERT_TRUE(slkm.replace(eq(u("明细科目"), u("工商银行")), u("明细科目"), u("工行")));
    Table mxbb(book("mxbb.edb"), state.table_password);
    ASSERT_TRUE(mxbb.replace(eq(u("明细科目"), u("工商银行")), u("明细科目"), u("工行")));
  }
  const auto stored = [&] {
    Table mxbb(book("mxbb.edb"), state.table_password);
    QStringList rows;
    for (mxbb.first(); !mxbb.eof(); mxbb.next())
      rows << mxbb.text(u("明细科目")) + "|" + to_text(mxbb.number(u("余额")));
    return rows;
  };
  const QStringList before = stored();
  w->明细列表框->setCurrentRow(0);
  w->编辑框51->setText(u("460000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  EXPECT_EQ(stored(), before);

  w->按钮15->click();
  w->总账列表框->setCurrentItem(w->总账列表框->findItems(u("银行存款"), Qt::MatchExactly).value(0));
  w->load_detail_subject();
  ASSERT_EQ(w->明细列表框->item(0)->text(), u("工行"));
  w->明细列表框->setCurrentRow(0);
  w->编辑框51->setText(u("460000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_TRUE(stored().contains(u("工行|44000")));
  EXPECT_FALSE(stored().join(",").contains(u("工商银行")));

  // Other details added meanwhile (a new customer's sub-account, another bank of
  // the same subject) leave the pair as it was: the next figure is written.
  {
    Table slkm(book("slkm.edb"), state.table_password);
    for (const auto& [subject, detail] : {std::pair{"应收账款", "新客户"}, std::pair{"银行存款", "招商银行"}}) {
      ASSERT_TRUE(slkm.append());
      ASSERT_TRUE(slkm.set_values({{u("总账科目"), u(subject)}, {u("明细科目"), u(detail)}, {u("方向"), u("真")}}));
    }
  }
  w->明细列表框->setCurrentRow(0);
  w->编辑框51->setText(u("470000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_TRUE(stored().contains(u("工行|54000"))) << stored().join(",").toStdString();
}

}  // namespace

namespace {

// Page 1 lists its subjects when 打开 is pressed; page 科目设置 of this window (or
// another window) may rename a subject, give it the other fund type or, this
// year, give it detail subjects before 添加 is pressed. The figure would then go
// under a name the chart no longer holds, with the balance of the wrong side, or
// beside the details that now carry the subject's figures: it is refused and
// nothing is written; opened again, the page writes under what the chart holds.
TEST_F(OpeningBalancesTest, AFirstLevelFigureIsNotWrittenUnderASubjectChangedSinceThePageOpened) {
  struct Case {
    const char* name;
    BalancePeriodKind kind;
    const char* subject;
    int column;
    std::function<void()> change;
  };
  const auto set_subject = [this](const char* subject, const char* field, const char* value) {
    Table zzkm(book("zzkm.edb"), state.table_password);
    ASSERT_TRUE(zzkm.replace(eq(u("总账科目"), u(subject)), u(field), u(value)));
  };
  const Case cases[] = {
      {"details given", BalancePeriodKind::kThisYear, "固定资产", 0,
       [&] {
         Table slkm(book("slkm.edb"), state.table_password);
         ASSERT_TRUE(slkm.append());
         ASSERT_TRUE(slkm.set_values({{u("总账科目"), u("固定资产")}, {u("明细科目"), u("房屋")}, {u("方向"), u("真")}}));
       }},
      {"renamed", BalancePeriodKind::kLastYear, "短期借款", 5,
       [&] {
         set_subject("短期借款", "总账科目", "短期借款（银行）");
         Table bb(book("bb.edb"), state.table_password);
         ASSERT_TRUE(bb.replace(eq(u("总账科目"), u("短期借款")), u("总账科目"), u("短期借款（银行）")));
       }},
      {"other fund type", BalancePeriodKind::kLastYear, "固定资产", 0,
       [&] { set_subject("固定资产", "方向", "假"); }},
  };
  const auto stored = [&] {
    QStringList rows;
    for (const char* name : {"bb.edb", "pz.edb"}) {
      Table t(book(name), state.table_password);
      for (t.first(); !t.eof(); t.next())
        rows << t.text(u("总账科目")) + "|" + to_text(t.number(u("借方金额"))) + "|" + to_text(t.number(u("余额")));
    }
    return rows;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountingSettingsWindow* w = open_window();
    w->会计设置选择夹->setCurrentIndex(1);
    (c.kind == BalancePeriodKind::kLastYear ? w->上总单选框 : w->本总单选框)->click();
    w->按钮9->click();
    platform::ui::Grid* g = w->上年借方表;
    const int row = row_of(g, c.column, u(c.subject));
    ASSERT_GT(row, 0);
    c.change();
    const QStringList before = stored();
    g->set_current_cell(row, c.column);
    QLineEdit* debit = c.column == 0 ? w->编辑框31 : w->编辑框34;
    QPushButton* add = c.column == 0 ? w->按钮6 : w->按钮7;
    debit->setText(u("777"));
    script_.press(MessageAnswer::kOk);
    add->click();
    EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
    EXPECT_EQ(stored(), before);
    w->close();
  }
  // Opened again after the changes, the page lists what the chart holds and writes.
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  w->按钮9->click();
  const int row = row_of(w->上年借方表, 5, u("短期借款（银行）"));
  ASSERT_GT(row, 0);
  w->上年借方表->set_current_cell(row, 5);
  w->编辑框35->setText(u("888"));
  script_.press(MessageAnswer::kOk);
  w->按钮7->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_TRUE(stored().contains(u("短期借款（银行）|0|888")));
  EXPECT_FALSE(stored().join(",").contains(u("短期借款|")));
}

}  // namespace

namespace {

// The period boxes take a year of 2000 to 3000 and a month of 1 to 12. A year
// mistyped "2OO7" read as 2, or a month 13, opened a period no ledger or report
// reads, and the figures then written there were "保存完成" and gone from the
// books. Both pages refuse such a period naming the box, and list nothing.
TEST_F(OpeningBalancesTest, APeriodOutsideTheBooksIsRefusedNamingItsBox) {
  const struct {
    const char* year;
    const char* month;
    const char* refusal;
  } cases[] = {{"2OO7", "12", "年度只能填写整数"}, {"2007", "13", "月份不能超过12"},
               {"2007", "0", "月份不能小于1"},       {"7", "12", "年度不能小于2000"},
               {"2007", "1.5", "月份只能填写整数"}};
  const auto last_shown = [this] { return script_.shown_texts().value(script_.shown_texts().size() - 1); };
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    w->编辑框4->setText(u(c.year));
    w->编辑框5->setText(u(c.month));
    script_.press(MessageAnswer::kOk);
    w->按钮9->click();
    EXPECT_EQ(last_shown(), u(c.refusal));
    EXPECT_EQ(w->上年借方表->row_count(), 1);
  }
  w->会计设置选择夹->setCurrentIndex(2);
  w->上明单选框->click();
  w->按钮15->click();
  const QList<QListWidgetItem*> bank = w->总账列表框->findItems(u("银行存款"), Qt::MatchExactly);
  ASSERT_EQ(bank.size(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    w->编辑框11->setText(u(c.year));
    w->编辑框12->setText(u(c.month));
    w->总账列表框->setCurrentRow(-1);
    script_.press(MessageAnswer::kOk);
    w->总账列表框->setCurrentItem(bank[0]);
    EXPECT_EQ(last_shown(), u(c.refusal));
    EXPECT_EQ(w->明细列表框->count(), 0);
  }
  // A period of the books opens on both pages.
  w->编辑框11->setText(u("2007"));
  w->编辑框12->setText(u("12"));
  w->总账列表框->setCurrentRow(-1);
  w->总账列表框->setCurrentItem(bank[0]);
  EXPECT_GT(w->明细列表框->count(), 0);
  w->会计设置选择夹->setCurrentIndex(1);
  w->编辑框4->setText(u("2007"));
  w->编辑框5->setText(u("12"));
  w->按钮9->click();
  EXPECT_GT(w->上年借方表->row_count(), 2);
}

}  // namespace

namespace {

// Figures that cancel (0.1 + 0.2 − 0.3) leave the doubles a residue near 1e-17:
// the first-level totals row and the detail page's 合计 show 0, never
// 0.0000000000000000555.
TEST_F(OpeningBalancesTest, TotalsOfFiguresThatCancelShowZero) {
  {
    Table bb(book("bb.edb"), state.table_password);
    Table mxbb(book("mxbb.edb"), state.table_password);
    const struct {
      const char* subject;
      const char* detail;
      double amount;
    } figures[] = {{"现金", "", 0.1},           {"银行存款", "", 0.2},         {"应收账款", "", -0.3},
                   {"银行存款", "工商银行", 0.2}, {"银行存款", "建设银行", -0.3}, {"银行存款", "农业银行", 0.1}};
    for (const auto& f : figures) {
      Table& t = *f.detail ? mxbb : bb;
      ASSERT_TRUE(t.append({}));
      QList<std::pair<QString, QVariant>> values = {{u("年"), 2007},          {u("月"), 11},
                                                    {u("总账科目"), u(f.subject)}, {u("借方金额"), f.amount},
                                                    {u("余额"), f.amount},      {u("方向"), u("真")}};
      if (*f.detail) values.append({u("明细科目"), u(f.detail)});
      ASSERT_TRUE(t.set_values(values));
    }
  }
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(1);
  w->上总单选框->click();
  w->编辑框5->setText(u("11"));
  w->按钮9->click();
  const int last = w->上年借方表->row_count() - 1;
  EXPECT_EQ(w->上年借方表->text(last, 1), u("0"));
  EXPECT_EQ(w->上年借方表->text(last, 3), u("0"));

  w->会计设置选择夹->setCurrentIndex(2);
  w->上明单选框->click();
  w->编辑框12->setText(u("11"));
  w->按钮15->click();
  w->总账列表框->setCurrentItem(w->总账列表框->findItems(u("银行存款"), Qt::MatchExactly).value(0));
  ASSERT_GE(w->余额列表框->count(), 3);
  EXPECT_EQ(w->合计编辑框->text(), u("0"));
}

}  // namespace

namespace {

// The detail page lists the stored figures of the period, also those of a
// detail the chart no longer holds (deleted while its figures were 0). A figure
// entered there would be money under no detail of the chart, counted in the
// subject's sum: it is refused and nothing is written; the chart's details
// still take theirs.
TEST_F(OpeningBalancesTest, NoFigureIsWrittenUnderADetailTheChartNoLongerHolds) {
  {
    Table mxbb(book("mxbb.edb"), state.table_password);
    ASSERT_TRUE(mxbb.append({}));
    ASSERT_TRUE(mxbb.set_values({{u("年"), 2007}, {u("月"), 12}, {u("总账科目"), u("银行存款")},
                                 {u("明细科目"), u("已销户")}, {u("方向"), u("真")}}));
  }
  AccountingSettingsWindow* w = open_bank_details();
  const QList<QListWidgetItem*> gone = w->明细列表框->findItems(u("已销户"), Qt::MatchExactly);
  ASSERT_EQ(gone.size(), 1);
  const auto stored = [&] {
    Table mxbb(book("mxbb.edb"), state.table_password);
    QStringList rows;
    for (mxbb.first(); !mxbb.eof(); mxbb.next())
      rows << mxbb.text(u("明细科目")) + "|" + to_text(mxbb.number(u("余额")));
    return rows;
  };
  const QStringList before = stored();
  w->明细列表框->setCurrentItem(gone[0]);
  w->编辑框51->setText(u("1000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().value(script_.shown_texts().size() - 1), u("明细科目“已销户”已不在科目设置中，不能填写余额"));
  EXPECT_EQ(stored(), before);

  w->明细列表框->setCurrentRow(0);
  w->编辑框51->setText(u("460000"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  EXPECT_EQ(script_.shown_texts().value(script_.shown_texts().size() - 1), u("保存完成"));
}

}  // namespace
