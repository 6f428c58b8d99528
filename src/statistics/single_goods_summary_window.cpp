#include "statistics/single_goods_summary_window.h"

#include "platform/ui/dialogs.h"
#include "statistics/colour_size_detail.h"
#include "statistics/statistics_state.h"

namespace statistics {

SingleGoodsSummaryWindow::SingleGoodsSummaryWindow(QWidget* parent)
    : DrillDownWindow(kSummaryWindowCaption, "共同商品明细", QStringLiteral("三级统计表"), parent) {
  名称标签->move(-8, 0);
}

void SingleGoodsSummaryWindow::on_created() {
  request_ = state.summary_request;
  const SummaryRequest& request = request_;
  setGeometry(request.left, request.top, request.width, request.height);
  名称标签->setText(request.range_title + kThirdLevelSuffix);
  QList<QStringList> rows;
  QString error;
  if (!fill_single_goods_summary(request, state.table_password, &rows, &error)) {
    platform::ui::message_box(error, {}, platform::ui::MessageIcon::kError);
    rows.clear();
  }
  show_rows(request.period_text, request.object_text,
            single_goods_summary_headers(row_axis_caption(), column_axis_caption()), rows, true);
  set_column_percents(column_percents());
}

QList<int> SingleGoodsSummaryWindow::column_percents() const {
  return single_goods_summary_widths(request_.purchase_flag == 1);
}

}  // namespace statistics
