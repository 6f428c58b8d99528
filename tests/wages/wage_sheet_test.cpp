// Wage structures and the month sheet: the layout, totals, carrying a sheet over
// to a new shape, and the structure tables' writers.
#include "wages/payroll/wage_sheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "wages/payroll/wage_fill.h"
#include "wages/payroll/wage_structures.h"
#include "wages_test_support.h"

namespace {

using namespace wages;

const QList<WageItem> kItems = {{u("基本工资"), true}, {u("奖金"), true}, {u("社保"), false}};

TEST(WageSheetTest, ALayoutHasTheItemsTheMembersAndATotalRow) {
  const WageSheet sheet = build_sheet_layout(kItems, {u("张敏"), u("李华"), u("王芳")});
  EXPECT_EQ(sheet.columns(), 5);
  ASSERT_EQ(sheet.rows(), 6);
  EXPECT_EQ(sheet.cells[0], (QStringList{u("姓  名"), u("应发项目"), QString(), u("应扣项目"), u("应发小计")}));
  EXPECT_EQ(sheet.cells[1], (QStringList{QString(), u("基本工资"), u("奖金"), u("社保"), QString()}));
  EXPECT_EQ(sheet.text(4, 0), u("王芳"));
  EXPECT_EQ(sheet.text(5, 0), u("合计"));
  EXPECT_EQ(sheet.caption(0), u("姓  名"));
  EXPECT_EQ(sheet.caption(2), u("奖金"));
  EXPECT_EQ(sheet_merges(2, 1), (QList<SheetMerge>{{0, 0, 1, 0}, {0, 1, 0, 2}, {0, 4, 1, 4}}));
  EXPECT_EQ(sheet_column_widths(sheet, 640), (QList<int>{120, 160, 80, 80, 200}));
  // No members: the two header rows and 合计.
  EXPECT_EQ(build_sheet_layout(kItems, {}).rows(), 3);
  // Read back from a grid's texts, the counts come from the header.
  const WageSheet back = sheet_from_texts(sheet.cells);
  EXPECT_EQ(back.pay, 2);
  EXPECT_EQ(back.deductions, 1);
  EXPECT_EQ(sheet_from_texts(build_sheet_layout({{u("A"), true}}, {}).cells).deductions, 0);
}

TEST(WageSheetTest, TotalsCountLettersAsNothingAndCarryingKeepsMatchingAmounts) {
  WageSheet sheet = build_sheet_layout(kItems, {u("张敏"), u("李华"), u("王芳")});
  const QStringList amounts[] = {{u("5000"), u("800"), u("400")}, {u("3800"), u("abc"), u("304")}, {u("3200.5"), QString(), u("0")}};
  for (int m = 0; m < 3; ++m) {
    for (int c = 0; c < 3; ++c) sheet.set_text(2 + m, 1 + c, amounts[m][c]);
  }
  total_sheet(sheet);
  EXPECT_EQ(sheet.text(2, 4), u("5400"));
  EXPECT_EQ(sheet.text(3, 4), u("3496"));
  EXPECT_EQ(sheet.text(4, 4), u("3200.5"));
  EXPECT_EQ(sheet.cells[5], (QStringList{u("合计"), u("12000.5"), u("800"), u("704"), u("12096.5")}));

  // The structure gained 交通补贴 and lost 李华; 赵敏 joined.
  const WageSheet layout = build_sheet_layout(
      {{u("基本工资"), true}, {u("交通补贴"), true}, {u("奖金"), true}, {u("社保"), false}},
      {u("王芳"), u("张敏"), u("赵敏")});
  const WageSheet carried = restructure_sheet(sheet, layout);
  EXPECT_EQ(carried.cells[2], (QStringList{u("王芳"), u("3200.5"), QString(), QString(), u("0"), u("3200.5")}));
  EXPECT_EQ(carried.cells[3], (QStringList{u("张敏"), u("5000"), QString(), u("800"), u("400"), u("5400")}));
  EXPECT_EQ(carried.cells[4], (QStringList{u("赵敏"), QString(), QString(), QString(), QString(), u("0")}));
  EXPECT_EQ(carried.cells[5], (QStringList{u("合计"), u("8200.5"), u("0"), u("800"), u("400"), u("8600.5")}));
}

// A net or total is the sum of amounts people typed to the fen: written as the
// books hold it, never with the residue of binary fractions ("0.0999999999999091",
// "-0.000000000000454747350886464"), and an amount of an older sheet with three
// decimals keeps them. So are the columns 同步增加 and 同步减少 fill.
TEST(WageSheetTest, NetsAndTotalsAreWrittenToTheDecimalsTheirAmountsShow) {
  WageSheet sheet = build_sheet_layout(kItems, {u("张敏"), u("李华"), u("王芳")});
  const QStringList amounts[] = {{u("3000.1"), u("200.2"), u("3200.3")},
                                 {u("3000.1"), u("200.2"), u("3200.2")},
                                 {u("1.235"), QString(), QString()}};
  for (int m = 0; m < 3; ++m) {
    for (int c = 0; c < 3; ++c) sheet.set_text(2 + m, 1 + c, amounts[m][c]);
  }
  total_sheet(sheet);
  EXPECT_EQ(sheet.text(2, 4), u("0"));
  EXPECT_EQ(sheet.text(3, 4), u("0.1"));
  EXPECT_EQ(sheet.text(4, 4), u("1.235"));
  EXPECT_EQ(sheet.cells[5], (QStringList{u("合计"), u("6001.435"), u("400.4"), u("6400.5"), u("1.335")}));

  WageSheet filled = build_sheet_layout(kItems, {u("张敏"), u("李华")});
  filled.set_text(2, 1, u("100.2"));
  filled.set_text(3, 1, u("0.1"));
  fill_column(filled, 1, FillMode::kDecrease, u("100.1"));
  EXPECT_EQ(filled.text(2, 1), u("0.1"));
  EXPECT_EQ(filled.text(3, 1), u("-100"));
  fill_column(filled, 1, FillMode::kIncrease, u("0.2"));
  EXPECT_EQ(filled.text(2, 1), u("0.3"));
}

// An older sheet kept amounts as they were typed then: with thousands separators,
// full-width digits, blanks or a sign. Each counts as the amount it shows in the
// nets, the totals and the columns 同步增加 fills, not as the digits before its
// first comma (5,000 posted as 5).
TEST(WageSheetTest, AmountsAnOlderSheetKeptInAnotherFormCountAsTheAmountsTheyShow) {
  const struct {
    const char* stored;
    const char* net;
    const char* increased;
  } cases[] = {{"5,000", "5000", "5100"},       {"1,234.50", "1234.5", "1334.5"}, {"５０００", "5000", "5100"},
               {" 5000 ", "5000", "5100"},      {"+5000", "5000", "5100"},        {"12.345", "12.345", "112.345"},
               {"abc", "0", "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WageSheet sheet = build_sheet_layout(kItems, {u("张敏"), u("李华")});
    sheet.set_text(2, 1, u(c.stored));
    sheet.set_text(3, 1, u("1000"));
    total_sheet(sheet);
    EXPECT_EQ(sheet.text(2, 4), u(c.net));
    EXPECT_EQ(sheet.text(4, 4), platform::text::to_text(platform::text::to_number(u(c.net)) + 1000));
    // The stored text itself stays as it was kept.
    EXPECT_EQ(sheet.text(2, 1), u(c.stored));
    fill_column(sheet, 1, FillMode::kIncrease, u("100"));
    EXPECT_EQ(sheet.text(2, 1), u(c.increased));
  }
}

class WageStructuresTest : public wages_test::RosterTest {
 protected:
  QStringList records(const QString& table, const QStringList& fields) const { return rows(table, fields); }
};

TEST_F(WageStructuresTest, MembersAndItemsAreReplacedWholeWithTheirTemplate) {
  const WageStructure sales{u("销售人员"), QString(), u("奖金")};  // no first-level subject
  const QStringList members = {u("王丽"), u("陈志强"), u("赵敏")};
  ASSERT_TRUE(save_structure_members(wage_files_, sales, members).done);
  const WageOutcome again = save_structure_members(wage_files_, sales, members);
  EXPECT_EQ(again.message, kSavedDoneMessage);
  EXPECT_EQ(structure_members(wage_files_, u("销售人员")), members);
  EXPECT_EQ(list_wage_structures(wage_files_),
            (QList<WageStructure>{{u("管理人员"), u("管理费用"), u("工资")}, {u("销售人员"), u("管理费用"), u("工资")}}));

  ASSERT_TRUE(save_structure_items(wage_files_, u("销售人员"), {u("A"), u("B")}, {u("C")}).done);
  EXPECT_EQ(records(wage_files_.items, {kStructureField, kItemField, kItemDirectionField}).mid(7),
            (QStringList{u("销售人员|A|真"), u("销售人员|B|真"), u("销售人员|C|假")}));
  const QString tmpl = structure_template_path(wage_files_, u("销售人员"));
  QStringList fields;
  for (const auto& f : platform::db::table_fields(tmpl, wage_files_.password)) fields << f.name;
  EXPECT_EQ(fields, (QStringList{u("姓名"), u("A"), u("B"), u("C"), u("应发合计")}));
  // A second save replaces the template.
  const WageOutcome second = save_structure_items(wage_files_, u("销售人员"), {u("A")}, {});
  EXPECT_EQ(second.message, kAddedDoneMessage);
  EXPECT_EQ(platform::db::table_fields(tmpl, wage_files_.password).size(), 3);

  ASSERT_TRUE(delete_structure(wage_files_, u("销售人员")).done);
  EXPECT_EQ(structure_members(wage_files_, u("销售人员")), QStringList());
  EXPECT_EQ(structure_items(wage_files_, u("销售人员")), QList<WageItem>());
  EXPECT_EQ(structure_items(wage_files_, u("管理人员")).size(), 7);
  EXPECT_TRUE(QFile::exists(tmpl));
}

TEST_F(WageStructuresTest, NamesThatCannotBecomeStructuresOrColumnsAreRefused) {
  for (const char* name : {"", "  ", "管理人员", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", ".a"}) {
    EXPECT_FALSE(structure_name_refusal(u(name), {u("管理人员")}).isEmpty()) << name;
  }
  EXPECT_TRUE(structure_name_refusal(u("门店导购"), {u("管理人员")}).isEmpty());
  EXPECT_EQ(save_structure_items(wage_files_, QString(), {u("A")}, {}).message, kChooseTemplateMessage);
  EXPECT_EQ(save_structure_members(wage_files_, {}, {u("A")}).message, kChooseTemplateMessage);
  for (const auto& [pay, deductions] :
       {std::pair{QStringList{u("A"), QString()}, QStringList{}},
        std::pair{QStringList{u("A")}, QStringList{u(" A ")}},
        std::pair{QStringList{u("姓名")}, QStringList{}},
        // One column of the template table, whose field names
        // know no capitals.
        std::pair{QStringList{u("Bonus")}, QStringList{u("bonus")}},
        std::pair{QStringList{u("ＢＯＮＵＳ"), u("ｂｏｎｕｓ")}, QStringList{}}}) {
    const WageOutcome outcome = save_structure_items(wage_files_, u("管理人员"), pay, deductions);
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.message.isEmpty());
  }
  EXPECT_EQ(structure_items(wage_files_, u("管理人员")).size(), 7);
}

}  // namespace

// A structure may list one name twice (two staff of one name): each row keeps its
// own amounts when the sheet is carried to a new shape and when a save merges
// what its user typed onto the month as saved.
TEST(WageSheetTest, TwoRowsOfOneNameKeepTheirOwnAmounts) {
  WageSheet sheet = build_sheet_layout(kItems, {u("张敏"), u("李华"), u("张敏")});
  const QStringList amounts[] = {{u("5000"), u("800"), u("400")}, {u("3800"), QString(), u("304")},
                                 {u("2000"), u("100"), u("50")}};
  for (int m = 0; m < 3; ++m) {
    for (int c = 0; c < 3; ++c) sheet.set_text(2 + m, 1 + c, amounts[m][c]);
  }
  total_sheet(sheet);

  const WageSheet carried = restructure_sheet(sheet, build_sheet_layout(kItems, {u("张敏"), u("李华"), u("张敏")}));
  EXPECT_EQ(carried.cells[2], (QStringList{u("张敏"), u("5000"), u("800"), u("400"), u("5400")}));
  EXPECT_EQ(carried.cells[4], (QStringList{u("张敏"), u("2000"), u("100"), u("50"), u("2050")}));

  // A new month: nothing saved yet, everything typed.
  const WageSheet empty = build_sheet_layout(kItems, {u("张敏"), u("李华"), u("张敏")});
  std::optional<WageSheet> merged = merge_sheet_edits(empty, sheet, nullptr);
  ASSERT_TRUE(merged);
  total_sheet(*merged);
  EXPECT_EQ(merged->cells, sheet.cells);

  // Saved; another window then changes the second 张敏's 奖金 while this one
  // changes the first 张敏's 社保: both stay, each in its own row.
  WageSheet other = sheet;
  other.set_text(4, 2, u("150"));
  WageSheet typed = sheet;
  typed.set_text(2, 3, u("420"));
  merged = merge_sheet_edits(sheet, typed, &other);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->text(2, 3), u("420"));
  EXPECT_EQ(merged->text(2, 2), u("800"));
  EXPECT_EQ(merged->text(4, 2), u("150"));
  EXPECT_EQ(merged->text(4, 3), u("50"));
  // Both changing the second 张敏's 奖金 is a conflict.
  typed = sheet;
  typed.set_text(4, 2, u("120"));
  EXPECT_FALSE(merge_sheet_edits(sheet, typed, &other));
}
