#include "documents/printing/handler_filter.h"

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/files.h"

namespace documents {

namespace {

const QString kNameField = QStringLiteral("姓名");
const QString kNumberField = QStringLiteral("档案编号");

// The current roster record but for its name: what a rename leaves as it was.
QString record_rest(platform::db::Table& table) {
  QStringList values;
  for (int i = 1; i <= table.field_count(); ++i) {
    if (table.field_name(i) != kNameField) values << table.text(i);
  }
  return values.join(QChar(0x1f));
}

}  // namespace

QStringList read_staff_names(const QString& table_path, const QString& password) {
  QStringList names;
  platform::db::Table table;
  if (!table.open(table_path, password)) return names;
  for (table.first(); !table.eof(); table.next()) names << table.text(kNameField);
  table.close();
  return names;
}

QList<HandlerEntry> read_roster_entries(const QString& roster_path, const QString& password) {
  QList<HandlerEntry> entries;
  platform::db::Table table;
  if (!table.open(roster_path, password)) return entries;
  const bool numbered = table.has_field(kNumberField);
  for (table.first(); !table.eof(); table.next())
    entries << HandlerEntry{table.text(kNameField),
                            numbered ? table.text(kNumberField) : QString(),
                            table.bookmark(),
                            record_rest(table),
                            0,
                            {}};
  // Read in table order, the last entry is the last record.
  if (!entries.isEmpty()) {
    const HandlerEntry last = entries.last();
    for (HandlerEntry& entry : entries) {
      entry.last_id = last.id;
      entry.last_number = last.number;
    }
  }
  table.close();
  return entries;
}

bool handler_names_of_now(const QString& roster_path, const QString& password, const QList<HandlerEntry>& entries,
                          QStringList* names, QString* error) {
  names->clear();
  platform::db::Table roster;
  bool opened = false;
  for (const HandlerEntry& entry : entries) {
    if (entry.number.isEmpty() && entry.id <= 0) {
      *names << entry.name;
      continue;
    }
    if (!opened && !roster.open(roster_path, password)) {
      if (error) *error = roster.error();
      return false;
    }
    opened = true;
    roster.first();
    // A row id gone is the person gone (the table says so as its error too); a row
    // holding another number than he had may be another person's after a rebuild of
    // the table, so only both together name him.
    const bool found = entry.id > 0 ? roster.go_bookmark(entry.id) && roster.text(kNumberField) == entry.number
                                    : roster.find(platform::db::eq(kNumberField, entry.number));
    if (!found) {
      if (error)
        *error = entry.id > 0 || roster.error().isEmpty() ? kHandlerGoneMessage.arg(entry.name) : roster.error();
      return false;
    }
    // His row is another person's only if every record from his on went since and
    // one was appended in its place: the last record as read standing shows it was
    // not, and whatever else of his record changed, he is the one the window showed.
    if (entry.id > 0) {
      const bool last_stands = entry.last_id > entry.id && roster.go_bookmark(entry.last_id) &&
                               roster.text(kNumberField) == entry.last_number;
      if (!roster.go_bookmark(entry.id)) {
        if (error) *error = kHandlerGoneMessage.arg(entry.name);
        return false;
      }
      if (!last_stands && record_rest(roster) != entry.rest) {
        if (error) *error = kHandlerChangedMessage.arg(entry.name);
        return false;
      }
    }
    *names << roster.text(kNameField);
  }
  return true;
}

bool save_handler_names(const QString& list_path, const QString& roster_path, const QString& password,
                        const QStringList& names, QString* error, platform::db::LoadedCounts* loaded) {
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (!platform::files::exists(list_path)) {
    const bool made = platform::files::exists(roster_path)
                          ? platform::db::create_table_like(list_path, roster_path, password)
                          : platform::db::create_table(list_path, {{kNameField, platform::db::FieldType::kText, 20}},
                                                       password);
    if (!made) return fail(platform::db::last_error());
    // The window read no list; the empty one made here is that.
    if (loaded) loaded->take(list_path);
  }
  platform::db::AtomicChange change({list_path});
  // Another window's saved list is never put back to what this one loaded.
  if (loaded && !change.expect_unchanged(*loaded, kHandlersChangedMessage)) return fail(change.error());
  platform::db::Table list(list_path, password);
  if (!change.ok()) return fail(change.error());
  if (!list.is_open()) return fail(list.error());
  // The document window reads the names from 姓名; a list without it keeps them in
  // its first field.
  const int name_position = list.has_field(kNameField) ? -1 : 1;
  if (!list.zap()) return fail(list.error());
  for (const QString& name : names) {
    const bool written = list.append() && (name_position == 1 ? list.set(1, name) : list.set(kNameField, name));
    if (!written) return fail(list.error());
  }
  if (!change.commit()) return fail(change.error());
  if (loaded) loaded->take_again();
  return true;
}

}  // namespace documents
