/*
 * Turns a finance document into a report of cells and sends it to the printer or the preview.
 * print_finance_document renews the titles, reads the settings, has the texts and measures worked
 * out from them, and hands both to build_finance_report, which only places them. The report and
 * its page set-up are filled together, because the column widths depend on the paper.
 */
#include "accounting/finance_docs/finance_print.h"

#include "platform/print/printing.h"

namespace accounting {

using platform::print::points_from_units;
using platform::print::Report;

void build_finance_report(const FinancePrintContent& c, const FinancePrintLayout& l, Report* report,
                          platform::print::PageSetup* page) {
  Report& r = *report;
  r.set_size(12, 6);
  r.merge(1, 1, 1, 6);
  // Three cells of two columns each, which is why the texts of these rows go into columns 1, 3 and
  // 5.
  for (int row : {2, 3, 11}) {
    for (int col : {1, 3, 5}) r.merge(row, col, 1, 2);
  }
  r.merge(4, 1, 7, 6);
  r.merge(12, 1, 1, 6);
  r.set_text(1, 1, c.heading);
  r.set_row_height(1, 1, l.title_row_height);
  r.set_font_name(1, 1, 1, 6, l.title_font);
  r.set_font_size(1, 1, 1, 6, points_from_units(l.title_font_size));
  r.set_bold(1, 1, 1, 6, true);
  r.set_alignment(1, 1, 1, 6, 5);
  r.set_text(3, 1, c.counterpart);
  r.set_text(3, 3, c.date);
  r.set_text(3, 5, c.number);
  r.set_text(4, 1, c.statement);
  r.set_text(11, 1, c.handler);
  r.set_text(11, 3, c.payer);
  r.set_text(11, 5, c.maker);
  r.set_text(12, 1, c.note);
  // Covers rows 2 to 11 (first row, count). Row 2 gets its own height further down, so that call
  // has to stay after this one.
  r.set_row_height(2, 10, l.body_row_height);
  r.set_font_name(2, 1, 10, 6, l.table_font);
  r.set_font_size(2, 1, 10, 6, points_from_units(l.body_font_size));
  r.set_font_size(12, 1, 1, 6, points_from_units(l.note_font_size));
  r.set_row_height(2, 1, l.spacer_row_height);
  r.set_borders(4, 1, 7, 6, platform::print::kBorderFrame);
  // The statement block wraps inside its frame; the columns share the width.
  platform::print::PageSetup p;
  p.paper = l.paper;
  p.orientation = l.orientation == 1 ? platform::print::Orientation::kLandscape : platform::print::Orientation::kPortrait;
  p.copies = l.copies;
  p.left = l.left;
  p.right = l.right;
  p.top = l.top;
  p.bottom = l.bottom;
  // Read last, since the printable width follows from the paper, direction and margins set above.
  // The floor of 1 keeps a column width positive when wide margins leave less than six units.
  r.set_column_width(1, 6, std::max(1, p.printable_width() / 6));
  *page = p;
}

bool print_finance_document(const FinanceDraft& draft, const FinanceBook& book, FinancePrintTitles& titles,
                            int at_once, QWidget* parent) {
  // Has to precede the content, which takes the heading and the counterpart caption from `titles`.
  set_finance_print_titles(titles, draft.type_name());
  Report report;
  platform::print::PageSetup page;
  build_finance_report(finance_print_content(draft, titles, book.session.company_name),
                       finance_print_layout(read_finance_print_settings(book.print_settings())), &report, &page);
  const QString job = QStringLiteral("财务单据");
  if (at_once == 1) return platform::print::print_now(report, page, job);
  return platform::print::preview(report, page, parent, job);
}

}  // namespace accounting
