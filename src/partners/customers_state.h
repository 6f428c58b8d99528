#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/shared/session.h"

class QWidget;

namespace partners {

// The state of the customer module: the session it was opened with (its own copy;
// the supplier folder also holds the other receivables) and what the hub prepares
// for the module's other windows. One instance, `customers`; tests start from reset().
struct CustomersState : core::Session {
  // The main window; it owns the hub, so it outlives every window of the module.
  QWidget* host_window = nullptr;
  // The main window's centre area at open time, in its own coordinates.
  QRect host_area;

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
