/*
 * Shows a table whose cells carry text, formatting and an editor kind, and keeps running column
 * totals in it. A row lives in ordinary table items or, when added by append_stored_row, in the
 * row store; stored_row_ maps table rows to store slots, and cell_data and write_cell hide the
 * difference. Program writes block the model's signals, so the writing methods repaint and mark
 * sums themselves, while user edits come through GridDelegate and recount dependent sums at once.
 * Row numbers are kept in stored_row_, sums_ and the fixed counts, so lines must be added and
 * removed through the grid's own methods.
 */
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "platform/text/dates.h"
#include "platform/text/money_total.h"
#include "platform/text/numbers.h"
#include "platform/ui/item_view_focus.h"
#include "platform/ui/date_box.h"
#include "platform/ui/number_box.h"
#include "platform/ui/stored_rows.h"

namespace platform::ui {

namespace {

// Cell properties kept beside Qt's own roles, so that what the business code set can
// be read back and saved exactly (Qt's font and alignment roles are derived from them).
enum Role : int {
  // Numbered above Qt::UserRole so they cannot clash with the roles Qt reads itself. An unset
  // property is an empty QVariant, which converts to false, 0 or empty text when read.
  kReadOnlyRole = Qt::UserRole + 1,
  kKindRole,
  kItemsRole,
  kCaptionRole,
  kAlignRole,
  kBoldRole,
  kFontNameRole,
  kFontSizeRole,
};

// Bounds the rounds in update_sums. Sums are recounted in list order, so a sum that reads one
// listed after it needs a further round to see the new value.
constexpr int kMaxSumChain = 16;

// Cells hold text, not numbers: set_number writes through this function and number() reads back
// through read_number.
QString format_number(double value) { return platform::text::to_text(value); }

double read_number(const QString& text) { return platform::text::to_number(text); }

// Drops the time of day. Text that does not parse gives an invalid QDate, which setEditorData
// tests for.
QDate read_date(const QString& text) {
  QDateTime value;
  return platform::text::parse_date_text(text, &value) ? value.date() : QDate();
}

// The codes speak of the horizontal side alone, so vertical centring is added to each. A code
// outside the three named ones is drawn as left.
Qt::Alignment qt_alignment(int code) {
  switch (code) {
    case kAlignLeft:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case kAlignCentre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case kAlignRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// Red sits in the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023. Each part is cut to
// eight bits, so the result is never negative and negative numbers stay free to mean no colour.
int colour_number(int red, int green, int blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// Transparency is not carried: two colours that differ only in alpha give the same number.
int colour_number(const QColor& colour) {
  if (!colour.isValid()) return kNoColour;
  return colour_number(colour.red(), colour.green(), colour.blue());
}

// The reverse of colour_number: 33023 is 0x0080FF, which gives red 255, green 128, blue 0. Bits
// above the lowest 24 are ignored, and a negative number gives an invalid QColor.
QColor colour_from_number(int number) {
  if (number < 0) return {};
  return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// Turns a Qt key into the Windows virtual key code that key_down reports. Several Qt keys may
// share one code, so the mapping cannot be reversed.
int windows_key_code(int qt_key) {
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return qt_key;  // same codes as ASCII
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;
  // Both numberings run without gaps here, so an offset is enough: F5 is 112 + 4 = 116.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    // Qt reports Tab pressed with Shift as a key of its own; it is the same key to Windows, and
    // the modifiers sent with key_down tell the two apart.
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_NumLock:
      return 144;
    case Qt::Key_ScrollLock:
      return 145;
    case Qt::Key_Semicolon:
      return 186;
    case Qt::Key_Equal:
      return 187;
    case Qt::Key_Comma:
      return 188;
    case Qt::Key_QuoteLeft:
      return 192;
    // These two get the numeric pad's codes, while minus, full stop and slash below get those of
    // the main keyboard.
    case Qt::Key_Asterisk:
      return 106;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 189;
    case Qt::Key_Period:
      return 190;
    case Qt::Key_Slash:
      return 191;
    default:
      // Zero means the key has no code in this table; keyPressEvent still emits key_down with it.
      return 0;
  }
}

// Paints fixed and caption cells in header style and builds the editor that the
// cell's kind asks for.
class GridDelegate : public QStyledItemDelegate {
 public:
  // The grid is also the QObject parent: setItemDelegate takes no ownership, and this way the
  // delegate is deleted with the grid it points to.
  explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // Chooses by the resolved kind, where a cell's own kind goes before its column's. The editor is
  // noted in active_editor_ so that finish_edit can commit or drop it from code.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = nullptr;
    switch (grid_->cell_kind(index.row(), index.column())) {
      case CellKind::kNumber: {
        auto* line = new QLineEdit(parent);
        take_numbers_only(line);
        editor = line;
        break;
      }
      case CellKind::kDate: {
        auto* date = new QDateEdit(parent);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // The cell keeps the date it showed when its calendar is closed by Escape
        // after a few arrows; the cell's own commit (Enter, leaving) writes it.
        take_dates(date);
        editor = date;
        break;
      }
      case CellKind::kDropDown: {
        auto* combo = new QComboBox(parent);
        combo->addItems(grid_->drop_down_items(index.row(), index.column()));
        editor = combo;
        break;
      }
      // Plain text cells land here, and so does a kind without a case of its own.
      default:
        editor = new QLineEdit(parent);
        break;
    }
    // The editor takes the font the cell is drawn with, so the text keeps its look when editing
    // starts.
    editor->setFont(grid_->effective_font(index.row(), index.column()));
    grid_->active_editor_ = editor;
    return editor;
  }

  // Reads through Grid::text, not through the index: a stored row has no table item, so its index
  // would give nothing.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = grid_->text(index.row(), index.column());
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
      const QDate value = read_date(text);
      // An empty or unreadable cell opens on today's date, since a date editor always holds some
      // date.
      date->setDate(value.isValid() ? value : platform::text::today());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // Text that is not among the items gives index -1, so the box opens with nothing chosen and
      // setModelData then leaves the cell alone.
      combo->setCurrentIndex(combo->findText(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
    }
  }

  // Reduces each editor to text and writes it by the path its row needs. An item row goes through
  // the model, whose signal reaches on_item_changed; a stored row has no such signal, so
  // user_wrote does that work.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QString text;
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
      text = platform::text::date_text(QDateTime(date->date(), QTime(0, 0)));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      if (combo->currentIndex() < 0) return;  // nothing chosen: the cell keeps its text
      text = combo->currentText();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      text = line->text();
    }
    // Unchanged text is not written, so merely opening and leaving an editor starts no recount.
    if (text == grid_->text(index.row(), index.column())) return;
    if (grid_->stored_index(index.row()) >= 0) {
      grid_->user_wrote(index.row(), index.column(), Qt::EditRole, text);
    } else {
      model->setData(index, text, Qt::EditRole);
    }
  }

  // A stored row's check box is ticked in the row store.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const int stored = grid_->stored_index(index.row());
    // Item rows keep Qt's own handling, which toggles the item and raises itemChanged.
    if (stored < 0) return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Remembered so that a real toggle can be told from an event that was merely handled.
    const QVariant before = grid_->cell_data(index.row(), index.column(), Qt::CheckStateRole);
    // The base class reads and toggles the check state through the model and index it is given, so
    // it gets the store's; the option still describes the cell's place in the grid.
    if (!QStyledItemDelegate::editorEvent(event, grid_->stored_, option,
                                          grid_->stored_->index(stored, index.column())))
      return false;
    const QVariant after = grid_->stored_->value(stored, index.column(), Qt::CheckStateRole);
    if (after != before) {
      // Put back, then written as the user's change, as an item's would be.
      grid_->stored_->set_value(stored, index.column(), Qt::CheckStateRole, before);
      grid_->user_wrote(index.row(), index.column(), Qt::CheckStateRole, after);
    }
    return true;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // A stored row's cell is drawn from the row store, only when it is in view.
    // The check box of a stored cell is placed from the row store's own index.
    if (index.model() == grid_->stored_) {
      QStyledItemDelegate::initStyleOption(option, index);
      return;
    }
    // Text, colours, font and check state of a stored row come from its store slot, as the table
    // has no item to ask.
    const int stored = grid_->stored_index(index.row());
    if (stored >= 0) {
      QStyledItemDelegate::initStyleOption(option, grid_->stored_->index(stored, index.column()));
      // The base call filled the option from the store's index; the view's own index is put in so
      // the option names the grid cell being drawn.
      option->index = index;
    } else {
      QStyledItemDelegate::initStyleOption(option, index);
    }
    // A background set on the cell wins; header colour only fills in where a fixed or caption cell
    // has none.
    if (option->backgroundBrush.style() == Qt::NoBrush && grid_->header_style(index.row(), index.column())) {
      option->backgroundBrush = grid_->palette().brush(QPalette::Button);
    }
  }

