#include "documents/printing/handler_filter.h"

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/files.h"

namespace documents {

namespace {

const QString kNameField = QStringLiteral("姓名");

}  // namespace

QStringList read_staff_names(const QString& table_path, const QString& password) {
  QStringList names;
  platform::db::Table table;
  if (!table.open(table_path, password)) return names;
  for (table.first(); !table.eof(); table.next()) names << table.text(kNameField);
  table.close();
  return names;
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

int move_list_item(QStringList& from, QStringList& to, int index) {
  if (index < 0 || index >= from.size()) return -2;
  to.append(from.takeAt(index));
  if (from.isEmpty()) return -1;
  return index < from.size() ? index : -1;
}

}  // namespace documents
