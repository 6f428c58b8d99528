/*
 * Draws a commission report in two steps: the header is rebuilt from the layout, then the rows are
 * appended below it and styled by kind. The drawing sits between begin_update and end_update.
 */
#include "statistics/commission_grid.h"

namespace statistics {

using platform::ui::Grid;

void set_up_commission_grid(Grid* grid, const CommissionGridLayout& layout) {
  grid->set_row_count(0);
  grid->set_column_count(layout.columns);
  grid->set_row_count(layout.fixed_rows);
  grid->set_fixed_rows(layout.fixed_rows);
  for (const GridMerge& m : layout.merges) grid->merge(m.top, m.left, m.bottom, m.right);
  for (const GridCaption& c : layout.captions) grid->set_text(c.row, c.column, c.text);
  // Shares are cut to whole pixels: 0.18 of a width of 784 gives 141. Columns beyond the list of
  // shares keep the width they have.
  for (int c = 0; c < layout.columns && c < layout.width_shares.size(); ++c)
    grid->set_column_width(c, int(grid->width() * layout.width_shares[c]));
  grid->set_range_alignment(0, 0, layout.fixed_rows - 1, layout.columns - 1, platform::ui::kAlignCentre);
}

void show_commission_report(Grid* grid, const CommissionReport& report) {
  grid->begin_update();
  set_up_commission_grid(grid, report.layout);
  const int last = report.layout.columns - 1;
  for (const ReportRow& row : report.rows) {
    const int r = grid->append_row();
    for (int c = 0; c < row.cells.size(); ++c) {
      // Rows come padded with empty cells; a person row, for instance, has text in its first cell
      // alone.
      if (!row.cells[c].isEmpty()) grid->set_text(r, c, row.cells[c]);
    }
    if (row.kind == ReportRowKind::kPerson) {
      grid->merge(r, 0, r, last);
      grid->set_range_bold(r, 0, r, last, true);
      grid->set_range_alignment(r, 0, r, last, platform::ui::kAlignLeft);
    } else if (row.kind == ReportRowKind::kTotal) {
      grid->set_range_bold(r, 0, r, last, true);
      grid->set_range_background(r, 0, r, last, kTotalRowColour);
    }
  }
  grid->end_update();
}

}  // namespace statistics
