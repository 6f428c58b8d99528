#include "statistics/commission_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "core/shared/commission_mode.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "statistics/statistics_hub_window.h"
#include "statistics/statistics_module.h"
#include "statistics/tier_windows.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "statistics_test_support.h"
#include "support/dialog_script_check.h"
#include "support/grid_rows.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace statistics;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using statistics_test::at;

// The window over a month of sales of three persons (2026-03), the staff list
// tcyg.edb naming them.
class CommissionWindowTest : public statistics_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(QDir(dir_).mkpath("rsk"));
    ASSERT_TRUE(QDir(dir_).mkpath("tck"));
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(path("rsk/tcyg.edb"),
                                           {{"提成人", FieldType::kText, 10}, {"方案", FieldType::kInt, 0}},
                                           statistics_test::password()));
    {
      Table staff(path("rsk/tcyg.edb"), statistics_test::password());
      for (const char* name : {"张三", "李四", "王五"}) ASSERT_TRUE(staff.append({u(name), 2}));
    }
    make_year_tables(sales_folder(), 2026);
    Table headers(sales_folder() + "/" + documents::document_header_table_name(QDate(2026, 1, 1)),
                  statistics_test::password());
    Table lines(sales_folder() + "/" + documents::document_line_table_name(QDate(2026, 1, 1)),
                statistics_test::password());
    const char* persons[] = {"张三", "李四", "王五"};
    const char* goods[] = {"衬衫", "长裤", "夹克", "T恤"};
    for (int i = 0; i < 24; ++i) {
      documents::DocumentHeader h;
      h.date = at(2026, 3, 1 + i, 10);
      h.month = 3;
      h.number = QString::fromLatin1(i % 5 == 4 ? "PF2603" : "LS2603") + QString::number(i + 1).rightJustified(2, u'0');
      h.partner = i % 5 == 4 ? u("东方服饰") : u("零售客户");
      h.person = u(persons[i % 3]);
      for (int k = 0; k < 1 + i % 3; ++k) {
        documents::DocumentLine l;
        l.date = h.date;
        l.month = 3;
        l.number = h.number;
        l.partner = h.partner;
        l.name = u(goods[(i + k) % 4]);
        l.amount = 100 + 10 * ((i * 7 + k) % 9);
        l.person = h.person;
        l.commission_rate = 0.02;
        l.commission_amount = l.amount * 0.02;
        l.commission_link = i % 2 == 0 ? u("老王") : (i % 3 == 0 ? u("小李") : QString());
        h.amount += l.amount;
        h.commission += l.commission_amount;
        ASSERT_TRUE(lines.append(documents::document_line_values(l)));
      }
      h.settlement = QStringLiteral("%1$%2$%3$0$0$0")
                         .arg(platform::text::to_text(h.amount), platform::text::to_text(h.amount - 50), "50");
      ASSERT_TRUE(headers.append(documents::document_header_values(h)));
    }
    session_.table_password = statistics_test::password();
    session_.sales_folder = sales_folder();
    session_.staff_folder = path("rsk");
    session_.commission_folder = path("tck");
  }
  CommissionWindow* open() {
    auto* window = new CommissionWindow(session_);
    window->open_non_modal(&host_);
    window->resize(1100, 700);
    QApplication::processEvents();
    return window;
  }
  static void choose(CommissionWindow* w, CommissionWay way, int method) {
    (way == CommissionWay::kDetail ? w->单选框1 : w->单选框2)->click();
    w->方法框->setCurrentIndex(method);
    w->method_chosen(method);
  }
  // The linked persons 老王 (fixed 0.1 of 张三's documents) and 小李 (tiered 0.05).
  void make_links() {
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(path("tck/glyg.edb"),
                                           {{"名称", FieldType::kText, 22}, {"提成人", FieldType::kText, 10},
                                            {"比例", FieldType::kText, 10}},
                                           statistics_test::password()));
    ASSERT_TRUE(platform::db::create_table(path("tck/fcbl.edb"),
                                           {{"类别", FieldType::kText, 10}, {"起点", FieldType::kText, 10},
                                            {"最高", FieldType::kText, 10}, {"降低", FieldType::kText, 10},
                                            {"比例", FieldType::kText, 10}},
                                           statistics_test::password()));
    Table links(path("tck/glyg.edb"), statistics_test::password());
    ASSERT_TRUE(links.append({u("老王"), u("张三"), u("固定比例")}));
    ASSERT_TRUE(links.append({u("小李"), u("李四"), u("分段比例")}));
    Table ratios(path("tck/fcbl.edb"), statistics_test::password());
    ASSERT_TRUE(ratios.append({u("固定比例"), "", "", "", "0.1"}));
    ASSERT_TRUE(ratios.append({u("分段比例"), "0", "100000", "", "0.05"}));
  }
  static QStringList cells(const platform::ui::Grid* grid) { return tessaro_test::grid_rows(grid); }
  static QStringList column(const platform::ui::Grid* grid, int c) {
    QStringList out;
    for (int r = 0; r < grid->row_count(); ++r) out << grid->text(r, c);
    return out;
  }

};

