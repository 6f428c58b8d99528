/*
 * Packs the lines and header of a goods document into single texts, unpacks them again, and
 * refuses input that would break the packing. Cells and rows are joined by reserved separators
 * without escaping, so the refusals have to pass before anything is joined; splitting then finds
 * the same cells. The twelve types come from one literal and are known by their position in it.
 * Nothing is remembered between calls.
 */
#include "documents/editor/document_texts.h"

#include "platform/db/field.h"
#include "platform/text/gbk_text.h"

namespace documents {

using platform::text::join_texts;
using platform::text::split_text;

namespace {

// The order of the entries is the type numbering: 客户订货 stands third and is therefore type 3.
// Moving an entry would renumber the types.
const char* const kTypeLiteral =
    "商品零售、LS、1/商品批发、PF、2/客户订货、XD、3/客户退货、XT、4/商品采购、CG、5/采购订货、CD、6/"
    "智能补货、CT、7/商品入库、RK、8/入库退货、RT、9/商品调拨、DB、10/商品报损、BS、11/商品报溢、BY、12";

// A part that ends in its separator would lose its empty last cell when split again.
QString joined(const QStringList& parts, const QString& separator) {
  // The cells "A" and "" join to "A￥" and get a closing blank; split_lines_text turns that blank
  // back into an empty cell.
  QString text = join_texts(parts, separator);
  if (text.endsWith(separator)) text += u' ';
  return text;
}

}  // namespace

QStringList line_column_captions() {
  return QStringLiteral(
             "商品编号/商品名称/颜色/尺码/数量/单位/单价/折扣/金额/利润/大类名称/单据编号/行列/对应仓库/扩展方式/"
             "数量/金额/价格/单位/合计数量/合计金额/实际编号/行/列/基本数量/基本单位/基本单价/基本成本/换算/"
             "提成比例/提成金额")
      .split(u'/');
}

DocumentTypeTable build_document_types() {
  DocumentTypeTable table;
  for (const QString& entry : split_text(QString::fromUtf8(kTypeLiteral), QStringLiteral("/"))) {
    const QStringList parts = split_text(entry, QStringLiteral("、"));
    table.append({parts.value(0), parts.value(1), parts.value(2)});
  }
  return table;
}

int find_document_type(const DocumentTypeTable& table, int column, const QString& text) {
  for (int i = 0; i < table.size() && i < 12; ++i) {
    const DocumentTypeRow& row = table[i];
    // A column outside 1 to 3 falls through to the number cell here; the range test on the next
    // line keeps it from matching.
    const QString& cell = column == 1 ? row.name : column == 2 ? row.prefix : row.number;
    if (column >= 1 && column <= 3 && cell == text) return i + 1;
  }
  return 0;
}

QString document_type_name(const DocumentTypeTable& table, int type) {
  return type >= 1 && type <= table.size() ? table[type - 1].name : QString();
}

QString join_lines_text(const QVector<QStringList>& lines) {
  QStringList rows;
  rows.reserve(lines.size());
  for (const QStringList& line : lines) rows.append(joined(line, kCellSeparator));
  return joined(rows, kLineSeparator);
}

QVector<QStringList> split_lines_text(const QString& text, int columns) {
  QVector<QStringList> lines;
  if (text.isEmpty()) return lines;
  for (const QString& row : split_text(text, kLineSeparator)) {
    QStringList cells = split_text(row, kCellSeparator);
    // The blank that kept an empty last cell is no part of the cell.
    if (cells.size() > 1 && cells.last() == QLatin1String(" ")) cells.last().clear();
    while (cells.size() < columns) cells.append(QString());
    // Surplus cells are cut from the right, so the columns kept stay in their places.
    if (cells.size() > columns) cells = cells.mid(0, columns);
    lines.append(cells);
  }
  return lines;
}

void take_carried_line_names(QVector<QStringList>& lines, const QVector<QStringList>& read,
                             const QVector<QStringList>& stored) {
  // Lines are paired by position alone, so another count or other goods anywhere means the pairs
  // cannot be relied on and nothing is carried.
  if (read.size() != stored.size()) return;
  for (qsizetype i = 0; i < read.size(); ++i)
    if (read[i].value(kGoodsNumber) != stored[i].value(kGoodsNumber)) return;
  for (qsizetype i = 0; i < lines.size() && i < read.size(); ++i) {
    QStringList& line = lines[i];
    if (line.value(kGoodsNumber) != read[i].value(kGoodsNumber)) continue;
    for (const int column : {kColour, kSize, kUnit, kClassName}) {
      // A cell that differs from what was read was changed in the window, and that change wins
      // over the carried name.
      if (column >= line.size() || line[column] != read[i].value(column)) continue;
      line[column] = stored[i].value(column);
    }
  }
}

// The order of the parts is the storage format: parse_retained_header_text reads them back by
// position, so both change together.
QString compose_retained_header_text(const RetainedHeader& h) {
  const QString link = h.commission_link.isEmpty() ? QStringLiteral(" ") : h.commission_link;
  return join_texts({QString::number(h.type_position), h.partner_name, h.partner_number, h.warehouse_name,
                     h.person, h.maker, h.note, h.discount, h.warehouse_code, h.area, link},
                    kLineSeparator);
}

bool parse_retained_header_text(const QString& text, RetainedHeader* h) {
  const QStringList parts = split_text(text, kLineSeparator);
  if (parts.isEmpty()) return false;
  *h = RetainedHeader{};
  h->type_position = parts.value(0).toInt();
  h->partner_name = parts.value(1);
  h->partner_number = parts.value(2);
  h->warehouse_name = parts.value(3);
  h->person = parts.value(4);
  h->maker = parts.value(5);
  h->note = parts.value(6);
  h->discount = parts.value(7);
  h->warehouse_code = parts.value(8);
  h->area = parts.value(9);
  // Ten parts leave has_link false, which tells a header kept without a link part from one whose
  // link is blank.
  h->has_link = parts.size() == 11;
  if (h->has_link) h->commission_link = parts.value(10);
  return true;
}

QString separator_refusal(const QString& text, const QString& entry) {
  return core::document_separator_refusal(text, entry);
}

QString lines_separator_refusal(const QVector<QStringList>& lines) {
  const QStringList captions = line_column_captions();
  for (const QStringList& line : lines) {
    for (qsizetype c = 0; c < line.size(); ++c) {
      // Cells are tested line by line from the left, so the user is told of the first offending
      // one.
      const QString refused = separator_refusal(line[c], captions.value(c));
      if (!refused.isEmpty()) return refused;
    }
  }
  return QString();
}

QString document_number_refusal(const QString& number) {
  const QString entry = QStringLiteral("单据编号");
  const platform::db::FieldDef field{entry, platform::db::FieldType::kText, kDocumentNumberWidth};
  return platform::db::text_fits(field, number) ? QString()
                                                : platform::db::too_long_message(entry, kDocumentNumberWidth);
}

}  // namespace documents
