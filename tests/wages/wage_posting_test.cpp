// Saving a month's wages: the sheet file, the two-line wage voucher and the wage
// records, replaced together and only together.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "support/sqlite_rows.h"
#include "support/voucher_records.h"
#include "wages/payroll/wage_posting.h"
#include "wages_crash/sheet_file.h"
#include "wages_test_support.h"

namespace {

using namespace wages;

class WagePostingTest : public wages_test::RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    ASSERT_TRUE(save_structure_members(wage_files_, {u("门店"), QString(), QString()}, members_).done);
    ASSERT_TRUE(save_structure_items(wage_files_, u("门店"), {u("基本工资"), u("奖金")}, {u("社保")}).done);
    sheet_ = build_sheet_layout(structure_items(wage_files_, u("门店")), members_);
    set_amounts({{u("3000"), u("500"), u("300")}, {u("2800"), u("200"), u("280")}, {u("2600"), QString(), u("260")}});
    month_ = {{u("门店"), QString(), QString()}, u("2026"), u("5"), u("李会计")};
  }
  void set_amounts(const QList<QStringList>& amounts) {
    for (int m = 0; m < amounts.size(); ++m) {
      for (int c = 0; c < amounts[m].size(); ++c) sheet_.set_text(2 + m, 1 + c, amounts[m][c]);
    }
  }
  // The structure posts to these subjects, stored as the design window stores
  // them: the save takes them from there.
  void post_to(const QString& first, const QString& detail) {
    ASSERT_TRUE(save_structure_members(wage_files_, {u("门店"), first, detail}, members_).done);
    month_.structure = posting_subjects(u("门店"), first, detail);
  }
  WageOutcome save(const QDate& today = QDate(2026, 5, 20)) {
    return save_wage_month(wage_files_, month_, sheet_, wages_test::write_sheet_file, today);
  }
  // Voucher lines of the month: 号|行次|日|摘要|总账科目|核算科目|明细科目|借方|贷方|方向|备用金额1|备用金额2|制单|备用文本|系统生成
  QStringList voucher(int month = 5) const {
    return plain(tessaro_test::sqlite_rows(
        wage_files_.vouchers,
        QString("SELECT 号, 行次, 日, 摘要, 总账科目, 核算科目, 明细科目, 借方金额, 贷方金额, 方向, 备用金额1, "
                "备用金额2, 制单, 备用文本, 系统生成 FROM data WHERE 年 = 2026 AND 月 = %1 AND 备用文本 = '门店' "
                "ORDER BY rowid")
            .arg(month)));
  }
  // Whole numbers of double fields without their ".0".
  static QStringList plain(QStringList rows) {
    for (QString& row : rows) row.replace(QRegularExpression(QStringLiteral("\\.0(?=\\||$)")), QString());
    return rows;
  }
  QStringList wage_records() const {
    return plain(tessaro_test::sqlite_rows(wage_files_.records,
                                           "SELECT 是否个人, 结构名, 年, 月, 姓名, 工资金额 FROM data ORDER BY rowid"));
  }
  void add_voucher(int number, int month = 5) {
    platform::db::Table pz(wage_files_.vouchers, wage_files_.password);
    ASSERT_TRUE(pz.append({2026, month, 3, number, 1, u("假"), u("收款")}));
    ASSERT_TRUE(pz.close());
  }
  // The money check: the voucher balances and equals the total record, which is
  // the sum of the member records.
  void expect_books_agree() {
    const QStringList sums = tessaro_test::sqlite_rows(
        wage_files_.vouchers,
        "SELECT sum(借方金额), sum(贷方金额) FROM data WHERE 年 = 2026 AND 月 = 5 AND 备用文本 = '门店'");
    const QStringList records = tessaro_test::sqlite_rows(
        wage_files_.records,
        "SELECT (SELECT 工资金额 FROM data WHERE 是否个人 = 0 AND 结构名 = '门店'), "
        "(SELECT sum(工资金额) FROM data WHERE 是否个人 = 1 AND 结构名 = '门店')");
    ASSERT_EQ(sums.size(), 1);
    const QStringList s = sums[0].split(u'|');
    const QStringList r = records[0].split(u'|');
    EXPECT_DOUBLE_EQ(s[0].toDouble(), s[1].toDouble());
    EXPECT_DOUBLE_EQ(s[0].toDouble(), r[0].toDouble());
    EXPECT_DOUBLE_EQ(r[0].toDouble(), r[1].toDouble());
  }

  const QStringList members_ = {u("王丽"), u("陈志强"), u("赵敏")};
  WageSheet sheet_;
  WageMonth month_;
};

