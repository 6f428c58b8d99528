#include "statistics/commission_statistics.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>

#include "core/commission_schemes.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "statistics/statistics_tables.h"
#include "statistics/tier_statistics.h"
#include "statistics_test_support.h"
#include "support/text_literal.h"

namespace {

using namespace statistics;
using platform::db::Table;
using statistics_test::at;

// One posted document: its header and its goods lines (name, amount, commission).
struct Sale {
  QDateTime date;
  QString number;
  QString person;
  QString partner = QStringLiteral("客户甲");
  QString settlement = QStringLiteral("0$0$0$0$0$0");
  struct Item {
    QString name;
    double amount;
    double commission;
  };
  QList<Item> items;
};

// The report rows as texts: "P:name" person rows, "R:a|b|c" record rows,
// "T:a|b|c" 累计 rows.
QStringList texts(const CommissionReport& report) {
  QStringList out;
  for (const ReportRow& row : report.rows) {
    const char* kind = row.kind == ReportRowKind::kPerson ? "P:" : row.kind == ReportRowKind::kTotal ? "T:" : "R:";
    out << QString::fromUtf8(kind) + (row.kind == ReportRowKind::kPerson ? row.cells[0] : row.cells.join(u'|'));
  }
  return out;
}

class CommissionStatisticsTest : public statistics_test::StatisticsTablesTest {
 protected:
  void SetUp() override {
    StatisticsTablesTest::SetUp();
    period_ = {sales_folder(), statistics_test::password(), QDate(2026, 3, 1), QDate(2026, 3, 31),
               path("lsk/lssjk_t.edb"), path("lsk/lszsjk_t.edb")};
  }

  // Posts each sale into the header and line tables of its year; a line's
  // commission rate is its commission over its amount.
  void post_sales(const QList<Sale>& sales) {
    for (const Sale& sale : sales) {
      const auto paths = documents::document_file_paths(sales_folder(), sale.date.date(), statistics_test::password());
      if (!platform::db::table_file_exists(paths.header)) make_year_tables(sales_folder(), sale.date.date().year());
      documents::DocumentHeader h;
      h.date = sale.date;
      h.month = sale.date.date().month();
      h.number = sale.number;
      // A sale left without a customer or settlement is the walk-in customer's,
      // posted without the checkout.
      h.partner = sale.partner.isEmpty() ? u("客户甲") : sale.partner;
      h.person = sale.person;
      h.settlement = sale.settlement.isEmpty() ? QStringLiteral("0$0$0$0$0$0") : sale.settlement;
      Table lines(paths.lines, statistics_test::password());
      for (const Sale::Item& item : sale.items) {
        documents::DocumentLine l;
        l.date = sale.date;
        l.month = h.month;
        l.number = sale.number;
        l.partner = h.partner;
        l.name = item.name;
        l.amount = item.amount;
        l.person = sale.person;
        l.commission_amount = item.commission;
        l.commission_link = links_.value(sale.number);
        l.commission_rate = item.amount == 0 ? 0 : item.commission / item.amount;
        h.amount += item.amount;
        h.commission += item.commission;
        ASSERT_TRUE(lines.append(documents::document_line_values(l))) << lines.error().toStdString();
      }
      Table headers(paths.header, statistics_test::password());
      ASSERT_TRUE(headers.append(documents::document_header_values(h))) << headers.error().toStdString();
    }
  }

  QStringList run(CommissionMethod method, const std::optional<QString>& person) {
    CommissionReport report;
    QString error;
    EXPECT_TRUE(run_commission_report(period_, method, person, &report, &error)) << error.toStdString();
    return texts(report);
  }