 private:
  Grid* grid_;
};

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
  // Qt's headers stay hidden because the fixed rows and columns, ordinary cells drawn in header
  // style, take their place.
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setItemDelegate(new GridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  // Sorting would move the table's items while stored_row_, sums_ and the fixed rows still went by
  // the old row numbers.
  setSortingEnabled(false);
  setWordWrap(false);
  connect(this, &QTableWidget::currentCellChanged, this, &Grid::current_cell_changed);
  connect(this, &QTableWidget::cellDoubleClicked, this, &Grid::double_clicked);
  // Program writes block this signal, so it is the user's edits of item rows that arrive here.
  connect(this, &QTableWidget::itemChanged, this, &Grid::on_item_changed);
  sum_timer_.setSingleShot(true);
  // With a zero interval the timer fires when control is back in the event loop, so a run of
  // writes in one slot ends in a single recount.
  sum_timer_.setInterval(0);
  connect(&sum_timer_, &QTimer::timeout, this, &Grid::update_sums);
}

Grid::~Grid() = default;

// ---------------------------------------------------------------- helpers

bool Grid::valid(int row, int column) const {
  return row >= 0 && column >= 0 && row < rowCount() && column < columnCount();
}

// Both corners belong to the range, so one cell is top == bottom and left == right. Reversed
// corners are refused, not swapped.
bool Grid::valid_range(int top, int left, int bottom, int right) const {
  return valid(top, left) && valid(bottom, right) && top <= bottom && left <= right;
}

// Makes the item on first use, so untouched cells cost nothing. Null means the cell is outside the
// grid or its row is in the store; a caller that has not ruled both out must test for it.
QTableWidgetItem* Grid::cell(int row, int column) {
  if (!valid(row, column) || stored_index(row) >= 0) return nullptr;
  if (QTableWidgetItem* existing = item(row, column)) return existing;
  auto* created = new QTableWidgetItem;
  // Placing a new item would otherwise raise itemChanged and look like an edit by the user.
  const QSignalBlocker blocker(model());
  setItem(row, column, created);
  return created;
}

// All or nothing: the range is checked before f runs, so a bad range changes no cell. The repaint
// comes once at the end, not per cell.
template <typename F>
bool Grid::for_range(int top, int left, int bottom, int right, F f) {
  if (!valid_range(top, left, bottom, right)) {
    last_error_ = QStringLiteral("cell range outside the grid");
    return false;
  }
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) f(r, c);
  }
  refresh();
  return true;
}

