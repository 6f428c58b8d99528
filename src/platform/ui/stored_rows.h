#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace platform::ui {

// Rows of cells kept once and compactly, for a grid listing tens of thousands of
// rows: a row's texts are one UTF-8 buffer, and each cell's other properties
// (colours, check state, font, ...) one small number naming a shared set of role
// values. A cell holds what a table item holds, role by role (the display and
// edit roles are its text), at a few bytes a cell instead of an item object; the
// grid asks for a cell's values only when it draws or reads that cell.
class StoredRows : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit StoredRows(QObject* parent = nullptr);

  // No rows; `columns` columns.
  void reset(int columns);
  // Columns added are empty; cells of columns taken away are gone.
  void set_column_count(int columns);
  // Appends a row with these texts from column 0 (more than there are columns
  // are dropped) and returns its index.
  int append(const QStringList& texts);
  // Frees what a row holds; the row keeps its index, empty.
  void release(int row);

  QString text(int row, int column) const;
  void set_text(int row, int column, const QString& text);
  // What a cell holds for a role: its text for the display and edit roles.
  QVariant value(int row, int column, int role) const;
  // An invalid value takes the role away.
  void set_value(int row, int column, int role, const QVariant& value);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // As a table item's: a check cell (one with a check state) is not edited as text.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // Role values sorted by role; format 0 holds none.
  using Format = QList<QPair<int, QVariant>>;
  bool inside(int row, int column) const;
  QByteArrayView cell_bytes(int row, int column) const;
  quint32 format_with(quint32 format, int role, const QVariant& value);

  int columns_ = 0;
  std::vector<QByteArray> texts_;  // per row
  std::vector<quint32> ends_;      // per cell: where its text ends in its row's buffer
  std::vector<quint32> formats_;   // per cell
  QList<Format> format_table_;
  // The last format change made: a fill sets the same property on row after row.
  struct Change {
    quint32 from = 0;
    int role = -1;
    QVariant value;
    quint32 to = 0;
  };
  Change last_change_;
};

}  // namespace platform::ui
