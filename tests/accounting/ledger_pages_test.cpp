#include "accounting/books/ledger_pages.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <functional>

#include "platform/db/atomic_change.h"
#include "platform/db/held_tables.h"
#include "platform/db/table_files.h"

#include "ledger_test_support.h"

namespace {

using accounting::LedgerPage;
using accounting::LedgerPeriod;

// A page as texts: each row its seven cells joined by "|".
QStringList rows_of(const LedgerPage& page) {
  QStringList rows;
  for (const accounting::LedgerRow& r : page.rows) {
    QStringList cells;
    for (const QString& c : r.cells) cells << c;
    rows << cells.join("|");
  }
  return rows;
}
QStringList panel_of(const LedgerPage& page) {
  return {page.earlier_debit, page.earlier_credit, page.start_balance};
}

class LedgerPagesTest : public ledger_test::LedgerTest {
 protected:
  LedgerPage first_level(const QString& subject, const QString& direction, int year, int month) {
    QString error;
    EXPECT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
    const auto page = accounting::build_first_level_page(ledger_, subject, direction, {year, month}, &error);
    EXPECT_TRUE(page.has_value()) << error.toStdString();
    return page.value_or(LedgerPage{});
  }
  LedgerPage detail(const QString& subject, const QString& detail, const QString& direction, int year, int month) {
    QString error;
    EXPECT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
    const auto page = accounting::build_detail_page(ledger_, subject, detail, direction, {year, month}, &error);
    EXPECT_TRUE(page.has_value()) << error.toStdString();
    return page.value_or(LedgerPage{});
  }
};

TEST_F(LedgerPagesTest, FirstLevelPageCarriesLastYearAndTheEarlierMonths) {
  store_balance(2025, 12, "现金", "", 8000, 5000, "真");
  store_balance(2025, 11, "现金", "", 1, 0, "真");  // not December: not carried
  store({{2026, 1, 4, 1, 1, "假", "备用金", "现金", "现金", "", 500, 0, "真"},
         // Number 2 is entered first and dated earlier: the page lists by number.
         {2026, 3, 5, 2, 1, "假", "付房租", "现金", "现金", "", 0, 2000, "真"},
         {2026, 3, 20, 1, 1, "假", "付运费", "现金", "现金", "", 0, 1200, "真"},
         {2026, 3, 20, 1, 2, "假", "付运费", "管理费用", "管理费用", "", 1200, 0, "真"},
         {2025, 3, 1, 1, 1, "假", "去年", "现金", "现金", "", 99, 0, "真"},
         {2026, 4, 1, 1, 1, "假", "下月", "现金", "现金", "", 77, 0, "真"}});
  const LedgerPage march = first_level("现金", "真", 2026, 3);
  EXPECT_EQ(panel_of(march), (QStringList{"500", "0", "3500"}));
  EXPECT_EQ(rows_of(march), (QStringList{"|||上年结转|||3000",
                                         "3|20|1|付运费||1,200.00|",
                                         "3|5|2|付房租||2,000.00|",
                                         "|||本月合计||3,200.00|300.00",
                                         "|||本年累计|500.00|3,200.00|300.00"}));
  // January: nothing earlier, the year's totals are the month's.
  const LedgerPage january = first_level("现金", "真", 2026, 1);
  EXPECT_EQ(panel_of(january), (QStringList{"0", "0", "3000"}));
  EXPECT_EQ(rows_of(january).mid(2), (QStringList{"|||本月合计|500.00||3,500.00", "|||本年累计|500.00||3,500.00"}));
  // A month without lines shows the balance at its start as its end.
  const LedgerPage february = first_level("现金", "真", 2026, 2);
  EXPECT_EQ(rows_of(february), (QStringList{"|||上年结转|||3000", "|||本月合计|||3,500.00",
                                            "|||本年累计|500.00||3,500.00"}));
}

TEST_F(LedgerPagesTest, TheSubjectsDirectionDecidesTheSignOfEveryBalance) {
  store_balance(2025, 12, "应付账款", "", 100, 300, "假");
  store({{2026, 2, 1, 1, 1, "假", "还款", "应付账款", "应付账款", "", 50, 0, "假"}});
  struct Case {
    const char* direction;
    const char* carried;
    QStringList panel;
    const char* month_end;
  };
  const Case cases[] = {{"假", "200", {"0", "0", "200"}, "150.00"},
                        {"真", "-200", {"0", "0", "-200"}, "-150.00"},
                        // Neither side: amounts listed and totalled, no balance anywhere.
                        {"", "0", {"0", "0", ""}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    const LedgerPage page = first_level("应付账款", c.direction, 2026, 2);
    EXPECT_EQ(page.rows.front().cells[6], c.carried);
    EXPECT_EQ(panel_of(page), c.panel);
    EXPECT_EQ(rows_of(page)[2], QString("|||本月合计|50.00||") + c.month_end);
  }
}

TEST_F(LedgerPagesTest, WithoutABalanceRowTheYearOpensAtZero) {
  // No bb.edb at all, then one without the subject's December row.
  EXPECT_EQ(first_level("现金", "真", 2026, 3).rows.front().cells[6], "0");
  store_balance(2025, 12, "银行存款", "", 10, 0, "真");
  store_balance(2024, 12, "现金", "", 10, 0, "真");
  EXPECT_EQ(first_level("现金", "真", 2026, 3).rows.front().cells[6], "0");
  EXPECT_EQ(detail("银行存款", "工商银行", "真", 2026, 3).rows.front().cells[6], "0");
}

TEST_F(LedgerPagesTest, DetailPageCountsDetailLinesAndLeavesHeadersOut) {
  store_balance(2025, 12, "银行存款", "工商银行", 20000, 12000, "真");
  store_balance(2025, 12, "银行存款", "建设银行", 5, 0, "真");
  store({// A header line that carries the detail, in an earlier month and in this one.
         {2026, 2, 1, 1, 1, "真", "存现", "银行存款", "银行存款", "工商银行", 700, 0, "真"},
         {2026, 3, 2, 3, 1, "真", "采购", "银行存款", "银行存款", "工商银行", 0, 900, "真"},
         // Detail lines carry 总账科目 empty and the subject in 核算科目.
         {2026, 3, 9, 4, 2, "假", "收货款", "", "银行存款", "工商银行", 2000, 0, "真"},
         {2026, 3, 9, 4, 3, "假", "收货款", "", "银行存款", "建设银行", 50, 0, "真"},
         {2026, 3, 9, 4, 4, "假", "收货款", "", "应付账款", "工商银行", 60, 0, "假"}});
  const LedgerPage page = detail("银行存款", "工商银行", "真", 2026, 3);
  EXPECT_EQ(panel_of(page), (QStringList{"0", "0", "8000"}));
  EXPECT_EQ(rows_of(page), (QStringList{"|||上年结转|||8000",
                                        "3|9|4|收货款|2,000.00||",
                                        "|||本月合计|2,000.00||10,000.00",
                                        "|||本年累计|2,000.00||10,000.00"}));
}

TEST_F(LedgerPagesTest, DetailPageListsTheMonthsOpeningLineFirstWithItsBalance) {
  store({{2026, 3, 9, 4, 1, "假", "收货款", "", "银行存款", "工商银行", 2000, 0, "真"},
         {2026, 3, 0, 0, 1, "假", "\\并入手工帐数据", "", "银行存款", "工商银行", 3000, 1000, "真"},
         {2026, 1, 5, 1, 1, "假", "利息", "", "银行存款", "工商银行", 0, 30, "真"}});
  set_line_balance(0, 2000);
  const LedgerPage page = detail("银行存款", "工商银行", "真", 2026, 3);
  EXPECT_EQ(panel_of(page), (QStringList{"0", "30", "-30"}));
  EXPECT_EQ(rows_of(page), (QStringList{"|||上年结转|||0",
                                        "3|0|0|\\并入手工帐数据|3,000.00|1,000.00|2,000.00",
                                        "3|9|4|收货款|2,000.00||",
                                        "|||本月合计|5,000.00|1,000.00|3,970.00",
                                        "|||本年累计|5,000.00|1,030.00|3,970.00"}));
  // The balance of the total rows is written even at 0 on the detail page.
  EXPECT_EQ(rows_of(detail("银行存款", "建设银行", "真", 2026, 3)).mid(1),
            (QStringList{"|||本月合计|||0.00", "|||本年累计|||0.00"}));
}

TEST_F(LedgerPagesTest, PeriodsMustBeAWholeYearAndAMonth) {
  struct Case {
    const char* year;
    const char* month;
    bool accepted;
  };
  const Case cases[] = {{"2026", "3", true},  {" 2026", "12 ", true}, {"", "3", false},     {"2026", "", false},
                        {"x", "3", false},    {"2026.5", "3", false}, {"2026", "0", false}, {"2026", "13", false},
                        {"2026", "2.5", false}, {"-1", "3", false},   {"1e20", "3", false},
                        {"2026", "1e20", false}, {"-1e20", "3", false},
                        // Only the number the box shows: an exponent or a sign is no year.
                        {"2.026e3", "3", false}, {"+2026", "3", false}, {"2,026", "3", false},
                        // Digits from a Chinese input method in full-width mode are the digits they show.
                        {"２０２６", "３", true}, {"\u30002026", "１２", true}, {"２０２６", "１３", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "/" + c.month);
    EXPECT_EQ(accounting::ledger_period(c.year, c.month).has_value(), c.accepted);
  }
}

TEST_F(LedgerPagesTest, SubjectListsAndQuickInput) {
  add_first_level("库存商品", "1243", "真");
  add_first_level("短期借款", "101", "假");
  add_first_level("应收账款", "1002", "真");
  const QList<accounting::LedgerSubject> subjects = accounting::read_first_level_subjects(path("hsk"), password_);
  QStringList names;
  for (int i : accounting::subjects_by_shortcut(subjects, "10")) names << subjects[i].name;
  EXPECT_EQ(names, (QStringList{"短期借款", "应收账款"}));
  EXPECT_TRUE(accounting::subjects_by_shortcut(subjects, "").isEmpty());

  // Each first-level subject of slkm once, with the 方向 of its first record.
  add_detail(files_.three_column_details(), "应收账款", "甲店", "真");
  add_detail(files_.three_column_details(), "银行存款", "农业银行", "假");
  const auto three = accounting::read_three_column_subjects(path("hsk"), password_);
  ASSERT_TRUE(three.has_value());
  QStringList listed;
  for (const accounting::LedgerSubject& s : *three) listed << s.name + s.direction;
  EXPECT_EQ(listed, (QStringList{"银行存款真", "应付账款假", "应收账款真"}));
  EXPECT_EQ(accounting::read_three_column_details(path("hsk"), password_, "银行存款"),
            (QStringList{"工商银行", "建设银行", "农业银行"}));
  ASSERT_TRUE(platform::files::delete_file(files_.three_column_details()));
  EXPECT_FALSE(accounting::read_three_column_subjects(path("hsk"), password_).has_value());
}

}  // namespace

namespace {

// A ledger open beside the voucher window: a voucher saved after the window
// took its year shows in the next page built, of either kind, and in the panel's
// figures.
TEST_F(LedgerPagesTest, APageBuiltAfterAVoucherWasSavedBesideShowsIt) {
  store_balance(2025, 12, "现金", "", 3000, 0, "真");
  store({{2026, 3, 5, 1, 1, "假", "备用金", "现金", "现金", "工行", 500, 0, "真"}});
  QString error;
  ASSERT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
  const auto before = accounting::build_first_level_page(ledger_, "现金", "真", {2026, 3}, &error);
  ASSERT_TRUE(before.has_value()) << error.toStdString();
  EXPECT_EQ(rows_of(*before).last(), "|||本年累计|500.00||3,500.00");

  store({{2026, 2, 6, 2, 1, "假", "二月", "现金", "现金", "工行", 0, 100, "真"},
         {2026, 3, 6, 3, 1, "假", "现金转存款", "现金", "现金", "工行", 0, 777, "真"}});
  const auto page = accounting::build_first_level_page(ledger_, "现金", "真", {2026, 3}, &error);
  ASSERT_TRUE(page.has_value()) << error.toStdString();
  EXPECT_EQ(panel_of(*page), (QStringList{"0", "100", "2900"}));
  EXPECT_EQ(rows_of(*page).mid(1, 2), (QStringList{"3|5|1|备用金|500.00||", "3|6|3|现金转存款||777.00|"}));
  EXPECT_EQ(rows_of(*page).last(), "|||本年累计|500.00|877.00|2,623.00");
  const auto detail = accounting::build_detail_page(ledger_, "现金", "工行", "真", {2026, 3}, &error);
  ASSERT_TRUE(detail.has_value()) << error.toStdString();
  EXPECT_EQ(panel_of(*detail), (QStringList{"0", "100", "-100"}));
  EXPECT_EQ(rows_of(*detail).mid(1, 2),
            (QStringList{"3|5|1|备用金|500.00||", "3|6|3|现金转存款||777.00|"}));
}

}  // namespace

namespace {

// The ledger pages' indexes in a table file (pz, bb, mxbb), read with plain
// SQLite beside the table layer.
int page_index_count(const QString& table) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(table.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'sx_%科目%'",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return count;
}

// A books folder written before the pages' indexes existed takes them when a
// ledger window takes a year; every page read through them holds what the same
// page held without them, a year or month stored a hair off its whole number
// (within the 1e-7 every comparison allows) included, in pz and in the balance
// tables, whose other periods and subjects stay out of the opening balance.
TEST_F(LedgerPagesTest, PagesReadThroughTheIndexesMadeInAnOlderFolderHoldTheSameFigures) {
  store_balance(2024, 12, "现金", "", 1000, 0, "真");
  store_balance(2025, 11, "现金", "", 2000, 0, "真");
  store_balance(2025, 12, "现金", "", 300, 0, "真");
  store_balance(2025, 12, "现金别", "", 4000, 0, "真");
  store_balance(2025, 12, "银行存款", "工商银行", 40, 0, "真");
  store_balance(2025, 11, "银行存款", "工商银行", 5000, 0, "真");
  store_balance(2025, 12, "银行存款", "建设银行", 6000, 0, "真");
  for (const char* table : {"hsk/bb.edb", "hsk/mxbb.edb"}) {
    platform::db::Table balances(path(table), password_);
    ASSERT_TRUE(balances.replace(platform::db::eq("年", 2025) && platform::db::eq("月", 12) &&
                                     platform::db::eq("借方金额", QString(table) == "hsk/bb.edb" ? 300 : 40),
                                 "年", 2025.00000004));
    ASSERT_TRUE(balances.close());
  }
  QList<voucher_test::StoredLine> lines;
  int number = 0;
  for (int year : {2025, 2026, 2027}) {
    for (int month = 1; month <= 12; ++month) {
      ++number;
      lines.append({year, month, 3, number, 1, "假", "收", "现金", "现金", "", month * 10.0, 1, "真"});
      lines.append({year, month, 4, number, 2, "假", "存", "", "银行存款", "工商银行", 0, month * 2.0, "真"});
      // A header line: on the detail page it is never counted.
      lines.append({year, month, 4, number, 3, "真", "存", "银行存款", "银行存款", "工商银行", 999, 0, "真"});
      lines.append({year, month, 5, number, 4, "假", "别", "", "银行存款", "建设银行", 7, 0, "真"});
    }
  }
  store(lines);
  {
    platform::db::Table pz(files_.voucher_table(), password_);
    ASSERT_TRUE(pz.replace(platform::db::eq("号", 12 + 5), "年", 2026.00000004));
    ASSERT_TRUE(pz.replace(platform::db::eq("号", 12 + 8), "月", 7.99999996));
    ASSERT_TRUE(pz.close());
  }
  const auto pages = [&] {
    QStringList all;
    QString error;
    for (int month = 1; month <= 12; ++month) {
      const auto first = accounting::build_first_level_page(ledger_, "现金", "真", {2026, month}, &error);
      const auto detail =
          accounting::build_detail_page(ledger_, "银行存款", "工商银行", "真", {2026, month}, &error);
      EXPECT_TRUE(first && detail) << error.toStdString();
      if (!first || !detail) return all;
      all << panel_of(*first) + rows_of(*first) << panel_of(*detail) + rows_of(*detail);
    }
    return all;
  };
  const QStringList without = pages();
  EXPECT_EQ(page_index_count(files_.voucher_table()), 0);
  QString error;
  ASSERT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
  EXPECT_EQ(page_index_count(files_.voucher_table()), 2);
  EXPECT_EQ(page_index_count(path("hsk/bb.edb")), 1);
  EXPECT_EQ(page_index_count(path("hsk/mxbb.edb")), 1);
  EXPECT_EQ(pages(), without);
  // December: the eleven months before it, the nudged ones among them, and no
  // line of another year.
  const LedgerPage december = first_level("现金", "真", 2026, 12);
  EXPECT_EQ(panel_of(december), (QStringList{"660", "11", "949"}));
  EXPECT_EQ(rows_of(december).mid(1),
            (QStringList{"12|3|24|收|120.00|1.00|", "|||本月合计|120.00|1.00|1,068.00",
                         "|||本年累计|780.00|12.00|1,068.00"}));
  const LedgerPage august = detail("银行存款", "工商银行", "真", 2026, 8);
  EXPECT_EQ(panel_of(august), (QStringList{"0", "56", "-16"}));
  EXPECT_EQ(rows_of(august).mid(1, 1), (QStringList{"7.99999996|4|20|存||16.00|"}));
}

}  // namespace

namespace {

using platform::db::Table;

// A ledger window pages through a subject's months, and every write to its
// sources between two pages shows in the next: a voucher posted, edited or
// deleted in an earlier month, a posting of several files at once, last
// December's row carried forward again, pz restored from a copy or replaced
// while closed. A change rolled back after a page was read inside it leaves no
// trace in the pages after it.
TEST_F(LedgerPagesTest, EveryWriteToThePagesSourcesShowsInTheNextPage) {
  store_balance(2025, 12, "现金", "", 3000, 0, "真");
  store_balance(2025, 12, "现金", "工行", 700, 0, "真");
  QList<voucher_test::StoredLine> lines;
  for (int month = 1; month <= 12; ++month) {
    lines.append({2026, month, 3, month, 1, "假", "收", "现金", "现金", "工行", month * 10.0, 1, "真"});
    lines.append({2026, month, 4, month, 2, "真", "头", "现金", "现金", "工行", 5, 0, "真"});
  }
  store(lines);
  QString error;
  ASSERT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
  const QString pz_path = files_.voucher_table();
  const QString backup = path("hsk/pz-copy.edb");
  ASSERT_TRUE(platform::db::table_file_copy(pz_path, backup));
  platform::db::HeldTables held = accounting::hold_ledger_sources(ledger_);

  // Every page of both kinds, through the held tables and through tables opened
  // for the page, against the records.
  const auto check_pages = [&](const std::string& when) {
    for (int month : {1, 3, 12}) {
      for (platform::db::HeldTables* through : {&held, static_cast<platform::db::HeldTables*>(nullptr)}) {
        SCOPED_TRACE(when + ", month " + std::to_string(month) + (through ? ", held" : ", opened"));
        const auto first = accounting::build_first_level_page(ledger_, "现金", "真", {2026, month}, &error, through);
        const auto detail =
            accounting::build_detail_page(ledger_, "现金", "工行", "真", {2026, month}, &error, through);
        ASSERT_TRUE(first && detail) << error.toStdString();
        EXPECT_EQ(ledger_test::page_differs(*first, ledger_test::figures_from_records(ledger_, "现金", "", 2026, month)),
                  "");
        EXPECT_EQ(
            ledger_test::page_differs(*detail, ledger_test::figures_from_records(ledger_, "现金", "工行", 2026, month)),
            "");
      }
    }
  };
  using platform::db::eq;
  const QString bb_path = path("hsk/bb.edb");
  const QString mxbb_path = path("hsk/mxbb.edb");
  struct Case {
    const char* write;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a voucher posted in February",
       [&] { store({{2026, 2, 9, 40, 1, "假", "补", "现金", "现金", "工行", 123, 0, "真"}}); }},
      {"a February line edited",
       [&] {
         Table pz(pz_path, password_);
         ASSERT_TRUE(pz.replace(eq("号", 2) && eq("行次", 1), "借方金额", 456));
       }},
      {"a January voucher deleted",
       [&] {
         Table pz(pz_path, password_);
         ASSERT_TRUE(pz.remove(eq("号", 1)));
       }},
      {"a posting to pz and bb in one change",
       [&] {
         platform::db::AtomicChange change({pz_path, bb_path});
         Table pz(pz_path, password_), bb(bb_path, password_);
         ASSERT_TRUE(pz.append({2026, 5, 1, 50, 1, "假", "并", "现金", "现金", "工行", 0, 60, "真"}));
         ASSERT_TRUE(bb.replace(eq("总账科目", "现金"), "借方金额", 3100));
         ASSERT_TRUE(change.commit()) << change.error().toStdString();
       }},
      {"a change rolled back after pages were read inside it, before and after its writes",
       [&] {
         platform::db::AtomicChange change({pz_path, bb_path, mxbb_path});
         check_pages("inside a change, before its writes");
         Table pz(pz_path, password_), mxbb(mxbb_path, password_);
         ASSERT_TRUE(pz.append({2026, 1, 1, 60, 1, "假", "撤", "现金", "现金", "工行", 9000, 0, "真"}));
         ASSERT_TRUE(mxbb.replace(eq("总账科目", "现金"), "借方金额", 9999));
         check_pages("inside a change, after its writes");
         change.abort();
       }},
      {"last December carried forward again",
       [&] {
         platform::db::AtomicChange change({bb_path, mxbb_path});
         Table bb(bb_path, password_), mxbb(mxbb_path, password_);
         ASSERT_TRUE(bb.replace(eq("年", 2025) && eq("月", 12), "贷方金额", 250));
         ASSERT_TRUE(mxbb.replace(eq("年", 2025) && eq("月", 12), "贷方金额", 25));
         ASSERT_TRUE(change.commit()) << change.error().toStdString();
       }},
      {"pz restored from a copy", [&] { ASSERT_TRUE(platform::db::table_file_copy(backup, pz_path)); }},
      {"pz replaced while closed",
       [&] {
         {
           Table pz(pz_path, password_);
           ASSERT_TRUE(pz.replace(eq("月", 12), "贷方金额", 77));
         }
         check_pages("before pz was replaced");
         platform::db::close_all_tables();
         ASSERT_TRUE(QFile::remove(pz_path));
         ASSERT_TRUE(QFile::copy(backup, pz_path));
       }},
  };
  check_pages("before any write");
  for (const Case& c : cases) {
    c.run();
    check_pages(std::string("after ") + c.write);
  }
}

}  // namespace