  CommissionPeriod period_;
  // 提成关联 of every line of a document, by its number.
  QHash<QString, QString> links_;
};

TEST(CommissionChoiceTest, ChecksComeInTheWindowsOrder) {
  const QDate d(2026, 3, 5);
  struct Case {
    CommissionChoice choice;
    QString message;
    NoticeIcon icon;
  } cases[] = {
      {{d.addDays(1), d, CommissionWay::kNone, -1, {}, -1, {}}, u("时间填列错误，请修改"), NoticeIcon::kError},
      {{d, d, CommissionWay::kNone, -1, {}, -1, {}}, u("请选择一个统计方式！"), NoticeIcon::kQuestion},
      {{d, d, CommissionWay::kDetail, -1, {}, -1, {}}, u("请选择一种统计方法！"), NoticeIcon::kQuestion},
      {{d, d, CommissionWay::kSummary, 0, u("按商品汇总"), -1, {}}, u("请选择提成人！"), NoticeIcon::kQuestion},
      // The detail way and the person method need no person.
      {{d, d, CommissionWay::kDetail, 0, u("按单据统计"), -1, {}}, {}, NoticeIcon::kNone},
      {{d, d, CommissionWay::kSummary, 2, u("按提成人汇总"), -1, {}}, {}, NoticeIcon::kNone},
  };
  for (const Case& c : cases) {
    const CommissionRefusal refusal = check_commission_choice(c.choice);
    EXPECT_EQ(refusal.message, c.message);
    EXPECT_EQ(refusal.icon, c.icon);
    if (c.icon == NoticeIcon::kQuestion) {
      EXPECT_EQ(refusal.title, u("提示"));
    }
  }
  EXPECT_EQ(commission_report_title(CommissionWay::kDetail, 0, u("所有提成人")), u("提成统计表"));
  EXPECT_EQ(commission_report_title(CommissionWay::kSummary, 2, u("王五")), u("王五提成汇总表"));
  // No person chosen and an empty text: the records without a person, plain title.
  EXPECT_EQ(commission_report_title(CommissionWay::kDetail, -1, {}), u("提成统计表"));
  EXPECT_EQ(chosen_person(-1, {}), std::optional<QString>(QString()));
  EXPECT_EQ(chosen_person(0, u("所有提成人")), std::nullopt);
}

// One day, start and end equal: that day's records whatever their time, for all
// persons and for one; the days around it are left out.
TEST_F(CommissionStatisticsTest, OneDayTakesThatDaysRecordsOnly) {
  post_sales({{at(2026, 3, 4, 23, 59), "LS1", u("张三"), {}, {}, {{u("衬衫"), 100, 2}}},
              {at(2026, 3, 5, 0, 0), "LS2", u("张三"), {}, {}, {{u("衬衫"), 200, 4}}},
              {at(2026, 3, 5, 23, 59, 59), "LS3", u("李四"), {}, {}, {{u("长裤"), 50, 1}}},
              {at(2026, 3, 6, 0, 0), "LS4", u("张三"), {}, {}, {{u("衬衫"), 400, 8}}}});
  period_.start = period_.end = QDate(2026, 3, 5);
  EXPECT_EQ(run(CommissionMethod::kByGoods, std::nullopt),
            (QStringList{"P:" + u("张三"), "R:" + u("衬衫") + "|200|4", "T:" + u("累计") + "|200|4",
                         "P:" + u("李四"), "R:" + u("长裤") + "|50|1", "T:" + u("累计") + "|50|1"}));
  EXPECT_EQ(run(CommissionMethod::kByGoodsLine, u("李四")),
            (QStringList{"R:" + u("2026年3月5日|长裤|客户甲|50|0.02|1"), "T:" + u("累计") + "|||50||1"}));
}

// 20 December to 10 January reads both years' tables, in year order.
TEST_F(CommissionStatisticsTest, PeriodOverTheTurnOfTheYearReadsBothYears) {
  post_sales({{at(2025, 12, 19), "LS1", u("张三"), {}, {}, {{u("衬衫"), 1, 0}}},
              {at(2025, 12, 20), "LS2", u("张三"), {}, {}, {{u("衬衫"), 100, 2}}},
              {at(2026, 1, 10), "LS3", u("张三"), {}, {}, {{u("衬衫"), 300, 6}}},
              {at(2026, 1, 11), "LS4", u("张三"), {}, {}, {{u("衬衫"), 1, 0}}}});
  period_.start = QDate(2025, 12, 20);
  period_.end = QDate(2026, 1, 10);
  EXPECT_EQ(run(CommissionMethod::kByDocument, u("张三")),
            (QStringList{"R:LS2|" + u("客户甲") + "|100|0|0|0|2", "R:LS3|" + u("客户甲") + "|300|0|0|0|6",
                         "T:" + u("累计") + "||400||||8"}));
}

// The settlement's parts 2, 3 and 6 under 现收, 挂账, 赠送; a shorter text leaves
// the missing cells empty.
TEST_F(CommissionStatisticsTest, SettlementPartsFillTheReceiptColumns) {
  post_sales({{at(2026, 3, 2), "PF1", u("张三"), {}, "500$300$200$0$0$0", {{u("衬衫"), 500, 10}}},
              {at(2026, 3, 3), "PF2", u("张三"), {}, "10$5$5", {{u("衬衫"), 10, 0}}}});
  EXPECT_EQ(run(CommissionMethod::kByDocument, u("张三")),
            (QStringList{"R:PF1|" + u("客户甲") + "|500|300|200|0|10", "R:PF2|" + u("客户甲") + "|10|5|5||0",
                         "T:" + u("累计") + "||510||||10"}));
}

// All persons: a block per person in the order of each one's first record, the
// records without a person under an empty heading; a chosen person without
// records gets the 累计 row alone.
TEST_F(CommissionStatisticsTest, BlocksFollowEachPersonsFirstRecord) {
  post_sales({{at(2026, 3, 2), "LS1", u("王五"), {}, {}, {{u("衬衫"), 10, 1}}},
              {at(2026, 3, 3), "LS2", u("张三"), {}, {}, {{u("衬衫"), 20, 2}}},
              {at(2026, 3, 4), "LS3", {}, {}, {}, {{u("衬衫"), 5, 0}}},
              {at(2026, 3, 5), "LS4", u("王五"), {}, {}, {{u("衬衫"), 30, 3}}},
              {at(2026, 3, 6), "LS5", u("李四"), {}, {}, {{u("衬衫"), 40, 4}}}});
  const QString total = "T:" + u("累计");
  const QString customer = u("客户甲");
  EXPECT_EQ(run(CommissionMethod::kByDocument, std::nullopt),
            (QStringList{"P:" + u("王五"), "R:LS1|" + customer + "|10|0|0|0|1", "R:LS4|" + customer + "|30|0|0|0|3",
                         total + "||40||||4", "P:" + u("张三"), "R:LS2|" + customer + "|20|0|0|0|2",
                         total + "||20||||2", "P:", "R:LS3|" + customer + "|5|0|0|0|0", total + "||5||||0",
                         "P:" + u("李四"), "R:LS5|" + customer + "|40|0|0|0|4", total + "||40||||4"}));
  // No person chosen and an empty text: the records without a person.
  EXPECT_EQ(run(CommissionMethod::kByDocument, QString()),
            (QStringList{"R:LS3|" + customer + "|5|0|0|0|0", total + "||5||||0"}));
  EXPECT_EQ(run(CommissionMethod::kByCustomer, u("赵六")), QStringList{total + "|0|0"});
  EXPECT_EQ(run(CommissionMethod::kByDocument, u("赵六")), QStringList{total + "||0||||0"});
}

// 按提成人汇总: per person the name row, a row with an empty key and the two sums,
// and the 累计 row; goods of one name fall into one row.
TEST_F(CommissionStatisticsTest, SummariesGroupByWholeTexts) {
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 10, 1}, {u("长裤"), 20, 2}}},
              {at(2026, 3, 3), "LS2", u("李四"), {}, {}, {{u("衬衫 "), 5, 0.5}}},
              {at(2026, 3, 4), "LS3", u("张三"), {}, {}, {{u("衬衫"), 30, 3}}}});
  const QString total = "T:" + u("累计");
  EXPECT_EQ(run(CommissionMethod::kByPerson, u("李四")),
            (QStringList{"P:" + u("张三"), "R:|60|6", total + "|60|6", "P:" + u("李四"), "R:|5|0.5",
                         total + "|5|0.5"}));
  EXPECT_EQ(run(CommissionMethod::kByGoods, u("张三")),
            (QStringList{"R:" + u("衬衫") + "|40|4", "R:" + u("长裤") + "|20|2", total + "|60|6"}));
}