TEST_F(CommissionWindowTest, DetailForAllPersonsAndSummaryForOne) {
  CommissionWindow* w = open();
  EXPECT_EQ(w->windowTitle(), u("提成综合统计"));
  EXPECT_EQ(w->标签4->text(), u("提成综合统计"));
  EXPECT_EQ(w->提成人框->count(), 4);
  EXPECT_EQ(w->提成人框->itemText(0), u("所有提成人"));
  EXPECT_EQ(w->提成人框->currentIndex(), -1);
  w->日期框1->setDate(QDate(2026, 3, 1));

  choose(w, CommissionWay::kDetail, 0);
  w->提成人框->setCurrentIndex(0);
  w->run_statistics();
  platform::ui::Grid* g = w->提成统计表;
  EXPECT_EQ(w->report_title(), u("提成统计表"));
  EXPECT_EQ(g->fixed_rows(), 2);
  EXPECT_EQ(g->column_count(), 7);
  EXPECT_EQ(g->text(1, 3), u("现收"));
  // Three blocks of eight documents: heading, rows, 累计.
  EXPECT_EQ(g->row_count(), 2 + 3 * 10);
  EXPECT_EQ(g->text(2, 0), u("张三"));
  EXPECT_TRUE(g->bold(2, 0));
  EXPECT_EQ(g->alignment(2, 0), platform::ui::kAlignLeft);
  EXPECT_EQ(g->text(11, 0), u("累计"));
  EXPECT_EQ(g->background(11, 3), 0xECEDEC);
  EXPECT_EQ(g->text(3, 4), u("50"));
  EXPECT_TRUE(screenshot(w, "commission_by_document.png"));

  choose(w, CommissionWay::kSummary, 0);
  w->提成人框->setCurrentIndex(2);
  w->run_statistics();
  EXPECT_EQ(w->report_title(), u("李四提成汇总表"));
  EXPECT_EQ(column(g, 0), (QStringList{u("商品名称"), u("长裤"), u("夹克"), u("衬衫"), u("T恤"), u("累计")}));
  EXPECT_TRUE(screenshot(w, "commission_by_goods_one_person.png"));
}

// The person box is typed into: after "所有提成人" was chosen, a name typed over
// it is the person the run reports and titles, as it is after any other item;
// the report never shows every person under a box that names one. Blanks typed
// around the name (a space key, an input method's full-width blank) are no part
// of it: the same person, the same report.
TEST_F(CommissionWindowTest, ANameTypedOverTheAllPersonsItemIsThePersonReported) {
  CommissionWindow* w = open();
  w->日期框1->setDate(QDate(2026, 3, 1));
  for (CommissionWay way : {CommissionWay::kSummary, CommissionWay::kDetail}) {
    QStringList clean_report;
    for (const char* typed_name : {"李四", " 李四 ", "　李四　", "  李四"}) {
      choose(w, way, 0);
      w->提成人框->setCurrentIndex(0);
      w->提成人框->lineEdit()->selectAll();
      QTest::keyClick(w->提成人框->lineEdit(), Qt::Key_Delete);
      // Keys for the blanks, the name as an input method commits it.
      tessaro_test::type_text(w->提成人框->lineEdit(), u(typed_name));
      ASSERT_EQ(w->提成人框->currentText(), u(typed_name));
      w->统计->click();
      const QString title = way == CommissionWay::kSummary ? u("李四提成汇总表") : u("李四提成统计表");
      EXPECT_EQ(w->report_title(), title) << typed_name;
      // No person rows: the one person's rows and one 累计 row.
      const QStringList first = column(w->提成统计表, 0);
      EXPECT_FALSE(first.contains(u("张三"))) << typed_name;
      EXPECT_EQ(first.count(u("累计")), 1) << typed_name;
      if (clean_report.isEmpty()) {
        clean_report = cells(w->提成统计表);
        EXPECT_GT(w->提成统计表->row_count(), 4);
      }
      EXPECT_EQ(cells(w->提成统计表), clean_report) << typed_name;
    }
  }
}