TEST_F(WagePostingTest, ASaveWritesVoucherEightAndOneRecordPerMemberAndTheTotal) {
  for (int n = 1; n <= 7; ++n) add_voucher(n);
  const WageOutcome outcome = save();
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.message, u("保持成功"));
  EXPECT_FALSE(outcome.error);
  // The sheet was never totalled by hand: the save totals it from its own columns.
  EXPECT_EQ(voucher(), (QStringList{
                           u("8|1|20|发放本月工资(门店)|管理费用|管理费用|工资|8260|0|真|8260|8260|李会计|门店|1"),
                           u("8|2|20|发放本月工资(门店)|现金|现金||0|8260|真|8260|8260|李会计|门店|1")}));
  EXPECT_EQ(wage_records(), (QStringList{u("1|门店|2026|5|王丽|3200"), u("1|门店|2026|5|陈志强|2720"),
                                         u("1|门店|2026|5|赵敏|2340"), u("0|门店|2026|5|本月合计|8260")}));
  const WageSheet file = wages_test::read_sheet_file(month_sheet_path(wage_files_, u("门店"), 2026, 5));
  EXPECT_EQ(file.text(5, 4), u("8260"));
  EXPECT_TRUE(QFile::exists(path(u("gzk/门店2026年5月"))));
  expect_books_agree();

  // Saved again: one voucher, still 8; with voucher 9 added meanwhile, 10.
  set_amounts({{u("3100")}});
  ASSERT_TRUE(save().done);
  EXPECT_EQ(voucher().size(), 2);
  EXPECT_TRUE(voucher()[0].startsWith(u("8|1|20|")));
  EXPECT_EQ(wage_records().size(), 4);
  expect_books_agree();
  add_voucher(9);
  month_.month_text = u("05");  // the same month as "5"
  ASSERT_TRUE(save().done);
  EXPECT_TRUE(voucher()[0].startsWith(u("10|1|")));
  EXPECT_EQ(wage_records().size(), 4);
  EXPECT_EQ(wage_records()[3], u("0|门店|2026|5|本月合计|8360"));
  expect_books_agree();
}

// A month with nothing to pay (no amounts, or a new structure with no items)
// keeps its records but books no voucher of zeros; paid before, it loses the
// voucher it had.
TEST_F(WagePostingTest, NothingToPayBooksNoVoucher) {
  ASSERT_TRUE(save().done);
  ASSERT_EQ(voucher().size(), 2);
  set_amounts({{u(""), u(""), u("")}, {u(""), u(""), u("")}, {u(""), u(""), u("")}});
  const WageOutcome outcome = save();
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.message, u("保持成功"));
  EXPECT_EQ(voucher(), QStringList{});
  EXPECT_EQ(wage_records(), (QStringList{u("1|门店|2026|5|王丽|0"), u("1|门店|2026|5|陈志强|0"),
                                         u("1|门店|2026|5|赵敏|0"), u("0|门店|2026|5|本月合计|0")}));

  ASSERT_TRUE(save_structure_members(wage_files_, {u("导购"), QString(), QString()}, members_).done);
  sheet_ = build_sheet_layout(structure_items(wage_files_, u("导购")), members_);
  month_ = {{u("导购"), QString(), QString()}, u("2026"), u("5"), u("李会计")};
  ASSERT_TRUE(save().done);
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.vouchers, "SELECT count(*) FROM data WHERE 年 = 2026"),
            QStringList{"0"});
}

TEST_F(WagePostingTest, TheVoucherDayStaysInsideTheSheetsMonth) {
  month_.month_text = u("2");
  ASSERT_TRUE(save(QDate(2026, 3, 31)).done);
  EXPECT_TRUE(voucher(2)[0].startsWith(u("1|1|28|")));
}

// The two voucher lines as the table stores them, every field with its stored type.
TEST_F(WagePostingTest, TheVoucherLinesAreStoredFieldForField) {
  ASSERT_TRUE(save().done);
  const QStringList records = tessaro_test::voucher_records(wage_files_.vouchers, u("备用文本 = '门店'"));
  EXPECT_EQ(records, QStringList({u("2026.0|5.0|20.0|1|1|'假'|'发放本月工资(门店)'|'管理费用'|'管理费用'|'工资'|8260.0|0.0|'真'|"
                                     "8260.0|8260.0|0|''|''|''|'李会计'|0.0|''|''|'门店'|1"),
                                   u("2026.0|5.0|20.0|1|2|'假'|'发放本月工资(门店)'|'现金'|'现金'|''|0.0|8260.0|'真'|8260.0|"
                                     "8260.0|0|''|''|''|'李会计'|0.0|''|''|'门店'|1")}));
}

