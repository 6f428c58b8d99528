#include "accounting/books/multi_column_ledger.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "accounting/books/multi_column_ledger_window.h"
#include "ledger_test_support.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"

namespace {

using accounting::MultiColumnPage;
using platform::db::Table;
using platform::ui::DialogScript;

class MultiColumnLedgerTest : public ledger_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    add_detail(files_.multi_column_details(), "管理费用", "办公费", "真");
    make_book("管理费用", {"房租", "水电", "办公费"});
  }

  // A row of the book: 月, 号, 借方, 贷方 and the parts 房租, 水电, 办公费.
  void book_row(int month, int number, double debit, double credit, double rent, double power, double office) {
    Table t(path("hsk/管理费用fzpz.edb"), password_);
    ASSERT_TRUE(t.append({2026, month, 1, number, "分摊", debit, credit, 0, 1, "真", rent, power, office}));
    ASSERT_TRUE(t.close());
  }

  MultiColumnPage page(const QString& direction, int month) {
    QString error;
    EXPECT_TRUE(accounting::prepare_ledger(ledger_, &error)) << error.toStdString();
    const accounting::MultiColumnBuild built =
        accounting::build_multi_column_page(ledger_, "管理费用", direction, {2026, month});
    EXPECT_TRUE(built.page.has_value()) << built.message.toStdString();
    return built.page.value_or(MultiColumnPage{});
  }

  // Columns 1 … of each row from 号 on: 号|摘要|借|贷|余额|房租|水电|办公费.
  static QStringList shown(const MultiColumnPage& p) {
    QStringList rows;
    for (const QStringList& r : p.rows) rows << (QStringList{r[3], r[4], r[5], r[6], r[7]} + r.mid(10)).join("|");
    return rows;
  }
};

TEST_F(MultiColumnLedgerTest, LinesGoIntoTheirDetailsColumnOnTheSubjectsSide) {
  store({{2026, 3, 9, 2, 1, "假", "水费", "", "管理费用", "水电", 200, 0, "真"},
         {2026, 3, 5, 1, 1, "假", "退房租", "", "管理费用", "房租", 0, 50, "真"},
         // Both amounts: in the totals, in no column.
         {2026, 3, 6, 3, 1, "假", "冲账", "", "管理费用", "办公费", 10, 10, "真"},
         // No detail: never shown.
         {2026, 3, 6, 4, 1, "真假", "整笔", "管理费用", "管理费用", "", 999, 0, "真"},
         {2026, 1, 6, 1, 1, "假", "一月", "", "管理费用", "办公费", 30, 0, "真"}});
  const MultiColumnPage debit_side = page("真", 3);
  EXPECT_EQ(debit_side.captions.mid(10), (QStringList{"房租", "水电", "办公费"}));
  // Each entry's 余额 runs on from the year's balance before the month (January's
  // 30), so the month's last entry shows what 本月合计 shows.
  EXPECT_EQ(shown(debit_side), (QStringList{"1|退房租||50|-20.00|-50.00|0.00|0.00",
                                            "2|水费|200||180.00|0.00|200.00|0.00",
                                            "3|冲账|10|10|180.00|0.00|0.00|0.00",
                                            "|本月合计|210|60|180|-50.00|200.00|0.00",
                                            "|本年累计|240|60|180|-50.00|200.00|30.00"}));
  const MultiColumnPage credit_side = page("假", 3);
  EXPECT_EQ(shown(credit_side)[1], "2|水费|200||-180.00|0.00|-200.00|0.00");
  EXPECT_EQ(shown(credit_side)[4], "|本年累计|240|60|-180|50.00|-200.00|-30.00");
}