// A customer return counts against the sales: 300 (6) and a return of 100 (2)
// give 200 and 4 in every method.
TEST_F(CommissionStatisticsTest, CustomerReturnsReduceTheFigures) {
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 300, 6}}},
              {at(2026, 3, 3), "XT1", u("张三"), {}, {}, {{u("衬衫"), 100, 2}}}});
  const QString total = "T:" + u("累计");
  EXPECT_EQ(run(CommissionMethod::kByGoods, u("张三")), (QStringList{"R:" + u("衬衫") + "|200|4", total + "|200|4"}));
  EXPECT_EQ(run(CommissionMethod::kByPerson, std::nullopt),
            (QStringList{"P:" + u("张三"), "R:|200|4", total + "|200|4"}));
  const QStringList documents = run(CommissionMethod::kByDocument, u("张三"));
  ASSERT_EQ(documents.size(), 3);
  EXPECT_EQ(documents[1], "R:XT1|" + u("客户甲") + "|-100|0|0|0|-2");
  EXPECT_EQ(documents[2], total + "||200||||4");
  const QStringList lines = run(CommissionMethod::kByGoodsLine, u("张三"));
  EXPECT_EQ(lines.last(), total + "|||200||4");
}

// Sales and a return that cancel (10.1 + 20.2 − 30.3) leave the doubles a
// residue near 1e-15: every sum shows 0, never 0.00000000000000355.
TEST_F(CommissionStatisticsTest, CancellingAmountsSumToZero) {
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 10.1, 0.1}, {u("长裤"), 20.2, 0.2}}},
              {at(2026, 3, 3), "XT1", u("张三"), {}, {}, {{u("夹克"), 30.3, 0.3}}}});
  const QString total = "T:" + u("累计");
  struct Case {
    CommissionMethod method;
    std::optional<QString> person;
    QString last;
  } cases[] = {
      {CommissionMethod::kByDocument, u("张三"), total + "||0||||0"},
      {CommissionMethod::kByGoodsLine, u("张三"), total + "|||0||0"},
      {CommissionMethod::kByGoods, u("张三"), total + "|0|0"},
      {CommissionMethod::kByCustomer, std::nullopt, total + "|0|0"},
      {CommissionMethod::kByPerson, std::nullopt, total + "|0|0"},
  };
  for (const Case& c : cases) {
    const QStringList rows = run(c.method, c.person);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last(), c.last) << int(c.method);
    for (const QString& row : rows) EXPECT_FALSE(row.contains(u("0.0000"))) << row.toStdString();
  }
}

