#pragma once

// Shows a colour × size matrix text in a grid, one matrix cell per grid cell, and
// reads a grid's cells back as a matrix: the window side of matrix_text.h.

#include <QString>

#include "core/shared/matrix_text.h"

namespace platform::ui {
class Grid;
}

namespace core {

// Column format codes callers pass: 2 for quantities, amounts and prices, 1 for
// barcodes. The grid shows every matrix cell as plain text, so the code only
// says what the column holds.
inline constexpr int kMatrixFormatNumber = 2;
inline constexpr int kMatrixFormatBarcode = 1;

// Empties the grid, then shows the text as `rows` × `columns` cells (R and C of
// `行列`): missing rows and cells are empty, extra ones are left out. With both
// counts non-zero the grid has exactly that shape, else no rows. A non-empty
// corner caption replaces the corner cell, centred, red and bold.
void load_matrix_into_grid(platform::ui::Grid* grid, const QString& matrix_text,
                           const QString& corner_caption, int column_format, QChar row_separator,
                           QChar cell_separator, int rows, int columns);

// Empties the grid, then shows the matrix cell for cell, as wide as its header
// row (no rows for an empty matrix). A non-empty corner is shown centred, red and
// bold. How an editor draws its grids from the matrices of its state.
void load_matrix_into_grid(platform::ui::Grid* grid, const MatrixText& matrix);
// Writes the cells of the matrix into the grid where they differ, leaving the
// grid's shape, formats and current cell alone: an editor's grid brought up to
// its state after an edit.
void show_matrix_cells(platform::ui::Grid* grid, const MatrixText& matrix);

// The grid's cells as a matrix (every row as wide as the grid).
MatrixText grid_matrix(const platform::ui::Grid& grid);
// The grid's cells as a matrix text: each row's cells from column 0 joined by
// "!", rows by "&", with the padding of MatrixText::text(). A grid without rows
// gives the empty text.
QString grid_to_matrix_text(const platform::ui::Grid& grid);

}  // namespace core
