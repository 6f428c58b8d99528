// "资金单据查询": a year's finance documents by month, day, type, number and unit in
// the window's own work tables; every query shows its own result or nothing.
#include "statistics/funds_query.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/shared/busy_window.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "statistics/funds_query_window.h"
#include "statistics_test_support.h"
#include "support/busy_closes.h"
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

struct Document {
  QDateTime date;
  const char* number;
  const char* unit;
  double amount;
  const char* content;
  const char* composite;
};

class FundsQueryTest : public statistics_test::StatisticsTablesTest {
 protected:
  void SetUp() override {
    StatisticsTablesTest::SetUp();
    platform::text::set_clock_for_tests(at(2026, 3, 31, 9, 0));
    for (const char* folder : {"cwk", "khk", "gyk"}) ASSERT_TRUE(QDir(dir_).mkpath(u(folder)));
    write_documents(2026, {{at(2026, 3, 5), "SH0001", "华联商厦", 100, "三月货款", "张三$李四$月初结清$0"},
                           {at(2026, 3, 5), "ZX0002", "工商银行", 50, "取现", "王五$李四"},
                           {at(2026, 3, 10), "ZY0003", "工商银行", 60, "存款", "王五$李四$$6"},
                           {at(2026, 3, 10), "ST0004", "房东", 30, "其他收入", ""},
                           {at(2026, 3, 10), "FH0005", "白马批发", 80, "付货款", "张三$李四$$3"},
                           {at(2026, 3, 10), "XZ0006", "工商银行", 5, "", ""},
                           {at(2026, 3, 20), "SH0007", "华联商厦", 70, "", ""},
                           {at(2026, 4, 2), "SH0008", "华联商厦", 90, "", ""}});
    write_documents(2025, {{at(2025, 3, 5), "SH9001", "华联商厦", 10, "", ""}});
    write_names("khk/khsz.edb", {u("华联商厦"), u("白马批发"), u("华联商厦")});
    write_names("gyk/gysz.edb", {u("白马批发"), u("广州面料"), u("广州面料")});
    session_.table_password = statistics_test::password();
    session_.finance_documents_folder = path("cwk");
    session_.customer_folder = path("khk");
    session_.supplier_folder = path("gyk");
    host_.setGeometry(100, 100, 900, 600);
  }
  void TearDown() override {
    statistics_test::close_test_windows();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    StatisticsTablesTest::TearDown();
  }

  // The finance document table of a year, with the fields the finance documents
  // window writes.
  void write_documents(int year, const QList<Document>& documents) {
    const QString table = funds_year_table(path("cwk"), year);
    ASSERT_TRUE(platform::db::create_table(table,
                                           {{u("日期"), FieldType::kDateTime, 0},
                                            {u("单据号"), FieldType::kText, 20},
                                            {u("单位名"), FieldType::kText, 30},
                                            {u("金额"), FieldType::kDouble, 0},
                                            {u("内容"), FieldType::kText, 100},
                                            {u("综合"), FieldType::kText, 100}},
                                           statistics_test::password()));
    Table t(table, statistics_test::password());
    for (const Document& d : documents)
      ASSERT_TRUE(t.append({d.date, u(d.number), u(d.unit), d.amount, u(d.content), u(d.composite)}));
    ASSERT_TRUE(t.close());
  }
  void write_names(const char* table, const QStringList& names) {
    ASSERT_TRUE(platform::db::create_table(path(u(table)), {{u("单位名称"), FieldType::kText, 30}},
                                           statistics_test::password()));
    Table t(path(u(table)), statistics_test::password());
    for (const QString& name : names) ASSERT_TRUE(t.append({name}));
    ASSERT_TRUE(t.close());
  }

  FundsQueryWindow* open_window() {
    auto* w = new FundsQueryWindow(session_);
    w->open_non_modal(&host_);
    return w;
  }
  static QStringList grid_numbers(FundsQueryWindow* w) {
    QStringList numbers;
    for (int row = 1; row < w->商品头表->row_count(); ++row) numbers << w->商品头表->text(row, 1);
    return numbers;
  }
  static QStringList listed_numbers(FundsQueryWindow* w) {
    QStringList numbers;
    for (int i = 0; i < w->单据列表框->count(); ++i) numbers << w->单据列表框->item(i)->text();
    return numbers;
  }
  // A mouse click on the number's row, as a user picks it: the row is current
  // before it is selected.
  static void choose(QListWidget* list, int number) {
    QListWidgetItem* item = list->item(number - 1);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(list->currentItem(), item);
  }
  static QRadioButton* radio_of(FundsQueryWindow* w, const QString& caption) {
    for (QRadioButton* r : {w->单选框7, w->单选框1, w->单选框2, w->单选框3, w->单选框4, w->单选框5, w->单选框6})
      if (r->text() == caption) return r;
    return nullptr;
  }