// A person stored with a blank at the end (an older list), chosen from the list, is
// that person as stored: his lines and his title, not those of the name without it.
TEST_F(CommissionWindowTest, APersonStoredWithABlankAndChosenIsThatPerson) {
  {
    Table staff(path("rsk/tcyg.edb"), statistics_test::password());
    ASSERT_TRUE(staff.append({u("赵六 "), 2}));
    Table lines(sales_folder() + "/" + documents::document_line_table_name(QDate(2026, 1, 1)),
                statistics_test::password());
    documents::DocumentLine l;
    l.date = at(2026, 3, 5, 10);
    l.month = 3;
    l.number = u("LS260399");
    l.partner = u("零售客户");
    l.name = u("围巾");
    l.amount = 60;
    l.person = u("赵六 ");
    l.commission_amount = 3;
    ASSERT_TRUE(lines.append(documents::document_line_values(l)));
  }
  CommissionWindow* w = open();
  w->日期框1->setDate(QDate(2026, 3, 1));
  choose(w, CommissionWay::kSummary, 0);
  w->提成人框->setFocus();
  w->提成人框->setCurrentIndex(0);
  for (int i = 0; i < 4; ++i) QTest::keyClick(w->提成人框, Qt::Key_Down);
  ASSERT_EQ(w->提成人框->currentText(), u("赵六 "));
  w->统计->click();
  EXPECT_EQ(w->report_title(), u("赵六 提成汇总表"));
  EXPECT_EQ(column(w->提成统计表, 0), (QStringList{u("商品名称"), u("围巾"), u("累计")}));
  EXPECT_EQ(column(w->提成统计表, 1), (QStringList{u("销售总额"), u("60"), u("60")}));
}

// A refused run changes nothing; the person method empties and disables the
// person box, and a goods summary after it asks for a person.
TEST_F(CommissionWindowTest, RefusalsLeaveTheLastRun) {
  CommissionWindow* w = open();
  w->日期框1->setDate(QDate(2026, 3, 1));
  choose(w, CommissionWay::kSummary, 2);
  EXPECT_FALSE(w->提成人框->isEnabled());
  EXPECT_EQ(w->提成人框->currentText(), QString());
  w->run_statistics();
  EXPECT_EQ(w->report_title(), u("提成汇总表"));
  const int rows = w->提成统计表->row_count();
  EXPECT_EQ(rows, 1 + 3 * 3);

  w->日期框1->setDate(QDate(2026, 4, 1));
  script_.press(MessageAnswer::kOk);
  w->run_statistics();
  w->日期框1->setDate(QDate(2026, 3, 1));
  choose(w, CommissionWay::kSummary, 0);
  EXPECT_TRUE(w->提成人框->isEnabled());
  script_.press(MessageAnswer::kOk);
  w->run_statistics();
  ASSERT_EQ(script_.shown_texts(), (QStringList{u("时间填列错误，请修改"), u("请选择提成人！")}));
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kError);
  EXPECT_EQ(script_.shown()[1].icon, MessageIcon::kQuestion);
  EXPECT_EQ(script_.shown()[1].title, u("提示"));
  EXPECT_EQ(w->提成统计表->row_count(), rows);
  EXPECT_EQ(w->report_title(), u("提成汇总表"));
  EXPECT_EQ(w->year(), 2026);
}

// Under scheme "2" the hub's 提成统计表 opens this window, modal and without a parent.
TEST_F(CommissionWindowTest, HubOpensItUnderTheAreaAndGoodsScheme) {
  ASSERT_TRUE(core::write_commission_mode(path("tck"), "2"));
  session_.rights = {{u("销售统计")}, {1}};
  StatisticsHubWindow* hub = open_statistics_module(session_, {&host_, QRect(0, 0, 600, 400)});
  QWidget* parent = &host_;
  QString persons;
  script_.drive_modal_as<CommissionWindow>([&](CommissionWindow& w) {
    parent = w.parentWidget();
    persons = w.提成人框->itemText(3);
  });
  hub->超级按钮314->click();
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(persons, u("王五"));
}