// A period whose year has no tables gives the header alone, never the rows of
// the run before.
TEST_F(CommissionStatisticsTest, MissingYearTableGivesAnEmptyReport) {
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 10, 1}}}});
  ASSERT_EQ(run(CommissionMethod::kByGoods, std::nullopt).size(), 3);
  period_.start = QDate(2024, 3, 1);
  period_.end = QDate(2024, 3, 31);
  for (CommissionMethod method : {CommissionMethod::kByGoods, CommissionMethod::kByDocument,
                                  CommissionMethod::kByGoodsLine, CommissionMethod::kByPerson})
    EXPECT_EQ(run(method, std::nullopt), QStringList{});
}

// The person list: tcyg.edb's names, or every roster name when it is empty.
TEST_F(CommissionStatisticsTest, PersonListFallsBackToTheRoster) {
  using platform::db::FieldType;
  ASSERT_TRUE(QDir(dir_).mkpath("rsk"));
  ASSERT_TRUE(platform::db::create_table(path("rsk/tcyg.edb"),
                                         {{"提成人", FieldType::kText, 10}, {"方案", FieldType::kInt, 0}},
                                         statistics_test::password()));
  ASSERT_TRUE(platform::db::create_table(path("rsk/hmc.edb"), {{"姓名", FieldType::kText, 10}},
                                         statistics_test::password()));
  {
    Table roster(path("rsk/hmc.edb"), statistics_test::password());
    for (const char* name : {"赵六", "钱七", "赵六"}) ASSERT_TRUE(roster.append({u(name)}));
  }
  EXPECT_EQ(commission_person_names(path("rsk"), statistics_test::password()),
            (QStringList{u("赵六"), u("钱七"), u("赵六")}));
  {
    Table staff(path("rsk/tcyg.edb"), statistics_test::password());
    ASSERT_TRUE(staff.append({u("张三"), 2}));
  }
  EXPECT_EQ(commission_person_names(path("rsk"), statistics_test::password()), QStringList{u("张三")});
}

}  // namespace

