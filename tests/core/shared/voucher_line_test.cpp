#include "core/shared/voucher_line.h"

#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace {

using platform::db::Table;

class VoucherLineTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    // The voucher table as the sample data ships it, emptied.
    ASSERT_TRUE(platform::db::create_table_like(path("pz.edb"), platform::files::ys_dir() + "/hsk/pz.edb",
                                                platform::settings::table_password()));
    ASSERT_TRUE(table_.open(path("pz.edb"), platform::settings::table_password()));
  }
  Table table_;
};

TEST_F(VoucherLineTest, AppendsTheValuesInFieldOrderWithTheSixthAlwaysFalse) {
  ASSERT_EQ(table_.field_count(), 25);
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(table_.field_name(i).toStdString(), core::kVoucherFieldNames[i - 1]);
  }
  core::VoucherLine line;
  line.year = "2026";
  line.month = "03";
  line.day = "10";
  line.number = 7;
  line.line_no = 2;
  line.kind = "真";
  line.summary = "零售收款";
  line.ledger_subject = "现金";
  line.account_subject = "现金";
  line.detail_subject = "库存现金";
  line.debit = 1200.5;
  line.direction = "真";
  line.attachments = 1;
  line.maker = "yyy";
  line.source_number = "LS260310t1";
  line.system_made = true;
  ASSERT_TRUE(core::append_voucher_line(table_, line));
  line.kind = "真假";
  line.line_no = 3;
  ASSERT_TRUE(core::append_voucher_line(table_, line));

  ASSERT_EQ(table_.count(), 2);
  table_.first();
  EXPECT_EQ(table_.number("年"), 2026);
  EXPECT_EQ(table_.number("月"), 3);
  EXPECT_EQ(table_.number("日"), 10);
  EXPECT_EQ(table_.number("号"), 7);
  EXPECT_EQ(table_.number("行次"), 2);
  EXPECT_EQ(table_.text(6), "假");
  EXPECT_EQ(table_.text("摘要"), "零售收款");
  EXPECT_EQ(table_.text("明细科目"), "库存现金");
  EXPECT_DOUBLE_EQ(table_.number("借方金额"), 1200.5);
  EXPECT_EQ(table_.number("贷方金额"), 0);
  EXPECT_EQ(table_.text("制单"), "yyy");
  EXPECT_EQ(table_.text("来源单号"), "LS260310t1");
  EXPECT_TRUE(table_.logical("系统生成"));
  table_.next();
  EXPECT_EQ(table_.text(6), "假");
}

// A failed append shows nothing itself: the table's error says why, for the one
// message its caller shows.
TEST_F(VoucherLineTest, AFailedAppendLeavesTheTablesErrorToItsCaller) {
  table_.close();
  platform::ui::DialogScript script;
  EXPECT_FALSE(core::append_voucher_line(table_, core::VoucherLine{}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_FALSE(table_.error().isEmpty());
}

TEST_F(VoucherLineTest, TheNextNumberIsOnePastTheLargestOfItsMonth) {
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 3), 1);  // empty table

  // Voucher numbers of March 2026 up to 7 (out of order, several lines per voucher);
  // the other months and years carry larger numbers that must not count.
  const struct {
    const char* year;
    const char* month;
    int number;
  } lines[] = {{"2026", "03", 3}, {"2026", "03", 7}, {"2026", "03", 7}, {"2026", "03", 5},
               {"2026", "04", 40}, {"2026", "02", 90}, {"2025", "03", 60}};
  for (const auto& l : lines) {
    core::VoucherLine line;
    line.year = l.year;
    line.month = l.month;
    line.day = "01";
    line.number = l.number;
    ASSERT_TRUE(core::append_voucher_line(table_, line));
  }
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 3), 8);
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 4), 41);
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 5), 1);
  EXPECT_EQ(core::next_voucher_number(table_, 2024, 3), 1);
}

// A voucher typed with the largest number the books take leaves no number past it:
// a posting's voucher then takes the first number its month does not hold, never
// the typed voucher's (its lines would join that voucher).
TEST_F(VoucherLineTest, AMonthHoldingTheLargestNumberGivesTheFirstFreeOne) {
  const auto append = [this](int month, double number) {
    core::VoucherLine line;
    line.year = "2026";
    line.month = QString::number(month);
    line.day = "01";
    line.number = 1;
    ASSERT_TRUE(core::append_voucher_line(table_, line));
    ASSERT_TRUE(table_.set("号", number));
  };
  for (const double number : {1.0, 2.0, 4.0, double(core::kLargestVoucherNumber)}) append(3, number);
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 3), 3);
  append(5, core::kLargestVoucherNumber);
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 5), 1);
  // Below the largest, one past it as ever.
  append(6, core::kLargestVoucherNumber - 1);
  EXPECT_EQ(core::next_voucher_number(table_, 2026, 6), core::kLargestVoucherNumber);
}

}  // namespace
