/*
 * Checks the commission rate functions and the rates window against table files on disk. Each
 * goods record in tck/tcb.edb keeps its rates as one text list joined by "&", one entry per sales
 * area in area order, and the first tests check that text form alone. The fixture adds a class
 * tree to the data of its base, and its helpers find stored lists, grid rows and tree items, so
 * that a test can compare what a window shows with what the file holds. Later tests change the
 * files while a window is open, save, and check what is merged, refused or left out. The answer to
 * an expected message must be queued in the script before the save that brings the message up.
 */
#include "core/commission_rates.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <vector>

#include "core/commission_rates_window.h"
#include "core/commission_test_fixture.h"
#include "core/shared/area_rates.h"
#include "core/shared/tree_table.h"
#include "platform/files/files.h"
#include "platform/print/printing.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"

namespace {

// The "-" sends the text to standard output instead of a file. Blanks are taken out because the
// extracted text may have them between the characters of a title; line breaks stay. If the tool
// cannot run, the result is empty and a contains() check on it fails.
QString pdf_text(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput()).remove(' ');
}

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

TEST(CommissionRateList, BuildsOneEntryPerAreaAndSplitsBack) {
  struct Case {
    QStringList rates;
    QString list;
  };
  // An empty last entry of several is written as " & ", with a blank on either side of the sign,
  // while an empty entry before it adds nothing: {"0.02", "", ""} is "0.02" + "&" + " & ".
  // Splitting therefore has to trim, or "&0.03 & " would give back "0.03 " as its second rate.
  for (const Case& c : {Case{{"0.02", "", ""}, "0.02& & "}, Case{{"0.02", "0.03", "0.05"}, "0.02&0.03&0.05"},
                        Case{{"", "0.03", ""}, "&0.03 & "}, Case{{"0.02", ""}, "0.02 & "},
                        Case{{"0.02"}, "0.02"}, Case{{""}, ""}, Case{{}, ""}}) {
    const QString list = core::build_rate_list(c.rates);
    EXPECT_EQ(list, c.list);
    // The count has to be passed in because the text alone is not enough: {""} and {} are both
    // stored as an empty list.
    EXPECT_EQ(core::split_rate_list(list, c.rates.size()), c.rates) << list.toStdString();
    // Stored again after a reload, the list stays the same.
    EXPECT_EQ(core::build_rate_list(core::split_rate_list(list, c.rates.size())), list);
  }
}

// Entries belong to areas only by position. With two or four entries for three areas none can be
// matched with confidence, so all are shown empty rather than under a wrong area.
TEST(CommissionRateList, AListOfAnotherAreaCountShowsEmptyRates) {
  EXPECT_EQ(core::split_rate_list("0.02&0.03", 3), QStringList({"", "", ""}));
  EXPECT_EQ(core::split_rate_list("0.02&0.03&0.04&0.05", 3), QStringList({"", "", ""}));
  // This list does have three entries; they come out empty because they are blank, not because the
  // count differs.
  EXPECT_EQ(core::split_rate_list("&& ", 3), QStringList({"", "", ""}));
}

