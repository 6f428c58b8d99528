/*
 * Builds the folders, goods table and yearly document tables that the statistics tests read, and
 * drives date boxes and window clean-up for them. Lines pass from post, which picks the table by
 * date, to append_lines, which creates the table if needed and writes the records; rows reads them
 * back as text. The window fixture adds a fixed clock, and its teardown closes the windows before
 * the base fixture ends.
 */
#include "statistics_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QTableView>
#include <QTest>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/form_window.h"
#include "support/dialog_script_check.h"

namespace statistics_test {

using platform::db::Table;

QDateTime at(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QDate arrows_then_escape(QDateEdit* box) {
  QApplication::setActiveWindow(box->window());
  box->setFocus();
  QApplication::processEvents();
  // The popup arrow is at the right edge: 6 pixels in and halfway down, so (94, 10) in a box of
  // 100 by 20. The box needs calendarPopup on, or calendarWidget() below is null.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
  QApplication::processEvents();
  QWidget* view = box->calendarWidget()->findChild<QTableView*>();
  EXPECT_TRUE(view && box->calendarWidget()->isVisible());
  if (!view) return box->date();
  // Right marks the next day and Down the same weekday a week later, so 1 March goes to 9 March;
  // Escape comes last, to abandon the choice.
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape}) {
    QTest::keyClick(view, key);
    QApplication::processEvents();
  }
  return box->date();
}

void close_test_windows() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* f = qobject_cast<platform::ui::FormWindow*>(w)) f->force_close();
  }
  QApplication::processEvents();
  // Puts back the running clock, which would otherwise stay fixed for later tests.
  platform::text::set_clock_for_tests({});
}

void WindowTest::SetUp() {
  StatisticsTablesTest::SetUp();
  platform::text::set_clock_for_tests(at(2026, 3, 31, 9, 0));
}

void WindowTest::TearDown() {
  close_test_windows();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  StatisticsTablesTest::TearDown();
}

void StatisticsTablesTest::SetUp() {
  ProgramDirTest::SetUp();
  for (const char* folder : {"xsk", "cgk", "lsk"}) ASSERT_TRUE(QDir(dir_).mkpath(QString::fromUtf8(folder)));
}

void StatisticsTablesTest::make_year_tables(const QString& folder, int year) {
  const QDate day(year, 1, 1);
  ASSERT_TRUE(platform::db::create_table(folder + "/" + documents::document_header_table_name(day),
                                         documents::document_header_fields(), password()));
  ASSERT_TRUE(platform::db::create_table(folder + "/" + documents::document_line_table_name(day),
                                         documents::document_line_fields(), password()));
}

void StatisticsTablesTest::write_two_goods() {
  using platform::db::FieldType;
  ASSERT_TRUE(QDir(dir_).mkpath("spk"));
  ASSERT_TRUE(platform::db::create_table(path("spk/spkc.edb"),
                                         {{"商品编号", FieldType::kText, 20},
                                          {"商品名称", FieldType::kText, 20},
                                          {"助记码", FieldType::kText, 10},
                                          {"扩展方式", FieldType::kText, 20},
                                          {"总条码", FieldType::kMemo, 0}},
                                         password()));
  Table goods(path("spk/spkc.edb"), password());
  ASSERT_TRUE(goods.append({"B002", QStringLiteral("长裤"), "ck", QStringLiteral(" 0|0|0|0|0"), "777"}));
  // Rows are parted by & and cells by !, with the captions first: 红 under L is 6902, and 6909 is
  // its 合计.
  ASSERT_TRUE(goods.append(
      {"A001", QStringLiteral("衬衫"), "cs", QStringLiteral("1|0|0|0|1"),
       QStringLiteral("颜色!M!L!合计&红!6901!6902!6909&白!6911!6912!6919&黑!6921!6922!6929&合计!1!2!3")}));
}

// Each line picks its table by its own date, so lines of 30 December 2026 and 2 January 2027 in
// one call land in two tables.
void StatisticsTablesTest::post(const QString& folder, const QList<Line>& lines) {
  for (const Line& line : lines) append_lines(folder + "/" + documents::document_line_table_name(line.date.date()), {line});
}

void StatisticsTablesTest::append_lines(const QString& table_path, const QList<Line>& lines) {
  if (!platform::db::table_file_exists(table_path)) {
    ASSERT_TRUE(platform::db::create_table(table_path, documents::document_line_fields(), password()));
  }
  Table t(table_path, password());
  for (const Line& line : lines) {
    // The values go in by position, in the order of document_line_fields(). Goods A001 also gets
    // the number A00122.
    ASSERT_TRUE(t.append({line.date, line.date.date().month(), line.number, line.partner, QStringLiteral("主仓库"),
                          line.goods, line.goods + "22", QStringLiteral("衬衫"), line.colour, line.size,
                          line.quantity, QStringLiteral("件"), 10.0, line.amount, line.profit,
                          line.goods_class, QStringLiteral("李四"), 0.0, 0.0, QString()}))
        << t.error().toStdString();
  }
}

QStringList StatisticsTablesTest::rows(const QString& table_path) const {
  QStringList out;
  Table t(table_path, password());
  // A table that does not open gives one marker row, so a test can tell it from an empty table,
  // which gives an empty list.
  if (!t.is_open()) return {QStringLiteral("<missing>")};
  for (t.first(); !t.eof(); t.next()) {
    out << QStringLiteral("%1 %2 %3 %4")
               .arg(t.text("单据号"), platform::text::to_text(t.number("数量")),
                    platform::text::to_text(t.number("金额")), platform::text::to_text(t.number("利润")));
  }
  return out;
}

}  // namespace statistics_test