// The tier window: tiers read once when it opens; by goods for all persons the
// 累计 rows carry the tier commission of each person's total.
TEST_F(CommissionWindowTest, TierWindowReportsTierCommissions) {
  using platform::db::FieldType;
  ASSERT_TRUE(platform::db::create_table(path("tck/zetc.edb"),
                                         {{"起点", FieldType::kText, 10}, {"终点", FieldType::kText, 10},
                                          {"提成比例", FieldType::kText, 10}},
                                         statistics_test::password()));
  {
    Table tiers(path("tck/zetc.edb"), statistics_test::password());
    ASSERT_TRUE(tiers.append({"0", "1000", "0.01"}));
    ASSERT_TRUE(tiers.append({"1000", "100000", "0.03"}));
  }
  auto* w = new TierCommissionWindow(session_);
  w->open_non_modal(&host_);
  w->resize(1100, 700);
  EXPECT_EQ(w->tiers().size(), 2u);
  EXPECT_EQ(w->提成人框->itemText(0), u("所有提成人"));
  EXPECT_EQ(w->方法框->count(), 3);
  w->日期框1->setDate(QDate(2026, 3, 1));
  w->方法框->setCurrentIndex(0);
  w->提成人框->setCurrentIndex(0);
  w->run_commission_statistics();
  EXPECT_EQ(w->commission_title(), u("提成汇总表"));
  platform::ui::Grid* g = w->提成统计表;
  EXPECT_EQ(g->text(1, 0), u("张三"));
  int total_row = 2;
  while (total_row < g->row_count() && g->text(total_row, 0) != u("累计")) ++total_row;
  ASSERT_LT(total_row, g->row_count());
  const double sales = g->number(total_row, 1);
  EXPECT_GT(sales, 1000);
  EXPECT_DOUBLE_EQ(g->number(total_row, 2), platform::text::round_to(sales * 0.03, 2));
  EXPECT_TRUE(screenshot(w, "tier_commission_by_goods.png"));
}

// The business-extra window: printing before a run says so and prints nothing;
// a run by linked person, then with 预览 "假" the report goes to the printer.
TEST_F(CommissionWindowTest, BusinessExtraWindowSharesAndPrints) {
  make_links();
  auto* w = new BusinessExtraWindow(session_);
  w->open_non_modal(&host_);
  w->resize(1100, 700);
  EXPECT_EQ(w->提成人框->count(), 3);
  EXPECT_EQ(w->提成统计表->text(0, 0), u("关联人名称"));
  EXPECT_EQ(w->split_ratios().fixed_ratio, u("0.1"));

  const QString before = platform::print::last_output_pdf();
  script_.press(MessageAnswer::kOk);
  w->print_report();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("当前没有可打印的内容。")});
  EXPECT_EQ(platform::print::last_output_pdf(), before);

  w->日期框1->setDate(QDate(2026, 3, 1));
  w->方法框->setCurrentIndex(2);
  w->method_chosen(2);
  w->run_share_statistics();
  EXPECT_EQ(w->share_title(), u("分成表"));
  platform::ui::Grid* g = w->提成统计表;
  ASSERT_EQ(g->row_count(), 3);
  EXPECT_EQ(g->text(0, 0), u("姓名"));
  EXPECT_EQ(g->text(1, 0), u("老王"));
  EXPECT_DOUBLE_EQ(g->number(1, 2), platform::text::round_to(g->number(1, 1) * 0.1, 2));
  EXPECT_EQ(g->text(2, 0), u("小李"));
  EXPECT_DOUBLE_EQ(g->number(2, 2), platform::text::round_to(g->number(2, 1) * 0.05, 2));
  EXPECT_TRUE(g->bold(1, 0));
  EXPECT_TRUE(screenshot(w, "business_extra_by_link.png"));

  ASSERT_TRUE(platform::settings::ini_write(path("tck/dycc.ini"), u("提成统计表"), u("预览"), u("假")));
  w->print_report();
  EXPECT_NE(platform::print::last_output_pdf(), before);
  EXPECT_TRUE(QFile::exists(platform::print::last_output_pdf())) << platform::print::last_output_pdf().toStdString();
}

