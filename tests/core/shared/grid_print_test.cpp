#include "core/shared/grid_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QProcess>

#include "matrix_test_print.h"
#include "platform/print/printing.h"
#include "platform/ui/grid.h"
#include "platform_ui/grid_look.h"
#include "support/program_dir_fixture.h"

using namespace core;

namespace {

class GridPrintTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    grid_.set_column_count(3);
    grid_.set_row_count(3);
    grid_.set_fixed_rows(1);
    const char* cells[3][3] = {
        {"商品编号", "商品名称", ""}, {"A1001", "男士衬衫", ""}, {"A1002", "女士风衣", ""}};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) grid_.set_text(r, c, QString::fromUtf8(cells[r][c]));
    }
  }
  platform::ui::Grid grid_;
};

}  // namespace

TEST_F(GridPrintTest, RowHeightsAndTextSizeOverTheWholeGrid) {
  set_grid_row_heights(&grid_, 30, 15);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(grid_.row_height(r), 30);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grid_.cell_font_size(r, c), 15);
  }
}

TEST_F(GridPrintTest, ColumnsFitTheirWidestEstimatedText) {
  grid_.set_text(2, 1, "女士长款风衣外套");
  autofit_grid_columns(&grid_);
  // An empty column is estimated at the fixed addition alone (the grid may keep
  // a minimum width of its own above that).
  EXPECT_GE(grid_.column_width(2), 12);
  EXPECT_LT(grid_.column_width(2), grid_.column_width(0));
  const QFont font = grid_.effective_font(2, 1);
  const int han = QFontMetrics(font).horizontalAdvance("女");
  const QFontMetrics metrics(font);
  // Every column holds its widest text as drawn, Chinese headings included.
  EXPECT_GE(grid_.column_width(1), metrics.horizontalAdvance("女士长款风衣外套") + 12);
  EXPECT_GT(grid_.column_width(1), grid_.column_width(0));
  for (const char* text : {"单位编号", "女士长款风衣外套", "号12345", "WWWWWWWW", "iiiiiiii"}) {
    const QString t = QString::fromUtf8(text);
    EXPECT_GE(estimated_text_width(t, font), metrics.horizontalAdvance(t) + 12) << text;
  }
  // A wide first character still sets the per-byte width for the digits after it.
  EXPECT_GE(estimated_text_width("号12345", font), static_cast<int>(han / 2.0 * 0.85) * 7 + 12);
  EXPECT_EQ(estimated_text_width("", font), 12);
}

// Printing changes nothing the window shows: each row keeps its height and each
// cell its font, whatever they were, also while the print runs; the larger rows
// and text are the paper's.
TEST_F(GridPrintTest, PrintsWithTheTitleAndLeavesTheGridAsItWas) {
  grid_.set_row_height(1, 50);
  grid_.set_row_height(2, 17);
  grid_.set_cell_font(1, 1, QString::fromUtf8("黑体"), 9);
  QList<int> heights;
  QList<QFont> fonts;
  for (int r = 0; r < 3; ++r) {
    heights << grid_.row_height(r);
    for (int c = 0; c < 3; ++c) fonts << grid_.effective_font(r, c);
  }
  platform::print::set_fallback_pdf_folder(path("lsk"));
  const print_test::GridLook before = print_test::grid_look(grid_);
  const QList<print_test::GridLook> seen =
      print_test::look_while_printing(grid_, [this] { print_grid_with_title(&grid_, "商品目录"); });
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0] == before) << "the grid changed while printing";
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_LT(text.indexOf("商品目录"), text.indexOf("商品编号")) << text.toStdString();
  EXPECT_LT(text.indexOf("商品编号"), text.indexOf("女士风衣"));
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(grid_.row_height(r), heights[r]) << r;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grid_.effective_font(r, c), fonts[r * 3 + c]) << r << "," << c;
  }
  EXPECT_EQ(grid_.cell_font_name(1, 1), QString::fromUtf8("黑体"));
  EXPECT_EQ(grid_.cell_font_size(1, 1), 9);
  EXPECT_EQ(grid_.cell_font_size(0, 0), 0);
  print_grid_with_title_alt(&grid_, "库存总览");
  EXPECT_NE(platform::print::last_output_pdf(), pdf);
  platform::print::set_fallback_pdf_folder(QString());
}
