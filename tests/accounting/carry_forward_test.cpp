#include "accounting/books/carry_forward.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QRandomGenerator>
#include <cmath>

#include "accounting/books/balance_sums.h"
#include "accounting/books/ledger_pages.h"
#include "carry_forward_test_support.h"
#include "support/sqlite_rows.h"

namespace {

using accounting::CarryForwardOutcome;
using accounting::CarryForwardPeriod;
using carry_forward_test::balances_path;
using carry_forward_test::CarryForwardBookTest;
using carry_forward_test::detail_balances_path;
using carry_forward_test::period_rows;
using platform::db::FieldType;
using platform::db::Table;

class CarryForwardTest : public CarryForwardBookTest {
 protected:
  CarryForwardOutcome run(int year, int month) {
    const CarryForwardOutcome outcome =
        accounting::carry_forward_balances(files_, CarryForwardPeriod{year, month});
    platform::db::close_all_tables();
    return outcome;
  }
  void expect_done(int year, int month) {
    const CarryForwardOutcome outcome = run(year, month);
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, "结转完成");
  }

  // A table refuses every write of `operation` (INSERT, DELETE, UPDATE) from now on.
  void refuse(const QString& table, const char* operation) {
    platform::db::close_all_tables();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(table.toUtf8().constData(), &db), SQLITE_OK);
    const QString sql =
        QString("CREATE TRIGGER refuse BEFORE %1 ON data BEGIN SELECT RAISE(ABORT, 'disk full'); END")
            .arg(operation);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  QStringList all_rows(const QString& table) {
    return tessaro_test::sqlite_rows(table, "SELECT * FROM data ORDER BY rowid");
  }
};

TEST_F(CarryForwardTest, TheMonthsRowsHoldLastDecemberAndTheLinesUpToTheMonth) {
  const QStringList march = {"现金 8500 8200 300 真", "主营业务收入 0 500 500 假",
                             "应付账款 2200 4000 1800 假", "银行存款 22000 12000 10000 真"};
  const QStringList march_detail = {"银行存款 工商银行 22000 12000 10000 真"};
  expect_done(2026, 3);
  EXPECT_EQ(first_level_rows(2026, 3), march);
  EXPECT_EQ(detail_rows(2026, 3), march_detail);

  expect_done(2026, 5);
  EXPECT_EQ(first_level_rows(2026, 5),
            (QStringList{"现金 8800 8200 600 真", "主营业务收入 0 800 800 假", "应付账款 2200 4000 1800 假",
                         "银行存款 22000 12000 10000 真"}));
  EXPECT_EQ(detail_rows(2026, 5), march_detail);
  const QStringList may_rows = all_rows(balances_path(files_));

  // Running March again gives the same rows and leaves May and last December alone.
  expect_done(2026, 3);
  EXPECT_EQ(first_level_rows(2026, 3), march);
  EXPECT_EQ(detail_rows(2026, 3), march_detail);
  EXPECT_EQ(first_level_rows(2026, 5).size(), 4);
  EXPECT_EQ(first_level_rows(2025, 12), (QStringList{"现金 8000 5000 3000 真", "应付账款 1000 4000 3000 假",
                                                     "银行存款 20000 12000 8000 真"}));
  QStringList expected_may = may_rows.filter("|5|");
  EXPECT_EQ(all_rows(balances_path(files_)).filter("|5|"), expected_may);
  // 日 stays empty in the rows written.
  EXPECT_EQ(tessaro_test::sqlite_rows(balances_path(files_), "SELECT DISTINCT 日 FROM data WHERE 年 = 2026"),
            QStringList{"0"});
  EXPECT_EQ(
      tessaro_test::sqlite_rows(detail_balances_path(files_), "SELECT DISTINCT 日 FROM data WHERE 年 = 2026"),
      QStringList{"0"});
}