// With the model's signals blocked, on_item_changed does not run and the view does not learn of
// the change, so a caller up the chain has to call refresh().
void Grid::write_quietly(QTableWidgetItem* item, int role, const QVariant& value) {
  const QSignalBlocker blocker(model());
  item->setData(role, value);
}

// Gives the store slot of a row, or -1 for a row of items. The size test matters because
// stored_row_ stays empty while no stored row exists, and because it is briefly shorter than the
// table while a row is being added.
int Grid::stored_index(int row) const {
  return row >= 0 && row < stored_row_.size() && row < rowCount() ? stored_row_[row] : -1;
}

// A stored row counts as having every cell. Methods that remove a property ask this first, so that
// clearing an untouched cell does not create an item for it.
bool Grid::has_cell(int row, int column) const {
  return valid(row, column) && (stored_index(row) >= 0 || item(row, column));
}

// The common read path for both kinds of row. A cell with no item, or outside the grid, gives an
// empty QVariant, which callers turn into their default by converting it.
QVariant Grid::cell_data(int row, int column, int role) const {
  if (!valid(row, column)) return {};
  if (const int stored = stored_index(row); stored >= 0) return stored_->value(stored, column, role);
  const QTableWidgetItem* it = item(row, column);
  return it ? it->data(role) : QVariant();
}

// The common write path for both kinds of row. It neither repaints nor marks sums; callers do that
// once their whole change is made.
bool Grid::write_cell(int row, int column, int role, const QVariant& value) {
  if (!valid(row, column)) return false;
  if (const int stored = stored_index(row); stored >= 0) {
    stored_->set_value(stored, column, role, value);
  } else {
    write_quietly(cell(row, column), role, value);
  }
  return true;
}

// Does for stored rows what on_item_changed does for item rows: a write to the store raises no
// itemChanged, so the repaint and the immediate recount are asked for here.
void Grid::user_wrote(int row, int column, int role, const QVariant& value) {
  write_cell(row, column, role, value);
  refresh();
  if (update_depth_ == 0 && feeds_sum(row, column)) {
    mark_sums_dirty();
    update_sums();
  }
}

// Releases the slots of rows from up to, but not including, to, and closes the gap in the map.
// With stored_row_ {-1, 0, 1}, the call (1, 2) releases slot 0 and leaves {-1, 1}: slots are not
// renumbered. The caller must take the same rows out of the table.
void Grid::forget_stored_rows(int from, int to) {
  if (stored_row_.isEmpty()) return;
  to = std::min<int>(to, stored_row_.size());
  for (int r = from; r < to; ++r) {
    if (stored_row_[r] >= 0) stored_->release(stored_row_[r]);
  }
  if (from < to) stored_row_.remove(from, to - from);
  // With no stored row left the store starts afresh: a new listing does not
  // grow it further.
  if (std::none_of(stored_row_.cbegin(), stored_row_.cend(), [](int k) { return k >= 0; })) {
    stored_row_.clear();
    stored_->reset(columnCount());
  }
}

// Silent within a batch, because end_update repaints everything once.
void Grid::refresh() {
  if (update_depth_ == 0) viewport()->update();
}

bool Grid::header_style(int row, int column) const {
  if (row < fixed_rows_ || column < fixed_columns_) return true;
  return cell_data(row, column, kCaptionRole).toBool();
}

// Rebuilds Qt's font role from the three font properties, so it has to run after any of them
// changes.
void Grid::update_font(int row, int column) {
  const QString name = cell_data(row, column, kFontNameRole).toString();
  const double size = cell_data(row, column, kFontSizeRole).toDouble();
  const bool is_bold = cell_data(row, column, kBoldRole).toBool();
  // With nothing set, the font role is removed, and the cell goes on following the grid's font if
  // that changes later.
  if (name.isEmpty() && size <= 0 && !is_bold) {
    write_cell(row, column, Qt::FontRole, QVariant());
    return;
  }
  QFont f = font();
  if (!name.isEmpty()) f.setFamily(name);
  if (size > 0) f.setPointSizeF(size);
  // Once a cell has a font of its own, its weight comes from the cell's bold flag, not from the
  // grid's font.
  f.setBold(is_bold);
  write_cell(row, column, Qt::FontRole, f);
}

// ---------------------------------------------------------------- shape

void Grid::set_row_count(int rows) {
  rows = std::max(rows, 0);
  // Slots of the rows about to go are released first. This may empty stored_row_, which is why it
  // is tested again before the resize below.
  if (rows < stored_row_.size()) forget_stored_rows(rows, stored_row_.size());
  setRowCount(rows);
  // Rows gained by growing are item rows, hence -1.
  if (!stored_row_.isEmpty()) stored_row_.resize(rows, -1);
  // A sum goes when its own cell goes. One whose source rows reach past the new end stays, since
  // recompute_sum stops at the last row.
  sums_.removeIf([rows](const SumCell& s) { return s.row >= rows; });
  mark_sums_dirty();
}

void Grid::set_column_count(int columns) {
  columns = std::max(columns, 0);
  setColumnCount(columns);
  if (stored_) stored_->set_column_count(columns);
  column_kinds_.resize(columns, CellKind::kDefault);
  column_items_.resize(columns);
  // Unlike rows, a lost source column ends the sum, as there is nothing left to add up.
  sums_.removeIf([columns](const SumCell& s) { return s.column >= columns || s.source_column >= columns; });
  mark_sums_dirty();
}

void Grid::set_fixed_rows(int rows) {
  // Not limited to the current row count, so the fixed part can be set before the rows are there.
  fixed_rows_ = std::max(rows, 0);
  refresh();
}

void Grid::set_fixed_columns(int columns) {
  fixed_columns_ = std::max(columns, 0);
  refresh();
}

int Grid::append_row() {
  const int row = rowCount();
  insertRow(row);
  // The map is kept up only while stored rows exist; empty means that every row is an item row.
  if (!stored_row_.isEmpty()) stored_row_.append(-1);
  return row;
}

