#include "partners/member_levels.h"

#include <QMap>
#include <QVariantList>
#include <algorithm>

#include "core/shared/references.h"
#include "partners/customer_table.h"
#include "partners/paths.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace partners {

using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

namespace {

QString cell(const LevelRow& row, int column) { return column < row.size() ? row[column] : QString(); }

QVariantList level_values(const LevelRow& row) {
  using platform::text::to_date;
  using platform::text::to_number;
  return {cell(row, 0),
          cell(row, 1),
          cell(row, 2),
          to_number(cell(row, kDiscountColumn)),
          cell(row, 4),
          // A typed limit was held to the money rule; one shown as stored keeps its form.
          platform::text::parse_number(cell(row, kCreditLimitColumn)).value_or(0),
          cell(row, kPointsRightColumn),
          to_date(cell(row, kPointsStartColumn)),
          to_date(cell(row, kPointsEndColumn))};
}

// Each row that was loaded from the table is written into the record it was loaded
// from, so windows that chose the level by its record find it under its new name;
// the records of the levels let go are removed, and rows added since appended. Rows
// stand in table order: once a row cannot keep its record in that order (a row
// added, or rows stored out of their order), it and the rows after it are appended.
SaveResult write_levels(const QString& level_table_path, const QString& password, const QList<LevelRow>& rows,
                        const QStringList& loaded_names) {
  Table levels;
  if (!levels.open(level_table_path, password)) return SaveResult::failure(levels.error());
  QList<std::pair<qint64, QString>> stored;
  for (levels.first(); !levels.eof(); levels.next()) stored.append({levels.bookmark(), levels.text(level_field::kName)});
  if (!levels.error().isEmpty()) return SaveResult::failure(levels.error());
  QList<qint64> kept(rows.size(), 0);
  QList<bool> taken(stored.size(), false);
  qint64 last_kept = 0;
  for (int i = 0; i < rows.size(); ++i) {
    const QString from = loaded_names.value(i);
    if (from.isEmpty()) break;
    int at = -1;
    for (int j = 0; j < stored.size() && at < 0; ++j) {
      if (!taken[j] && stored[j].second == from) at = j;
    }
    if (at < 0 || stored[at].first <= last_kept) break;
    taken[at] = true;
    kept[i] = last_kept = stored[at].first;
  }
  for (int j = 0; j < stored.size(); ++j) {
    if (taken[j]) continue;
    if (!levels.go_bookmark(stored[j].first) || !levels.remove()) return SaveResult::failure(levels.error());
  }
  for (int i = 0; i < rows.size(); ++i) {
    const bool written = kept[i] > 0 ? levels.go_bookmark(kept[i]) && levels.rewrite(level_values(rows[i]))
                                     : levels.append(level_values(rows[i]));
    if (!written) return SaveResult::failure(levels.error());
  }
  return SaveResult::success();
}

}  // namespace

platform::db::FieldList level_table_fields() {
  namespace f = level_field;
  return {FieldDef{f::kName, FieldType::kText, 20},         FieldDef{f::kMayWaive, FieldType::kText, 2},
          FieldDef{f::kMayDiscount, FieldType::kText, 2},   FieldDef{f::kDiscountRatio, FieldType::kDouble},
          FieldDef{f::kMayOwe, FieldType::kText, 2},        FieldDef{f::kCreditLimit, FieldType::kDouble},
          FieldDef{f::kMayEarnPoints, FieldType::kText, 2}, FieldDef{f::kPointsStart, FieldType::kDateTime},
          FieldDef{f::kPointsEnd, FieldType::kDateTime}};
}

QStringList level_column_captions() {
  QStringList captions;
  for (const FieldDef& field : level_table_fields()) captions << field.name;
  return captions;
}

QString level_table_path(const QString& customer_folder) {
  return folder_file(customer_folder, kLevelTableName);
}

LevelsLoad load_levels(const QString& level_table_path, const QString& password) {
  LevelsLoad load;
  Table levels;
  if (!levels.open(level_table_path, password)) {
    load.error = levels.error();
    return load;
  }
  const platform::db::FieldList fields = levels.fields();
  for (levels.first(); !levels.eof(); levels.next()) {
    LevelRow row;
    for (int position = 1; position <= 7; ++position) {
      const FieldType type = fields.value(position - 1).type;
      row << (platform::db::is_numeric(type) ? platform::text::to_text(levels.number(position))
                                             : levels.text(position));
    }
    const bool earns_points = row[kPointsRightColumn] == kYes;
    row << (earns_points ? platform::text::date_text_or_blank(levels.date(8)) : QString());
    row << (earns_points ? platform::text::date_text_or_blank(levels.date(9)) : QString());
    load.rows << row;
    load.records << levels.bookmark();
  }
  load.ok = true;
  return load;
}

