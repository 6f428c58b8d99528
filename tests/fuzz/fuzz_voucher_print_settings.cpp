// dycc.ini's section of the voucher: any file reads as settings held to a page's
// scale, and the form and the page worked out from them keep their sizes in range.
#include "accounting/books/voucher_form.h"
#include "accounting/books/voucher_print.h"
#include "core/shared/print_settings.h"
#include "fuzz_support.h"

namespace {

bool on_page_scale(int value) {
  return value >= -core::kLargestPrintSetting && value <= core::kLargestPrintSetting;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace accounting;
  const QString file = fuzz::scratch_file(fuzz::bytes(data, size), "dycc.ini");
  const VoucherPrintSettings s = read_voucher_print_settings(file);
  for (int value : {s.row_height, s.paper, s.orientation, s.left, s.right, s.top, s.bottom})
    FUZZ_CHECK(on_page_scale(value));
  FUZZ_CHECK(s.title_font_size >= 0 && s.title_font_size <= core::kLargestFontSize);
  FUZZ_CHECK(s.body_font_size >= 0 && s.body_font_size <= core::kLargestFontSize);
  // The input also as the voucher's texts, on a form of few and of many lines.
  const QString text = fuzz::text(data, size);
  for (int lines : {0, 11}) {
    VoucherEditorState state;
    state.header = {text, text, text, text, text, text, text, text, text};
    for (int i = 0; i < lines; ++i) {
      VoucherEntryLine line;
      for (QString& cell : line.cells) cell = text;
      state.lines.push_back(line);
    }
    state.debit_total = text;
    state.credit_total = text;
    const VoucherForm f = make_voucher_form(state, s);
    FUZZ_CHECK(f.rows >= 14 && f.attachment_row >= 3 && f.attachment_row + 1 < f.rows);
    platform::print::Report report;
    platform::print::PageSetup page;
    lay_out_voucher_report(f, s, &report, &page);
    FUZZ_CHECK(report.row_count() == f.rows && report.column_count() == 7);
    FUZZ_CHECK(page.printable_width() >= 0 && page.printable_height() >= 0);
  }
  return 0;
}
