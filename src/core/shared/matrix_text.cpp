/*
 * Turns separator-joined text into rows of cells and back, and answers questions about the result.
 * Parsing keeps rows as uneven as they were written; resize() evens them out, and cell() checks
 * its bounds against the row it reads, so it works either way. Name lookups take the first row and
 * column as names and the last ones as totals. The free functions build on the same layout:
 * barcode and flag lookup, reading of shapes and coordinates, and a cell-by-cell merge of a user's
 * edits into the matrix stored now.
 */
#include "core/shared/matrix_text.h"

#include <algorithm>

#include "platform/text/numbers.h"

namespace core {
namespace {

// Whether a cell is a number through and through (a unit name is not, nor is
// "12箱"): only such cells count when looking for a flag value.
bool is_number_text(const QString& text, double* value) {
  bool ok = false;
  *value = text.trimmed().toDouble(&ok);
  return ok;
}

// Empty parts are kept so that a cell's index is its position: "a!!c" gives three cells, with "c"
// at index 2.
QStringList split_keep_empty(const QString& text, QChar separator) {
  return text.split(separator, Qt::KeepEmptyParts);
}

}  // namespace

MatrixText::MatrixText(QList<QStringList> rows) : rows_(std::move(rows)) {}

MatrixText MatrixText::parse(const QString& text, QChar row_separator, QChar cell_separator) {
  MatrixText m;
  // Splitting an empty text would give one row with one empty cell; returning here keeps it a
  // matrix without rows, which empty() reports.
  if (text.isEmpty()) return m;
  for (const QString& row : split_keep_empty(text, row_separator)) {
    m.rows_.append(split_keep_empty(row, cell_separator));
  }
  return m;
}

MatrixText MatrixText::parse_sized(const QString& text, int rows, int columns) {
  MatrixText m = parse(text);
  m.resize(rows, columns);
  return m;
}

MatrixText MatrixText::parse_to_header(const QString& text, QChar row_separator, QChar cell_separator) {
  MatrixText m = parse(text, row_separator, cell_separator);
  // The header row sets the width: with a header of 4 cells, a row of 6 is cut to 4 and a row of 2
  // gets two empty cells.
  m.resize(m.row_count(), m.column_count());
  return m;
}

QString MatrixText::last_cell(const QString& text) {
  // lastIndexOf gives -1 when there is no separator, so either start falls back to 0. In "a!b&c"
  // the last row starts at 4 and the last "!" gives 2; the greater start wins, and the result is
  // "c".
  const qsizetype row_start = text.lastIndexOf(kMatrixRowSeparator) + 1;
  const qsizetype cell_start = std::max(row_start, text.lastIndexOf(kMatrixCellSeparator) + 1);
  return text.mid(cell_start);
}

QString MatrixText::text() const {
  QString out;
  for (qsizetype r = 0; r < rows_.size(); ++r) {
    if (r > 0) out += kMatrixRowSeparator;
    QString row = rows_[r].join(kMatrixCellSeparator);
    // The cells "a" and "" join to "a!", which is written as "a! "; value() later reads that blank
    // as empty, while cell() returns it as it is.
    if (row.endsWith(kMatrixCellSeparator)) row += u' ';
    out += row;
  }
  if (out.endsWith(kMatrixRowSeparator)) out += u' ';
  return out;
}

int MatrixText::column_count() const { return rows_.isEmpty() ? 0 : static_cast<int>(rows_[0].size()); }

void MatrixText::resize(int rows, int columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  // Added rows start without cells; the loop then brings old and new rows alike to the same width.
  rows_.resize(rows);
  for (QStringList& row : rows_) row.resize(columns);
}

QString MatrixText::cell(int r, int c) const {
  if (r < 0 || r >= rows_.size() || c < 0 || c >= rows_[r].size()) return {};
  return rows_[r][c];
}

QString MatrixText::value(int r, int c) const {
  const QString t = cell(r, c);
  return matrix_cell_empty(t) ? QString() : t;
}

double MatrixText::number(int r, int c) const { return platform::text::to_number(cell(r, c)); }

void MatrixText::set_cell(int r, int c, const QString& text) {
  if (r < 0 || c < 0) return;
  // Only the row written to is widened, so other rows may stay shorter until resize(). Cells
  // skipped over are empty.
  if (r >= rows_.size()) rows_.resize(r + 1);
  if (c >= rows_[r].size()) rows_[r].resize(c + 1);
  rows_[r][c] = text;
}

QStringList MatrixText::size_names() const {
  // A header of 4 cells yields mid(1, 2), which drops the corner and the last cell.
  if (rows_.isEmpty() || rows_[0].size() < 2) return {};
  return rows_[0].mid(1, rows_[0].size() - 2);
}

QStringList MatrixText::colour_names() const {
  QStringList names;
  for (qsizetype r = 1; r + 1 < rows_.size(); ++r) names.append(rows_[r].value(0));
  return names;
}

int MatrixText::colour_row(const QString& colour) const {
  // The header and the last row are not tried, and among equal names the first row wins.
  for (qsizetype r = 1; r + 1 < rows_.size(); ++r) {
    if (rows_[r].value(0) == colour) return static_cast<int>(r);
  }
  return -1;
}

int MatrixText::size_column(const QString& size) const {
  if (rows_.isEmpty()) return -1;
  const QStringList& header = rows_[0];
  for (qsizetype c = 1; c + 1 < header.size(); ++c) {
    if (header[c] == size) return static_cast<int>(c);
  }
  return -1;
}

bool matrix_cell_empty(const QString& cell) { return cell.trimmed().isEmpty(); }

void split_row_col(const QString& text, QString* rows_text, QString* columns_text) {
  const qsizetype at = text.indexOf(kMatrixRowSeparator);
  if (at < 0) {
    *rows_text = QString();
    *columns_text = text;
    return;
  }
  *rows_text = text.left(at);
  *columns_text = text.mid(at + 1);
}

// An oversized number is refused here rather than limited: the highest coordinate accepted is 202,
// while matrix_shape brings a larger count down to 200.
int matrix_coordinate(const QString& text) {
  // The header row and the 合计 row come on top of the colours (and likewise
  // for sizes).
  return platform::text::whole_within(platform::text::to_number(text), 0, kMaxMatrixExtent + 2).value_or(-1);
}

MatrixShape matrix_shape(const QString& row_col_text) {
  QString rows_text, columns_text;
  split_row_col(row_col_text, &rows_text, &columns_text);
  MatrixShape shape;
  auto count = [](const QString& text) {
    return platform::text::clamped_whole(platform::text::to_number(text), 0, kMaxMatrixExtent);
  };
  shape.rows = count(rows_text);
  shape.columns = count(columns_text);
  return shape;
}

QString matrix_shape_text(int rows, int columns) {
  return QString::number(rows) + kMatrixRowSeparator + QString::number(columns);
}

void parse_composite_barcode(const QString& matrix_text, const QString& barcode, QString* row,
                             QString* column, QString* size_name, QString* colour_name) {
  if (matrix_text.isEmpty()) {
    *row = QString();
    *column = QString();
    return;
  }
  // A scanner reads one barcode after another: the matrix is walked in place, not
  // copied cell by cell.
  const QList<QStringView> rows = QStringView(matrix_text).split(kMatrixRowSeparator);
  // A blank scan would otherwise land on the first cell that has no barcode yet.
  if (!matrix_cell_empty(barcode)) {
    // The bounds leave out the header and the last row, and the inner loop does the same for
    // columns. A hit at r = 1, c = 2 is reported as "2" and "3"; the first match in row order ends
    // the search.
    for (qsizetype r = 1; r + 1 < rows.size(); ++r) {
      const QList<QStringView> cells = rows[r].split(kMatrixCellSeparator);
      for (qsizetype c = 1; c + 1 < cells.size(); ++c) {
        if (cells[c] != barcode) continue;
        *row = QString::number(r + 1);
        *column = QString::number(c + 1);
        *size_name = rows[0].split(kMatrixCellSeparator).value(c).toString();
        *colour_name = cells[0].toString();
        return;
      }
    }
  }
  *row = QStringLiteral("0");
  *column = QStringLiteral("0");
  *size_name = QString();
  *colour_name = QString();
}

QString find_matrix_flag_row(const QString& text, QChar row_separator, QChar cell_separator) {
  const MatrixText m = MatrixText::parse(text, row_separator, cell_separator);
  for (const QStringList& cells : m.rows()) {
    for (const QString& cell : cells) {
      double v = 0;
      // The first cell of a row is tested like the others, so a row whose name is "1" qualifies by
      // its name alone.
      if (is_number_text(cell, &v) && platform::text::num_equal(v, 1.0)) return cells.value(0);
    }
  }
  return {};
}

std::optional<MatrixText> apply_matrix_changes(
    const QString& stored_text, const MatrixText& loaded, const MatrixText& typed, bool counts,
    const std::function<bool(const QString&, const QString&)>& same) {
  using platform::text::to_number;
  const auto same_value = [&same](const QString& a, const QString& b) { return same ? same(a, b) : a == b; };
  const int rows = typed.row_count();
  const int columns = typed.column_count();
  if (loaded.row_count() != rows || loaded.column_count() != columns) return std::nullopt;
  MatrixText stored = MatrixText::parse(stored_text);
  // A text of blanks would parse to a single cell and fail the layout check. This flag skips that
  // check and makes the stored cells read as empty.
  const bool none_stored = stored_text.trimmed().isEmpty();
  if (!none_stored) {
    if (stored.row_count() != rows || stored.column_count() != columns) return std::nullopt;
    // The names of the sizes and colours; the captions of the totals may differ.
    for (int c = 1; c < columns - 1; ++c) {
      if (stored.value(0, c) != typed.value(0, c)) return std::nullopt;
    }
    for (int r = 1; r < rows - 1; ++r) {
      if (stored.value(r, 0) != typed.value(r, 0)) return std::nullopt;
    }
  }
  // Starting from the typed matrix keeps its header row and first column; the loop below decides
  // the remaining cells, those of the total row and column included.
  MatrixText out = typed;
  out.resize(rows, columns);
  for (int r = 1; r < rows; ++r) {
    for (int c = 1; c < columns; ++c) {
      const QString now = none_stored ? QString() : stored.cell(r, c);
      const QString was = loaded.value(r, c);
      const QString want = typed.value(r, c);
      if (same_value(want, was)) {
        // A cell the user left alone takes what is stored now, even if it was changed there since
        // loading.
        out.set_cell(r, c, none_stored ? typed.cell(r, c) : now);
      } else if (counts) {
        // With 5 loaded, 8 typed and 7 stored now, the result is 7 + 8 - 5 = 10, so both changes
        // count.
        out.set_cell(r, c, platform::text::to_text(to_number(now) + to_number(want) - to_number(was)));
      } else if (const QString now_value = none_stored ? QString() : stored.value(r, c);
                 same_value(now_value, was) || same_value(now_value, want)) {
        // With 3 loaded and 4 typed, a stored 3 was left alone by others and a stored 4 already
        // agrees; both end as 4.
        out.set_cell(r, c, typed.cell(r, c));
      } else {
        // A stored 5 in that example is a conflict, and the whole merge is given up rather than
        // returned in part.
        return std::nullopt;
      }
    }
  }
  return out;
}

}  // namespace core
