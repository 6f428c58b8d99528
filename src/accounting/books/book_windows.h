#pragma once

// The windows of the vouchers, ledgers and finance documents that the finance hub
// opens, each non-modal over `parent` (the main window).

class QWidget;

namespace accounting {

void open_year_end_carry_forward_window(QWidget* parent);
void open_voucher_window(QWidget* parent);
void open_first_level_ledger_window(QWidget* parent);
void open_detail_ledger_window(QWidget* parent);
void open_multi_column_ledger_window(QWidget* parent);

}  // namespace accounting
