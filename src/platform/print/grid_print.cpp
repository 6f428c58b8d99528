/*
 * Builds a Report from a table widget and sends it to the printer or the preview. Column widths
 * are settled first, then the title and heading rows, and then the grid rows are copied with their
 * merges, texts, pictures and fonts. Grid indexes start at 0 and report indexes at 1, and a title
 * shifts the grid rows down by one more. The print's own text size and the borders go on after the
 * cells.
 */
#include "platform/print/grid_print.h"

#include <QBuffer>
#include <QImage>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "platform/print/printing.h"
#include "platform/ui/grid.h"

namespace platform::print {

namespace {

// Only the horizontal flags count: 1 is left, 2 centre and 3 right. A cell with no alignment set
// prints as left-aligned.
int alignment_code(const QVariant& alignment) {
  if (!alignment.isValid()) return 1;
  const auto flags = Qt::Alignment(alignment.toInt());
  if (flags & Qt::AlignHCenter) return 2;
  if (flags & Qt::AlignRight) return 3;
  return 1;
}

// The painter decodes a cell's picture from encoded bytes, hence the PNG. An empty result means no
// picture, which lets the cell's text print.
QByteArray picture_bytes(const QVariant& decoration) {
  QImage image;
  if (decoration.canConvert<QImage>()) image = decoration.value<QImage>();
  if (image.isNull() && decoration.canConvert<QPixmap>()) image = decoration.value<QPixmap>().toImage();
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

Report grid_report(const QTableWidget& grid, const GridPrintOptions& options) {
  const int rows = grid.rowCount(), cols = grid.columnCount();
  const int top = options.title.isEmpty() ? 0 : 1;  // report rows above the grid
  Report report(rows + top, cols);
  const QFont base = grid.font();
  // A font sized in pixels reports a point size of -1; 10 points stand in for it.
  report.set_default_font(base.family(), base.pointSizeF() > 0 ? base.pointSizeF() : 10);
  if (cols == 0) return report;

  // Widths, narrowed in proportion when the grid is wider than the paper.
  std::vector<int> widths(cols);
  long long total = 0;
  for (int c = 0; c < cols; ++c) {
    widths[c] = grid.isColumnHidden(c) ? 0 : units_from_pixels(grid.columnWidth(c));
    total += widths[c];
  }
  const int room = options.setup.printable_width();
  // With room for 1900 units, widths of 1000, 1500 and 1300 (3800 in all) become 500, 750 and 650.
  // The division drops fractions, so rounding cannot push the columns past the margin.
  for (int c = 0; c < cols; ++c) {
    const int w = options.fit_width && total > room && total > 0 ? static_cast<int>(widths[c] * room / total)
                                                                 : widths[c];
    report.set_column_width(c + 1, 1, w);
  }

  if (top) {
    report.merge(1, 1, 1, cols);
    report.set_text(1, 1, options.title);
    report.set_font_name(1, 1, 1, cols,
                         options.title_font_name.isEmpty() ? base.family() : options.title_font_name);
    report.set_font_size(1, 1, 1, cols, options.title_font_size);
    report.set_bold(1, 1, 1, cols, true);
    report.set_alignment(1, 1, 1, cols, 2);
    const double height_mm = text_height_mm(
        options.title, options.title_font_name.isEmpty() ? base.family() : options.title_font_name,
        options.title_font_size, true);
    report.set_row_height(1, 1, qRound(height_mm * 10 * 1.6));
  }
  const auto* unit = qobject_cast<const ui::Grid*>(&grid);
  const int heading = options.heading_rows >= 0 ? options.heading_rows : unit ? unit->fixed_rows() : 0;
  // The title counts as a heading row, so it repeats on each page: a title and one fixed row give
  // 2. The clamp keeps a heading count larger than the grid within its rows.
  report.set_heading_rows(top + std::clamp(heading, 0, rows));

  // A column sum follows program writes lazily; a total written just before printing
  // must not print its old value. Bringing the sums up to date changes nothing the
  // grid holds, as reading a sum cell through Grid::text() does.
  if (unit) const_cast<ui::Grid*>(unit)->update_sums();

  // Marks the cells that a merge has already taken, so that a span is added once, from its
  // top-left cell, and not again from the cells inside it.
  std::vector<bool> covered(static_cast<size_t>(rows) * cols, false);
  for (int r = 0; r < rows; ++r) {
    const int rr = r + 1 + top;
    const int height = options.row_height > 0 ? options.row_height : grid.rowHeight(r);
    report.set_row_height(rr, 1, grid.isRowHidden(r) ? 0 : units_from_pixels(height));
    for (int c = 0; c < cols; ++c) {
      const int rc = c + 1;
      if (!covered[r * cols + c]) {
        const int rs = std::min(grid.rowSpan(r, c), rows - r), cs = std::min(grid.columnSpan(r, c), cols - c);
        if (rs > 1 || cs > 1) {
          report.merge(rr, rc, rs, cs);
          for (int i = r; i < r + rs; ++i)
            for (int j = c; j < c + cs; ++j) covered[i * cols + j] = true;
        }
      }
      // A grid's stored rows hold their cells without items.
      const QTableWidgetItem* item = grid.item(r, c);
      // Merges are registered above this test, so a span whose cells have no items still merges.
      // Past it, a missing item implies a stored row, which is why the lambda below may use unit.
      if (!item && !(unit && unit->stored_row(r))) continue;
      auto data = [&](int role) { return item ? item->data(role) : unit->cell_data(r, c, role); };
      QString text = data(Qt::DisplayRole).toString();
      const bool checkable = !item || (item->flags() & Qt::ItemIsUserCheckable);
      if (checkable && data(Qt::CheckStateRole).toInt() == Qt::Checked)
        text = text.isEmpty() ? QStringLiteral("√") : QStringLiteral("√ ") + text;
      report.set_text(rr, rc, text);
      report.set_picture(rr, rc, picture_bytes(data(Qt::DecorationRole)));
      report.set_alignment(rr, rc, 1, 1, alignment_code(data(Qt::TextAlignmentRole)));
      const QVariant font_data = data(Qt::FontRole);
      if (font_data.isValid()) {
        const QFont font = font_data.value<QFont>();
        report.set_font_name(rr, rc, 1, 1, font.family());
        if (font.pointSizeF() > 0) report.set_font_size(rr, rc, 1, 1, font.pointSizeF());
        report.set_bold(rr, rc, 1, 1, font.bold());
      }
    }
  }
  // Has to follow the cell loop, as it replaces the sizes set from cell fonts. The range starts
  // below the title, which keeps its own size.
  if (options.text_size > 0 && rows > 0) report.set_font_size(1 + top, 1, rows, cols, options.text_size);
  if (grid.showGrid() && rows > 0) report.set_borders(1 + top, 1, rows, cols, kBorderAll);
  return report;
}

bool print_grid(const QTableWidget& grid, const GridPrintOptions& options, const QString& job_name) {
  return print_now(grid_report(grid, options), options.setup, job_name);
}

// The temporary report lives until preview() returns, which covers the repaints requested while
// the preview is open.
bool preview_grid(const QTableWidget& grid, const GridPrintOptions& options, QWidget* parent) {
  return preview(grid_report(grid, options), options.setup, parent, options.title);
}

}  // namespace platform::print
