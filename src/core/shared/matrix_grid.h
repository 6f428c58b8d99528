#pragma once

// Shows a colour × size matrix text in a grid, one matrix cell per grid cell.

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

}  // namespace core