namespace {

// The tier rule: lower bound exclusive, upper inclusive, the first match wins,
// no match 0, rounded to 2 decimals; the shares apply it to the split tiers.
TEST(TierRuleTest, BoundsFirstMatchAndRounding) {
  const core::CommissionTiers tiers{{"0", "1000", "0.01"}, {"1000", "5000", "0.02"}};
  struct Case {
    double amount;
    const char* commission;
  } cases[] = {{1000, "10"}, {1000.5, "20.01"}, {0, "0"}, {5000, "100"}, {5000.01, "0"}, {-10, "0"}};
  for (const Case& c : cases) EXPECT_EQ(tier_commission(c.amount, tiers), u(c.commission)) << c.amount;
  EXPECT_EQ(tier_commission(1500, {{"0", "2000", "0.03"}, {"1000", "5000", "0.02"}}), u("45"));
  EXPECT_EQ(tier_commission(1500, {}), u("0"));

  const SplitRatios ratios{u("0.2"), {{"0", "1000", "0.1"}, {"1000", "3000", "0.05"}}};
  EXPECT_EQ(link_share(1000, u("固定比例"), ratios), u("200"));
  EXPECT_EQ(link_share(1000, u("分段比例"), ratios), u("100"));   // equal to 最高: that tier
  EXPECT_EQ(link_share(3000, u("分段比例"), ratios), u("150"));
  EXPECT_EQ(link_share(3000.5, u("分段比例"), ratios), u("0"));
  EXPECT_EQ(link_share(1000, u("按人头"), ratios), u("0"));
  EXPECT_EQ(link_share(1000, {}, ratios), u("0"));
}

class TierReportTest : public CommissionStatisticsTest {
 protected:
  QStringList tiers(CommissionMethod method, const std::optional<QString>& person) {
    CommissionReport report;
    QString error;
    EXPECT_TRUE(run_tier_report(period_, method, person, tiers_, &report, &error)) << error.toStdString();
    return texts(report);
  }
  QStringList shares(CommissionMethod method, const std::optional<QString>& person) {
    CommissionReport report;
    QString error;
    EXPECT_TRUE(run_share_report(period_, method, person, link_table_, ratios_, &report, &error))
        << error.toStdString();
    return texts(report);
  }
  // The link table tck\glyg.edb holding `rows`; its path.
  QString store_links(const QList<QStringList>& rows) {
    const QString links = path("tck/glyg.edb");
    QDir().mkpath(path("tck"));
    EXPECT_TRUE(
        platform::db::create_table(links, core::commission_links_fields(), statistics_test::password()));
    Table t(links, statistics_test::password());
    for (const QStringList& row : rows) EXPECT_TRUE(t.append({row[0], row[1], row[2]}));
    t.close();
    link_table_ = load_links(path("tck"), statistics_test::password());
    return links;
  }
  core::CommissionTiers tiers_{{"0", "1000", "0.01"}, {"1000", "5000", "0.02"}};
  QList<CommissionLink> link_table_;
  SplitRatios ratios_{u("0.2"), {{"0", "1000", "0.1"}}};
};

// Per person: the 累计 commission is the sum of the ones shown; per goods of one
// person the rows carry the stored commissions and 累计 the tier commission.
TEST_F(TierReportTest, TotalsTakeTheTierOfTheWholeSales) {
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 800, 8}, {u("长裤"), 500, 5}}},
              {at(2026, 3, 3), "LS2", u("李四"), {}, {}, {{u("衬衫"), 600, 6}}},
              {at(2026, 3, 4), "LS3", {}, {}, {}, {{u("夹克"), 333.33, 0}}}});
  const QString total = "T:" + u("累计");
  EXPECT_EQ(tiers(CommissionMethod::kByPerson, std::nullopt),
            (QStringList{"R:" + u("张三") + "|1300|26", "R:" + u("李四") + "|600|6", "R:|333.33|3.33",
                         total + "|2233.33|35.33"}));
  EXPECT_EQ(tiers(CommissionMethod::kByGoods, u("张三")),
            (QStringList{"R:" + u("衬衫") + "|800|8", "R:" + u("长裤") + "|500|5", total + "|1300|26"}));
  // All persons: the lines without a person under an empty heading.
  const QStringList all = tiers(CommissionMethod::kByCustomer, std::nullopt);
  ASSERT_EQ(all.size(), 9);
  EXPECT_EQ(all[6], u("P:"));
  EXPECT_EQ(all[8], total + "|333.33|3.33");
}

