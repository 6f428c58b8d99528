/*
 * Fills a drill-down grid once, at creation, from a request copied into the window, so later
 * changes to the caller's request do not reach it. The base class supplies the grid and labels;
 * this class supplies the rows, headings and column widths.
 */
#include "statistics/single_goods_summary_window.h"

#include "platform/ui/dialogs.h"
#include "statistics/colour_size_detail.h"

namespace statistics {

SingleGoodsSummaryWindow::SingleGoodsSummaryWindow(const SummaryRequest& request, const QString& password,
                                                   QWidget* parent)
    : DrillDownWindow(kSummaryWindowCaption, "共同商品明细", QStringLiteral("三级统计表"), parent),
      request_(request),
      password_(password) {
  名称标签->move(-8, 0);
}

void SingleGoodsSummaryWindow::on_created() {
  setGeometry(request_.left, request_.top, request_.width, request_.height);
  名称标签->setText(request_.range_title + kThirdLevelSuffix);
  QList<QStringList> rows;
  QString error;
  // After a failure the rows are cleared, so a partly filled list is not shown as a result; the
  // headings and an empty list still appear.
  if (!fill_single_goods_summary(request_, password_, &rows, &error)) {
    platform::ui::message_box(error, {}, platform::ui::MessageIcon::kError);
    rows.clear();
  }
  show_rows(request_.period_text, request_.object_text,
            single_goods_summary_headers(request_.row_caption, request_.column_caption), rows, true);
  set_column_percents(column_percents());
}

// The widths depend on the request's purchase_flag: 1 selects one set, any other value the other.
QList<int> SingleGoodsSummaryWindow::column_percents() const {
  return single_goods_summary_widths(request_.purchase_flag == 1);
}

}  // namespace statistics
