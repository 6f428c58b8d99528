#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace partners {

// The state of the customer module: the copies of the module context taken when the
// module opens and what the hub prepares for the module's other windows. One
// instance, `customers`; tests start from reset().
struct CustomersState {
  // Copies of the module context.
  QString table_password;
  QString customer_folder;  // khk
  QString goods_folder;     // spk
  QString books_folder;     // hsk
  QString supplier_folder;  // gyk, also the other receivables
  QString operator_name;
  QStringList right_names;
  QVector<int> right_flags;
  QString company_name;
  // The main window; it owns the hub, so it outlives every window of the module.
  QWidget* host_window = nullptr;
  // The main window's centre area at open time, in its own coordinates.
  QRect host_area;
  int mode_flag = 0;

  // The card journal of the current year in the goods folder (<year letters>spltt.edb),
  // set when the hub is created.
  QString year_document_table;
  // The flag of the last right checked (1 granted).
  int right_check_result = 0;

  void reset() { *this = CustomersState{}; }
};

inline CustomersState customers;

}  // namespace partners
