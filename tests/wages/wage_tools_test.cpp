// The tools around the month sheet: column fills, commission, the printed sheet
// and the wage strips.
#include <gtest/gtest.h>

#include <QDir>

#include "core/shared/print_settings.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"
#include "wages/payroll/wage_fill.h"
#include "wages/payroll/wage_print.h"
#include "wages/payroll/wage_strips.h"
#include "wages_test_support.h"

namespace {

using namespace wages;

// Column 0 holds the names, 1 and 2 the two pay items, 3 the deduction and 4 the net; rows 0 and 1
// are headers, 2 to 4 the members and 5 the total. Column 2 gives the fill tests three starting
// points: a number for 王丽, an empty cell for 陈志强 and letters for 赵敏. Nothing is totalled yet, so a
// test that needs nets calls total_sheet itself.
WageSheet sample_sheet() {
  WageSheet sheet = build_sheet_layout({{u("基本工资"), true}, {u("奖金"), true}, {u("社保"), false}},
                                       {u("王丽"), u("陈志强"), u("赵敏")});
  sheet.set_text(2, 2, u("1000"));
  sheet.set_text(4, 2, u("abc"));
  return sheet;
}

// The money check: every net is pay minus deductions, the total row the column
// sums, each amount as its cell shows it ("1,200" is 1200).
void expect_sheet_adds_up(const WageSheet& sheet) {
  // The kFull case leaves the text "1,200" in three cells, so the total this check expects for
  // that column is 3600.
  const auto to_number = [](const QString& cell) {
    return platform::text::to_number(platform::text::plain_number_text(cell));
  };
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    double net = 0;
    for (int c = 1; c <= sheet.pay; ++c) net += to_number(sheet.text(r, c));
    for (int c = sheet.pay + 1; c <= sheet.pay + sheet.deductions; ++c) net -= to_number(sheet.text(r, c));
    EXPECT_DOUBLE_EQ(to_number(sheet.text(r, sheet.net_column())), net) << r;
  }
  // The net column is included, so the total row's own net must equal the sum of the members'
  // nets.
  for (int c = 1; c <= sheet.net_column(); ++c) {
    double sum = 0;
    for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) sum += to_number(sheet.text(r, c));
    EXPECT_DOUBLE_EQ(to_number(sheet.text(sheet.total_row(), c)), sum) << c;
  }
}

TEST(WageFillTest, ModesFillTheMemberRowsAndLeaveTheTotalToTheTotals) {
  struct Case {
    FillMode mode;
    const char* amount;
    QStringList column;
  };
  // Increase and decrease count from the cell's number, with an empty cell or letters taken as 0:
  // 1000, "" and "abc" less 50 give 950, -50 and -50. kFull ignores the old content and writes the
  // amount as typed, comma included; an empty amount clears the column.
  const Case cases[] = {{FillMode::kIncrease, "50", {u("1050"), u("50"), u("50")}},
                        {FillMode::kDecrease, "50", {u("950"), u("-50"), u("-50")}},
                        {FillMode::kFull, "1,200", {u("1,200"), u("1,200"), u("1,200")}},
                        {FillMode::kFull, "", {QString(), QString(), QString()}}};
  for (const Case& c : cases) {
    WageSheet sheet = sample_sheet();
    // A marker in the total row: fill_column must stop above it, and only total_sheet may replace
    // it. After the increase by 50 that cell becomes 1050 + 50 + 50 = 1150.
    sheet.set_text(5, 2, u("999"));
    fill_column(sheet, 2, c.mode, u(c.amount));
    EXPECT_EQ((QStringList{sheet.text(2, 2), sheet.text(3, 2), sheet.text(4, 2)}), c.column) << c.amount;
    EXPECT_EQ(sheet.text(5, 2), u("999"));
    total_sheet(sheet);
    expect_sheet_adds_up(sheet);
  }
  // The amount box: a number for 增加 and 减少, a number or nothing for 全额.
  EXPECT_TRUE(fill_amount_refusal(FillMode::kFull, QString()).isEmpty());
  EXPECT_TRUE(fill_amount_refusal(FillMode::kIncrease, u("12.5")).isEmpty());
  // An empty amount is refused only for increase and decrease, since for kFull it means clearing.
  // A lone sign, a unit after the number and a third decimal are refused too, and each refusal has
  // to name the amount box.
  for (const auto& [mode, amount] : {std::pair{FillMode::kIncrease, u("")}, std::pair{FillMode::kDecrease, u("abc")},
                                     std::pair{FillMode::kFull, u("5元")}, std::pair{FillMode::kIncrease, u("-")},
                                     std::pair{FillMode::kFull, u("12.505")}, std::pair{FillMode::kIncrease, u("1e20")}}) {
    EXPECT_TRUE(fill_amount_refusal(mode, amount).contains(kAmountCaption)) << amount.toStdString();
  }
}

