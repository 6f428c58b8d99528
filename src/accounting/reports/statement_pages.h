#pragma once

// What the statements window and the report item window share: the four
// statements on the pages of a tab widget, a grid a page (资产表, 利润表,
// 利润分配表, 现金流量表, the header row fixed, the tab titled as the statement),
// and the look of a statement grid's print and print set-up (landscape, 黑体 14
// title, 宋体 10 table, rows 60 high).

#include <QRect>
#include <QString>
#include <array>

#include "accounting/reports/report_notice.h"
#include "accounting/reports/report_templates.h"

class QTabWidget;

namespace platform::ui {
class Grid;
}  // namespace platform::ui

namespace accounting {

// A window's grids in the order of kStatementKinds.
using StatementGrids = std::array<platform::ui::Grid*, kStatementCount>;

// Adds the four pages to `tabs`, each grid at `place` in its page and kept in
// the window's unit of its name as well.
StatementGrids add_statement_pages(QTabWidget* tabs, const QRect& place,
                                   const std::array<platform::ui::Grid**, kStatementCount>& units);
// After `tabs` changed its size: every grid takes its page's width and height.
void fit_statement_pages(QTabWidget* tabs, const StatementGrids& grids);
inline platform::ui::Grid* statement_grid(const StatementGrids& grids, StatementKind kind) {
  return grids[statement_index(kind)];
}

// The print of a statement grid under `title` with the print section `section`
// of bbbj.ini `file`; `paper` where the section has no 纸型.
core::GridReportRequest statement_print_request(const QString& file, const QString& section, const QString& title,
                                                const QString& paper);
// The print set-up "会计报表打印模板设置" of a statement grid: the request's
// defaults on paper "2", the title locked.
core::PrintSetupJob statement_print_setup_job(platform::ui::Grid* grid, const core::GridReportRequest& request);

}  // namespace accounting