// A link chosen from the list, renamed in the set-up (its posted lines carried with
// it) while the window stayed open: 统计 says the name is gone and lists the links of
// now, instead of a report of nothing under the old name; under the new name it reports.
TEST_F(CommissionWindowTest, ALinkRenamedSinceItWasChosenIsSaidAndListedAnew) {
  make_links();
  auto* w = new BusinessExtraWindow(session_);
  w->open_non_modal(&host_);
  w->日期框1->setDate(QDate(2026, 3, 1));
  w->方法框->setCurrentIndex(0);
  w->method_chosen(0);
  w->提成人框->setCurrentIndex(1);
  ASSERT_EQ(w->提成人框->currentText(), u("老王"));
  {
    Table links(path("tck/glyg.edb"), statistics_test::password());
    ASSERT_TRUE(links.replace(platform::db::eq(u("名称"), u("老王")), u("名称"), QVariant(u("老汪"))));
    Table lines(sales_folder() + "/" + documents::document_line_table_name(QDate(2026, 1, 1)),
                statistics_test::password());
    ASSERT_TRUE(lines.replace(platform::db::eq(u("提成关联"), u("老王")), u("提成关联"), QVariant(u("老汪"))));
  }
  const QStringList before = cells(w->提成统计表);
  script_.press(MessageAnswer::kOk);
  w->统计->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("业务附加“老王”已不存在，请重新选择")});
  EXPECT_EQ(cells(w->提成统计表), before);
  QStringList listed;
  for (int i = 0; i < w->提成人框->count(); ++i) listed << w->提成人框->itemText(i);
  EXPECT_EQ(listed, (QStringList{u("所有关联人"), u("老汪"), u("小李")}));
  EXPECT_EQ(w->提成人框->currentText(), QString());

  w->提成人框->setCurrentIndex(1);
  w->统计->click();
  EXPECT_EQ(w->share_title(), u("老汪分成表"));
  EXPECT_EQ(column(w->提成统计表, 0).last(), u("累计"));
}

