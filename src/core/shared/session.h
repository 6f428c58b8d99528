#pragma once

// What every module reads, the same whichever module the program opens: the data
// folders, the passwords, the operator and rights, the captions and the company.
// The program hands it to a module's open routine by const reference; the module
// keeps its own copy, so a module goes on with the values it was opened with
// whatever the main window changes later (a re-login, new captions). The one
// exception is the logged-in operator renaming himself: what a window saves under
// his name takes it from logged_in_operator.h at the saving.

#include <QRect>
#include <QString>

#include "core/shared/rights.h"
#include "platform/settings/passwords.h"

class QWidget;

namespace core {

struct Session {
  // Full paths of the data folders.
  QString goods_folder;              // spk
  QString sales_folder;              // xsk
  QString purchase_folder;           // cgk
  QString books_folder;              // hsk
  QString customer_folder;           // khk
  QString supplier_folder;           // gyk
  QString finance_documents_folder;  // cwk
  QString jgk_folder;                // jgk
  QString staff_folder;              // rsk
  QString commission_folder;         // tck
  QString wages_folder;              // gzk
  QString operator_table;            // vmd\pswd.edb
  // Base name of the general settings file ("vmd" for vmd.ini in the program directory).
  QString settings_name;

  QString table_password;
  QString settings_password;
  // The still-enciphered table-password material and its key, for modules that
  // build the password themselves.
  platform::settings::PasswordMaterial password_material;

  QString operator_name;
  Rights rights;
  QString company_name;
  int industry = 1;  // 1 clothing, the only one this program sets
  QString matrix_row_caption;
  QString matrix_column_caption;
};

// Where a module's first window opens: over the main window, a hub covering its
// centre area (in the main window's coordinates, as it was at the opening).
struct Host {
  QWidget* window = nullptr;
  QRect area;
};

}  // namespace core
