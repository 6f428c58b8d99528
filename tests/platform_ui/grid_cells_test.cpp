// Grid cells, shape, merges, formatting and column sums, as the program drives them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <array>

#include "platform/ui/grid.h"

namespace {

using platform::ui::CellRange;
using platform::ui::Grid;

// The number packs a colour as red + green * 256 + blue * 65536, so red sits in the lowest byte:
// 255 is pure red and 16711680 (255 * 65536) pure blue. 16746496 is 255 * 65536 + 136 * 256, which
// gives green 136 and blue 255.
TEST(GridColourNumbers, ConvertBothWaysAsTheBusinessCodeWritesThem) {
  struct Case {
    int number;
    int red, green, blue;
  };
  const Case cases[] = {
      {15527148, 236, 236, 236}, {255, 255, 0, 0},        {0, 0, 0, 0},
      {16777215, 255, 255, 255}, {16711680, 0, 0, 255},   {65280, 0, 255, 0},
      {16711824, 144, 0, 255},   {16746496, 0, 136, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const QColor colour = platform::ui::colour_from_number(c.number);
    EXPECT_EQ(colour, QColor(c.red, c.green, c.blue));
    EXPECT_EQ(platform::ui::colour_number(c.red, c.green, c.blue), c.number);
    EXPECT_EQ(platform::ui::colour_number(colour), c.number);
  }
  // No colour has to survive both directions: a negative number gives an invalid QColor, and an
  // invalid QColor gives kNoColour rather than the 0 that means black.
  EXPECT_FALSE(platform::ui::colour_from_number(-1).isValid());
  EXPECT_EQ(platform::ui::colour_number(QColor()), platform::ui::kNoColour);
}

// Handlers compare Windows virtual-key numbers, not Qt's own key values. Letters use their
// capital's character code (A is 65), and function keys run on from F1 at 112, so F8 is 112 + 7 =
// 119.
TEST(GridKeyCodes, MapQtKeysToTheCodesHandlersCompare) {
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Delete), 46);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Return), 13);
  // Qt tells the keypad's Enter from the main Return key; both must arrive as 13, or a handler
  // that tests for 13 would miss one of them.
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Enter), 13);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_F1), 112);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_F8), 119);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_A), 65);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Down), 40);
  // The punctuation and lock keys a hot key may be set to.
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Semicolon), 186);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Equal), 187);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_Comma), 188);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_QuoteLeft), 192);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_NumLock), 144);
  EXPECT_EQ(platform::ui::windows_key_code(Qt::Key_ScrollLock), 145);
}

// Each test gets its own grid of 5 rows and 4 columns. Row 0 is fixed and holds the titles 标题0 to
// 标题3, so rows 1 to 4 start empty for data.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.set_row_count(5);
    grid.set_column_count(4);
    grid.set_fixed_rows(1);
    for (int c = 0; c < 4; ++c) grid.set_text(0, c, QStringLiteral("标题%1").arg(c));
  }
  Grid grid;
};

TEST_F(GridTest, CellTextsNumbersAndChecks) {
  EXPECT_TRUE(grid.set_text(1, 1, QStringLiteral("衬衫")));
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("衬衫"));
  EXPECT_EQ(grid.text(2, 2), QString());
  EXPECT_TRUE(grid.set_number(2, 2, 12.5));
  EXPECT_EQ(grid.text(2, 2), QStringLiteral("12.5"));
  // In binary floating point 0.1 + 0.2 is slightly more than 0.3; the text written must not show
  // that tail.
  grid.set_number(2, 3, 0.1 + 0.2);
  EXPECT_EQ(grid.text(2, 3), QStringLiteral("0.3"));
  grid.set_number(3, 3, -7);
  EXPECT_EQ(grid.text(3, 3), QStringLiteral("-7"));

  struct Case {
    const char* text;
    double value;
  };
  // A text is read as a number from its start: leading blanks are skipped and what follows the
  // number is dropped, so "12元" counts as 12. A text that starts with no number counts as 0, as
  // does an empty one.
  for (const Case& c : {Case{"", 0}, Case{"abc", 0}, Case{"3.25", 3.25}, Case{" -2", -2}, Case{"12元", 12},
                        Case{".5", 0.5}}) {
    grid.set_text(4, 0, QString::fromUtf8(c.text));
    EXPECT_DOUBLE_EQ(grid.number(4, 0), c.value) << c.text;
  }

  // Row 5 and column 4 are each one past the end. A write there is refused, leaves a message in
  // last_error() and does not grow the grid to fit; a read outside the grid just gives an empty
  // text.
  EXPECT_FALSE(grid.set_text(5, 0, QStringLiteral("x")));
  EXPECT_FALSE(grid.set_text(0, 4, QStringLiteral("x")));
  EXPECT_FALSE(grid.last_error().isEmpty());
  EXPECT_EQ(grid.text(-1, 0), QString());

  EXPECT_FALSE(grid.is_check_cell(1, 2));
  // Here the last argument is the tick the new check cell starts with; set_checked() later changes
  // the tick alone.
  grid.set_check_cell(1, 2, true);
  EXPECT_TRUE(grid.is_check_cell(1, 2));
  EXPECT_TRUE(grid.is_checked(1, 2));
  grid.set_checked(1, 2, false);
  EXPECT_FALSE(grid.is_checked(1, 2));
}

