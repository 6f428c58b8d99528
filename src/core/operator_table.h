#pragma once

#include <QString>
#include <QStringList>

#include "core/shared/rights.h"
#include "platform/db/field.h"

// The operator table vmd\pswd.edb: one record per operator and right
// (姓名, 密码, 对象, 权限, 备用). Every record of an operator carries the same
// password hash. Names are compared byte for byte: no trimming, no case folding.
namespace core {

inline constexpr const char* kOperatorTableFile = "pswd.edb";
inline constexpr const char* kDefaultOperator = "yyy";
inline constexpr const char* kDefaultPassword = "529";

platform::db::FieldList operator_table_fields();

// Writes the table template, replacing any operator table at `path`: the default
// operator with every right of operator_template_rights() granted and the default
// password. False, with the table's error text in *error, when it could not be
// written.
[[nodiscard]] bool write_operator_template(const QString& path, const QString& table_password, QString* error = nullptr);

// The rights of `name` in the table's record order; empty for an unknown name or a
// table that cannot be opened.
Rights read_operator_rights(const QString& path, const QString& table_password, const QString& name);

// The distinct operator names in the order of their first record; empty, with
// the table's error in `error`, when the table cannot be read.
QStringList read_operator_names(const QString& path, const QString& table_password, QString* error = nullptr);

// A table that cannot be read is said as such, not as an unknown operator.
enum class PasswordCheck { kMatches, kNoSuchOperator, kWrongPassword, kTableUnreadable };
inline const QString kOperatorTableUnreadable = QStringLiteral("无法读取操作员表：");
// Checks `typed` against the first record of the operator `name` means (as it is
// stored, or with the blanks around it or the full-width letters of an input
// method aside), whose name as stored goes to `stored_name`; kTableUnreadable
// with the table's error in `error` when the table cannot be read.
PasswordCheck check_operator_password(const QString& path, const QString& table_password, const QString& name,
                                      const QString& typed, QString* error = nullptr,
                                      QString* stored_name = nullptr);

// Stores the hash of `new_password` in every record of the operator `name` means
// (read as check_operator_password reads it) and commits it.
// Refuses an empty password: nobody could log in with it again. False with the
// reason in `error` when nothing was changed.
[[nodiscard]] bool set_operator_password(const QString& path, const QString& table_password, const QString& name,
                           const QString& new_password, QString* error = nullptr);

}  // namespace core