int Grid::append_stored_row(const QStringList& texts) {
  if (!stored_) {
    // The store is made at the first stored row and belongs to the grid as its child.
    stored_ = new StoredRows(this);
    stored_->reset(columnCount());
  }
  // The first stored row starts the map, so the rows already there are entered as item rows. This
  // must precede insertRow, which raises rowCount: with two rows before, the map is {-1, -1}, and
  // the new slot follows as the third entry.
  if (stored_row_.isEmpty()) stored_row_.resize(rowCount(), -1);
  const int row = rowCount();
  insertRow(row);
  stored_row_.append(stored_->append(texts));
  // A sum's range may reach past the last row, so an appended line can fall into it.
  mark_sums_dirty();
  return row;
}

// A row equal to rowCount() is allowed and adds the line at the end.
bool Grid::insert_row(int row) {
  if (row < 0 || row > rowCount()) {
    last_error_ = QStringLiteral("row outside the grid");
    return false;
  }
  insertRow(row);
  if (!stored_row_.isEmpty()) stored_row_.insert(row, -1);
  // A line put inside the fixed block widens it: with two fixed rows, inserting at 1 makes three,
  // while inserting at 2 leaves two.
  if (row < fixed_rows()) ++fixed_rows_;
  shift_sums_inserted(row);
  mark_sums_dirty();
  return true;
}

bool Grid::delete_row(int row) {
  if (row < 0 || row >= rowCount()) {
    last_error_ = QStringLiteral("row outside the grid");
    return false;
  }
  // The map entry goes together with the table row; otherwise the rows below would read their
  // neighbours' slots.
  forget_stored_rows(row, row + 1);
  removeRow(row);
  if (row < fixed_rows()) --fixed_rows_;
  shift_sums_removed(row);
  mark_sums_dirty();
  return true;
}

void Grid::clear_grid() {
  if (!stored_row_.isEmpty()) forget_stored_rows(0, stored_row_.size());
  // Spans belong to the view, not to the items, so clear() does not remove them.
  clearSpans();
  clear();
  setRowCount(0);
  setColumnCount(0);
  fixed_rows_ = 0;
  fixed_columns_ = 0;
  column_kinds_.clear();
  column_items_.clear();
  sums_.clear();
}

// ---------------------------------------------------------------- cells

QString Grid::text(int row, int column) const {
  // Recounts are lazy, so reading a sum cell brings it up to date first. Within a batch
  // update_sums does nothing, and the last computed text is returned.
  if (sums_dirty_ && is_sum_cell(row, column)) const_cast<Grid*>(this)->update_sums();
  return cell_data(row, column, Qt::DisplayRole).toString();
}

bool Grid::set_text(int row, int column, const QString& value) {
  if (!write_cell(row, column, Qt::DisplayRole, value)) {
    last_error_ = QStringLiteral("cell outside the grid");
    return false;
  }
  refresh();
  // Only marks the sums: a program filling many cells pays for one recount later, whereas a user's
  // edit is recounted at once.
  if (feeds_sum(row, column)) mark_sums_dirty();
  return true;
}

// Goes through text(), so the number of a sum cell is brought up to date as well.
double Grid::number(int row, int column) const { return read_number(text(row, column)); }

bool Grid::set_number(int row, int column, double value) {
  return set_text(row, column, format_number(value));
}

// Empties text and ticks but keeps colours, fonts, kinds and the read-only flag.
bool Grid::clear_range(int top, int left, int bottom, int right) {
  const bool done = for_range(top, left, bottom, right, [this](int r, int c) {
    if (!has_cell(r, c)) return;
    write_cell(r, c, Qt::DisplayRole, QString());
    // Unticked, not removed: a cell without any check state would stop being a check cell.
    if (is_check_cell(r, c)) write_cell(r, c, Qt::CheckStateRole, static_cast<int>(Qt::Unchecked));
  });
  if (done) mark_sums_dirty();
  return done;
}

// Also turns a plain cell into a check cell, and set_checked does the same since it calls this.
bool Grid::set_check_cell(int row, int column, bool checked) {
  if (stored_index(row) >= 0 && valid(row, column)) {
    // A stored cell with a check state is a check cell, not edited as text.
    write_cell(row, column, Qt::CheckStateRole, static_cast<int>(checked ? Qt::Checked : Qt::Unchecked));
    refresh();
    return true;
  }
  QTableWidgetItem* it = cell(row, column);
  if (!it) {
    last_error_ = QStringLiteral("cell outside the grid");
    return false;
  }
  // Changing an item's flags or check state raises itemChanged, which would pass for a user's
  // edit.
  const QSignalBlocker blocker(model());
  // Without the editable flag Qt opens no text editor over the box.
  it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
  it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  refresh();
  return true;
}

bool Grid::is_check_cell(int row, int column) const {
  // Having a check state at all is what makes a check cell, ticked or not.
  return cell_data(row, column, Qt::CheckStateRole).isValid();
}

bool Grid::is_checked(int row, int column) const {
  return cell_data(row, column, Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool Grid::set_checked(int row, int column, bool checked) { return set_check_cell(row, column, checked); }

bool Grid::set_picture(int row, int column, const QImage& picture) {
  if (!write_cell(row, column, Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture))) {
    last_error_ = QStringLiteral("cell outside the grid");
    return false;
  }
  refresh();
  return true;
}

// ---------------------------------------------------------------- current cell

int Grid::current_row() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

int Grid::current_column() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.column() : -1;
}

void Grid::set_current_cell(int row, int column) {
  if (!valid(row, column)) {
    // A place outside the grid clears the current cell instead of being ignored, and current_row()
    // then gives -1.
    setCurrentIndex(QModelIndex());
    return;
  }
  setCurrentCell(row, column);
}

