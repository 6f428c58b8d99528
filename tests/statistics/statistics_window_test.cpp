#include "statistics/statistics_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QTest>

#include "core/shared/busy_window.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "statistics/statistics_module.h"
#include "statistics_test_support.h"
#include "support/busy_closes.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using statistics_test::at;
using statistics_test::Line;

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
    session_ = c;
  }
  void TearDown() override {
    statistics_test::close_test_windows();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    StatisticsTablesTest::TearDown();
  }
  StatisticsWindow* open(StatisticsKind kind) {
    auto* window = new StatisticsWindow(kind, session_);
    window->open_non_modal(&host_);
    return window;
  }
  // A day typed into a period box and taken with Enter, as the user applies a period.
  static void take_date(QDateEdit* box, const QDate& date) {
    box->setDate(date);
    QTest::keyClick(box, Qt::Key_Return);
  }
  void tick(StatisticsWindow* w, const QList<int>& sources) {
    for (int i = 0; i < w->单据来源列表框->count(); ++i) w->单据来源列表框->set_checked(i, sources.contains(i));
  }
  QStringList tree_entries(platform::ui::Tree* tree) {
    QStringList out;
    for (int i = 0; i < tree->count(); ++i) out << tree->text(i);
    return out;
  }

  // Items of the quick goods lookup: the text shown and the goods number kept.
  static void list_goods(StatisticsWindow* w, const QList<QPair<QString, QString>>& items) {
    QList<platform::ui::TreeItemData> entries;
    for (const auto& item : items) entries << platform::ui::TreeItemData{item.first};
    const QSignalBlocker quiet(w->明细树型框);
    w->明细树型框->set_items(entries);
    for (int i = 0; i < items.size(); ++i) w->明细树型框->set_value(i, items[i].second);
  }

  QWidget host_;
  DialogScript script_;
  core::Session session_;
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
  EXPECT_EQ(w->year().year_letters, u("bjbf"));
  EXPECT_EQ(w->year().lines_table_path, sales_folder() + u("\\bjbfspltw.edb"));

  platform::db::Table lookup(w->work_files().lookup_table, statistics_test::password());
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
  EXPECT_FALSE(platform::db::table_file_exists(w->work_files().work_table));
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
    // The refusals come after the busy window of the gathering: the real box stands
    // over the statistics window.
    tessaro_test::RealDialogs script;
    if (c.refusal) script.press(MessageAnswer::kOk);
    w->标签3->setText(u("  商品销售综合统计表"));
    tick(w, c.sources);
    w->统计方式列表框->setCurrentRow(1);
    EXPECT_EQ(script.shown_texts(), c.refusal ? QStringList{u(c.refusal)} : QStringList{});
    if (c.refusal) {
      EXPECT_EQ(script.shown()[0].icon, c.icon);
      EXPECT_EQ(script.shown()[0].owner, w->windowTitle());
    }
    EXPECT_EQ(w->标签3->text(), u(c.title));
    EXPECT_EQ(core::timer_period(w->时钟1), 0);
  }
  // All three: the returns negated after the sale, the mode's entries in the tree.
  EXPECT_EQ(rows(w->work_files().work_table), (QStringList{"LS260331t1 1 10 2", "XT260331t1 -1 -5 -1"}));
  EXPECT_EQ(w->gathered().range_title, u("商品批零区段"));
  EXPECT_EQ(tree_entries(w->分类目录树型框), (QStringList{u("全部商品"), u("指定商品")}));
  EXPECT_FALSE(w->图片框1->isVisible());
  EXPECT_EQ(w->统计表->row_count(), 1);

  // A click on a source empties the results and the gathered tables, and no mode
  // stays chosen, so the same mode gathers again at once.
  w->单据来源列表框->set_checked(0, false);
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  EXPECT_EQ(w->统计表->row_count(), 0);
  EXPECT_EQ(w->分类目录树型框->count(), 0);
  EXPECT_EQ(rows(w->work_files().work_table), QStringList{});
  EXPECT_EQ(rows(w->work_files().full_copy), QStringList{});
  w->单据来源列表框->set_checked(0, true);
  w->统计方式列表框->setCurrentRow(0);
  EXPECT_EQ(rows(w->work_files().work_table).size(), 2);
  EXPECT_EQ(tree_entries(w->分类目录树型框), QStringList{u("指定类别")});
}

