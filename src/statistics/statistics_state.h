#pragma once

#include <QRect>
#include <QString>

#include "core/shared/session.h"

class QWidget;

namespace statistics {

// The state of the statistics module, its one instance `state`: the session the hub
// was last opened with (its own copy), the host it lies over, the tables the session
// names and the hub's two flags. Opening the hub refreshes all of it.
//
// Windows take the session when they open (a constructor argument) and keep their
// own paths, periods, titles and scratch tables as members: nothing that one window
// sets is put here for another, so a window opened later, or the hub opened again,
// never changes what an open window shows. Report windows added to the module follow
// the same rule.
struct StatisticsState : core::Session {
  // The main window; it owns the hub and the statistics windows.
  QWidget* host_window = nullptr;
  // The main window's centre area at open time, in its own coordinates.
  QRect host_area;

  QString goods_table_path;     // spkc.edb in the goods folder
  QString customer_table_path;  // khsz.edb in the customer folder
  QString supplier_table_path;  // gysz.edb in the supplier folder

  // The flag of the last right checked (1 granted).
  int right_flag = 0;
  // 1 when the operator opening the cashier handover also holds 管理员权.
  int administrator_flag = 0;
  // The title of the last receipt history query ("收银查询统计表" / "交班查询统计表"):
  // it lives for the whole run, so a history window opened again prints and
  // details under the last query's title until its own first query. Opening the
  // hub again keeps it.
  QString history_title;

  void reset() { *this = StatisticsState{}; }
};

inline StatisticsState state;

}  // namespace statistics