// Only last December's rows and the lines of the year up to the month count.
TEST_F(CarryForwardTest, OtherYearsAndLaterMonthsDoNotCount) {
  store({{2025, 6, 1, 1, 1, "假", "上年", "现金", "现金", "", 70000, 0, "真"},
         {2027, 1, 1, 1, 1, "假", "下年", "现金", "现金", "", 90000, 0, "真"},
         {2026, 2, 1, 1, 1, "假", "其他年份余额", "现金", "现金", "", 0, 0, "真"}});
  {
    Table bb(balances_path(files_), password_);
    ASSERT_TRUE(bb.append({2025, 11, 30, "现金", 60000, 0, 60000, "真"}));
    ASSERT_TRUE(bb.append({2024, 12, 31, "现金", 50000, 0, 50000, "真"}));
    ASSERT_TRUE(bb.close());
  }
  // January: a subject with only last December's row keeps its carried totals.
  expect_done(2026, 1);
  EXPECT_EQ(first_level_rows(2026, 1),
            (QStringList{"现金 8500 5000 3500 真", "主营业务收入 0 500 500 假", "应付账款 1000 4000 3000 假",
                         "银行存款 20000 12000 8000 真"}));
  EXPECT_EQ(detail_rows(2026, 1), QStringList{"银行存款 工商银行 20000 12000 8000 真"});
}

// The first year of the books: no December rows before it, so its lines alone.
TEST_F(CarryForwardTest, TheFirstYearHoldsItsLinesOnly) {
  {
    Table bb(balances_path(files_), password_), mxbb(detail_balances_path(files_), password_);
    ASSERT_TRUE(bb.zap() && mxbb.zap() && bb.close() && mxbb.close());
  }
  expect_done(2026, 3);
  EXPECT_EQ(first_level_rows(2026, 3), (QStringList{"现金 500 3200 -2700 真", "主营业务收入 0 500 500 假",
                                                    "应付账款 1200 0 -1200 假", "银行存款 2000 0 2000 真"}));
  EXPECT_EQ(detail_rows(2026, 3), QStringList{"银行存款 工商银行 2000 0 2000 真"});
}

// Amounts in cents summed as doubles leave residues (10.1 + 20.2 is 30.299999999999997):
// the rows written hold the cents, and a balance that cancels is 0, not a residue
// near -3.5e-15 that a report would print.
TEST_F(CarryForwardTest, TheRowsHoldTheSumsOnTheCent) {
  {
    Table pz(files_.voucher_table(), password_), bb(balances_path(files_), password_),
        mxbb(detail_balances_path(files_), password_);
    ASSERT_TRUE(pz.zap() && bb.zap() && mxbb.zap() && pz.close() && bb.close() && mxbb.close());
  }
  {
    Table bb(balances_path(files_), password_), mxbb(detail_balances_path(files_), password_);
    ASSERT_TRUE(bb.append({2025, 12, 31, QStringLiteral("现金"), 10.1, 0, 10.1, QStringLiteral("真")}));
    ASSERT_TRUE(mxbb.append({2025, 12, 31, QStringLiteral("银行存款"), QStringLiteral("工商银行"), 10.1, 0,
                             10.1, QStringLiteral("真")}));
    ASSERT_TRUE(bb.close() && mxbb.close());
  }
  store({{2026, 1, 6, 2, 1, "假", "收款", "现金", "现金", "", 20.2, 0, "真"},
         {2026, 1, 7, 3, 1, "假", "付款", "现金", "现金", "", 0, 30.3, "真"},
         {2026, 1, 6, 5, 1, "假", "存入", "", "银行存款", "工商银行", 20.2, 0, "真", true},
         {2026, 1, 7, 6, 1, "假", "取出", "", "银行存款", "工商银行", 0, 30.3, "真", true}});
  expect_done(2026, 1);
  for (const QString& table : {balances_path(files_), detail_balances_path(files_)}) {
    SCOPED_TRACE(table.toStdString());
    Table t(table, password_);
    int rows = 0;
    t.for_each(platform::db::eq("年", 2026) && platform::db::eq("月", 1), [&](const platform::db::Record& r) {
      ++rows;
      EXPECT_EQ(r.number("借方金额"), 30.3);
      EXPECT_EQ(r.number("贷方金额"), 30.3);
      EXPECT_EQ(r.number("余额"), 0.0);
      EXPECT_FALSE(std::signbit(r.number("余额")));
      return true;
    });
    EXPECT_EQ(rows, 1);
  }
}

