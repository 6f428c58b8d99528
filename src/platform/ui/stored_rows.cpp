/*
 * Keeps a table as flat arrays: one UTF-8 buffer per row, and per cell an end offset and a format
 * number, both found at row * columns_ + column. A cell's text runs from the end of the cell
 * before it to its own end, so a change to one text shifts the ends after it. Formats are shared
 * entries of format_table_ that are added but not altered, which lets many cells name the same
 * one. A view reads through data, which goes to value.
 */
#include "platform/ui/stored_rows.h"

#include <algorithm>

namespace platform::ui {

namespace {

bool is_text_role(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

}  // namespace

// Format 0, the empty one, must exist before any row does, because new and released cells refer to
// it.
StoredRows::StoredRows(QObject* parent) : QAbstractTableModel(parent) { format_table_.append(Format()); }

void StoredRows::reset(int columns) {
  beginResetModel();
  columns_ = std::max(columns, 0);
  // The vectors give their memory back: a list of every goods leaves much behind.
  std::vector<QByteArray>().swap(texts_);
  std::vector<quint32>().swap(ends_);
  std::vector<quint32>().swap(formats_);
  format_table_ = {Format()};
  // The remembered change names entries of the table just replaced, so it has to go with them.
  last_change_ = Change();
  endResetModel();
}

// Both per-cell arrays are laid out again because the row stride changes. With ends 2, 3 in a row,
// going to one column cuts the buffer to 2 bytes; going to four gives ends 2, 3, 3, 3, the new
// cells being empty.
void StoredRows::set_column_count(int columns) {
  columns = std::max(columns, 0);
  if (columns == columns_) return;
  beginResetModel();
  const int rows = static_cast<int>(texts_.size());
  std::vector<quint32> ends(static_cast<size_t>(rows) * columns, 0);
  std::vector<quint32> formats(static_cast<size_t>(rows) * columns, 0);
  const int kept = std::min(columns, columns_);
  for (int r = 0; r < rows; ++r) {
    const quint32 length = kept > 0 ? ends_[static_cast<size_t>(r) * columns_ + kept - 1] : 0;
    texts_[r].truncate(length);
    for (int c = 0; c < columns; ++c) {
      const size_t at = static_cast<size_t>(r) * columns + c;
      ends[at] = c < kept ? ends_[static_cast<size_t>(r) * columns_ + c] : length;
      formats[at] = c < kept ? formats_[static_cast<size_t>(r) * columns_ + c] : 0;
    }
  }
  columns_ = columns;
  ends_.swap(ends);
  formats_.swap(formats);
  endResetModel();
}

// Texts "ab", "" and "c" give ends 2, 2, 3. A column without a text repeats the previous end,
// which makes it empty.
int StoredRows::append(const QStringList& texts) {
  const int row = static_cast<int>(texts_.size());
  beginInsertRows(QModelIndex(), row, row);
  QByteArray bytes;
  for (int c = 0; c < columns_; ++c) {
    if (c < texts.size()) bytes += texts[c].toUtf8();
    ends_.push_back(static_cast<quint32>(bytes.size()));
    formats_.push_back(0);
  }
  bytes.squeeze();
  texts_.push_back(std::move(bytes));
  endInsertRows();
  return row;
}

// With every end at 0 the cells read as empty from the emptied buffer. The row is not removed, so
// later rows keep their indexes.
void StoredRows::release(int row) {
  if (row < 0 || row >= static_cast<int>(texts_.size())) return;
  texts_[row] = QByteArray();
  const size_t first = static_cast<size_t>(row) * columns_;
  std::fill(ends_.begin() + first, ends_.begin() + first + columns_, 0);
  std::fill(formats_.begin() + first, formats_.begin() + first + columns_, 0);
}

bool StoredRows::inside(int row, int column) const {
  return row >= 0 && column >= 0 && row < static_cast<int>(texts_.size()) && column < columns_;
}

// The caller must have checked inside. Column 0 starts at 0, because the entry before it belongs
// to the previous row.
QByteArrayView StoredRows::cell_bytes(int row, int column) const {
  const size_t at = static_cast<size_t>(row) * columns_ + column;
  const quint32 begin = column > 0 ? ends_[at - 1] : 0;
  return QByteArrayView(texts_[row]).sliced(begin, ends_[at] - begin);
}

QString StoredRows::text(int row, int column) const {
  return inside(row, column) ? QString::fromUtf8(cell_bytes(row, column)) : QString();
}

void StoredRows::set_text(int row, int column, const QString& text) {
  if (!inside(row, column)) return;
  const size_t at = static_cast<size_t>(row) * columns_ + column;
  const quint32 begin = column > 0 ? ends_[at - 1] : 0;
  const QByteArray bytes = text.toUtf8();
  // Signed, as a text may shrink: with ends 2, 2, 3, replacing "ab" by "x" gives -1 and ends 1, 1,
  // 2. The unsigned addition below wraps round to the same result.
  const qint64 grown = bytes.size() - static_cast<qint64>(ends_[at] - begin);
  texts_[row].replace(begin, ends_[at] - begin, bytes);
  for (int c = column; c < columns_; ++c) ends_[at + (c - column)] += static_cast<quint32>(grown);
}

QVariant StoredRows::value(int row, int column, int role) const {
  if (!inside(row, column)) return {};
  if (is_text_role(role)) {
    // As a table item: a cell never written holds no text at all.
    const QByteArrayView bytes = cell_bytes(row, column);
    return bytes.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(bytes));
  }
  for (const auto& [r, v] : format_table_[formats_[static_cast<size_t>(row) * columns_ + column]]) {
    if (r == role) return v;
  }
  return {};
}

void StoredRows::set_value(int row, int column, int role, const QVariant& value) {
  if (!inside(row, column)) return;
  if (is_text_role(role)) {
    set_text(row, column, value.toString());
    return;
  }
  // Only this cell's number changes; other cells with the old format keep it.
  quint32& format = formats_[static_cast<size_t>(row) * columns_ + column];
  format = format_with(format, role, value);
}

// Finds or adds the format that equals the given one with a single role changed, and returns its
// number. The first cell of a fill pays for the copy and search; the following cells with the same
// start, role and value are answered from last_change_.
quint32 StoredRows::format_with(quint32 format, int role, const QVariant& value) {
  if (last_change_.from == format && last_change_.role == role && last_change_.value == value &&
      last_change_.value.isValid() == value.isValid())
    return last_change_.to;
  Format wanted = format_table_[format];
  // The first entry not below the role is either the one to change or the place to insert, which
  // keeps the list sorted.
  const auto at =
      std::find_if(wanted.begin(), wanted.end(), [role](const auto& p) { return p.first >= role; });
  if (at != wanted.end() && at->first == role) {
    if (value.isValid()) {
      at->second = value;
    } else {
      wanted.erase(at);
    }
  } else if (value.isValid()) {
    wanted.insert(at, {role, value});
  }
  // Sorted entries make formats equal whatever order their roles were set in, so the search finds
  // an existing one.
  qsizetype found = format_table_.indexOf(wanted);
  if (found < 0) {
    found = format_table_.size();
    format_table_.append(wanted);
  }
  last_change_ = {format, role, value, static_cast<quint32>(found)};
  return static_cast<quint32>(found);
}

int StoredRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

int StoredRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant StoredRows::data(const QModelIndex& index, int role) const {
  return index.isValid() ? value(index.row(), index.column(), role) : QVariant();
}

// Reports the change to the views, which set_text and set_value do not do.
bool StoredRows::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !inside(index.row(), index.column())) return false;
  set_value(index.row(), index.column(), role, value);
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags StoredRows::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                    Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (index.isValid() && value(index.row(), index.column(), Qt::CheckStateRole).isValid())
    f &= ~Qt::ItemIsEditable;
  return f;
}

}  // namespace platform::ui