TEST_F(WagePostingTest, AFailureAtTheSecondVoucherLineLeavesEveryFileAsItWas) {
  ASSERT_TRUE(save().done);
  const QString file = month_sheet_path(wage_files_, u("门店"), 2026, 5);
  QFile before_file(file);
  ASSERT_TRUE(before_file.open(QIODevice::ReadOnly));
  const QByteArray sheet_bytes = before_file.readAll();
  before_file.close();
  const QStringList vouchers = tessaro_test::sqlite_rows(wage_files_.vouchers, "SELECT * FROM data ORDER BY rowid");
  const QStringList records = wage_records();
  platform::db::close_all_tables();
  ASSERT_EQ(tessaro_test::sqlite_rows(wage_files_.vouchers,
                                      "CREATE TRIGGER fail_second BEFORE INSERT ON data WHEN NEW.行次 = 2 "
                                      "BEGIN SELECT RAISE(ABORT, 'injected'); END"),
            QStringList());

  set_amounts({{u("9999")}, {u("9999")}});
  const WageOutcome outcome = save();
  EXPECT_FALSE(outcome.done);
  // The verdict with the cause, in the one message the window shows.
  EXPECT_EQ(outcome.message, u("保存失败\ninjected"));
  EXPECT_TRUE(outcome.error);
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.vouchers, "SELECT * FROM data ORDER BY rowid"), vouchers);
  EXPECT_EQ(wage_records(), records);
  QFile after_file(file);
  ASSERT_TRUE(after_file.open(QIODevice::ReadOnly));
  EXPECT_EQ(after_file.readAll(), sheet_bytes);
  EXPECT_FALSE(QFile::exists(file + u(".new")));
}

// The wage line is booked on the side the chart gives its subject, as every line
// the voucher window stores is: paid out of 应付工资 (a liability), it must not
// count among the assets in the balances and the trial balance.
TEST_F(WagePostingTest, TheWageLineTakesTheFundTypeOfItsSubject) {
  struct Case {
    QString first;
    QString detail;
    QString direction;
  };
  for (const Case& c : {Case{u("应付工资"), u("工资"), u("假")}, Case{u("营业外收入"), QString(), u("假")},
                        Case{u("现金"), QString(), u("真")}, Case{QString(), QString(), u("真")}}) {
    SCOPED_TRACE(c.first.toStdString());
    ASSERT_TRUE(save_structure_members(wage_files_, {u("门店"), c.first, c.detail}, members_).done);
    month_.structure = posting_subjects(u("门店"), c.first, c.detail);
    ASSERT_TRUE(save().done);
    const QStringList lines = voucher();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].section(u'|', 9, 9), c.direction) << lines[0].toStdString();
    // The cash line stays on the asset side.
    EXPECT_EQ(lines[1].section(u'|', 9, 9), u("真")) << lines[1].toStdString();
    expect_books_agree();
  }
}

// A subject kept in details takes its money on one of them: booked on the first
// level alone (or on a detail it does not have), its first-level balance would
// no longer be the sum of its details'. Refused before anything is written.
TEST_F(WagePostingTest, ASubjectWithDetailsIsPostedOnlyToOneOfThem) {
  // The detail subjects as the first run makes them (应付工资 keeps 工资).
  QStringList refused;
  QString error;
  ASSERT_TRUE(core::build_detail_subjects_from_ini(wage_files_.detail_subjects, path(u("cspz.ini")),
                                                   wage_files_.password, &refused, &error))
      << error.toStdString();
  ASSERT_TRUE(save().done);  // a month saved before keeps its voucher and records
  const QStringList voucher_before = voucher();
  const QStringList records_before = wage_records();
  for (const QString& detail : {QString(), u("奖金")}) {
    SCOPED_TRACE(detail.toStdString());
    post_to(u("应付工资"), detail);
    set_amounts({{u("3100")}});
    const WageOutcome outcome = save();
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, kWageDetailSubjectMessage.arg(u("应付工资")));
    EXPECT_EQ(voucher(), voucher_before);
    EXPECT_EQ(wage_records(), records_before);
  }
  // Its own detail, and a subject without details, are taken.
  for (const auto& [first, detail] : {std::pair{u("应付工资"), u("工资")}, std::pair{u("现金"), QString()}}) {
    post_to(first, detail);
    EXPECT_TRUE(save().done) << first.toStdString();
    EXPECT_EQ(voucher()[0].section(u'|', 4, 6), first + u("|") + first + u("|") + detail);
  }
}