TEST_F(MultiColumnLedgerTest, TheYearCountsBookRowsUpToTheMonth) {
  book_row(2, 1, 200, 0, 0, 0, 200);
  book_row(3, 5, 300, 0, 0, 0, 300);
  book_row(5, 1, 500, 0, 0, 0, 500);
  const MultiColumnPage march = page("真", 3);
  EXPECT_EQ(shown(march), (QStringList{"5|分摊|300||500.00|0.00|0.00|300.00",
                                       "|本月合计|300||500|0.00|0.00|300.00",
                                       "|本年累计|500||500|0.00|0.00|500.00"}));
  // A month without rows or lines: only the totals.
  EXPECT_EQ(shown(page("真", 4)), (QStringList{"|本月合计|||500|0.00|0.00|0.00", "|本年累计|500||500|0.00|0.00|500.00"}));
}

// Rows sharing a 号 keep the book's rows first, each kind in stored order; a
// summary wider than the book's own is shown whole; nothing is written beside.
TEST_F(MultiColumnLedgerTest, RowsByNumberKeepTheirStoredOrderAndWholeSummaries) {
  book_row(3, 2, 70, 0, 70, 0, 0);
  book_row(3, 1, 0, 5, 0, 0, -5);
  const QString long_summary = "一二三四五六七八九十甲乙丙丁";  // 28 GBK bytes, the book's 摘要 holds 20
  store({{2026, 3, 9, 2, 1, "假", "乙线", "", "管理费用", "水电", 20, 0, "真"},
         {2026, 3, 5, 1, 1, "假", long_summary, "", "管理费用", "房租", 0.1, 0, "真"},
         {2026, 3, 9, 2, 2, "假", "丙线", "", "管理费用", "办公费", 0.2, 0, "真"}});
  EXPECT_EQ(shown(page("真", 3)), (QStringList{"1|分摊||5|-5.00|0.00|0.00|-5.00",
                                               "1|" + long_summary + "|0.1||-4.90|0.10|0.00|0.00",
                                               "2|分摊|70||65.10|70.00|0.00|0.00",
                                               "2|乙线|20||85.10|0.00|20.00|0.00",
                                               "2|丙线|0.2||85.30|0.00|0.00|0.20",
                                               "|本月合计|90.3|5|85.3|70.10|20.00|-4.80",
                                               "|本年累计|90.3|5|85.3|70.10|20.00|-4.80"}));
  EXPECT_FALSE(platform::files::exists(path("lsk/ledger/多栏")));
}

// Amounts that cancel leave a residue of the double sum near 1e-15: the total rows
// show the amount it is, as the entries do.
TEST_F(MultiColumnLedgerTest, AmountsThatCancelShowAsZeroInTheTotalRows) {
  store({{2026, 3, 5, 1, 1, "假", "购纸", "", "管理费用", "办公费", 10.1, 0, "真"},
         {2026, 3, 6, 2, 1, "假", "购笔", "", "管理费用", "办公费", 20.2, 0, "真"},
         {2026, 3, 7, 3, 1, "假", "退货", "", "管理费用", "办公费", 0, 30.3, "真"}});
  for (const char* direction : {"真", "假"}) {
    const QStringList rows = shown(page(direction, 3));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3], "|本月合计|30.3|30.3||0.00|0.00|0.00") << direction;
    EXPECT_EQ(rows[4], "|本年累计|30.3|30.3||0.00|0.00|0.00") << direction;
  }
}

TEST_F(MultiColumnLedgerTest, DetailColumnsShareTheWidthUpToTen) {
  for (int n : {9, 10}) {
    QStringList details;
    for (int i = 0; i < n; ++i) details << QString("细%1").arg(i);
    make_book("管理费用", details);
    const MultiColumnPage p = page("真", 3);
    ASSERT_EQ(p.width_percents.size(), 10 + n);
    EXPECT_DOUBLE_EQ(p.width_percents.last(), n == 9 ? 47.0 / 9 : 8.0);
    EXPECT_EQ(p.width_percents.mid(0, 10), (QList<double>{0, 2.5, 2.5, 3.5, 16, 9, 9, 9, 0, 0}));
    EXPECT_EQ(p.print_flags, "0,1,1,1,1,1,1,1,0,0" + QString(",1").repeated(n));
  }
}

