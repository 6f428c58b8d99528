#pragma once

// Small routines that modules share around their grids: printing a grid as it
// stands with a large title, one row height and text size over a whole grid,
// and column widths fitted to the texts.

#include <QFont>
#include <QString>

namespace platform::ui {
class Grid;
}

namespace core {

// Prints the grid at once with the title above it in 黑体 28, the rows at height
// 36 and text size 18 on paper; the grid is only read, so printing changes nothing
// the window shows, not even while the print runs. The print result is not reported.
void print_grid_with_title(platform::ui::Grid* grid, const QString& title);
// The stock overview's copy of the same routine; it behaves identically.
void print_grid_with_title_alt(platform::ui::Grid* grid, const QString& title);

// Every row gets the height, every cell the text size.
void set_grid_row_heights(platform::ui::Grid* grid, int row_height, int text_size);

// Each column as wide as its widest text is estimated to be: the width of the
// text's first two GBK bytes in the cell's font, 85 % of half of it per byte,
// times the text's byte length, plus 12. An empty column is 12 wide.
void autofit_grid_columns(platform::ui::Grid* grid);
// The estimate for one text in one font (pixels).
int estimated_text_width(const QString& text, const QFont& font);

}  // namespace core
