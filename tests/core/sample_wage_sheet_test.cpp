// The sample wage sheet that the first run renames to the current month is a saved
// grid; the wage window can only load it when it keeps the sheet's shape.
#include <QStringList>

#include "platform/files/program_dir.h"
#include "platform/ui/grid.h"
#include "support/program_dir_fixture.h"

namespace {

QStringList row_texts(const platform::ui::Grid& g, int row) {
  QStringList texts;
  for (int c = 0; c < g.column_count(); ++c) texts << g.text(row, c);
  return texts;
}

TEST(SampleWageSheet, LoadsAsASheetOfTheManagementStructure) {
  platform::ui::Grid g;
  ASSERT_TRUE(g.load_from_file(platform::files::ys_dir() + "/gzk/管理人员2008年8月"))
      << g.last_error().toStdString();
  ASSERT_EQ(g.fixed_rows(), 2);
  ASSERT_GE(g.row_count(), 4);
  const int last = g.row_count() - 1;
  const int net = g.column_count() - 1;
  EXPECT_EQ(g.text(0, 0), "姓  名");
  EXPECT_EQ(g.text(0, net), "应发小计");
  EXPECT_EQ(row_texts(g, 1).mid(1, net - 1), (QStringList{"基本工资", "岗位工资", "绩效奖金", "交通补贴",
                                                          "养老保险", "医疗保险", "个人所得税"}));
  EXPECT_EQ(g.text(last, 0), "合计");
  // Net pay is pay minus deductions, and the total row sums every column.
  for (int r = 2; r < last; ++r) {
    double pay = 0;
    for (int c = 1; c <= 4; ++c) pay += g.text(r, c).toDouble();
    for (int c = 5; c <= 7; ++c) pay -= g.text(r, c).toDouble();
    EXPECT_DOUBLE_EQ(g.text(r, net).toDouble(), pay) << g.text(r, 0).toStdString();
  }
  for (int c = 1; c <= net; ++c) {
    double sum = 0;
    for (int r = 2; r < last; ++r) sum += g.text(r, c).toDouble();
    EXPECT_DOUBLE_EQ(g.text(last, c).toDouble(), sum) << c;
  }
  EXPECT_TRUE(g.read_only(last, 1));
  EXPECT_TRUE(g.read_only(1, 1));
}

}  // namespace
