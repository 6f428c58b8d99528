#pragma once

// Turns an on-screen grid (row 0 the column captions, rows 1 … the data, total
// rows included) into a printable report laid out from the caller's section of
// its print settings file: title block, optional sub-heading row, column header
// row, optional serial column, body, lines, paper and margins.
//
// Report rows: 1 and 2 are hidden, 3 holds the title, 4 the sub-heading texts
// or a spacer, 5 the column captions, 6 … the data. The first five rows head
// every page.

#include <QString>

#include "platform/print/report.h"

class QWidget;

namespace platform::ui {
class Grid;
}

namespace core {

inline const QString kNothingToPrintMessage = QStringLiteral("当前没有可打印的内容。");
inline const QString kNothingToPrintTitle = QStringLiteral("温馨提示");
inline const QString kMarginsFillThePageMessage = QStringLiteral("页边距超出了纸张，没有可打印的地方，请修改打印设置。");

// The sub-heading row of heading type 2: up to three texts, each block ending at
// a grid column number (1-based, the serial column not counted). A middle or
// right end of 0 leaves that text out.
struct GridReportHeading {
  int type = 1;  // 1: title only; 2: title and sub-heading row
  QString left_text;
  QString middle_text;
  QString right_text;
  int left_end = 0;
  int middle_end = 0;
  int right_end = 0;
};

// What the caller passes: its settings file and section, and the defaults for
// keys the section may lack.
struct GridReportRequest {
  QString settings_file;
  QString section;
  QString title;
  QString paper;        // e.g. "2"
  QString orientation;  // "0" portrait, "1" landscape
  QString title_font;   // e.g. "黑体,14"
  QString table_font;   // e.g. "宋体,11"
  QString row_height;   // e.g. "60"
  GridReportHeading heading;
};

// Lays the grid out into `report` and `page`, replacing what they held. A grid
// without data rows, or with every column hidden, shows "当前没有可打印的内容。"
// and leaves both untouched; false then. A 行高 that is empty or no number takes
// the caller's row height, so the table never prints at height 0.
bool print_grid_report(const platform::ui::Grid& grid, const GridReportRequest& request,
                       platform::print::Report* report, platform::print::PageSetup* page);

// What a caller does next, by `预览` of the section: "假" prints at once under
// `job_name`; "真" (the default) and any other value show the preview.
// False when printing failed.
bool show_grid_report(const platform::print::Report& report, const platform::print::PageSetup& page,
                      const QString& settings_file, const QString& section, const QString& job_name,
                      QWidget* parent = nullptr);

}  // namespace core
