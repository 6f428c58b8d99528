#pragma once

// The separators of the goods documents' packed texts: "$" between the lines of a
// document (and between the parts of its header texts), "￥" between a line's
// cells. A text that ends up inside them (a goods name, a typed cell, a comment)
// may not hold either, or every part after it shifts when the text is read again.

#include <QString>

namespace core {

inline const QString kDocumentLineSeparator = QStringLiteral("$");
inline const QString kDocumentCellSeparator = QStringLiteral("￥");

// The refusal of `text` for the entry `entry` (a caption): empty when it holds
// neither separator.
inline QString document_separator_refusal(const QString& text, const QString& entry) {
  if (!text.contains(kDocumentLineSeparator) && !text.contains(kDocumentCellSeparator)) return QString();
  return entry + QStringLiteral("中不能含有“$”或“￥”，请修改");
}

}  // namespace core