// A date change or a refusal leaves no mode chosen: a click on the mode that was
// chosen gathers the new period at once.
TEST_F(StatisticsWindowTest, AModeGathersAgainAfterADateChangeOrARefusal) {
  post(sales_folder(), {{at(2026, 3, 30), "LS260330t1"}, {at(2026, 3, 31), "LS260331t1"}});
  StatisticsWindow* w = open(StatisticsKind::kSales);
  tick(w, {0});
  w->统计方式列表框->setCurrentRow(1);
  EXPECT_EQ(rows(w->work_files().work_table).size(), 1);
  take_date(w->日期框1, QDate(2026, 3, 30));
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  w->统计方式列表框->setCurrentRow(1);
  EXPECT_EQ(rows(w->work_files().work_table).size(), 2);
  EXPECT_EQ(w->gathered().start, QDate(2026, 3, 30));

  // Refused each time it is chosen, the old gathering kept.
  take_date(w->日期框1, QDate(2026, 4, 2));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w->统计方式列表框->setCurrentRow(1);
  w->统计方式列表框->setCurrentRow(1);
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("时间填写错误，请修改"), u("时间填写错误，请修改")}));
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  EXPECT_EQ(w->gathered().start, QDate(2026, 3, 30));
  take_date(w->日期框1, QDate(2026, 3, 31));
  w->统计方式列表框->setCurrentRow(1);
  EXPECT_EQ(rows(w->work_files().work_table), QStringList{"LS260331t1 1 10 2"});
}

