#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/shared/rights.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

namespace platform::db {
class Table;
}

// The rights module: adding, changing and deleting operators of the operator table
// and their 42 rights. Every change is made inside a whole-file backup of the table
// (lsk\lsqx.edb) and undone from it when it fails, so the table is either wholly
// changed or unchanged. No windows here: what the operator is told comes back as
// messages for the window to show.
namespace core {

// What the rights window works with, copied from the main window when it opens.
struct OperatorRightsState {
  QString operator_table_path;
  platform::settings::PasswordMaterial password_material;
  // The logged-in operator and the rights the window reloads after every change.
  QString operator_name;
  Rights rights;

  QString table_password() const;
  void reset() { *this = OperatorRightsState{}; }
};

extern OperatorRightsState operator_rights;

// The table holding the records of the operator being shown.
QString operator_work_table_path();

// One item of the rights window's check lists, in the window's list order.
struct RightTick {
  QString name;
  bool granted = false;
};

struct RightsMessage {
  QString text;
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kInformation;
  friend bool operator==(const RightsMessage&, const RightsMessage&) = default;
};

// The outcome of an add, change or delete: whether the table was changed, and the
// messages to show in order.
struct RightsChange {
  bool done = false;
  QList<RightsMessage> messages;
  // The name as stored.
  QString stored_name;
};

// The refusal of a name longer than the operator table's 姓名 holds, or holding a
// separator of the documents' texts the maker is stored in; empty when it may be stored.
QString operator_name_refusal(const QString& name);

// Whether each of `items` is granted to `name`: the operator's records are copied
// into the work table and each item takes the flag of its first record there (an
// item without a record is not granted).
QList<bool> read_operator_ticks(const QString& name, const QStringList& items);

// Appends one record per tick (姓名, 密码, 对象, 权限, 备用) to the open operator
// table. Stops at the first append that fails, leaving the table's error text in
// *error.
[[nodiscard]] bool write_all_rights(platform::db::Table& table, const QString& name, const QString& password_hash,
                      const QByteArray& spare, const QList<RightTick>& ticks, QString* error);

// An operator as the window showed it when it was chosen: its name, its password
// hash and each right's tick as stored then. A 修改 writes the user's changes onto
// the operator as stored at the save, so a right changed in another rights window
// meanwhile stays.
struct ShownOperator {
  QString name;
  QString password_hash;
  QList<RightTick> ticks;
};
inline const QString kOperatorChangedMessage = QStringLiteral("操作员权限已在别处修改，请关闭本窗口后重新打开");

// The operator `name` with a tick for each of `items`, as stored now.
ShownOperator read_shown_operator(const QString& name, const QStringList& items);

// Reloads operator_rights.rights for the logged-in operator.
void reload_operator_rights();

// Adds the operator `name` with `password` (stored as a hash) and the ticks.
RightsChange add_operator(const QString& name, const QString& password, const QList<RightTick>& ticks);
// Rewrites the operator `shown` as `name` with the ticks: each tick the user
// changed from the one shown, the others as stored now. An empty password keeps
// the operator's password. An operator renamed elsewhere since (another program)
// is found by his password hash as shown and goes on under his name of now.
// Refused with kOperatorChangedMessage, nothing written, when the operator is gone
// (no name bears the name or the hash shown), or the name, a tick or the password
// the user changed was changed elsewhere since it was shown (the name: to another
// than the one typed). Renaming the logged-in operator moves
// the login to the new name, so its rights stay with it.
RightsChange modify_operator(const ShownOperator& shown, const QString& name, const QString& password,
                             const QList<RightTick>& ticks);
// The same over the operator `selected` as stored now.
RightsChange modify_operator(const QString& selected, const QString& name, const QString& password,
                             const QList<RightTick>& ticks);
// Deletes the operator `shown` after `confirm` (given the question to ask)
// agreed. Refused with kOperatorChangedMessage, nothing written, when no operator
// bears the name any more (renamed or deleted elsewhere) or the one that does is
// not the one shown (his password hash differs: deleted and his name given to
// another, or his password changed since).
RightsChange delete_operator(const ShownOperator& shown, const std::function<bool(const QString&)>& confirm);
// The same over the operator `selected` as stored now.
RightsChange delete_operator(const QString& selected, const std::function<bool(const QString&)>& confirm);

}  // namespace core