  core::Session session_;
  QWidget host_;
  platform::ui::DialogScript script_;
};

// A type chosen before any month is refused with "选择月份" (information) and
// still applies to the next month and day queries.
TEST_F(FundsQueryTest, ATypeChosenBeforeTheMonthFiltersTheMonthAndTheDay) {
  struct Case {
    const char* radio;
    QStringList month;  // March
    QStringList day;    // March 10
  };
  const QList<Case> cases = {
      {"所有", {"SH0001", "ZX0002", "ZY0003", "ST0004", "FH0005", "XZ0006", "SH0007"}, {"ZY0003", "ST0004", "FH0005", "XZ0006"}},
      {"银行单", {"ZX0002", "ZY0003"}, {"ZY0003"}},
      {"收货款", {"SH0001", "SH0007"}, {}},
      {"付货款", {"FH0005"}, {"FH0005"}},
      {"职工借款", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    FundsQueryWindow* w = open_window();
    const bool all = u(c.radio) == u("所有");
    if (!all) script_.press(MessageAnswer::kOk);
    radio_of(w, u(c.radio))->click();
    if (!all) {
      EXPECT_EQ(script_.shown().back().text, kFundsChooseMonthForType);
      EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);
    }
    choose(w->月列表框, 3);
    EXPECT_EQ(grid_numbers(w), c.month);
    EXPECT_EQ(listed_numbers(w), c.month);
    choose(w->日列表框, 10);
    EXPECT_EQ(grid_numbers(w), c.day);
    w->force_close();
  }
}

// The type radios after a month narrow what the grid shows of the work table;
// "所有" only clears the filter, and the next month query shows every type.
TEST_F(FundsQueryTest, TypeRadiosNarrowTheLoadedMonthAndAllWaitsForTheNextQuery) {
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  const QStringList march = grid_numbers(w);
  ASSERT_EQ(march.size(), 7);
  w->单选框6->click();
  EXPECT_EQ(grid_numbers(w), (QStringList{"ZX0002", "ZY0003"}));
  EXPECT_EQ(listed_numbers(w), march);  // the list keeps every number of the work table
  w->单选框1->click();
  EXPECT_EQ(grid_numbers(w), (QStringList{"SH0001", "SH0007"}));
  w->单选框7->click();
  EXPECT_EQ(w->type_filter(), QString());
  EXPECT_EQ(grid_numbers(w), (QStringList{"SH0001", "SH0007"}));
  choose(w->月列表框, 4);
  choose(w->月列表框, 3);
  EXPECT_EQ(grid_numbers(w), march);
  // A day then a type: the day's table is narrowed.
  choose(w->日列表框, 5);
  w->单选框6->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"ZX0002"});
}

// A month queried under one type still holds every type: another type chosen
// afterwards shows its documents, in the month and in a day of it, never an empty
// grid as though the month had none.
TEST_F(FundsQueryTest, AnotherTypeAfterAFilteredMonthShowsItsDocuments) {
  FundsQueryWindow* w = open_window();
  script_.press(MessageAnswer::kOk);
  w->单选框1->click();  // 收货款, before any month
  choose(w->月列表框, 3);
  ASSERT_EQ(grid_numbers(w), (QStringList{"SH0001", "SH0007"}));
  w->单选框2->click();  // 付货款
  EXPECT_EQ(grid_numbers(w), QStringList{"FH0005"});
  w->单选框6->click();  // 银行单
  EXPECT_EQ(grid_numbers(w), (QStringList{"ZX0002", "ZY0003"}));
  choose(w->日列表框, 10);
  EXPECT_EQ(grid_numbers(w), QStringList{"ZY0003"});
  EXPECT_EQ(listed_numbers(w), QStringList{"ZY0003"});
  w->单选框2->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"FH0005"});
}

// The day and type steps answer for the year the year box shows: after the year
// changed they read that year's month, never the month queried under the year before.
TEST_F(FundsQueryTest, DayAndTypeStepsFollowTheYearShown) {
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  ASSERT_EQ(grid_numbers(w).size(), 7);
  w->年编辑框->setValue(2025);
  choose(w->日列表框, 5);
  EXPECT_EQ(grid_numbers(w), QStringList{"SH9001"});
  w->单选框1->click();  // 收货款
  EXPECT_EQ(grid_numbers(w), QStringList{"SH9001"});
  w->年编辑框->setValue(2026);
  w->单选框6->click();  // 银行单, day 5 of March 2026
  EXPECT_EQ(grid_numbers(w), QStringList{"ZX0002"});
}