// The sales window follows the year of the box that changed; the purchase window
// keeps the start date's year. Either way a period over the turn of the year is
// gathered from both years.
TEST_F(StatisticsWindowTest, YearOfTheTablesFollowsTheDateBoxes) {
  post(sales_folder(), {{at(2026, 12, 30), "PF261230t1"}, {at(2027, 1, 2), "XD270102t1"}});
  post(purchase_folder(), {{at(2026, 12, 30), "CG261230t1"}, {at(2027, 1, 2), "RT270102t1"}});
  StatisticsWindow* sales = open(StatisticsKind::kSales);
  take_date(sales->日期框1, QDate(2026, 12, 1));
  EXPECT_EQ(sales->year().year_letters, u("bjbf"));
  take_date(sales->日期框2, QDate(2027, 1, 15));
  EXPECT_EQ(sales->year().year_letters, u("bjbg"));
  EXPECT_EQ(sales->标签5->text(), u("时间范围：2026-12-01-2027-01-15"));
  tick(sales, {1});
  sales->统计方式列表框->setCurrentRow(2);
  EXPECT_EQ(rows(sales->work_files().work_table), (QStringList{"PF261230t1 1 10 2", "XD270102t1 1 10 2"}));
  EXPECT_EQ(tree_entries(sales->分类目录树型框), (QStringList{u("所有单位"), u("指定单位")}));

  StatisticsWindow* purchase = open(StatisticsKind::kPurchase);
  take_date(purchase->日期框1, QDate(2026, 12, 1));
  take_date(purchase->日期框2, QDate(2027, 1, 15));
  EXPECT_EQ(purchase->year().year_letters, u("bjbf"));
  EXPECT_EQ(purchase->year().header_table_path, purchase_folder() + u("\\bjbfspltt.edb"));
  script_.press(MessageAnswer::kOk);
  purchase->统计方式列表框->setCurrentRow(0);
  ASSERT_EQ(script_.shown_texts(), QStringList{u("没有选择单据来源")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kInformation);
  tick(purchase, {0, 1});
  purchase->统计方式列表框->setCurrentRow(0);
  EXPECT_EQ(purchase->标签3->text(), u("商品入库区段一级统计表"));
  EXPECT_EQ(rows(purchase->work_files().work_table), (QStringList{"CG261230t1 1 10 2", "RT270102t1 -1 -10 2"}));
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
  EXPECT_EQ(rows(w->work_files().work_table).size(), 31 * 12);
  EXPECT_EQ(rows(w->work_files().work_table).last().split(' ')[0].left(2), u("XT"));
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-01-2026-03-31"));
  EXPECT_TRUE(screenshot(w, "sales_statistics_month.png"));
}

// Alt+F4 twice on the busy window and on the statistics window while a month is
// gathered: both stay, the gathering completes into the window.
TEST_F(StatisticsWindowTest, NeitherWindowGoesWhileAMonthIsGathered) {
  QList<Line> month;
  for (int day = 1; day <= 31; ++day) {
    for (int i = 0; i < 4; ++i) {
      month << Line{at(2026, 3, day, 9 + i), QStringLiteral("LS2603%1t%2").arg(day, 2, 10, QChar('0')).arg(i + 1),
                    1.0, 50.0, 12.5, QStringLiteral("A%1").arg(100 + i, 3, 10, QChar('0')), u("客户")};
    }
  }
  post(sales_folder(), month);
  QPointer<StatisticsWindow> w = open(StatisticsKind::kSales);
  w->日期框1->setDate(QDate(2026, 3, 1));
  tick(w, {0, 1, 2});
  ASSERT_TRUE(tessaro_test::survives_busy_closes(w, [&] { w->统计方式列表框->setCurrentRow(1); }));
  ASSERT_TRUE(w);
  EXPECT_EQ(rows(w->work_files().work_table).size(), 31 * 4);
  EXPECT_GT(w->分类目录树型框->count(), 0);
}

// A month of sales over goods of several classes and customers of the sample data.
class StatisticsViewsTest : public StatisticsWindowTest {
 protected:
  void post_month() {
    auto line = [](int day, const char* number, const char* goods, const char* goods_class, const char* partner,
                   double quantity, double amount, double profit) {
      Line l{at(2026, 3, day), u(number), quantity, amount, profit, u(goods), u(partner)};
      l.goods_class = u(goods_class);
      return l;
    };
    post(sales_folder(), {line(2, "LS260302t1", "A001", "服装\\男士服装", "王丽华", 2, 200, 80),
                          line(3, "PF260303t1", "B001", "裤子\\男裤", "陈志远", 5, 400, 100),
                          line(4, "LS260304t1", "A002", "服装\\男士休闲", "王丽华", 3, 10, 1),
                          line(5, "PF260305t1", "A001", "服装\\男士服装", "陈志远", 1, 100, 40),
                          line(6, "LS260306t1", "C001", "服装鞋帽", "默认", 1, 50, 5),
                          line(7, "XT260307t1", "A002", "服装\\男士休闲", "王丽华", 1, 4, 1)});
    post(purchase_folder(), {line(2, "CG260302t1", "A001", "服装\\男士服装", "广州白马男装有限公司", 10, 800, 0),
                             line(3, "RT260303t1", "A001", "服装\\男士服装", "广州白马男装有限公司", 2, 160, 0)});
  }
  StatisticsWindow* gathered(StatisticsKind kind, int mode) {
    StatisticsWindow* w = open(kind);
    w->resize(1100, 700);
    w->日期框1->setDate(QDate(2026, 3, 1));
    tick(w, kind == StatisticsKind::kSales ? QList<int>{0, 1, 2} : QList<int>{0, 1});
    w->统计方式列表框->setCurrentRow(mode);
    return w;
  }
  static QStringList grid_row(platform::ui::Grid* grid, int row) {
    QStringList out;
    for (int c = 0; c < grid->column_count(); ++c) out << grid->text(row, c);
    return out;
  }
  // Column 1 of the lines between the captions and 累计.
  static QStringList grid_keys(platform::ui::Grid* grid) {
    QStringList out;
    for (int r = 1; r + 1 < grid->row_count(); ++r) out << grid->text(r, 1);
    return out;
  }
  static int index_of(platform::ui::Tree* tree, const QString& text) {
    for (int i = 0; i < tree->count(); ++i) {
      if (tree->text(i) == text) return i;
    }
    return -1;
  }
};

// 商品统计: all goods at once; 指定商品 the lookup panel, then a goods item "N/M"
// of the detail tree takes the lines of goods number N exactly.
TEST_F(StatisticsViewsTest, SalesGoodsTableOfAllGoodsAndOfOneGoods) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kSales, 1);
  w->分类目录树型框->select(index_of(w->分类目录树型框, u("全部商品")));
  platform::ui::Grid* grid = w->统计表;
  ASSERT_EQ(grid->column_count(), 12);
  EXPECT_EQ(grid_row(grid, 0), (QStringList{u("序号"), u("商品编号"), u("商品名称"), u("颜色"), u("尺码"), u("数量"),
                                            u("单位"), u("均价"), u("金额"), u("成本"), u("利润"), u("实际编号")}));
  EXPECT_EQ(grid_keys(grid), (QStringList{"A001", "A002", "B001", "C001"}));
  EXPECT_EQ(grid_row(grid, 1), (QStringList{"1", "A001", u("衬衫"), "", "", "3", u("件"), "100", "300", "180", "120",
                                            "A00122"}));
  // The sale of 3 and the return of 1 gathered together: 2 for 6.
  EXPECT_EQ(grid_row(grid, 2)[7], "3");
  EXPECT_EQ(grid_row(grid, 5), (QStringList{"", u("累计"), "", "", "", "11", "", "", "756", "531", "225", ""}));
  EXPECT_TRUE(grid->caption(0, 5));
  EXPECT_EQ(grid->alignment(0, 5), platform::ui::kAlignCentre);
  EXPECT_EQ(grid->column_width(3), 0);
  EXPECT_EQ(grid->column_width(2), grid->width() * 24 / 100);
  EXPECT_EQ(w->report_caption(), u("2026年3月1日-2026年3月31日全部商品统计"));
  EXPECT_EQ(core::timer_period(w->时钟1), 0);
  EXPECT_TRUE(screenshot(w, "sales_statistics_all_goods.png"));

  w->分类目录树型框->select(index_of(w->分类目录树型框, u("指定商品")));
  EXPECT_FALSE(w->图片框1->isHidden());
  EXPECT_EQ(w->明细树型框->count(), 0);
  EXPECT_EQ(grid->row_count(), 1);

  // What the quick goods lookup lists.
  list_goods(w, {{u("a001/衬衫"), u("a001")}, {u("A001/衬衫"), u("A001")}});
  w->明细树型框->select(1);
  EXPECT_EQ(grid_keys(grid), QStringList{"A001"});
  EXPECT_EQ(w->report_caption(), u("2026年3月1日——2026年3月31日      统计对象：衬衫"));
  w->明细树型框->select(0);
  EXPECT_EQ(grid_keys(grid), QStringList{});
  EXPECT_EQ(grid_row(grid, 1)[1], u("累计"));
  EXPECT_EQ(core::timer_period(w->时钟1), 0);
}

