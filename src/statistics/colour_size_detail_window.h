#pragma once

#include "statistics/drill_down_window.h"
#include "statistics/statistics_choices.h"

namespace statistics {

class StatisticsWindow;

// "颜色尺码明细统计": the second level below a statistics window, a row per goods
// × colour × size item of the detail table lsk\lstjmxk.edb that its opener has
// just written, with the totals row. A double-click on an item opens its single
// goods summary. While it is open the statistics window's side panel is disabled.
class ColourSizeDetailWindow : public DrillDownWindow {
  Q_OBJECT

 public:
  explicit ColourSizeDetailWindow(StatisticsWindow* owner);

  // A double-click on row `row`: the single goods summary of its item.
  void open_single_goods_summary(int row);

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  QList<int> column_percents() const override;

 private:
  bool purchase() const;
  // The statistics object of the range line; filled from the statistics window's
  // trees and lookup box when the opener left it empty.
  QString detail_object() const;

  StatisticsWindow* owner_;
};

// Loads a detail window over the statistics window, not modal.
ColourSizeDetailWindow* open_colour_size_detail_window(StatisticsWindow* owner);

}  // namespace statistics
