#pragma once

// The texts of a receipt (小票) and its paper, computed from the document
// snapshot, a payment split and section `小票`. receipt_print.h puts them on paper.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "documents/printing/document_print_settings.h"
#include "documents/printing/print_snapshot.h"

namespace documents {

inline const QString kReceiptJobName = QStringLiteral("澜禾软件小票打印系统");

// Who prints: the document window (menu 小票打印) or the checkout window
// (打印按钮). They differ in the date line (read as a date, or as shown), the
// discount ratio (as computed, or to one decimal) and the last column heading.
enum class ReceiptSource { kDocumentWindow, kCheckout };

// A goods row and the heading row: name, quantity, unit, unit price, amount.
using ReceiptRow = std::array<QString, 5>;
// Where each column starts, in hundredths of the width between the margins.
inline constexpr int kReceiptColumnShares[5] = {0, 35, 50, 65, 80};

struct ReceiptContent {
  QString title;           // empty: no title
  QStringList info_lines;  // date, customer, level, as switched on
  ReceiptRow heading;
  std::vector<ReceiptRow> rows;
  QString total;               // the amount due, after "合计"
  QStringList payment_lines;   // discount and payment lines, 备注
  QString footer1, footer2;    // empty: not printed
  int copies = 1;
};

ReceiptContent make_receipt_content(const DocumentPrintSnapshot& document, const PaymentBoxes& payment,
                                    const ReceiptSettings& settings, ReceiptSource source);

// The receipt's sheet in tenths of a millimetre.
struct ReceiptPaper {
  int paper_code = 0;  // 2 A4, 3 A5, 0 the 12 cm roll or a custom size
  int width = 0;       // 0 with the height 0: the printer's default paper
  int height = 0;
  bool landscape = false;
  int top = 50, bottom = 50, left = 50, right = 50;
};
ReceiptPaper receipt_paper(const ReceiptSettings& settings);

}  // namespace documents