// Alt+F4 twice on the busy window and on the query window while a month, a day or a
// type is read into the grid: both stay, and the grid shows the whole result.
TEST_F(FundsQueryTest, NeitherWindowGoesWhileAQueryRuns) {
  QPointer<FundsQueryWindow> w = open_window();
  const struct {
    const char* name;
    std::function<void()> query;
    QStringList numbers;
  } queries[] = {
      {"month", [&] { choose(w->月列表框, 3); }, {"SH0001", "ZX0002", "ZY0003", "ST0004", "FH0005", "XZ0006", "SH0007"}},
      {"day", [&] { choose(w->日列表框, 5); }, {"SH0001", "ZX0002"}},
      {"type", [&] { w->单选框6->click(); }, {"ZX0002"}},
  };
  for (const auto& query : queries) {
    SCOPED_TRACE(query.name);
    ASSERT_TRUE(tessaro_test::survives_busy_closes(w, query.query));
    ASSERT_TRUE(w);
    EXPECT_EQ(grid_numbers(w), query.numbers);
  }
}

// A year without a table: the month query ends with the caption row alone and the
// busy flag cleared, so the next query runs; the earlier year's documents never
// show as this query's result.
TEST_F(FundsQueryTest, AMissingYearShowsNothingAndTheNextQueryRuns) {
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  ASSERT_EQ(grid_numbers(w).size(), 7);
  w->年编辑框->setValue(2024);
  choose(w->月列表框, 4);
  EXPECT_EQ(w->商品头表->row_count(), 1);
  EXPECT_EQ(w->单据列表框->count(), 0);
  EXPECT_EQ(core::timer_period(w->时钟1), 0);
  w->年编辑框->setValue(2025);
  choose(w->月列表框, 3);
  EXPECT_EQ(grid_numbers(w), QStringList{"SH9001"});
  // The day query of a month whose year had no table finds nothing either.
  w->年编辑框->setValue(2024);
  choose(w->月列表框, 5);
  choose(w->日列表框, 5);
  EXPECT_EQ(w->商品头表->row_count(), 1);
  script_.press(MessageAnswer::kOk);
  w->月列表框->setCurrentRow(-1);
  w->月列表框->clearSelection();
  choose(w->日列表框, 6);
  EXPECT_EQ(script_.shown().back().text, kFundsChooseMonthFirst);
}

TEST_F(FundsQueryTest, UnitQueriesAccumulateTheListAndAMissingYearShowsNothing) {
  FundsQueryWindow* w = open_window();
  script_.press(MessageAnswer::kOk);
  w->按钮3->click();
  EXPECT_EQ(script_.shown().back().text, kFundsChooseMonthForUnit);
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kQuestion);
  choose(w->月列表框, 3);
  w->组合框1->setEditText(u("华联商厦"));
  w->按钮3->click();
  EXPECT_EQ(grid_numbers(w), (QStringList{"SH0001", "SH0007"}));
  w->组合框1->setEditText(u("白马批发"));
  w->按钮3->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"FH0005"});
  const QStringList both = listed_numbers(w);
  EXPECT_EQ(both.mid(both.size() - 3), (QStringList{"SH0001", "SH0007", "FH0005"}));
  EXPECT_EQ(both.size(), 10);  // the month's seven before them
  w->年编辑框->setValue(2024);
  w->组合框1->setEditText(u("华联商厦"));
  w->按钮3->click();
  EXPECT_EQ(w->商品头表->row_count(), 1);
}

TEST_F(FundsQueryTest, UnitListsHoldEachNameOnceAndNoSupplierThatIsACustomer) {
  FundsQueryWindow* w = open_window();
  script_.press(MessageAnswer::kOk);
  emit w->组合框1->aboutToDropDown();
  EXPECT_EQ(script_.shown_texts(), QStringList{kFundsChoosePartnerKind});
  auto items = [w] {
    QStringList texts;
    for (int i = 0; i < w->组合框1->count(); ++i) texts << w->组合框1->itemText(i);
    return texts;
  };
  w->单选框8->click();
  emit w->组合框1->aboutToDropDown();
  EXPECT_EQ(items(), (QStringList{u("华联商厦"), u("白马批发")}));
  w->单选框9->click();
  emit w->组合框1->aboutToDropDown();
  EXPECT_EQ(items(), QStringList{u("广州面料")});
  EXPECT_FALSE(w->单选框6->isChecked() || w->单选框7->isChecked());  // the two groups stay apart
}

