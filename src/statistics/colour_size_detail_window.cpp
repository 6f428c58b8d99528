/*
 * Shows the goods, colour and size rows of one detail table over the owner's grid, and opens a
 * further summary from a double-clicked row. The caller hands in a DetailSetup; on_created turns
 * it into captions and rows, and open_single_goods_summary passes parts of it on with the cells of
 * the clicked row. The owner decides between sales and purchase and supplies the position, so it
 * must outlive the window. on_created disables the owner's 外形框1 and on_about_to_destroy enables it
 * again.
 */
#include "statistics/colour_size_detail_window.h"

#include "platform/ui/dialogs.h"
#include "statistics/colour_size_detail.h"
#include "statistics/single_goods_summary_window.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

ColourSizeDetailWindow::ColourSizeDetailWindow(StatisticsWindow* owner, const DetailSetup& setup)
    : DrillDownWindow(kDetailWindowCaption, owner->kind() == StatisticsKind::kSales ? "商品明细" : "采购明细",
                      QStringLiteral("二级统计表"), owner),
      owner_(owner),
      setup_(setup) {
  if (purchase()) 名称标签->move(-8, 0);
  connect(grid(), &platform::ui::Grid::double_clicked, this,
          [this] { open_single_goods_summary(grid()->current_row()); });
}

bool ColourSizeDetailWindow::purchase() const { return owner_->kind() == StatisticsKind::kPurchase; }

ColourSizeDetailWindow* open_colour_size_detail_window(StatisticsWindow* owner, const DetailSetup& setup) {
  auto* window = new ColourSizeDetailWindow(owner, setup);
  window->open_non_modal(owner);
  return window;
}

void ColourSizeDetailWindow::on_created() {
  const platform::ui::Grid* statistics_grid = owner_->统计表;
  // x() and y() of the controls are offsets in the owner, so the owner's own position is added:
  // 外形框1 at 40 in a window at 100 puts the top at 170.
  setGeometry(statistics_grid->x() + owner_->x(), owner_->外形框1->y() + owner_->y() + 30, statistics_grid->width(),
              statistics_grid->height());
  const QString period = detail_period_text(setup_.start, setup_.end, QStringLiteral("——"));
  const QString range = detail_range_text(setup_.mode, setup_.object);
  QList<QStringList> rows;
  QString error;
  if (!fill_colour_size_detail(setup_.table_path, setup_.password, purchase(), &rows, &error)) {
    // The grid then shows its headings alone; the reason is told once.
    platform::ui::message_box(error, {}, platform::ui::MessageIcon::kError);
    rows.clear();
  }
  show_rows(period, range, colour_size_detail_headers(setup_.row_caption, setup_.column_caption), rows, false);
  set_column_percents(column_percents());
  名称标签->setText(setup_.range_title + kSecondLevelSuffix);
  owner_->外形框1->setEnabled(false);
}

QList<int> ColourSizeDetailWindow::column_percents() const { return colour_size_detail_widths(purchase()); }

void ColourSizeDetailWindow::on_about_to_destroy() {
  remove_scratch_tables({setup_.table_path});
  // Another detail window of the same statistics window keeps the panel disabled.
  for (const ColourSizeDetailWindow* other : owner_->findChildren<ColourSizeDetailWindow*>()) {
    if (other != this && other->isVisible()) return;
  }
  owner_->外形框1->setEnabled(true);
}

void ColourSizeDetailWindow::open_single_goods_summary(int row) {
  const platform::ui::Grid* g = grid();
  // Rows 0 to 2 and the last row, the totals, are no items: with 10 rows, 3 to 8 open a summary. A
  // row of -1 is turned away too.
  if (row <= 2 || row >= g->row_count() - 1) return;
  const platform::ui::Grid* statistics_grid = owner_->统计表;
  SummaryRequest request;
  request.table_path = setup_.table_path;
  // Cells are read by position, so a change to the detail's column order must be made here as
  // well.
  request.key_value = g->text(row, 1);
  request.goods_number = g->text(row, 11);
  request.colour = g->text(row, 3);
  request.size = g->text(row, 4);
  request.left = statistics_grid->x() + owner_->x();
  request.top = purchase() ? owner_->外形框1->y() + owner_->y() + 24 : owner_->标签3->y() + owner_->y() + 30;
  request.width = statistics_grid->width();
  request.height = statistics_grid->height();
  request.range_title = setup_.range_title;
  request.period_text = detail_period_text(setup_.start, setup_.end, QStringLiteral("—— "));
  request.object_text = summary_object_text(g->text(row, 11), g->text(row, 12), setup_.row_caption, g->text(row, 3),
                                            setup_.column_caption, g->text(row, 4));
  request.purchase_flag = purchase() ? 1 : 0;
  request.row_caption = setup_.row_caption;
  request.column_caption = setup_.column_caption;
  // The summary works on this window's table, which is removed when this window closes.
  auto* summary = new SingleGoodsSummaryWindow(request, setup_.password, this);
  summary->open_non_modal(this);
}

}  // namespace statistics