SaveResult copy_level_discounts(const QString& customer_table_path, const QString& password,
                                const QList<LevelRow>& rows) {
  Table customers_table;
  if (!customers_table.open(customer_table_path, password))
    return SaveResult::failure(customers_table.error());
  for (const LevelRow& row : rows) {
    if (!customers_table.replace(platform::db::eq(customer_field::kLevel, cell(row, kLevelNameColumn)),
                                 customer_field::kDiscount,
                                 platform::text::to_number(cell(row, kDiscountColumn))))
      return SaveResult::failure(customers_table.error());
  }
  return SaveResult::success();
}

QMap<QString, QString> level_renames(const QList<LevelRow>& rows, const QStringList& loaded_names) {
  // A name a row kept, or a row added since took, keeps its customers; names that
  // only rows renamed took (two levels swapping names) do not.
  QStringList kept;
  for (int i = 0; i < rows.size(); ++i) {
    const QString from = loaded_names.value(i);
    if (from.isEmpty() || from == cell(rows[i], kLevelNameColumn)) kept << cell(rows[i], kLevelNameColumn);
  }
  QMap<QString, QString> renames;
  for (int i = 0; i < rows.size() && i < loaded_names.size(); ++i) {
    const QString& from = loaded_names[i];
    const QString to = cell(rows[i], kLevelNameColumn);
    // The first row renamed from a name takes its customers.
    if (from.isEmpty() || from == to || kept.contains(from) || renames.contains(from)) continue;
    renames.insert(from, to);
  }
  return renames;
}

namespace {

// Every holder the map of references names for a level, all renames at once: two
// levels that swapped names keep their customers apart.
SaveResult carry_level_renames(const QString& password, const QMap<QString, QString>& renames) {
  if (renames.isEmpty()) return SaveResult::success();
  QString error;
  if (!core::carry_names(
          core::RecordKind::kMemberLevel, [&renames](const QString& level) { return renames.value(level, level); },
          password, &error))
    return SaveResult::failure(error);
  return SaveResult::success();
}

}  // namespace

namespace {

// A level stored before whose row was removed and that customers still hold.
// Judged before the renames are carried: a row renamed to its name would
// otherwise take its customers over, rights and discount alike. A row added
// since under its name keeps them, as the level typed again.
SaveResult refuse_held_levels_gone(const QString& customer_table_path, const QString& password,
                                   const QStringList& stored_names, const QList<LevelRow>& rows,
                                   const QStringList& loaded_names) {
  QStringList kept;
  for (int i = 0; i < rows.size(); ++i) {
    const QString from = loaded_names.value(i);
    kept << (from.isEmpty() ? cell(rows[i], kLevelNameColumn) : from);
  }
  Table customers_table;
  for (const QString& name : stored_names) {
    if (name.isEmpty() || kept.contains(name)) continue;
    if (!customers_table.is_open() && !customers_table.open(customer_table_path, password))
      return SaveResult::failure(customers_table.error());
    if (const int held = customers_table.count(platform::db::eq(customer_field::kLevel, name)); held > 0)
      return SaveResult::failure(level_held_message(name, held));
  }
  return SaveResult::success();
}

}  // namespace

QString level_held_message(const QString& name, int customers) {
  return QStringLiteral("客户级别“%1”尚有%2位客户，不能删除；请先为这些客户另选级别").arg(name).arg(customers);
}

int customers_of_level(const QString& customer_table_path, const QString& password, const QString& name) {
  Table customers_table;
  if (name.isEmpty() || !customers_table.open(customer_table_path, password)) return 0;
  return customers_table.count(platform::db::eq(customer_field::kLevel, name));
}

bool level_ratio_refused(const QString& ratio) {
  bool number = false;
  const double value = ratio.trimmed().toDouble(&number);
  return !number || value <= 1e-7 || value > 1 + 1e-7;
}

namespace {

// The first row named since the loading whose name the map of references refuses:
// empty, holding a separator of the texts it is stored in, or another row's.
LevelCellRefusal refused_level_name(const QList<LevelRow>& rows, const QStringList& loaded_names) {
  for (int i = 0; i < rows.size(); ++i) {
    const QString name = cell(rows[i], kLevelNameColumn);
    // A name as the table held it is not judged again; a row that took it since is.
    if (i < loaded_names.size() && !loaded_names[i].isEmpty() && loaded_names[i] == name) continue;
    QStringList others;
    for (int j = 0; j < rows.size(); ++j) {
      if (j != i) others << cell(rows[j], kLevelNameColumn);
    }
    if (const QString refusal = core::name_refusal(core::RecordKind::kMemberLevel, name, others,
                                                   level_column_captions().value(kLevelNameColumn));
        !refusal.isEmpty())
      return {i + 1, kLevelNameColumn, QStringLiteral("第%1行的").arg(i + 1) + refusal};
  }
  return {};
}

}  // namespace

