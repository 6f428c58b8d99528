#include "statistics/statistics_window.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "core/shared/busy_window.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "statistics/statistics_module.h"
#include "statistics/statistics_state.h"
#include "statistics_test_support.h"
#include "support/dialog_script_check.h"

namespace {

using namespace statistics;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using statistics_test::at;
using statistics_test::Line;

QString u(const char* s) { return QString::fromUtf8(s); }

// The statistics windows over the shipped data on 2026-03-31, with both years'
// document tables of the sales and purchase folders in place.
class StatisticsWindowTest : public statistics_test::StatisticsTablesTest {
 protected:
  void SetUp() override {
    StatisticsTablesTest::SetUp();
    install_sample_data();
    platform::text::set_clock_for_tests(at(2026, 3, 31, 9, 0));
    for (const QString& folder : {sales_folder(), purchase_folder()}) {
      for (int year : {2026, 2027}) make_year_tables(folder, year);
    }
    core::Session c;
    c.table_password = statistics_test::password();
    c.goods_folder = path("spk");
    c.sales_folder = sales_folder();
    c.purchase_folder = purchase_folder();
    c.customer_folder = path("khk");
    c.supplier_folder = path("gyk");
    set_statistics_session(c, {&host_, {}});
  }
  void TearDown() override {
    statistics_test::close_test_windows();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    StatisticsTablesTest::TearDown();
  }
  void make_year_tables(const QString& folder, int year) {
    const QDate day(year, 1, 1);
    ASSERT_TRUE(platform::db::create_table(folder + "/" + documents::document_header_table_name(day),
                                           documents::document_header_fields(), statistics_test::password()));
    ASSERT_TRUE(platform::db::create_table(folder + "/" + documents::document_line_table_name(day),
                                           documents::document_line_fields(), statistics_test::password()));
  }
  StatisticsWindow* open(StatisticsKind kind) {
    auto* window = new StatisticsWindow(kind);
    window->open_non_modal(&host_);
    return window;
  }
  void tick(StatisticsWindow* w, const QList<int>& sources) {
    for (int i = 0; i < w->单据来源列表框->count(); ++i) w->单据来源列表框->set_checked(i, sources.contains(i));
  }
  QStringList tree_entries(platform::ui::Tree* tree) {
    QStringList out;
    for (int i = 0; i < tree->count(); ++i) out << tree->text(i);
    return out;
  }

  QWidget host_;
  DialogScript script_;
};

TEST_F(StatisticsWindowTest, CreationNamesTheYearAndWritesTheGoodsLookupTable) {
  StatisticsWindow* w = open(StatisticsKind::kSales);
  EXPECT_TRUE(script_.shown().empty());
  EXPECT_EQ(w->windowTitle(), u("商品销售综合统计表"));
  EXPECT_EQ(w->标签3->text(), u("  商品销售综合统计表"));
  EXPECT_EQ(w->统计表->objectName(), u("销售统计表"));
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-31-2026-03-31"));
  EXPECT_EQ(w->统计表->row_count(), 1);
  EXPECT_EQ(w->统计表->column_count(), 10);
  EXPECT_EQ(w->组合框1->currentText(), u("助记码"));
  EXPECT_EQ(state.year_letters, u("bjbf"));
  EXPECT_EQ(state.lines_table_path, sales_folder() + u("\\bjbfspltw.edb"));

  platform::db::Table lookup(path("lsk/lskj.edb"), statistics_test::password());
  platform::db::Table goods(path("spk/spkc.edb"), statistics_test::password());
  ASSERT_TRUE(lookup.is_open());
  EXPECT_EQ(lookup.field_count(), 3);
  EXPECT_EQ(lookup.count(), goods.count());
  QString previous;
  for (lookup.first(); !lookup.eof(); lookup.next()) {
    EXPECT_LE(previous, lookup.text("商品编号"));
    previous = lookup.text("商品编号");
  }

  StatisticsWindow* p = open(StatisticsKind::kPurchase);
  EXPECT_EQ(p->统计表->column_count(), 9);
  EXPECT_EQ(p->组合框1->currentIndex(), -1);
  EXPECT_EQ(p->统计表->objectName(), u("商品采购统计表"));
}

// A year without its tables is said once per missing file; the window opens anyway.
TEST_F(StatisticsWindowTest, MissingYearTablesAreSaidOnOpening) {
  platform::text::set_clock_for_tests(at(2025, 6, 1));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  open(StatisticsKind::kSales);
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("尚未建立数据"), u("尚未建立数据")}));
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kNone);
}