// 分类汇总: the goods classes in the detail tree; a class takes its own lines and
// those of the classes below it, never a class whose title only begins like it.
TEST_F(StatisticsViewsTest, SalesGoodsTableOfAGoodsClass) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kSales, 0);
  w->分类目录树型框->select(0);
  EXPECT_EQ(w->明细树型框->text(0), u("服装"));
  EXPECT_EQ(w->明细树型框->count(), 17);
  EXPECT_EQ(w->统计表->row_count(), 1);

  w->明细树型框->select(0);
  EXPECT_EQ(w->class_path(), u("服装"));
  EXPECT_EQ(grid_keys(w->统计表), (QStringList{"A001", "A002"}));
  EXPECT_EQ(w->report_caption(), u("2026年3月1日——2026年3月31日      统计对象：服装"));
  EXPECT_TRUE(screenshot(w, "sales_statistics_class.png"));
  w->明细树型框->select(index_of(w->明细树型框, u("男士服装")));
  EXPECT_EQ(w->class_path(), u("服装\\男士服装"));
  EXPECT_EQ(grid_keys(w->统计表), QStringList{"A001"});
  w->明细树型框->select(index_of(w->明细树型框, u("男裤")));
  EXPECT_EQ(grid_keys(w->统计表), QStringList{"B001"});

  // While another operation of the window runs, a choice changes nothing.
  core::set_timer_period(w->时钟1, core::kBusyFlagPeriod);
  w->明细树型框->select(0);
  w->分类目录树型框->select(-1);
  EXPECT_EQ(grid_keys(w->统计表), QStringList{"B001"});
  core::set_timer_period(w->时钟1, 0);
}

