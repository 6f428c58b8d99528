#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <QVector>
#include <algorithm>

namespace platform::ui {

class StoredRows;

// Colour numbers as the business code writes them: 0x00BBGGRR, so 255 is red and
// 15527148 is RGB (236, 236, 236). -1 stands for "no colour of its own" (default).
constexpr int kNoColour = -1;
int colour_number(int red, int green, int blue);
int colour_number(const QColor& colour);  // an invalid colour gives kNoColour
QColor colour_from_number(int number);    // kNoColour (or any negative) gives an invalid colour

// Windows virtual-key code of a Qt key (Qt::Key_Delete -> 46, Qt::Key_Return -> 13,
// Qt::Key_F1 -> 112, letters and digits -> their upper-case ASCII code); 0 when unknown.
int windows_key_code(int qt_key);

// Alignment codes of cells and ranges.
enum GridAlignment : int { kAlignDefault = 0, kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 3 };

// Input kinds of cells and columns. The values 2 and 3 are the data kind codes the
// business code passes for number and date columns.
enum class CellKind : int { kDefault = 0, kText = 1, kNumber = 2, kDate = 3, kDropDown = 4 };

// Inclusive rectangle of cells, rows and columns from 0.
struct CellRange {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const CellRange&) const = default;
};

// A live column sum: cell (row, column) shows the sum of `source_column` over rows
// first_row..last_row.
struct SumCell {
  int row = 0;
  int column = 0;
  int source_column = 0;
  int first_row = 0;
  int last_row = 0;
  // A money total: rounded to the cent (money_total); else written as summed.
  bool money = false;
  bool operator==(const SumCell&) const = default;
};

// The grid unit. Rows and columns count from 0 and include the fixed (header) rows
// and columns, which the grid draws in header style and never lets the user edit.
// Qt's own header bars are hidden: the fixed rows are the headers. Fixed rows and
// columns are styled, not frozen: they scroll with the rest.
//
// Writes made by the program (set_text and the formatting setters) raise no events;
// the user's actions do (editing, moving the current cell, keys, double-click), and
// so does set_current_cell (current_cell_changed), as a move of the current cell.
// Between begin_update() and end_update() the grid does not repaint and column sums
// are brought up to date once at the end, which keeps filling thousands of cells cheap.
//
// Editing: when the user starts to edit an editable cell, begin_edit is raised first;
// a handler may refuse (set *allow = false) or change the cell's or column's kind and
// drop-down items, which the editor then uses. end_edit follows when the editor
// closes, accepted or not. A cell is editable when the grid is editable, the cell is
// not fixed, not read-only and not a sum cell.
class Grid : public QTableWidget {
  Q_OBJECT

 public:
  explicit Grid(QWidget* parent = nullptr);
  ~Grid() override;

  // --- shape ---
  int row_count() const { return rowCount(); }
  int column_count() const { return columnCount(); }
  // Cutting back keeps the first n rows with everything they hold; rows beyond
  // the fixed rows that are added later are empty and unformatted.
  void set_row_count(int rows);
  void set_column_count(int columns);
  // The fixed counts may be set before the rows and columns exist; they read back
  // as at most the row and column counts.
  int fixed_rows() const { return std::min(fixed_rows_, rowCount()); }
  int fixed_columns() const { return std::min(fixed_columns_, columnCount()); }
  void set_fixed_rows(int rows);
  void set_fixed_columns(int columns);
  // Appends an empty row and returns its index.
  int append_row();
  // Appends a row with these texts from column 0 whose cells the grid keeps in its
  // row store (StoredRows) instead of as one item each, and returns its index: for
  // listings of tens of thousands of rows. Such a row reads, writes, draws, prints
  // and saves exactly as any other; it is drawn from the store cell by cell as it
  // comes into view.
  int append_stored_row(const QStringList& texts = {});
  // Whether the row's cells live in the row store.
  bool stored_row(int row) const { return stored_index(row) >= 0; }
  bool insert_row(int row);  // the new empty row takes index `row` (row_count() appends)
  bool delete_row(int row);
  // Everything gone: no rows, columns, merges, sums, column kinds; fixed counts 0.
  void clear_grid();

  // --- cells ---
  // What a cell holds for a Qt item role, whether it lives in an item or in the
  // row store; invalid when it holds nothing for it.
  QVariant cell_data(int row, int column, int role) const;
  QString text(int row, int column) const;
  bool set_text(int row, int column, const QString& text);
  // Cell text read as platform::text::to_number reads it ("12元" reads 12, "x" 0).
  double number(int row, int column) const;
  // Written as platform::text::to_text writes numbers: 12.5, 3, -0.25.
  bool set_number(int row, int column, double value);
  // Empties the texts (and ticks) of a rectangle; formatting stays.
  bool clear_range(int top, int left, int bottom, int right);

