/*
 * Keeps a report as one flat row-major array of cells beside lists of row heights, column widths
 * and merges, and turns paper, border and alignment codes into sizes and flags. Resizing goes
 * through set_size, which keeps the array, both lists and the two counts in step; the index
 * arithmetic relies on that. Range setters check the range first and then touch the cells, so a
 * refused range changes nothing and leaves its reason in last_error_. A successful call does not
 * clear that text, so it means something only after a false.
 */
#include "platform/print/report.h"

#include <QFont>
#include <QGuiApplication>
#include <algorithm>

namespace platform::print {

bool paper_size_for_code(int code, int* width, int* height) {
  struct Paper {
    int code, width, height;
  };
  static constexpr Paper kPapers[] = {
      {kPaperA3, 2970, 4200},     {kPaperA4, 2100, 2970}, {kPaperA5, 1480, 2100},  {kPaperB4, 2500, 3540},
      {kPaperB5, 1820, 2570},     {kPaper4K, 2150, 2750}, {kPaper16K, 1460, 2150}, {kPaper32K, 970, 1510},
      {kPaperLetter, 2160, 2790}, {10, 2160, 3550},       {11, 1840, 2660},        {12, 1400, 2160},
      {13, 2790, 4320},           {14, 2160, 2790},       {15, 4320, 2790},        {kPaperFolio, 2160, 3300},
      {kPaperA4Third, 2050, 900},
  };
  // The outputs are written only on a match; after a false they hold whatever the caller had in
  // them.
  for (const Paper& p : kPapers) {
    if (p.code == code) {
      *width = p.width;
      *height = p.height;
      return true;
    }
  }
  return false;
}

// Each bit is tested on its own: 19 = 16 + 2 + 1 gives left, top and the inner horizontal lines.
BorderLines decode_border_code(int code) {
  BorderLines b;
  b.left = code & kBorderLeft;
  b.top = code & kBorderTop;
  b.right = code & kBorderRight;
  b.bottom = code & kBorderBottom;
  b.inner_horizontal = code & kBorderInnerHorizontal;
  b.inner_vertical = code & kBorderInnerVertical;
  return b;
}

int horizontal_alignment(int code) {
  // Without this guard code 0 would give -1 and code 11 would come out as centred. Within the
  // range, 6 gives 5 % 3 = 2, right.
  if (code < 1 || code > 9) return 0;
  return (code - 1) % 3;
}

int vertical_alignment(int code) { return code >= 7 && code <= 9 ? 2 : 1; }

int PageSetup::paper_width() const {
  int w, h;
  if (paper_size_for_code(paper, &w, &h)) return w;
  // Both custom sides must be positive, here and in paper_height(), so width and height come from
  // the same source: a custom width of 800 with height 0 gives A4 for both.
  if (custom_width > 0 && custom_height > 0) return custom_width;
  return 2100;
}

int PageSetup::paper_height() const {
  int w, h;
  if (paper_size_for_code(paper, &w, &h)) return h;
  if (custom_width > 0 && custom_height > 0) return custom_height;
  return 2970;
}

int PageSetup::page_width() const {
  return orientation == Orientation::kLandscape ? paper_height() : paper_width();
}

int PageSetup::page_height() const {
  return orientation == Orientation::kLandscape ? paper_width() : paper_height();
}

// Counted wide: margins of any int size never overflow.
int PageSetup::printable_width() const {
  // A4 portrait with the default margins leaves 2100 - 200 - 100 = 1800.
  return static_cast<int>(std::max<long long>(0, static_cast<long long>(page_width()) - left - right));
}

int PageSetup::printable_height() const {
  return static_cast<int>(std::max<long long>(0, static_cast<long long>(page_height()) - top - bottom));
}

void Report::set_size(int rows, int cols) {
  rows = std::max(0, rows);
  cols = std::max(0, cols);
  std::vector<Cell> cells(static_cast<size_t>(rows) * cols);
  // at() still indexes with the old col_count_, so the counts may change only after this move.
  // Growing from 2 to 3 columns takes cell (2, 1) from index 2 to index 3.
  for (int r = 1; r <= std::min(rows, row_count_); ++r)
    for (int c = 1; c <= std::min(cols, col_count_); ++c)
      cells[(r - 1) * cols + (c - 1)] = std::move(at(r, c));
  cells_ = std::move(cells);
  row_heights_.resize(rows, kDefaultRowHeight);
  col_widths_.resize(cols, kDefaultColumnWidth);
  row_count_ = rows;
  col_count_ = cols;
  // A merge that no longer fits is dropped whole, not trimmed: one over rows 3 and 4 goes when the
  // report shrinks to 3 rows.
  std::erase_if(merges_,
                [&](const Merge& m) { return m.row + m.rows - 1 > rows || m.col + m.cols - 1 > cols; });
}

int Report::append_row() {
  // Moves all cells into a new array, so references obtained from cell() do not survive an append.
  set_size(row_count_ + 1, col_count_);
  return row_count_;
}

bool Report::check_range(int row, int col, int rows, int cols) {
  if (row < 1 || col < 1 || rows < 1 || cols < 1 || row + rows - 1 > row_count_ ||
      col + cols - 1 > col_count_) {
    last_error_ = QStringLiteral("cell range (%1, %2, %3 x %4) lies outside the %5 x %6 report")
                      .arg(row)
                      .arg(col)
                      .arg(rows)
                      .arg(cols)
                      .arg(row_count_)
                      .arg(col_count_);
    return false;
  }
  return true;
}

template <class F>
bool Report::for_range(int row, int col, int rows, int cols, F f) {
  if (!check_range(row, col, rows, cols)) return false;
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c) f(at(r, c), r, c);
  return true;
}

