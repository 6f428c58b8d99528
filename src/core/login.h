#pragma once

#include <QString>
#include <optional>

#include "core/shared/rights.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

namespace platform::ui {
class FormWindow;
}

namespace core {

struct MainState;

// The login module: what the opening routine hands the login window, and what the
// window hands back.
struct LoginState {
  QString operator_table_path;
  platform::settings::PasswordMaterial password_material;
  QString settings_base_name;
  QString detail_subject_table;  // "\slkm.edb" in the books folder
  platform::ui::FormWindow* main_window = nullptr;
  bool login_fade_in = false;
  QString industry_name;  // "服装行业"

  // Results, empty until a login succeeds.
  QString operator_name;
  Rights rights;

  QString table_password() const;
  void reset() { *this = LoginState{}; }
};

extern LoginState login;

// Copies the context values the login and the first run need into the login module.
void store_login_context(const MainState& state);

// Opens the login window modally at start-up. After a successful login the operator
// and the rights are copied into `state`; otherwise `state` keeps what it had.
void open_login_at_start(MainState& state, platform::ui::FormWindow* main_window,
                         const QString& industry_name);

// Reloads login.rights for login.operator_name from the operator table.
void load_operator_rights();

// What a login step tells the operator.
struct LoginMessage {
  QString text;
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;
  friend bool operator==(const LoginMessage&, const LoginMessage&) = default;
};

// Checks the name and password; nothing when they match, in which case the name
// is stored as the logged-in operator and the rights are loaded.
std::optional<LoginMessage> log_in(const QString& name, const QString& password);

// First half of a password change: the name and the current password must be
// right. Nothing when the new password may be asked for.
std::optional<LoginMessage> check_before_password_change(const QString& name, const QString& current);
// Second half: stores the new password; the message tells the operator whether it
// was stored, and so does *changed.
LoginMessage change_password(const QString& name, const QString& new_password, bool* changed = nullptr);

}  // namespace core