  // On/off cells show a check box; the tick is independent of the text.
  bool set_check_cell(int row, int column, bool checked);
  bool is_check_cell(int row, int column) const;
  bool is_checked(int row, int column) const;
  bool set_checked(int row, int column, bool checked);

  bool set_picture(int row, int column, const QImage& picture);  // a null image removes it

  // --- current cell ---
  int current_row() const;  // -1 when none
  int current_column() const;
  // (-1, -1) clears the current cell.
  void set_current_cell(int row, int column);

  // --- editing ---
  bool editable() const { return editable_; }
  void set_editable(bool editable);
  bool read_only(int row, int column) const;
  bool set_read_only(int row, int column, bool read_only);
  bool set_range_read_only(int top, int left, int bottom, int right, bool read_only);
  bool cell_editable(int row, int column) const;

  // The kind of a cell's editor: the cell's own kind when set, else its column's,
  // else plain text. Drop-down items likewise: the cell's own list, else the column's.
  // The number editor takes digits, one point and a sign; the date editor writes
  // "2024年5月1日" and reads that, "2024-5-1" and "2024/5/1"; the drop-down writes
  // the chosen item (nothing chosen: the cell keeps its text).
  CellKind cell_kind(int row, int column) const;
  bool set_cell_kind(int row, int column, CellKind kind);
  CellKind column_kind(int column) const;
  bool set_column_kind(int column, CellKind kind);
  QStringList drop_down_items(int row, int column) const;
  bool set_cell_items(int row, int column, const QStringList& items);  // empty list: use the column's
  bool set_column_items(int column, const QStringList& items);
  // Opens the editor of a cell as a user's edit would (begin_edit first).
  bool open_editor(int row, int column);
  // The open editor widget, or null.
  QWidget* active_editor() const { return active_editor_.data(); }
  // Closes an open editor as Enter (keep) or Escape would, end_edit included; for a
  // program action that must not leave a typed value behind (a toolbar button may
  // take no focus, so the editor would stay open). Without an open editor, nothing.
  void finish_edit(bool keep);

  // --- merges ---
  bool merge(int top, int left, int bottom, int right);
  bool unmerge(int row, int column);         // the merge that starts at (row, column)
  QVector<CellRange> merged_ranges() const;  // row-major order of their top-left cells

  // --- formatting ---
  int alignment(int row, int column) const;  // kAlignDefault when none set
  bool set_alignment(int row, int column, int code);
  bool set_range_alignment(int top, int left, int bottom, int right, int code);
  int text_colour(int row, int column) const;  // kNoColour when none set
  bool set_text_colour(int row, int column, int colour);
  bool set_range_text_colour(int top, int left, int bottom, int right, int colour);
  int background(int row, int column) const;  // kNoColour when none set
  bool set_background(int row, int column, int colour);
  bool set_range_background(int top, int left, int bottom, int right, int colour);
  // The colour the grid paints cells that have none of their own.
  int grid_background() const;
  bool bold(int row, int column) const;
  bool set_bold(int row, int column, bool bold);
  bool set_range_bold(int top, int left, int bottom, int right, bool bold);
  // Face name and point size of a cell; an empty name or size <= 0 keeps the grid's.
  bool set_cell_font(int row, int column, const QString& name, double point_size);
  bool set_range_font(int top, int left, int bottom, int right, const QString& name, double point_size);
  QString cell_font_name(int row, int column) const;  // empty when the cell uses the grid's
  double cell_font_size(int row, int column) const;   // 0 when the cell uses the grid's
  // The font the cell is drawn with (grid font + cell face, size and bold).
  QFont effective_font(int row, int column) const;
  // Caption attribute: the cells are drawn like fixed header cells.
  bool caption(int row, int column) const;
  bool set_range_caption(int top, int left, int bottom, int right, bool caption);

  // Sizes in pixels; 0 hides the row or column and reads back as 0.
  int row_height(int row) const;
  bool set_row_height(int row, int height);
  int column_width(int column) const;
  bool set_column_width(int column, int width);
  // Columns 0, 1, … take the given per cents of the visible width (the viewport's),
  // rounded down; columns past the list keep their widths, per cents past the
  // columns are left unused.
  template <class Percents>
  void set_column_percents(const Percents& percents) {
    const int width = viewport()->width();
    int column = 0;
    for (const auto percent : percents) {
      if (column >= column_count()) break;
      set_column_width(column, static_cast<int>(width * static_cast<double>(percent) / 100.0));
      ++column;
    }
  }

