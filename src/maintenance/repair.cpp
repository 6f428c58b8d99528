#include "maintenance/repair.h"

#include <QFile>
#include <algorithm>

#include "partners/customer_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "platform/text/gbk.h"

namespace maintenance {
namespace {

// Field positions of the goods table the check reads.
constexpr int kNumber = 3;
constexpr int kName = 4;
constexpr int kUnits = 8;
constexpr int kFlags = 9;
constexpr int kTotalQuantity = 11;
constexpr int kTotalAmount = 12;
constexpr int kPrice = 13;
constexpr int kRowsColumns = 15;
constexpr int kBarcodes = 17;
constexpr int kFirstWarehouseField = 18;

const QChar kRowSeparator = QLatin1Char('&');
const QChar kCellSeparator = QLatin1Char('!');

QString trim_spaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
  while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

// The count the fields agree on: all alike, else (three fields) one that two of them
// share, else the largest.
int agreed_count(const QList<int>& counts) {
  if (counts.size() == 3) {
    if (counts[0] == counts[1] || counts[0] == counts[2]) return counts[0];
    if (counts[1] == counts[2]) return counts[1];
  }
  return *std::max_element(counts.begin(), counts.end());
}

bool all_equal(const QList<int>& counts) { return std::all_of(counts.begin(), counts.end(), [&](int c) { return c == counts[0]; }); }

// Cuts or pads `parts` to `count`, empty parts added.
QStringList sized(QStringList parts, int count) {
  while (parts.size() > count) parts.removeLast();
  while (parts.size() < count) parts << QString();
  return parts;
}

// Whether a part beyond the first `count` of `parts` holds more than blanks.
bool cuts_something(const QStringList& parts, int count) {
  for (qsizetype i = count; i < parts.size(); ++i) {
    if (!trim_spaces(parts[i]).isEmpty()) return true;
  }
  return false;
}

class RecordCheck {
 public:
  RecordCheck(const QStringList& fields, const QStringList& names, QStringList* labels, QStringList* cut_from)
      : values_(fields), names_(names), labels_(labels), cut_from_(cut_from) {}

  QString value(int position) const { return values_.value(position); }

  // `cuts`: the write drops rows or cells that held something, so the text it
  // replaces is told beside the label.
  void write(int position, const QString& value, bool logged = true, bool cuts = false) {
    // A table of fewer fields than the goods table has (an older or foreign file
    // under its name) has nowhere to take the value.
    if (position < 1 || position >= values_.size()) return;
    const QString before = values_[position];
    values_[position] = value;
    writes_.append({position, value});
    if (!logged) return;
    labels_->append(QStringLiteral("仓库") + names_.value(position));
    if (cut_from_) cut_from_->append(cuts ? before : QString());
  }

  void row_repair(int position, int rows) {
    const QStringList parts = value(position).split(kRowSeparator);
    if (parts.size() == rows) return;
    QStringList trimmed;
    for (const QString& part : sized(parts, rows)) trimmed << trim_spaces(part);
    QString text = trimmed.join(kRowSeparator);
    if (text.endsWith(kRowSeparator)) text += QLatin1Char(' ');
    write(position, text, true, cuts_something(parts, rows));
  }

  void cell_check(int position, int rows, int cells) {
    const QStringList parts = value(position).split(kRowSeparator);
    bool bad = false;
    for (int r = 0; r < rows && !bad; ++r) bad = parts.value(r).split(kCellSeparator).size() != cells;
    if (!bad) return;
    QStringList rebuilt;
    bool cuts = cuts_something(parts, rows);
    for (int r = 0; r < rows; ++r) {
      const QString row = parts.value(r);
      const QStringList row_cells = row.split(kCellSeparator);
      if (row_cells.size() == cells) {
        rebuilt << row;
        continue;
      }
      cuts = cuts || cuts_something(row_cells, cells);
      QString text = sized(row_cells, cells).join(kCellSeparator);
      if (text.endsWith(kCellSeparator)) text += QLatin1Char(' ');
      rebuilt << text;
    }
    write(position, rebuilt.join(kRowSeparator), true, cuts);
  }

  QList<FieldWrite> writes() const { return writes_; }