TEST_F(GridTest, RowsAppendInsertDeleteAndCutBackKeepTheFixedRows) {
  grid.set_text(1, 0, QStringLiteral("a"));
  grid.set_text(2, 0, QStringLiteral("b"));
  // append_row() returns the index of the new row, which equals the row count before the call: 5
  // rows give index 5.
  EXPECT_EQ(grid.append_row(), 5);
  EXPECT_EQ(grid.row_count(), 6);
  // The new row takes index 2 and pushes "b" down to 3. Deleting row 1 then removes "a" and brings
  // "b" back to 2.
  EXPECT_TRUE(grid.insert_row(2));
  EXPECT_EQ(grid.text(1, 0), QStringLiteral("a"));
  EXPECT_EQ(grid.text(2, 0), QString());
  EXPECT_EQ(grid.text(3, 0), QStringLiteral("b"));
  EXPECT_TRUE(grid.delete_row(1));
  EXPECT_EQ(grid.text(2, 0), QStringLiteral("b"));
  EXPECT_FALSE(grid.delete_row(99));
  EXPECT_FALSE(grid.insert_row(-1));

  // Cutting back to the fixed row alone keeps its titles and the fixed count, so the list can be
  // refilled without building the heading again.
  grid.set_row_count(1);
  EXPECT_EQ(grid.row_count(), 1);
  EXPECT_EQ(grid.fixed_rows(), 1);
  EXPECT_EQ(grid.text(0, 2), QStringLiteral("标题2"));
  grid.set_row_count(3);
  EXPECT_EQ(grid.text(1, 0), QString());
  EXPECT_EQ(grid.fixed_rows(), 1);

  // -1, -1 leaves the grid with no current cell, and both getters then report -1.
  grid.set_current_cell(-1, -1);
  EXPECT_EQ(grid.current_row(), -1);
  EXPECT_EQ(grid.current_column(), -1);
  grid.set_current_cell(2, 3);
  EXPECT_EQ(grid.current_row(), 2);
  EXPECT_EQ(grid.current_column(), 3);

  // clear_grid() drops the shape as well as the texts: rows, columns and the fixed count all go to
  // 0, so a caller has to set them again.
  grid.clear_grid();
  EXPECT_EQ(grid.row_count(), 0);
  EXPECT_EQ(grid.column_count(), 0);
  EXPECT_EQ(grid.fixed_rows(), 0);

  // Fixed counts given before the rows exist, as the edit card is built.
  grid.set_fixed_rows(1);
  grid.set_fixed_columns(0);
  grid.set_row_count(13);
  grid.set_column_count(7);
  // The fixed count was given while there were 0 rows. It must be kept and not cut down to the
  // rows present, or row 0 would become editable once the 13 rows arrive.
  EXPECT_EQ(grid.fixed_rows(), 1);
  EXPECT_EQ(grid.fixed_columns(), 0);
  EXPECT_FALSE(grid.cell_editable(0, 3));
  EXPECT_TRUE(grid.cell_editable(1, 3));
}

