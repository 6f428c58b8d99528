#pragma once

// What the report windows share on the window side: showing what a report
// routine told them, and printing a grid through the grid report printer.

#include <QString>
#include <functional>

#include "accounting/reports/period_boxes.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_setup_window.h"

class QWidget;

namespace platform::ui {
class Grid;
}

namespace accounting {

// A message box with the notice's icon; nothing for kNone or an empty text.
void show_report_notice(ReportNotice notice, const QString& message);

// A grid report of `section` of `settings_file`: these defaults, fonts 黑体,14
// and 宋体,11, row height 60, title only.
core::GridReportRequest report_request(const QString& settings_file, const QString& section, const QString& title,
                                       const QString& paper, const QString& orientation);

// Lays the report out with `lay_out` and previews or prints it by 预览 of the
// section; nothing when there is nothing to print (the printer said so), "打印失败"
// when printing failed.
using ReportLayOut = std::function<bool(platform::print::Report*, platform::print::PageSetup*)>;
void print_grid_as_report(const ReportLayOut& lay_out, const QString& settings_file, const QString& section,
                          const QString& job_name, QWidget* parent);

// The print settings job for `grid` on the request's file and section, with the
// request's defaults; it changes nothing of the grid when the window closes.
core::PrintSetupJob report_print_setup_job(platform::ui::Grid* grid, const core::GridReportRequest& request,
                                           const QString& window_caption, const QString& caller_caption);
// Opens the print settings window on report_print_setup_job over `opener`.
void open_report_print_setup(platform::ui::Grid* grid, const core::GridReportRequest& request,
                             const QString& window_caption, const QString& caller_caption, QWidget* opener);

}  // namespace accounting