// 单位排行: all partners ranked by name; 指定单位 lists "默认" and the customers,
// and a partner chosen there shows the goods of its documents.
TEST_F(StatisticsViewsTest, SalesPartnerRankingAndOnePartner) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kSales, 2);
  w->分类目录树型框->select(index_of(w->分类目录树型框, u("所有单位")));
  EXPECT_EQ(w->标签10->text(), u("统计对象：小类汇总"));
  ASSERT_EQ(w->统计表->column_count(), 5);
  EXPECT_EQ(grid_row(w->统计表, 0), (QStringList{u("序号"), u("单位名称"), u("金额合计"), u("成本合计"), u("利润合计")}));
  EXPECT_EQ(grid_row(w->统计表, 1), (QStringList{"1", u("陈志远"), "500", "360", "140"}));
  EXPECT_EQ(grid_keys(w->统计表), (QStringList{u("陈志远"), u("默认"), u("王丽华")}));
  EXPECT_EQ(grid_row(w->统计表, 4), (QStringList{"", u("累计"), "756", "531", "225"}));
  EXPECT_EQ(w->report_caption(), u("2026年3月1日-2026年3月31日所有单位统计"));

  w->分类目录树型框->select(index_of(w->分类目录树型框, u("指定单位")));
  platform::db::Table customers(path("khk/khsz.edb"), statistics_test::password());
  EXPECT_EQ(w->明细树型框->count(), customers.count() + 1);
  EXPECT_EQ(w->明细树型框->text(0), u("默认"));
  w->明细树型框->select(index_of(w->明细树型框, u("王丽华")));
  ASSERT_EQ(w->统计表->column_count(), 12);
  EXPECT_EQ(grid_keys(w->统计表), (QStringList{"A001", "A002"}));
  EXPECT_EQ(w->report_caption(), u("2026年3月1日——2026年3月31日      统计对象：王丽华"));
  w->明细树型框->select(0);
  EXPECT_EQ(grid_keys(w->统计表), QStringList{"C001"});
}

// The purchase window: nine goods columns, a three-column ranking, the suppliers
// only, and the lookup prompt is no goods.
TEST_F(StatisticsViewsTest, PurchaseWindowViews) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kPurchase, 1);
  w->分类目录树型框->select(0);
  ASSERT_EQ(w->统计表->column_count(), 9);
  EXPECT_EQ(grid_row(w->统计表, 1), (QStringList{"1", "A001", u("衬衫"), "", "", "8", u("件"), "80", "640"}));
  EXPECT_EQ(grid_row(w->统计表, 2), (QStringList{"", u("累计"), "", "", "", "8", "", "", "640"}));
  EXPECT_EQ(w->report_caption(), u("2026年3月1日-2026年3月31日      统计对象：全部商品"));

  w->分类目录树型框->select(1);
  list_goods(w, {{u("请输入商品快捷方式"), QString()}, {u("A001/衬衫"), u("A001")}});
  w->明细树型框->select(0);
  EXPECT_EQ(w->统计表->row_count(), 1);
  EXPECT_EQ(core::timer_period(w->时钟1), 0);
  w->明细树型框->select(1);
  EXPECT_EQ(grid_keys(w->统计表), QStringList{"A001"});
  EXPECT_EQ(w->report_caption(), u("2026年3月1日-2026年3月31日      统计对象：衬衫"));

  w->统计方式列表框->setCurrentRow(2);
  w->分类目录树型框->select(0);
  ASSERT_EQ(w->统计表->column_count(), 3);
  EXPECT_EQ(grid_row(w->统计表, 1), (QStringList{"1", u("广州白马男装有限公司"), "640"}));
  EXPECT_EQ(grid_row(w->统计表, 2), (QStringList{"", u("累计"), "640"}));
  w->分类目录树型框->select(1);
  platform::db::Table suppliers(path("gyk/gysz.edb"), statistics_test::password());
  EXPECT_EQ(w->明细树型框->count(), suppliers.count());
  EXPECT_EQ(w->明细树型框->text(0), u("广州白马男装有限公司"));
  w->明细树型框->select(0);
  EXPECT_EQ(w->report_caption(),
            u("2026年3月1日—2026年3月31日       统计对象：广州白马男装有限公司"));
  EXPECT_EQ(grid_keys(w->统计表), QStringList{"A001"});
}

}  // namespace