// ---------------------------------------------------------------- editing

void Grid::set_editable(bool value) { editable_ = value; }

bool Grid::read_only(int row, int column) const { return cell_data(row, column, kReadOnlyRole).toBool(); }

bool Grid::set_read_only(int row, int column, bool value) {
  return set_range_read_only(row, column, row, column, value);
}

bool Grid::set_range_read_only(int top, int left, int bottom, int right, bool value) {
  return for_range(top, left, bottom, right, [this, value](int r, int c) {
    // A cell that was never made is writable already, so nothing is created for it.
    if (!value && !has_cell(r, c)) return;
    write_cell(r, c, kReadOnlyRole, value ? QVariant(true) : QVariant());
  });
}

bool Grid::is_sum_cell(int row, int column) const {
  for (const SumCell& s : sums_) {
    if (s.row == row && s.column == column) return true;
  }
  return false;
}

// The one test for whether the user may change a cell; edit() asks it for text and check cells
// alike. Program writes do not pass through it.
bool Grid::cell_editable(int row, int column) const {
  return editable_ && valid(row, column) && row >= fixed_rows_ && column >= fixed_columns_ &&
         !read_only(row, column) && !is_sum_cell(row, column);
}

CellKind Grid::own_kind(int row, int column) const {
  // An unset role converts to 0, and set_cell_kind stores kDefault as unset, so kDefault has to
  // remain the enumerator with value 0.
  return static_cast<CellKind>(cell_data(row, column, kKindRole).toInt());
}

QStringList Grid::own_items(int row, int column) const {
  return cell_data(row, column, kItemsRole).toStringList();
}

// The cell's own kind comes first, then the column's, then plain text, so kDefault is never
// returned.
CellKind Grid::cell_kind(int row, int column) const {
  if (!valid(row, column)) return CellKind::kText;
  if (const CellKind own = own_kind(row, column); own != CellKind::kDefault) return own;
  const CellKind by_column = column_kind(column);
  return by_column == CellKind::kDefault ? CellKind::kText : by_column;
}

bool Grid::set_cell_kind(int row, int column, CellKind kind) {
  if (!write_cell(row, column, kKindRole,
                  kind == CellKind::kDefault ? QVariant() : QVariant(static_cast<int>(kind)))) {
    last_error_ = QStringLiteral("cell outside the grid");
    return false;
  }
  return true;
}

CellKind Grid::column_kind(int column) const {
  return column >= 0 && column < column_kinds_.size() ? column_kinds_[column] : CellKind::kDefault;
}

bool Grid::set_column_kind(int column, CellKind kind) {
  if (column < 0 || column >= columnCount()) {
    last_error_ = QStringLiteral("column outside the grid");
    return false;
  }
  // The list may be shorter than the grid, as column_kind treats a column beyond its end as
  // default.
  column_kinds_.resize(columnCount(), CellKind::kDefault);
  column_kinds_[column] = kind;
  return true;
}

QStringList Grid::drop_down_items(int row, int column) const {
  if (!valid(row, column)) return {};
  // An empty own list means none was set, so the column's items apply; a cell cannot override them
  // with an empty list.
  if (const QStringList own = own_items(row, column); !own.isEmpty()) return own;
  return column < column_items_.size() ? column_items_[column] : QStringList();
}

bool Grid::set_cell_items(int row, int column, const QStringList& items) {
  if (items.isEmpty() && valid(row, column) && !has_cell(row, column)) return true;
  if (!write_cell(row, column, kItemsRole, items.isEmpty() ? QVariant() : QVariant(items))) {
    last_error_ = QStringLiteral("cell outside the grid");
    return false;
  }
  return true;
}

bool Grid::set_column_items(int column, const QStringList& items) {
  if (column < 0 || column >= columnCount()) {
    last_error_ = QStringLiteral("column outside the grid");
    return false;
  }
  column_items_.resize(columnCount());
  column_items_[column] = items;
  return true;
}

bool Grid::open_editor(int row, int column) {
  if (!valid(row, column)) return false;
  const QModelIndex index = model()->index(row, column);
  setCurrentIndex(index);
  // AllEditTriggers marks the program's request: it passes whatever triggers the user has, but
  // cell_editable and the begin_edit handler can still refuse.
  return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// Stands in front of Qt's edit() to ask permission and report the result. A text edit sends
// begin_edit, opens the editor, and closeEditor sends end_edit; a check cell has no editor and
// sends end_edit only when its tick has changed.
bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // While an editor is open, the call goes straight to Qt, so no second begin_edit is sent.
  if (!index.isValid() || state() == QAbstractItemView::EditingState) {
    return QTableWidget::edit(index, trigger, event);
  }
  const int row = index.row();
  const int column = index.column();
  if (is_check_cell(row, column)) {
    // Returning before Qt sees the event is what keeps a read-only box from being ticked.
    if (!cell_editable(row, column)) return false;
    const bool before = is_checked(row, column);
    const bool result = QTableWidget::edit(index, trigger, event);
    // The tick may have run handlers that changed the grid, so the cell is tested again before it
    // is read.
    if (valid(row, column) && is_check_cell(row, column) && is_checked(row, column) != before) {
      emit end_edit(row, column, true);
    }
    return result;
  }
  const bool starts = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
  // Qt also calls edit() for events that open no editor, such as a plain click; those must not
  // send begin_edit.
  if (!starts) return QTableWidget::edit(index, trigger, event);
  if (!cell_editable(row, column)) return false;
  bool allow = true;
  // A persistent index follows its cell. If the handler for row 3 deletes row 1, place.row()
  // becomes 2 and the edit is dropped.
  const QPersistentModelIndex place(index);
  emit begin_edit(row, column, &allow);
  // The handler may have changed the grid: a removed or moved line is not edited
  // (another line has taken its index), and the cell may have become read-only.
  if (!allow || !place.isValid() || place.row() != row || place.column() != column) return false;
  if (!cell_editable(row, column) || is_check_cell(row, column)) return false;
  // closeEditor reads these to know which cell to report, and committed_ must not carry over from
  // an earlier edit.
  editing_row_ = row;
  editing_column_ = column;
  committed_ = false;
  // The index is made afresh, as the one passed in may be stale after the handler.
  const bool opened = QTableWidget::edit(model()->index(row, column), trigger, event);
  if (!opened) {
    // No editor opened, so no end_edit may follow: closeEditor stays silent while the row is -1.
    editing_row_ = editing_column_ = -1;
    active_editor_ = nullptr;
  }
  return opened;
}

