/*
 * Lays out a receipt at computed positions and runs the print job around it. Both entry points
 * build content and paper from the settings and pass them to print_receipt_content, which starts
 * one job, draws the copies and ends it. Within a copy a running y leads from the title through
 * the goods to the total; from the payment lines on, the printer's own position carries the text,
 * so the order of calls matters.
 */
#include "documents/printing/receipt_print.h"

#include <algorithm>

#include "platform/print/printing.h"

namespace documents {

namespace {

using platform::print::LinePrinter;

// Room kept between a goods name and the quantity column.
constexpr int kColumnGap = 10;
// Space around the rules under the heading and above the total.
constexpr int kRuleGap = 10;

platform::print::PageSetup receipt_page_setup(const ReceiptPaper& paper) {
  platform::print::PageSetup page;
  page.paper = paper.paper_code;
  page.custom_width = paper.width;
  page.custom_height = paper.height;
  page.orientation =
      paper.landscape ? platform::print::Orientation::kLandscape : platform::print::Orientation::kPortrait;
  page.left = paper.left;
  page.right = paper.right;
  page.top = paper.top;
  page.bottom = paper.bottom;
  return page;
}

}  // namespace

void print_receipt_copy(const ReceiptContent& c, LinePrinter* p) {
  const platform::print::PageSetup& page = p->setup();
  const int width = page.page_width();
  const int left = page.left;
  const int right = page.right;
  const int top = page.top;
  const int line = p->text_height(QString());
  // A share is the percentage of the printable width at which a column starts, not its width: with
  // width 580 and margins of 10, a share of 50 gives 10 + 560 * 50 / 100 = 290. Dividing first
  // would round every share below 100 to zero.
  auto column_x = [&](int column) { return left + (width - left - right) * kReceiptColumnShares[column] / 100; };
  // The left margin is the lower limit for a text wider than the page: 700 on a page of 580 would
  // otherwise start at 290 - 350 = -60.
  auto centred_x = [&](const QString& text) { return std::max(left, width / 2 - p->text_width(text) / 2); };
  auto print_row = [&](const ReceiptRow& row, int y) {
    for (int column = 0; column < 5; ++column) {
      p->set_position(column_x(column), y);
      p->print(row[column], column == 4);
    }
  };

  p->set_bold(false);
  int y = top;
  if (!c.title.isEmpty()) {
    p->set_position(centred_x(c.title), top);
    p->set_bold(true);
    p->print(c.title);
    // A title takes its own height plus one empty line; without one the info lines start at the
    // top margin.
    y = top + p->text_height(c.title);
    p->set_bold(false);
    y += line;
  }
  for (const QString& info : c.info_lines) {
    p->set_position(left, y);
    p->print(info);
    y += line;
  }

  y += 20;
  p->set_bold(true);
  print_row(c.heading, y);
  p->set_bold(false);
  y += line + kRuleGap;
  p->draw_line(left, y, width - right, y);
  y += kRuleGap;

  for (const ReceiptRow& row : c.rows) {
    // A name too long for its column gets a line of its own, so that it never
    // runs into the quantity.
    if (p->text_width(row[0]) > column_x(1) - left - kColumnGap) {
      p->set_position(left, y);
      p->print(row[0]);
      y += line;
      // The row is copied to blank its name, so the figures stand alone below it; such a goods
      // takes two line steps, the second one shared with short names.
      ReceiptRow figures = row;
      figures[0].clear();
      print_row(figures, y);
    } else {
      print_row(row, y);
    }
    y += line;
  }

  p->draw_line(left, y, width - right, y);
  y += kRuleGap;
  p->set_bold(true);
  print_row({QStringLiteral("合计"), QString(), QString(), QString(), c.total}, y);
  p->set_bold(false);
  // The payment block starts below the total line.
  y += line + kRuleGap;
  // The last y given: the payment lines follow on from here, and the footers set only their x.
  p->set_position(left, y);
  for (const QString& payment : c.payment_lines) p->print(payment);

  if (!c.footer1.isEmpty()) {
    p->set_x(centred_x(c.footer1));
    p->print(c.footer1);
  }
  if (!c.footer2.isEmpty()) {
    p->set_bold(true);
    p->set_x(centred_x(c.footer2));
    p->print(c.footer2);
    p->set_bold(false);
  }
}

bool print_receipt_content(const ReceiptContent& content, const ReceiptPaper& paper, const QString& pdf_path) {
  LinePrinter printer;
  printer.set_job_name(kReceiptJobName);
  if (!pdf_path.isEmpty()) printer.set_output_pdf(pdf_path);
  printer.start(receipt_page_setup(paper));
  for (int copy = 0; copy < content.copies; ++copy) {
    // Breaks fall between copies: 3 copies make 2, and a count of 0 draws nothing though the job
    // still starts and ends.
    if (copy > 0) printer.new_page();
    print_receipt_copy(content, &printer);
  }
  return printer.end();
}

bool print_receipt(const DocumentPrintSnapshot& document, const QString& settings_file, const QString& pdf_path) {
  const ReceiptSettings settings = read_receipt_settings(settings_file);
  return print_receipt_content(
      make_receipt_content(document, document.payment, settings, ReceiptSource::kDocumentWindow),
      receipt_paper(settings), pdf_path);
}

bool print_checkout_receipt(const DocumentPrintSnapshot& document, const PaymentBoxes& checkout_payment,
                            const QString& settings_file, const QString& pdf_path) {
  const ReceiptSettings settings = read_receipt_settings(settings_file);
  return print_receipt_content(make_receipt_content(document, checkout_payment, settings, ReceiptSource::kCheckout),
                               receipt_paper(settings), pdf_path);
}

}  // namespace documents
