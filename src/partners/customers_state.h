#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/shared/session.h"

namespace partners {

// The state of the customer module: the session it was opened with (its own copy;
// the supplier folder also holds the other receivables) and what the hub prepares
// for the module's other windows. One instance, `customers`; tests start from reset().
// It holds no widget: the hub keeps the host it lies over.
struct CustomersState : core::Session {
  // The card journal of the current year in the goods folder (<year letters>spltt.edb),
  // set when the hub is created.
  QString year_document_table;
  // The flag of the last right checked (1 granted).
  int right_check_result = 0;
  // The class path last chosen in a tree of the supplier hub; kept between its
  // openings, and the class a new supplier goes into.
  QString supplier_class_path;

  void reset() { *this = CustomersState{}; }
};

inline CustomersState customers;

}  // namespace partners
