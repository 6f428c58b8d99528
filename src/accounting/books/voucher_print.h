#pragma once

// Printing the voucher on screen (打印) and its print set-up (打印设置), section
// "记帐凭证" of the books folder's dycc.ini.

#include <QString>

#include "accounting/books/voucher_form.h"
#include "platform/print/report.h"

class QWidget;

namespace platform::ui {
class Grid;
}

namespace accounting {

// The form laid into a report and the page it goes on.
void lay_out_voucher_report(const VoucherForm& form, const VoucherPrintSettings& settings,
                            platform::print::Report* report, platform::print::PageSetup* page);

// Builds the form from the state and previews it ("预览" 真) or prints it at once
// ("假"); any other value does neither. False when the preview or the printout failed.
bool print_voucher(const VoucherEditorState& s, QWidget* parent);

// The shared print settings window for the voucher grid, caption "会计凭证打印设置",
// over `opener`.
void voucher_print_setup(platform::ui::Grid* grid, const QString& settings_file, QWidget* opener);

}  // namespace accounting