TEST_F(StatisticsWindowTest, SalesSourceMixesAndThePeriodAreChecked) {
  post(sales_folder(), {{at(2026, 3, 31), "LS260331t1"}, {at(2026, 3, 31), "XT260331t1", 1, 5, 1}});
  StatisticsWindow* w = open(StatisticsKind::kSales);

  // Start after end: refused before anything is gathered.
  w->日期框1->setDate(QDate(2026, 4, 2));
  script_.press(MessageAnswer::kOk);
  tick(w, {0, 1, 2});
  w->mode_selected(1);
  ASSERT_EQ(script_.shown_texts(), QStringList{u("时间填写错误，请修改")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kError);
  EXPECT_FALSE(platform::db::table_file_exists(work()));
  w->日期框1->setDate(QDate(2026, 3, 31));

  struct Case {
    QList<int> sources;
    const char* refusal;
    MessageIcon icon;
    const char* title;
  };
  const Case cases[] = {
      {{}, "没有选择单据来源", MessageIcon::kQuestion, "  商品销售综合统计表"},
      {{0, 2}, "不能将批发或零售与退货组合", MessageIcon::kError, "  商品销售综合统计表"},
      {{1, 2}, "不能将批发或零售与退货组合", MessageIcon::kError, "  商品销售综合统计表"},
      {{2}, nullptr, MessageIcon::kNone, "商品销售退货区段一级统计表"},
      {{0, 1}, nullptr, MessageIcon::kNone, "商品批零区段一级统计表"},
      {{0, 1, 2}, nullptr, MessageIcon::kNone, "商品批零区段一级统计表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sources " << c.sources.size() << " " << c.title);
    DialogScript script;
    if (c.refusal) script.press(MessageAnswer::kOk);
    w->标签3->setText(u("  商品销售综合统计表"));
    tick(w, c.sources);
    w->统计方式列表框->setCurrentRow(1);
    EXPECT_EQ(script.shown_texts(), c.refusal ? QStringList{u(c.refusal)} : QStringList{});
    if (c.refusal) {
      EXPECT_EQ(script.shown()[0].icon, c.icon);
    }
    EXPECT_EQ(w->标签3->text(), u(c.title));
    EXPECT_EQ(core::timer_period(w->时钟1), 0);
  }
  // All three: the returns negated after the sale, the mode's entries in the tree.
  EXPECT_EQ(rows(work()), (QStringList{"LS260331t1 1 10 2", "XT260331t1 -1 -5 -1"}));
  EXPECT_EQ(state.sales_range_title, u("商品批零区段"));
  EXPECT_EQ(tree_entries(w->分类目录树型框), (QStringList{u("全部商品"), u("指定商品")}));
  EXPECT_FALSE(w->图片框1->isVisible());
  EXPECT_EQ(w->统计表->row_count(), 1);

  // A click on a source empties the results and the gathered tables, and no mode
  // stays chosen, so the same mode gathers again at once.
  w->单据来源列表框->set_checked(0, false);
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  EXPECT_EQ(w->统计表->row_count(), 0);
  EXPECT_EQ(w->分类目录树型框->count(), 0);
  EXPECT_EQ(rows(work()), QStringList{});
  EXPECT_EQ(rows(full_copy()), QStringList{});
  w->单据来源列表框->set_checked(0, true);
  w->统计方式列表框->setCurrentRow(0);
  EXPECT_EQ(rows(work()).size(), 2);
  EXPECT_EQ(tree_entries(w->分类目录树型框), QStringList{u("指定类别")});
}

// The sales window follows the year of the box that changed; the purchase window
// keeps the start date's year. Either way a period over the turn of the year is
// gathered from both years.
TEST_F(StatisticsWindowTest, YearOfTheTablesFollowsTheDateBoxes) {
  post(sales_folder(), {{at(2026, 12, 30), "PF261230t1"}, {at(2027, 1, 2), "XD270102t1"}});
  post(purchase_folder(), {{at(2026, 12, 30), "CG261230t1"}, {at(2027, 1, 2), "RT270102t1"}});
  StatisticsWindow* sales = open(StatisticsKind::kSales);
  sales->日期框1->setDate(QDate(2026, 12, 1));
  EXPECT_EQ(state.year_letters, u("bjbf"));
  sales->日期框2->setDate(QDate(2027, 1, 15));
  EXPECT_EQ(state.year_letters, u("bjbg"));
  EXPECT_EQ(sales->标签5->text(), u("时间范围：2026-12-01-2027-01-15"));
  tick(sales, {1});
  sales->统计方式列表框->setCurrentRow(2);
  EXPECT_EQ(rows(work()), (QStringList{"PF261230t1 1 10 2", "XD270102t1 1 10 2"}));
  EXPECT_EQ(tree_entries(sales->分类目录树型框), (QStringList{u("所有单位"), u("指定单位")}));

  StatisticsWindow* purchase = open(StatisticsKind::kPurchase);
  purchase->日期框1->setDate(QDate(2026, 12, 1));
  purchase->日期框2->setDate(QDate(2027, 1, 15));
  EXPECT_EQ(state.year_letters, u("bjbf"));
  EXPECT_EQ(state.header_table_path, purchase_folder() + u("\\bjbfspltt.edb"));
  script_.press(MessageAnswer::kOk);
  purchase->统计方式列表框->setCurrentRow(0);
  ASSERT_EQ(script_.shown_texts(), QStringList{u("没有选择单据来源")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kInformation);
  tick(purchase, {0, 1});
  purchase->统计方式列表框->setCurrentRow(0);
  EXPECT_EQ(purchase->标签3->text(), u("商品入库区段一级统计表"));
  EXPECT_EQ(rows(work()), (QStringList{"CG261230t1 1 10 2", "RT270102t1 -1 -10 2"}));
}

TEST_F(StatisticsWindowTest, PrintingAnEmptyGridPrintsNothing) {
  StatisticsWindow* w = open(StatisticsKind::kSales);
  script_.press(MessageAnswer::kOk);
  w->打印按钮->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("当前没有可打印的内容。")});
}

