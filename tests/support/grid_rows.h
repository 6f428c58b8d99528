#pragma once

// What a grid shows, for comparing a window's sheet before and after.

#include <QStringList>

#include "platform/ui/grid.h"

namespace tessaro_test {

// Every row of the grid, its cells' texts joined by "|".
inline QStringList grid_rows(const platform::ui::Grid* grid) {
  QStringList out;
  for (int r = 0; r < grid->row_count(); ++r) {
    QStringList row;
    for (int c = 0; c < grid->column_count(); ++c) row << grid->text(r, c);
    out << row.join(u'|');
  }
  return out;
}

}  // namespace tessaro_test