  // --- column sums ---
  // Cell (row, column) shows the sum of source_column over rows first..last and
  // follows every change of those cells. Replaces a sum already set on that cell.
  bool set_sum_cell(int row, int column, int source_column, int first_row, int last_row, bool money = false);
  bool remove_sum_cell(int row, int column);
  QVector<SumCell> sum_cells() const { return sums_; }
  // Sums follow the user's edits at once and program writes lazily: when the event
  // loop runs next, when text() reads a sum cell, at end_update() and on saving.
  // Code that reads item texts directly (not through text()) right after writing
  // cells calls update_sums() first.
  void update_sums();

  // --- batches ---
  void begin_update();
  void end_update();

  // --- files ---
  // Saves everything listed in the format below; the file is replaced whole or not at all.
  [[nodiscard]] bool save_to_file(const QString& path);
  // Replaces the grid's content by a saved one; on failure the grid is unchanged.
  bool load_from_file(const QString& path);
  QString last_error() const { return last_error_; }

  // Grid file format, version 1 (QDataStream, Qt_6_0, big-endian):
  //   quint32 magic 0x54475244 ("TGRD"), quint16 version = 1
  //   qint32 rows, columns, fixed_rows, fixed_columns; bool editable
  //   columns x qint32 width (0 hidden); rows x qint32 height (0 hidden)
  //   columns x (qint8 kind, QStringList items)
  //   qint32 n, n x (qint32 top, left, bottom, right)               merges
  //   qint32 n, n x (qint32 row, column, source_column, first, last) sums
  //   qint32 n, n x cell, for every cell that differs from an empty default cell:
  //     qint32 row, column; QString text; qint32 text_colour, background (-1 none);
  //     qint8 alignment; bool bold; QString font_name; double font_size (0 none);
  //     bool read_only; bool caption; qint8 kind; QStringList items;
  //     qint8 check (-1 no check box, 0 off, 1 on)
  // A later version may append fields; a reader refuses versions it does not know.
  static constexpr quint32 kFileMagic = 0x54475244;
  static constexpr quint16 kFileVersion = 1;

 signals:
  void current_cell_changed(int row, int column, int previous_row, int previous_column);
  void begin_edit(int row, int column, bool* allow);
  void end_edit(int row, int column, bool accepted);
  void double_clicked(int row, int column);
  // Windows key code (see windows_key_code) and Qt modifiers, before the grid's own handling.
  void key_down(int key_code, int modifiers);
  // A typed character (13 for Enter, 27 for Escape, 8 for Backspace).
  void character(int code);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  friend class GridDelegate;
  QTableWidgetItem* cell(int row, int column);  // created when missing; null outside the grid
  // The row's index in the row store, or -1 when its cells are items.
  int stored_index(int row) const;
  // Whether the cell holds anything at all (an item, or a stored row's cell).
  bool has_cell(int row, int column) const;
  // A program write of one role, raising no event; false outside the grid.
  bool write_cell(int row, int column, int role, const QVariant& value);
  // The user's edit of a stored row's cell, followed as an item's change is.
  void user_wrote(int row, int column, int role, const QVariant& value);
  void forget_stored_rows(int from, int to);  // rows [from, to) leave the grid
  bool valid(int row, int column) const;
  bool valid_range(int top, int left, int bottom, int right) const;
  template <typename F>
  bool for_range(int top, int left, int bottom, int right, F f);
  void write_quietly(QTableWidgetItem* item, int role, const QVariant& value);
  void refresh();
  void update_font(int row, int column);
  bool feeds_sum(int row, int column) const;
  bool recompute_sum(const SumCell& sum);  // true when the shown sum changed
  void mark_sums_dirty();
  bool is_sum_cell(int row, int column) const;
  CellKind own_kind(int row, int column) const;      // the cell's own, not its column's
  QStringList own_items(int row, int column) const;  // likewise
  void on_item_changed(QTableWidgetItem* item);
  void shift_sums_inserted(int row);
  void shift_sums_removed(int row);
  bool header_style(int row, int column) const;

  int fixed_rows_ = 0;
  int fixed_columns_ = 0;
  bool editable_ = true;
  int update_depth_ = 0;
  bool committed_ = false;
  int editing_row_ = -1;
  int editing_column_ = -1;
  QPointer<QWidget> active_editor_;
  QVector<CellKind> column_kinds_;
  QVector<QStringList> column_items_;
  QVector<SumCell> sums_;
  bool sums_dirty_ = false;
  QTimer sum_timer_;
  QString last_error_;
  StoredRows* stored_ = nullptr;
  // The row store index of every grid row (-1: items); empty while no row is stored.
  QVector<int> stored_row_;
};

}  // namespace platform::ui
