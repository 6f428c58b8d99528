// The wage statistics: month ranges, per structure (month totals only) and per
// staff member, and the window's refusals and result grid.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "wages/payroll/statistics_window.h"
#include "wages/payroll/wage_statistics.h"
#include "support/typing.h"
#include "wages_test_support.h"

namespace {

using namespace wages;
using platform::ui::MessageAnswer;

class WageStatisticsTest : public wages_test::RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    platform::db::Table t(wage_files_.records, wage_files_.password);
    // Months 2 to 6 of 2026 (and month 4 of 2025) for two structures.
    for (int month = 2; month <= 6; ++month) {
      for (const auto& [structure, people] : {std::pair{"门店", QStringList{u("王丽"), u("赵敏")}},
                                              std::pair{"管理人员", QStringList{u("张敏")}}}) {
        double total = 0;
        for (const QString& person : people) {
          const double amount = 1000 * month + person.size();
          total += amount;
          ASSERT_TRUE(t.append({true, u(structure), 2026, month, person, amount}));
        }
        ASSERT_TRUE(t.append({false, u(structure), 2026, month, kMonthTotalName, total}));
      }
    }
    ASSERT_TRUE(t.append({true, u("门店"), 2025, 4, u("王丽"), 99999.0}));
    ASSERT_TRUE(t.close());
  }
  // The window over both structures, its range 2026, months 2 to 6.
  std::unique_ptr<StatisticsWindow> open_months_2_to_6() {
    auto w = std::make_unique<StatisticsWindow>(wage_files_, QStringList{u("管理人员"), u("门店")});
    w->resize(900, 600);
    w->show();
    QApplication::processEvents();
    w->查询起年->setText(u("2026"));
    w->查询起月->setText(u("2"));
    w->查询尾月->setText(u("6"));
    return w;
  }
};

TEST_F(WageStatisticsTest, RangesCountTheirMonthsOnlyPerStructureAndPerPerson) {
  StatisticsRange range;
  ASSERT_TRUE(statistics_range_refusal(u("2026"), u("3"), u("5"), &range).isEmpty());
  // Month totals only: 门店 3–5 is (3002 + 3002) + (4002 + 4002) + (5002 + 5002).
  EXPECT_EQ(summary_by_structure(wage_files_, range, {u("门店"), u("管理人员")}),
            (SummaryRows{{u("2026"), u("3"), u("门店"), kMonthTotalName, u("24012")},
                         {u("2026"), u("3"), u("管理人员"), kMonthTotalName, u("12006")}}));
  EXPECT_EQ(summary_by_structure(wage_files_, range, {u("管理人员")}).size(), 1);
  EXPECT_EQ(structure_summary_title(u("2026"), u("3"), u("5")), u("2026年3到5月所有分类工资汇总表"));
  EXPECT_EQ(structure_summary_title(u("2026"), u("3"), u("3")), u("2026年3月所有结构工资汇总表"));
  EXPECT_EQ(staff_summary_title(u("2026"), u("3"), u("5")), u("2026年3到5月员工工资汇总表"));

  EXPECT_EQ(summary_by_staff(wage_files_, range, {u("赵敏"), u("王丽"), u("孙伟")}, QString()),
            (SummaryRows{{u("2026"), u("3"), u("门店"), u("赵敏"), u("12006")},
                         {u("2026"), u("3"), u("门店"), u("王丽"), u("12006")}}));
  const SummaryRows one = summary_by_staff(wage_files_, range, {u("王丽")}, u("门店"));
  ASSERT_EQ(one.size(), 3);
  EXPECT_EQ(one[2], (QStringList{u("2026"), u("5"), u("门店"), u("王丽"), u("5002")}));
  EXPECT_TRUE(summary_by_staff(wage_files_, range, {u("王丽")}, u("管理人员")).isEmpty());

  for (const auto& [year, first, last, message] :
       {std::tuple{"", "3", "5", "请填写统计年"}, std::tuple{"2026", "", "5", "请填写统计开始月"},
        std::tuple{"2026", "3", "", "请填写统计结束月"}, std::tuple{"二六", "3", "5", "工资年度"},
        std::tuple{"2026", "13", "13", "开始月份"}, std::tuple{"2026", "5", "3", "开始月份"}}) {
    EXPECT_TRUE(statistics_range_refusal(u(year), u(first), u(last), &range).startsWith(u(message))) << message;
  }
}

