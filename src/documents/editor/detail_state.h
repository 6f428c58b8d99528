#pragma once

// What the goods detail window works on, as data: its line grid 单据编辑表, the
// navigation list 明细导航表, the current cell, the working set of the line whose
// matrices are loaded, and its totals. Part of the module state (documents.detail);
// the detail window draws itself from it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace platform::db {
class Table;
}

namespace documents {

// What the user did to one line of the document: the cells typed (a bit per
// column, 1 << column) since the line was added in this opening of the document.
// A line read from a kept record counts as the user's whole: its prices were
// saved as they stand and are not changed behind the user's back.
struct LineMarks {
  quint32 typed = 0;
  bool stored = false;
  bool typed_in(int column) const { return stored || (typed & (1u << column)) != 0; }
  friend bool operator==(const LineMarks&, const LineMarks&) = default;
};

// The marks of the open document's lines as the detail window last saved them,
// kept for its next opening over the same lines: a line added and left untyped
// still follows the goods of now then. They hold while the document keeps its
// number and its lines their goods; a document opened from its kept record starts
// without them.
struct KeptLineMarks {
  QString number;
  QStringList goods;
  QVector<LineMarks> marks;
};

struct DetailState {
  // Data rows of 单据编辑表, 31 cells each; line i stands in grid row i + 1.
  QVector<QStringList> lines;
  // The lines as the window opened with them or last saved them: lines that differ
  // hold edits not saved yet.
  QVector<QStringList> saved_lines;
  // Beside `lines`, line by line: what the user typed in each, and as last saved.
  QVector<LineMarks> marks;
  QVector<LineMarks> saved_marks;
  // What the cell being edited held when its edit began: an edit that ends with
  // the same text typed nothing.
  QString edit_start_text;
  // The grid's current cell: line index and column, -1 when there is none.
  int current_line = -1;
  int current_column = -1;
  // The line that last became current, and the line whose working set is loaded
  // (-2 when the window opens, -1 after a line was removed): they differ while no
  // line counts as loaded.
  int detail_current_line = -1;
  int detail_loaded_line = -2;

  // The class filter's work table (lsk\lsmxxzk.edb) and the class it listed.
  QString class_filter_table_path;
  QString selected_class_path;
  // Data rows of 明细导航表: the twelve NavigationRow cells.
  QVector<QStringList> navigation;

  // The working set of the loaded line: its matrices [row][column], its units
  // (name, factor), the matrix shape of 行列 and the index the last colour, size
  // or unit search found (1-based).
  QVector<QStringList> stock_quantity_matrix;
  QVector<QStringList> price_matrix;
  QVector<QStringList> total_quantity_matrix;
  QVector<QStringList> total_amount_matrix;
  QVector<QStringList> unit_table;
  int matrix_rows = 0;
  int matrix_columns = 0;
  int found_index = 0;

  // 合计标签: the sum of the lines' amounts.
  QString total_text;
  // A lookup is running (the busy flag).
  bool busy = false;
  // The goods table, held open while the window is open: its barcode index stays
  // valid from one scan to the next until the goods change.
  std::shared_ptr<platform::db::Table> goods_table;
};

}  // namespace documents
