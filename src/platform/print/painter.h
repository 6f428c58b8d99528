#pragma once

// The one layout and paint routine of reports: preview, printer and PDF all
// draw through paint_report.

#include <vector>

#include "platform/print/report.h"

class QFont;
class QPainter;
class QPagedPaintDevice;

namespace platform::print {

// The body rows of one page (the heading rows come first on every page).
// last < first: a page with the heading rows only.
struct PageRows {
  int first = 0;
  int last = -1;
  bool operator==(const PageRows&) const = default;
};

// Pages of the report: a page takes body rows until rows_per_page is reached
// (when set) or the next row would run past the bottom margin. A page always
// takes at least one row, so a row taller than the page still prints.
std::vector<PageRows> paginate(const Report& report, const PageSetup& setup);

// Gives the device the paper and orientation with no device margins: the
// painter places everything from the sheet's corner and applies the set-up's
// margins itself, so preview, printer and PDF agree. A printer is made printing
// full pages and the set-up's copies (printer_library.h).
void apply_page_setup(const PageSetup& setup, QPagedPaintDevice* device);

// Paints every page onto an active painter of a device that had
// apply_page_setup. Returns the number of pages painted.
int paint_report(const Report& report, const PageSetup& setup, QPainter* painter, QPagedPaintDevice* device);

// Paints page `page` (from 0) of the report onto any painter, `px` device
// pixels per report unit: a report shown on screen at a scale of its own.
// Nothing is painted for a page the report does not have.
void paint_report_page(const Report& report, const PageSetup& setup, QPainter* painter, double px, int page = 0);

// The font texts print in. A face the machine lacks (the Windows faces
// "宋体" and "黑体" that the shop's settings name) gives the application's
// font, so that measured and printed text agree and Chinese text renders.
QFont print_font(const QString& name, double points, bool bold);

// The font a cell prints in.
QFont cell_font(const Report& report, const Report::Cell& cell);

}  // namespace platform::print
