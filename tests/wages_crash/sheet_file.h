#pragma once

// A wage sheet written to its file and read back through the grid, as the wage
// window does, for the posting tests and the kill test's child.

#include "platform/ui/grid.h"
#include "wages/payroll/wage_sheet.h"

namespace wages_test {

inline bool write_sheet_file(const wages::WageSheet& sheet, const QString& path) {
  platform::ui::Grid grid;
  grid.set_column_count(sheet.columns());
  grid.set_row_count(sheet.rows());
  for (int r = 0; r < sheet.rows(); ++r) {
    for (int c = 0; c < sheet.columns(); ++c) grid.set_text(r, c, sheet.text(r, c));
  }
  return grid.save_to_file(path);
}

// The sheet of a file; no rows when it does not load.
inline wages::WageSheet read_sheet_file(const QString& path) {
  platform::ui::Grid grid;
  QVector<QStringList> cells;
  if (grid.load_from_file(path)) {
    for (int r = 0; r < grid.row_count(); ++r) {
      QStringList row;
      for (int c = 0; c < grid.column_count(); ++c) row.append(grid.text(r, c));
      cells.append(row);
    }
  }
  return wages::sheet_from_texts(cells);
}

}  // namespace wages_test
