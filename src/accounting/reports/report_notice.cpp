/*
 * Gives report windows a common way to tell an outcome, print a grid and open the print setup. A
 * request names the settings file and section and carries the layout defaults, which the setup job
 * takes over; printing runs the caller's own layout and then shows the report.
 */
#include "accounting/reports/report_notice.h"

#include "core/shared/print_setup_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"

namespace accounting {

// An empty message shows nothing whatever the notice, so a caller can pass on an outcome without
// testing it first.
void show_report_notice(ReportNotice notice, const QString& message) {
  using platform::ui::MessageIcon;
  if (notice == ReportNotice::kNone || message.isEmpty()) return;
  const MessageIcon icon = notice == ReportNotice::kError     ? MessageIcon::kError
                           : notice == ReportNotice::kWarning ? MessageIcon::kWarning
                                                              : MessageIcon::kInformation;
  platform::ui::message_box(message, QString(), icon);
}

core::GridReportRequest report_request(const QString& settings_file, const QString& section, const QString& title,
                                       const QString& paper, const QString& orientation) {
  core::GridReportRequest request;
  request.settings_file = settings_file;
  request.section = section;
  request.title = title;
  request.paper = paper;
  request.orientation = orientation;
  // Fonts and row height are the same for each request built here, and report_print_setup_job
  // passes them on as defaults, so a change here reaches the print setup too.
  request.title_font = QStringLiteral("黑体,14");
  request.table_font = QStringLiteral("宋体,11");
  request.row_height = QStringLiteral("60");
  return request;
}

void print_grid_as_report(const ReportLayOut& lay_out, const QString& settings_file, const QString& section,
                          const QString& job_name, QWidget* parent) {
  platform::print::Report report;
  platform::print::PageSetup page;
  // A layout that returns false ends the printing without a word, so any explanation has to come
  // from the layout itself.
  if (!lay_out(&report, &page)) return;
  if (!core::show_grid_report(report, page, settings_file, section, job_name, parent))
    show_report_notice(ReportNotice::kError, QStringLiteral("打印失败"));
}

// The job refers to the caller's grid, which must outlive its use. The fields to print are not set
// here; a caller that wants its own sets them before launching.
core::PrintSetupJob report_print_setup_job(platform::ui::Grid* grid, const core::GridReportRequest& request,
                                           const QString& window_caption, const QString& caller_caption) {
  core::PrintSetupJob job;
  job.grid = grid;
  job.settings_file = request.settings_file;
  job.window_caption = window_caption;
  job.caller_caption = caller_caption;
  job.section = request.section;
  job.defaults.title = request.title;
  job.defaults.paper = request.paper;
  job.defaults.orientation = request.orientation;
  job.defaults.title_font = request.title_font;
  job.defaults.table_font = request.table_font;
  job.defaults.row_height = request.row_height;
  return job;
}

void open_report_print_setup(platform::ui::Grid* grid, const core::GridReportRequest& request,
                             const QString& window_caption, const QString& caller_caption, QWidget* opener) {
  core::print_setup_launcher(report_print_setup_job(grid, request, window_caption, caller_caption), opener);
}

}  // namespace accounting