LevelCellRefusal refused_level_cell(const QList<LevelRow>& rows, const QStringList& loaded_names,
                                    const QList<LevelRow>& shown_rows) {
  const QStringList captions = level_column_captions();
  for (int i = 0; i < rows.size(); ++i) {
    const QString name = cell(rows[i], kLevelNameColumn);
    const QString row_name = QStringLiteral("第%1行%2").arg(i + 1).arg(
        name.isEmpty() ? QString() : QStringLiteral("（%1）").arg(name));
    const LevelRow shown = shown_rows.value(i);
    for (int column = 0; column < kLevelColumnCount; ++column) {
      const QString text = cell(rows[i], column).trimmed();
      // The ratio is judged even as stored: a sale must not price by a ratio of 0.
      const bool as_stored = shown.size() == kLevelColumnCount && shown[column] == cell(rows[i], column);
      if (as_stored && column != kDiscountColumn) continue;
      if (column == kDiscountColumn && level_ratio_refused(text))
        return {i + 1, column, row_name + QStringLiteral("的折扣比例应大于0且不大于1，不折扣填1")};
      // The limit is money: "1,000" would be a limit of 1.
      if (column == kCreditLimitColumn) {
        const QString refusal = platform::text::read_money(text, row_name + QStringLiteral("的") + captions.value(column),
                                                           true, platform::text::MoneySign::kNotNegative)
                                    .refusal;
        if (!refusal.isEmpty()) return {i + 1, column, refusal};
      }
      if (std::find(kYesNoColumns.begin(), kYesNoColumns.end(), column) != kYesNoColumns.end() && text != kYes &&
          text != kNo)
        return {i + 1, column, row_name + QStringLiteral("的%1应选“可”或“否”").arg(captions.value(column))};
    }
  }
  return refused_level_name(rows, loaded_names);
}

QList<LevelRow> level_rows_to_store(QList<LevelRow> rows, const QStringList& loaded_names) {
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].size() > kLevelNameColumn)
      rows[i][kLevelNameColumn] = core::name_to_store(rows[i][kLevelNameColumn], loaded_names.value(i));
  }
  return rows;
}

SaveResult save_levels(const QString& level_table_path, const QString& customer_table_path,
                       const QString& password, const QList<LevelRow>& typed_rows,
                       const platform::db::LoadedCounts* loaded, const QStringList& loaded_names,
                       const QList<LevelRow>& shown_rows) {
  const QList<LevelRow> rows = level_rows_to_store(typed_rows, loaded_names);
  if (const LevelCellRefusal refused = refused_level_cell(rows, loaded_names, shown_rows); refused.row > 0)
    return SaveResult::failure(refused.text);
  QStringList files{level_table_path, customer_table_path};
  files << core::reference_files(core::RecordKind::kMemberLevel, false);
  platform::db::AtomicChange change(files);
  if (!change.ok()) return SaveResult::failure(change.error());
  if (loaded && !change.expect_unchanged(*loaded, kLevelsChangedMessage)) return SaveResult::failure(kLevelsChangedMessage);
  // The levels stored before: one of them gone while customers still hold it would
  // leave them with a level the till cannot find.
  QStringList stored_names;
  {
    Table levels;
    if (!levels.open(level_table_path, password)) return SaveResult::failure(levels.error());
    for (levels.first(); !levels.eof(); levels.next()) stored_names << levels.text(level_field::kName);
  }
  if (SaveResult held = refuse_held_levels_gone(customer_table_path, password, stored_names, rows, loaded_names);
      !held.ok)
    return held;
  // Leaving without commit puts both tables back as they were.
  if (SaveResult written = write_levels(level_table_path, password, rows, loaded_names); !written.ok) return written;
  if (SaveResult carried = carry_level_renames(password, level_renames(rows, loaded_names));
      !carried.ok)
    return carried;
  if (SaveResult copied = copy_level_discounts(customer_table_path, password, rows); !copied.ok) return copied;
  if (!change.commit()) return SaveResult::failure(change.error());
  return SaveResult::success();
}

std::optional<QPoint> level_date_box_position(int grid_left, int grid_top, int grid_width, int row,
                                              int column) {
  if (column != kPointsStartColumn && column != kPointsEndColumn) return std::nullopt;
  const int percent = column == kPointsStartColumn ? 67 : 82;
  return QPoint(grid_left + grid_width * percent / 100, grid_top + row * kLevelRowHeight);
}

}  // namespace partners