TEST(WageFillTest, CommissionFollowsTheTierTheLinkAndThePersonsScheme) {
  // Each tier is lower bound, upper bound and rate. The upper bound belongs to its own tier, and
  // the rate applies to the whole amount, not just the part above the bound: 10000 earns 1 %,
  // which is 100, while 10000.5 earns 2 %, which is 200.01.
  const core::CommissionTiers tiers = {{u("0"), u("10000"), u("0.01")}, {u("10000"), u("50000"), u("0.02")}};
  EXPECT_EQ(commission_by_sales_total({10000, 0, 0}, tiers, 0.5), u("100"));
  EXPECT_EQ(commission_by_sales_total({10000.5, 0, 0}, tiers, 0.5), u("200.01"));
  // Linked sales earn the rate reduced by the factor; the tier counts both.
  EXPECT_EQ(commission_by_sales_total({6000, 6000, 0}, tiers, 0.5), u("180"));
  // Sales above the last tier earn "0", whereas no sales at all give an empty text, so the two
  // cases stay distinguishable in the cell.
  EXPECT_EQ(commission_by_sales_total({60000, 0, 0}, tiers, 0.5), u("0"));
  EXPECT_EQ(commission_by_sales_total({}, tiers, 0.5), QString());

  const QHash<QString, MonthSales> sales = {{u("王丽"), {5000, 0, 88.5}}, {u("陈志强"), {20000, 0, 300}}};
  // Mode "1" works from the sales total and the tiers (5000 at 1 % is 50), and mode "2" takes the
  // commission summed from the lines. Mode "4" looks up each person's scheme in the last member,
  // here 2 for 王丽 and 1 for 陈志强.
  CommissionSource source{u("1"), tiers, 0.5, {{u("王丽"), 2}, {u("陈志强"), 1}}};
  EXPECT_EQ(staff_commission(source, sales, u("王丽")), u("50"));
  EXPECT_EQ(staff_commission(source, sales, u("赵敏")), QString());
  source.mode = u("2");
  EXPECT_EQ(staff_commission(source, sales, u("王丽")), u("88.5"));
  // Someone without sales gets "0" here but an empty text in mode "1" above.
  EXPECT_EQ(staff_commission(source, sales, u("赵敏")), u("0"));
  source.mode = u("4");
  EXPECT_EQ(staff_commission(source, sales, u("王丽")), u("88.5"));
  // Scheme 1 sends him through the tiers: 20000 at 2 % is 400, not the 300 summed from his lines.
  EXPECT_EQ(staff_commission(source, sales, u("陈志强")), u("400"));
  EXPECT_EQ(staff_commission(source, sales, u("赵敏")), QString());  // no 方案
  // Mode "3" yields nothing even for a person who has both sales and a scheme.
  source.mode = u("3");
  EXPECT_EQ(staff_commission(source, sales, u("王丽")), QString());
}

// These tests write tables and settings files, so they need the fixture's path() and wage_files_;
// the plain TEST cases work on sheets in memory.
class WageLinesTest : public wages_test::RosterTest {};

