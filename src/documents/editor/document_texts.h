#pragma once

// The packed texts of goods documents and the document type table: the lines text
// ("$" between lines, "￥" between the 31 cells), the retained header text ("$"
// between its eleven parts), each split and joined in one
// place.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/shared/document_separators.h"
#include "documents/editor/documents_state.h"

namespace documents {

inline const QString kLineSeparator = core::kDocumentLineSeparator;
inline const QString kCellSeparator = core::kDocumentCellSeparator;

// The twelve types, built from the one literal of the system.
DocumentTypeTable build_document_types();
// The type (1 to 12) of the first row whose column (1 name, 2 prefix, 3 number)
// equals `text` exactly; 0 when none does.
int find_document_type(const DocumentTypeTable& table, int column, const QString& text);
// The name of a type ("" outside 1..12).
QString document_type_name(const DocumentTypeTable& table, int type);

// The lines text of a grid's data rows: cells joined by "￥" (a row ending in "￥"
// gets " "), rows by "$" (a whole ending in "$" gets " "); no rows give "".
QString join_lines_text(const QVector<QStringList>& lines);
// The rows of a lines text (a last cell that is only the padding blank is empty),
// each padded or cut to `columns` cells (a stored line
// never has more than the grid's columns; one that has would push cells into
// the wrong columns, so the surplus is dropped).
QVector<QStringList> split_lines_text(const QString& text, int columns = kLineColumns);

// The names a rename elsewhere carried into a kept record's lines since the window
// read them: the cells the renames carry by name (colour, size, unit and the goods'
// class path, the reference map's holders in 内容). A line of `lines` still holding
// what the window read there (`read`, line for line) takes the name the record
// holds now (`stored`); a cell the window changed, a line it added, or a record
// whose lines are not the ones read (another count, other goods) is left as it is.
void take_carried_line_names(QVector<QStringList>& lines, const QVector<QStringList>& read,
                             const QVector<QStringList>& stored);

// The retained header text: eleven parts joined by "$"; an empty part 11 is " ".
struct RetainedHeader {
  int type_position = 0;  // position in the family's type list
  QString partner_name;
  QString partner_number;
  QString warehouse_name;
  QString person;
  QString maker;
  QString note;
  QString discount;
  QString warehouse_code;
  QString area;
  QString commission_link;
  bool has_link = false;  // the text held an eleventh part
};
QString compose_retained_header_text(const RetainedHeader& header);
// false when the text holds no part at all.
bool parse_retained_header_text(const QString& text, RetainedHeader* header);

// The refusal of a text typed into a cell that goes into the lines or the header
// text: "$" and "￥" are their separators. Empty when the text may be kept.
QString separator_refusal(const QString& text, const QString& entry);
// The refusal of lines that cannot be joined into the lines text: the first cell
// holding a separator, named by its column caption. Empty when they can.
QString lines_separator_refusal(const QVector<QStringList>& lines);

// What the kept, posted and statement tables hold of a document number.
inline constexpr int kDocumentNumberWidth = 20;
// The refusal of a document number those tables cannot hold whole, naming 单据编号
// (platform::db::too_long_message); empty when they can.
QString document_number_refusal(const QString& number);

}  // namespace documents