TEST(CarryForwardPeriodTest, TheBoxesTakeAWholeYearAndMonthInRange) {
  const QString year_refusal = "结转年度只能是2000到3000之间的整数";
  const QString month_refusal = "结转月份只能是1到12之间的整数";
  struct Case {
    const char* year;
    const char* month;
    int want_year;  // 0: refused
    int want_month;
    QString refusal;
  } cases[] = {
      {"2026", "3", 2026, 3, ""},
      {" 2026 ", "12", 2026, 12, ""},
      {"2000", "1", 2000, 1, ""},
      {"3000", "01", 3000, 1, ""},
      {"2026", "0", 0, 0, month_refusal},
      {"2026", "13", 0, 0, month_refusal},
      {"2026", "", 0, 0, month_refusal},
      {"2026", "3.5", 0, 0, month_refusal},
      {"2026", "-1", 0, 0, month_refusal},
      {"2026.5", "3", 0, 0, year_refusal},
      {"", "3", 0, 0, year_refusal},
      {"1999", "3", 0, 0, year_refusal},
      {"3001", "3", 0, 0, year_refusal},
      {"二〇二六", "3", 0, 0, year_refusal},
      // Full-width digits (a Chinese input method's) are the digits they show.
      {"２０２６", "３", 2026, 3, ""},
      {"\u3000２０２６", "１２\u3000", 2026, 12, ""},
      {"２０２６", "１３", 0, 0, month_refusal},
      {"99999999999", "3", 0, 0, year_refusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "/" + c.month);
    const accounting::CarryForwardPeriodCheck check =
        accounting::read_carry_forward_period(QString::fromUtf8(c.year), QString::fromUtf8(c.month));
    EXPECT_EQ(check.refusal, c.refusal);
    ASSERT_EQ(check.period.has_value(), c.want_year != 0);
    if (check.period) {
      EXPECT_EQ(check.period->year, c.want_year);
      EXPECT_EQ(check.period->month, c.want_month);
    }
  }
}

// A balance table that refuses the new rows: both tables as they were, and the
// message says the carry-forward failed at that step.
TEST_F(CarryForwardTest, AFailedWriteLeavesBothBalanceTablesAsTheyWere) {
  expect_done(2026, 3);
  // March's rows are there; the next run changes them.
  store({{2026, 3, 20, 3, 1, "假", "补记", "现金", "现金", "", 1, 0, "真"},
         {2026, 3, 20, 3, 2, "假", "补记", "银行存款", "银行存款", "工商银行", 0, 1, "真"}});
  const QStringList first_before = all_rows(balances_path(files_));
  const QStringList detail_before = all_rows(detail_balances_path(files_));
  refuse(detail_balances_path(files_), "INSERT");
  const CarryForwardOutcome outcome = run(2026, 3);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.startsWith("结转失败（写入余额表）：")) << outcome.message.toStdString();
  EXPECT_EQ(all_rows(balances_path(files_)), first_before);
  EXPECT_EQ(all_rows(detail_balances_path(files_)), detail_before);
}

// A work step that fails stops the run before either balance table is touched.
TEST_F(CarryForwardTest, AFailedWorkStepStopsTheRun) {
  expect_done(2026, 3);
  const QStringList first_before = all_rows(balances_path(files_));
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* step;
  } cases[] = {
      {"voucher table unreadable",
       [&] {
         QFile f(files_.voucher_table());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("not a table file, not a table file, not a table file");
       },
       "读取本年凭证"},
      {"balance table missing", [&] { ASSERT_TRUE(QFile::remove(detail_balances_path(files_))); },
       "读取上年余额"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::db::close_all_tables();
    c.spoil();
    const CarryForwardOutcome outcome = run(2026, 5);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.message.startsWith(QString("结转失败（%1）：").arg(c.step)))
        << outcome.message.toStdString();
    EXPECT_EQ(all_rows(balances_path(files_)), first_before);
  }
}