// A window left open while the commission set-up saves other tiers or ratios (on
// another workstation over the same data): its next run counts those of the
// tables, not the ones read when it opened.
TEST_F(CommissionWindowTest, ARunCountsTheTiersAndRatiosSavedSinceTheWindowOpened) {
  make_links();
  using platform::db::FieldType;
  ASSERT_TRUE(platform::db::create_table(
      path("tck/zetc.edb"),
      {{"起点", FieldType::kText, 10}, {"终点", FieldType::kText, 10}, {"提成比例", FieldType::kText, 10}},
      statistics_test::password()));
  {
    Table tiers(path("tck/zetc.edb"), statistics_test::password());
    ASSERT_TRUE(tiers.append({"0", "100000", "0.01"}));
  }
  auto* tier = new TierCommissionWindow(session_);
  tier->open_non_modal(&host_);
  auto* share = new BusinessExtraWindow(session_);
  share->open_non_modal(&host_);
  {
    Table tiers(path("tck/zetc.edb"), statistics_test::password());
    ASSERT_TRUE(tiers.replace(platform::db::eq(u("提成比例"), u("0.01")), u("提成比例"), u("0.03")));
    Table ratios(path("tck/fcbl.edb"), statistics_test::password());
    ASSERT_TRUE(ratios.replace(platform::db::eq(u("比例"), u("0.1")), u("比例"), u("0.2")));
  }
  platform::db::close_all_tables();

  tier->日期框1->setDate(QDate(2026, 3, 1));
  tier->方法框->setCurrentIndex(0);
  tier->提成人框->setCurrentIndex(0);
  tier->run_commission_statistics();
  platform::ui::Grid* g = tier->提成统计表;
  int total_row = 2;
  while (total_row < g->row_count() && g->text(total_row, 0) != u("累计")) ++total_row;
  ASSERT_LT(total_row, g->row_count());
  EXPECT_DOUBLE_EQ(g->number(total_row, 2), platform::text::round_to(g->number(total_row, 1) * 0.03, 2));

  share->日期框1->setDate(QDate(2026, 3, 1));
  share->方法框->setCurrentIndex(2);
  share->method_chosen(2);
  share->run_share_statistics();
  g = share->提成统计表;
  ASSERT_EQ(g->row_count(), 3);
  EXPECT_EQ(g->text(1, 0), u("老王"));
  EXPECT_DOUBLE_EQ(g->number(1, 2), platform::text::round_to(g->number(1, 1) * 0.2, 2));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// Each commission window beside a second copy of itself: each runs on its own
// period and person into scratch tables of its own, keeps its report while the
// other runs, and runs the same again after the other has closed.
TEST_F(CommissionWindowTest, EachWindowBesideASecondCopyKeepsItsOwnRun) {
  make_links();
  struct Kind {
    const char* name;
    std::function<CommissionForm*()> make;
    std::function<void(CommissionForm*)> run;
  };
  const Kind kinds[] = {
      {"commission",
       [&] { return new CommissionWindow(session_); },
       [](CommissionForm* w) {
         auto* c = static_cast<CommissionWindow*>(w);
         choose(c, CommissionWay::kSummary, 0);
         c->run_statistics();
       }},
      {"tier",
       [&] { return new TierCommissionWindow(session_); },
       [](CommissionForm* w) {
         w->方法框->setCurrentIndex(0);
         static_cast<TierCommissionWindow*>(w)->run_commission_statistics();
       }},
      {"business extra",
       [&] { return new BusinessExtraWindow(session_); },
       [](CommissionForm* w) {
         w->方法框->setCurrentIndex(0);
         static_cast<BusinessExtraWindow*>(w)->run_share_statistics();
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    CommissionForm* first = kind.make();
    CommissionForm* second = kind.make();
    for (CommissionForm* w : {first, second}) {
      w->open_non_modal(&host_);
      w->resize(1100, 700);
    }
    QApplication::processEvents();
    // The first: 1–15 March, the first person; the second: 16–31 March, the second.
    first->日期框1->setDate(QDate(2026, 3, 1));
    first->日期框2->setDate(QDate(2026, 3, 15));
    first->提成人框->setCurrentIndex(1);
    second->日期框1->setDate(QDate(2026, 3, 16));
    second->提成人框->setCurrentIndex(2);
    kind.run(first);
    const QStringList report = cells(first->提成统计表);
    ASSERT_GT(report.size(), 2);
    kind.run(second);
    EXPECT_NE(cells(second->提成统计表), report);
    EXPECT_EQ(cells(first->提成统计表), report);
    EXPECT_NE(first->period().all_table, second->period().all_table);
    EXPECT_NE(first->period().one_table, second->period().one_table);
    EXPECT_EQ(first->period().end, QDate(2026, 3, 15));

    const CommissionPeriod closed = second->period();
    second->force_close();
    QApplication::processEvents();
    for (const QString& table : {closed.all_table, closed.one_table})
      EXPECT_FALSE(platform::db::table_file_exists(table)) << table.toStdString();
    kind.run(first);
    EXPECT_EQ(cells(first->提成统计表), report);
    first->force_close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

}  // namespace

// A click on the way already on (the mouse, or the radio's own key) keeps the
// method the user chose in its list; the other way lists its own methods with
// none chosen, and the run goes by the method shown.
TEST_F(CommissionWindowTest, ClickingTheWayAlreadyOnKeepsTheChosenMethod) {
  CommissionWindow* w = open();
  QTest::mouseClick(w->单选框2, Qt::LeftButton);
  ASSERT_EQ(w->方法框->count(), 3);
  w->方法框->setFocus();
  QTest::keyClick(w->方法框, Qt::Key_Down);
  QTest::keyClick(w->方法框, Qt::Key_Down);
  ASSERT_EQ(w->方法框->currentIndex(), 1);
  QTest::mouseClick(w->单选框2, Qt::LeftButton);
  w->单选框2->setFocus();
  QTest::keyClick(w->单选框2, Qt::Key_Space);
  EXPECT_EQ(w->方法框->currentIndex(), 1);
  EXPECT_EQ(w->方法框->currentText(), u("按单位汇总"));
  QTest::mouseClick(w->单选框1, Qt::LeftButton);
  EXPECT_EQ(w->方法框->count(), 2);
  EXPECT_EQ(w->方法框->currentIndex(), -1);
  QTest::mouseClick(w->单选框2, Qt::LeftButton);
  EXPECT_EQ(w->方法框->count(), 3);
  EXPECT_EQ(w->方法框->currentIndex(), -1);
}

namespace {

// Arrows in a period box's calendar only move; Escape leaves the date the box
// showed, in each of the three commission windows.
TEST_F(CommissionWindowTest, ArrowsInAPeriodCalendarThenEscapeKeepTheDate) {
  const std::function<CommissionForm*()> windows[] = {
      [&] { return new CommissionWindow(session_); },
      [&] { return new TierCommissionWindow(session_); },
      [&] { return new BusinessExtraWindow(session_); },
  };
  for (const auto& make : windows) {
    CommissionForm* w = make();
    w->open_non_modal(&host_);
    SCOPED_TRACE(w->windowTitle().toStdString());
    for (QDateEdit* box : {w->日期框1, w->日期框2}) {
      const QDate shown = box->date();
      EXPECT_EQ(statistics_test::arrows_then_escape(box), shown);
    }
    w->close();
  }
}

}  // namespace