TEST_F(GridTest, ClearRangeEmptiesTextsButKeepsFormatting) {
  for (int r = 1; r < 5; ++r) {
    for (int c = 0; c < 4; ++c) grid.set_text(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
  }
  grid.set_background(2, 1, 255);
  // The arguments are top, left, bottom, right, with both ends included: rows 2 to 3 of columns 1
  // to 2. The cells just left, right and below are checked to have kept their texts.
  EXPECT_TRUE(grid.clear_range(2, 1, 3, 2));
  EXPECT_EQ(grid.text(2, 1), QString());
  EXPECT_EQ(grid.text(3, 2), QString());
  EXPECT_EQ(grid.text(2, 0), QStringLiteral("2,0"));
  EXPECT_EQ(grid.text(2, 3), QStringLiteral("2,3"));
  EXPECT_EQ(grid.text(4, 1), QStringLiteral("4,1"));
  EXPECT_EQ(grid.background(2, 1), 255);
  // A range whose top lies below its bottom is refused, not turned round.
  EXPECT_FALSE(grid.clear_range(3, 0, 2, 0));
}

TEST_F(GridTest, MergesListReplaceOverlapsAndMoveWithRows) {
  EXPECT_TRUE(grid.merge(0, 0, 0, 1));
  EXPECT_TRUE(grid.merge(1, 2, 3, 3));
  EXPECT_EQ(grid.merged_ranges(), (QVector<CellRange>{{0, 0, 0, 1}, {1, 2, 3, 3}}));
  EXPECT_EQ(grid.columnSpan(0, 0), 2);

  // A merge over part of another replaces it.
  EXPECT_TRUE(grid.merge(3, 1, 4, 2));
  EXPECT_EQ(grid.merged_ranges(), (QVector<CellRange>{{0, 0, 0, 1}, {3, 1, 4, 2}}));

  // A row inserted above a merge shifts it down, here from rows 3-4 to 4-5, while the merge in row
  // 0 stays put.
  grid.insert_row(1);
  EXPECT_EQ(grid.merged_ranges(), (QVector<CellRange>{{0, 0, 0, 1}, {4, 1, 5, 2}}));

  EXPECT_TRUE(grid.unmerge(0, 0));
  EXPECT_FALSE(grid.unmerge(0, 0));
  EXPECT_EQ(grid.merged_ranges().size(), 1);
  EXPECT_FALSE(grid.merge(0, 0, 9, 9));
}

TEST_F(GridTest, FormattingReadsBackAsSet) {
  EXPECT_TRUE(grid.set_range_alignment(1, 0, 2, 3, platform::ui::kAlignCentre));
  EXPECT_EQ(grid.alignment(2, 3), 2);
  // The alignment is checked on the item too, since that is what Qt draws from. The mask leaves
  // out the vertical flags, which may be set beside the horizontal one.
  EXPECT_EQ(grid.item(2, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  grid.set_alignment(1, 1, platform::ui::kAlignRight);
  EXPECT_EQ(grid.item(1, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  grid.set_alignment(1, 2, platform::ui::kAlignLeft);
  EXPECT_EQ(grid.alignment(1, 2), 1);
  // An alignment number outside the known ones is refused.
  EXPECT_FALSE(grid.set_alignment(1, 2, 7));
  EXPECT_EQ(grid.alignment(3, 0), platform::ui::kAlignDefault);

  grid.set_range_background(4, 0, 4, 3, 15527148);
  grid.set_range_bold(4, 0, 4, 3, true);
  EXPECT_EQ(grid.background(4, 2), 15527148);
  EXPECT_EQ(grid.item(4, 2)->background().color(), QColor(236, 236, 236));
  EXPECT_TRUE(grid.bold(4, 2));
  EXPECT_TRUE(grid.effective_font(4, 2).bold());
  // Setting kNoColour takes the colour away again, so the cell reads back like (3, 3), which never
  // had one.
  grid.set_background(4, 2, platform::ui::kNoColour);
  EXPECT_EQ(grid.background(4, 2), platform::ui::kNoColour);
  EXPECT_EQ(grid.background(3, 3), platform::ui::kNoColour);

  grid.set_text_colour(1, 0, 255);
  EXPECT_EQ(grid.text_colour(1, 0), 255);
  EXPECT_EQ(grid.item(1, 0)->foreground().color(), QColor(255, 0, 0));

  grid.set_cell_font(2, 0, QStringLiteral("宋体"), 14);
  EXPECT_EQ(grid.cell_font_name(2, 0), QStringLiteral("宋体"));
  EXPECT_DOUBLE_EQ(grid.cell_font_size(2, 0), 14);
  EXPECT_DOUBLE_EQ(grid.effective_font(2, 0).pointSizeF(), 14);
  EXPECT_FALSE(grid.effective_font(2, 0).bold());
  // Bold and the cell's font are kept apart: turning bold on must not lose the font name set
  // before, and a cell without a font of its own gives an empty name.
  grid.set_bold(2, 0, true);
  EXPECT_EQ(grid.cell_font_name(2, 0), QStringLiteral("宋体"));
  EXPECT_TRUE(grid.effective_font(2, 0).bold());
  EXPECT_EQ(grid.cell_font_name(3, 0), QString());

  grid.set_range_caption(0, 0, 0, 3, true);
  EXPECT_TRUE(grid.caption(0, 3));
  EXPECT_FALSE(grid.caption(1, 3));
}

TEST_F(GridTest, ZeroHeightOrWidthHidesAndReadsBackAsZero) {
  grid.set_row_height(2, 0);
  grid.set_column_width(1, 0);
  EXPECT_TRUE(grid.isRowHidden(2));
  EXPECT_TRUE(grid.isColumnHidden(1));
  EXPECT_EQ(grid.row_height(2), 0);
  EXPECT_EQ(grid.column_width(1), 0);
  // Any size above 0 shows the row or column again, with no separate call to unhide it.
  grid.set_row_height(2, 40);
  grid.set_column_width(1, 120);
  EXPECT_FALSE(grid.isRowHidden(2));
  EXPECT_EQ(grid.row_height(2), 40);
  EXPECT_EQ(grid.column_width(1), 120);
  EXPECT_FALSE(grid.set_column_width(9, 10));
}

// Per cents of the visible width, rounded down: 0 hides its column, the columns
// past a short list keep their widths, per cents past the last column are unused.
TEST_F(GridTest, ColumnPercentsShareTheVisibleWidth) {
  grid.resize(437, 200);
  grid.show();
  // The per cents are taken of the viewport, which leaves out the frame and any scroll bar, so the
  // width is read after the grid is shown. At a width of 435, 25 per cent would be 108.75 and the
  // column gets 108.
  const int width = grid.viewport()->width();
  ASSERT_GT(width, 200);
  grid.set_column_width(3, 77);
  grid.set_column_percents(std::array{25, 0, 40});
  EXPECT_EQ(grid.column_width(0), width * 25 / 100);
  EXPECT_TRUE(grid.isColumnHidden(1));
  EXPECT_EQ(grid.column_width(2), width * 40 / 100);
  EXPECT_EQ(grid.column_width(3), 77);
  // Fractions are allowed, and column 1, hidden by the 0 before, comes back with its 30. The fifth
  // value has no column and must not add one.
  grid.set_column_percents(QList<double>{12.5, 30, 30, 27.5, 50});
  const double expected[] = {12.5, 30, 30, 27.5};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.column_width(c), static_cast<int>(width * expected[c] / 100)) << c;
  EXPECT_EQ(grid.column_count(), 4);
}

TEST_F(GridTest, ColumnSumFollowsProgramWritesRowChangesAndBatches) {
  // Rows 1..3 of column 2 summed into (4, 2).
  ASSERT_TRUE(grid.set_sum_cell(4, 2, 2, 1, 3));
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("0"));
  grid.set_text(1, 2, QStringLiteral("1.5"));
  grid.set_text(2, 2, QStringLiteral("2"));
  // A text that is no number adds 0 and does not spoil the sum: 1.5 + 2 + 0 = 3.5.
  grid.set_text(3, 2, QStringLiteral("x"));
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("3.5"));
  grid.set_text(1, 1, QStringLiteral("100"));  // another column
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("3.5"));

  // A row inserted inside the range joins it; the sum cell moves down.
  grid.insert_row(2);
  grid.set_text(2, 2, QStringLiteral("10"));
  EXPECT_EQ(grid.text(5, 2), QStringLiteral("13.5"));
  // Deleting the row with 1.5 shrinks the range and moves the sum cell up to row 4: 13.5 - 1.5 =
  // 12.
  grid.delete_row(1);
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("12"));

  // Writes between begin_update() and end_update() must still be counted once the batch ends: 20 +
  // 30, and "x" as 0.
  grid.begin_update();
  grid.set_text(1, 2, QStringLiteral("20"));
  grid.set_text(2, 2, QStringLiteral("30"));
  grid.end_update();
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("50"));

  // Readers of the item text directly (the printing) see the sum once the event
  // loop has run, or after update_sums().
  grid.set_text(1, 2, QStringLiteral("21"));
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.item(4, 2)->text(), QStringLiteral("51"));
  grid.set_text(1, 2, QStringLiteral("22"));
  grid.update_sums();
  EXPECT_EQ(grid.item(4, 2)->text(), QStringLiteral("52"));
  // A picture of the grid taken before the event loop runs shows the sum as it is.
  grid.set_text(1, 2, QStringLiteral("23"));
  grid.grab();
  EXPECT_EQ(grid.item(4, 2)->text(), QStringLiteral("53"));

  // A money total shows on the cent; another sum as summed.
  grid.set_text(1, 2, QStringLiteral("1.005"));
  grid.set_text(2, 2, QStringLiteral("2.001"));
  grid.set_text(3, 2, QStringLiteral("0"));
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("3.006"));
  // Setting the sum cell again replaces its earlier definition. The last argument asks for a money
  // total, so 3.006 shows as 3.01.
  ASSERT_TRUE(grid.set_sum_cell(4, 2, 2, 1, 3, true));
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("3.01"));

  grid.clear_range(1, 2, 3, 2);
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("0"));
  // A sum cell within the rows it adds up would count itself, so it is refused.
  EXPECT_FALSE(grid.set_sum_cell(2, 2, 2, 1, 3));  // inside its own range
  // After removal the cell keeps its last text, "0", as plain text and no longer follows the
  // column.
  EXPECT_TRUE(grid.remove_sum_cell(4, 2));
  grid.set_text(1, 2, QStringLiteral("5"));
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("0"));
}

}  // namespace
