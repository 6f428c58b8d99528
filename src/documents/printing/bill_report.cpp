/*
 * Lays a bill out as a grid of report rows and sends it to the preview, the printer or a PDF. The
 * texts are built first; lay_out_bill then settles the rows per block and the row height, sizes
 * the report, and has BillWriter fill one block per bill page. All blocks have the same number of
 * rows, so each item sits at a fixed offset from the start of its block, and a change to one
 * offset affects the others. Rows for the statement note and the company block are reserved in
 * every block but filled only in the last.
 */
#include "documents/printing/bill_report.h"

#include <cmath>

#include "core/shared/money_total.h"
#include "core/shared/print_settings.h"
#include "platform/print/printing.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

using platform::print::PageSetup;
using platform::print::Report;

struct BillFont {
  QString name;
  double size = 0;  // points
};

// "宋体,11" → 宋体 at 11 points; a text without its size part takes the
// reader's default size, one without a face the default face.
BillFont bill_font(const QString& text, const QString& default_text) {
  // The default text is parsed first, so that its face and size can stand in for whatever the
  // stored text lacks; 10 points is the last resort.
  const core::PrintFont fallback = core::parse_print_font(default_text, QString(), 10);
  const core::PrintFont font = core::parse_print_font(text, fallback.name, fallback.size);
  return {font.name, static_cast<double>(font.size)};
}

// Shares of the printable width, columns 1 to 11; the goods number (column 2)
// does not print.
constexpr double kBillColumnShares[kBillColumns] = {0.05, 0, 0.19, 0.11, 0.12, 0.08, 0.07, 0.10, 0.06, 0.11, 0.09};

// Writes into the report of the layout it is given and keeps only references, so the layout must
// outlive it and have its counts, row height and report size set beforehand. In each method `s` is
// the first report row of a block. With s = 1 and 6 goods rows: title in row 1, header in 2 and 3,
// column titles in 4, goods in 5 to 10, totals in 11 and 12, signatures in 13.
class BillWriter {
 public:
  BillWriter(BillLayout* layout, const BillFont& title_font, const BillFont& table_font)
      : l_(*layout), r_(layout->report), title_font_(title_font), table_font_(table_font) {}

  void font(int row, int col, int rows, int cols, const BillFont& f) {
    r_.set_font_name(row, col, rows, cols, f.name);
    r_.set_font_size(row, col, rows, cols, f.size);
  }

  // A row with the table font and the row height, split into merged ranges.
  void table_row(int row, std::initializer_list<std::pair<int, int>> merges) {
    // Each pair is a first column and a number of columns: {4, 2} joins columns 4 and 5.
    for (const auto& [col, cols] : merges) r_.merge(row, col, 1, cols);
    font(row, 1, 1, kBillColumns, table_font_);
    r_.set_row_height(row, 1, l_.row_height);
  }

  void page_head(int s, const QString& title, const BillHeaderBlock& h) {
    r_.merge(s, 1, 1, kBillColumns);
    r_.set_text(s, 1, title);
    font(s, 1, 1, kBillColumns, title_font_);
    r_.set_bold(s, 1, 1, kBillColumns, true);
    r_.set_alignment(s, 1, 1, kBillColumns, 5);
    r_.set_row_height(s, 1, 2 * l_.row_height);
    // These are the first columns of the four merged ranges below. Text is set in the first cell
    // of a range, so both lists must change together.
    static constexpr int kHeaderColumns[] = {1, 4, 6, 10};
    for (int line = 1; line <= 2; ++line) {
      const int row = s + line;
      table_row(row, {{1, 3}, {4, 2}, {6, 4}, {10, 2}});
      for (int c = 1; c <= 4; ++c) r_.set_text(row, kHeaderColumns[c - 1], h.at(line, c));
      r_.set_alignment(row, 1, 1, kBillColumns, line == 1 ? 7 : 1);
    }
  }

  // Needs a body with at least its title row, as make_bill_body always supplies.
  void column_titles(int s, const BillBody& body) {
    const int row = s + 3;
    table_row(row, {});
    for (int c = 1; c <= kBillColumns; ++c) r_.set_text(row, c, body[0].value(c - 1));
    r_.set_bold(row, 1, 1, kBillColumns, true);
    r_.set_alignment(row, 1, 1, kBillColumns, 2);
  }

  void page_lines(int s, const BillBody& body, const BillPage& page) {
    for (int q = 1; q <= l_.rows_per_page; ++q) {
      const int row = s + 3 + q;
      // Rows of the last page that no line reaches stay empty, at the same height.
      r_.set_row_height(row, 1, l_.row_height);
      // The loop goes on instead of stopping, so that the remaining empty rows still get their
      // height.
      if (q > page.line_count) continue;
      table_row(row, {});
      const QStringList& line = body[page.first_line + q - 1];
      r_.set_text(row, 1, QString::number(q));
      for (int c = 2; c <= kBillColumns; ++c) r_.set_text(row, c, line.value(c - 1));
    }
  }