namespace {

// The period boxes' calendars: arrows inside only move (Escape leaves the period,
// the mode and the trees as they were); a day taken with Enter is a new period,
// which empties the trees and waits for the next mode.
TEST_F(StatisticsViewsTest, ArrowsInAPeriodCalendarChangeNothingUntilADayIsTaken) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kSales, 0);
  w->分类目录树型框->select(0);
  ASSERT_EQ(w->明细树型框->count(), 17);
  const QString period = w->标签5->text();
  QDateEdit* start = w->日期框1;
  QApplication::setActiveWindow(w);
  start->setFocus();
  QApplication::processEvents();
  const auto open_calendar = [start] {
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 6, start->height() / 2));
    QApplication::processEvents();
    return start->calendarWidget()->findChild<QTableView*>();
  };
  const auto in_calendar = [](QWidget* view, Qt::Key key) {
    QTest::keyClick(view, key);
    QApplication::processEvents();
  };
  QWidget* view = open_calendar();
  ASSERT_TRUE(view && start->calendarWidget()->isVisible());
  in_calendar(view, Qt::Key_Right);
  in_calendar(view, Qt::Key_Down);
  in_calendar(view, Qt::Key_Escape);
  EXPECT_EQ(start->date(), QDate(2026, 3, 1));
  EXPECT_EQ(w->标签5->text(), period);
  EXPECT_EQ(w->统计方式列表框->currentRow(), 0);
  EXPECT_EQ(w->明细树型框->count(), 17);

  view = open_calendar();
  ASSERT_TRUE(view);
  in_calendar(view, Qt::Key_Right);
  in_calendar(view, Qt::Key_Return);
  EXPECT_EQ(start->date(), QDate(2026, 3, 2));
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-02-2026-03-31"));
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  EXPECT_EQ(w->明细树型框->count(), 0);
}

// The quick goods lookup of 指定商品 finds the goods as the goods table holds them
// when Enter is pressed: one renamed, or added, since the window opened is found
// under its name of now, and one renamed is no longer found under the name it gave
// up. Each of the three ways that read the names (助记码, 商品名, 商品号) is typed.
TEST_F(StatisticsViewsTest, TheQuickLookupFindsTheGoodsAsTheyAreNow) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kSales, 1);
  w->分类目录树型框->select(index_of(w->分类目录树型框, u("指定商品")));
  ASSERT_FALSE(w->图片框1->isHidden());
  QString number, old_name;
  {
    platform::db::Table goods(path("spk/spkc.edb"), statistics_test::password());
    ASSERT_TRUE(goods.first() && !goods.eof());
    number = goods.text(u("商品编号"));
    old_name = goods.text(u("商品名称"));
    ASSERT_TRUE(goods.set_values({{u("商品名称"), u("更名商品甲")}, {u("助记码"), u("GMHDCS")}}));
    ASSERT_TRUE(goods.append({}));
    ASSERT_TRUE(goods.set_values({{u("商品编号"), u("ZX9001")}, {u("商品名称"), u("新到的外套")},
                                  {u("助记码"), u("XDDWT")}}));
    ASSERT_TRUE(goods.commit());
  }
  platform::db::close_all_tables();
  ASSERT_FALSE(number.isEmpty());
  const struct {
    const char* what;
    int way;  // 组合框1: 助记码, 商品名, 商品号
    QString key;
    QString number;  // the goods found; empty: none of these
  } cases[] = {
      {"改名后的名称", 1, u("更名商品甲"), number},
      {"改名后的助记码", 0, u("GMHDCS"), number},
      {"新增商品的名称", 1, u("新到的外套"), u("ZX9001")},
      {"新增商品的编号", 2, u("ZX9001"), u("ZX9001")},
      {"新增商品的助记码", 0, u("XDDWT"), u("ZX9001")},
      {"改名前的名称", 1, old_name, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->组合框1->setCurrentIndex(c.way);
    // Coming back to the box empties it (the window's own act on focus).
    w->快捷编辑框->clear();
    w->快捷编辑框->insert(c.key);  // as an input method commits it
    QTest::keyClick(w->快捷编辑框, Qt::Key_Return);
    QStringList found;
    for (int i = 0; i < w->明细树型框->count(); ++i) found << w->明细树型框->value_text(i);
    if (c.number.isEmpty()) {
      EXPECT_FALSE(found.contains(number)) << found.join(u',').toStdString();
    } else {
      EXPECT_TRUE(found.contains(c.number)) << found.join(u',').toStdString();
    }
  }
}

