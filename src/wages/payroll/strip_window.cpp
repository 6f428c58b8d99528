/*
 * Lays a wage sheet out as printable strips, one block of kStripRows grid rows after another, and
 * prints them. The grid is filled once in on_created; after that a size change only moves the
 * controls and recomputes the column widths from the sheet's widths and the grid's new width.
 */
#include "wages/payroll/strip_window.h"

#include <QLabel>
#include <QPushButton>

#include "core/shared/grid_print.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "wages/payroll/wage_strips.h"

namespace wages {

using platform::ui::unit;

StripWindow::StripWindow(const WageSheet& sheet, const QList<int>& sheet_widths, QWidget* parent)
    : FormWindow(QStringLiteral("工资条打印"), QSize(800, 600), parent), sheet_(sheet), sheet_widths_(sheet_widths) {
  setObjectName(QStringLiteral("工资条打印"));
  外形框2 = unit<QLabel>(this, "外形框2", {0, 0, 800, 40}, QStringLiteral("工资条打印"));
  外形框2->setAlignment(Qt::AlignCenter);
  QFont font = 外形框2->font();
  font.setPointSize(14);
  font.setBold(true);
  外形框2->setFont(font);
  打单表 = unit<platform::ui::Grid>(this, "打单表", {8, 44, 784, 548});
  打单表->set_editable(false);
  按钮1 = unit<QPushButton>(this, "按钮1", {712, 6, 80, 28}, QStringLiteral("打印"));
  connect(按钮1, &QPushButton::clicked, this, [this] { core::print_grid_with_title(打单表, QString()); });
}

void StripWindow::on_created() {
  maximise();
  const QVector<QStringList> rows = strip_rows(sheet_);
  打单表->set_column_count(sheet_.columns());
  打单表->set_row_count(static_cast<int>(rows.size()));
  打单表->set_fixed_rows(0);
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) 打单表->set_text(r, c, rows[r][c]);
  }
  // Visits complete blocks only, so base + 3 stays inside the grid as long as kStripRows is at
  // least 4. The block at base 0 has rows 0 and 1 made read-only and row 3 merged into one cell
  // across all columns.
  for (int base = 0; base + kStripRows <= rows.size(); base += kStripRows) {
    打单表->set_range_read_only(base, 0, base + 1, sheet_.columns() - 1, true);
    打单表->merge(base + 3, 0, base + 3, sheet_.columns() - 1);
  }
  set_column_widths();
}

// The order matters: the button is placed from the label's new width, and the column widths are
// computed from the grid's new width. A window of 800 by 600 with the grid at y 44 gives a grid of
// 784 by 548; very small windows stop at 100 by 60.
void StripWindow::on_size_changed() {
  外形框2->resize(width(), 外形框2->height());
  打单表->setGeometry(8, 打单表->y(), std::max(100, width() - 16), std::max(60, height() - 打单表->y() - 8));
  按钮1->move(外形框2->width() - 按钮1->width() - 4, 按钮1->y());
  set_column_widths();
}

void StripWindow::set_column_widths() {
  const QList<int> widths = strip_column_widths(sheet_widths_, 打单表->width());
  // Bounded by the grid's columns as well, since a size change can come while it has fewer columns
  // than there are widths.
  for (int c = 0; c < widths.size() && c < 打单表->column_count(); ++c) 打单表->set_column_width(c, widths[c]);
}

}  // namespace wages