  void totals(int s, const BillPage& page) {
    const int subtotal_row = s + l_.rows_per_page + 4;
    // Each amount appears twice in its row: in capital figures across columns 1 to 5 and as a
    // plain figure in the amount column.
    const std::pair<QString, double> rows[] = {
        {bill_subtotal_text(page.subtotal), page.subtotal},
        {bill_running_total_text(page.running_total), page.running_total},
    };
    for (int i = 0; i < 2; ++i) {
      const int row = subtotal_row + i;
      table_row(row, {{1, 5}});
      r_.set_text(row, 1, rows[i].first);
      r_.set_text(row, kBillAmountColumn, core::money_total_text(rows[i].second));
      r_.set_bold(row, 1, 1, kBillColumns, true);
      r_.set_alignment(row, kBillAmountColumn, 1, 1, 5);
    }
  }

  void signature_row(int s, const BillHeaderBlock& h, int page) {
    const int row = s + l_.rows_per_page + 6;
    table_row(row, {{1, 3}, {4, 2}, {6, 3}, {10, 2}});
    r_.set_text(row, 1, h.at(3, 1));
    r_.set_text(row, 4, h.at(3, 2));
    r_.set_text(row, 6, h.at(3, 3));
    r_.set_text(row, 10, bill_page_text(page, l_.pages));
    r_.set_alignment(row, 10, 1, 1, 6);
    // Gives the reserved foot rows a normal height on every page. On the last page foot_row sets
    // them again, so it has to run later.
    for (int extra = row + 1; extra < s + l_.block_rows; ++extra) r_.set_row_height(extra, 1, l_.row_height);
  }

  // A last row of its own: merged over the width, at `height`, in `f`.
  void foot_row(int row, const QString& text, int height, const BillFont& f) {
    r_.merge(row, 1, 1, kBillColumns);
    r_.set_row_height(row, 1, height);
    r_.set_text(row, 1, text);
    font(row, 1, 1, kBillColumns, f);
  }

 private:
  BillLayout& l_;
  Report& r_;
  BillFont title_font_, table_font_;
};

// The bill's paper from `商品单据设置`; margins and copies as whole numbers.
PageSetup bill_page_setup(const BillSettings& s, const BillSettings& d) {
  PageSetup page;
  page.paper = bill_paper_code(s.paper);
  page.orientation = setting_whole_number(s.orientation, 0, 1, 0) == 1 ? platform::print::Orientation::kLandscape
                                                                        : platform::print::Orientation::kPortrait;
  // A margin that is unreadable or below 0 takes the default, and 0 if the default fails too; one
  // above 10000 is cut to 10000. A top margin of "-5" thus becomes 100.
  auto margin = [](const QString& text, const QString& fallback) {
    return setting_whole_number(text, 0, 10000, setting_whole_number(fallback, 0, 10000, 0));
  };
  page.left = margin(s.left, d.left);
  page.right = margin(s.right, d.right);
  page.top = margin(s.top, d.top);
  page.bottom = margin(s.bottom, d.bottom);
  page.copies = setting_whole_number(s.copies, 1, 99, 1);
  return page;
}

// The lowest row height at which the table font, shrunk as the painter shrinks
// a text that does not fit, still reads.
int smallest_row_height(const BillFont& table_font) {
  // The height is measured in millimetres and turned into tenths. A text 5.1 mm high gives 51, and
  // 70 percent of it rounded up is 36; the result is never below 20.
  const double line = platform::print::text_height_mm(QStringLiteral("国"), table_font.name, table_font.size) * 10;
  return std::max(20, static_cast<int>(std::ceil(line * 0.7)));
}

}  // namespace