TEST_F(WageStatisticsTest, TheWindowListsOnePersonByMonthUnderTheirName) {
  const std::unique_ptr<StatisticsWindow> window = open_months_2_to_6();
  StatisticsWindow& w = *window;
  script_.press_on(kChooseStaffForStatistics, MessageAnswer::kOk);
  QTest::mouseClick(w.按钮1, Qt::LeftButton);
  QTest::mouseClick(w.按钮4, Qt::LeftButton);
  ASSERT_EQ(w.所有员工列表->count(), 8);
  w.所有员工列表->setCurrentRow(2);  // 王丽
  QTest::mouseClick(w.超级按钮9, Qt::LeftButton);
  QTest::mouseClick(w.按钮1, Qt::LeftButton);
  EXPECT_EQ(w.标签6->text(), u("王丽工资汇总表"));
  ASSERT_EQ(w.工资查询->row_count(), 6);
  EXPECT_EQ(w.工资查询->text(5, 4), u("6002"));
  screenshot(&w, u("wage_statistics.png"));
  // Taken back, the name stands once in the pickable list.
  w.管辖员工列表->setCurrentRow(0);
  QTest::mouseClick(w.超级按钮10, Qt::LeftButton);
  EXPECT_EQ(w.所有员工列表->findItems(u("王丽"), Qt::MatchExactly).size(), 1);
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  EXPECT_EQ(w.标签6->text(), u("2026年2到6月所有分类工资汇总表"));
  EXPECT_EQ(w.工资查询->text(1, 2), u("管理人员"));
  EXPECT_EQ(w.工资查询->text(2, 4), u("40020"));
}

// The range boxes take numbers as people type them (full-width digits, blanks,
// a leading zero); the title names the range in its plain form.
TEST_F(WageStatisticsTest, TheRangeBoxesTakeNumbersAsPeopleTypeThem) {
  StatisticsWindow w(wage_files_, {u("管理人员"), u("门店")});
  w.resize(900, 600);
  w.show();
  QApplication::processEvents();
  for (const auto& [box, typed] : {std::pair{w.查询起年, "２０２６"}, std::pair{w.查询起月, " 02"},
                                   std::pair{w.查询尾月, "６ "}}) {
    box->clear();
    tessaro_test::type_text(box, u(typed));
  }
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().isEmpty()) << script_.shown_texts().value(0).toStdString();
  EXPECT_EQ(w.标签6->text(), u("2026年2到6月所有分类工资汇总表"));
  ASSERT_EQ(w.工资查询->row_count(), 3);
  EXPECT_EQ(w.工资查询->text(2, 4), u("40020"));
}

// The structure filter as people type it: a name typed with a blank at an end is
// the structure it names, not a structure of no wages (an empty result would read
// as months nobody was paid); a name chosen from the list is that structure.
TEST_F(WageStatisticsTest, AStructureTypedWithBlanksIntoTheFilterIsThatStructure) {
  const std::unique_ptr<StatisticsWindow> window = open_months_2_to_6();
  StatisticsWindow& w = *window;
  QTest::mouseClick(w.按钮4, Qt::LeftButton);
  for (const char* name : {"王丽", "赵敏"}) {
    w.所有员工列表->setCurrentItem(w.所有员工列表->findItems(u(name), Qt::MatchExactly).value(0));
    QTest::mouseClick(w.超级按钮9, Qt::LeftButton);
  }
  ASSERT_EQ(w.管辖员工列表->count(), 2);
  for (const char* typed : {"门店 ", " 门店", "门店"}) {
    SCOPED_TRACE(typed);
    w.组合框1->setEditText(QString());
    tessaro_test::type_text(w.组合框1->lineEdit(), u(typed));
    QTest::mouseClick(w.按钮1, Qt::LeftButton);
    ASSERT_EQ(w.工资查询->row_count(), 3);
    EXPECT_EQ(w.工资查询->text(1, 3), u("王丽"));
    EXPECT_EQ(w.工资查询->text(1, 4), u("20010"));
  }
  EXPECT_TRUE(script_.shown_texts().isEmpty());
}

// A wage record table that cannot be read is said, naming it: an empty summary
// would read as months in which nobody was paid.
TEST_F(WageStatisticsTest, AnUnreadableRecordTableIsSaidNotShownAsNoWages) {
  {
    QFile file(wage_files_.records);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(file.write(QByteArray(4096, 'x')), 0);
  }
  StatisticsWindow w(wage_files_, {u("管理人员"), u("门店")});
  w.show();
  QApplication::processEvents();
  w.查询起年->setText(u("2026"));
  w.查询起月->setText(u("2"));
  w.查询尾月->setText(u("6"));
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  ASSERT_EQ(script_.shown_texts().size(), 1);
  EXPECT_TRUE(script_.shown_texts().last().contains(u("gzjl.edb"))) << script_.shown_texts().last().toStdString();

  QTest::mouseClick(w.按钮4, Qt::LeftButton);
  w.所有员工列表->setCurrentRow(2);
  QTest::mouseClick(w.超级按钮9, Qt::LeftButton);
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w.按钮1, Qt::LeftButton);
  ASSERT_EQ(script_.shown_texts().size(), 2);
  EXPECT_TRUE(script_.shown_texts().last().contains(u("gzjl.edb")));
}

}  // namespace