// Blanks typed around a number or a unit's name are no part of it, and a number
// typed with the input method on (full-width letters and digits) is the plain
// number: the same documents are found.
TEST_F(FundsQueryTest, BlanksAroundATypedNumberOrUnitAreNoPartOfIt) {
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  for (const char* number : {" SH0008 ", "SH0008  ", "　SH0008", "ＳＨ０００８", "　ＳＨ0008 "}) {
    // A query that finds nothing leaves the grid as it was: it shows March's first.
    choose(w->月列表框, 4);
    choose(w->月列表框, 3);
    ASSERT_NE(grid_numbers(w), QStringList{"SH0008"});
    w->指定编号框->clear();
    QTest::mouseClick(w->指定编号框, Qt::LeftButton);
    tessaro_test::type_text(w->指定编号框, u(number));
    w->按钮1->click();
    EXPECT_EQ(grid_numbers(w), QStringList{"SH0008"}) << number;
  }
  for (const char* unit : {" 华联商厦 ", "华联商厦　"}) {
    w->组合框1->clearEditText();
    tessaro_test::type_text(w->组合框1->lineEdit(), u(unit));
    ASSERT_EQ(w->组合框1->currentText(), u(unit));
    w->按钮3->click();
    EXPECT_EQ(grid_numbers(w), (QStringList{"SH0001", "SH0007"})) << unit;
  }
}

// A customer stored with a blank at the end, chosen from the list, is that customer
// as stored: his documents, not those of the name without the blank.
TEST_F(FundsQueryTest, AUnitStoredWithABlankAndChosenIsThatUnit) {
  write_documents(2026, {{at(2026, 3, 5), "SH0011", "东方服饰 ", 100, "", ""},
                         {at(2026, 3, 6), "SH0012", "东方服饰", 70, "", ""}});
  write_names("khk/khsz.edb", {u("华联商厦"), u("东方服饰 ")});
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  w->单选框8->click();
  emit w->组合框1->aboutToDropDown();
  w->组合框1->setFocus();
  w->组合框1->setCurrentIndex(0);
  QTest::keyClick(w->组合框1, Qt::Key_Down);
  ASSERT_EQ(w->组合框1->currentText(), u("东方服饰 "));
  w->按钮3->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"SH0011"});
}

// A finance document numbered by hand keeps its number as typed, full-width letters
// and digits of an input method left on included: typed again as it stands, or as
// the plain number it shows, the query finds it.
TEST_F(FundsQueryTest, ANumberStoredFullWidthIsFoundTypedEitherWay) {
  {
    Table t(funds_year_table(path("cwk"), 2026), statistics_test::password());
    ASSERT_TRUE(t.append({at(2026, 4, 3), u("ＳＨ０００９"), u("华联商厦"), 40.0, u(""), u("")}));
    ASSERT_TRUE(t.close());
  }
  FundsQueryWindow* w = open_window();
  for (const char* number : {"ＳＨ０００９", " SH0009", "ＳＨ0009"}) {
    // A query that finds nothing leaves the grid as it was: it shows March's first.
    choose(w->月列表框, 4);
    choose(w->月列表框, 3);
    ASSERT_NE(grid_numbers(w), QStringList{u("ＳＨ０００９")});
    w->指定编号框->clear();
    QTest::mouseClick(w->指定编号框, Qt::LeftButton);
    tessaro_test::type_text(w->指定编号框, u(number));
    w->按钮1->click();
    EXPECT_EQ(grid_numbers(w), QStringList{u("ＳＨ０００９")}) << number;
  }
}