// Goods whose sums cancel keep their rows under a 累计 of 0 / 0; a goods summing
// to zero gets no row, and a person with nothing listed no heading.
TEST_F(TierReportTest, CancellingSalesKeepTheirRows) {
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 100, 1}, {u("夹克"), 50, 0.5}}},
              {at(2026, 3, 3), "XT1", u("张三"), {}, {}, {{u("长裤"), 100, 1}, {u("夹克"), 50, 0.5}}},
              {at(2026, 3, 4), "LS2", u("李四"), {}, {}, {{u("衬衫"), 70, 0}}},
              {at(2026, 3, 5), "XT2", u("李四"), {}, {}, {{u("衬衫"), 70, 0}}}});
  EXPECT_EQ(tiers(CommissionMethod::kByGoods, std::nullopt),
            (QStringList{"P:" + u("张三"), "R:" + u("衬衫") + "|100|1", "R:" + u("长裤") + "|-100|-1",
                         "T:" + u("累计") + "|0|0"}));
  EXPECT_EQ(tiers(CommissionMethod::kByPerson, std::nullopt), QStringList{});
}

// The shares: per link of glyg.edb in order (twice when it is there twice), the
// lines without a link or with an unknown one in no group; one linked person's
// method is looked up by the name typed.
TEST_F(TierReportTest, SharesFollowTheLinksOfTheLinkTable) {
  links_ = {{"LS1", u("老王")}, {"LS2", u("老王")}, {"LS3", u("小李")}, {"LS4", u("陌生人")}};
  post_sales({{at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 600, 6}}},
              {at(2026, 3, 3), "LS2", u("张三"), {}, {}, {{u("长裤"), 400, 4}}},
              {at(2026, 3, 4), "LS3", u("张三"), {}, {}, {{u("衬衫"), 300, 3}}},
              {at(2026, 3, 5), "LS4", u("张三"), {}, {}, {{u("衬衫"), 900, 9}}},
              {at(2026, 3, 6), "LS5", u("张三"), {}, {}, {{u("衬衫"), 800, 8}}}});
  link_table_ = {{u("老王"), u("固定比例")}, {u("小李"), u("分段比例")}, {u("老王"), u("按人头")}, {u("无销售"), u("固定比例")}};
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt),
            (QStringList{"T:" + u("老王") + "|1000|200", "T:" + u("小李") + "|300|30",
                         "T:" + u("老王") + "|1000|0"}));
  EXPECT_EQ(shares(CommissionMethod::kByGoods, std::nullopt),
            (QStringList{"P:" + u("老王"), "R:" + u("衬衫") + "|600|", "R:" + u("长裤") + "|400|",
                         "T:" + u("累计") + "|1000|200", "P:" + u("小李"), "R:" + u("衬衫") + "|300|",
                         "T:" + u("累计") + "|300|30", "P:" + u("老王"), "R:" + u("衬衫") + "|600|",
                         "R:" + u("长裤") + "|400|", "T:" + u("累计") + "|1000|0"}));
  EXPECT_EQ(shares(CommissionMethod::kByCustomer, u("小李")),
            (QStringList{"R:" + u("客户甲") + "|300|", "T:" + u("累计") + "|300|30"}));
  // A name no link holds: its lines with the share "0".
  EXPECT_EQ(shares(CommissionMethod::kByGoods, u("陌生人")),
            (QStringList{"R:" + u("衬衫") + "|900|", "T:" + u("累计") + "|900|0"}));
}

