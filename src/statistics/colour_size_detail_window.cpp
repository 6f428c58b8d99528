#include "statistics/colour_size_detail_window.h"

#include "platform/ui/dialogs.h"
#include "statistics/colour_size_detail.h"
#include "statistics/single_goods_summary_window.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_window.h"

namespace statistics {

ColourSizeDetailWindow::ColourSizeDetailWindow(StatisticsWindow* owner)
    : DrillDownWindow(kDetailWindowCaption, owner->kind() == StatisticsKind::kSales ? "商品明细" : "采购明细",
                      QStringLiteral("二级统计表"), owner),
      owner_(owner) {
  if (purchase()) 名称标签->move(-8, 0);
  connect(grid(), &platform::ui::Grid::double_clicked, this,
          [this] { open_single_goods_summary(grid()->current_row()); });
}

bool ColourSizeDetailWindow::purchase() const { return owner_->kind() == StatisticsKind::kPurchase; }

ColourSizeDetailWindow* open_colour_size_detail_window(StatisticsWindow* owner) {
  auto* window = new ColourSizeDetailWindow(owner);
  window->open_non_modal(owner);
  return window;
}

QString ColourSizeDetailWindow::detail_object() const {
  QString& object = purchase() ? state.purchase_detail_object : state.sales_detail_object;
  if (!object.isEmpty()) return object;
  auto current_text = [](const platform::ui::Tree* tree) {
    const int current = tree->selected();
    return current < 0 ? QString() : tree->text(current);
  };
  if (owner_->明细树型框->count() > 0)
    object = current_text(owner_->明细树型框);
  else if (!owner_->快捷编辑框->text().isEmpty())
    object = owner_->快捷编辑框->text();
  else
    object = current_text(owner_->分类目录树型框);
  return object;
}

void ColourSizeDetailWindow::on_created() {
  const platform::ui::Grid* statistics_grid = owner_->统计表;
  setGeometry(statistics_grid->x() + owner_->x(), owner_->外形框1->y() + owner_->y() + 30, statistics_grid->width(),
              statistics_grid->height());
  const QListWidgetItem* mode = owner_->统计方式列表框->currentItem();
  const QString period = detail_period_text(owner_->日期框1->date(), owner_->日期框2->date(), QStringLiteral("——"));
  const QString range = detail_range_text(mode ? mode->text() : QString(), detail_object());
  QList<QStringList> rows;
  QString error;
  if (!fill_colour_size_detail(state.detail_table_path, state.table_password, purchase(), &rows, &error)) {
    // The grid then shows its headings alone; the reason is told once.
    platform::ui::message_box(error, {}, platform::ui::MessageIcon::kError);
    rows.clear();
  }
  show_rows(period, range, colour_size_detail_headers(row_axis_caption(), column_axis_caption()), rows, false);
  set_column_percents(column_percents());
  const QString& range_title = purchase() ? state.purchase_range_title : state.sales_range_title;
  名称标签->setText(range_title + kSecondLevelSuffix);
  owner_->外形框1->setEnabled(false);
}

QList<int> ColourSizeDetailWindow::column_percents() const { return colour_size_detail_widths(purchase()); }

void ColourSizeDetailWindow::on_about_to_destroy() {
  // Another detail window of the same statistics window keeps the panel disabled.
  for (const ColourSizeDetailWindow* other : owner_->findChildren<ColourSizeDetailWindow*>()) {
    if (other != this && other->isVisible()) return;
  }
  owner_->外形框1->setEnabled(true);
}

void ColourSizeDetailWindow::open_single_goods_summary(int row) {
  const platform::ui::Grid* g = grid();
  if (row <= 2 || row >= g->row_count() - 1) return;
  const platform::ui::Grid* statistics_grid = owner_->统计表;
  SummaryRequest& request = state.summary_request;
  request = SummaryRequest{};
  request.table_path = state.detail_table_path;
  request.key_value = g->text(row, 1);
  request.left = statistics_grid->x() + owner_->x();
  request.top = purchase() ? owner_->外形框1->y() + owner_->y() + 24 : owner_->标签3->y() + owner_->y() + 30;
  request.width = statistics_grid->width();
  request.height = statistics_grid->height();
  request.range_title = purchase() ? state.purchase_range_title : state.sales_range_title;
  request.period_text = detail_period_text(owner_->日期框1->date(), owner_->日期框2->date(), QStringLiteral("—— "));
  request.object_text = summary_object_text(g->text(row, 11), g->text(row, 12), row_axis_caption(), g->text(row, 3),
                                            column_axis_caption(), g->text(row, 4));
  request.purchase_flag = purchase() ? 1 : 0;
  auto* summary = new SingleGoodsSummaryWindow(this);
  summary->open_non_modal(this);
}

}  // namespace statistics