bool Report::set_text(int row, int col, const QString& text) {
  return for_range(row, col, 1, 1, [&](Cell& cell, int, int) { cell.text = text; });
}

QString Report::text(int row, int col) const {
  if (row < 1 || col < 1 || row > row_count_ || col > col_count_) return {};
  return cell(row, col).text;
}

bool Report::set_picture(int row, int col, const QByteArray& image_bytes) {
  return for_range(row, col, 1, 1, [&](Cell& cell, int, int) { cell.picture = image_bytes; });
}

bool Report::merge(int row, int col, int rows, int cols) {
  if (!check_range(row, col, rows, cols)) return false;
  // A new merge replaces the merges it overlaps, as re-merging a block does on screen.
  std::erase_if(merges_, [&](const Merge& m) {
    // The ends are exclusive, so blocks that merely touch both stay: a merge of rows 1 and 2 does
    // not overlap one starting at row 3.
    return m.row < row + rows && row < m.row + m.rows && m.col < col + cols && col < m.col + m.cols;
  });
  // A single cell is not stored, so merging a 1 x 1 range just undoes the merge covering it.
  if (rows > 1 || cols > 1) merges_.push_back({row, col, rows, cols});
  return true;
}

const Report::Merge* Report::merge_at(int row, int col) const {
  // merge() removes overlaps before adding, so at most one entry can match.
  for (const Merge& m : merges_)
    if (row >= m.row && row < m.row + m.rows && col >= m.col && col < m.col + m.cols) return &m;
  return nullptr;
}

bool Report::set_font_name(int row, int col, int rows, int cols, const QString& name) {
  return for_range(row, col, rows, cols, [&](Cell& cell, int, int) { cell.font_name = name; });
}

bool Report::set_font_size(int row, int col, int rows, int cols, double points) {
  return for_range(row, col, rows, cols, [&](Cell& cell, int, int) { cell.font_size = points; });
}

bool Report::set_bold(int row, int col, int rows, int cols, bool bold) {
  return for_range(row, col, rows, cols, [&](Cell& cell, int, int) { cell.bold = bold; });
}

bool Report::set_alignment(int row, int col, int rows, int cols, int code) {
  return for_range(row, col, rows, cols, [&](Cell& cell, int, int) { cell.alignment = code; });
}

bool Report::set_borders(int row, int col, int rows, int cols, int code) {
  const BorderLines b = decode_border_code(code);
  const int last_row = row + rows - 1, last_col = col + cols - 1;
  return for_range(row, col, rows, cols, [&](Cell& cell, int r, int c) {
    // The lines below are only ever added with OR, so clearing needs its own branch.
    if (code == 0) {
      cell.left = cell.top = cell.right = cell.bottom = false;
      return;
    }
    // An edge on the rim of the range takes the outer flag, any other the inner one. With code 15
    // over two columns, the first cell gets left but not right, and the second right but not left.
    cell.left |= c == col ? b.left : b.inner_vertical;
    cell.right |= c == last_col ? b.right : b.inner_vertical;
    cell.top |= r == row ? b.top : b.inner_horizontal;
    cell.bottom |= r == last_row ? b.bottom : b.inner_horizontal;
  });
}

bool Report::set_row_height(int first_row, int count, int height) {
  // Column 1 stands in for the whole row, so a report without columns refuses row heights. The
  // check also keeps the fill inside the vector.
  if (!check_range(first_row, 1, count, 1)) return false;
  std::fill_n(row_heights_.begin() + (first_row - 1), count, std::max(0, height));
  return true;
}

bool Report::set_column_width(int first_col, int count, int width) {
  if (!check_range(1, first_col, 1, count)) return false;
  std::fill_n(col_widths_.begin() + (first_col - 1), count, std::max(0, width));
  return true;
}

int Report::row_height(int row) const { return row >= 1 && row <= row_count_ ? row_heights_[row - 1] : 0; }

int Report::column_width(int col) const { return col >= 1 && col <= col_count_ ? col_widths_[col - 1] : 0; }

int Report::total_width() const {
  int sum = 0;
  for (int w : col_widths_) sum += w;
  return sum;
}

void Report::set_default_font(const QString& name, double points) {
  default_font_name_ = name;
  // A size of zero or less keeps the current one, while an empty name does take effect and brings
  // back the application font.
  if (points > 0) default_font_size_ = points;
}

QString Report::default_font_name() const {
  return default_font_name_.isEmpty() ? QGuiApplication::font().family() : default_font_name_;
}

const Report::Cell& Report::cell(int row, int col) const {
  // Unchecked: with 5 columns, cell (2, 3) is index 1 * 5 + 2 = 7.
  return cells_[(row - 1) * col_count_ + (col - 1)];
}

}  // namespace platform::print
