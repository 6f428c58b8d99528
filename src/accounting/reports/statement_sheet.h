#pragma once

// A statement as its grid shows it, without the grid: rows of cell texts (row 0
// the header) with an alignment code per cell (1 left, 2 centre, 3 right), laid
// out from a statement's template. The statements window draws it.

#include <QList>
#include <QString>
#include <QStringList>

#include "accounting/reports/report_templates.h"

namespace accounting {

inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCentre = 2;
inline constexpr int kAlignRight = 3;

struct StatementSheet {
  int columns = 0;
  QList<QStringList> rows;           // rows[r][c]
  QList<QList<int>> alignments;      // 0: the grid's own

  int row_count() const { return static_cast<int>(rows.size()); }
  QString text(int row, int column) const;
  void set_text(int row, int column, const QString& text);
  int alignment(int row, int column) const;
  // Rows top..bottom, columns left..right.
  void set_alignment(int top, int left, int bottom, int right, int code);
  int append_row();
};

// A statement's grid: columns, header captions, widths (per cent of the grid's
// width), the value columns, and where the caption and line-number lists go.
struct StatementLayout {
  QStringList captions;
  QList<double> widths;
  QList<int> value_columns;
  int left_caption_column = 0;
  int left_line_column = 1;
  int right_caption_column = -1;  // -1: one-sided
  int right_line_column = -1;
};
const StatementLayout& statement_layout(StatementKind kind);

// The grid before "打开模版": its columns and header row alone.
StatementSheet empty_statement_sheet(StatementKind kind);
// Laid out from the template: header row (centred), then one row per template
// row with its captions and line numbers ("0" and missing items empty), every
// body cell aligned left.
StatementSheet lay_out_statement(StatementKind kind, const StatementTemplate& tmpl);

}  // namespace accounting
