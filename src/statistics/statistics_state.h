#pragma once

#include <QRect>
#include <QString>

#include "core/shared/session.h"
#include "statistics/colour_size_detail.h"

class QWidget;

namespace statistics {

// The state of the statistics module, its one instance `state`: the session it was
// opened with (its own copy), the paths derived from it, and what the windows of
// the module set for one another. Both statistics windows and the report windows
// share it: the window that set a value last decides what the next reader sees.
// Tests start from reset().
struct StatisticsState : core::Session {
  // The main window; it owns the hub and the statistics windows.
  QWidget* host_window = nullptr;
  // The main window's centre area at open time, in its own coordinates.
  QRect host_area;

  QString goods_table_path;  // spkc.edb in the goods folder

  // The flag of the last right checked (1 granted).
  int right_flag = 0;
  // 1 when the operator opening the cashier handover also holds 管理员权.
  int administrator_flag = 0;

  // The year whose document tables the windows read, as the window that chose a
  // year last set it.
  QString year_letters;
  QString header_table_path;  // <Y>spltt.edb
  QString lines_table_path;   // <Y>spltw.edb

  // Work files under the program directory; the sales and purchase windows name
  // the same files.
  QString work_table_path;     // lsk\sjk.edb
  QString full_copy_path;      // lsk\ysmxk.edb
  QString returns_table_path;  // lsk\fhsjk.edb
  QString sorted_table_path;   // lsk\zztj.edb
  QString lookup_table_path;   // lsk\lskj.edb
  QString detail_table_path;   // lsk\lstjmxk.edb, set before a statistics window opens

  QString customer_table_path;  // khsz.edb in the customer folder
  QString supplier_table_path;  // gysz.edb in the supplier folder

  // Set at each gathering: "商品批零区段" and the like.
  QString sales_range_title;
  QString purchase_range_title;
  // The class path of the detail tree item last chosen in 分类汇总 ("服装\男装").
  QString sales_class_path;
  QString purchase_class_path;
  // Written by the views of the statistics grid; printed under the title.
  QString sales_report_caption;
  QString purchase_report_caption;

  // The statistics object of the next colour × size detail window: the goods name
  // of a double-clicked goods row, else empty (the window then names the current
  // tree item or the lookup key).
  QString sales_detail_object;
  QString purchase_detail_object;
  // What a double-click on a detail item hands its single goods summary.
  SummaryRequest summary_request;

  void reset() { *this = StatisticsState{}; }
};

inline StatisticsState state;

}  // namespace statistics
