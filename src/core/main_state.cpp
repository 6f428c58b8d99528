/*
 * Holds the one `main_state` object and derives passwords and paths from its fields. The passwords
 * are built anew on each call, so they follow the current password material.
 */
#include "core/main_state.h"

#include "platform/files/program_dir.h"

namespace core {

MainState main_state;

QString MainState::table_password() const {
  return platform::settings::build_table_password(password_material.material, password_material.key);
}

QString MainState::settings_password() const {
  return platform::settings::build_settings_password(password_material.material, password_material.key);
}

QString MainState::settings_file() const {
  return platform::files::program_dir() + "/" + settings_base_name + ".ini";
}

// Has to run before store_login_context, which copies operator_table_path as it stands at that
// moment.
void MainState::set_data_paths() {
  using platform::files::resolve_path;
  goods_folder = resolve_path("spk");
  customer_folder = resolve_path("khk");
  books_folder = resolve_path("hsk");
  staff_folder = resolve_path("rsk");
  commission_folder = resolve_path("tck");
  wages_folder = resolve_path("gzk");
  sales_folder = resolve_path("xsk");
  purchase_folder = resolve_path("cgk");
  operator_table_path = resolve_path("vmd\\pswd.edb");
}

}  // namespace core
