/*
 * Checks the document summary at two levels: the rows and sums that build_document_summary
 * returns, and the grid DocumentSummaryWindow shows for a job. The fixture writes three documents
 * to a password-protected table and closes it; the tests then hand over only its path, its
 * password and a list of numbers. Expected totals are worked out by hand from the settlement
 * strings, whose parts are separated by $.
 */
#include "documents/printing/document_summary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "documents/posting/document_files.h"
#include "documents/printing/document_summary_window.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/ui/grid.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;

class DocumentSummaryTest : public tessaro_test::ProgramDirTest {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a table that
  // was not created or closed.
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("xsk"));
    password_ = platform::settings::table_password();
    table_ = path("xsk/bjbgspltt.edb");
    ASSERT_TRUE(platform::db::create_table(table_, document_header_fields(), password_));
    platform::db::Table t(table_, password_);
    // The settlement parts land in order in columns 5 to 10, so this 120 is what row[5] shows for
    // the document.
    add(t, "LS260310t1", "张三", "120$100$20$0$0$0");
    add(t, "LS260310t2", "李四", "50.5$50.5$0$0$0$0");
    add(t, "LS260310t3", "王五", "30$0$10$10$5$5$7$8");  // more than six parts
    ASSERT_TRUE(t.close());
  }
  // Documents differ only in number, partner and settlement. The shared time of 14:05 does not
  // appear in the summary, which prints the date alone.
  void add(platform::db::Table& t, const char* number, const char* partner, const char* settlement) {
    DocumentHeader h;
    h.date = QDateTime(QDate(2026, 3, 10), QTime(14, 5));
    h.number = u(number);
    h.partner = u(partner);
    h.warehouse = u("总仓");
    h.settlement = u(settlement);
    ASSERT_TRUE(t.append(document_header_values(h))) << t.error().toStdString();
  }
  QString password_, table_;
};

TEST_F(DocumentSummaryTest, RowsFollowTheTickedNumbersAndAMissingNumberKeepsOnlyItsSerial) {
  const DocumentSummary s =
      build_document_summary(table_, password_, {u("LS260310t2"), u("LS999999t9"), u("LS260310t3"), u("LS260310t1")});
  // Fatal on purpose: the checks below index rows up to 3.
  ASSERT_EQ(s.rows.size(), 4);
  for (const QStringList& row : s.rows) EXPECT_EQ(row.size(), kSummaryColumns);
  EXPECT_EQ(s.rows[0].join(u'|'), u("1|2026年3月10日|LS260310t2|李四|总仓|50.5|50.5|0|0|0|0"));
  EXPECT_EQ(s.rows[1].join(u'|'), u("2||||||||||")) << "a number missing from the table";
  EXPECT_EQ(s.rows[2].join(u'|'), u("3|2026年3月10日|LS260310t3|王五|总仓|30|0|10|10|5|5")) << "cut at six parts";
  EXPECT_EQ(s.rows[3][5], u("120"));
  // First column: 50.5 + 30 + 120 = 200.5. The missing number adds nothing, and the 7 and 8 past
  // the sixth part are not counted anywhere.
  const double sums[] = {200.5, 150.5, 30, 10, 5, 5};
  for (int n = 0; n < kSummaryAmounts; ++n) EXPECT_DOUBLE_EQ(s.sums[n], sums[n]) << n;
  EXPECT_EQ(summary_headings().size(), kSummaryColumns);
  EXPECT_EQ(summary_headings()[3], u("单位名称（仓库）"));
  // A table that cannot be read gives every row its serial alone.
  const DocumentSummary none = build_document_summary(path("xsk/missing.edb"), password_, {u("LS260310t1")});
  EXPECT_EQ(none.rows[0].join(u'|'), u("1||||||||||"));
}