class CommissionRatesTest : public tessaro_test::CommissionTest {
 protected:
  // The base has to run first, since the class table is created under its path and with its
  // password.
  void SetUp() override {
    CommissionTest::SetUp();
    // A few goods classes for the class tree.
    ASSERT_TRUE(platform::db::create_table(path("spk/spxl.edb"), core::tree_table_fields(true), password_));
    Table classes(path("spk/spxl.edb"), password_);
    // The order of the rows matters: a title of depth 2 belongs to the nearest title of depth 1
    // above it, so the second row stands for the path "服装\\男士服装", which is how the goods records
    // name their class.
    for (const auto& [title, depth] : std::vector<std::pair<const char*, int>>{{"服装", 1},
                                                                               {"男士服装", 2},
                                                                               {"女士服装", 2},
                                                                               {"儿童服装", 2},
                                                                               {"裤子", 1},
                                                                               {"女裤", 2},
                                                                               {"男裤", 2}}) {
      ASSERT_TRUE(classes.append({QString::fromUtf8(title), 0, 0, 0, 0, depth, 0}));
    }
  }
  QString rate_of(const QString& goods_number) {
    Table t(path("tck/tcb.edb"), password_);
    return t.find(platform::db::eq("商品编号", goods_number)) ? t.text("提成比例") : QStringLiteral("<none>");
  }
  // Rows 0 and 1 are headings, so goods start at row 2. Column 0 holds the class path, column 1
  // the goods number, column 2 the name, and the rates follow from column 3. Callers check for at
  // least 2 before using the row, as -1 means not found.
  int grid_row_of(core::CommissionRatesWindow& w, const QString& goods_number) {
    for (int r = 2; r < w.商品表->row_count(); ++r) {
      if (w.商品表->text(r, 1) == goods_number) return r;
    }
    return -1;
  }
  // Compares bare titles, not paths, and takes the first match, so a title used in these tests
  // must occur only once in the tree.
  int class_item(core::CommissionRatesWindow& w, const QString& title) {
    for (int i = 0; i < w.分类框->count(); ++i) {
      if (w.分类框->text(i) == title) return i;
    }
    return -1;
  }
};

// The records are appended out of order on purpose. By number they run 5, 10, 20, 30, 40, 50, so
// the areas are met as unnamed, 城东片区, 城西片区, and within 城西片区 the customer numbered 20 comes before
// the one numbered 30. The area " " of number 50 counts as no area and joins number 5.
TEST_F(CommissionRatesTest, AreasInTheOrderTheyFirstOccurAmongCustomersByNumber) {
  ASSERT_TRUE(platform::db::create_table(path("khk/khsz.edb"),
                                         {{"单位编号", platform::db::FieldType::kInt, 0},
                                          {"单位名称", platform::db::FieldType::kText, 30},
                                          {"所属区域", platform::db::FieldType::kText, 20}},
                                         password_));
  Table t(path("khk/khsz.edb"), password_);
  EXPECT_TRUE(t.append({30, "丙店", "城西片区"}));
  EXPECT_TRUE(t.append({10, "甲店", "城东片区"}));
  EXPECT_TRUE(t.append({20, "乙店", "城西片区"}));
  EXPECT_TRUE(t.append({40, "丁店", "城东片区"}));
  EXPECT_TRUE(t.append({5, "零售散客", ""}));
  EXPECT_TRUE(t.append({50, "临时客户", " "}));
  const auto areas = core::read_area_customers(path("khk"), password_);
  ASSERT_EQ(areas.size(), 3);
  // Customers without an area are listed too, under an unnamed area.
  EXPECT_EQ(areas[0].area, "");
  EXPECT_EQ(areas[0].customers, QStringList({"零售散客", "临时客户"}));
  EXPECT_EQ(areas[1].area, "城东片区");
  EXPECT_EQ(areas[1].customers, QStringList({"甲店", "丁店"}));
  EXPECT_EQ(areas[2].area, "城西片区");
  EXPECT_EQ(areas[2].customers, QStringList({"乙店", "丙店"}));
}