// The sales statistics window after gathering a month of generated sales.
TEST_F(StatisticsWindowTest, SalesWindowOverAMonthOfSales) {
  QList<Line> month;
  const char* kinds[] = {"LS", "LS", "LS", "PF", "XD", "XT"};
  for (int day = 1; day <= 31; ++day) {
    for (int i = 0; i < 12; ++i) {
      const QString number =
          u(kinds[i % 6]) + QStringLiteral("2603%1t%2").arg(day, 2, 10, QChar('0')).arg(i + 1);
      month << Line{at(2026, 3, day, 9 + i % 10), number, double(1 + i % 4), 50.0 * (1 + i % 4), 12.5 * (1 + i % 4),
                    QStringLiteral("A%1").arg(100 + i % 7, 3, 10, QChar('0')), u("客户") + QString::number(i % 5)};
    }
  }
  post(sales_folder(), month);
  StatisticsWindow* w = open(StatisticsKind::kSales);
  w->resize(1100, 700);
  w->日期框1->setDate(QDate(2026, 3, 1));
  tick(w, {0, 1, 2});
  w->统计方式列表框->setCurrentRow(1);
  EXPECT_EQ(rows(work()).size(), 31 * 12);
  EXPECT_EQ(rows(work()).last().split(' ')[0].left(2), u("XT"));
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-01-2026-03-31"));
  EXPECT_TRUE(screenshot(w, "sales_statistics_month.png"));
}

}  // namespace
