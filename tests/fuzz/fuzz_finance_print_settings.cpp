// dycc.ini's section of the finance documents: any file reads as settings whose
// layout the print can use (heights, fonts, paper, copies and margins in range),
// and the paper item the set-up window shows exists.
#include "accounting/finance_docs/finance_print_settings.h"
#include "core/shared/print_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace accounting;
  const QString file = fuzz::scratch_file(fuzz::bytes(data, size), "dycc.ini");
  FinancePrintSettings s = read_finance_print_settings(file);
  // The input also as every value at once.
  for (int pass = 0; pass < 2; ++pass) {
    const FinancePrintLayout l = finance_print_layout(s);
    FUZZ_CHECK(l.body_row_height >= 1 && l.title_row_height == 2 * l.body_row_height);
    FUZZ_CHECK(l.spacer_row_height >= 0 && l.spacer_row_height <= l.body_row_height);
    FUZZ_CHECK(l.title_font_size >= 0 && l.title_font_size <= 5 * core::kLargestFontSize);
    FUZZ_CHECK(l.body_font_size >= 0 && l.body_font_size <= 4 * core::kLargestFontSize);
    FUZZ_CHECK(l.note_font_size >= 0 && l.note_font_size <= l.body_font_size);
    FUZZ_CHECK((l.paper >= 1 && l.paper <= 16) || l.paper == 1086);
    FUZZ_CHECK(l.orientation == 0 || l.orientation == 1);
    FUZZ_CHECK(l.copies >= 1);
    FUZZ_CHECK(l.top >= 0 && l.bottom >= 0 && l.left >= 0 && l.right >= 0);
    const int item = finance_paper_item_index(s.paper);
    FUZZ_CHECK(item >= 0 && item < finance_paper_items().size());
    finance_paper_of_item(s.paper);
    finance_print_settings_refusal(s);
    const QString value = fuzz::text(data, size);
    s = FinancePrintSettings{value, value, value, value, value, value, value, value, value, value, value, value};
  }
  return 0;
}