// A customer return is posted with its amounts positive, like a sale: the
// month's sums count it negated, as the commission reports do, so a sale and its
// return earn nothing under either scheme.
TEST_F(WageLinesTest, TheMonthsSalesArePerPersonWithReturnsNegated) {
  const QString lines = sales_lines_table(path(u("xsk")), u("2026"));
  EXPECT_TRUE(lines.endsWith(u("bjbfspltw.edb")));
  ASSERT_TRUE(QDir().mkpath(path(u("xsk"))));
  ASSERT_TRUE(platform::db::create_table(lines, documents::document_line_fields(), wage_files_.password));
  platform::db::Table t(lines, wage_files_.password);
  struct Line {
    const char* number;
    int month;
    const char* person;
    double amount;
    double commission;
    const char* link;
  };
  // The XT numbers are the returns. For 王丽 in month 5, own sales are 3000 - 400 = 2600, the line
  // with a link counts as 1000 linked, and commission is 30 + 10 - 4 = 36; XS0003 falls in month 6
  // and stays out. 赵敏 sells and takes back the same amount, leaving zero.
  for (const Line& l : {Line{"XS0001", 5, "王丽", 3000, 30, ""}, Line{"XS0002", 5, "王丽", 1000, 10, "陈志强"},
                        Line{"XS0003", 6, "王丽", 500, 5, ""}, Line{"XS0004", 5, "陈志强", 2000, 20, ""},
                        Line{"XT0001", 5, "王丽", 400, 4, ""}, Line{"XS0005", 5, "赵敏", 1000, 20, ""},
                        Line{"XT0002", 5, "赵敏", 1000, 20, ""}}) {
    ASSERT_TRUE(t.append({}));
    ASSERT_TRUE(t.set_values({{u("单据号"), u(l.number)}, {u("月"), l.month}, {u("提成人"), u(l.person)},
                              {u("金额"), l.amount}, {u("提成金额"), l.commission}, {u("提成关联"), u(l.link)}}));
  }
  ASSERT_TRUE(t.close());
  bool found = false;
  const QHash<QString, MonthSales> sales = core::month_sales_by_person(lines, wage_files_.password, 5, &found);
  EXPECT_TRUE(found);
  // This has to hold before the lookups below: operator[] on a const QHash returns a default value
  // for a missing key, so 赵敏's zeros would also pass if she had no entry.
  ASSERT_EQ(sales.size(), 3);
  EXPECT_DOUBLE_EQ(sales[u("王丽")].own, 2600);
  EXPECT_DOUBLE_EQ(sales[u("王丽")].linked, 1000);
  EXPECT_DOUBLE_EQ(sales[u("王丽")].commission, 36);
  // The link on XS0002 names 陈志强, yet that sale adds nothing to his own 2000; it counts for the
  // person in 提成人.
  EXPECT_DOUBLE_EQ(sales[u("陈志强")].own, 2000);
  EXPECT_DOUBLE_EQ(sales[u("赵敏")].own, 0);
  EXPECT_DOUBLE_EQ(sales[u("赵敏")].commission, 0);
  const core::CommissionTiers tiers = {{u("0"), u("10000"), u("0.1")}};
  CommissionSource source{u("1"), tiers, 0.5, {}};
  // Sales that cancel out to zero are treated like no sales: empty by the tiers, "0" by the line
  // commissions.
  EXPECT_EQ(staff_commission(source, sales, u("赵敏")), QString());
  source.mode = u("2");
  EXPECT_EQ(staff_commission(source, sales, u("赵敏")), u("0"));
  // found is still true from the call above, so this also proves that a missing table resets it.
  core::month_sales_by_person(path(u("xsk/none.edb")), wage_files_.password, 5, &found);
  EXPECT_FALSE(found);
}

TEST_F(WageLinesTest, ThePrintedSheetHasItsHeaderLinesAndTheSettingsFontsAndRules) {
  const WageSheet sheet = sample_sheet();
  const QString settings = path(u("gzk/dycc.ini"));
  ASSERT_TRUE(platform::settings::ini_write(settings, kSheetPrintSection, core::kPrintKeyLineStyle, u("5")));
  ASSERT_TRUE(platform::settings::ini_write(settings, kSheetPrintSection, core::kPrintKeyTableFont, u("宋体,10")));
  // This title is stored but must not be printed: the first line stays the company name followed
  // by 工资表.
  ASSERT_TRUE(platform::settings::ini_write(settings, kSheetPrintSection, core::kPrintKeyTitle, u("别的标题")));
  platform::print::PageSetup page;
  const platform::print::Report report = wage_sheet_report(
      sheet, {100, 100, 100, 100, 100}, {u("澜禾服饰"), u("门店"), u("2026"), u("5")}, settings, &page);
  // Two title lines precede the six sheet rows. Report cells count from 1 and sheet cells from 0,
  // so sheet cell (2, 0), 王丽, is report cell (5, 1).
  ASSERT_EQ(report.row_count(), 8);
  ASSERT_EQ(report.column_count(), 5);
  EXPECT_EQ(month_column(sheet), 4);
  EXPECT_EQ(report.text(1, 1), u("澜禾服饰工资表"));
  EXPECT_EQ(report.text(2, 1), u("所属部门：门店"));
  EXPECT_EQ(report.text(2, 4), u("编制月份：2026年5月"));
  // The department line is merged over columns 1 to 3, right up to month_column, where the month
  // text begins.
  ASSERT_NE(report.merge_at(2, 3), nullptr);
  EXPECT_EQ(report.merge_at(2, 3)->cols, 3);
  EXPECT_EQ((QStringList{report.text(3, 1), report.text(3, 2), report.text(3, 4), report.text(3, 5)}),
            (QStringList{u("姓名"), u("应发项目"), u("应扣项目"), u("应发小计")}));
  EXPECT_EQ(report.text(4, 2), u("基本工资"));
  EXPECT_EQ(report.text(5, 1), u("王丽"));
  EXPECT_EQ(report.text(8, 1), u("合计"));
  // 线型 "5": no rules in the body, the header keeps its own.
  EXPECT_TRUE(report.cell(3, 2).top);
  EXPECT_FALSE(report.cell(6, 2).top || report.cell(6, 2).left || report.cell(6, 2).bottom);
  // 字体大小 "宋体,10": the body at 40 report units, the header at 30.
  EXPECT_NEAR(report.cell(6, 2).font_size, platform::print::points_from_units(40), 1e-9);
  EXPECT_NEAR(report.cell(4, 2).font_size, platform::print::points_from_units(30), 1e-9);
  EXPECT_EQ(page.orientation, platform::print::Orientation::kLandscape);
  EXPECT_EQ(page.left, 200);
  // The widths passed in are shares, not final sizes: five equal ones each get a fifth of the
  // printable width.
  EXPECT_EQ(report.column_width(1), page.printable_width() / 5);
}

