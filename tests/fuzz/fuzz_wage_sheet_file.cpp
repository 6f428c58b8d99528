// The wage sheet files of gzk (a month's sheet as the wage window saved its grid):
// any bytes load as a grid or are refused; a loaded one is read as a wage sheet,
// totalled, carried into the layout of a structure and measured for its columns as
// the wage window does, never reading or writing outside the sheet's cells.
#include <QApplication>
#include <tuple>

#include "fuzz_support.h"
#include "platform/ui/grid.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzz::scratch_file(fuzz::bytes(data, size), "sheet");
  platform::ui::Grid grid;
  if (!grid.load_from_file(path)) return 0;
  QVector<QStringList> cells;
  for (int r = 0; r < grid.row_count(); ++r) {
    QStringList row;
    for (int c = 0; c < grid.column_count(); ++c) row.append(grid.text(r, c));
    cells.append(row);
  }
  wages::WageSheet sheet = wages::sheet_from_texts(cells);
  FUZZ_CHECK(sheet.pay >= 0 && sheet.deductions >= 0);
  if (sheet.rows() < wages::kSheetHeaderRows + 1) return 0;
  wages::total_sheet(sheet);
  for (int r = 0; r < sheet.rows(); ++r) {
    for (int c = 0; c < sheet.columns(); ++c) std::ignore = sheet.text(r, c);
  }
  std::ignore = wages::sheet_column_widths(sheet, 800);
  std::ignore = wages::sheet_merges(sheet.pay, sheet.deductions);
  // Carried into a structure of two pay items, one deduction and two members.
  const wages::WageSheet layout = wages::build_sheet_layout(
      {{QStringLiteral("基本工资"), true}, {QStringLiteral("奖金"), true}, {QStringLiteral("社保"), false}},
      {QStringLiteral("员工甲"), QStringLiteral("员工乙")});
  const wages::WageSheet carried = wages::restructure_sheet(sheet, layout);
  FUZZ_CHECK(carried.rows() == layout.rows() && carried.pay == layout.pay && carried.deductions == layout.deductions);
  return 0;
}