// The period boxes' own arrows only move the date shown: the period, the mode and
// the trees stay until the user's act (Enter, leaving the box); Escape puts back the
// date of the period applied.
TEST_F(StatisticsViewsTest, ArrowsInAPeriodBoxChangeNothingUntilTheDayIsTaken) {
  post_month();
  StatisticsWindow* w = gathered(StatisticsKind::kSales, 0);
  QApplication::setActiveWindow(w);
  const QString period = u("时间范围：2026-03-01-2026-03-31");
  ASSERT_EQ(w->标签5->text(), period);
  const auto select_class = [w] {
    w->分类目录树型框->select(0);
    ASSERT_EQ(w->明细树型框->count(), 17);
  };
  const auto unchanged = [&](QDateEdit* box, const QDate& shown) {
    EXPECT_EQ(box->date(), shown);
    EXPECT_EQ(w->标签5->text(), period);
    EXPECT_EQ(w->统计方式列表框->currentRow(), 0);
    EXPECT_EQ(w->明细树型框->count(), 17);
  };
  struct Case {
    const char* box;
    QList<Qt::Key> moves;
    QDate moved;
  };
  const Case cases[] = {{"日期框1", {Qt::Key_Up, Qt::Key_Up}, QDate(2026, 3, 3)},
                        {"日期框1", {Qt::Key_Up, Qt::Key_Down, Qt::Key_Up}, QDate(2026, 3, 2)},
                        {"日期框2", {Qt::Key_Down}, QDate(2026, 3, 30)},
                        {"日期框2", {Qt::Key_PageDown}, QDate(2026, 3, 21)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    QDateEdit* box = w->findChild<QDateEdit*>(u(c.box));
    ASSERT_TRUE(box);
    const QDate applied = box->date();
    select_class();
    box->setFocus();
    box->setCurrentSection(QDateTimeEdit::DaySection);
    for (Qt::Key key : c.moves) QTest::keyClick(box, key);
    unchanged(box, c.moved);
    QTest::keyClick(box, Qt::Key_Escape);
    unchanged(box, applied);
  }

  // Moved and taken with Enter: a new period, which empties the trees.
  w->日期框1->setFocus();
  w->日期框1->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(w->日期框1, Qt::Key_Up);
  QTest::keyClick(w->日期框1, Qt::Key_Return);
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-02-2026-03-31"));
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  EXPECT_EQ(w->明细树型框->count(), 0);

  // Moved and left with Tab: the same; the next mode gathers the period shown.
  w->统计方式列表框->setCurrentRow(0);
  select_class();
  // The gathering's busy window took the activation for a while.
  QApplication::setActiveWindow(w);
  w->日期框2->setFocus();
  w->日期框2->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(w->日期框2, Qt::Key_Down);
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-02-2026-03-31"));
  QTest::keyClick(w->日期框2, Qt::Key_Tab);
  EXPECT_EQ(w->标签5->text(), u("时间范围：2026-03-02-2026-03-30"));
  EXPECT_EQ(w->统计方式列表框->currentRow(), -1);
  w->统计方式列表框->setCurrentRow(0);
  EXPECT_EQ(w->gathered().start, QDate(2026, 3, 2));
  EXPECT_EQ(w->gathered().end, QDate(2026, 3, 30));
}

}  // namespace