// A structure naming a first-level subject the chart does not hold (typed so
// once, or renamed in the chart since) posts nothing: under that name the wages
// would stand in no ledger and no statement.
TEST_F(WagePostingTest, ASubjectTheChartNoLongerHoldsIsRefusedBeforeAnythingIsWritten) {
  ASSERT_TRUE(save().done);
  const QStringList voucher_before = voucher();
  const QStringList records_before = wage_records();
  const QString sheet = platform::files::resolve_path(month_sheet_path(wage_files_, u("门店"), 2026, 5));
  const auto sheet_bytes = [&sheet] {
    QFile f(sheet);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray sheet_before = sheet_bytes();
  ASSERT_FALSE(sheet_before.isEmpty());
  const struct {
    const char* first;
    std::function<void()> chart_change;
  } cases[] = {
      {"管理费", [] {}},
      {"营业费用",
       [&] {
         platform::db::Table chart(wage_files_.first_subjects, wage_files_.password);
         ASSERT_TRUE(chart.find(platform::db::eq(u("总账科目"), u("营业费用"))));
         ASSERT_TRUE(chart.set(u("总账科目"), u("营业费用X")));
         ASSERT_TRUE(chart.close());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    c.chart_change();
    post_to(u(c.first), QString());
    set_amounts({{u("5000")}});
    const WageOutcome outcome = save();
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, kWageSubjectGoneMessage.arg(u("门店"), u(c.first)));
    EXPECT_EQ(voucher(), voucher_before);
    EXPECT_EQ(wage_records(), records_before);
    EXPECT_EQ(sheet_bytes(), sheet_before);
  }
}

// A wage window lists the structures with their subjects when it opens; the books
// then rename the structure's subject (the chart and the structure's records in
// one change). The save takes the structure's subjects as stored now and posts
// under the name of now, not refused nor under a name the chart lost.
TEST_F(WagePostingTest, ASubjectRenamedSinceTheWindowListedTheStructureIsPostedUnderItsNameOfNow) {
  post_to(u("营业费用"), QString());
  const platform::db::LoadedCounts loaded = sheet_records_loaded(wage_files_, u("门店"));
  {
    platform::db::Table chart(wage_files_.first_subjects, wage_files_.password);
    ASSERT_TRUE(chart.find(platform::db::eq(u("总账科目"), u("营业费用"))));
    ASSERT_TRUE(chart.set(u("总账科目"), u("营业费用X")));
    platform::db::Table structures(wage_files_.members, wage_files_.password);
    ASSERT_TRUE(structures.replace(platform::db::eq(u("一级科目"), u("营业费用")), u("一级科目"), u("营业费用X")));
  }
  platform::db::close_all_tables();
  const WageOutcome outcome = save_wage_month(wage_files_, month_, sheet_, wages_test::write_sheet_file,
                                              QDate(2026, 5, 20), nullptr, &loaded);
  EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
  const QStringList lines = voucher();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].section(u'|', 4, 6), u("营业费用X|营业费用X|"));
  // Members or items saved elsewhere still refuse the sheet drawn before them.
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店"), {u("基本工资")}, {u("社保")}).done);
  EXPECT_EQ(save_wage_month(wage_files_, month_, sheet_, wages_test::write_sheet_file, QDate(2026, 5, 20), nullptr,
                            &loaded)
                .message,
            kStructureChangedMessage);
}

TEST_F(WagePostingTest, AMonthThatIsNoMonthOrNoStructureIsRefusedBeforeAnythingIsWritten) {
  for (const auto& [year, month] : {std::pair{u("2026"), u("")}, std::pair{u(""), u("5")}, std::pair{u("2026"), u("13")},
                                    std::pair{u("2026"), u("0")}, std::pair{u("二〇二六"), u("5")},
                                    std::pair{u("2026"), u("5.5")}}) {
    month_.year_text = year;
    month_.month_text = month;
    EXPECT_EQ(save().message, kFillInDateMessage) << year.toStdString() << "/" << month.toStdString();
  }
  month_ = {{}, u("2026"), u("5"), u("李会计")};
  EXPECT_EQ(save().message, kNoStructureMessage);
  EXPECT_EQ(wage_records(), QStringList());
  EXPECT_EQ(voucher(), QStringList());
}

// A typed amount the books cannot take as money is refused by the member and
// the column, before anything is written: the sheet, the records and the
// voucher never hold different figures of one amount.
TEST_F(WagePostingTest, AnAmountBeyondTheFenOrTooLargeIsRefusedByMemberAndColumn) {
  const struct {
    int member;
    int column;
    const char* text;
    const char* message;
  } cases[] = {{0, 2, "500.005", "王丽的奖金最多只能有两位小数"},
               {2, 3, "1e20", "赵敏的社保不能超过999999999999.99"},
               {1, 1, "2800元", "陈志强的基本工资只能填写数字"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WageSheet typed = sheet_;
    typed.set_text(2 + c.member, c.column, u(c.text));
    const WageOutcome outcome = save_wage_month(wage_files_, month_, typed, wages_test::write_sheet_file, QDate(2026, 5, 20));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, u(c.message));
    EXPECT_EQ(wage_records(), QStringList());
    EXPECT_EQ(voucher(), QStringList());
  }
  ASSERT_TRUE(save().done);
  expect_books_agree();
}

}  // namespace
