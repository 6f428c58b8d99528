#pragma once

// The bill on paper: each bill page is one block of report rows that prints as
// one sheet (title, header, column titles, the page's goods rows, page subtotal,
// running total, signature row; under the last page the statement note and the
// company block), laid out from `商品单据设置` of the document folder's dycc.ini.
// Preview, printer and PDF all draw the same layout.

#include <QString>

#include "documents/printing/bill_content.h"
#include "documents/printing/print_snapshot.h"
#include "platform/print/report.h"

class QWidget;

namespace documents {

struct BillLayout {
  platform::print::Report report;
  platform::print::PageSetup page;  // rows_per_page = block_rows: a block per sheet
  int rows_per_page = kDefaultBillRows;  // goods rows of a bill page (R)
  int block_rows = 0;                    // report rows of a bill page (B)
  int pages = 1;                         // bill pages (P)
  int row_height = 0;  // tenths of a millimetre, as laid out
  bool print_at_once = false;  // `立即打印` is not "否": print without preview
};

// Lays the bill out. Row heights are `行高`, lowered as far as needed (but not
// below what the table font needs at a readable size) for the last, tallest
// page to fit on one sheet of the paper.
BillLayout lay_out_bill(const QString& settings_file, const QString& note, const QString& title,
                        const BillHeaderBlock& header, const BillBody& body);

// The whole bill of the document: header block and body from the snapshot,
// `审核栏` and `用户信息`, then lay_out_bill. `statement_hint` is the text of
// the statement note.
BillLayout build_document_bill(const DocumentPrintSnapshot& document, const QString& statement_hint,
                               const QString& settings_file);

// Prints the bill: into the preview when `立即打印` is "否" (the default), else
// straight to the printer. Nothing happens while the window is busy. False when
// nothing was printed (busy, or printing failed: platform::print::last_error()).
bool print_document_bill(const DocumentPrintSnapshot& document, const QString& statement_hint,
                         const QString& settings_file, QWidget* parent = nullptr);
// The bill with the statement hint the document window shows (`账单打印`, the
// toolbar's print button, the print hot key).
bool print_bill_command(const DocumentPrintSnapshot& document, const QString& settings_file,
                        QWidget* parent = nullptr);
// The bill as a PDF file.
bool write_document_bill_pdf(const DocumentPrintSnapshot& document, const QString& statement_hint,
                             const QString& settings_file, const QString& pdf_path);

}  // namespace documents