TEST_F(MultiColumnLedgerTest, ASubjectWithoutABookOrARefusedNameIsRefused) {
  QString error;
  ASSERT_TRUE(accounting::prepare_ledger(ledger_, &error));
  EXPECT_EQ(accounting::build_multi_column_page(ledger_, "销售费用", "真", {2026, 3}).message,
            "尚未创建多栏结构，请从科目设置中创建");
  EXPECT_FALSE(accounting::build_multi_column_page(ledger_, "a/b", "真", {2026, 3}).message.isEmpty());
  // A subject named like a fixed work table leaves that table alone.
  ASSERT_TRUE(platform::db::create_table(path("hsk/lspzfzpzmb.edb"), voucher_test::book_fields({"甲"}), password_));
  EXPECT_TRUE(accounting::build_multi_column_page(ledger_, "lspz", "真", {2026, 3}).page.has_value());
  EXPECT_TRUE(accounting::build_multi_column_page(ledger_, "管理费用", "真", {2026, 3}).page.has_value());
  // A book cut short outside the program is refused, not read past its fields.
  ASSERT_TRUE(platform::db::create_table(path("hsk/短账fzpz.edb"), {{"年", platform::db::FieldType::kDouble, 0}},
                                         password_));
  const accounting::MultiColumnBuild cut = accounting::build_multi_column_page(ledger_, "短账", "真", {2026, 3});
  EXPECT_FALSE(cut.page.has_value());
  EXPECT_EQ(cut.message, "多栏账簿字段不全：短账fzpz.edb");
}

