// Grid files (a saved grid's cells, merges and sums): any bytes load as a grid
// or are refused, leaving the grid as it was; a loaded grid saves and loads again.
#include <QApplication>

#include "fuzz_support.h"
#include "platform/ui/grid.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzz::scratch_file(fuzz::bytes(data, size), "grid");
  platform::ui::Grid grid;
  grid.set_row_count(2);
  grid.set_column_count(2);
  grid.set_text(1, 1, QStringLiteral("留下"));
  if (!grid.load_from_file(path)) {
    FUZZ_CHECK(grid.row_count() == 2 && grid.text(1, 1) == QStringLiteral("留下"));
    return 0;
  }
  const QString again = fuzz::scratch_file(QByteArray(), "grid-again");
  FUZZ_CHECK(grid.save_to_file(again));
  platform::ui::Grid reloaded;
  FUZZ_CHECK(reloaded.load_from_file(again));
  FUZZ_CHECK(reloaded.row_count() == grid.row_count() && reloaded.column_count() == grid.column_count());
  return 0;
}
