// Saving a grid to a file and loading it back. The format is described in grid.h;
// saved grids ship as sample data, so a change of layout needs a new version number
// and a reader for the old one.
#include <QDataStream>
#include <QFile>

#include "platform/ui/grid.h"

#include "platform/files/files.h"

namespace platform::ui {

namespace {

// Writes a grid into one binary file and rebuilds it from there, with SavedGrid as the plain copy
// in between. Saving fills a SavedGrid from the live grid, streams it into memory and then writes
// the file; loading runs read_grid over the whole file before the live grid is touched. The order
// of fields is agreed only by the code that writes and the code that reads, so both must change
// together. Counts from the file are checked against this limit and against the bytes left.
constexpr qint64 kMaxCells = 20'000'000;

struct SavedCell {
  qint32 row = 0;
  qint32 column = 0;
  QString text;
  qint32 text_colour = kNoColour;
  qint32 background = kNoColour;
  qint8 alignment = kAlignDefault;
  bool bold = false;
  QString font_name;
  double font_size = 0;
  bool read_only = false;
  bool caption = false;
  qint8 kind = 0;
  QStringList items;
  qint8 check = -1;

  // True when the cell holds nothing but defaults, whatever its row and column; save_to_file
  // leaves such cells out. A property added to SavedCell must be tested here too, or a cell that
  // has only that property is lost on saving.
  bool is_default() const {
    return text.isEmpty() && text_colour < 0 && background < 0 && alignment == kAlignDefault && !bold &&
           font_name.isEmpty() && font_size <= 0 && !read_only && !caption && kind == 0 && items.isEmpty() &&
           check < 0;
  }
};

struct SavedGrid {
  qint32 rows = 0;
  qint32 columns = 0;
  qint32 fixed_rows = 0;
  qint32 fixed_columns = 0;
  bool editable = true;
  QVector<qint32> widths;
  QVector<qint32> heights;
  QVector<qint8> column_kinds;
  QVector<QStringList> column_items;
  QVector<CellRange> merges;
  QVector<SumCell> sums;
  QVector<SavedCell> cells;
};

// The order here is the file layout: operator>> must read the same fields in the same order, and
// kCellBytes must count them.
QDataStream& operator<<(QDataStream& out, const SavedCell& c) {
  return out << c.row << c.column << c.text << c.text_colour << c.background << c.alignment << c.bold
             << c.font_name << c.font_size << c.read_only << c.caption << c.kind << c.items << c.check;
}

// A text list as QDataStream writes it, read without trusting its count: Qt
// reserves room for the count it reads first, so a damaged count of four thousand
// million would ask for tens of gigabytes. Each text takes at least four bytes.
QDataStream& read_text_list(QDataStream& in, QStringList& list) {
  list.clear();
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok) return in;
  if (in.device() != nullptr && qint64(count) * 4 > in.device()->bytesAvailable()) {
    // The bad status stays on the stream, so later reads do nothing and read_grid ends with an
    // error.
    in.setStatus(QDataStream::ReadCorruptData);
    return in;
  }
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    QString text;
    in >> text;
    list.append(text);
  }
  return in;
}

QDataStream& operator>>(QDataStream& in, SavedCell& c) {
  in >> c.row >> c.column >> c.text >> c.text_colour >> c.background >> c.alignment >> c.bold >> c.font_name >>
      c.font_size >> c.read_only >> c.caption >> c.kind;
  // The item list goes through read_text_list and not through Qt's own operator, so that its count
  // is checked; check follows it, as written.
  return read_text_list(in, c.items) >> c.check;
}

bool in_grid(const SavedGrid& g, qint32 row, qint32 column) {
  return row >= 0 && column >= 0 && row < g.rows && column < g.columns;
}

// The fewest bytes one entry takes in a grid file: a row its height; a column its
// width, kind and (possibly empty) item list; a merge four numbers; a sum five;
// a cell every property with empty texts.
constexpr qint64 kRowBytes = 4;
constexpr qint64 kColumnBytes = 4 + 1 + 4;
constexpr qint64 kMergeBytes = 4 * 4;
constexpr qint64 kSumBytes = 5 * 4;
// Adds up to 42 bytes, so a count of 1,000 cells needs at least 42,000 bytes left in the file. It
// must stay a lower bound: a figure too high would refuse good files.
constexpr qint64 kCellBytes = 4 + 4 + 4 + 4 + 4 + 1 + 1 + 4 + 8 + 1 + 1 + 1 + 4 + 1;
const QString kClaimsTooMuch = QStringLiteral("grid file claims more than it holds");

bool bytes_left_for(QDataStream& in, qint64 bytes) {
  return in.device() == nullptr || bytes <= in.device()->bytesAvailable();
}

