#pragma once

// Printing receipts (小票) line by line on the receipt paper of section `小票`:
// title, date, customer and level, the goods with quantity, unit, price and
// amount, the total, the discount and payment lines, 备注 and two footers, as
// many copies as `小票分数` asks, each on a sheet of its own. The job is named
// "澜禾软件小票打印系统".

#include <QString>

#include "documents/printing/print_snapshot.h"
#include "documents/printing/receipt_content.h"

namespace platform::print {
class LinePrinter;
}

namespace documents {

// Prints the content on a started job of the printer (one copy; the caller
// starts the job and ends it).
void print_receipt_copy(const ReceiptContent& content, platform::print::LinePrinter* printer);

// Prints the content: to `pdf_path` when given, else to the printer (or, with
// none, a PDF in the fallback folder). False when printing failed
// (platform::print::last_error()).
bool print_receipt_content(const ReceiptContent& content, const ReceiptPaper& paper,
                           const QString& pdf_path = QString());

// Menu 小票打印 of the document window: the amounts of its payment boxes.
bool print_receipt(const DocumentPrintSnapshot& document, const QString& settings_file,
                   const QString& pdf_path = QString());
// Button 打印按钮 of the checkout: the amounts of the checkout's boxes, which
// may differ from the document window's until the checkout is settled.
bool print_checkout_receipt(const DocumentPrintSnapshot& document, const PaymentBoxes& checkout_payment,
                            const QString& settings_file, const QString& pdf_path = QString());

}  // namespace documents
