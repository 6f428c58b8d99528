#pragma once

// The texts of a bill (账单), computed from the document snapshot and the
// settings: the header block, the body of goods lines, the pages with their
// subtotals and running totals. bill_report.h lays them out on paper.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "documents/printing/document_print_settings.h"
#include "documents/printing/print_snapshot.h"

namespace documents {

inline constexpr int kBillColumns = 11;
// Body column of the amounts ("金额"), from 1.
inline constexpr int kBillAmountColumn = 10;

// 4 × 4 texts, cells counted from 1:
// [1][1] partner, [1][2] warehouse, [1][3] number, [1][4] preparer;
// [2][1] phone, [2][2] handler, [2][3] date, [2][4] the approval cell;
// [3][1..3] the signature labels, [3][4] the company block (sales only);
// [4][1] the company block's font text.
struct BillHeaderBlock {
  std::array<std::array<QString, 4>, 4> cells;
  QString& at(int row, int col) { return cells[row - 1][col - 1]; }
  const QString& at(int row, int col) const { return cells[row - 1][col - 1]; }
};

// Row 1 the eleven titles, row k + 1 goods line k; column 1 (the serial) stays
// empty, columns 2 to 11 hold the visible line-grid columns from the left.
using BillBody = std::vector<QStringList>;

// The title: the company's name and the window caption ("…商品批发单").
QString bill_title(const DocumentPrintSnapshot& document);
// The statement note under the last page's totals.
QString bill_statement_note(const QString& statement_hint);

// The approval cell [2][4] by `审核栏`.
QString bill_approval_cell(const DocumentPrintSnapshot& document, const ApprovalSettings& approval);
// The signature labels [3][1], [3][2], [3][3] of a document type.
std::array<QString, 3> bill_signature_labels(int document_type);
// The company block by `用户信息`; empty when its first flag is off or no part is on.
QString bill_company_block(const CompanySettings& company);

BillHeaderBlock make_bill_header_block(const DocumentPrintSnapshot& document, const ApprovalSettings& approval,
                                       const CompanySettings& company);
// The line grid's visible columns go to body columns 2 onward; the body has
// room for ten, further visible columns are left out.
BillBody make_bill_body(const DocumentPrintSnapshot& document);

// One printed page of goods lines: lines first_line … first_line + line_count - 1
// (counted from 1; none on the one page of a document without lines).
struct BillPage {
  int number = 1;
  int first_line = 1;
  int line_count = 0;
  double subtotal = 0;       // the amounts of this page's lines
  double running_total = 0;  // the amounts of pages 1 to this one
};
// Every goods line on a page; a page holds rows_per_page lines, the last what is left.
std::vector<BillPage> bill_pages(const BillBody& body, int rows_per_page);

// "本页金额小计：" / "金额累计：" followed by the amount in capital figures.
QString bill_subtotal_text(double amount);
QString bill_running_total_text(double amount);
// "第1页/共3页".
QString bill_page_text(int page, int pages);

}  // namespace documents