// The shares find a posted line's link by the name the line holds: links that
// swap names in the set-up take their posted sales along (every year), so each
// link's shares stay what they were, under its new name.
TEST_F(TierReportTest, PostedSalesFollowRenamedLinksIntoTheirShares) {
  links_ = {{"LS0", u("老王")}, {"LS1", u("老王")}, {"LS2", u("小李")}};
  post_sales({{at(2025, 12, 2), "LS0", u("张三"), {}, {}, {{u("衬衫"), 100, 1}}},
              {at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 600, 6}}},
              {at(2026, 3, 3), "LS2", u("张三"), {}, {}, {{u("长裤"), 300, 3}}}});
  const QList<QStringList> loaded = {{u("老王"), {}, u("固定比例")}, {u("小李"), {}, u("分段比例")}};
  const QString links = store_links(loaded);
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt),
            (QStringList{"T:" + u("老王") + "|600|120", "T:" + u("小李") + "|300|30"}));

  bool moved = false;
  QString refusal;
  ASSERT_TRUE(core::save_commission_links(links, statistics_test::password(),
                                          {{u("小李"), {}, u("固定比例")}, {u("老王"), {}, u("分段比例")}},
                                          {u("老王"), u("小李")}, loaded, &moved, &refusal))
      << core::last_save_error().toStdString() << refusal.toStdString();
  platform::db::close_all_tables();
  link_table_ = load_links(path("tck"), statistics_test::password());
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt),
            (QStringList{"T:" + u("小李") + "|600|120", "T:" + u("老王") + "|300|30"}));
  EXPECT_EQ(shares(CommissionMethod::kByGoods, u("小李")),
            (QStringList{"R:" + u("衬衫") + "|600|", "T:" + u("累计") + "|600|120"}));
  // The year before is carried too.
  const auto paths = documents::document_file_paths(sales_folder(), QDate(2025, 12, 2), statistics_test::password());
  Table lines(paths.lines, statistics_test::password());
  lines.first();
  EXPECT_EQ(lines.text(QStringLiteral("提成关联")), u("小李"));
}

