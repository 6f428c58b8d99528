/*
 * Lays out, fills and prints a read-only grid under a title bar, as the common base of the
 * drill-down windows. A derived window passes its captions to the constructor and its texts to
 * show_rows, and supplies column_percents. On a resize the bar and the grid are placed first,
 * because the column widths are worked out from the grid's new width.
 */
#include "statistics/drill_down_window.h"

#include "core/shared/grid_print.h"
#include "platform/ui/units.h"
#include "statistics/colour_size_detail.h"

namespace statistics {

using platform::ui::unit;

namespace {

constexpr int kBarHeight = 32;
constexpr int kGridTop = 36;

}  // namespace

DrillDownWindow::DrillDownWindow(const QString& caption, const char* grid_name, const QString& form_caption,
                                 QWidget* parent)
    : FormWindow(caption, QSize(800, 500), parent) {
  resize(design_size());
  外形框2 = unit<QFrame>(this, "外形框2", QRect(4, 0, 792, kBarHeight));
  外形框2->setFrameShape(QFrame::StyledPanel);
  名称标签 = unit<QLabel>(外形框2, "名称标签", QRect(0, 0, 800, kBarHeight), form_caption);
  名称标签->setAlignment(Qt::AlignCenter);
  QFont title_font = 名称标签->font();
  title_font.setPointSize(13);
  title_font.setBold(true);
  名称标签->setFont(title_font);
  按钮1 = unit<QPushButton>(外形框2, "按钮1", QRect(648, 4, 72, 24), QStringLiteral("打印"));
  按钮2 = unit<QPushButton>(外形框2, "按钮2", QRect(719, 4, 72, 24), QStringLiteral("退出"));
  grid_ = unit<platform::ui::Grid>(this, grid_name, QRect(4, kGridTop, 792, 456));
  grid_->set_editable(false);
  connect(按钮1, &QPushButton::clicked, this, [this] { print_drill_down(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { close(); });
}

void DrillDownWindow::print_drill_down() { core::print_grid_with_title(grid_, 名称标签->text()); }

void DrillDownWindow::show_rows(const QString& period_line, const QString& object_line, const QStringList& headers,
                                const QList<QStringList>& rows, bool title_rows_left) {
  const int columns = int(headers.size());
  grid_->begin_update();
  grid_->set_fixed_rows(kHeadingRows);
  // Cutting the grid back to its heading rows drops the rows of an earlier call; the new ones are
  // appended below the headings.
  grid_->set_row_count(kHeadingRows);
  grid_->set_column_count(columns);
  grid_->merge(0, 0, 0, columns - 1);
  grid_->merge(1, 0, 1, columns - 1);
  grid_->set_text(0, 0, period_line);
  grid_->set_text(1, 0, object_line);
  for (int c = 0; c < columns; ++c) grid_->set_text(2, c, headers[c]);
  for (const QStringList& row : rows) {
    const int r = grid_->append_row();
    // A row may differ in length from the headers: missing cells stay unset and surplus ones are
    // dropped.
    for (int c = 0; c < columns && c < row.size(); ++c) grid_->set_text(r, c, row[c]);
  }
  if (title_rows_left) grid_->set_range_alignment(0, 0, 1, columns - 1, platform::ui::kAlignLeft);
  grid_->set_range_alignment(2, 0, 2, columns - 1, platform::ui::kAlignCentre);
  grid_->set_range_caption(2, 0, 2, columns - 1, true);
  grid_->end_update();
}

void DrillDownWindow::set_column_percents(const QList<int>& percents) {
  // Percents beyond the last column are ignored. The product is formed before the division because
  // these are whole numbers: 792 * 15 / 100 gives 118, while 15 / 100 taken first would give 0.
  for (int c = 0; c < percents.size() && c < grid_->column_count(); ++c)
    grid_->set_column_width(c, grid_->width() * percents[c] / 100);
}

void DrillDownWindow::lay_out_bar_and_grid() {
  const int w = width(), h = height();
  外形框2->setGeometry(外形框2->x(), 外形框2->y(), w - 2 * 外形框2->x(), 外形框2->height());
  // The label takes the full width of the bar so that its centred text stays in the middle; the
  // buttons, created after it, lie over it.
  名称标签->setGeometry(名称标签->x(), 名称标签->y(), 外形框2->width(), 名称标签->height());
  // 按钮2 moves first because 按钮1 is placed from its new position.
  按钮2->move(外形框2->width() - 按钮2->width() - 4, 按钮2->y());
  按钮1->move(按钮2->x() - 按钮1->width() - 2, 按钮1->y());
  grid_->setGeometry(grid_->x(), grid_->y(), std::max(0, w - 2 * grid_->x()), std::max(0, h - grid_->y() - 4));
}

void DrillDownWindow::on_size_changed() {
  lay_out_bar_and_grid();
  set_column_percents(column_percents());
}

}  // namespace statistics
