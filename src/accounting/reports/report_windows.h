#pragma once

// The accounting report windows that the finance hub opens, each non-modal over
// `parent` (the main window).

class QWidget;

namespace accounting {

void open_voucher_summary_window(QWidget* parent);
void open_report_items_window(QWidget* parent);
void open_auxiliary_reports_window(QWidget* parent);
void open_statements_window(QWidget* parent);

}  // namespace accounting
