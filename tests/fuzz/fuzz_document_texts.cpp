// The packed texts of goods documents as the saved-document table and the goods
// records hold them: the lines text ("$" between lines, "￥" between cells), the
// retained header text, the extension flags and the colour × size matrix texts;
// the lines of a posted document (内容), a goods' per-area commission rates, and
// one document line filled from its goods' matrices, edited, and its stock moved
// at its stored matrix row and column.
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/line_commission.h"
#include "documents/posting/stock_posting.h"
#include "core/shared/matrix_text.h"
#include "fuzz_support.h"
#include "goods/stock_matrix.h"
#include "platform/text/numbers.h"

namespace {

using documents::kCellSeparator;
using documents::kLineSeparator;

QString without_separators(QString text) {
  return text.remove(kLineSeparator).remove(kCellSeparator);
}

// The input as rows of cells: lines by "\n", cells by "\t", both separators of
// the stored texts taken out (the window refuses them in every cell).
QVector<QStringList> rows_of(const QString& input, int columns) {
  QVector<QStringList> rows;
  for (const QString& line : input.split(u'\n')) {
    QStringList cells = without_separators(line).split(u'\t');
    while (cells.size() < columns) cells.append(QString());
    rows.append(cells.mid(0, columns));
  }
  return rows;
}

void check_lines_text(const QString& input, int columns) {
  // Whatever the stored text holds, every line has the grid's columns.
  const QVector<QStringList> stored = documents::split_lines_text(input, columns);
  for (const QStringList& line : stored) FUZZ_CHECK(line.size() == columns);

  // Lines the window writes read back as written; only a last cell that is the
  // padding blank itself reads back empty.
  QVector<QStringList> lines = rows_of(input, columns);
  const QVector<QStringList> back = documents::split_lines_text(documents::join_lines_text(lines), columns);
  for (QStringList& line : lines) {
    if (line.last() == QLatin1String(" ")) line.last().clear();
  }
  FUZZ_CHECK(back == lines);
}

void check_retained_header(const QString& input) {
  documents::RetainedHeader any;
  documents::parse_retained_header_text(input, &any);

  const QStringList p = without_separators(input).split(u'\t');
  documents::RetainedHeader h;
  h.type_position = static_cast<int>(static_cast<uint8_t>(p.value(0).size()));
  h.partner_name = p.value(1);
  h.partner_number = p.value(2);
  h.warehouse_name = p.value(3);
  h.person = p.value(4);
  h.maker = p.value(5);
  h.note = p.value(6);
  h.discount = p.value(7);
  h.warehouse_code = p.value(8);
  h.area = p.value(9);
  h.commission_link = p.value(10);
  documents::RetainedHeader back;
  FUZZ_CHECK(documents::parse_retained_header_text(documents::compose_retained_header_text(h), &back));
  FUZZ_CHECK(back.has_link);
  FUZZ_CHECK(back.type_position == h.type_position && back.partner_name == h.partner_name &&
             back.partner_number == h.partner_number && back.warehouse_name == h.warehouse_name &&
             back.person == h.person && back.maker == h.maker && back.note == h.note &&
             back.discount == h.discount && back.warehouse_code == h.warehouse_code && back.area == h.area);
  // An empty link is stored as the blank that keeps the eleventh part.
  FUZZ_CHECK(back.commission_link == (h.commission_link.isEmpty() ? QStringLiteral(" ") : h.commission_link));
}

void check_extension_flags(const QString& input) {
  // Five flags, each on only when the text has exactly five parts and its part is "1".
  const goods::ExtensionFlags flags = goods::read_extension_flags(input);
  const QStringList parts = input.split(u'|');
  for (int i = 0; i < 5; ++i) FUZZ_CHECK(flags.at(i) == (parts.size() == 5 && parts[i] == QLatin1String("1")));
  FUZZ_CHECK(!flags.at(5) && !flags.at(-1));
}

void check_matrix(const QString& input, QChar row_separator, QChar cell_separator) {
  const core::MatrixText matrix = core::MatrixText::parse_to_header(input, row_separator, cell_separator);
  if (matrix.empty()) return;
  const QStringList rows = input.split(row_separator);
  FUZZ_CHECK(matrix.row_count() == rows.size());
  const int columns = matrix.column_count();
  for (int r = 0; r < matrix.row_count(); ++r) {
    FUZZ_CHECK(matrix.row(r).size() == columns);
    // Every cell is the row's own cell at that place.
    const QStringList cells = rows[r].split(cell_separator);
    for (int c = 0; c < columns; ++c) FUZZ_CHECK(matrix.cell(r, c) == (c < cells.size() ? cells[c] : QString()));
  }
}

void check_posted_lines(const QString& input) {
  // Ten stored cells, every line as wide as the grid.
  for (const QStringList& line : documents::read_posted_lines(input)) {
    FUZZ_CHECK(line.size() == documents::kLineColumns);
    for (int c = 10; c < documents::kLineColumns; ++c) FUZZ_CHECK(line[c].isEmpty());
  }
}

void check_area_rate(const QString& input) {
  // The areas: the first line's words; the rates: the rest.
  const qsizetype newline = input.indexOf(u'\n');
  const QStringList areas = input.left(newline < 0 ? 0 : newline).split(u' ');
  const QString rates = newline < 0 ? input : input.mid(newline + 1);
  const QStringList parts = rates.split(QStringLiteral("&"));
  for (const QString& area : areas) {
    const std::optional<QString> rate = documents::area_rate(rates, areas, area);
    if (rate) FUZZ_CHECK(parts.contains(*rate));
  }
}

// The posting moves stock only at a colour × size cell of both the warehouse's
// matrix and the totals' (row and column from 2, as the line stores them);
// elsewhere, a damaged coordinate included, both stay as they were.
void check_stock_move(const QStringList& line) {
  using namespace documents;
  const core::MatrixText warehouse_before = core::MatrixText::parse(line[kStockQuantity]);
  const core::MatrixText total_before = core::MatrixText::parse(line[kTotalQuantity]);
  core::MatrixText warehouse = warehouse_before;
  core::MatrixText total = total_before;
  const int row = core::matrix_coordinate(line[kMatrixRow]);
  const int column = core::matrix_coordinate(line[kMatrixColumn]);
  if (apply_matrix_quantity(&warehouse, &total, row, column, platform::text::to_number(line[kBaseQuantity]), 2)) {
    FUZZ_CHECK(row >= 2 && row < warehouse_before.row_count() && column >= 2 &&
               column < warehouse_before.column_count());
    FUZZ_CHECK(warehouse.row_count() == warehouse_before.row_count() &&
               warehouse.column_count() == warehouse_before.column_count());
  } else {
    FUZZ_CHECK(warehouse.text() == warehouse_before.text() && total.text() == total_before.text());
  }
}

// The input as one line's cells (by "\t"): the line is filled from its matrices
// and stock, then its unit, colour, size, quantity, price and discount are
// edited as typed. A filled line names a colour × size cell of every matrix its
// goods keeps per cell, or none yet; editing keeps every line as wide as the grid.
void check_document_line(const QString& input) {
  using namespace documents;
  QStringList cells = input.split(u'\t');
  cells.resize(kLineColumns);
  DocumentsState s;
  s.document_type = 1 + static_cast<int>(input.size() % 12);
  const goods::ExtensionFlags flags = goods::read_extension_flags(cells[kExtensionFlags]);
  for (int i = 0; i < 5; ++i) s.expansion_flags.append(flags.at(i) ? 1 : 0);
  check_stock_move(cells);
  // A second line with the same cells, so that an edit may meet its duplicate.
  s.detail.lines = {cells, cells};
  DetailMessages messages;
  if (!fill_line_from_stock(s, 0, &messages)) {
    FUZZ_CHECK(s.detail.lines.size() == 1);
    return;
  }
  const QStringList& line = s.detail.lines[0];
  if (flags.at(0)) {
    for (const QString& matrix : {line[kStockQuantity], line[kTotalQuantity]}) {
      const int rows = static_cast<int>(matrix.count(u'&')) + 1;
      const int row = core::matrix_coordinate(line[kMatrixRow]);
      FUZZ_CHECK(row == 0 || (row >= 2 && row < rows));
      FUZZ_CHECK(core::matrix_coordinate(line[kMatrixColumn]) >= 0);
    }
  }
  const AskYesNo ask = [&](const QString&, const QString&) { return input.size() % 2 == 0; };
  for (int column : {kUnit, kColour, kSize, kQuantity, kPrice, kDiscount}) {
    if (s.detail.lines.isEmpty()) break;
    lock_cell_by_column(s, 0, column);
    offer_cell_choices(s);
    line_cell_edited(s, ask, &messages);
    for (const QStringList& l : s.detail.lines) FUZZ_CHECK(l.size() == kLineColumns);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = fuzz::text(data, size);
  check_lines_text(input, documents::kLineColumns);
  check_lines_text(input, 2);
  check_retained_header(input);
  check_extension_flags(input);
  check_matrix(input, u'&', u'!');
  check_matrix(input, u'$', u'￥');
  check_posted_lines(input);
  check_area_rate(input);
  check_document_line(input);
  return 0;
}
