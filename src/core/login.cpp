/*
 * Checks an operator's name and password against the operator table, changes passwords, and keeps
 * the outcome in the shared `login` object. store_login_context has to run first, because the
 * checks take the table path and the password material from `login`. A refusal comes back as a
 * message for the window to show and leaves the operator name and rights as they were; a match
 * fills in both.
 */
#include "core/login.h"

#include "core/main_state.h"
#include "core/operator_table.h"
#include "core/shared/logged_in_operator.h"
#include "platform/db/table.h"
#include "platform/ui/form_window.h"

namespace core {

using platform::ui::MessageIcon;

LoginState login;

QString LoginState::table_password() const {
  return platform::settings::build_table_password(password_material.material, password_material.key);
}

// These are copies, so a later change to the path or password material in `state` does not reach
// `login` until this runs again.
void store_login_context(const MainState& state) {
  login.operator_table_path = state.operator_table_path;
  login.password_material = state.password_material;
  login.settings_base_name = state.settings_base_name;
  login.detail_subject_table = QStringLiteral("\\slkm.edb");
}

// Reads the rights of whatever name login.operator_name holds, so the name has to be set
// beforehand. A caller should not count on a table staying open across this call.
void load_operator_rights() {
  platform::db::close_all_tables();
  login.rights = read_operator_rights(login.operator_table_path, login.table_password(), login.operator_name);
}

std::optional<LoginMessage> log_in(const QString& name, const QString& password) {
  if (name.isEmpty()) return LoginMessage{"请填写用户名称", MessageIcon::kWarning};
  if (password.isEmpty()) return LoginMessage{"请填写密码", MessageIcon::kWarning};
  QString error;
  QString stored;
  switch (check_operator_password(login.operator_table_path, login.table_password(), name, password, &error,
                                  &stored)) {
    case PasswordCheck::kTableUnreadable:
      return LoginMessage{kOperatorTableUnreadable + error, MessageIcon::kError};
    case PasswordCheck::kNoSuchOperator:
      return LoginMessage{"用户不存在", MessageIcon::kError};
    case PasswordCheck::kWrongPassword:
      return LoginMessage{"密码错误", MessageIcon::kWarning};
    case PasswordCheck::kMatches:
      break;
  }
  // The rights and every record he makes name him as stored, not as typed.
  login.operator_name = stored;
  note_login(stored);
  // Has to follow the assignment of login.operator_name, which it reads; before it, the rights
  // would be those of the previous name.
  load_operator_rights();
  return std::nullopt;
}

// Leaves `login` untouched: proving the current password here does not log the operator in.
std::optional<LoginMessage> check_before_password_change(const QString& name, const QString& current) {
  if (name.isEmpty()) return LoginMessage{"请填写用户名称", MessageIcon::kWarning};
  if (current.isEmpty()) return LoginMessage{"请填写现有密码", MessageIcon::kWarning};
  QString error;
  switch (check_operator_password(login.operator_table_path, login.table_password(), name, current, &error)) {
    case PasswordCheck::kTableUnreadable:
      return LoginMessage{kOperatorTableUnreadable + error, MessageIcon::kError};
    case PasswordCheck::kNoSuchOperator:
      return LoginMessage{"用户不存在", MessageIcon::kError};
    case PasswordCheck::kWrongPassword:
      return LoginMessage{"密码错误", MessageIcon::kError};
    case PasswordCheck::kMatches:
      break;
  }
  return std::nullopt;
}

// Does not ask for the current password itself, so check_before_password_change must have passed
// for the same name. `changed` may be null, and stays false on each path that stores nothing.
LoginMessage change_password(const QString& name, const QString& new_password, bool* changed) {
  if (changed) *changed = false;
  // An empty password could never be typed at the login again.
  if (new_password.isEmpty()) return {"密码不能为空", MessageIcon::kWarning};
  QString why;
  if (!set_operator_password(login.operator_table_path, login.table_password(), name, new_password, &why)) {
    return {"修改失败\n" + why, MessageIcon::kWarning};
  }
  if (changed) *changed = true;
  return {"修改成功,请用新密码登陆", MessageIcon::kInformation};
}

}  // namespace core