TEST_F(FundsQueryTest, ByNumberAndTheDocumentsDetails) {
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  w->指定编号框->setText("SH0008");  // April: found in the year, whatever month is chosen
  w->按钮1->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"SH0008"});
  EXPECT_EQ(listed_numbers(w), QStringList{"SH0008"});
  w->指定编号框->setText("SH000");
  w->按钮1->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"SH0008"});

  choose(w->月列表框, 4);
  choose(w->月列表框, 3);
  struct Case {
    int row;
    const char* content, *handler, *maker, *note;
  };
  const Case cases[] = {{1, "三月货款", "张三", "李四", "月初结清"},
                        {2, "取现", "王五", "李四", ""},  // two parts fill two boxes
                        {4, "其他收入", "", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    w->商品头表->set_current_cell(c.row, 0);
    EXPECT_EQ(w->提示信息框->toPlainText(), u(c.content));
    EXPECT_EQ(w->经手框->text(), u(c.handler));
    EXPECT_EQ(w->制单人框->text(), u(c.maker));
    EXPECT_EQ(w->备注框->text(), u(c.note));
  }
  w->商品头表->set_current_cell(1, 0);
  EXPECT_TRUE(screenshot(w, "funds_query_month.png"));
  EXPECT_EQ(w->商品头表->text(1, 0), platform::text::date_text(at(2026, 3, 5, 0, 0)));
  EXPECT_EQ(w->商品头表->text(1, 3), "100");
  EXPECT_EQ(w->商品头表->column_width(4), 0);
  EXPECT_EQ(w->商品头表->column_width(5), 0);
}

// The window the search by number empties repaints before the search goes on: the
// hub under it closed meanwhile (a size change of the main window closes the hubs)
// takes the window with it only once the click's slot has returned, never while the
// slot still writes the found document into its grid.
TEST_F(FundsQueryTest, TheWindowIsNotFreedWhileItsSearchRepaints) {
  auto* hub = new platform::ui::FormWindow(u("统计管理综合"), QSize(400, 300));
  hub->setAttribute(Qt::WA_DeleteOnClose);
  hub->show();
  QPointer<platform::ui::FormWindow> hub_alive(hub);
  QPointer<FundsQueryWindow> w = new FundsQueryWindow(session_);
  w->open_non_modal(hub);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  bool in_slot = false;
  bool freed_in_slot = false;
  QObject::connect(w, &QObject::destroyed, [&] { freed_in_slot = in_slot; });
  w->指定编号框->setText("SH0008");
  // The close runs in the repaint of the search, and so does the delete it posts.
  QTimer::singleShot(0, hub, [hub] {
    hub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  in_slot = true;
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  in_slot = false;
  EXPECT_FALSE(freed_in_slot);
  ASSERT_TRUE(w) << "the window went under its own slot";
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(grid_numbers(w), QStringList{"SH0008"});
  QTest::qWait(20);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(hub_alive.isNull());
}

// Two windows side by side query other months into tables of their own; closing
// one leaves the other's.
TEST_F(FundsQueryTest, TwoWindowsKeepTheirOwnWorkTables) {
  FundsQueryWindow* first = open_window();
  FundsQueryWindow* second = open_window();
  EXPECT_NE(first->work_tables().month, second->work_tables().month);
  EXPECT_NE(first->work_tables().day, second->work_tables().day);
  EXPECT_NE(first->work_tables().unit, second->work_tables().unit);
  choose(first->月列表框, 3);
  choose(second->月列表框, 4);
  choose(first->日列表框, 5);
  EXPECT_EQ(grid_numbers(first), (QStringList{"SH0001", "ZX0002"}));
  EXPECT_EQ(grid_numbers(second), QStringList{"SH0008"});
  second->force_close();
  first->单选框6->click();
  EXPECT_EQ(grid_numbers(first), QStringList{"ZX0002"});
}

}  // namespace

// The unit box is filled again each time its list drops down: what the user typed
// or chose before stays in the box (a name of the list or not), whether the popup
// opens by Alt+Down or by the mouse, and the query finds that unit's documents.
TEST_F(FundsQueryTest, OpeningTheUnitListKeepsWhatTheBoxHolds) {
  FundsQueryWindow* w = open_window();
  choose(w->月列表框, 3);
  w->单选框8->click();
  QComboBox* box = w->组合框1;
  struct Case {
    const char* unit;
    QStringList numbers;
  };
  for (const Case& c : {Case{"白马批发", {"FH0005"}}, Case{"房东", {"ST0004"}}}) {
    box->setFocus();
    box->clearEditText();
    tessaro_test::type_text(box->lineEdit(), u(c.unit));
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    EXPECT_EQ(box->currentText(), u(c.unit));
    w->按钮3->click();
    EXPECT_EQ(grid_numbers(w), c.numbers) << c.unit;
  }
  // A name chosen from the list stays when the list is opened again.
  box->setCurrentIndex(box->findText(u("白马批发")));
  box->showPopup();
  box->hidePopup();
  EXPECT_EQ(box->currentText(), u("白马批发"));
  w->按钮3->click();
  EXPECT_EQ(grid_numbers(w), QStringList{"FH0005"});
}