TEST_F(DocumentSummaryTest, TheWindowShowsTheRowsWithTheSumsInTheRowAfterThem) {
  DocumentSummaryJob job;
  job.numbers = {u("LS260310t1"), u("LS999999t9"), u("LS260310t2")};
  job.from = QDate(2026, 3, 1);
  job.to = QDate(2026, 3, 31);
  job.header_table_path = table_;
  job.table_password = password_;
  job.settings_file = path("xsk/dycc.ini");
  DocumentSummaryWindow w(job);
  w.show();
  const platform::ui::Grid& g = *w.商品头表;
  // Three numbers give grid rows 1 to 3, with the heading at row 0 and the totals at row t + 1 =
  // 4. The missing number still takes up a row.
  const int t = 3;
  ASSERT_EQ(g.row_count(), t + 2);
  ASSERT_EQ(g.column_count(), kSummaryColumns);
  EXPECT_EQ(g.text(0, 0), u("序"));
  EXPECT_EQ(g.text(0, 10), u("赠送抹尾"));
  EXPECT_TRUE(g.caption(0, 5));
  EXPECT_EQ(g.text(2, 0), u("2"));
  for (int c = 1; c < kSummaryColumns; ++c) EXPECT_EQ(g.text(2, c), QString()) << c;
  EXPECT_EQ(g.text(t + 1, 1), u("合计"));
  EXPECT_EQ(g.text(t + 1, 0), QString());
  // Only t1 and t2 are ticked and found, so the first sum is 120 + 50.5 = 170.5 and t3 stays out.
  const double sums[] = {170.5, 150.5, 20, 0, 0, 0};
  for (int c = kSummaryFirstAmountColumn; c < kSummaryColumns; ++c)
    EXPECT_DOUBLE_EQ(g.number(t + 1, c), sums[c - kSummaryFirstAmountColumn]) << c;
  EXPECT_EQ(w.标签4->text(), u("2026年3月1日-2026年3月31日单据汇总表"));
  // Resizing keeps the grid under the strip and the buttons at the right edge.
  w.resize(900, 500);
  EXPECT_EQ(g.width(), 896);
  EXPECT_EQ(g.height(), 500 - w.外形框4->height());
  EXPECT_EQ(w.位图按钮1->x() + w.位图按钮1->width(), 900 - 8);
  EXPECT_EQ(w.按钮1->x() + w.按钮1->width(), w.位图按钮1->x() - 8);
  // The cast drops the fraction: 896 * 0.14 = 125.44 gives 125.
  EXPECT_EQ(g.column_width(3), static_cast<int>(896 * 0.14));
  EXPECT_TRUE(screenshot(&w, QStringLiteral("document_summary.png")));
  w.force_close();
}

// The 合计 row is money: a return that cancels two sales sums to 0, and amounts of
// three decimals sum to the cent, never the leftover of the doubles.
TEST_F(DocumentSummaryTest, TheTotalsAreToTheCent) {
  {
    // The inner scope ends this table object before the window reads the same table by its path.
    platform::db::Table t(table_, password_);
    add(t, "LS260311t1", "张三", "10.1$10.1$0$0$0$1.125");
    add(t, "LS260311t2", "张三", "20.2$20.2$0$0$0$2.333");
    add(t, "LS260311t3", "张三", "-30.3$-30.3$0$0$0$0");
    ASSERT_TRUE(t.close());
  }
  DocumentSummaryJob job;
  job.numbers = {u("LS260311t1"), u("LS260311t2"), u("LS260311t3")};
  job.header_table_path = table_;
  job.table_password = password_;
  job.settings_file = path("xsk/dycc.ini");
  DocumentSummaryWindow w(job);
  w.show();
  const platform::ui::Grid& g = *w.商品头表;
  // Compared as text, so a tiny remainder from 10.1 + 20.2 - 30.3 would show up instead of 0. The
  // last column is 1.125 + 2.333 = 3.458, shown as 3.46.
  const QStringList totals = {u("0"), u("0"), u("0"), u("0"), u("0"), u("3.46")};
  for (int c = kSummaryFirstAmountColumn; c < kSummaryColumns; ++c)
    EXPECT_EQ(g.text(4, c), totals[c - kSummaryFirstAmountColumn]) << c;
  w.force_close();
}

// With no numbers the totals row moves up to row 1, directly below the heading. The job also
// leaves its dates and settings file unset.
TEST_F(DocumentSummaryTest, WithNothingTickedOnlyTheHeadingAndTotalRowsStand) {
  DocumentSummaryJob job;
  job.header_table_path = table_;
  job.table_password = password_;
  DocumentSummaryWindow w(job);
  w.show();
  EXPECT_EQ(w.商品头表->row_count(), 2);
  EXPECT_EQ(w.商品头表->text(1, 1), u("合计"));
  w.force_close();
}

}  // namespace
