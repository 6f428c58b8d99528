#pragma once

// A printable report: a table of cells and the page it goes on.
//
// Every length of this module (paper, margins, row heights, column widths,
// printable width, printer positions) is in tenths of a millimetre, the unit
// the shop's print settings are written in (a margin of "200" is 20 mm).
// Font sizes are in points.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <vector>

namespace platform::print {

// Tenths of a millimetre per point, for callers that hold a font height in
// report units and need the point size the report takes.
inline constexpr double kUnitsPerPoint = 254.0 / 72.0;
inline double points_from_units(double units) { return units / kUnitsPerPoint; }

enum class Orientation { kPortrait = 0, kLandscape = 1 };

// Paper codes of the print settings. The sizes are the ones the paper lists of
// the set-up windows name beside each code ("6   ：#四开(215x275毫米)"), so
// what prints is the paper the user chose.
inline constexpr int kPaperCustom = 0;  // the size comes from PageSetup::custom_width/height
inline constexpr int kPaperA3 = 1;
inline constexpr int kPaperA4 = 2;
inline constexpr int kPaperA5 = 3;
inline constexpr int kPaperB4 = 4;
inline constexpr int kPaperB5 = 5;
inline constexpr int kPaper4K = 6;          // 四开
inline constexpr int kPaper16K = 7;         // 十六开
inline constexpr int kPaper32K = 8;         // 三十二开
inline constexpr int kPaperLetter = 9;      // 信纸; 10 to 16: legal, executive, statement,
                                            // tabloid, note, ledger, folio
inline constexpr int kPaperFolio = 16;      // 对开纸
inline constexpr int kPaperA4Third = 1086;  // A4 cut in three, 205 x 90 mm

// Size (width, height) of a paper code in tenths of a millimetre, as listed;
// false for codes without a fixed size (0, -1 and unknown codes).
bool paper_size_for_code(int code, int* width, int* height);

// Border codes: a sum of these over a rectangle of cells. The four outer
// edges go round the rectangle clockwise from the left.
inline constexpr int kBorderLeft = 1;
inline constexpr int kBorderTop = 2;
inline constexpr int kBorderRight = 4;
inline constexpr int kBorderBottom = 8;
inline constexpr int kBorderInnerHorizontal = 16;
inline constexpr int kBorderInnerVertical = 32;
inline constexpr int kBorderFrame = 15;
inline constexpr int kBorderAll = 63;

struct BorderLines {
  bool left = false, top = false, right = false, bottom = false;
  bool inner_horizontal = false, inner_vertical = false;
  bool operator==(const BorderLines&) const = default;
};
BorderLines decode_border_code(int code);

// Alignment codes: 1 left, 2 centre, 3 right, vertically centred; 4, 5, 6
// the same; 7, 8, 9 left, centre, right at the foot of the cell. Any other
// code is left, vertically centred.
int horizontal_alignment(int code);  // 0 left, 1 centre, 2 right
int vertical_alignment(int code);    // 1 centre, 2 bottom

struct PageSetup {
  int paper = kPaperA4;
  // Used when the paper code has no fixed size (custom papers, receipt rolls).
  int custom_width = 0;
  int custom_height = 0;
  Orientation orientation = Orientation::kPortrait;
  int left = 200, top = 200, right = 100, bottom = 120;
  int copies = 1;
  // Body rows per page (heading rows not counted); 0 = as many as fit.
  int rows_per_page = 0;

  // Portrait paper size: the code's size, else the custom size, else A4.
  int paper_width() const;
  int paper_height() const;
  // The sheet as it lies in the orientation.
  int page_width() const;
  int page_height() const;
  // Room for the columns and for the rows: page less margins, never negative.
  int printable_width() const;
  int printable_height() const;
};

class Report {
 public:
  struct Cell {
    QString text;
    QString font_name;     // empty: the report's default font
    double font_size = 0;  // points; 0: the report's default size
    bool bold = false;
    int alignment = 1;
    // Edge lines of this cell; a line between two cells is kept on both.
    bool left = false, top = false, right = false, bottom = false;
    QByteArray picture;  // image bytes (JPEG, PNG, BMP); drawn instead of the text
  };
  struct Merge {
    int row, col, rows, cols;
  };

  static constexpr int kDefaultRowHeight = 50;
  static constexpr int kDefaultColumnWidth = 200;

  Report() = default;
  Report(int rows, int cols) { set_size(rows, cols); }

  // Resizing keeps what lies inside the new size; 0 rows empties the report.
  void set_size(int rows, int cols);
  void set_row_count(int rows) { set_size(rows, col_count_); }
  void set_column_count(int cols) { set_size(row_count_, cols); }
  int append_row();  // the new row count
  int row_count() const { return row_count_; }
  int column_count() const { return col_count_; }
  void clear() { set_size(0, 0); }

  // Cells are addressed from 1. A range is first row, first column, row count,
  // column count. Operations on ranges outside the table fail and keep a
  // last-error text.
  bool set_text(int row, int col, const QString& text);
  QString text(int row, int col) const;
  bool set_picture(int row, int col, const QByteArray& image_bytes);
  bool merge(int row, int col, int rows, int cols);
  const std::vector<Merge>& merges() const { return merges_; }
  // The merge that covers a cell, or nullptr.
  const Merge* merge_at(int row, int col) const;
  bool set_font_name(int row, int col, int rows, int cols, const QString& name);
  bool set_font_size(int row, int col, int rows, int cols, double points);
  bool set_bold(int row, int col, int rows, int cols, bool bold);
  bool set_alignment(int row, int col, int rows, int cols, int code);
  // Draws the lines of the code over the range; lines already there stay.
  // Code 0 removes every line of the range's cells.
  bool set_borders(int row, int col, int rows, int cols, int code);

  // Height 0 hides a row, width 0 a column.
  bool set_row_height(int first_row, int count, int height);
  bool set_column_width(int first_col, int count, int width);
  int row_height(int row) const;
  int column_width(int col) const;
  int total_width() const;

  // The first n rows head every page.
  void set_heading_rows(int n) { heading_rows_ = n; }
  int heading_rows() const { return heading_rows_ < row_count_ ? heading_rows_ : row_count_; }

  void set_default_font(const QString& name, double points);
  QString default_font_name() const;  // the application font's family when none was set
  double default_font_size() const { return default_font_size_; }

  const Cell& cell(int row, int col) const;  // row, col must be valid

  const QString& last_error() const { return last_error_; }

 private:
  bool check_range(int row, int col, int rows, int cols);
  Cell& at(int row, int col) { return cells_[(row - 1) * col_count_ + (col - 1)]; }
  template <class F>
  bool for_range(int row, int col, int rows, int cols, F f);

  int row_count_ = 0, col_count_ = 0;
  std::vector<Cell> cells_;
  std::vector<int> row_heights_, col_widths_;
  std::vector<Merge> merges_;
  int heading_rows_ = 0;
  QString default_font_name_;
  double default_font_size_ = 10;
  QString last_error_;
};

}  // namespace platform::print