// Typing where no editor opens does nothing: Qt would jump to a cell starting
// with the typed letter, moving the current cell behind the program's back.
void Grid::keyboardSearch(const QString&) {}

// Ends an edit from code and does nothing when none is open. Committing has to come first, as it
// writes the text and sets the flag that closeEditor reports as accepted.
void Grid::finish_edit(bool keep) {
  QWidget* editor = active_editor_.data();
  if (!editor) return;
  if (keep) commitData(editor);
  closeEditor(editor,
              keep ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
}

void Grid::commitData(QWidget* editor) {
  // Closing by Escape does not come through here, so this flag tells an accepted edit from an
  // abandoned one. It says that a commit took place, not that the text changed.
  committed_ = true;
  QTableWidget::commitData(editor);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  // Copied and reset before end_edit is sent, because its handler may open another editor, which
  // fills these same fields.
  const int row = editing_row_;
  const int column = editing_column_;
  const bool accepted = committed_;
  editing_row_ = editing_column_ = -1;
  active_editor_ = nullptr;
  committed_ = false;
  if (row >= 0) emit end_edit(row, column, accepted);
}

void Grid::keyPressEvent(QKeyEvent* event) {
  // Sent before the grid acts on the key, so a handler still sees the old current cell.
  emit key_down(windows_key_code(event->key()), static_cast<int>(event->modifiers()));
  const QString typed = event->text();
  // Keys such as the arrows have no text and send no character; of longer text only the first
  // UTF-16 unit is sent.
  if (!typed.isEmpty()) emit character(typed.at(0).unicode());
  QTableWidget::keyPressEvent(event);
}

void Grid::focusInEvent(QFocusEvent* event) {
  focus_in_keeping_no_current(this, [this, event] { QTableWidget::focusInEvent(event); });
}

// What is painted (on screen, grabbed for a picture) shows the sums as they are now,
// whether or not the event loop has run since the last write.
void Grid::paintEvent(QPaintEvent* event) {
  // A sum that changes here asks for one more paint through refresh(). That paint finds the sums
  // already up to date, so it does not go on.
  update_sums();
  QTableWidget::paintEvent(event);
}

void Grid::on_item_changed(QTableWidgetItem* changed) {
  if (update_depth_ > 0 || !changed) return;
  // The user sees the sum follow the edit at once.
  if (feeds_sum(changed->row(), changed->column())) {
    mark_sums_dirty();
    update_sums();
  }
}

// ---------------------------------------------------------------- merges

bool Grid::merge(int top, int left, int bottom, int right) {
  if (!valid_range(top, left, bottom, right)) {
    last_error_ = QStringLiteral("cell range outside the grid");
    return false;
  }
  // Qt does not resolve overlapping spans: an overlapped merge gives way.
  for (const CellRange& m : merged_ranges()) {
    // Ranges include both ends, so sharing one cell is enough: 0,0 to 1,1 and 1,1 to 2,2 overlap
    // at 1,1, and the older merge is dissolved.
    if (m.top <= bottom && top <= m.bottom && m.left <= right && left <= m.right)
      setSpan(m.top, m.left, 1, 1);
  }
  // Qt does not accept a span of one cell, so merging a single cell does no more than dissolve
  // what overlapped it.
  if (top != bottom || left != right) setSpan(top, left, bottom - top + 1, right - left + 1);
  return true;
}

bool Grid::unmerge(int row, int column) {
  if (!valid(row, column)) return false;
  if (rowSpan(row, column) == 1 && columnSpan(row, column) == 1) return false;
  setSpan(row, column, 1, 1);
  return true;
}

// Qt offers no list of spans, so the whole table is walked and each span is reported once, with
// inclusive corners: two rows by two columns at 1,1 gives 1,1 to 2,2.
QVector<CellRange> Grid::merged_ranges() const {
  QVector<CellRange> ranges;
  QSet<quint64> covered;
  const int rows = rowCount();
  const int columns = columnCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int rs = rowSpan(r, c);
      const int cs = columnSpan(r, c);
      if (rs == 1 && cs == 1) continue;
      // Packs row and column into one key, the row in the upper 32 bits, so no two cells share a
      // key.
      const quint64 key = (quint64(r) << 32) | quint32(c);
      if (covered.contains(key)) continue;
      // Row-major order meets a span first at its top-left cell.
      ranges.push_back({r, c, r + rs - 1, c + cs - 1});
      for (int rr = r; rr < r + rs; ++rr) {
        for (int cc = c; cc < c + cs; ++cc) covered.insert((quint64(rr) << 32) | quint32(cc));
      }
    }
  }
  return ranges;
}

// ---------------------------------------------------------------- formatting

int Grid::alignment(int row, int column) const { return cell_data(row, column, kAlignRole).toInt(); }

bool Grid::set_alignment(int row, int column, int code) {
  return set_range_alignment(row, column, row, column, code);
}

