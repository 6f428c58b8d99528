#pragma once

// The colour × size matrix text of the goods record, and the other texts joined
// by two separators (the units text, `行列`).
//
// A matrix text holds a grid in one text: rows joined by "&", cells by "!".
// Row 0 is the header (corner cell, size names, "累计"), then one row per colour
// (colour name, one value per size, row total), and the last row is the total
// row ("合计", size totals, grand total). There is no escaping. A matrix text
// never ends with a separator: a row that would end with "!" and a whole text
// that would end with "&" get one space appended, and a cell holding only " "
// counts as empty.
//
// All indices of this interface count from 0; texts that the goods modules show
// or store (the barcode position) count from 1 as they always have.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {

inline constexpr char16_t kMatrixRowSeparator = u'&';
inline constexpr char16_t kMatrixCellSeparator = u'!';

// The texts a matrix is built from.
inline const QString kMatrixSizeTotalCaption = QStringLiteral("累计");
inline const QString kMatrixTotalRowCaption = QStringLiteral("合计");

class MatrixText {
 public:
  MatrixText() = default;
  // Rows of cells as given, without any sizing.
  explicit MatrixText(QList<QStringList> rows);

  // Splits a text at the row separator and every row at the cell separator;
  // cells are kept exactly as written (so a padding " " stays a cell " ").
  // The empty text gives a matrix without rows: the goods has no matrix.
  static MatrixText parse(const QString& text, QChar row_separator = kMatrixRowSeparator,
                          QChar cell_separator = kMatrixCellSeparator);
  // As readers take a matrix: sized from `行列` (R rows of C cells), padding
  // missing rows and cells with empty cells and ignoring extra ones.
  static MatrixText parse_sized(const QString& text, int rows, int columns);
  // As a grid takes a matrix whose size it does not know: every row padded or
  // cut to the cells of the header row, so no cell lands outside the matrix.
  static MatrixText parse_to_header(const QString& text, QChar row_separator = kMatrixRowSeparator,
                                    QChar cell_separator = kMatrixCellSeparator);

  // The stored form: cells joined by "!", rows by "&"; a row text that would end
  // with "!" gets " " appended, and so does a whole text that would end with "&".
  // A well-formed text comes back byte for byte.
  QString text() const;

  bool empty() const { return rows_.isEmpty(); }
  int row_count() const { return static_cast<int>(rows_.size()); }
  // Number of cells of the header row (0 without rows).
  int column_count() const;
  const QList<QStringList>& rows() const { return rows_; }
  const QStringList& row(int r) const { return rows_.at(r); }

  // Cuts or pads to `rows` rows of `columns` cells each.
  void resize(int rows, int columns);

  // The cell as written ("" outside the matrix).
  QString cell(int r, int c) const;
  // The cell as a value: "" for a cell that only holds the padding blank.
  QString value(int r, int c) const;
  // A cell read as a number (its leading number; empty and other cells read as 0).
  double number(int r, int c) const;
  // The last cell of the last row of a matrix text (the grand total), read
  // without splitting the text: the same cell parse() would give.
  static QString last_cell(const QString& text);
  // Writes a cell, growing the matrix when the position lies outside it.
  void set_cell(int r, int c, const QString& text);

  QString corner() const { return cell(0, 0); }
  // Header cells between the corner and "累计".
  QStringList size_names() const;
  // First cells of the rows between the header and the total row.
  QStringList colour_names() const;
  // Row of a colour / column of a size (exact text), or -1.
  int colour_row(const QString& colour) const;
  int size_column(const QString& size) const;

  friend bool operator==(const MatrixText&, const MatrixText&) = default;

 private:
  QList<QStringList> rows_;
};

// A cell that holds nothing but blanks (the padding " ") is empty.
bool matrix_cell_empty(const QString& cell);

// Splits a `行列` text such as "5&6" at its first "&": rows text before it,
// columns text after it. Without "&" the rows text is empty and the columns text
// is the whole text.
void split_row_col(const QString& text, QString* rows_text, QString* columns_text);
// The most rows or columns a matrix may have: more than a window can show.
inline constexpr int kMaxMatrixExtent = 200;
// `行列` as numbers (a part without a leading number gives 0), each within
// 0 .. kMaxMatrixExtent.
struct MatrixShape {
  int rows = 0;
  int columns = 0;
};
MatrixShape matrix_shape(const QString& row_col_text);
// A document line's stored 矩阵行 or 矩阵列 (1-based, the header row and colour
// column counted; 0 not chosen), truncated toward zero. A value no matrix reaches
// (a damaged "1e20", "-7") gives -1: outside every matrix, so it is refused as any
// cell outside is and never indexes one.
int matrix_coordinate(const QString& text);
QString matrix_shape_text(int rows, int columns);

// Finds a barcode in a barcode matrix (`总条码` when 条码表格化 is on). Only
// colour rows and size columns are searched: the header row, the total row, the
// colour-name cells and the row totals never match, nor does an empty barcode.
// On a match: row and column are the 1-based positions in the text, the size is
// the header cell above, the colour the first cell of the row. Without a match:
// "0", "0" and empty names. An empty matrix text sets row and column to "" and
// leaves the names as they were.
void parse_composite_barcode(const QString& matrix_text, const QString& barcode, QString* row,
                             QString* column, QString* size_name, QString* colour_name);

// The first cell of the first row holding a number cell equal to 1 (within
// 1e-7). With "/" and "|" as separators this picks the base unit out of a units
// text: 件|1/箱|12 and 箱|12/件|1 both give 件. Empty when no row qualifies.
QString find_matrix_flag_row(const QString& text, QChar row_separator, QChar cell_separator);

// The cells a user changed in a matrix (`typed` over `loaded`, laid out alike)
// applied onto the matrix stored now, so that what others wrote meanwhile stays.
// With `counts` a changed cell becomes the stored number moved by typed − loaded
// (the caller sums the totals again); else it takes the typed text where the
// stored cell still holds the loaded or the typed one. Unchanged cells keep the
// stored text; the corner is the typed one. An empty stored text is a matrix of
// empty cells. nullopt when a cell changed elsewhere meets a typed one, or the
// stored matrix is laid out otherwise (its size, colour or size names; the
// captions of the total row and column may differ). `same` says whether two value
// cells hold the same value (without it: the same text), so that a cell stored
// again in another form of its value is no change.
std::optional<MatrixText> apply_matrix_changes(
    const QString& stored, const MatrixText& loaded, const MatrixText& typed, bool counts,
    const std::function<bool(const QString&, const QString&)>& same = {});

}  // namespace core
