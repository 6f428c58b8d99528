#include "core/shared/matrix_grid.h"

#include <gtest/gtest.h>

#include "matrix_test_print.h"
#include "platform/ui/grid.h"

using namespace core;

namespace {

QStringList grid_row(const platform::ui::Grid& g, int r) {
  QStringList cells;
  for (int c = 0; c < g.column_count(); ++c) cells.append(g.text(r, c));
  return cells;
}

const QString kQuantities = QStringLiteral(" 数量 !S!M!L!累计&黑色!3!5!8!16&白色!1!!2!3!99!98");

}  // namespace

TEST(MatrixGrid, ShapeComesFromRowColNotFromTheText) {
  struct Case {
    int rows, columns;
    QList<QStringList> want;
  } cases[] = {
      // A fourth row the text lacks is empty; the extra cells of 白色 are cut.
      {4,
       5,
       {{" 数量 ", "S", "M", "L", "累计"},
        {"黑色", "3", "5", "8", "16"},
        {"白色", "1", "", "2", "3"},
        {"", "", "", "", ""}}},
      // Fewer rows and columns than the text.
      {2, 3, {{" 数量 ", "S", "M"}, {"黑色", "3", "5"}}},
      // More columns than the text: empty cells.
      {1, 7, {{" 数量 ", "S", "M", "L", "累计", "", ""}}},
  };
  platform::ui::Grid g;
  for (const auto& c : cases) {
    load_matrix_into_grid(&g, kQuantities, QString(), kMatrixFormatNumber, '&', '!', c.rows, c.columns);
    ASSERT_EQ(g.row_count(), c.rows);
    ASSERT_EQ(g.column_count(), c.columns);
    for (int r = 0; r < c.rows; ++r) EXPECT_EQ(grid_row(g, r), c.want[r]) << "row " << r;
  }
  // R or C of 0: the grid is left without rows.
  load_matrix_into_grid(&g, kQuantities, QString(), kMatrixFormatNumber, '&', '!', 0, 5);
  EXPECT_EQ(g.row_count(), 0);
  load_matrix_into_grid(&g, kQuantities, QString(), kMatrixFormatNumber, '&', '!', 3, 0);
  EXPECT_EQ(g.row_count(), 0);
  // An empty text still gives the grid its shape, all cells empty.
  load_matrix_into_grid(&g, QString(), QString(), kMatrixFormatBarcode, '&', '!', 3, 4);
  EXPECT_EQ(g.row_count(), 3);
  EXPECT_EQ(grid_row(g, 2), QStringList({"", "", "", ""}));
}

TEST(MatrixGrid, CornerCaptionReplacesTheCornerCell) {
  platform::ui::Grid g;
  load_matrix_into_grid(&g, kQuantities, QStringLiteral("颜色\\尺码"), kMatrixFormatNumber, '&', '!', 3, 5);
  EXPECT_EQ(g.text(0, 0), "颜色\\尺码");
  EXPECT_EQ(g.alignment(0, 0), platform::ui::kAlignCentre);
  EXPECT_EQ(g.text_colour(0, 0), 255);
  EXPECT_TRUE(g.bold(0, 0));
  EXPECT_FALSE(g.bold(0, 1));
  EXPECT_EQ(g.text(0, 1), "S");
}

// An editor's grid drawn from its state: the matrix as it is, then brought up to
// it after an edit without losing the current cell or the formats.
TEST(MatrixGrid, AGridIsDrawnFromAMatrixAndFollowsItsChanges) {
  platform::ui::Grid g;
  MatrixText m = MatrixText::parse(QStringLiteral("单库数量!S!累计&红!1!1&合计!1! "));
  load_matrix_into_grid(&g, m);
  ASSERT_EQ(g.row_count(), 3);
  ASSERT_EQ(g.column_count(), 3);
  EXPECT_EQ(grid_row(g, 2), QStringList({"合计", "1", " "}));
  EXPECT_TRUE(g.bold(0, 0));
  EXPECT_EQ(grid_matrix(g), m);

  g.set_current_cell(1, 1);
  g.set_background(1, 2, 255);
  m.set_cell(1, 1, QStringLiteral("4"));
  m.set_cell(1, 2, QStringLiteral("4"));
  show_matrix_cells(&g, m);
  EXPECT_EQ(grid_row(g, 1), QStringList({"红", "4", "4"}));
  EXPECT_EQ(g.current_row(), 1);
  EXPECT_EQ(g.background(1, 2), 255);

  // A matrix without a corner caption or without rows.
  load_matrix_into_grid(&g, MatrixText::parse(QStringLiteral("!S&红!1")));
  EXPECT_FALSE(g.bold(0, 0));
  load_matrix_into_grid(&g, MatrixText());
  EXPECT_EQ(g.row_count(), 0);
}
