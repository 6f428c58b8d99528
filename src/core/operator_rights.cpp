#include "core/operator_rights.h"

#include <QHash>
#include <QSet>
#include <tuple>

#include "core/operator_table.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/messages.h"
#include "core/shared/operator_password.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/record_edits.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"

namespace core {

using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageIcon;

OperatorRightsState operator_rights;

namespace {

const RightsMessage kNameOrPasswordEmpty{QStringLiteral("姓名密码内容不能为空"), MessageIcon::kWarning};
const RightsMessage kNameTaken{QStringLiteral("姓名不能重复，请修改"), MessageIcon::kWarning};

QString work_folder() { return platform::files::program_dir() + "/lsk"; }

RightsChange refused(const RightsMessage& message) {
  RightsChange change;
  change.messages << message;
  return change;
}

// Each add, change or delete of an operator is one change of the operator table:
// a failed write leaves nothing of it.
platform::db::AtomicChange open_change(const QStringList& more_files = {}) {
  platform::db::close_all_tables();
  return platform::db::AtomicChange(QStringList{operator_rights.operator_table_path} + more_files);
}

// A failed change: the table's own error first (when there is one), then the
// failure message; the change is rolled back.
RightsChange failed(platform::db::AtomicChange& table_change, const QString& table_error,
                    const QString& failure) {
  table_change.abort();
  RightsChange change;
  if (!table_error.isEmpty()) change.messages << RightsMessage{table_error, MessageIcon::kWarning};
  change.messages << RightsMessage{failure, MessageIcon::kError};
  platform::db::close_all_tables();
  return change;
}

RightsChange succeeded(const QString& message, const QString& stored_name) {
  reload_operator_rights();
  RightsChange change;
  change.done = true;
  change.messages << RightsMessage{message, MessageIcon::kInformation};
  change.stored_name = stored_name;
  return change;
}

const QString kAdministratorRight = QStringLiteral("管理员权");
const QString kLastAdministratorDeleteMessage =
    QStringLiteral("至少要有一位操作员拥有“管理员权”，不能删除最后一位拥有管理员权的操作员");

// Whether an operator other than `except` holds the administrator right (by the
// first record of that right, as the rights are looked up).
bool another_administrator(Table& table, const QString& except) {
  QSet<QString> seen;
  for (table.first(); !table.eof(); table.next()) {
    if (table.text("对象") != kAdministratorRight) continue;
    const QString name = table.text("姓名");
    if (name == except || seen.contains(name)) continue;
    seen.insert(name);
    if (table.logical("权限")) return true;
  }
  return false;
}

bool grants_administrator(const QList<RightTick>& ticks) {
  for (const RightTick& tick : ticks) {
    if (tick.name == kAdministratorRight) return tick.granted;
  }
  return false;
}

bool name_exists(Table& table, const QString& name) {
  table.first();
  return table.find(eq("姓名", name));
}

// Whether an operator other than `except` is named `name`, blanks at the ends
// aside: " yyy " beside "yyy" is another login no one could tell from it.
bool name_taken(Table& table, const QString& name, const QString& except = QString()) {
  const QString wanted = platform::text::trim_blanks(name);
  for (table.first(); !table.eof(); table.next()) {
    const QString stored = table.text("姓名");
    if (stored != except && platform::text::trim_blanks(stored) == wanted) return true;
  }
  return false;
}

// The name the operator whose records carry `password_hash` bears now, empty
// when no operator or more than one does. The salted hash is made once for him and
// kept through a rename, so it finds him after another program renamed him.
QString name_of_hash(Table& table, const QString& password_hash) {
  if (password_hash.isEmpty()) return {};
  QString found;
  for (table.first(); !table.eof(); table.next()) {
    if (table.text("密码") != password_hash) continue;
    const QString name = table.text("姓名");
    if (!found.isEmpty() && name != found) return {};
    found = name;
  }
  return found;
}

}  // namespace

QString OperatorRightsState::table_password() const {
  return platform::settings::build_table_password(password_material.material, password_material.key);
}

QString operator_table_backup_path() { return work_folder() + "/lsqx.edb"; }
QString operator_work_table_path() { return work_folder() + "/px.edb"; }

QString operator_name_refusal(const QString& name) {
  const platform::db::FieldDef field = operator_table_fields().at(0);
  if (!platform::db::text_fits(field, name)) return platform::db::too_long_message(field.name, field.width);
  // The maker stands inside the kept documents' separated header texts.
  for (const QString& separator : name_separators(RecordKind::kOperator)) {
    if (name.contains(separator)) return field.name + QStringLiteral("中不能含有“%1”，请修改").arg(separator);
  }
  return {};
}

void reload_operator_rights() {
  platform::db::close_all_tables();
  operator_rights.rights = read_operator_rights(
      operator_rights.operator_table_path, operator_rights.table_password(), operator_rights.operator_name);
}

QList<bool> read_operator_ticks(const QString& name, const QStringList& items) {
  QList<bool> ticks(items.size(), false);
  const QString password = operator_rights.table_password();
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(work_folder());
  {
    Table table;
    if (!table.open(operator_rights.operator_table_path, password)) return ticks;
    if (!table.copy_to(operator_work_table_path(), eq("姓名", name))) return ticks;
  }
  Table work;
  if (!work.open(operator_work_table_path(), password)) return ticks;
  for (qsizetype i = 0; i < items.size(); ++i) {
    work.first();
    ticks[i] = work.find(eq("对象", items[i])) && work.logical("权限");
  }
  return ticks;
}

bool write_all_rights(Table& table, const QString& name, const QString& password_hash,
                      const QByteArray& spare, const QList<RightTick>& ticks, QString* error) {
  for (const RightTick& tick : ticks) {
    if (!table.append({name, password_hash, tick.name, tick.granted, spare})) {
      if (error) *error = table.error();
      return false;
    }
  }
  return true;
}

RightsChange add_operator(const QString& name, const QString& password, const QList<RightTick>& ticks) {
  // Typed with blanks around it, the name is stored without them: the documents,
  // statements and vouchers he makes name him as the others are named.
  const QString stored = name_to_store(name);
  if (stored.isEmpty() || password.isEmpty()) return refused(kNameOrPasswordEmpty);
  // A cut name would be stored, and could only log in, as another name.
  if (const QString refusal = operator_name_refusal(stored); !refusal.isEmpty())
    return refused(RightsMessage{refusal});
  const QString failure = QStringLiteral("添加失败");
  QString error;
  platform::db::AtomicChange table_change = open_change();
  {
    Table table;
    if (!table_change.ok() || !table.open(operator_rights.operator_table_path, operator_rights.table_password())) {
      return failed(table_change, table_change.error(), failure);
    }
    table.first();
    const QByteArray spare = table.bytes("备用");
    if (name_taken(table, stored)) {
      platform::db::close_all_tables();
      return refused(kNameTaken);
    }
    const QString hash = hash_operator_password(password);
    if (hash.isEmpty()) return failed(table_change, QString(), failure);
    if (!write_all_rights(table, stored, hash, spare, ticks, &error)) return failed(table_change, error, failure);
  }
  if (!table_change.commit()) return failed(table_change, table_change.error(), failure);
  note_operator_named(stored);
  RightsChange change = succeeded(QStringLiteral("添加成功"), stored);
  platform::db::close_all_tables();
  return change;
}

ShownOperator read_shown_operator(const QString& name, const QStringList& items) {
  ShownOperator shown;
  shown.name = name;
  const QList<bool> granted = read_operator_ticks(name, items);
  for (qsizetype i = 0; i < items.size(); ++i) shown.ticks << RightTick{items[i], granted.value(i)};
  {
    Table table;
    if (table.open(operator_rights.operator_table_path, operator_rights.table_password()) && name_exists(table, name)) {
      shown.password_hash = table.text("密码");
    }
  }
  platform::db::close_all_tables();
  return shown;
}

RightsChange modify_operator(const QString& selected, const QString& name, const QString& password,
                             const QList<RightTick>& ticks) {
  QStringList items;
  for (const RightTick& tick : ticks) items << tick.name;
  return modify_operator(read_shown_operator(selected, items), name, password, ticks);
}

RightsChange modify_operator(const ShownOperator& shown, const QString& name, const QString& password,
                             const QList<RightTick>& ticks) {
  const QString& selected = shown.name;
  // His own name typed back with blanks around it is no rename.
  QString stored = name_to_store(name, selected);
  if (stored.isEmpty()) return refused(kNameOrPasswordEmpty);
  if (selected.isEmpty()) return refused(RightsMessage{QStringLiteral("请选择修改对象")});
  if (const QString refusal = operator_name_refusal(stored); !refusal.isEmpty())
    return refused(RightsMessage{refusal});
  const QString& failure = kModifyFailed;
  const RightsMessage changed_elsewhere{kOperatorChangedMessage, MessageIcon::kWarning};
  // The user's changes are the ticks that differ from those shown.
  platform::db::RecordEdits edits;
  for (const RightTick& tick : shown.ticks) edits.load(tick.name, {{QStringLiteral("权限"), tick.granted}});
  for (const RightTick& tick : ticks) edits.edit(tick.name, QStringLiteral("权限"), tick.granted);
  // The operator as stored now: renamed elsewhere (by another program; this
  // window is modal), he is found by his records' hash and goes on under his name
  // of now. Gone, or renamed there to another name than the one typed here,
  // nothing of him is written.
  // The name shown borne by a newcomer while the shown hash stands under another
  // name is that rename too: the newcomer never had the rights shown.
  QString current = selected;
  {
    Table table;
    const bool opened = table.open(operator_rights.operator_table_path, operator_rights.table_password());
    const bool moved_away = opened && (!name_exists(table, selected) ||
                                       (table.text("密码") != shown.password_hash &&
                                        !name_of_hash(table, shown.password_hash).isEmpty()));
    if (moved_away) {
      current = name_of_hash(table, shown.password_hash);
      if (stored == selected) stored = current;
      if (current.isEmpty() || stored != current) {
        platform::db::close_all_tables();
        return refused(changed_elsewhere);
      }
    }
  }
  // A rename reaches the tables the map of references says carry an operator's
  // name onward (the maker of a kept document), in the same change.
  const QStringList carried_files =
      stored != current ? reference_files(RecordKind::kOperator, false) : QStringList();
  platform::db::AtomicChange table_change = open_change(carried_files);
  {
    Table table;
    if (!table_change.ok() || !table.open(operator_rights.operator_table_path, operator_rights.table_password())) {
      return failed(table_change, table_change.error(), failure);
    }
    table.first();
    const QByteArray spare = table.bytes("备用");
    // Gone or renamed again since the look above: nothing of it is written.
    if (!name_exists(table, current)) {
      platform::db::close_all_tables();
      return refused(changed_elsewhere);
    }
    const QString stored_hash = table.text("密码");
    // Renaming onto another operator's name would merge two operators' records.
    if (stored != current && name_taken(table, stored, current)) {
      platform::db::close_all_tables();
      return refused(kNameTaken);
    }
    QHash<QString, bool> stored_ticks;
    for (table.first(); !table.eof(); table.next()) {
      if (table.text("姓名") != current) continue;
      const QString right = table.text("对象");
      if (!stored_ticks.contains(right)) stored_ticks.insert(right, table.logical("权限"));
    }
    QList<RightTick> merged;
    for (const RightTick& tick : ticks) {
      const auto values = edits.merged(tick.name, [&](const QString&) { return QVariant(stored_ticks.value(tick.name)); });
      if (!values) {
        platform::db::close_all_tables();
        return refused(changed_elsewhere);
      }
      merged << RightTick{tick.name, values->isEmpty() ? stored_ticks.value(tick.name) : values->first().second.toBool()};
    }
    // Only an administrator opens this window: without one, no operator could ever
    // be changed again.
    if (!grants_administrator(merged) && !another_administrator(table, current)) {
      platform::db::close_all_tables();
      return refused(RightsMessage{QStringLiteral("至少要有一位操作员拥有“管理员权”，不能取消最后一位操作员的管理员权"),
                                   MessageIcon::kWarning});
    }
    // The window never shows a stored password: an empty box keeps the one stored,
    // and a password typed replaces only the one shown (or one the same as typed).
    QString hash = stored_hash;
    if (!password.isEmpty()) {
      if (stored_hash != shown.password_hash && !verify_operator_password(stored_hash, password)) {
        platform::db::close_all_tables();
        return refused(changed_elsewhere);
      }
      hash = hash_operator_password(password);
      if (hash.isEmpty()) return failed(table_change, QString(), failure);
    }
    if (!table.remove(eq("姓名", current) || eq("姓名", QString())) || !table.pack()) {
      return failed(table_change, QString(), failure);
    }
    QString error;
    if (!write_all_rights(table, stored, hash, spare, merged, &error)) return failed(table_change, error, failure);
    if (stored != current && !carry_rename(RecordKind::kOperator, {{}, current, {}}, {{}, stored, {}},
                                           operator_rights.table_password(), &error))
      return failed(table_change, error, failure);
  }
  if (!table_change.commit()) return failed(table_change, table_change.error(), failure);
  // The logged-in operator keeps its rights under the new name.
  // Windows open under the old name save and post under the new one from now on.
  if (selected == operator_rights.operator_name) {
    operator_rights.operator_name = stored;
    note_logged_in_rename(selected, stored);
  } else if (stored != selected) {
    note_operator_named(stored);
  }
  return succeeded(QStringLiteral("修改成功"), stored);
}

RightsChange delete_operator(const QString& selected, const std::function<bool(const QString&)>& confirm) {
  return delete_operator(read_shown_operator(selected, {}), confirm);
}

RightsChange delete_operator(const ShownOperator& shown, const std::function<bool(const QString&)>& confirm) {
  const QString& selected = shown.name;
  if (selected == operator_rights.operator_name)
    return refused(RightsMessage{QStringLiteral("不能删除自身")});
  if (!confirm(QStringLiteral("即将删除") + selected + QStringLiteral("登陆权限，确定吗?"))) return {};
  if (selected.isEmpty()) return refused(RightsMessage{QStringLiteral("请选择删除对象")});
  const QString failure = kDeleteFailed;
  platform::db::AtomicChange table_change = open_change();
  {
    Table table;
    if (!table_change.ok() || !table.open(operator_rights.operator_table_path, operator_rights.table_password())) {
      return failed(table_change, table_change.error(), failure);
    }
    // The operator the window showed: the salted hash tells him from another
    // given his name since; a name no record bears is no login removed.
    if (!name_exists(table, selected) || table.text("密码") != shown.password_hash) {
      platform::db::close_all_tables();
      return refused(RightsMessage{kOperatorChangedMessage, MessageIcon::kWarning});
    }
    // The logged-in operator cannot delete himself, but after a restore his name of
    // now may be missing from the table put back: without this, he could delete the
    // last administrator, or the last operator, and no one could log in again.
    if (!another_administrator(table, selected)) {
      platform::db::close_all_tables();
      return refused(RightsMessage{kLastAdministratorDeleteMessage, MessageIcon::kWarning});
    }
    if (!table.remove(eq("姓名", selected)) || !table.pack()) return failed(table_change, QString(), failure);
  }
  if (!table_change.commit()) return failed(table_change, table_change.error(), failure);
  return succeeded(QStringLiteral("删除成功"), selected);
}

}  // namespace core