// The posted sales keep the name of a link deleted from the set-up: a link given
// that name afterwards, new or renamed, would take over its past sales in the
// shares. Such a name is refused while a posted sale carries it (typed with
// blanks around it too); a name no sale carries is taken.
TEST_F(TierReportTest, ANameThePostedSalesOfADeletedLinkCarryIsNotGivenAgain) {
  links_ = {{"LS0", u("老王")}, {"LS1", u("老王")}, {"LS2", u("小李")}};
  post_sales({{at(2025, 12, 2), "LS0", u("张三"), {}, {}, {{u("衬衫"), 100, 1}}},
              {at(2026, 3, 2), "LS1", u("张三"), {}, {}, {{u("衬衫"), 600, 6}}},
              {at(2026, 3, 3), "LS2", u("张三"), {}, {}, {{u("长裤"), 300, 3}}}});
  QList<QStringList> loaded = {{u("老王"), {}, u("固定比例")}, {u("小李"), {}, u("分段比例")}};
  const QString links = store_links(loaded);
  platform::db::close_all_tables();
  const auto save = [&](const QList<QStringList>& rows, const QStringList& keys, QString* refusal) {
    bool moved = false;
    const bool ok =
        core::save_commission_links(links, statistics_test::password(), rows, keys, loaded, &moved, refusal);
    EXPECT_FALSE(moved);
    platform::db::close_all_tables();
    EXPECT_TRUE(core::read_table_rows(links, statistics_test::password(), &loaded));
    link_table_ = load_links(path("tck"), statistics_test::password());
    return ok;
  };
  const QString held = core::kLinkNameHeldMessage.arg(u("老王"), u("销售单据"));
  QString refusal;
  // 老王 deleted and 小李 renamed to his name in one save.
  EXPECT_FALSE(save({{u("老王"), {}, u("分段比例")}}, {u("小李")}, &refusal));
  EXPECT_EQ(refusal, held);
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt),
            (QStringList{"T:" + u("老王") + "|600|120", "T:" + u("小李") + "|300|30"}));

  // Deleted alone: his posted sales stay as they were, in no share.
  ASSERT_TRUE(save({{u("小李"), {}, u("分段比例")}}, {u("小李")}, &refusal)) << refusal.toStdString();
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt), (QStringList{"T:" + u("小李") + "|300|30"}));

  struct Case {
    const char* what;
    QList<QStringList> rows;
    QStringList keys;
  } cases[] = {
      {"a new link", {{u("小李"), {}, u("分段比例")}, {u("老王"), {}, u("固定比例")}}, {u("小李"), {}}},
      {"blanks around", {{u("小李"), {}, u("分段比例")}, {u(" 老王 "), {}, u("固定比例")}}, {u("小李"), {}}},
      {"full-width blanks",
       {{u("小李"), {}, u("分段比例")}, {u("　老王　"), {}, u("固定比例")}},
       {u("小李"), {}}},
      {"a rename", {{u("老王"), {}, u("分段比例")}}, {u("小李")}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(save(c.rows, c.keys, &refusal)) << c.what;
    EXPECT_EQ(refusal, held) << c.what;
    EXPECT_EQ(loaded, (QList<QStringList>{{u("小李"), {}, u("分段比例")}})) << c.what;
    EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt), (QStringList{"T:" + u("小李") + "|300|30"}))
        << c.what;
  }
  // Only the year before carries him: still held.
  {
    const auto paths =
        documents::document_file_paths(sales_folder(), QDate(2026, 3, 2), statistics_test::password());
    Table lines(paths.lines, statistics_test::password());
    ASSERT_TRUE(lines.remove(platform::db::eq(QStringLiteral("提成关联"), u("老王"))));
  }
  platform::db::close_all_tables();
  EXPECT_FALSE(save(cases[0].rows, cases[0].keys, &refusal));
  EXPECT_EQ(refusal, held);
  // A name nothing carries is a new link's.
  ASSERT_TRUE(
      save({{u("小李"), {}, u("分段比例")}, {u("老张"), {}, u("固定比例")}}, {u("小李"), {}}, &refusal))
      << refusal.toStdString();
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt), (QStringList{"T:" + u("小李") + "|300|30"}));
}

// A link that posted sales of more years name than one change can carry is not
// renamed, and says why: a rename that left some years under the old name would
// split the link's shares.
TEST_F(TierReportTest, ALinkNamedInMoreYearsThanOneChangeTakesIsNotRenamed) {
  QList<Sale> sales;
  for (int year = 2012; year <= 2026; ++year)
    sales.push_back({at(year, 3, 2), QStringLiteral("LS%1").arg(year), u("张三"), {}, {}, {{u("衬衫"), 100, 1}}});
  for (int year = 2012; year <= 2026; ++year) links_.insert(QStringLiteral("LS%1").arg(year), u("老王"));
  post_sales(sales);
  const QList<QStringList> loaded = {{u("老王"), {}, u("固定比例")}};
  const QString links = store_links(loaded);
  bool moved = false;
  QString refusal;
  EXPECT_FALSE(core::save_commission_links(links, statistics_test::password(), {{u("老李"), {}, u("固定比例")}},
                                           {u("老王")}, loaded, &moved, &refusal));
  EXPECT_EQ(refusal, core::kTooManyLinkFilesMessage.arg(u("老王")));
  platform::db::close_all_tables();
  link_table_ = load_links(path("tck"), statistics_test::password());
  EXPECT_EQ(shares(CommissionMethod::kByPerson, std::nullopt), (QStringList{"T:" + u("老王") + "|100|20"}));
}

}  // namespace