 private:
  QStringList values_;
  const QStringList& names_;
  QStringList* labels_;
  QStringList* cut_from_;
  QList<FieldWrite> writes_;
};

QString flag(const QString& text, QChar separator) { return text.contains(separator) ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QList<FieldWrite> check_goods_record(const QStringList& fields, const QStringList& names, int last_warehouse_field,
                                     QStringList* labels, QStringList* cut_from) {
  RecordCheck check(fields, names, labels, cut_from);
  const QString quantity_flag = flag(fields.value(kTotalQuantity), kRowSeparator);
  const bool amounts = flag(fields.value(kTotalAmount), kRowSeparator) == QLatin1String("1");
  const bool prices = flag(fields.value(kPrice), kRowSeparator) == QLatin1String("1");
  const QString expected = QStringList{quantity_flag, amounts ? "1" : "0", prices ? "1" : "0",
                                       flag(fields.value(kUnits), QLatin1Char('|')),
                                       flag(fields.value(kBarcodes), kRowSeparator)}
                               .join(QLatin1Char('|'));
  if (expected != fields.value(kFlags)) check.write(kFlags, expected);
  // A plain record, or one with no matrix beside its quantities: 行列 stays as it is.
  if (quantity_flag != QLatin1String("1") || (!amounts && !prices)) return check.writes();

  QList<int> matrix = {kTotalQuantity};
  if (amounts) matrix << kTotalAmount;
  if (prices) matrix << kPrice;
  QList<int> row_counts;
  QList<int> cell_counts;
  for (int position : matrix) {
    const QStringList rows = fields.value(position).split(kRowSeparator);
    row_counts << static_cast<int>(rows.size());
    cell_counts << static_cast<int>(rows.first().split(kCellSeparator).size());
  }
  const int rows = agreed_count(row_counts);
  if (!all_equal(row_counts)) {
    for (int position : matrix) check.row_repair(position, rows);
  }
  const int cells = agreed_count(cell_counts);
  const bool cells_agree = all_equal(cell_counts);
  bool warehouses = true;
  if (amounts && prices) {
    for (int position : matrix) check.cell_check(position, rows, cells);
  } else if (!cells_agree) {
    for (int position : matrix) check.cell_check(position, rows, cells);
  } else if (prices) {
    warehouses = false;  // quantities and prices agree: the stock fields are not looked at
  }
  for (int position = kFirstWarehouseField; warehouses && position <= last_warehouse_field; ++position) {
    if (!amounts && !names.value(position).endsWith(QStringLiteral("数量"))) continue;
    if (check.value(position).isEmpty()) continue;
    check.row_repair(position, rows);
    check.cell_check(position, rows, cells);
  }
  const QString shape = QString::number(rows) + kRowSeparator + QString::number(cells);
  if (check.value(kRowsColumns) != shape) check.write(kRowsColumns, shape, false);
  return check.writes();
}

RepairRun run_repair(const RepairFiles& files) {
  RepairRun run;
  if (platform::files::exists(files.customer_table)) {
    const partners::SaveResult indexes = partners::rebuild_customer_indexes(files.customer_table, files.password);
    if (!indexes.ok) {
      run.ok = false;
      run.error = indexes.error;
    }
  }
  int warehouses = 0;
  {
    platform::db::Table list;
    if (list.open(files.warehouse_table, files.password)) warehouses = list.count();
  }
  struct Entry {
    QString label;
    QString number;
    QString name;
    QString cut_from;
  };
  QList<Entry> entries;
  bool stored = false;
  {
    platform::db::AtomicChange change({files.goods_table});
    platform::db::Table goods;
    if (!change.ok() || !goods.open(files.goods_table, files.password)) {
      run.ok = false;
      run.error = change.ok() ? goods.error() : change.error();
      return run;
    }
    const int field_count = goods.field_count();
    QStringList names = {QString()};
    for (int p = 1; p <= field_count; ++p) names << goods.field_name(p);
    const int last_warehouse_field = std::min(kFirstWarehouseField - 1 + 2 * warehouses, field_count);
    // Only the fields the check looks at are read (the pictures are left alone).
    QList<int> read = {kNumber, kName, kUnits, kFlags, kTotalQuantity, kTotalAmount, kPrice, kRowsColumns, kBarcodes};
    for (int p = kFirstWarehouseField; p <= last_warehouse_field; ++p) read << p;
    read.removeIf([&](int p) { return p > field_count; });
    // The goods repairs' own outcome: a failure of the customer indexes above
    // leaves them stored all the same.
    QString goods_error;
    for (bool more = goods.first(); more && !goods.eof(); more = goods.next()) {
      QStringList fields(field_count + 1);
      for (int p : read) fields[p] = goods.text(p);
      QStringList labels;
      QStringList cut_from;
      for (const FieldWrite& w : check_goods_record(fields, names, last_warehouse_field, &labels, &cut_from)) {
        if (!goods.set(w.position, w.value) && goods_error.isEmpty()) goods_error = goods.error();
      }
      for (qsizetype i = 0; i < labels.size(); ++i)
        entries.append({labels[i], fields.value(kNumber), fields.value(kName), cut_from.value(i)});
    }
    if (goods_error.isEmpty() && !change.commit()) goods_error = change.error();
    stored = goods_error.isEmpty();
    if (!stored) {
      run.ok = false;
      run.error = run.error.isEmpty() ? goods_error : run.error + QLatin1Char('\n') + goods_error;
    }
  }
  for (const Entry& e : entries) {
    run.log += QStringLiteral("\r\n%1错误    商品编号：%2    商品名称：%3    修复结果：%4")
                   .arg(e.label, e.number, e.name, stored ? QStringLiteral("成功") : QStringLiteral("失败"));
    // Rows or cells cut to the agreed shape took their quantities or amounts with
    // them: the field as it was is kept in the list, for the shop to enter again.
    if (!e.cut_from.isEmpty()) run.log += QString::fromUtf8(kRepairCutFromLabel) + e.cut_from;
  }
  if (run.log.isEmpty()) return run;
  // The list only grows: each run with repairs adds its block at the end.
  const QString block = QStringLiteral("\r\n") + platform::text::date_time_text(platform::text::now()) +
                        QStringLiteral("\r\n") + run.log;
  QFile list(platform::files::resolve_path(files.log_file));
  const QByteArray bytes = platform::text::to_gbk(block);
  run.log_file_written = list.open(QIODevice::WriteOnly | QIODevice::Append) && list.write(bytes) == bytes.size() &&
                         list.flush() && platform::files::sync_file(list.fileName());
  return run;
}

}  // namespace maintenance
