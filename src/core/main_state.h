#pragma once

#include <QString>

#include "core/shared/rights.h"
#include "platform/settings/passwords.h"

namespace core {

// The values the main window keeps for the whole run; every module is opened
// from them.
struct MainState {
  // The carried password material; the table and settings passwords are built
  // from it wherever they are needed.
  platform::settings::PasswordMaterial password_material;
  QString settings_base_name;  // "vmd": the general settings file is <program>/vmd.ini

  // Full paths of the data folders.
  QString goods_folder;         // spk
  QString customer_folder;      // khk
  QString books_folder;         // hsk
  QString staff_folder;         // rsk
  QString commission_folder;    // tck
  QString wages_folder;         // gzk
  QString sales_folder;         // xsk
  QString purchase_folder;      // cgk
  QString operator_table_path;  // vmd/pswd.edb

  QString operator_name;
  Rights rights;
  QString company_name;
  int right_check_result = 0;
  QString matrix_row_caption;
  QString matrix_column_caption;
  int industry = 0;  // 1 clothing, the only one this program sets
  // This copy holds the program directory's single-instance lock.
  bool single_instance_event = false;
  // False for the start-up login, true for a re-login: only then does the main
  // window fade in after a successful login.
  bool login_fade_in = false;

  QString table_password() const;
  QString settings_password() const;
  // The general settings file vmd.ini in the program directory.
  QString settings_file() const;
  // Sets the data folder paths and the operator table path from the program
  // directory.
  void set_data_paths();
};

extern MainState main_state;

}  // namespace core