// A multi-column line keeps its detail amounts in the subject's book: the details
// carried are those columns, on the line's side, beside the subject's detail lines
// of pz, and they add up to the subject's first-level figures.
TEST_F(CarryForwardTest, AMultiColumnLinesAllocationIsCarriedAsItsDetails) {
  make_book("管理费用", {"房租", "水电"});
  store({{2026, 3, 10, 3, 1, "真假", "付房租水电", "管理费用", "管理费用", "", 1000, 0, "真"},
         {2026, 3, 10, 3, 2, "假", "付房租水电", "现金", "现金", "", 0, 1000, "真"},
         {2026, 3, 11, 4, 1, "假", "计提房租", "管理费用", "管理费用", "房租", 500, 0, "真", true},
         {2026, 3, 11, 4, 2, "假", "计提房租", "现金", "现金", "", 0, 500, "真", true},
         {2026, 3, 20, 5, 1, "真假", "退水电", "管理费用", "管理费用", "", 0, 40, "真"},
         {2026, 3, 20, 5, 2, "假", "退水电", "现金", "现金", "", 40, 0, "真"},
         {2026, 4, 2, 1, 1, "真假", "下月", "管理费用", "管理费用", "", 70, 0, "真"},
         {2026, 4, 2, 1, 2, "假", "下月", "现金", "现金", "", 0, 70, "真"}});
  {
    Table book(path("hsk/管理费用fzpz.edb"), password_);
    // 年 月 日 号 摘要 借方 贷方 余额 行次 方向, then 房租 and 水电.
    ASSERT_TRUE(book.append({2026, 3, 10, 3, "付房租水电", 1000, 0, 0, 1, "真", 700, 300}));
    ASSERT_TRUE(book.append({2026, 3, 20, 5, "退水电", 0, 40, 0, 1, "真", 0, -40}));
    ASSERT_TRUE(book.append({2026, 4, 2, 1, "下月", 70, 0, 0, 1, "真", 0, 70}));
    ASSERT_TRUE(book.close());
  }
  platform::db::close_all_tables();
  expect_done(2026, 3);
  const QStringList first = first_level_rows(2026, 3).filter("管理费用");
  EXPECT_EQ(first, QStringList{"管理费用 1500 40 1460 真"});
  EXPECT_EQ(detail_rows(2026, 3).filter("管理费用"),
            (QStringList{"管理费用 房租 1200 0 1200 真", "管理费用 水电 300 40 260 真"}));
}

