/*
 * Shows the summary of one job in a grid that takes no typing, and prints that grid. The
 * constructor places the controls, on_created writes the caption and fills the grid from the
 * header table, and a size change lays out the strip, buttons and columns again. Printing hands
 * over the grid as filled instead of building the summary again, so later changes to the table do
 * not reach the paper.
 */
#include "documents/printing/document_summary_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/shared/grid_report.h"
#include "core/shared/money_total.h"
#include "documents/printing/document_summary.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace documents {

using platform::ui::unit;

namespace {

constexpr int kStripHeight = 48;

}  // namespace

DocumentSummaryWindow::DocumentSummaryWindow(const DocumentSummaryJob& job, QWidget* parent)
    : FormWindow(QStringLiteral("单据汇总表"), QSize(800, 600), parent), job_(job) {
  外形框4 = unit<QFrame>(this, "外形框4", QRect(0, 0, 800, kStripHeight));
  外形框4->setFrameShape(QFrame::StyledPanel);
  标签4 = unit<QLabel>(外形框4, "标签4", QRect(8, 12, 788, 24));
  QFont caption_font = 标签4->font();
  caption_font.setPointSize(caption_font.pointSize() + 3);
  caption_font.setBold(true);
  标签4->setFont(caption_font);
  // Both buttons start at the left edge, one over the other; on_size_changed gives them their
  // places.
  按钮1 = unit<QPushButton>(外形框4, "按钮1", QRect(0, 10, 80, 28), QStringLiteral("打印"));
  位图按钮1 = unit<QPushButton>(外形框4, "位图按钮1", QRect(0, 10, 80, 28), QStringLiteral("关闭"));
  商品头表 = unit<platform::ui::Grid>(this, "商品头表", QRect(0, kStripHeight, 796, 600 - kStripHeight));
  商品头表->set_editable(false);
  connect(按钮1, &QPushButton::clicked, this, &DocumentSummaryWindow::print_summary);
  connect(位图按钮1, &QPushButton::clicked, this, &DocumentSummaryWindow::close);
}

void DocumentSummaryWindow::on_created() {
  标签4->setText(summary_caption(job_.from, job_.to));
  fill_summary();
}

void DocumentSummaryWindow::fill_summary() {
  const DocumentSummary summary = build_document_summary(job_.header_table_path, job_.table_password, job_.numbers);
  const int t = static_cast<int>(summary.rows.size());
  platform::ui::Grid& grid = *商品头表;
  grid.begin_update();
  grid.set_column_count(kSummaryColumns);
  // Row 0 holds the headings, rows 1 to t the documents and row t + 1 the total: three documents
  // make five rows. With no documents the total row keeps its caption but gets no amounts.
  grid.set_row_count(t + 2);
  grid.set_fixed_rows(1);
  const QStringList headings = summary_headings();
  for (int c = 0; c < kSummaryColumns; ++c) grid.set_text(0, c, headings[c]);
  grid.set_range_caption(0, 0, 0, kSummaryColumns - 1, true);
  grid.set_range_alignment(0, 0, 0, kSummaryColumns - 1, platform::ui::kAlignCentre);
  for (int r = 1; r <= t; ++r) {
    for (int c = 0; c < kSummaryColumns; ++c) grid.set_text(r, c, summary.rows[r - 1][c]);
  }
  grid.set_text(t + 1, 1, kSummaryTotalCaption);
  // Grid columns and sums are offset by five: column 5 shows sums[0] and column 10 shows sums[5].
  for (int c = kSummaryFirstAmountColumn; c < kSummaryColumns; ++c) {
    grid.set_column_kind(c, platform::ui::CellKind::kNumber);
    grid.set_range_alignment(1, c, t + 1, c, platform::ui::kAlignRight);
    // The grid takes no typing: the sums are the summary's, to the cent.
    if (t > 0)
      grid.set_text(t + 1, c,
                    core::money_total_text(summary.sums[static_cast<size_t>(c - kSummaryFirstAmountColumn)]));
  }
  grid.end_update();
  // Column 10 keeps the width it starts with; it starts at its share of the grid.
  grid.set_column_width(kSummaryColumns - 1, static_cast<int>(商品头表->width() * 0.08));
}

void DocumentSummaryWindow::on_size_changed() {
  const int cw = width();
  const int ch = height();
  商品头表->setGeometry(商品头表->x(), 商品头表->y(), cw - 4, ch - 外形框4->height());
  外形框4->resize(cw, 外形框4->height());
  标签4->resize(cw - 12, 标签4->height());
  // The buttons are placed from the right edge: at a width of 800 this one goes to 712 and the
  // print button to 624, 8 apart.
  位图按钮1->move(cw - 位图按钮1->width() - 8, 位图按钮1->y());
  按钮1->move(cw - 位图按钮1->width() - 8 - 按钮1->width() - 8, 按钮1->y());
  // Must follow the setGeometry above, as the column widths are worked out from the grid's new
  // width.
  set_summary_column_widths();
}

void DocumentSummaryWindow::set_summary_column_widths() {
  // One share for each of columns 0 to 9, 0.91 together; with the 0.08 of column 10 they come to
  // 0.99 of the starting width. A change to the columns needs this list and the loop's bound
  // changed together.
  static const double kShares[] = {0.04, 0.11, 0.10, 0.14, 0.10, 0.10, 0.08, 0.08, 0.08, 0.08};
  const int width = 商品头表->width();
  for (int c = 0; c < 10; ++c) 商品头表->set_column_width(c, static_cast<int>(width * kShares[c]));
}

void DocumentSummaryWindow::print_summary() {
  core::GridReportRequest request;
  request.settings_file = job_.settings_file;
  request.section = kSummaryPrintSection;
  request.title = QStringLiteral("单据查询汇总表");
  request.paper = QStringLiteral("2");
  request.orientation = QStringLiteral("1");
  request.title_font = QStringLiteral("黑体,14");
  request.table_font = QStringLiteral("宋体,10");
  request.row_height = QStringLiteral("65");
  request.heading.type = 2;
  request.heading.left_text = summary_print_caption(job_.from, job_.to);
  request.heading.left_end = kSummaryColumns;
  platform::print::Report report;
  platform::print::PageSetup page;
  // When no report could be made the method ends without a message of its own; only a failure to
  // show the finished report brings up the box below.
  if (!core::print_grid_report(*商品头表, request, &report, &page)) return;
  if (!core::show_grid_report(report, page, job_.settings_file, kSummaryPrintSection, request.title, this))
    platform::ui::message_box(QStringLiteral("打印失败"), QString(), platform::ui::MessageIcon::kError);
}

}  // namespace documents