BillLayout lay_out_bill(const QString& settings_file, const QString& note, const QString& title,
                        const BillHeaderBlock& header, const BillBody& body) {
  // The defaults are also needed beside the settings read, for stored texts that are present but
  // cannot be used, such as a margin that is no number.
  const BillSettings d = bill_settings_defaults(SettingsReader::kPrinting);
  const BillSettings s = read_bill_settings(settings_file);
  const BillFont title_font = bill_font(s.title_font, d.title_font);
  const BillFont table_font = bill_font(s.table_font, d.table_font);
  const BillFont statement_font = bill_font(s.statement_font, d.statement_font);
  const BillFont company_font = bill_font(header.at(4, 1), kDefaultCompanyFont);

  BillLayout l;
  l.print_at_once = s.print_at_once != kSettingNo;
  l.rows_per_page = bill_rows_per_page(s.rows);
  const bool statement = s.statement_block == kSettingYes;
  const QString company = header.at(3, 4);
  // The 7 fixed rows are the title, two header rows, the column titles, two totals and the
  // signatures. With 6 goods rows, a note and a company block, a block has 15 rows.
  l.block_rows = l.rows_per_page + 7 + (statement ? 1 : 0) + (company.isEmpty() ? 0 : 1);
  const std::vector<BillPage> pages = bill_pages(body, l.rows_per_page);
  l.pages = static_cast<int>(pages.size());

  l.page = bill_page_setup(s, d);
  l.page.rows_per_page = l.block_rows;
  // The last page is the tallest (title 2, note 1.5, company block 3 rows high):
  // when it does not fit the sheet, every row gets lower alike.
  const int stated_height = setting_whole_number(s.row_height, 1, 10000, setting_whole_number(d.row_height, 1, 10000, 60));
  // Counts the last page in row heights: with 6 goods rows, the note and the company block that is
  // 2 + 12 + 1.5 + 3 = 18.5. A printable height of 1000 then leaves 54 per row, which is less than
  // a stated 60, so the rows shrink.
  const double units = 2 + (l.rows_per_page + 6) + (statement ? 1.5 : 0) + (company.isEmpty() ? 0 : 3);
  const int fitting = static_cast<int>(l.page.printable_height() / units);
  l.row_height = fitting >= stated_height ? stated_height : std::max(fitting, smallest_row_height(table_font));
  // The font's minimum may lie above the stated height, and the stated height wins: stated 30,
  // fitting 25 and minimum 36 give 30.
  l.row_height = std::min(l.row_height, stated_height);

  Report& r = l.report;
  r.set_size(l.pages * l.block_rows, kBillColumns);
  r.set_default_font(table_font.name, table_font.size);
  const int width = l.page.printable_width();
  // The shares add up to 0.98 and each width is cut to a whole number, so the table stays within
  // the printable width. A width of 1860 gives column 3 a width of 353.
  for (int c = 1; c <= kBillColumns; ++c) r.set_column_width(c, 1, static_cast<int>(kBillColumnShares[c - 1] * width));

  BillWriter w(&l, title_font, table_font);
  for (const BillPage& page : pages) {
    // Report rows count from 1: with 15 rows a block, page 2 starts at row 16.
    const int start = (page.number - 1) * l.block_rows + 1;
    w.page_head(start, title, header);
    w.column_titles(start, body);
    w.page_lines(start, body, page);
    w.totals(start, page);
    w.signature_row(start, header, page.number);
    // The frame covers the column titles, the goods rows and both totals, hence three rows more
    // than the goods rows; header and signatures stay outside it.
    r.set_borders(start + 3, 1, l.rows_per_page + 3, kBillColumns, platform::print::kBorderAll);
  }
  // The foot rows lie at the end of the last block. The company block takes the final row and
  // pushes the note one row up; without it the note is last.
  const int last = r.row_count();
  if (statement) {
    w.foot_row(company.isEmpty() ? last : last - 1, note, static_cast<int>(l.row_height * 1.5), statement_font);
  }
  if (!company.isEmpty()) w.foot_row(last, company, l.row_height * 3, company_font);
  return l;
}

BillLayout build_document_bill(const DocumentPrintSnapshot& document, const QString& statement_hint,
                               const QString& settings_file) {
  const BillHeaderBlock header = make_bill_header_block(document, read_approval_settings(settings_file),
                                                        read_company_settings(settings_file));
  return lay_out_bill(settings_file, bill_statement_note(statement_hint), bill_title(document), header,
                      make_bill_body(document));
}

bool print_document_bill(const DocumentPrintSnapshot& document, const QString& statement_hint,
                         const QString& settings_file, QWidget* parent) {
  // Checked before any settings are read or anything is laid out.
  if (document.busy) return false;
  const BillLayout bill = build_document_bill(document, statement_hint, settings_file);
  const QString job = bill_title(document);
  if (bill.print_at_once) return platform::print::print_now(bill.report, bill.page, job);
  return platform::print::preview(bill.report, bill.page, parent, job);
}

bool print_bill_command(const DocumentPrintSnapshot& document, const QString& settings_file, QWidget* parent) {
  return print_document_bill(document, document.statement_hint, settings_file, parent);
}

// Unlike print_document_bill, this looks neither at the busy mark nor at print_at_once; it writes
// the file whenever it is called.
bool write_document_bill_pdf(const DocumentPrintSnapshot& document, const QString& statement_hint,
                             const QString& settings_file, const QString& pdf_path) {
  const BillLayout bill = build_document_bill(document, statement_hint, settings_file);
  return platform::print::print_to_pdf(bill.report, bill.page, pdf_path, bill_title(document));
}

}  // namespace documents
