#pragma once

// Printing an on-screen grid as it looks: the grid becomes a report with a
// title row above it. Works on platform::ui::Grid and on any QTableWidget.

#include <QString>

#include "platform/print/report.h"

class QTableWidget;
class QWidget;

namespace platform::print {

struct GridPrintOptions {
  QString title;                // empty: no title row
  QString title_font_name;      // empty: the grid's font
  double title_font_size = 16;  // points
  // Grid rows (from the top) that head every page under the title; -1: the
  // fixed rows of a platform::ui::Grid (none for another table).
  int heading_rows = -1;
  PageSetup setup;
  // A grid wider than the page is narrowed to the printable width.
  bool fit_width = true;
  // The print's own row height (pixels) and text size (points) for every grid
  // row, where it wants them larger than the screen; 0: the grid's own. The grid
  // itself is never changed for a print: the window shows what it showed.
  int row_height = 0;
  double text_size = 0;
};

// Pixels on screen to tenths of a millimetre on paper (96 pixels an inch).
inline int units_from_pixels(int pixels) { return qRound(pixels * 254.0 / 96.0); }

// Report row 1 is the title (merged over every column, bold, centred), the
// grid's rows follow from report row 2 with their texts, merges, fonts,
// alignment, pictures, row heights and column widths; hidden rows and
// columns keep size 0. A ticked check cell prints "√" before its text. The
// grid is only read.
// All cells get every line when the grid shows its grid lines.
Report grid_report(const QTableWidget& grid, const GridPrintOptions& options);

// At once, without a dialog (see print_now), or through the preview.
bool print_grid(const QTableWidget& grid, const GridPrintOptions& options, const QString& job_name);
bool preview_grid(const QTableWidget& grid, const GridPrintOptions& options, QWidget* parent = nullptr);

}  // namespace platform::print
