#include "core/shared/grid_print.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/print/grid_print.h"
#include "platform/text/gbk.h"
#include "platform/ui/grid.h"

namespace core {

void print_grid_with_title(platform::ui::Grid* grid, const QString& title) {
  // The print's rows and text are larger than the screen's; they are the report's
  // own, so the window never shows them, not even while a notice of the print
  // (no printer) stands over it.
  platform::print::GridPrintOptions options;
  options.row_height = 36;
  options.text_size = 18;
  options.title = title;
  options.title_font_name = QStringLiteral("黑体");
  options.title_font_size = 28;
  options.setup.left = 120;
  options.setup.top = 100;
  options.setup.right = 20;
  options.setup.bottom = 130;
  platform::print::print_grid(*grid, options, title);
}

void print_grid_with_title_alt(platform::ui::Grid* grid, const QString& title) {
  print_grid_with_title(grid, title);
}

void set_grid_row_heights(platform::ui::Grid* grid, int row_height, int text_size) {
  const int rows = grid->row_count();
  const int columns = grid->column_count();
  grid->begin_update();
  for (int r = 0; r < rows; ++r) grid->set_row_height(r, row_height);
  if (rows > 0 && columns > 0) grid->set_range_font(0, 0, rows - 1, columns - 1, QString(), text_size);
  grid->end_update();
}

int estimated_text_width(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  // One wide character or two narrow ones: the width of two bytes.
  const int sample = metrics.horizontalAdvance(platform::text::gbk_cut(text, 2));
  const int per_byte = static_cast<int>(sample / 2.0 * 0.85);
  const int estimate = per_byte * platform::text::gbk_length(text) + 12;
  // The byte estimate runs short of the drawn text (0.85 of a character per
  // character), which cut every Chinese heading; a column is never narrower
  // than its text as drawn.
  return std::max(estimate, metrics.horizontalAdvance(text) + 12);
}

void autofit_grid_columns(platform::ui::Grid* grid) {
  for (int c = 0; c < grid->column_count(); ++c) {
    int widest = 0;
    for (int r = 0; r < grid->row_count(); ++r) {
      widest = std::max(widest, estimated_text_width(grid->text(r, c), grid->effective_font(r, c)));
    }
    grid->set_column_width(c, widest);
  }
}

}  // namespace core
