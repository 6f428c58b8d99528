#include "core/operator_table.h"

#include "core/right_names.h"
#include "core/shared/operator_password.h"
#include "platform/db/table.h"
#include "platform/text/distinct_set.h"
#include "platform/text/gbk_text.h"

namespace core {

using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;

namespace {

// The stored name that a name typed at the login means: the name itself, else
// the one it is with the blanks around it aside (a name pasted with a space),
// else with the input method's full-width letters and digits read as the plain
// ones. The rights window refuses a name another one is but for its blanks, so
// one operator at most is met so. Empty when none is.
QString login_name(Table& table, const QString& typed) {
  const QString trimmed = platform::text::trim_blanks(typed);
  const QString key = platform::text::typed_key(typed);
  QString by_blanks;
  QString by_key;
  for (table.first(); !table.eof(); table.next()) {
    const QString stored = table.text("姓名");
    if (stored == typed) return stored;
    if (trimmed.isEmpty()) continue;
    if (by_blanks.isEmpty() && platform::text::trim_blanks(stored) == trimmed) by_blanks = stored;
    if (by_key.isEmpty() && platform::text::typed_key(stored) == key) by_key = stored;
  }
  return by_blanks.isEmpty() ? by_key : by_blanks;
}

}  // namespace

platform::db::FieldList operator_table_fields() {
  return {{"姓名", FieldType::kText, 12},
          {"密码", FieldType::kText, kOperatorPasswordWidth},
          {"对象", FieldType::kText, 20},
          {"权限", FieldType::kLogical, 0},
          {"备用", FieldType::kBinary, 0}};
}

bool write_operator_template(const QString& path, const QString& table_password, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // One hash for all rows: they are one operator's records.
  const QString hash = hash_operator_password(kDefaultPassword);
  if (hash.isEmpty()) return fail(QStringLiteral("密码加密失败"));
  if (!platform::db::create_table(path, operator_table_fields(), table_password)) {
    return fail(platform::db::last_error());
  }
  Table table;
  if (!table.open(path, table_password)) return fail(table.error());
  for (const QString& right : operator_template_rights()) {
    if (!table.append({kDefaultOperator, hash, right, true})) return fail(table.error());
  }
  table.close();
  return true;
}

Rights read_operator_rights(const QString& path, const QString& table_password, const QString& name) {
  Rights rights;
  Table table;
  if (!table.open(path, table_password)) return rights;
  for (table.first(); !table.eof(); table.next()) {
    if (table.text("姓名") != name) continue;
    rights.names.append(table.text("对象"));
    rights.flags.append(table.logical("权限") ? 1 : 0);
  }
  table.close();
  return rights;
}

QStringList read_operator_names(const QString& path, const QString& table_password, QString* error) {
  platform::text::DistinctTextSet names;
  Table table;
  if (!table.open(path, table_password)) {
    if (error) *error = table.error();
    return {};
  }
  for (table.first(); !table.eof(); table.next()) names.add(table.text("姓名"));
  table.close();
  return names.items();
}

PasswordCheck check_operator_password(const QString& path, const QString& table_password, const QString& name,
                                      const QString& typed, QString* error, QString* stored_name) {
  Table table;
  if (!table.open(path, table_password)) {
    if (error) *error = table.error();
    return PasswordCheck::kTableUnreadable;
  }
  const QString stored_as = login_name(table, name);
  table.first();
  if (stored_as.isEmpty() || !table.find(eq("姓名", stored_as))) return PasswordCheck::kNoSuchOperator;
  if (stored_name) *stored_name = stored_as;
  const QString stored = table.text("密码");
  table.close();
  return verify_operator_password(stored, typed) ? PasswordCheck::kMatches : PasswordCheck::kWrongPassword;
}

bool set_operator_password(const QString& path, const QString& table_password, const QString& name,
                           const QString& new_password, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (new_password.isEmpty()) return fail("密码不能为空");
  const QString hash = hash_operator_password(new_password);
  if (hash.isEmpty()) return fail("不能计算密码");
  Table table;
  if (!table.open(path, table_password)) return fail(table.error());
  const QString stored_as = login_name(table, name);
  if (stored_as.isEmpty()) return fail(QStringLiteral("用户不存在"));
  // Committed here: the caller tells the user to log in with the new password.
  if (!table.replace(eq("姓名", stored_as), "密码", hash)) return fail(table.error());
  if (!table.close()) return fail(table.error());
  return true;
}

}  // namespace core