// Settings beyond any page are held to a page's scale and fonts no font has print
// at the report's own size: nothing overflows on the way to the printed sheet.
TEST_F(WageLinesTest, SettingsBeyondAnyPageAreHeldOnThePrintedSheet) {
  const WageSheet sheet = sample_sheet();
  const QString settings = path(u("gzk/dycc.ini"));
  // 1e20 exceeds a 64-bit integer, -1e300 fits only a floating-point type, and 3000000000 is just
  // past a 32-bit int. Each round overwrites the same keys, so it does not depend on the one
  // before.
  for (const char* number : {"1e20", "-1e300", "3000000000"}) {
    for (const QString& key : {core::kPrintKeyRowHeight, core::kPrintKeyLeft, core::kPrintKeyRight, core::kPrintKeyTop,
                               core::kPrintKeyBottom, core::kPrintKeyRows, core::kPrintKeyOrientation})
      ASSERT_TRUE(platform::settings::ini_write(settings, kSheetPrintSection, key, u(number)));
    for (const QString& key : {core::kPrintKeyTitleFont, core::kPrintKeyTableFont})
      ASSERT_TRUE(platform::settings::ini_write(settings, kSheetPrintSection, key, u("宋体,") + u(number)));
    platform::print::PageSetup page;
    const platform::print::Report report = wage_sheet_report(
        sheet, {100, 100, 100, 100, 100}, {u("澜禾服饰"), u("门店"), u("2026"), u("5")}, settings, &page);
    // The left margin may go negative and is held at either end, while row counts and heights also
    // stop at 0.
    const int held = QString::fromUtf8(number).startsWith(u'-') ? -core::kLargestPrintSetting
                                                                : core::kLargestPrintSetting;
    EXPECT_EQ(page.left, held) << number;
    EXPECT_EQ(page.rows_per_page, std::max(0, held)) << number;
    EXPECT_EQ(report.row_height(2), std::max(0, held)) << number;
    // The title row is one and a half times the row height. The expected value halves first and
    // then multiplies, in integers.
    EXPECT_EQ(report.row_height(1), std::max(0, held / 2 * 3)) << number;
    // Only the size is dropped; the font name from the same setting is still used.
    EXPECT_EQ(report.cell(1, 1).font_size, 0) << number;
    EXPECT_EQ(report.cell(1, 1).font_name, u("宋体")) << number;
  }
}

// Per member the rows are group headings, item names, amounts and the cut line, so member i (from
// 0) has the amounts at 4 * i + 2 and the cut line at 4 * i + 3. The total row gets no strip: two
// members make 8 rows.
TEST(WageStripTest, EachMemberGetsFourRowsEndingInACutLine) {
  WageSheet sheet = build_sheet_layout({{u("基本工资"), true}, {u("社保"), false}}, {u("王丽"), u("赵敏")});
  sheet.set_text(3, 1, u("2600"));
  const QVector<QStringList> rows = strip_rows(sheet);
  ASSERT_EQ(rows.size(), 8);
  EXPECT_EQ(rows[0], (QStringList{QString(), u("应发项目"), u("应扣项目"), QString()}));
  EXPECT_EQ(rows[1], (QStringList{u("姓  名"), u("基本工资"), u("社保"), u("应发小计")}));
  // The net is empty because total_sheet was never called; strip_rows copies the cells and does
  // not calculate.
  EXPECT_EQ(rows[6], (QStringList{u("赵敏"), u("2600"), QString(), QString()}));
  for (int r : {3, 7}) EXPECT_EQ(rows[r][0], u("----裁剪线-------------------------------------------------------"));
  EXPECT_EQ(kCutLine.size(), 62);
  EXPECT_TRUE(strip_rows(build_sheet_layout({}, {})).isEmpty());
  // A column of 3 % keeps its width: 3 % of 97.5 % of 1000.
  const QList<int> widths = strip_column_widths({30, 970}, 1000);
  // Fractions are cut off, not rounded: 970 * 0.975 = 945.75 gives 945, so the columns together
  // stay within the 975 available.
  EXPECT_EQ(widths, (QList<int>{29, 945}));
}

}  // namespace
