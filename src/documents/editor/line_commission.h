#pragma once

// Commission rates of a sales document's lines by the customer's sales area and
// the commission link, without the window. The rate of a goods for an area is the
// element of its rate list (提成比例 of tck\tcb.edb, "&" between areas) at the
// area's position among the sales areas; a link sharing the sale shrinks it by the
// factor 降低 of the commission split table.

#include <QString>
#include <QStringList>
#include <optional>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"

namespace documents {

// The rate of an area in a rate list; nullopt when the area is not among
// `area_names` or the list has no element for it.
std::optional<QString> area_rate(const QString& rate_list, const QStringList& area_names, const QString& area);
// The rate of goods `goods_number` for the area, read from the commission rate
// table; nullopt when the goods has no record there (or the table cannot be read).
std::optional<QString> goods_area_rate(const DocumentsState& s, const QString& goods_number, const QString& area);
// A rate shrunk by the link's factor: rate × reduction, to three decimal places.
QString linked_rate(const QString& rate, const QString& reduction);
// The rate a line of the open document takes from its goods' area rate: lowered
// by the link's factor while a commission link (基本表 (2,3)) stands.
QString document_line_rate(const DocumentsState& s, const QString& area_rate);

// The link picker: "请先选择提成人" when it may not open (nothing when the shop has
// no links: `*entries` stays empty), else the link names and a last "清空本栏".
inline const QString kClearLinkEntry = QStringLiteral("清空本栏");
std::optional<Notice> link_picker_entries(const DocumentsState& s, QStringList* entries);
// Entry `index` of the `count` entries chosen: the link into 业务附加 (2,3) and the
// lines re-rated with it, or, for the last entry, the link cleared and the lines
// re-rated by area alone. A link whose name holds "$" or "￥" is refused.
std::optional<Notice> apply_link_choice(DocumentsState& s, int index, int count, const QString& text);

// After a customer choice (commission by area, customer with an area): every line
// whose goods has a rate for the area takes it; the others keep theirs.
void rate_lines_by_area(DocumentsState& s);
// A link cleared / chosen, for a sales document with lines under commission by
// area: every line takes its area rate (with the link: shrunk), a goods without one
// gets none. The commission amounts and totals follow the new rates and the
// document's retained record is rewritten. False when nothing was re-rated or the
// record could not be written (step_ok likewise).
bool rerate_lines_by_area(DocumentsState& s);
bool rerate_lines_with_link(DocumentsState& s);

}  // namespace documents
