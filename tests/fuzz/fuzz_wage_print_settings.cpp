// dycc.ini's section of the wage sheet: any file reads as settings the printed
// sheet can use, its page and row sizes held to a page's scale.
#include "core/shared/print_settings.h"
#include "fuzz_support.h"
#include "wages/payroll/wage_print.h"

// Uses the input twice, as the bytes of the settings file and as the text of item names, a member
// name, a cell and the report's strings. A small sheet built from these is turned into a report
// and a page setup, whose sizes are then checked against limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wages;
  const QString file = fuzz::scratch_file(fuzz::bytes(data, size), "dycc.ini");
  const QString text = fuzz::text(data, size);
  WageSheet sheet = build_sheet_layout({{QStringLiteral("基本工资"), true}, {text, true}, {text, false}},
                                       {QStringLiteral("王丽"), text});
  // Rows count from 0 here, so this index is the first row below the headers.
  sheet.set_text(kSheetHeaderRows, 1, text);
  platform::print::PageSetup page;
  const platform::print::Report report =
      wage_sheet_report(sheet, {100, 0, 250, 100, 100}, {text, text, text, text}, file, &page);
  FUZZ_CHECK(report.column_count() == sheet.columns());
  // A margin may be negative, down to minus the same limit.
  for (int margin : {page.left, page.right, page.top, page.bottom})
    FUZZ_CHECK(margin >= -core::kLargestPrintSetting && margin <= core::kLargestPrintSetting);
  FUZZ_CHECK(page.rows_per_page >= 0 && page.rows_per_page <= core::kLargestPrintSetting);
  for (int row = 1; row <= report.row_count(); ++row)
    FUZZ_CHECK(report.row_height(row) <= 3 * core::kLargestPrintSetting);
  // Each column is held to the printable width by itself; their sum is not checked.
  for (int column = 1; column <= report.column_count(); ++column)
    FUZZ_CHECK(report.column_width(column) >= 0 && report.column_width(column) <= page.printable_width());
  // The font limit is multiplied by four and converted to points before the comparison; only the
  // first cell of each row is looked at.
  for (int row = 1; row <= report.row_count(); ++row)
    FUZZ_CHECK(report.cell(row, 1).font_size >= 0 &&
               report.cell(row, 1).font_size <= platform::print::points_from_units(4 * core::kLargestFontSize));
  return 0;
}