// After any carry-forward of a balanced book the period's debits equal its
// credits, every subject's balance is the one its ledger shows for the year up to
// the month, and a subject whose every line names a detail has the sums of its
// details as its own figures.
TEST_F(CarryForwardTest, ABalancedBookStaysBalanced) {
  QRandomGenerator random(52);
  struct Subject {
    const char* name;
    const char* direction;
    QStringList details;
    bool manual;  // lines entered by hand: a header with its detail lines
  };
  const Subject subjects[] = {{"现金", "真", {}, false},
                              {"银行存款", "真", {"工商银行", "建设银行"}, true},
                              {"应付账款", "假", {"甲厂", "乙厂", "丙厂"}, false},
                              {"主营业务收入", "假", {}, false},
                              {"库存商品", "真", {"服装", "鞋类"}, true}};
  QList<voucher_test::StoredLine> lines;
  for (int year : {2025, 2026}) {
    for (int voucher = 1; voucher <= 60; ++voucher) {
      const int month = random.bounded(1, 13);
      const Subject& debit = subjects[random.bounded(5)];
      const Subject& credit = subjects[random.bounded(5)];
      const double amount = random.bounded(1, 100000) / 100.0;
      int line_no = 0;
      auto side = [&](const Subject& s, bool is_debit) {
        const double d = is_debit ? amount : 0;
        const double c = is_debit ? 0 : amount;
        const QString name = QString::fromUtf8(s.name);
        const QString detail = s.details.isEmpty() ? QString() : s.details[random.bounded(s.details.size())];
        if (s.manual) {
          lines.push_back(
              {year, month, 1, voucher, ++line_no, "真", "手工", name, name, "", d, c, s.direction});
          lines.push_back(
              {year, month, 1, voucher, ++line_no, "假", "手工", "", name, detail, d, c, s.direction, true});
        } else {
          lines.push_back({year, month, 1, voucher, ++line_no, "假", "系统", name, name, detail, d, c,
                           s.direction, true});
        }
      };
      side(debit, true);
      side(credit, false);
    }
  }
  {
    Table pz(files_.voucher_table(), password_), bb(balances_path(files_), password_),
        mxbb(detail_balances_path(files_), password_);
    ASSERT_TRUE(pz.zap() && bb.zap() && mxbb.zap() && pz.close() && bb.close() && mxbb.close());
  }
  store(lines);
  expect_done(2025, 12);
  // The ledgers of the year read last December's rows as their opening.
  const accounting::LedgerFiles ledger =
      accounting::ledger_files(files_.books_folder, password_, "一级科目账");
  QString error;
  ASSERT_TRUE(accounting::prepare_ledger(ledger, &error)) << error.toStdString();
  for (int month : {1, 6, 12}) {
    SCOPED_TRACE(month);
    expect_done(2026, month);
    Table bb(balances_path(files_), password_), mxbb(detail_balances_path(files_), password_);
    const auto period = platform::db::eq("年", 2026) && platform::db::eq("月", month);
    EXPECT_NEAR(bb.sum("借方金额", period), bb.sum("贷方金额", period), 1e-6);
    for (const Subject& s : subjects) {
      const QString name = QString::fromUtf8(s.name);
      const auto subject = period && platform::db::eq("总账科目", name);
      ASSERT_EQ(bb.count(subject), 1) << s.name;
      // The balance the first-level ledger shows for the year up to the month.
      const auto page = accounting::build_first_level_page(ledger, name, s.direction, {2026, month}, &error);
      ASSERT_TRUE(page) << error.toStdString();
      EXPECT_NEAR(bb.sum("余额", subject), page->month_end_balance, 1e-6) << s.name;
      for (const QString& detail : s.details) {
        const auto detail_page =
            accounting::build_detail_page(ledger, name, detail, s.direction, {2026, month}, &error);
        ASSERT_TRUE(detail_page) << error.toStdString();
        EXPECT_NEAR(mxbb.sum("余额", subject && platform::db::eq("明细科目", detail)),
                    detail_page->month_end_balance, 1e-6)
            << s.name << " " << detail.toStdString();
      }
      if (s.details.isEmpty()) continue;
      EXPECT_NEAR(bb.sum("借方金额", subject), mxbb.sum("借方金额", subject), 1e-6) << s.name;
      EXPECT_NEAR(bb.sum("贷方金额", subject), mxbb.sum("贷方金额", subject), 1e-6) << s.name;
    }
  }
}

// The balance sums over a source of their own: first-level and detail forms.
class BalanceSumsTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    password_ = platform::settings::table_password();
  }

  // 年, 月, 总账科目, [明细科目,] 借方金额, 贷方金额, 余额, 方向 as the carry-forward's work tables have
  // them.
  QString make_source(bool detail, const QList<QVariantList>& rows) {
    platform::db::FieldList fields = {
        {"年", FieldType::kDouble, 0}, {"月", FieldType::kDouble, 0}, {"总账科目", FieldType::kText, 30}};
    if (detail) fields << platform::db::FieldDef{"明细科目", FieldType::kText, 40};
    fields << platform::db::FieldDef{"借方金额", FieldType::kDouble, 0}
           << platform::db::FieldDef{"贷方金额", FieldType::kDouble, 0}
           << platform::db::FieldDef{"余额", FieldType::kDouble, 0}
           << platform::db::FieldDef{"方向", FieldType::kText, 4};
    const QString source = path(detail ? "lsk/detail.edb" : "lsk/first.edb");
    EXPECT_TRUE(platform::files::make_folder(path("lsk")));
    EXPECT_TRUE(platform::db::create_table(source, fields, password_));
    Table t(source, password_);
    for (QVariantList row : rows) {
      if (!detail) row.removeAt(3);
      EXPECT_TRUE(t.append(row)) << t.error().toStdString();
    }
    EXPECT_TRUE(t.close());
    return source;
  }

  QString password_;
};

