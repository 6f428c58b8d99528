/*
 * Builds the statement pages of a tab widget, fits their grids after a resize and prepares their
 * print and print set-up requests. Pages, grids and titles all follow the order of
 * kStatementKinds, which is what lets statement_grid find a grid by its kind.
 */
#include "accounting/reports/statement_pages.h"

#include <QTabBar>
#include <QTabWidget>

#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::Grid;

// `units` must follow the same order and hold no null pointers, as each one is written through.
StatementGrids add_statement_pages(QTabWidget* tabs, const QRect& place,
                                   const std::array<Grid**, kStatementCount>& units) {
  static const std::array<const char*, kStatementCount> names = {"资产表", "利润表", "利润分配表", "现金流量表"};
  StatementGrids grids{};
  for (int i = 0; i < kStatementCount; ++i) {
    auto* page = new QWidget(tabs);
    grids[i] = platform::ui::unit<Grid>(page, names[i], place);
    grids[i]->set_fixed_rows(1);
    grids[i]->set_fixed_columns(0);
    tabs->addTab(page, statement_section(kStatementKinds[i]).title);
    *units[i] = grids[i];
  }
  return grids;
}

void fit_statement_pages(QTabWidget* tabs, const StatementGrids& grids) {
  const int top = grids[0]->y();
  // A widget 600 high with its grid at 8 and a tab bar of 25 leaves 600 - 8 - 8 - 25 = 559. The
  // floor of 40 below keeps the height positive when the widget is very small; the width has no
  // such floor.
  const int height = tabs->height() - top - 8 - tabs->tabBar()->height();
  for (Grid* grid : grids) grid->setGeometry(4, top, tabs->width() - 8, std::max(height, 40));
}

core::GridReportRequest statement_print_request(const QString& file, const QString& section, const QString& title,
                                                const QString& paper) {
  core::GridReportRequest request = report_request(file, section, title, paper, QStringLiteral("1"));
  request.table_font = QStringLiteral("宋体,10");
  return request;
}

core::PrintSetupJob statement_print_setup_job(Grid* grid, const core::GridReportRequest& request) {
  core::PrintSetupJob job =
      report_print_setup_job(grid, request, QStringLiteral("会计报表打印模板设置"), request.title);
  // Set after report_print_setup_job, which fills the defaults from the request; set earlier, it
  // would be overwritten.
  job.defaults.paper = QStringLiteral("2");
  job.title_lock = 1;
  return job;
}

}  // namespace accounting