TEST_F(CommissionRatesTest, WindowShowsGoodsByAreas) {
  DialogScript script;
  core::CommissionRatesWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), "按商品与区域制定提成比例");
  EXPECT_EQ(w.area_names(), QStringList({"城东片区", "城西片区", "城南片区"}));
  // Three columns for path, number and name, and one for each of the three areas.
  ASSERT_EQ(w.商品表->column_count(), 6);
  EXPECT_EQ(w.商品表->text(0, 3), "提成比例");
  EXPECT_EQ(w.商品表->text(1, 4), "城西片区");
  // The path column has no width but keeps its text, which other tests read to see the class of a
  // row.
  EXPECT_EQ(w.商品表->column_width(0), 0);
  EXPECT_EQ(w.商品表->row_count(), 2 + record_count("tck/tcb.edb"));
  const int r = grid_row_of(w, "21102");
  ASSERT_GE(r, 2);
  EXPECT_EQ(w.商品表->text(r, 2), "男士商务西装");
  EXPECT_EQ(w.商品表->text(r, 5), "0.03");
  // Goods number and name cannot be edited, the rates can.
  EXPECT_FALSE(w.商品表->open_editor(r, 1));
  EXPECT_FALSE(w.商品表->open_editor(r, 2));
  EXPECT_TRUE(w.商品表->open_editor(r, 3));
  EXPECT_GT(w.区域树型框->count(), 3);
  EXPECT_TRUE(screenshot(&w, "commission_rates.png"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The save goes goods by goods and does not replace the table with the grid: a record added since
// the window opened keeps its own list, and one deleted since is not brought back by the row still
// shown for it.
TEST_F(CommissionRatesTest, WholeListSaveWritesRatesByGoodsNumber) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionRatesWindow w;
  w.show();
  const int r = grid_row_of(w, "21101");
  ASSERT_GE(r, 2);
  w.商品表->set_text(r, 3, "0.02");
  w.商品表->set_text(r, 4, "");
  w.商品表->set_text(r, 5, "");
  // Meanwhile another window adds one goods and deletes another.
  {
    // The braces end the life of this table object before the window saves.
    Table t(path("tck/tcb.edb"), password_);
    EXPECT_TRUE(t.append({"服装\\男士服装", "21199", "男士新品", "0.09&0.09&0.09"}));
    ASSERT_TRUE(t.remove(platform::db::eq("商品编号", "21103")));
  }
  w.save_area_rates();
  EXPECT_EQ(messages(script), QStringList({"保存成功！"}));
  EXPECT_EQ(script.shown().back().icon, MessageIcon::kInformation);
  EXPECT_EQ(rate_of("21101"), "0.02& & ");
  EXPECT_EQ(rate_of("21102"), "0.02&0.02&0.03");
  EXPECT_EQ(rate_of("21199"), "0.09&0.09&0.09");
  EXPECT_EQ(rate_of("21103"), "<none>");

  core::CommissionRatesWindow again;
  again.show();
  const int r2 = grid_row_of(again, "21101");
  EXPECT_EQ(again.商品表->text(r2, 3), "0.02");
  EXPECT_EQ(again.商品表->text(r2, 4), "");
  EXPECT_EQ(again.商品表->text(r2, 5), "");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionRatesTest, ClassSaveReplacesExactlyTheClassRecords) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionRatesWindow w;
  w.show();
  const int clothes = class_item(w, "服装");
  const int men = class_item(w, "男士服装");
  ASSERT_GE(clothes, 0);
  ASSERT_GE(men, 0);
  // Both columns are read before the save and compared by index afterwards, which holds only while
  // the save leaves the records in their order; the check of the numbers below makes sure of that.
  QStringList before_numbers = column("tck/tcb.edb", "商品编号");
  QStringList before_rates = column("tck/tcb.edb", "提成比例");

  w.分类框->select(men);  // a program selection, as a mouse click does
  w.show_class_rates();
  EXPECT_EQ(w.selected_class_path(), "服装\\男士服装");
  ASSERT_EQ(w.商品表->row_count(), 2 + 3);
  for (int r = 2; r < 5; ++r) {
    for (int c = 3; c < 6; ++c) w.商品表->set_text(r, c, "0.07");
  }
  w.save_area_rates();
  EXPECT_EQ(messages(script), QStringList({"保存成功！"}));
  const QStringList numbers = column("tck/tcb.edb", "商品编号");
  const QStringList rates = column("tck/tcb.edb", "提成比例");
  EXPECT_EQ(numbers, before_numbers);
  for (int i = 0; i < numbers.size(); ++i) {
    // The goods of the chosen class are those with five-digit numbers starting with 211. The
    // records outside it must keep their lists although the grid did not show them at the save.
    if (numbers[i].startsWith("211") && numbers[i].size() == 5) {
      EXPECT_EQ(rates[i], "0.07&0.07&0.07") << numbers[i].toStdString();
    } else {
      EXPECT_EQ(rates[i], before_rates[i]) << numbers[i].toStdString();
    }
  }

  // The top class takes in its sub-classes.
  w.分类框->select(clothes);
  w.show_class_rates();
  int clothing = 0;
  // Counts every path that begins with these characters, so the figure fits only while no other
  // class in the data starts with the same name.
  for (const QString& path : column("tck/tcb.edb", "分类")) clothing += path.startsWith("服装") ? 1 : 0;
  EXPECT_EQ(w.商品表->row_count() - 2, clothing);

  // "全部商品" shows the saved rates again, from the renewed work copy.
  w.show_all_goods();
  EXPECT_EQ(w.分类框->selected(), -1);
  EXPECT_EQ(w.商品表->text(grid_row_of(w, "21101"), 3), "0.07");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The table disappears after the window has filled its grid, so there are rows to save but nowhere
// to write them. The save has to report this and must not leave a new table file behind.
TEST_F(CommissionRatesTest, SaveThatCannotWriteTheRateTableSaysSo) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionRatesWindow w;
  w.show();
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/tcb.edb")));
  w.save_area_rates();
  EXPECT_EQ(messages(script), QStringList({"保存失败！"}));
  EXPECT_EQ(script.shown().back().icon, MessageIcon::kError);
  EXPECT_FALSE(platform::db::table_file_exists(path("tck/tcb.edb")));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// With no areas a list built from the grid would be empty, as {} gives "" above, and writing it
// would wipe the stored rates of each goods. The save still reports success because the grid has
// goods rows.
TEST_F(CommissionRatesTest, WithoutAreasTheGridHasNoRateColumnsAndLeavesTheStoredLists) {
  const QStringList before = column("tck/tcb.edb", "提成比例");
  ASSERT_TRUE(Table(path("khk/fqsz.edb"), password_).zap());
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionRatesWindow w;
  w.show();
  EXPECT_EQ(w.商品表->column_count(), 3);
  w.save_area_rates();
  EXPECT_EQ(messages(script), QStringList({"保存成功！"}));
  // Nothing typed, nothing written.
  EXPECT_EQ(column("tck/tcb.edb", "提成比例"), before);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionRatesTest, PrintTitleIsTheChosenAreaAndSalesCommissionTable) {
  core::CommissionRatesWindow w;
  w.show();
  w.print_rates();
  // Holds only the latest output, so it is read after each print and before the next.
  EXPECT_TRUE(pdf_text(platform::print::last_output_pdf()).contains("销售提成表"));
  int area = -1;
  for (int i = 0; i < w.区域树型框->count(); ++i) {
    if (w.区域树型框->text(i) == "城西片区") area = i;
  }
  ASSERT_GE(area, 0);
  w.区域树型框->select(area);
  w.print_rates();
  EXPECT_TRUE(pdf_text(platform::print::last_output_pdf()).contains("城西片区销售提成表"));
}

TEST_F(CommissionRatesTest, ExportWritesTheGridToTheChosenFile) {
  DialogScript script;
  script.enter(path("rates.xlsx"));
  core::CommissionRatesWindow w;
  w.show();
  w.export_rates();
  // A missing file has size 0 as well, so this also covers an export that wrote no file.
  EXPECT_TRUE(QFileInfo(path("rates.xlsx")).size() > 0);
  script.cancel();
  w.export_rates();  // cancelled: nothing written, nothing said
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The first window opens while the rate table is still there and shows its goods. Once the table
// is deleted, a second window must show only the two heading rows instead of goods left over from
// the first.
TEST_F(CommissionRatesTest, AnUnreadableRateTableShowsNoStaleWorkCopy) {
  {
    core::CommissionRatesWindow w;
    w.show();
    ASSERT_GT(w.商品表->row_count(), 2);
  }
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/tcb.edb")));
  DialogScript script;
  core::CommissionRatesWindow w;
  w.show();
  EXPECT_EQ(w.商品表->row_count(), 2);
  w.save_area_rates();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_FALSE(platform::db::table_file_exists(path("tck/tcb.edb")));
}

// Here the table exists but is empty. With no goods rows the save ends silently, unlike the save
// without areas, which has rows and reports success.
TEST_F(CommissionRatesTest, NoRowsSavesNothingAndSaysNothing) {
  ASSERT_TRUE(Table(path("tck/tcb.edb"), password_).zap());
  DialogScript script;
  core::CommissionRatesWindow w;
  w.show();
  EXPECT_EQ(w.商品表->row_count(), 2);
  w.save_area_rates();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionRatesTest, ACellThatHoldsNoRateIsNamedAndNothingIsWritten) {
  struct Case {
    const char* cell;
  };
  // "0.02&0.05" is the harmful one: joined into the list of 21102 it would give
  // "0.04&0.02&0.05&0.03", four entries for three areas, which would be read back as no rates at
  // all.
  for (const Case& c : {Case{"0.02&0.05"}, Case{"5%"}, Case{"abc"}, Case{"-3"}, Case{"0.0.2"}}) {
    SCOPED_TRACE(c.cell);
    const QStringList before = column("tck/tcb.edb", "提成比例");
    DialogScript script;
    script.press(MessageAnswer::kOk);
    core::CommissionRatesWindow w;
    w.show();
    const int r = grid_row_of(w, "21102");
    ASSERT_GE(r, 2);
    // A valid rate in the same row, to show that one bad cell holds back the whole save and not
    // just its own entry.
    w.商品表->set_text(r, 3, "0.04");
    w.商品表->set_text(r, 4, QString::fromUtf8(c.cell));
    w.save_area_rates();
    // Stops here if there is no message, since front() must not be called on an empty list.
    ASSERT_EQ(messages(script).size(), 1);
    const QString said = messages(script).front();
    EXPECT_TRUE(said.contains("21102") && said.contains("城西片区") && said.contains(QString::fromUtf8(c.cell)))
        << said.toStdString();
    EXPECT_EQ(script.shown().back().icon, MessageIcon::kError);
    // The grid moves to the refused cell, so the user lands on what has to be corrected.
    EXPECT_EQ(w.商品表->current_row(), r);
    EXPECT_EQ(w.商品表->current_column(), 4);
    EXPECT_EQ(column("tck/tcb.edb", "提成比例"), before);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  // Blanks around a rate and an empty cell are rates.
  EXPECT_TRUE(core::is_valid_rate(" 0.05 "));
  EXPECT_TRUE(core::is_valid_rate(""));
  EXPECT_TRUE(core::is_valid_rate("0"));
}

TEST_F(CommissionRatesTest, AClassListsItsOwnPathsNotThoseThatMerelyBeginWithItsName) {
  {
    // One goods in a sub-class and one directly in the class, because a path can go wrong in
    // either form: both begin with 服装 but neither equals it nor continues with a backslash.
    Table t(path("tck/tcb.edb"), password_);
    ASSERT_TRUE(t.append({"服装配件\\袜子", "31101", "棉袜", "0.01&0.01&0.01"}));
    ASSERT_TRUE(t.append({"服装配件", "31102", "腰带", "0.01&0.01&0.01"}));
  }
  core::CommissionRatesWindow w;
  w.show();
  const int clothes = class_item(w, "服装");
  ASSERT_GE(clothes, 0);
  w.分类框->select(clothes);
  w.show_class_rates();
  // Without goods rows the loop below would pass without checking anything.
  ASSERT_GT(w.商品表->row_count(), 2);
  for (int r = 2; r < w.商品表->row_count(); ++r) {
    const QString path = w.商品表->text(r, 0);
    EXPECT_TRUE(path == "服装" || path.startsWith("服装\\")) << path.toStdString();
  }
  EXPECT_EQ(grid_row_of(w, "31101"), -1);
  EXPECT_EQ(grid_row_of(w, "31102"), -1);
}

TEST_F(CommissionRatesTest, CustomersWithoutAnAreaAreInTheAreaTree) {
  {
    Table t(path("khk/khsz.edb"), password_);
    ASSERT_TRUE(t.is_open());
    // The new record has to exist before set_values can fill it; only the three fields that matter
    // here are named.
    ASSERT_TRUE(t.append_blank());
    ASSERT_TRUE(t.set_values({{"单位编号", 999}, {"单位名称", "无区域客户"}, {"所属区域", ""}}));
  }
  core::CommissionRatesWindow w;
  w.show();
  QStringList texts;
  for (int i = 0; i < w.区域树型框->count(); ++i) texts << w.区域树型框->text(i);
  EXPECT_TRUE(texts.contains("无区域客户")) << texts.join(",").toStdString();
}

}  // namespace

namespace {

// The rates table refuses every change of its rate lists, as a full disk would.
void refuse_rate_changes(const QString& file) {
  // Closes the tables first, so none is open on the file while a separate SQLite connection
  // changes its schema.
  platform::db::close_all_tables();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
  // ABORT undoes the statement and hands the error to the caller. Only updates fire the trigger,
  // so the table can still be read, and it stays in the file for the rest of the test.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, "
                         "'database or disk is full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace

TEST_F(CommissionRatesTest, ASaveTheRateTableRefusesLeavesTheWorkTableAsWell) {
  const QString work = path("lsk/tcbzk.edb");
  EXPECT_TRUE(platform::files::make_folder(path("lsk")));
  ASSERT_TRUE(core::copy_rates_to_work_table(path("tck"), password_, work));
  QList<core::RateRow> rows;
  ASSERT_TRUE(core::read_rate_rows(work, password_, 3, &rows));
  ASSERT_FALSE(rows.isEmpty());
  const QStringList work_before = column("lsk/tcbzk.edb", core::kRateListField);
  const QStringList rates_before = column("tck/tcb.edb", core::kRateListField);
  // The save takes the rows as shown and the rows as typed, and the difference between them is
  // what the user changed. This copy keeps its old rates when the loop below changes rows.
  const QList<core::RateRow> shown = rows;
  for (QString& rate : rows[0].rates) rate = "0.09";
  // An ASSERT that fails inside the helper leaves only the helper; the test would go on with a
  // table that accepts changes, and the kFailed check would then catch it.
  refuse_rate_changes(path("tck/tcb.edb"));
  EXPECT_EQ(core::save_commission_rates(path("tck"), path("khk"), password_,
                                        core::read_area_keys(path("khk"), password_), shown, rows),
            core::RateSaveResult::kFailed);
  EXPECT_EQ(column("lsk/tcbzk.edb", core::kRateListField), work_before);
  EXPECT_EQ(column("tck/tcb.edb", core::kRateListField), rates_before);
  EXPECT_FALSE(platform::files::exists(path("lsk/tcbbf.edb")));  // no copy to put back
}

// Two rates windows over the same goods, or a rates window and the sales area
// window: each save writes what its user typed onto what is stored now.
TEST_F(CommissionRatesTest, ASaveKeepsRatesAnotherWindowSavedMeanwhile) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  script.press(MessageAnswer::kOk);
  core::CommissionRatesWindow first;
  first.show();
  core::CommissionRatesWindow second;
  second.show();
  const int r1 = grid_row_of(first, "21101");
  const int r2 = grid_row_of(second, "21102");
  ASSERT_GE(r1, 2);
  ASSERT_GE(r2, 2);
  const QString untouched = rate_of("21103");

  // The second window changes one goods' rate in the first area ...
  second.商品表->set_text(r2, 3, "0.06");
  second.save_area_rates();
  // ... and the first window another goods' rate, and the same goods' rate in the
  // third area, which the second window did not touch.
  first.商品表->set_text(r1, 4, "0.05");
  first.商品表->set_text(grid_row_of(first, "21102"), 5, "0.08");
  first.save_area_rates();

  EXPECT_EQ(messages(script), QStringList({"保存成功！", "保存成功！"}));
  // Traced from "0.02&0.02&0.03": the second window makes it "0.06&0.02&0.03", then the first sets
  // only the third entry. The first window still showed 0.02 in the first area, but as nobody
  // typed it there, it does not overwrite 0.06.
  EXPECT_EQ(rate_of("21102"), "0.06&0.02&0.08");
  EXPECT_EQ(rate_of("21101").split('&').value(1).trimmed(), "0.05");
  EXPECT_EQ(rate_of("21103"), untouched);
  // The first window now shows what is stored.
  EXPECT_EQ(first.商品表->text(grid_row_of(first, "21102"), 3), "0.06");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionRatesTest, ARateChangedElsewhereToo_OrAreasChangedElsewhere_IsRefusedWholly) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
  };
  const std::vector<Case> cases = {
      {"the same rate saved by another rates window",
       [this] {
         Table rates(path("tck/tcb.edb"), password_);
         ASSERT_TRUE(rates.find(platform::db::eq("商品编号", "21102")));
         // Only the first entry differs from the shipped "0.02&0.02&0.03", and that is the very
         // cell the window has typed in for 21102.
         ASSERT_TRUE(rates.set("提成比例", "0.01&0.02&0.03"));
       }},
      // Every list keeps its entries in place, blanked for the area deleted: the
      // column typed in stands for the area deleted.
      {"the last sales area deleted and another added under its number",
       [this] {
         Table areas(path("khk/fqsz.edb"), password_);
         ASSERT_TRUE(areas.go(3));
         // The new area takes over the number of the deleted one, so neither the count of areas
         // nor their numbers show the change.
         const QVariant number = areas.value(1);
         ASSERT_TRUE(areas.remove());
         ASSERT_TRUE(areas.append({number, QStringLiteral("东部新区")}));
         Table rates(path("tck/tcb.edb"), password_);
         ASSERT_TRUE(rates.replace({}, "提成比例", platform::db::ValueFn([](const platform::db::Record& r) {
                                     QStringList entries = r.text("提成比例").split('&');
                                     for (QString& e : entries) e = e.trimmed();
                                     // The list of 21102 becomes "0.02&0.02 & ": still three
                                     // entries, so its length gives no hint that the third area is
                                     // another one.
                                     if (entries.size() == 3) entries[2] = QString();
                                     return QVariant(core::build_rate_list(entries));
                                   })));
       }},
      {"a sales area deleted, shifting every list",
       [this] {
         Table areas(path("khk/fqsz.edb"), password_);
         ASSERT_TRUE(areas.go(2));
         ASSERT_TRUE(areas.remove() && areas.pack());
         Table rates(path("tck/tcb.edb"), password_);
         ASSERT_TRUE(rates.replace({}, "提成比例", platform::db::ValueFn([](const platform::db::Record& r) {
                                     // Each list loses the entry of the deleted area, so
                                     // "0.02&0.02&0.03" becomes "0.02&0.03". The stored lists and
                                     // areas agree with each other again, but no longer with the
                                     // columns of the open window.
                                     return QVariant(core::remove_rate_list_element(r.text("提成比例"), 2));
                                   })));
       }},
  };
  ASSERT_TRUE(platform::db::table_file_copy(path("tck/tcb.edb"), path("tcb_as_shipped.edb")));
  ASSERT_TRUE(platform::db::table_file_copy(path("khk/fqsz.edb"), path("fqsz_as_shipped.edb")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case alters the tables, so both are put back from the copies, with the tables closed
    // while their files are replaced.
    platform::db::close_all_tables();
    ASSERT_TRUE(platform::db::table_file_copy(path("tcb_as_shipped.edb"), path("tck/tcb.edb")));
    ASSERT_TRUE(platform::db::table_file_copy(path("fqsz_as_shipped.edb"), path("khk/fqsz.edb")));
    DialogScript script;
    script.press(MessageAnswer::kOk);
    core::CommissionRatesWindow w;
    w.show();
    const int r = grid_row_of(w, "21102");
    ASSERT_GE(r, 2);
    w.商品表->set_text(r, 3, "0.04");
    // In the first case nobody else touched this goods, yet its rate must not be saved either: a
    // refusal covers the whole save.
    w.商品表->set_text(grid_row_of(w, "21101"), 3, "0.04");
    c.meanwhile();
    // Read after the change made elsewhere, so the comparison shows that the save wrote nothing
    // and that the other change is still there.
    const QStringList before = column("tck/tcb.edb", "提成比例");
    w.save_area_rates();
    ASSERT_EQ(messages(script).size(), 1);
    EXPECT_TRUE(messages(script).front().contains("已在别处修改")) << messages(script).front().toStdString();
    EXPECT_EQ(script.shown().back().icon, MessageIcon::kWarning);
    EXPECT_EQ(column("tck/tcb.edb", "提成比例"), before);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

// A goods deleted elsewhere while rates were typed for it: it has no rates to
// keep, so what was typed for it is left out and named, and the rates typed for
// the other goods are saved. Keys are never given again: a goods added since under
// its number and name is another goods, which keeps its own rates.
TEST_F(CommissionRatesTest, RatesTypedForAGoodsDeletedElsewhereAreLeftOutAndNamed) {
  const struct {
    const char* what;
    bool added_again;
  } cases[] = {{"deleted", false}, {"deleted and added again under its number and name", true}};
  ASSERT_TRUE(platform::db::table_file_copy(path("tck/tcb.edb"), path("tcb_as_shipped.edb")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::db::close_all_tables();
    ASSERT_TRUE(platform::db::table_file_copy(path("tcb_as_shipped.edb"), path("tck/tcb.edb")));
    const QString shipped = rate_of("21102");
    DialogScript script;
    script.press(MessageAnswer::kOk);
    core::CommissionRatesWindow w;
    w.show();
    const int r = grid_row_of(w, "21102");
    ASSERT_GE(r, 2);
    const int rows_before = w.商品表->row_count();
    w.商品表->set_text(r, 3, "0.04");
    w.商品表->set_text(grid_row_of(w, "21101"), 3, "0.07");
    w.商品表->set_text(grid_row_of(w, "21103"), 5, "0.08");
    {
      Table rates(path("tck/tcb.edb"), password_);
      ASSERT_TRUE(rates.find(platform::db::eq("商品编号", "21102")));
      // The fields are read before the record is removed, so the goods added again has the same
      // class, number, name and rates, and only its key tells it apart.
      const QVariantList values = {rates.text(1), rates.text(2), rates.text(3), rates.text(4)};
      ASSERT_TRUE(rates.remove());
      if (c.added_again) {
        ASSERT_TRUE(rates.append(values));
      }
    }
    w.save_area_rates();
    EXPECT_EQ(messages(script),
              QStringList{core::kRatesOfGoneGoodsMessage.arg(QStringLiteral("“21102 男士商务西装”"))});
    EXPECT_EQ(script.shown().back().icon, MessageIcon::kWarning);
    EXPECT_EQ(rate_of("21101").split('&').value(0), "0.07");
    EXPECT_EQ(rate_of("21103").split('&').value(2), "0.08");
    // The goods added again must still hold its shipped list. A save that looked goods up by
    // number would have put the typed 0.04 into it.
    EXPECT_EQ(rate_of("21102"), c.added_again ? shipped : QStringLiteral("<none>"));
    // The grid shows what is stored now: nothing typed is left to ask about.
    EXPECT_EQ(w.商品表->row_count(), rows_before - (c.added_again ? 0 : 1));
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}