bool Grid::set_range_alignment(int top, int left, int bottom, int right, int code) {
  // Checked before the range, so an unknown code changes nothing.
  if (code < kAlignDefault || code > kAlignRight) {
    last_error_ = QStringLiteral("unknown alignment code");
    return false;
  }
  return for_range(top, left, bottom, right, [this, code](int r, int c) {
    if (code == kAlignDefault && !has_cell(r, c)) return;
    // The code is kept beside Qt's flags because kAlignDefault and kAlignLeft look the same on
    // screen but must read back as different.
    write_cell(r, c, kAlignRole, code == kAlignDefault ? QVariant() : QVariant(code));
    write_cell(r, c, Qt::TextAlignmentRole,
               code == kAlignDefault ? QVariant() : QVariant(qt_alignment(code).toInt()));
  });
}

int Grid::text_colour(int row, int column) const {
  const QVariant brush = cell_data(row, column, Qt::ForegroundRole);
  // The colour is read back from the brush itself; no copy of the number is kept.
  return brush.isValid() ? colour_number(brush.value<QBrush>().color()) : kNoColour;
}

bool Grid::set_text_colour(int row, int column, int colour) {
  return set_range_text_colour(row, column, row, column, colour);
}

bool Grid::set_range_text_colour(int top, int left, int bottom, int right, int colour) {
  return for_range(top, left, bottom, right, [this, colour](int r, int c) {
    // A negative colour means none, and a cell that was never made has none already.
    if (colour < 0 && !has_cell(r, c)) return;
    write_cell(r, c, Qt::ForegroundRole,
               colour < 0 ? QVariant() : QVariant(QBrush(colour_from_number(colour))));
  });
}

int Grid::background(int row, int column) const {
  const QVariant brush = cell_data(row, column, Qt::BackgroundRole);
  return brush.isValid() ? colour_number(brush.value<QBrush>().color()) : kNoColour;
}

bool Grid::set_background(int row, int column, int colour) {
  return set_range_background(row, column, row, column, colour);
}

bool Grid::set_range_background(int top, int left, int bottom, int right, int colour) {
  return for_range(top, left, bottom, right, [this, colour](int r, int c) {
    if (colour < 0 && !has_cell(r, c)) return;
    write_cell(r, c, Qt::BackgroundRole,
               colour < 0 ? QVariant() : QVariant(QBrush(colour_from_number(colour))));
  });
}

int Grid::grid_background() const { return colour_number(palette().color(QPalette::Base)); }

bool Grid::bold(int row, int column) const { return cell_data(row, column, kBoldRole).toBool(); }

bool Grid::set_bold(int row, int column, bool value) {
  return set_range_bold(row, column, row, column, value);
}

bool Grid::set_range_bold(int top, int left, int bottom, int right, bool value) {
  return for_range(top, left, bottom, right, [this, value](int r, int c) {
    if (!value && !has_cell(r, c)) return;
    write_cell(r, c, kBoldRole, value ? QVariant(true) : QVariant());
    // Qt draws from its own font role, so it is rebuilt after the flag has been written.
    update_font(r, c);
  });
}

bool Grid::set_cell_font(int row, int column, const QString& name, double point_size) {
  return set_range_font(row, column, row, column, name, point_size);
}

bool Grid::set_range_font(int top, int left, int bottom, int right, const QString& name, double point_size) {
  return for_range(top, left, bottom, right, [&](int r, int c) {
    if (name.isEmpty() && point_size <= 0 && !has_cell(r, c)) return;
    // Name and size are replaced together: giving a name with size 0 also drops a size set
    // earlier.
    write_cell(r, c, kFontNameRole, name.isEmpty() ? QVariant() : QVariant(name));
    write_cell(r, c, kFontSizeRole, point_size > 0 ? QVariant(point_size) : QVariant());
    update_font(r, c);
  });
}

QString Grid::cell_font_name(int row, int column) const {
  return cell_data(row, column, kFontNameRole).toString();
}

double Grid::cell_font_size(int row, int column) const {
  return cell_data(row, column, kFontSizeRole).toDouble();
}

// Follows the rules of update_font but always gives a complete font, also for a cell with nothing
// set; the editors use it.
QFont Grid::effective_font(int row, int column) const {
  QFont f = font();
  const QString name = cell_font_name(row, column);
  const double size = cell_font_size(row, column);
  if (!name.isEmpty()) f.setFamily(name);
  if (size > 0) f.setPointSizeF(size);
  f.setBold(bold(row, column));
  return f;
}

bool Grid::caption(int row, int column) const { return cell_data(row, column, kCaptionRole).toBool(); }

bool Grid::set_range_caption(int top, int left, int bottom, int right, bool value) {
  return for_range(top, left, bottom, right, [this, value](int r, int c) {
    if (!value && !has_cell(r, c)) return;
    write_cell(r, c, kCaptionRole, value ? QVariant(true) : QVariant());
  });
}

int Grid::row_height(int row) const {
  if (row < 0 || row >= rowCount() || isRowHidden(row)) return 0;
  return rowHeight(row);
}

bool Grid::set_row_height(int row, int height) {
  if (row < 0 || row >= rowCount() || height < 0) {
    last_error_ = QStringLiteral("row outside the grid");
    return false;
  }
  // Height 0 hides the row and a positive height shows it again, which matches row_height() giving
  // 0 for a hidden row.
  setRowHidden(row, height == 0);
  if (height > 0) setRowHeight(row, height);
  return true;
}

int Grid::column_width(int column) const {
  if (column < 0 || column >= columnCount() || isColumnHidden(column)) return 0;
  return columnWidth(column);
}

bool Grid::set_column_width(int column, int width) {
  if (column < 0 || column >= columnCount() || width < 0) {
    last_error_ = QStringLiteral("column outside the grid");
    return false;
  }
  // As with rows, width 0 hides the column and a positive width brings it back.
  setColumnHidden(column, width == 0);
  if (width > 0) setColumnWidth(column, width);
  return true;
}

