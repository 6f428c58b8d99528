/*
 * Holds a statement as plain text cells with alignments and lays a template out in them. `rows`
 * and `alignments` grow together through append_row, and `columns` has to be set first because it
 * gives each new row its width. Row 0 is the header, so template row k lands on sheet row k, the
 * same number the in-table formulas use.
 */
#include "accounting/reports/statement_sheet.h"

namespace accounting {

QString StatementSheet::text(int row, int column) const {
  if (row < 0 || row >= rows.size() || column < 0 || column >= columns) return QString();
  return rows[row].value(column);
}

void StatementSheet::set_text(int row, int column, const QString& text) {
  // A cell outside the sheet is ignored, so callers need no check. The direct index relies on each
  // row being `columns` wide, as append_row makes it.
  if (row < 0 || row >= rows.size() || column < 0 || column >= columns) return;
  rows[row][column] = text;
}

int StatementSheet::alignment(int row, int column) const {
  if (row < 0 || row >= alignments.size() || column < 0 || column >= columns) return 0;
  return alignments[row].value(column);
}

// Both corners belong to the block, and parts outside the sheet are cut off. A bottom above top
// changes nothing.
void StatementSheet::set_alignment(int top, int left, int bottom, int right, int code) {
  for (int r = std::max(top, 0); r <= bottom && r < alignments.size(); ++r) {
    for (int c = std::max(left, 0); c <= right && c < columns; ++c) alignments[r][c] = code;
  }
}

int StatementSheet::append_row() {
  rows.append(QStringList(columns));
  alignments.append(QList<int>(columns, 0));
  // The index of the new row; the first call gives 0, the header.
  return static_cast<int>(rows.size()) - 1;
}

const StatementLayout& statement_layout(StatementKind kind) {
  // The third list names the figure columns: 2 and 3 on the left, 7 and 8 on the right. Column 4
  // is the narrow gap between the sides, without a caption.
  static const StatementLayout balance = {
      {QStringLiteral("资          产"), QStringLiteral("行次"), QStringLiteral("期初数"), QStringLiteral("期末数"),
       QString(), QStringLiteral("负债及权益类项目"), QStringLiteral("行次"), QStringLiteral("期初数"),
       QStringLiteral("期末数")},
      {18.5, 5, 12, 12, 0.3, 18.5, 5, 12, 12},
      {2, 3, 7, 8},
      0, 1, 5, 6};
  // Income and distribution share this layout. The -1 values mean there is no right side, which
  // lay_out_statement tests before writing there.
  static const StatementLayout one_sided = {
      {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本月数"), QStringLiteral("累计数")},
      {50, 6, 20.5, 20.5},
      {2, 3},
      0, 1, -1, -1};
  static const StatementLayout cash_flow = {
      {QStringLiteral("项    目"), QStringLiteral("行次"), QStringLiteral("金额"), QString(),
       QStringLiteral("项    目"), QStringLiteral("行次"), QStringLiteral("金额")},
      {30, 6, 13.5, 0.3, 30, 6, 13.5},
      {2, 6},
      0, 1, 4, 5};
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return balance;
    case StatementKind::kCashFlow:
      return cash_flow;
    default:
      return one_sided;
  }
}

StatementSheet empty_statement_sheet(StatementKind kind) {
  const StatementLayout& layout = statement_layout(kind);
  StatementSheet sheet;
  sheet.columns = static_cast<int>(layout.captions.size());
  sheet.append_row();
  for (int c = 0; c < sheet.columns; ++c) sheet.set_text(0, c, layout.captions[c]);
  sheet.set_alignment(0, 0, 0, sheet.columns - 1, kAlignCentre);
  return sheet;
}

// Fills captions and line numbers only; the figure columns stay empty.
StatementSheet lay_out_statement(StatementKind kind, const StatementTemplate& tmpl) {
  const StatementLayout& layout = statement_layout(kind);
  StatementSheet sheet = empty_statement_sheet(kind);
  for (int k = 1; k <= tmpl.row_count; ++k) {
    const int row = sheet.append_row();
    sheet.set_text(row, layout.left_caption_column, template_cell(tmpl.left.captions, k));
    sheet.set_text(row, layout.left_line_column, template_cell(tmpl.left.line_numbers, k));
    if (layout.right_caption_column >= 0) {
      sheet.set_text(row, layout.right_caption_column, template_cell(tmpl.right.captions, k));
      sheet.set_text(row, layout.right_line_column, template_cell(tmpl.right.line_numbers, k));
    }
  }
  // Starts at row 1 to leave the header centred. A template without rows gives a bottom of 0, so
  // nothing is touched.
  sheet.set_alignment(1, 0, sheet.row_count() - 1, sheet.columns - 1, kAlignLeft);
  return sheet;
}

}  // namespace accounting
