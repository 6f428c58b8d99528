// Matrix texts ("rows joined by &, cells by !") as stored in goods records, the
// 行列 shape beside them, the composite barcode search over them and a document
// line's stored matrix row and column.
#include <cmath>

#include "core/shared/matrix_text.h"
#include "fuzz_support.h"
#include "platform/text/numbers.h"

namespace {

// A stored coordinate names a row or column of some matrix (0: not chosen), or
// -1, outside every one; never another number than the text's own.
void check_coordinate(const QString& text) {
  const int coordinate = core::matrix_coordinate(text);
  FUZZ_CHECK(coordinate >= -1 && coordinate <= core::kMaxMatrixExtent + 2);
  const double whole = std::trunc(platform::text::to_number(text));
  if (coordinate >= 0) FUZZ_CHECK(whole == coordinate);
  else FUZZ_CHECK(!(whole >= 0 && whole <= core::kMaxMatrixExtent + 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = fuzz::text(data, size);
  // First line: the 行列 text; the rest: the matrix text.
  const qsizetype newline = input.indexOf(QLatin1Char('\n'));
  const QString shape_text = newline < 0 ? QString() : input.left(newline);
  const QString matrix_text = newline < 0 ? input : input.mid(newline + 1);

  const core::MatrixShape shape = core::matrix_shape(shape_text);
  FUZZ_CHECK(shape.rows >= 0 && shape.rows <= core::kMaxMatrixExtent);
  FUZZ_CHECK(shape.columns >= 0 && shape.columns <= core::kMaxMatrixExtent);

  const core::MatrixText parsed = core::MatrixText::parse(matrix_text);
  const QString written = parsed.text();
  // What the writer writes reads back as the same matrix text.
  FUZZ_CHECK(core::MatrixText::parse(written).text() == written);

  const core::MatrixText sized = core::MatrixText::parse_sized(matrix_text, shape.rows, shape.columns);
  FUZZ_CHECK(sized.row_count() == (shape.rows > 0 && shape.columns > 0 ? shape.rows : sized.row_count()));

  QString row, column, size_name, colour_name;
  core::parse_composite_barcode(matrix_text, shape_text, &row, &column, &size_name, &colour_name);
  core::MatrixText::last_cell(matrix_text);

  // The first line as a stored coordinate, and the cells of the barcode search.
  check_coordinate(shape_text);
  check_coordinate(row);
  check_coordinate(column);
  return 0;
}
