#pragma once

// What a grid shows on screen, and what it showed while a print of it ran: the
// print's notice of the PDF it wrote for want of a printer (the box a user sees
// standing over the window) looks at the grid then.
#include <QFont>
#include <QList>
#include <functional>

#include "platform/print/printing.h"
#include "platform/ui/grid.h"

namespace print_test {

struct GridLook {
  QFont grid_font;
  QList<int> row_heights;
  QList<QFont> cell_fonts;
  friend bool operator==(const GridLook&, const GridLook&) = default;
};

inline GridLook grid_look(const platform::ui::Grid& grid) {
  GridLook look{grid.font(), {}, {}};
  for (int r = 0; r < grid.row_count(); ++r) {
    look.row_heights << grid.row_height(r);
    for (int c = 0; c < grid.column_count(); ++c) look.cell_fonts << grid.effective_font(r, c);
  }
  return look;
}

// Runs `print` and hands back how the grid looked while the print was written
// (empty when the print wrote no PDF into the fallback folder).
inline QList<GridLook> look_while_printing(const platform::ui::Grid& grid, const std::function<void()>& print) {
  QList<GridLook> seen;
  platform::print::set_no_printer_notice([&](const QString&) { seen << grid_look(grid); });
  print();
  platform::print::set_no_printer_notice({});
  return seen;
}

}  // namespace print_test