// Fills g and returns true only when everything was read and passed its checks. On false, error
// says why and g may be half filled, so the caller must not use it.
bool read_grid(QDataStream& in, SavedGrid& g, QString& error) {
  quint32 magic = 0;
  quint16 version = 0;
  in >> magic >> version;
  if (in.status() != QDataStream::Ok || magic != Grid::kFileMagic) {
    error = QStringLiteral("not a grid file");
    return false;
  }
  if (version != Grid::kFileVersion) {
    error = QStringLiteral("grid file version %1 is not supported").arg(version);
    return false;
  }
  in >> g.rows >> g.columns >> g.fixed_rows >> g.fixed_columns >> g.editable;
  // The product is taken in 64 bits because two large 32-bit counts would overflow. 20,000 rows by
  // 1,000 columns just pass; one row more is refused. Counting at least one column keeps the limit
  // on rows in a grid without columns.
  if (in.status() != QDataStream::Ok || g.rows < 0 || g.columns < 0 ||
      qint64(g.rows) * qint64(std::max(g.columns, 1)) > kMaxCells || g.fixed_rows < 0 ||
      g.fixed_rows > g.rows || g.fixed_columns < 0 || g.fixed_columns > g.columns) {
    error = QStringLiteral("grid file has a bad shape");
    return false;
  }
  // Every row and column takes bytes of its own in the file: a count the file's
  // size cannot hold is damage, refused before anything is made that large.
  if (!bytes_left_for(in, qint64(g.rows) * kRowBytes + qint64(g.columns) * kColumnBytes)) {
    error = kClaimsTooMuch;
    return false;
  }
  g.widths.resize(g.columns);
  for (qint32& w : g.widths) in >> w;
  g.heights.resize(g.rows);
  for (qint32& h : g.heights) in >> h;
  g.column_kinds.resize(g.columns);
  g.column_items.resize(g.columns);
  // The kind is read while the arguments are evaluated, so it comes off the stream before the
  // list, as save_to_file writes them.
  for (int c = 0; c < g.columns; ++c) read_text_list(in >> g.column_kinds[c], g.column_items[c]);

  // One count serves the three sections in turn. After a failed read QDataStream yields 0, so the
  // remaining loops are skipped and the status check at the end reports it.
  qint32 count = 0;
  in >> count;
  if (count < 0 || count > kMaxCells) return error = QStringLiteral("grid file is damaged"), false;
  if (!bytes_left_for(in, qint64(count) * kMergeBytes)) return error = kClaimsTooMuch, false;
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    qint32 top, left, bottom, right;
    in >> top >> left >> bottom >> right;
    // Both corners belong to the merge: with five rows, bottom may be 4 but not 5, and a merge of
    // a single cell passes.
    if (!in_grid(g, top, left) || !in_grid(g, bottom, right) || top > bottom || left > right) {
      return error = QStringLiteral("grid file has a merge outside the grid"), false;
    }
    g.merges.push_back({top, left, bottom, right});
  }
  in >> count;
  if (count < 0 || count > kMaxCells) return error = QStringLiteral("grid file is damaged"), false;
  if (!bytes_left_for(in, qint64(count) * kSumBytes)) return error = kClaimsTooMuch, false;
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    qint32 row, column, source, first, last;
    in >> row >> column >> source >> first >> last;
    if (!in_grid(g, row, column) || source < 0 || source >= g.columns || first < 0 || last < first) {
      return error = QStringLiteral("grid file has a sum outside the grid"), false;
    }
    g.sums.push_back({row, column, source, first, last});
  }
  in >> count;
  if (count < 0 || count > kMaxCells) return error = QStringLiteral("grid file is damaged"), false;
  if (!bytes_left_for(in, qint64(count) * kCellBytes)) return error = kClaimsTooMuch, false;
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    SavedCell c;
    in >> c;
    // load_from_file casts the cell's kind to CellKind as it stands, so a value out of range has
    // to be refused here; column kinds are clamped there instead.
    if (!in_grid(g, c.row, c.column) || c.alignment < kAlignDefault || c.alignment > kAlignRight ||
        c.kind < 0 || c.kind > static_cast<int>(CellKind::kDropDown)) {
      return error = QStringLiteral("grid file has a cell outside the grid"), false;
    }
    g.cells.push_back(std::move(c));
  }
  // The loops above stop on a bad status without setting an error; this turns a short or damaged
  // file into a failure.
  if (in.status() != QDataStream::Ok) {
    error = QStringLiteral("grid file is cut short");
    return false;
  }
  return true;
}

}  // namespace

