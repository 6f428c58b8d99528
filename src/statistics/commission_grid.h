#pragma once

// Draws a commission report into a report grid: the layout's header (fixed rows,
// merges, centred captions, widths as shares of the grid's width), person rows
// merged, bold and left-aligned, 累计 rows bold on RGB(236, 237, 236). The
// commission windows of the module share it.

#include "platform/ui/grid.h"
#include "statistics/commission_statistics.h"

namespace statistics {

// Empties the grid and lays out the header of `layout`.
void set_up_commission_grid(platform::ui::Grid* grid, const CommissionGridLayout& layout);
// The header, then every row of the report.
void show_commission_report(platform::ui::Grid* grid, const CommissionReport& report);

}  // namespace statistics
