#pragma once

#include "statistics/colour_size_detail.h"
#include "statistics/drill_down_window.h"

namespace statistics {

// "单一商品汇总": the third level, the document lines of one goods × colour × size
// item with their totals, built once from the module's summary request.
class SingleGoodsSummaryWindow : public DrillDownWindow {
  Q_OBJECT

 public:
  explicit SingleGoodsSummaryWindow(QWidget* parent);

 protected:
  void on_created() override;
  QList<int> column_percents() const override;

 private:
  // The request as it stood when the window opened; the next double-click may
  // overwrite the module's.
  SummaryRequest request_;
};

}  // namespace statistics
