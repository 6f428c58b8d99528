#include "core/shared/grid_report.h"

#include <algorithm>
#include <cmath>

#include "core/shared/print_settings.h"
#include "platform/print/printing.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/windows.h"

namespace core {
namespace {

using platform::print::Orientation;
using platform::print::PageSetup;
using platform::print::Report;

constexpr int kHeadingRows = 5;
constexpr int kTitleRow = 3;
constexpr int kSubHeadingRow = 4;
constexpr int kCaptionRow = 5;
constexpr int kFirstBodyRow = 6;

int whole(double value) { return print_setting_whole(value); }
int whole(const QString& text) { return print_setting_whole(text); }

// Widths are rounded to two decimals, then cut to their whole part.
int column_share(double width) { return whole(platform::text::round_to(width, 2)); }

// Font sizes of the layout are given in report length units.
double points(double units) { return platform::print::points_from_units(whole(units)); }

void lay_out_page(const PrintSettings& s, PageSetup* page) {
  *page = PageSetup();
  page->paper = paper_code_of_text(s.paper);
  page->orientation = whole(s.orientation) == 1 ? Orientation::kLandscape : Orientation::kPortrait;
  page->left = std::max(0, whole(s.left));
  page->right = std::max(0, whole(s.right));
  page->top = std::max(0, whole(s.top));
  page->bottom = std::max(0, whole(s.bottom));
  page->rows_per_page = s.rows.isEmpty() ? 0 : std::max(0, whole(s.rows));
}

// The grid row whose alignment a body row takes: the first and the two last data
// rows keep their own, the rows between take that of grid row 2. Never a row the
// grid does not have.
int alignment_source_row(int data_row, int data_rows) {
  if (data_row == data_rows) return data_rows;
  if (data_row == data_rows - 1) return data_rows - 1;
  if (data_row == 1) return 1;
  return 2;
}

}  // namespace

bool print_grid_report(const platform::ui::Grid& grid, const GridReportRequest& request, Report* report,
                       PageSetup* page) {
  platform::ui::set_wait_cursor();
  const int grid_columns = grid.column_count();
  const int data_rows = grid.row_count() - 1;  // S
  int width_sum = 0;
  for (int k = 0; k < grid_columns; ++k) width_sum += std::max(0, grid.column_width(k));
  if (data_rows < 1 || width_sum <= 0) {
    platform::ui::message_box(kNothingToPrintMessage, kNothingToPrintTitle,
                              platform::ui::MessageIcon::kWarning);
    platform::ui::set_normal_cursor();
    return false;
  }

  PrintSettingsDefaults defaults;
  defaults.title = request.title;
  defaults.paper = request.paper;
  defaults.orientation = request.orientation;
  defaults.title_font = request.title_font;
  defaults.table_font = request.table_font;
  defaults.row_height = request.row_height;
  const PrintSettings s = read_print_settings_for_report(request.settings_file, request.section, defaults);
  const bool serial = s.serial == kPrintTrue;
  const int offset = serial ? 1 : 0;
  const int q = grid_columns + offset;
  const int rows = data_rows + kHeadingRows;
  const int last_row = rows;

  lay_out_page(s, page);
  // Margins as wide or high as the sheet leave no room for the table.
  if (page->printable_width() <= 0 || page->printable_height() <= 0) {
    platform::ui::message_box(kMarginsFillThePageMessage, kNothingToPrintTitle,
                              platform::ui::MessageIcon::kWarning);
    platform::ui::set_normal_cursor();
    return false;
  }
  report->clear();
  report->set_size(rows, q);
  report->set_heading_rows(kHeadingRows);
  const double w = page->printable_width();

  // Column widths: shares of the printable width in proportion to the grid's.
  double d = width_sum;
  if (serial) {
    // Measured against the grid unit's own width; a unit narrower than its
    // columns would push them past the page, so the columns never take more
    // than the 96 % the serial column leaves.
    d = std::max(whole(grid.width() * 103.0 / 100.0), static_cast<int>(std::ceil(width_sum / 0.96)));
    report->set_column_width(1, 1, column_share(w * 4.0 / 100.0));
  }
  for (int k = 0; k < grid_columns; ++k) {
    report->set_column_width(k + 1 + offset, 1, column_share(w * std::max(0, grid.column_width(k)) / d));
  }

  const PrintFont title_font = parse_print_font(s.title_font, QStringLiteral("黑体"), 14);
  const PrintFont table_font = parse_print_font(s.table_font, QStringLiteral("宋体"), 11);
  const int b = table_font.size;
  // A row height that is no number (an emptied box) would lay the table out at
  // height 0, which prints nothing of it: the caller's height stands in.
  int g = whole(s.row_height);
  if (g <= 0) g = whole(request.row_height);
  if (g <= 0) g = Report::kDefaultRowHeight;

  report->set_row_height(1, 4, g);
  report->set_row_height(1, 2, 0);

  // Title block.
  report->merge(kTitleRow, 1, 1, q);
  report->set_text(kTitleRow, 1, s.title);
  report->set_bold(kTitleRow, 1, 1, q, true);
  report->set_alignment(kTitleRow, 1, 1, q, 5);
  report->set_font_name(kTitleRow, 1, 1, q, title_font.name);
  report->set_font_size(kTitleRow, 1, 1, q, points(title_font.size * 4));
  report->set_row_height(kTitleRow, 1, whole(title_font.size * 7));

  const GridReportHeading& h = request.heading;
  if (h.type == 2) {
    // Three blocks side by side; ends are grid column numbers, so the serial
    // column widens the first block and shifts the others.
    auto place = [&](const QString& text, int first_col, int last_col, int alignment) {
      first_col = std::max(first_col, 1);
      last_col = std::min(last_col, q);
      if (first_col > last_col) return;
      report->merge(kSubHeadingRow, first_col, 1, last_col - first_col + 1);
      report->set_text(kSubHeadingRow, first_col, text);
      report->set_alignment(kSubHeadingRow, first_col, 1, last_col - first_col + 1, alignment);
    };
    place(h.left_text, 1, h.left_end + offset, 7);
    if (h.middle_end != 0) place(h.middle_text, h.left_end + 1 + offset, h.middle_end + offset, 8);
    if (h.right_end != 0) place(h.right_text, h.middle_end + 1 + offset, h.right_end + offset, 9);
    report->set_font_size(kSubHeadingRow, 1, 1, q, points(b * 4));
    report->set_row_height(kSubHeadingRow, 1, whole(g * 1.2));
  } else {
    report->set_row_height(kSubHeadingRow, 1, whole(g * 0.5));
  }

  // Column captions.
  if (serial) report->set_text(kCaptionRow, 1, QStringLiteral("序"));
  for (int k = 0; k < grid_columns; ++k) report->set_text(kCaptionRow, k + 1 + offset, grid.text(0, k));
  report->set_bold(kCaptionRow, 1, 1, q, true);
  report->set_row_height(kCaptionRow, 1, whole(g * 1.2));
  report->set_alignment(kCaptionRow, 1, 1, q, 2);
  report->set_font_size(kCaptionRow, 1, 1, q, points(b * 3.2));

  // Body.
  if (serial) {
    for (int i = 1; i <= data_rows; ++i) report->set_text(kFirstBodyRow + i - 1, 1, QString::number(i));
    report->set_alignment(kFirstBodyRow, 1, data_rows, 1, 5);
  }
  for (int k = 0; k < grid_columns; ++k) {
    const int c = k + 1 + offset;
    // A column hidden in the grid prints empty at width 0.
    if (report->column_width(c) != 0) {
      for (int i = 1; i <= data_rows; ++i) report->set_text(kFirstBodyRow + i - 1, c, grid.text(i, k));
    }
    for (int i = 1; i <= data_rows; ++i) {
      report->set_alignment(kFirstBodyRow + i - 1, c, 1, 1,
                            grid.alignment(alignment_source_row(i, data_rows), k));
    }
  }
  report->set_font_name(kFirstBodyRow, 1, data_rows, q, table_font.name);
  report->set_font_size(kFirstBodyRow, 1, data_rows, q, points(b * 4));
  report->set_row_height(kFirstBodyRow, data_rows, g);

  // Lines.
  const int table_rows = last_row - kCaptionRow + 1;
  const QString style = s.line_style;
  if (style == QStringLiteral("1")) {
    report->set_borders(kCaptionRow, 1, table_rows, q, 63);
  } else if (style == QStringLiteral("2")) {
    report->set_borders(kCaptionRow, 1, 1, q, 15);
    report->set_borders(kCaptionRow, 1, table_rows, q, 15);
  } else if (style == QStringLiteral("3")) {
    report->set_borders(kCaptionRow, 1, table_rows, q, 31);
  } else if (style == QStringLiteral("4")) {
    report->set_borders(kCaptionRow, 1, 1, q, 63);
    report->set_borders(kFirstBodyRow, 1, data_rows, q, 47);
  }

  platform::ui::set_normal_cursor();
  return true;
}

bool show_grid_report(const Report& report, const PageSetup& page, const QString& settings_file,
                      const QString& section, const QString& job_name, QWidget* parent) {
  // Only "假" prints at once; any other value is read as the default "真", so a
  // damaged setting still shows the report instead of doing nothing.
  if (read_print_preview_flag(settings_file, section) == kPrintFalse)
    return platform::print::print_now(report, page, job_name);
  return platform::print::preview(report, page, parent, job_name);
}

}  // namespace core
