// Matrix texts ("rows joined by &, cells by !") as stored in goods records, the
// 行列 shape beside them and the composite barcode search over them.
#include "core/shared/matrix_text.h"
#include "fuzz_support.h"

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
  return 0;
}