TEST_F(BalanceSumsTest, OneRowPerKeyOnTheSideOfItsFirstRecord) {
  // 年 月 总账科目 明细科目 借方 贷方 余额 方向
  const QList<QVariantList> rows = {
      {2025, 12, "现金", "库存现金", 100, 30, 999, "真"}, {2026, 1, "银行存款", "工商银行", 50, 0, 0, "真"},
      {2026, 2, "现金", "库存现金", 10, 200, 0, "假"},    // mixed directions: the first one holds
      {2026, 2, "其他应收款", "备用金", 5, 0, 0, ""},     // no direction: dropped
      {2026, 2, "应收账款", "工商银行", 7, 0, 0, "真"},   // one detail under two subjects
      {2026, 2, "银行存款", "工商银行 ", 3, 0, 0, "真"},  // a trailing blank is another key
      {2026, 3, "应付账款", "甲厂", 0, 40, 0, "假"},      {2026, 3, "应付账款 ", "甲厂", 0, 1, 0, "假"},
      {2026, 3, "预付账款", "乙厂", 1, 0, 0, "借"},  // any other direction: dropped
  };
  struct Form {
    bool detail;
    QStringList want;
  } forms[] = {
      {false,
       {"现金 110 230 -120 真", "银行存款 53 0 53 真", "应收账款 7 0 7 真", "应付账款 0 40 40 假",
        "应付账款  0 1 1 假"}},
      {true,
       {"现金 库存现金 110 230 -120 真", "银行存款 工商银行 50 0 50 真", "应收账款 工商银行 7 0 7 真",
        "银行存款 工商银行  3 0 3 真", "应付账款 甲厂 0 40 40 假", "应付账款  甲厂 0 1 1 假"}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.detail ? "detail" : "first-level");
    const QString source = make_source(form.detail, rows);
    const platform::db::FieldList fields = platform::db::table_fields(source, password_);
    QString error;
    ASSERT_TRUE(form.detail ? accounting::sum_subject_balances(source, password_, 2026, 4, &error)
                            : accounting::sum_first_level_balances(source, password_, 2026, 4, &error))
        << error.toStdString();
    // Every summary stamped with the period given, the source's structure kept.
    EXPECT_EQ(carry_forward_test::period_rows(source, password_, 2026, 4), form.want);
    EXPECT_EQ(Table(source, password_).count(), form.want.size());
    EXPECT_EQ(platform::db::table_fields(source, password_), fields);
    EXPECT_FALSE(QFile::exists(accounting::balance_sums_scratch_path()));
  }
}

TEST_F(BalanceSumsTest, AnEmptySourceStaysEmptyAndAMissingOneFails) {
  const QString source = make_source(true, {});
  const platform::db::FieldList fields = platform::db::table_fields(source, password_);
  ASSERT_TRUE(accounting::sum_subject_balances(source, password_, 2026, 1));
  EXPECT_EQ(Table(source, password_).count(), 0);
  EXPECT_EQ(platform::db::table_fields(source, password_), fields);
  EXPECT_FALSE(QFile::exists(accounting::balance_sums_scratch_path()));

  QString error;
  EXPECT_FALSE(accounting::sum_first_level_balances(path("lsk/missing.edb"), password_, 2026, 1, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(accounting::balance_sums_scratch_path()));
}

}  // namespace
