/*
 * Lays a wage sheet out as a printable report and builds its page setup from the ini settings.
 * Report row 1 is the title, row 2 the department and month, rows 3 and 4 the two-level header,
 * and the body starts at row 5. Sheet row r lands on report row r + 3, so sheet row 1 becomes the
 * lower header row. The page setup is filled before the columns are sized, because their widths
 * are shares of its printable width.
 */
#include "wages/payroll/wage_print.h"

#include <cmath>

#include "platform/settings/ini_file.h"

namespace wages {

using platform::print::PageSetup;
using platform::print::Report;

namespace {

QString setting(const QString& file, const QString& key, const QString& fallback) {
  return platform::settings::ini_read(file, kSheetPrintSection, key, fallback);
}

int whole(const QString& text) { return core::print_setting_whole(text); }

// "宋体,11": the name and the size; a size no font has is none (0).
std::pair<QString, int> font_of(const QString& text) {
  const core::PrintFont font = core::parse_print_font(text, QString(), 0);
  return {font.name, font.size};
}

// A setting other than "1" to "4" gives 0, and the caller then sets no borders on the body rows.
int border_style(const QString& line_style) {
  if (line_style == QStringLiteral("1")) return 63;
  if (line_style == QStringLiteral("2")) return 15;
  if (line_style == QStringLiteral("3")) return 31;
  if (line_style == QStringLiteral("4")) return 47;
  return 0;
}

}  // namespace

// The report column, counted from 1, where the month text starts; the department text takes the
// columns before it. With 9 columns this is 10 / 2 + 1 = 6, so the department gets columns 1 to 5
// and the month 6 to 9.
int month_column(const WageSheet& sheet) { return (sheet.columns() + 1) / 2 + 1; }

core::PrintSettingsDefaults sheet_print_defaults(const QString& company) {
  core::PrintSettingsDefaults d;
  d.title = company + QStringLiteral("工资表");
  d.paper = QStringLiteral("2");
  d.orientation = QStringLiteral("1");
  d.title_font = QStringLiteral("黑体,14");
  d.table_font = QStringLiteral("宋体,12");
  d.row_height = QStringLiteral("60");
  return d;
}

Report wage_sheet_report(const WageSheet& sheet, const QList<int>& column_widths, const SheetPrintHeading& heading,
                         const QString& settings_file, PageSetup* page) {
  const int columns = sheet.columns();
  // Three rows are added on top and sheet row 0 is dropped, hence + 2: a sheet of 12 rows makes
  // 14, its rows 1 to 11 going to 4 to 14.
  const int rows = std::max(sheet.rows(), kSheetHeaderRows) + 2;
  Report report(rows, columns);
  for (int r = 1; r < sheet.rows(); ++r) {
    for (int c = 1; c <= columns; ++c) report.set_text(r + 3, c, sheet.text(r, c - 1));
  }
  // The upper header; the sheet's own row 0 is not printed.
  report.merge(3, 1, 2, 1);
  report.set_text(3, 1, QStringLiteral("姓名"));
  // Pay columns follow the name and deductions follow pay: with 4 and 3 of them the captions span
  // columns 2 to 5 and 6 to 8. A group without columns gets no caption, as there is nothing to
  // span.
  if (sheet.pay > 0) {
    report.merge(3, 2, 1, sheet.pay);
    report.set_text(3, 2, kPayCaption);
  }
  if (sheet.deductions > 0) {
    report.merge(3, sheet.pay + 2, 1, sheet.deductions);
    report.set_text(3, sheet.pay + 2, kDeductionCaption);
  }
  report.merge(3, columns, 2, 1);
  report.set_text(3, columns, kNetCaption);
  const int h = month_column(sheet) - 1;
  report.merge(2, 1, 1, h);
  if (columns > h) report.merge(2, h + 1, 1, columns - h);
  report.set_borders(3, 1, 2, columns, platform::print::kBorderAll);

  PageSetup p;
  p.paper = core::paper_code_of_text(setting(settings_file, core::kPrintKeyPaper, QStringLiteral("2")));
  p.orientation = whole(setting(settings_file, core::kPrintKeyOrientation, QStringLiteral("1"))) == 1
                      ? platform::print::Orientation::kLandscape
                      : platform::print::Orientation::kPortrait;
  p.top = whole(setting(settings_file, core::kPrintKeyTop, QStringLiteral("100")));
  p.bottom = whole(setting(settings_file, core::kPrintKeyBottom, QStringLiteral("100")));
  p.left = whole(setting(settings_file, core::kPrintKeyLeft, QStringLiteral("200")));
  p.right = whole(setting(settings_file, core::kPrintKeyRight, QStringLiteral("60")));
  const QString per_page = setting(settings_file, core::kPrintKeyRows, QString());
  // An empty setting leaves the page setup's own default; a negative one becomes 0.
  if (!per_page.isEmpty()) p.rows_per_page = std::max(0, whole(per_page));
  const int body_style = border_style(setting(settings_file, core::kPrintKeyLineStyle, QStringLiteral("1")));
  // The body has rows - 4 rows, so a report that ends with its header must skip this.
  if (body_style != 0 && rows >= 5) report.set_borders(5, 1, rows - 4, columns, body_style);

  const auto [title_font, title_size] = font_of(setting(settings_file, core::kPrintKeyTitleFont, QStringLiteral("黑体,14")));
  const auto [body_font, body_size] = font_of(setting(settings_file, core::kPrintKeyTableFont, QStringLiteral("宋体,11")));
  const int row_height = whole(setting(settings_file, core::kPrintKeyRowHeight, QStringLiteral("60")));
  report.set_alignment(3, 1, 2, columns, 5);
  report.set_bold(3, 1, 2, columns, true);
  if (rows >= 5) report.set_alignment(5, 1, rows - 4, columns, 4);
  report.merge(1, 1, 1, columns);
  report.set_alignment(1, 1, 1, columns, 5);
  report.set_bold(1, 1, 1, columns, true);
  // Sizes are given in report units: four per point of the settings, three in the header.
  using platform::print::points_from_units;
  report.set_font_name(1, 1, 1, columns, title_font);
  report.set_font_size(1, 1, 1, columns, points_from_units(title_size * 4));
  report.set_font_name(3, 1, rows - 2, columns, body_font);
  report.set_font_size(2, 1, rows - 1, columns, points_from_units(body_size * 4));
  // Has to come after the line above, which also covers rows 3 and 4: at size 11 the body gets 44
  // units and the header 33.
  report.set_font_size(3, 1, 2, columns, points_from_units(body_size * 3));

  double sum = 0;
  for (int w : column_widths) sum += w;
  // Paper, orientation and margins must be set by now, or the columns would be scaled to another
  // width.
  const int usable = p.printable_width();
  for (int c = 1; c <= columns; ++c) {
    const int w = column_widths.value(c - 1);
    // Each column keeps its share of the grid's width: 80, 60 and 60 on a usable 1000 become 400,
    // 300 and 300. Cutting off the fraction keeps the columns from adding up to more than the page
    // holds. A column missing from the list counts as 0, and a sum of 0 is never divided by.
    report.set_column_width(c, 1, sum > 0 ? static_cast<int>(w / sum * usable) : 0);
  }
  // The title row is half as tall again: a setting of 60 gives 90.
  report.set_row_height(1, 1, static_cast<int>(row_height * 1.5));
  report.set_row_height(2, rows - 1, row_height);

  report.set_text(1, 1, heading.company + QStringLiteral("工资表"));
  report.set_text(2, 1, QStringLiteral("所属部门：") + heading.structure);
  // A sheet of one column has no room beside the department, so the month is left out.
  if (columns > h) {
    report.set_text(2, h + 1, QStringLiteral("编制月份：") + heading.year_text + QStringLiteral("年") +
                                  heading.month_text + QStringLiteral("月"));
    report.set_alignment(2, h + 1, 1, columns - h, 6);
  }
  report.set_heading_rows(4);
  // The caller may pass null when it needs the report alone.
  if (page) *page = p;
  return report;
}

}  // namespace wages
