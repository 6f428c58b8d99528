/*
 * Moves matrices between MatrixText and a grid widget. Both loading functions end in one drawing
 * routine that empties the grid, gives it its shape and writes the cells; the text variant parses
 * and sizes the text first. An update in place writes just the cells that differ, and the way back
 * collects the grid's cells into a MatrixText, whose text() makes the stored form.
 */
#include "core/shared/matrix_grid.h"

#include "platform/ui/grid.h"

namespace core {

namespace {

// The cells of the matrix into the emptied grid; the corner styled as a caption.
void draw_matrix(platform::ui::Grid* grid, const MatrixText& m, bool caption_corner) {
  // The rows go first, so an empty matrix leaves a grid without rows. The return below comes
  // before begin_update, which keeps that call paired with end_update.
  grid->set_row_count(0);
  const int rows = m.row_count();
  const int columns = m.column_count();
  if (rows <= 0 || columns <= 0) return;
  grid->begin_update();
  grid->set_column_count(columns);
  grid->set_row_count(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) grid->set_text(r, c, m.cell(r, c));
  }
  if (caption_corner) {
    grid->set_alignment(0, 0, platform::ui::kAlignCentre);
    grid->set_text_colour(0, 0, platform::ui::colour_number(255, 0, 0));
    grid->set_bold(0, 0, true);
  }
  grid->end_update();
}

}  // namespace

void load_matrix_into_grid(platform::ui::Grid* grid, const QString& matrix_text,
                           const QString& corner_caption, int /*column_format*/, QChar row_separator,
                           QChar cell_separator, int rows, int columns) {
  if (rows <= 0 || columns <= 0) {
    grid->set_row_count(0);
    return;
  }
  MatrixText m = MatrixText::parse(matrix_text, row_separator, cell_separator);
  m.resize(rows, columns);
  if (!corner_caption.isEmpty()) m.set_cell(0, 0, corner_caption);
  // Only a caption passed in is styled; a corner that came with the text gets no styling on this
  // path.
  draw_matrix(grid, m, !corner_caption.isEmpty());
}

void load_matrix_into_grid(platform::ui::Grid* grid, const MatrixText& m) {
  draw_matrix(grid, m, !m.corner().isEmpty());
}

void show_matrix_cells(platform::ui::Grid* grid, const MatrixText& m) {
  // Grid rows past the matrix keep their text, but grid columns past the end of a matrix row are
  // blanked, since cell() gives an empty text there.
  for (int r = 0; r < grid->row_count() && r < m.row_count(); ++r) {
    for (int c = 0; c < grid->column_count(); ++c) {
      const QString text = m.cell(r, c);
      if (grid->text(r, c) != text) grid->set_text(r, c, text);
    }
  }
}

MatrixText grid_matrix(const platform::ui::Grid& grid) {
  QList<QStringList> rows;
  for (int r = 0; r < grid.row_count(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid.column_count(); ++c) cells << grid.text(r, c);
    rows << cells;
  }
  return MatrixText(rows);
}

QString grid_to_matrix_text(const platform::ui::Grid& grid) { return grid_matrix(grid).text(); }

}  // namespace core
