#include "core/commission_schemes.h"

#include <algorithm>

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"

namespace core {

using platform::db::FieldDef;
using platform::db::FieldList;
using platform::db::FieldType;
using platform::db::Table;

CommissionSettingsState commission_settings;

FieldList commission_links_fields() {
  return {{QStringLiteral("名称"), FieldType::kText, 22},
          {kCommissionStaffNameField, FieldType::kText, 10},
          {QStringLiteral("比例"), FieldType::kText, 10}};
}

FieldList split_ratio_fields() {
  FieldList fields;
  for (const char* name : {"类别", "起点", "最高", "降低", "比例"}) {
    fields.push_back({QString::fromUtf8(name), FieldType::kText, 10});
  }
  return fields;
}

FieldList commission_staff_fields() {
  return {{kCommissionStaffNameField, FieldType::kText, 10}, {kCommissionSchemeField, FieldType::kInt, 0}};
}

int commission_scheme_code(const QString& text) {
  if (text == kSchemeBySalesTotalText) return kSchemeBySalesTotal;
  if (text == kSchemeByAreaAndGoodsText) return kSchemeByAreaAndGoods;
  return 0;
}

QString commission_scheme_text(int code) {
  if (code == kSchemeBySalesTotal) return kSchemeBySalesTotalText;
  if (code == kSchemeByAreaAndGoods) return kSchemeByAreaAndGoodsText;
  return QString();
}

QStringList read_roster_names(const QString& table_password) {
  QStringList names;
  Table roster;
  if (!roster.open(platform::files::resolve_path(kStaffRosterTable), table_password)) return names;
  for (roster.first(); !roster.eof(); roster.next()) names << roster.text(kRosterNameField);
  return names;
}

QList<QStringList> read_roster(const QString& table_password) {
  QList<QStringList> people;
  Table roster;
  if (!roster.open(platform::files::resolve_path(kStaffRosterTable), table_password)) return people;
  for (roster.first(); !roster.eof(); roster.next())
    people << QStringList{roster.text(QStringLiteral("档案编号")), roster.text(kRosterNameField),
                          QString::number(roster.bookmark())};
  return people;
}

QHash<QString, QString> roster_renames(const QList<QStringList>& then, const QList<QStringList>& now) {
  // By 档案编号 and record: a newcomer given the number of someone deleted since is
  // another person, never his new name.
  const auto person_key = [](const QStringList& person) { return person.value(0) + u'\n' + person.value(2); };
  QHash<QString, QString> name_now;
  QStringList names_now;
  for (const QStringList& person : now) {
    name_now.insert(person_key(person), person.value(1));
    names_now << platform::text::trim_blanks(person.value(1));
  }
  QStringList names_then;
  for (const QStringList& person : then) names_then << platform::text::trim_blanks(person.value(1));
  QHash<QString, QString> renames;
  for (const QStringList& person : then) {
    const QString old_name = platform::text::trim_blanks(person.value(1));
    const auto it = name_now.constFind(person_key(person));
    if (old_name.isEmpty() || it == name_now.constEnd()) continue;
    const QString new_name = platform::text::trim_blanks(*it);
    // Tables name people by name only: an old name that was two people's, or is
    // someone's now, may mean someone else.
    if (new_name.isEmpty() || new_name == old_name || names_then.count(old_name) != 1 || names_now.contains(old_name))
      continue;
    renames.insert(old_name, new_name);
  }
  return renames;
}

QHash<QString, QString> roster_renames_since(const QList<QList<QStringList>>& seen, const QList<QStringList>& now) {
  QHash<QString, QString> renames;
  QSet<QString> unclear;
  for (const QList<QStringList>& then : seen) {
    const QHash<QString, QString> since_then = roster_renames(then, now);
    for (auto it = since_then.cbegin(); it != since_then.cend(); ++it) {
      const auto known = renames.constFind(it.key());
      if (known != renames.cend() && *known != it.value()) unclear.insert(it.key());
      renames.insert(it.key(), it.value());
    }
  }
  for (const QString& name : unclear) renames.remove(name);
  return renames;
}

bool carry_roster_rename(const QHash<QString, QString>& renames, int column, QStringList& row) {
  const auto it = renames.constFind(platform::text::trim_blanks(row.value(column)));
  if (it == renames.constEnd() || column >= row.size()) return false;
  row[column] = *it;
  return true;
}

QList<int> follow_roster_renames(const QString& path, const QString& table_password,
                                 const QHash<QString, QString>& renames, int column, QList<QStringList>* rows,
                                 QList<QStringList>* loaded) {
  QList<int> renamed;
  if (renames.isEmpty()) return renamed;
  for (int i = 0; i < rows->size(); ++i)
    if (carry_roster_rename(renames, column, (*rows)[i])) renamed << i;
  QList<QStringList> expected = *loaded;
  bool any = false;
  for (QStringList& row : expected) any = carry_roster_rename(renames, column, row) || any;
  QList<QStringList> now;
  if (any && read_table_rows(path, table_password, &now) && now == expected) *loaded = now;
  return renamed;
}

QStringList load_commission_staff_names(const QString& table_password, const QStringList& roster_names) {
  QStringList names;
  Table staff;
  if (staff.open(platform::files::resolve_path(kCommissionStaffTable), table_password)) {
    // By position: older installations may name the field differently.
    for (staff.first(); !staff.eof(); staff.next()) names << staff.text(1);
  }
  if (names.isEmpty()) return roster_names;
  return names;
}

bool read_table_rows(const QString& path, const QString& table_password, QList<QStringList>* rows) {
  rows->clear();
  Table table;
  if (!table.open(path, table_password)) return false;
  const int fields = table.field_count();
  for (table.first(); !table.eof(); table.next()) {
    QStringList row;
    for (int f = 1; f <= fields; ++f) row << table.text(f);
    rows->push_back(row);
  }
  return true;
}

namespace {

// Empties the table at `path` and appends `rows`, value j into field j + 1.
bool refill(Table& table, const QString& path, const QString& table_password, const QList<QStringList>& rows) {
  if (!table.open(path, table_password) || !table.zap()) return false;
  const int fields = table.field_count();
  for (const QStringList& row : rows) {
    QVariantList values;
    for (int f = 0; f < fields; ++f) values << (f < row.size() ? QVariant(row[f]) : QVariant(QString()));
    if (!table.append(values)) return false;
  }
  return true;
}

}  // namespace

bool replace_table_rows(const QString& path, const QString& table_password, const QList<QStringList>& rows,
                        const QList<QStringList>* loaded, bool* moved) {
  commission_settings.save_error.clear();
  if (moved) *moved = false;
  // Emptied and refilled as one change: a write that fails leaves the rows as
  // they were, and the save is done only once committed.
  platform::db::AtomicChange change({path});
  if (loaded && change.ok()) {
    QList<QStringList> now;
    if (read_table_rows(path, table_password, &now) && now != *loaded) {
      if (moved) *moved = true;
      commission_settings.save_error = kCommissionTableMovedMessage;
      return false;
    }
  }
  Table table;
  if (change.ok() && refill(table, path, table_password, rows) && change.commit()) return true;
  commission_settings.save_error = !change.error().isEmpty() ? change.error() : table.error();
  return false;
}

bool save_commission_links(const QString& path, const QString& table_password, const QList<QStringList>& rows,
                           const QStringList& row_keys, const QList<QStringList>& loaded, bool* moved,
                           QString* refusal) {
  commission_settings.save_error.clear();
  *moved = false;
  refusal->clear();
  QList<QStringList> stored = rows;
  QStringList after;
  // A name typed is stored without blanks at the ends; a name as the row held it
  // stands as stored.
  for (int i = 0; i < stored.size(); ++i) {
    if (stored[i].isEmpty()) stored[i] << QString();
    if (stored[i][0] != row_keys.value(i)) stored[i][0] = platform::text::trim_blanks(stored[i][0]);
    after << stored[i][0];
  }
  // A link's name stands inside the "$"-separated header of the documents that
  // choose it, and commission finds a link by its name: a new name holds no
  // separator and is no other link's; a row that holds a person or a method has
  // a name.
  for (int i = 0; i < after.size(); ++i) {
    if (after[i] == row_keys.value(i)) continue;
    const bool blank_row = std::all_of(stored[i].begin(), stored[i].end(),
                                       [](const QString& cell) { return platform::text::trim_blanks(cell).isEmpty(); });
    if (blank_row) continue;
    QStringList others = after;
    others.removeAt(i);
    *refusal = name_refusal(RecordKind::kCommissionLink, after[i], others, QStringLiteral("业务附加"));
    if (!refusal->isEmpty()) return false;
  }
  // Each row knows the name it was loaded under: a row whose name changed is a
  // rename of that link, whatever became of the other rows (two links that swap
  // names, a chain of renames, a row deleted above it); a name no row was loaded
  // under any more is a delete.
  QHash<QString, QString> renamed;
  QStringList kept;
  for (int i = 0; i < after.size(); ++i) {
    const QString key = row_keys.value(i);
    if (key.isEmpty()) continue;
    if (!after[i].isEmpty()) kept << key;
    if (!after[i].isEmpty() && after[i] != key) renamed.insert(key, after[i]);
  }
  // A link deleted from the grid and typed again in a new row is that link still:
  // what names it names a link of now.
  for (int i = 0; i < after.size(); ++i)
    if (row_keys.value(i).isEmpty() && !after[i].isEmpty()) kept << after[i];
  QStringList files = {path};
  for (const QString& file : reference_files(RecordKind::kCommissionLink, false))
    if (!files.contains(file)) files << file;
  for (const QString& file : year_files_naming(RecordKind::kCommissionLink, renamed.keys(), table_password))
    if (!files.contains(file)) files << file;
  // The posted sales of every year that name a renamed link change with it; more
  // year files than one change can take would leave some of them behind.
  if (files.size() > platform::db::AtomicChange::kMaxFiles) {
    *refusal = kTooManyLinkFilesMessage.arg(renamed.keys().join(QStringLiteral("、")));
    return false;
  }
  // The check and the write in one change: no document can come to name a
  // link between them.
  platform::db::AtomicChange change(files);
  if (change.ok()) {
    QList<QStringList> now;
    if (read_table_rows(path, table_password, &now) && now != loaded) {
      *moved = true;
      commission_settings.save_error = kCommissionTableMovedMessage;
      return false;
    }
  }
  const ReferencePasswords passwords{table_password, {}};
  // The posted sales keep a deleted link's name, and the shares find a line's link
  // by it: a row that takes such a name would take over the sales. A name is its
  // own link's still when that link renames away in this save (its documents go
  // along) or when it is typed again in a new row (the link deleted and typed
  // again); any other name the documents carry is refused.
  QStringList loaded_names;
  for (const QStringList& row : loaded) loaded_names << row.value(0);
  for (int i = 0; i < after.size() && change.ok(); ++i) {
    const QString key = row_keys.value(i);
    if (after[i].isEmpty() || after[i] == key || renamed.contains(after[i])) continue;
    if (key.isEmpty() && loaded_names.contains(after[i])) continue;
    const QStringList holders =
        holders_naming(RecordKind::kCommissionLink, {{}, after[i], {}}, passwords, /*with_history=*/true);
    if (!holders.isEmpty()) {
      *refusal = kLinkNameHeldMessage.arg(after[i], holders.join(QStringLiteral("、")));
      return false;
    }
  }
  for (const QStringList& row : loaded) {
    const QString name = row.value(0);
    if (!change.ok() || name.isEmpty() || kept.contains(name)) continue;
    *refusal = delete_refusal(RecordKind::kCommissionLink, {{}, name, {}}, passwords);
    if (!refusal->isEmpty()) return false;
  }
  Table table;
  bool ok = change.ok() && refill(table, path, table_password, stored);
  QString error;
  // In one pass, so that two links that swap names keep their documents apart.
  if (ok && !renamed.isEmpty())
    ok = carry_names(RecordKind::kCommissionLink, [&renamed](const QString& name) { return renamed.value(name, name); },
                     table_password, &error);
  if (ok && change.commit()) return true;
  commission_settings.save_error =
      !change.error().isEmpty() ? change.error() : !error.isEmpty() ? error : table.error();
  return false;
}

QString last_save_error() { return commission_settings.save_error; }

QString unknown_person_refusal(const QList<QStringList>& rows, int column, const QStringList& known,
                               const QList<QStringList>& loaded, const QString& list) {
  for (const QStringList& row : rows) {
    const QString name = row.value(column);
    if (name.isEmpty() || known.contains(name)) continue;
    const bool stored = std::any_of(loaded.begin(), loaded.end(),
                                    [&](const QStringList& held) { return held.value(column) == name; });
    if (!stored) return kUnknownPersonMessage.arg(name, list);
  }
  return QString();
}

QString commission_staff_name_refusal(QList<QStringList>& rows, const QList<QStringList>& shown) {
  QStringList shown_names;
  for (const QStringList& row : shown) shown_names << row.value(0);
  for (QStringList& row : rows) {
    if (row.isEmpty()) row << QString();
    if (!shown_names.contains(row[0])) row[0] = platform::text::trim_blanks(row[0]);
  }
  const auto count = [](const QList<QStringList>& list, const QString& name) {
    return std::count_if(list.begin(), list.end(), [&name](const QStringList& row) {
      return platform::text::trim_blanks(row.value(0)) == name;
    });
  };
  for (const QStringList& row : rows) {
    const QString name = platform::text::trim_blanks(row[0]);
    // Listed twice, a person would follow whichever row a reader takes.
    if (!name.isEmpty() && count(rows, name) > 1 && count(rows, name) > count(shown, name))
      return kStaffListedTwiceMessage.arg(name);
  }
  return QString();
}

QString staff_removal_refusal(const QString& table_password, const QList<QStringList>& rows,
                              const QList<QStringList>& loaded) {
  // The business links choose their person among the commissioned staff: the map's
  // holder of the staff in the links table is the one a removal must not leave behind.
  QString links;
  for (const ReferenceHolder& h : holders_of(RecordKind::kStaff)) {
    if (h.file.endsWith(QStringLiteral("\\") + kCommissionLinksTable)) links = h.caption;
  }
  if (links.isEmpty()) return QString();
  QStringList kept;
  for (const QStringList& row : rows) kept << platform::text::trim_blanks(row.value(0));
  for (const QStringList& held : loaded) {
    const QString name = platform::text::trim_blanks(held.value(0));
    if (name.isEmpty() || kept.contains(name)) continue;
    const QStringList holders = holders_naming(RecordKind::kStaff, {.name = name}, {table_password, {}});
    // A links table that cannot be read counts as naming him, as every delete takes it.
    for (const QString& holder : holders) {
      if (holder.startsWith(links)) return still_named_message(RecordKind::kStaff, name, {holder});
    }
  }
  return QString();
}

QString overlong_value_refusal(const QString& path, const QString& table_password,
                               const QList<QStringList>& rows) {
  Table table;
  if (!table.open(path, table_password)) return QString();
  const FieldList fields = table.fields();
  table.close();
  for (const QStringList& row : rows) {
    for (int f = 0; f < fields.size() && f < row.size(); ++f) {
      const FieldDef& field = fields[f];
      if (!platform::db::text_fits(field, row[f])) return platform::db::too_long_message(field.name, field.width);
    }
  }
  return QString();
}

bool read_commission_staff(const QString& table_password, QList<QStringList>* rows) {
  if (!read_table_rows(platform::files::resolve_path(kCommissionStaffTable), table_password, rows))
    return false;
  for (QStringList& row : *rows) {
    while (row.size() < 2) row << QString();
    // A table of an older layout may hold the scheme's text itself.
    const int code = commission_scheme_code(row[1]) != 0 ? commission_scheme_code(row[1]) : row[1].toInt();
    row = {row[0], commission_scheme_text(code)};
  }
  return true;
}

bool save_commission_staff_rows(const QString& table_password, const QList<QStringList>& rows,
                                const QList<QStringList>* loaded, bool* moved) {
  QList<QStringList> stored;
  for (const QStringList& row : rows) {
    stored.push_back({row.value(0), QString::number(commission_scheme_code(row.value(1)))});
  }
  return replace_table_rows(platform::files::resolve_path(kCommissionStaffTable), table_password, stored, loaded,
                            moved);
}

}  // namespace core
