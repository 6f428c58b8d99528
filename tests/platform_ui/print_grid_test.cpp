// Printing an on-screen grid.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include "platform/print/grid_print.h"
#include "platform/print/printing.h"
#include "platform/ui/grid.h"
#include "print_test_support.h"

namespace pp = platform::print;

namespace {

// Two fixed rows (a merged group caption over the amounts, then column
// captions) and n goods rows.
void fill(QTableWidget& grid, int goods_rows) {
  // The bold caption font at the end of this function is copied from the grid's font, so the
  // grid's font has to be set first.
  grid.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
  grid.setColumnCount(4);
  grid.setRowCount(2 + goods_rows);
  // setItem hands the new item to the table, which deletes it, so nothing here frees it. Cells
  // that get no put, such as (0, 1), hold no item at all, and item() returns null for them.
  auto put = [&](int r, int c, const QString& text) { grid.setItem(r, c, new QTableWidgetItem(text)); };
  put(0, 0, QStringLiteral("商品"));
  put(0, 2, QStringLiteral("金额"));
  // setSpan takes counts, not end positions: one row and two columns from column 0. The caption's
  // item sits in the left cell of each span.
  grid.setSpan(0, 0, 1, 2);
  grid.setSpan(0, 2, 1, 2);
  put(1, 0, QStringLiteral("编号"));
  put(1, 1, QStringLiteral("名称"));
  put(1, 2, QStringLiteral("单价"));
  put(1, 3, QStringLiteral("已付"));
  for (int i = 0; i < goods_rows; ++i) {
    const int r = 2 + i;
    // Padded to three digits, so i = 0 gives SP001 and i = 59 gives SP060.
    put(r, 0, QStringLiteral("SP%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    put(r, 1, QStringLiteral("女式外套%1").arg(i + 1));
    put(r, 2, QString::number((i + 1) * 10));
    grid.item(r, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A tick cell carries a check state and no text. Odd i is ticked, so the first goods row is
    // unticked and the second ticked, which gives the tests one of each.
    auto* paid = new QTableWidgetItem;
    paid->setFlags(paid->flags() | Qt::ItemIsUserCheckable);
    paid->setCheckState(i % 2 ? Qt::Checked : Qt::Unchecked);
    grid.setItem(r, 3, paid);
  }
  // A single cell with its own font, bold and 12 points against the grid's 10, shows whether a
  // cell's font wins over the grid's in the report.
  QFont bold = grid.font();
  bold.setBold(true);
  bold.setPointSize(12);
  grid.item(1, 1)->setFont(bold);
  grid.setColumnWidth(0, 80);
  grid.setColumnWidth(1, 160);
}

}  // namespace

// The report counts from 1 and puts the title in row 1, so grid cell (r, c) lands in report cell
// (r + 2, c + 1). The first goods row, grid row 2, is therefore report row 4. Without a title the
// shift is one row less.
TEST(PrintGridTest, GridBecomesReportWithTitleAndHeadingRows) {
  QTableWidget grid;
  fill(grid, 3);
  grid.setColumnHidden(3, true);
  grid.setRowHeight(2, 30);
  pp::GridPrintOptions options;
  options.title = QStringLiteral("商品一览");
  options.title_font_name = QStringLiteral("WenQuanYi Micro Hei");
  options.title_font_size = 28;
  options.heading_rows = 2;  // a plain table has no fixed rows of its own
  const pp::Report report = pp::grid_report(grid, options);

  // Title, two caption rows and three goods rows make 6. The hidden column still counts, so the
  // columns after a hidden one would keep their numbers.
  ASSERT_EQ(report.row_count(), 6);
  ASSERT_EQ(report.column_count(), 4);
  EXPECT_EQ(report.heading_rows(), 3);  // title and both fixed rows
  EXPECT_EQ(report.text(1, 1), QStringLiteral("商品一览"));
  EXPECT_TRUE(report.cell(1, 1).bold);
  EXPECT_EQ(report.cell(1, 1).font_size, 28);
  // merge_at answers for any cell a merge covers, so asking at the last column shows that the
  // title spans the full width, hidden column included.
  ASSERT_NE(report.merge_at(1, 4), nullptr);
  EXPECT_EQ(report.merge_at(1, 4)->cols, 4);
  ASSERT_NE(report.merge_at(2, 2), nullptr);  // grid spans move one row down
  EXPECT_EQ(report.merge_at(2, 2)->col, 1);
  EXPECT_EQ(report.merge_at(2, 3)->col, 3);
  EXPECT_EQ(report.merge_at(3, 1), nullptr);
  EXPECT_EQ(report.text(3, 2), QStringLiteral("名称"));
  EXPECT_TRUE(report.cell(3, 2).bold);
  EXPECT_EQ(report.cell(3, 2).font_size, 12);
  EXPECT_EQ(report.text(4, 2), QStringLiteral("女式外套1"));
  // The right-aligned price becomes code 3, and the name, which has no alignment of its own,
  // becomes code 1.
  EXPECT_EQ(report.cell(4, 3).alignment, 3);
  EXPECT_EQ(report.cell(4, 2).alignment, 1);
  // Goods row 1 is unticked and prints as an empty cell; goods row 2 is ticked and prints the
  // mark.
  EXPECT_EQ(report.text(4, 4), QString());
  EXPECT_EQ(report.text(5, 4), QStringLiteral("√"));
  // The report keeps sizes in tenths of a millimetre, so the grid's pixels go through the same
  // conversion before they are compared.
  EXPECT_EQ(report.column_width(1), pp::units_from_pixels(80));
  EXPECT_EQ(report.column_width(2), pp::units_from_pixels(160));
  EXPECT_EQ(report.column_width(4), 0);  // hidden column
  EXPECT_EQ(report.row_height(4), pp::units_from_pixels(30));
  EXPECT_TRUE(report.cell(6, 3).right && report.cell(2, 1).top);  // grid lines shown
  EXPECT_FALSE(report.cell(1, 1).top);                            // the title has none
}

// A print's own row height and text size go into the report, every grid row and
// cell, hidden rows still hidden; the grid itself keeps what it shows.
TEST(PrintGridTest, ThePrintsOwnRowsAndTextLeaveTheGridAsItIs) {
  QTableWidget grid;
  fill(grid, 3);
  grid.setRowHeight(2, 30);
  grid.setRowHidden(3, true);
  const QFont grid_font = grid.font();
  // The stored value is taken, not the item's font, so that a print which wrote a font into the
  // item would show up in the comparison at the end.
  const QVariant bold_font = grid.item(1, 1)->data(Qt::FontRole);
  pp::GridPrintOptions options;
  options.title = QStringLiteral("商品一览");
  options.title_font_size = 28;
  options.row_height = 36;
  options.text_size = 18;
  const pp::Report report = pp::grid_report(grid, options);
  EXPECT_EQ(report.cell(1, 1).font_size, 28);  // the title keeps its own
  // Row 1 is left out because the title has its own size. Report row 5 is grid row 3, the hidden
  // one, and must stay at 0 although a row height for the print was given.
  for (int r = 2; r <= report.row_count(); ++r) {
    EXPECT_EQ(report.row_height(r), r == 5 ? 0 : pp::units_from_pixels(36)) << r;
    for (int c = 1; c <= report.column_count(); ++c) EXPECT_EQ(report.cell(r, c).font_size, 18) << r << "," << c;
  }
  // The print's text size replaces the caption's 12 points but leaves its bold alone.
  EXPECT_TRUE(report.cell(3, 2).bold);
  EXPECT_EQ(grid.rowHeight(2), 30);
  EXPECT_EQ(grid.font(), grid_font);
  EXPECT_EQ(grid.item(1, 1)->data(Qt::FontRole), bold_font);
}

TEST(PrintGridTest, WideGridIsNarrowedToThePage) {
  QTableWidget grid;
  fill(grid, 1);
  for (int c = 0; c < 4; ++c) grid.setColumnWidth(c, 400);
  pp::GridPrintOptions options;
  const pp::Report report = pp::grid_report(grid, options);
  EXPECT_EQ(report.heading_rows(), 0);
  EXPECT_EQ(report.row_count(), 3);  // no title row
  EXPECT_LE(report.total_width(), options.setup.printable_width());
  // The slack of 4 is a tenth of a millimetre for each of the four columns, enough for rounding
  // each to a whole unit. Narrowing much further than the page asks for would fail here.
  EXPECT_GE(report.total_width(), options.setup.printable_width() - 4);
  options.fit_width = false;
  EXPECT_EQ(pp::grid_report(grid, options).column_width(1), pp::units_from_pixels(400));
}

TEST(PrintGridTest, LongGridPrintsFixedRowsOnEveryPage) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  QTemporaryDir dir;
  // The folder set here is shared by the whole program, so it is put back once the output path has
  // been read. The PDF itself stays readable until dir goes out of scope.
  pp::set_fallback_pdf_folder(dir.path());
  QTableWidget grid;
  fill(grid, 60);
  pp::GridPrintOptions options;
  options.title = QStringLiteral("外套库存");
  options.title_font_name = QStringLiteral("WenQuanYi Micro Hei");
  options.heading_rows = 2;
  options.setup.rows_per_page = 20;
  ASSERT_TRUE(pp::print_grid(grid, options, QStringLiteral("外套库存"))) << pp::last_error().toStdString();
  const QString pdf = pp::last_output_pdf();
  pp::set_fallback_pdf_folder(QString());
  // Heading rows do not count towards rows_per_page, so 60 goods rows at 20 a page fill exactly
  // three pages.
  EXPECT_EQ(print_test::pdf_pages(pdf), 3);
  const QStringList pages = print_test::pdf_text(pdf).split(QLatin1Char('\f'));
  // pdftotext ends each page with a form feed, so the split may give one more, empty, piece after
  // the last page.
  ASSERT_GE(pages.size(), 3);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    // The captions must be followed directly by the page's first goods row: p = 1 expects SP021
    // and 女式外套21. The closing \s stops 女式外套1 from matching the start of 女式外套10.
    const QRegularExpression heading(
        QStringLiteral("外套库存\\s+商品\\s+金额\\s+编号\\s+名称\\s+单价\\s+已付\\s+SP%1\\s+女式外套%2\\s")
            .arg(p * 20 + 1, 3, 10, QLatin1Char('0'))
            .arg(p * 20 + 1));
    EXPECT_TRUE(pages[p].contains(heading)) << pages[p].left(400).toStdString();
  }
  EXPECT_TRUE(pages[2].contains(QStringLiteral("女式外套60")));
  // Goods row 41 opens the third page, so finding it on the second would mean a page took one row
  // too many.
  EXPECT_FALSE(pages[1].contains(QStringLiteral("女式外套41")));
}

TEST(PrintGridTest, GridUnitGivesItsFixedRowsFormatsAndTicks) {
  platform::ui::Grid grid;
  grid.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
  grid.set_column_count(3);
  grid.set_row_count(4);
  grid.set_fixed_rows(1);
  grid.set_text(0, 0, QStringLiteral("商品"));
  grid.set_text(0, 1, QStringLiteral("数量"));
  grid.set_text(1, 0, QStringLiteral("女式外套"));
  grid.set_number(1, 1, 12);
  // Ranges on this grid name the first and last row and column, both included, so this is column 1
  // of rows 1 to 3. The merge below likewise covers row 3, columns 0 to 1, where setSpan would
  // take counts.
  grid.set_range_alignment(1, 1, 3, 1, platform::ui::kAlignRight);
  grid.set_range_bold(0, 0, 0, 2, true);
  grid.set_cell_font(1, 0, QStringLiteral("WenQuanYi Micro Hei"), 14);
  grid.set_check_cell(1, 2, true);
  grid.set_check_cell(2, 2, false);
  grid.merge(3, 0, 3, 1);
  grid.set_text(3, 0, QStringLiteral("合计"));
  grid.set_column_width(2, 0);
  grid.set_row_height(2, 0);

  pp::GridPrintOptions options;
  options.title = QStringLiteral("库存");
  const pp::Report report = pp::grid_report(grid, options);
  // heading_rows was left unset, so the grid's own fixed row is used and the title is added to it.
  EXPECT_EQ(report.heading_rows(), 2);  // title and the grid's fixed row
  EXPECT_EQ(report.text(2, 1), QStringLiteral("商品"));
  EXPECT_TRUE(report.cell(2, 2).bold);
  EXPECT_EQ(report.text(3, 2), QStringLiteral("12"));
  EXPECT_EQ(report.cell(3, 2).alignment, 3);
  EXPECT_EQ(report.cell(3, 1).font_size, 14);
  EXPECT_EQ(report.text(3, 3), QStringLiteral("√"));
  EXPECT_EQ(report.text(4, 3), QString());
  EXPECT_EQ(report.column_width(3), 0);
  EXPECT_EQ(report.row_height(4), 0);
  ASSERT_NE(report.merge_at(5, 2), nullptr);
  EXPECT_EQ(report.merge_at(5, 2)->col, 1);
  EXPECT_EQ(report.text(5, 1), QStringLiteral("合计"));

  options.heading_rows = 0;  // the caller's choice wins
  // An explicit 0 differs from leaving the option unset: the grid's fixed row no longer repeats,
  // and the title alone remains as a heading.
  EXPECT_EQ(pp::grid_report(grid, options).heading_rows(), 1);
}

TEST(PrintGridTest, SumCellPrintsTheTotalOfCellsWrittenJustBefore) {
  platform::ui::Grid grid;
  grid.set_column_count(2);
  grid.set_row_count(4);
  ASSERT_TRUE(grid.set_sum_cell(3, 1, 1, 1, 2));
  grid.set_text(3, 0, QStringLiteral("合计"));
  grid.set_number(1, 1, 12);
  grid.set_number(2, 1, 30.5);
  // No event loop has run since the writes: the print itself must bring the sum up to date.
  const pp::Report report = pp::grid_report(grid, pp::GridPrintOptions{});
  EXPECT_EQ(report.text(4, 1), QStringLiteral("合计"));
  // 12 + 30.5. Without a title, grid row 3 is report row 4.
  EXPECT_EQ(report.text(4, 2), QStringLiteral("42.5"));
}
