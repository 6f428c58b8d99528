#pragma once

#include "statistics/colour_size_detail.h"
#include "statistics/drill_down_window.h"
#include "statistics/statistics_choices.h"

namespace statistics {

class StatisticsWindow;

// "颜色尺码明细统计": the second level below a statistics window, a row per goods
// × colour × size item of its own detail table, with the totals row. A
// double-click on an item opens its single goods summary over the same table.
// While it is open the statistics window's side panel is disabled; closing it
// removes its table.
class ColourSizeDetailWindow : public DrillDownWindow {
  Q_OBJECT

 public:
  ColourSizeDetailWindow(StatisticsWindow* owner, const DetailSetup& setup);

  const DetailSetup& setup() const { return setup_; }
  // A double-click on row `row`: the single goods summary of its item.
  void open_single_goods_summary(int row);

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  QList<int> column_percents() const override;

 private:
  bool purchase() const;

  StatisticsWindow* owner_;
  const DetailSetup setup_;
};

// Loads a detail window over the statistics window, not modal.
ColourSizeDetailWindow* open_colour_size_detail_window(StatisticsWindow* owner, const DetailSetup& setup);

}  // namespace statistics