// ---------------------------------------------------------------- sums

bool Grid::set_sum_cell(int row, int column, int source_column, int first_row, int last_row, bool money) {
  if (!valid(row, column) || source_column < 0 || source_column >= columnCount() || first_row < 0 ||
      last_row < first_row) {
    last_error_ = QStringLiteral("sum cell outside the grid");
    return false;
  }
  // Only direct self-reference is refused here; a loop through several sum cells is cut off by the
  // round limit in update_sums.
  if (column == source_column && row >= first_row && row <= last_row) {
    last_error_ = QStringLiteral("a sum cell cannot sum itself");
    return false;
  }
  // Keeps one definition per cell, so two sums never write to the same place in turn.
  remove_sum_cell(row, column);
  sums_.push_back({row, column, source_column, first_row, last_row, money});
  mark_sums_dirty();
  return true;
}

bool Grid::remove_sum_cell(int row, int column) {
  // The definition goes but the text last shown stays, and the cell no longer counts as a sum cell
  // for cell_editable.
  return sums_.removeIf([row, column](const SumCell& s) { return s.row == row && s.column == column; }) > 0;
}

// Returns true only when the shown text changed; update_sums repeats its rounds on that answer.
bool Grid::recompute_sum(const SumCell& sum) {
  double total = 0;
  // The range may reach past the end of the grid, so it is cut for this count only and the sum
  // keeps its full range.
  const int last = std::min(sum.last_row, rowCount() - 1);
  for (int r = sum.first_row; r <= last; ++r) {
    if (has_cell(r, sum.source_column))
      total += read_number(cell_data(r, sum.source_column, Qt::DisplayRole).toString());
  }
  if (!valid(sum.row, sum.column)) return false;
  const QString value = sum.money ? platform::text::money_total_text(total) : format_number(total);
  // Compared as formatted text, so a difference too small to show does not count as a change.
  if (has_cell(sum.row, sum.column) && cell_data(sum.row, sum.column, Qt::DisplayRole).toString() == value)
    return false;
  write_cell(sum.row, sum.column, Qt::DisplayRole, value);
  refresh();
  return true;
}

// Looks at direct sources only; sums that read other sums are settled by the rounds in
// update_sums.
bool Grid::feeds_sum(int row, int column) const {
  for (const SumCell& s : sums_) {
    if (s.source_column == column && row >= s.first_row && row <= s.last_row) return true;
  }
  return false;
}

// Sums are brought up to date lazily: a fill of thousands of cells under a sum
// costs one recount, done when the event loop runs, when a sum cell is read, or at
// the end of a batch.
void Grid::mark_sums_dirty() {
  if (sums_.isEmpty()) return;
  sums_dirty_ = true;
  // Within a batch the flag alone is set, because end_update recounts anyway.
  if (update_depth_ == 0 && !sum_timer_.isActive()) sum_timer_.start();
}

void Grid::update_sums() {
  if (!sums_dirty_ || update_depth_ > 0) return;
  // Cleared before the recount, so that reading a sum cell meanwhile does not start another one.
  sums_dirty_ = false;
  // A sum may read another sum: repeat until nothing changes; a loop of sums
  // ends after a few rounds.
  for (int round = 0; round < kMaxSumChain; ++round) {
    bool changed = false;
    // recompute_sum stands on the left so that it runs for each sum; the other way round, the
    // first change would skip the rest of the round. If sum A reads B and B is listed after it,
    // round one updates B, round two A, and round three finds no change.
    for (const SumCell& s : std::as_const(sums_)) changed = recompute_sum(s) || changed;
    if (!changed) break;
  }
}

// Keeps sums on their lines. For a sum in row 5 over rows 1 to 4, inserting at 3 gives row 6 over
// 1 to 5. Inserting at 1 gives row 6 over 2 to 5, so the new line above the first source row is
// not counted.
void Grid::shift_sums_inserted(int row) {
  for (SumCell& s : sums_) {
    if (s.row >= row) ++s.row;
    if (row <= s.first_row) {
      ++s.first_row;
      ++s.last_row;
    } else if (row <= s.last_row) {
      ++s.last_row;
    }
  }
}

void Grid::shift_sums_removed(int row) {
  // Must come first: once the rows have moved up, the deleted line's number belongs to the line
  // below it.
  sums_.removeIf([row](const SumCell& s) { return s.row == row; });
  // For a sum in row 5 over rows 1 to 4, removing row 0 gives row 4 over 0 to 3, and removing row
  // 4 gives row 4 over 1 to 3.
  for (SumCell& s : sums_) {
    if (s.row > row) --s.row;
    if (row < s.first_row) {
      --s.first_row;
      --s.last_row;
    } else if (row <= s.last_row) {
      --s.last_row;
    }
  }
  // A range that lost its last line is now reversed, for example 2 to 1, and its sum is dropped.
  sums_.removeIf([](const SumCell& s) { return s.last_row < s.first_row; });
}

// ---------------------------------------------------------------- batches

void Grid::begin_update() {
  // Batches nest: the outermost one alone switches painting off, and each begin_update needs its
  // end_update.
  if (update_depth_++ == 0) setUpdatesEnabled(false);
}

void Grid::end_update() {
  // An end without a begin is ignored, so the depth never falls below zero.
  if (update_depth_ == 0) return;
  if (--update_depth_ == 0) {
    // The depth is already zero here, as update_sums refuses to run within a batch. Recounting
    // before painting is switched on lets the new cells and their totals appear together.
    update_sums();
    setUpdatesEnabled(true);
    viewport()->update();
  }
}

}  // namespace platform::ui
