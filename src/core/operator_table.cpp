#include "core/operator_table.h"

#include "core/right_names.h"
#include "core/shared/operator_password.h"
#include "platform/db/table.h"
#include "platform/text/distinct_set.h"

namespace core {

using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;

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
                                      const QString& typed, QString* error) {
  Table table;
  if (!table.open(path, table_password)) {
    if (error) *error = table.error();
    return PasswordCheck::kTableUnreadable;
  }
  table.first();
  if (!table.find(eq("姓名", name))) return PasswordCheck::kNoSuchOperator;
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
  // Committed here: the caller tells the user to log in with the new password.
  if (!table.replace(eq("姓名", name), "密码", hash)) return fail(table.error());
  if (!table.close()) return fail(table.error());
  return true;
}

}  // namespace core