TEST_F(MultiColumnLedgerTest, TheWindowBuildsAndHidesWhatThePrintFlagsHide) {
  platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/dycc.ini"), "管理费用多栏表", "打印字段", "0,1,1,1,0,1,1,1,0,0,1,1,1"));
  store({{2026, 3, 9, 2, 1, "假", "水费", "", "管理费用", "水电", 200, 0, "真"}});
  DialogScript script;
  accounting::MultiColumnLedgerWindow w(accounting::ledger_files(path("hsk"), password_, "多栏科目账"), "澜禾服饰");
  w.show();
  QApplication::processEvents();
  ASSERT_EQ(w.组合框1->count(), 1);
  w.组合框1->setCurrentIndex(0);
  emit w.组合框1->activated(0);
  QApplication::processEvents();
  EXPECT_EQ(w.多栏标题->text(), "管理费用多栏明细账");
  ASSERT_EQ(w.多栏高级表->row_count(), 4);
  EXPECT_EQ(w.多栏高级表->text(1, 11), "200.00");
  // The line's 余额 is the balance 本月合计 shows, not 0.00.
  EXPECT_EQ(w.多栏高级表->text(1, 7), "200.00");
  EXPECT_EQ(w.多栏高级表->column_width(4), 0);
  EXPECT_GT(w.多栏高级表->column_width(5), 0);
  EXPECT_EQ(w.多栏高级表->text_colour(3, 4), 255);
  EXPECT_TRUE(screenshot(&w, "multi_column_ledger.png"));
  platform::text::set_clock_for_tests(QDateTime());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A subject renamed by another window (its details, its book and its lines carried)
// while the window lists it: not "no book yet", but the subject gone; the list is read
// again and the name of now builds the page.
TEST_F(MultiColumnLedgerTest, ASubjectRenamedSinceTheWindowListedItIsChosenAgain) {
  platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  store({{2026, 3, 9, 2, 1, "假", "水费", "", "管理费用", "水电", 200, 0, "真"}});
  DialogScript script;
  accounting::MultiColumnLedgerWindow w(accounting::ledger_files(path("hsk"), password_, "多栏科目账"),
                                        "澜禾服饰");
  w.show();
  QApplication::processEvents();
  const auto choose = [&w](int index) {
    w.组合框1->setCurrentIndex(index);
    emit w.组合框1->activated(index);
    QApplication::processEvents();
  };
  ASSERT_EQ(w.组合框1->itemText(0), "管理费用");
  for (const auto& [table, field] :
       {std::pair{"hsk/dlkm.edb", "总账科目"}, std::pair{"hsk/pz.edb", "核算科目"}}) {
    Table t(path(table), password_);
    ASSERT_TRUE(t.replace(platform::db::eq(QString::fromUtf8(field), QStringLiteral("管理费用")),
                          QString::fromUtf8(field), QStringLiteral("办公管理费")));
    ASSERT_TRUE(t.close());
  }
  platform::db::close_all_tables();
  for (const char* suffix : {"fzpz.edb", "fzpzmb.edb"})
    ASSERT_TRUE(
        platform::db::table_file_move(path("hsk/管理费用") + suffix, path("hsk/办公管理费") + suffix));
  script.press(platform::ui::MessageAnswer::kOk);
  choose(0);
  EXPECT_EQ(
      script.shown_texts(),
      QStringList{"科目“管理费用”已不在科目表中（可能已被改名或删除），科目列表已重新读取，请重新选择"});
  EXPECT_EQ(w.多栏高级表->row_count(), 1);
  EXPECT_EQ(w.组合框1->findText("管理费用"), -1);
  choose(w.组合框1->findText("办公管理费"));
  EXPECT_EQ(w.多栏标题->text(), "办公管理费多栏明细账");
  ASSERT_EQ(w.多栏高级表->row_count(), 4);
  EXPECT_EQ(w.多栏高级表->text(1, 11), "200.00");
  EXPECT_EQ(script.shown_texts().size(), 1);
  platform::text::set_clock_for_tests(QDateTime());
}

// A subject without its book chosen after one with a page: its title must not
// stand over the other subject's figures, on screen or on paper. And the printed
// heading names the year of the page shown, not one typed into the box since.
TEST_F(MultiColumnLedgerTest, TheTitleAndThePrintedHeadingAreThoseOfThePageShown) {
  platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  add_detail(files_.multi_column_details(), "销售费用", "运费", "真");
  store({{2026, 3, 9, 2, 1, "假", "水费", "", "管理费用", "水电", 200, 0, "真"}});
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/dycc.ini"), "管理费用多栏表", "预览", "假"));
  platform::print::set_fallback_pdf_folder(path("pdf"));
  DialogScript script;
  accounting::MultiColumnLedgerWindow w(accounting::ledger_files(path("hsk"), password_, "多栏科目账"), "澜禾服饰");
  w.show();
  QApplication::processEvents();
  const auto choose = [&w](int index) {
    w.组合框1->setCurrentIndex(index);
    emit w.组合框1->activated(index);
    QApplication::processEvents();
  };
  ASSERT_EQ(w.组合框1->itemText(1), "销售费用");
  choose(0);
  ASSERT_EQ(w.多栏高级表->row_count(), 4);
  script.press(platform::ui::MessageAnswer::kOk);
  choose(1);
  EXPECT_EQ(script.shown_texts(), QStringList{"尚未创建多栏结构，请从科目设置中创建"});
  EXPECT_EQ(w.多栏标题->text(), "销售费用多栏明细账");
  EXPECT_EQ(w.多栏高级表->row_count(), 1);

  choose(0);
  ASSERT_EQ(w.多栏高级表->row_count(), 4);
  w.编辑框5->setText("2025");
  w.三栏打印按钮->click();
  QProcess p;
  p.start("pdftotext", {"-layout", platform::print::last_output_pdf(), "-"});
  EXPECT_TRUE(p.waitForFinished(120000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("核算年度：2026年")) << text.toStdString();
  EXPECT_FALSE(text.contains("2025"));
  platform::print::set_fallback_pdf_folder(QString());
  platform::text::set_clock_for_tests(QDateTime());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

}  // namespace
