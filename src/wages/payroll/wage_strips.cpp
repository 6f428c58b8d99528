/*
 * Repeats a sheet's header over each member's values so that every member gets a self-contained
 * strip. The column widths are scaled separately from the sheet's own.
 */
#include "wages/payroll/wage_strips.h"

namespace wages {

QVector<QStringList> strip_rows(const WageSheet& sheet) {
  QVector<QStringList> rows;
  const int columns = sheet.columns();
  // Two header rows and the total row carry no member: 10 rows give 7 strips, and strip i reads
  // row i + 1.
  const int strips = sheet.rows() - 3;
  for (int i = 1; i <= strips; ++i) {
    QStringList groups(columns);
    QStringList captions(columns);
    for (int c = 0; c < columns; ++c) {
      // The first and the last column carry their caption in the second row only.
      if (c > 0 && c < columns - 1) groups[c] = sheet.text(0, c);
      captions[c] = sheet.caption(c);
    }
    QStringList values(columns);
    for (int c = 0; c < columns; ++c) values[c] = sheet.text(i + 1, c);
    QStringList cut(columns);
    cut[0] = kCutLine;
    rows << groups << captions << values << cut;
  }
  return rows;
}

QList<int> strip_column_widths(const QList<int>& sheet_widths, int strip_width) {
  double sum = 0;
  for (int w : sheet_widths) sum += w;
  const int usable = static_cast<int>(strip_width * 97.5 / 100);
  QList<int> widths;
  // Widths 100 and 300 in a strip of 400 become 97 and 292 of the usable 390.
  for (int w : sheet_widths) widths.append(sum > 0 ? static_cast<int>(usable * (w / sum)) : 0);
  return widths;
}

}  // namespace wages