bool Grid::save_to_file(const QString& path) {
  // Runs before any text is collected, so that whatever it changes in the cells is what gets
  // saved.
  update_sums();
  SavedGrid g;
  g.rows = rowCount();
  g.columns = columnCount();
  g.fixed_rows = fixed_rows();
  g.fixed_columns = fixed_columns();
  g.editable = editable_;
  for (int c = 0; c < g.columns; ++c) {
    g.widths.push_back(column_width(c));
    g.column_kinds.push_back(static_cast<qint8>(column_kind(c)));
    // column_items_ may be shorter than the column count; the columns past its end get an empty
    // list, because the reader expects one for each column.
    g.column_items.push_back(c < column_items_.size() ? column_items_[c] : QStringList());
  }
  for (int r = 0; r < g.rows; ++r) g.heights.push_back(row_height(r));
  g.merges = merged_ranges();
  g.sums = sums_;
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.columns; ++c) {
      if (!has_cell(r, c)) continue;
      SavedCell s;
      s.row = r;
      s.column = c;
      s.text = cell_data(r, c, Qt::DisplayRole).toString();
      s.text_colour = text_colour(r, c);
      s.background = background(r, c);
      s.alignment = static_cast<qint8>(alignment(r, c));
      s.bold = bold(r, c);
      s.font_name = cell_font_name(r, c);
      s.font_size = cell_font_size(r, c);
      s.read_only = read_only(r, c);
      s.caption = caption(r, c);
      s.kind = static_cast<qint8>(own_kind(r, c));
      s.items = own_items(r, c);
      // Three states: -1 is no check cell, 0 unticked, 1 ticked. An unticked check cell is
      // therefore not a default cell and is still saved.
      s.check = is_check_cell(r, c) ? (is_checked(r, c) ? 1 : 0) : -1;
      if (!s.is_default()) g.cells.push_back(std::move(s));
    }
  }

  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Fixes Qt's encoding whichever Qt the program is built with; load_from_file must set the same
  // version.
  out.setVersion(QDataStream::Qt_6_0);
  out << kFileMagic << kFileVersion;
  out << g.rows << g.columns << g.fixed_rows << g.fixed_columns << g.editable;
  for (qint32 w : g.widths) out << w;
  for (qint32 h : g.heights) out << h;
  for (int c = 0; c < g.columns; ++c) out << g.column_kinds[c] << g.column_items[c];
  // size() is 64 bits wide in Qt 6; without the cast eight bytes would go out where read_grid
  // takes four.
  out << qint32(g.merges.size());
  for (const CellRange& m : g.merges)
    out << qint32(m.top) << qint32(m.left) << qint32(m.bottom) << qint32(m.right);
  out << qint32(g.sums.size());
  for (const SumCell& s : g.sums) {
    out << qint32(s.row) << qint32(s.column) << qint32(s.source_column) << qint32(s.first_row)
        << qint32(s.last_row);
  }
  out << qint32(g.cells.size());
  for (const SavedCell& c : g.cells) out << c;
  if (out.status() != QDataStream::Ok) {
    last_error_ = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  // Whole or not at all: a failed save keeps the grid saved before.
  if (!platform::files::write_real_file(path, bytes)) {
    last_error_ = platform::files::last_error();
    return false;
  }
  return true;
}

// Returns false with last_error_ set, and the grid as it was, when the file cannot be opened or
// read_grid refuses it.
bool Grid::load_from_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    last_error_ = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  SavedGrid g;
  if (!read_grid(in, g, last_error_)) return false;

  // Nothing between this and end_update may return early, or the update would stay open.
  begin_update();
  clear_grid();
  setRowCount(g.rows);
  setColumnCount(g.columns);
  // Both lists are sized to the new column count before the loop below writes to them by index.
  column_kinds_.resize(g.columns);
  column_items_.resize(g.columns);
  fixed_rows_ = g.fixed_rows;
  fixed_columns_ = g.fixed_columns;
  editable_ = g.editable;
  for (int c = 0; c < g.columns; ++c) {
    // read_grid does not check the sizes, so a negative width such as -5 becomes 0 here; heights
    // are treated alike.
    set_column_width(c, std::max<qint32>(g.widths[c], 0));
    column_kinds_[c] = static_cast<CellKind>(std::clamp<int>(g.column_kinds[c], 0, 4));
    column_items_[c] = g.column_items[c];
  }
  for (int r = 0; r < g.rows; ++r) set_row_height(r, std::max<qint32>(g.heights[r], 0));
  // The text is set for each saved cell, the other properties only where they differ from the
  // defaults that is_default tests.
  for (const SavedCell& c : g.cells) {
    set_text(c.row, c.column, c.text);
    if (c.text_colour >= 0) set_text_colour(c.row, c.column, c.text_colour);
    if (c.background >= 0) set_background(c.row, c.column, c.background);
    if (c.alignment != kAlignDefault) set_alignment(c.row, c.column, c.alignment);
    if (c.bold) set_bold(c.row, c.column, true);
    // Either half is enough: a cell with a size but no font name passes the empty name along.
    if (!c.font_name.isEmpty() || c.font_size > 0) set_cell_font(c.row, c.column, c.font_name, c.font_size);
    if (c.read_only) set_read_only(c.row, c.column, true);
    if (c.caption) set_range_caption(c.row, c.column, c.row, c.column, true);
    if (c.kind != 0) set_cell_kind(c.row, c.column, static_cast<CellKind>(c.kind));
    if (!c.items.isEmpty()) set_cell_items(c.row, c.column, c.items);
    if (c.check >= 0) set_check_cell(c.row, c.column, c.check == 1);
  }
  for (const CellRange& m : g.merges) merge(m.top, m.left, m.bottom, m.right);
  sums_ = g.sums;
  end_update();
  return true;
}

}  // namespace platform::ui
