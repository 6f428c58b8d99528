#pragma once

// The staff edit card's layout: a fixed text of 84 entries, one per cell of
// rows 1 to 12 and columns 0 to 6, each saying whether the cell is a label or a
// value, whether the user may type into it, the kind of its value and the
// RosterRecord field it shows. The card grid is drawn from it and every edit is
// routed by it.

#include <QList>
#include <QString>
#include <QStringList>

namespace wages {

inline constexpr int kCardRows = 13;  // row 0 is the title
inline constexpr int kCardColumns = 7;
inline const QString kCardTitle = QStringLiteral("人事档案编辑表");
inline const QString kValueText = QStringLiteral("无");
inline const QString kTypeKind = QStringLiteral("k");   // the user may type into the cell
inline const QString kTextValue = QStringLiteral("10");
inline const QString kDateValue = QStringLiteral("8");

// "row,column,text,kind,value type,field" entries joined by ".".
const QString& card_layout_text();

struct CardEntry {
  int row = 0;
  int column = 0;
  QString text;        // the label, or "无" on a value cell
  QString kind;        // "f" fixed, "k" typed
  QString value_type;  // "0" label, "10" text, "8" date
  QString field;       // RosterRecord field number, "0" on a label
  bool is_label() const { return text != kValueText; }
};

// The entries of a layout text; entry (row, column) is number (row - 1) * 7 + column.
QList<CardEntry> parse_card_layout(const QString& text);

// The three per-cell lists the card keeps, indexed by entry number.
struct CardLists {
  QStringList value_types;
  QStringList kinds;
  QStringList fields;
};
CardLists card_lists(const QList<CardEntry>& entries);

// The entry of a card cell, or nullptr for row 0 and cells outside the card.
const CardEntry* card_entry(const QList<CardEntry>& entries, int row, int column);
// The label that names a value cell's field and option list: the cell to its left.
QString card_label_of(const QList<CardEntry>& entries, int row, int column);

struct CardMerge {
  int top, left, bottom, right;
};
const QList<CardMerge>& card_merges();
const QList<int>& card_column_widths();  // 87, 84, 87, 94, 87, 87, 101

// The cells whose choices are department names, and the level each offers.
int card_department_level(int row, int column);  // 0 when the cell is no department cell

// The zoom of the card view, kept within 10 % and 400 %.
inline constexpr int kZoomStep = 10;
int bounded_zoom(int percent);

// The edit instructions beside the card.
QString card_instructions();

}  // namespace wages
