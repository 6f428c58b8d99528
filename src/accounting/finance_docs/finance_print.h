#pragma once

// The printed finance document: a report of 12 rows and 6 columns laid out from
// section 财务单据设置 of <run>\dycc.ini (finance_print_settings.h).

#include <QString>

#include "accounting/finance_docs/finance_print_settings.h"
#include "platform/print/report.h"

class QWidget;

namespace accounting {

// Lays the draft out into `report` and `page`.
void build_finance_report(const FinancePrintContent& content, const FinancePrintLayout& layout,
                          platform::print::Report* report, platform::print::PageSetup* page);

// Reads the settings afresh, sets the titles from the draft's type and prints:
// `at_once` 0 opens the preview, 1 prints without it. False when printing failed.
bool print_finance_document(const FinanceDraft& draft, const FinanceBook& book, FinancePrintTitles& titles,
                            int at_once, QWidget* parent = nullptr);

}  // namespace accounting
