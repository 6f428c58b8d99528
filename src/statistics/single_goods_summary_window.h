#pragma once

#include "statistics/colour_size_detail.h"
#include "statistics/drill_down_window.h"

namespace statistics {

// "单一商品汇总": the third level, the document lines of one goods × colour × size
// item with their totals, built once from the request its detail window handed it.
class SingleGoodsSummaryWindow : public DrillDownWindow {
  Q_OBJECT

 public:
  SingleGoodsSummaryWindow(const SummaryRequest& request, const QString& password, QWidget* parent);

  const SummaryRequest& request() const { return request_; }

 protected:
  void on_created() override;
  QList<int> column_percents() const override;

 private:
  const SummaryRequest request_;
  const QString password_;
};

}  // namespace statistics
